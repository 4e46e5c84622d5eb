/*
 * Exercises the household-chemicals card form without a user: tests fill its editors by name, call
 * its handlers directly and compare editors, table cells, messages and posted feeds. A typical
 * path is makeForm, chooseCode, fill, UpdateMemo and then a check, a save to the table or a feed.
 * Order matters on that path, because the group refills the code list, the code refills categories
 * and kinds, and the name is composed from what the editors hold at that moment. The same card
 * data appears in three forms here, as editor values, as a row of 31 cells and as JSON, and the
 * tests tie these together.
 */
#include "CardFormHost.h"
#include "CodeGridParts.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "common/GtinList.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Given to the form through the host callback of makeForm, and also the inn of the shampoo record
// in sessionLinesAndTitles.
const QString kInn = u"7707083893"_s;

// A working-table row of the group: "col=value" pairs over 31 empty cells.
QStringList tableRow(const QStringList& values)
{
    // Columns 0 to 30; a cell not named stays empty. The column number is not checked, so callers
    // have to stay below 31.
    QStringList r(31);
    for (const QString& v : values) {
        // Splits at the first equals sign, so a value may contain further ones. For example
        // 11=3305100000 puts 3305100000 into cell 11.
        const qsizetype at = v.indexOf(u'=');
        r[v.left(at).toInt()] = v.mid(at + 1);
    }
    return r;
}

// The baseline row that passes CheckTabNK. The table tests copy it and spoil single cells, so a
// change here shifts what they prove.
QStringList cosmeticRow()
{
    // Column 7 (blades) and columns 12 and 13 (service life and its unit) are left empty: they
    // belong to razor rows or to the usage СРОК СЛУЖБЫ.
    return tableRow({u"0=3305"_s, u"1=Шампунь Альфа, 250 мл"_s, u"2=Альфа"_s, u"3=ШАМПУНЬ"_s, u"4=250"_s,
                     u"5=мл"_s, u"6=НЕТ"_s, u"8=СРОК ГОДНОСТИ"_s, u"9=1"_s, u"10=Вода, ПАВ"_s,
                     u"11=3305100000"_s, u"14=4600000000017"_s, u"15=Единица товара"_s, u"16=RU"_s,
                     u"17=Шампуни"_s});
}

} // namespace

// The household-chemicals card form: its vocabularies and their cascade, the razor
// rules, the composed name, the card and table checks, the feeds at the fake catalogue
// and the cards read back.
class TestChemistry : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_chemistry_frm> makeForm()
    {
        // The host is wired before FormShow runs. FormShow is called directly, so most tests work
        // on a filled form with no window on screen; those that measure sizes or type keys call
        // show() themselves.
        auto form = std::make_unique<TNC_chemistry_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        return form;
    }
    // "name=value" into the editors; "[x]" / "[ ]" ticks or unticks a check box.
    static void fill(TNC_chemistry_frm& form, const QStringList& values)
    {
        // Pairs are applied in the order given, and later ones may depend on what earlier ones
        // triggered. The split is at the first equals sign, so the value can hold more of them.
        for (const QString& pair : values) {
            const qsizetype at = pair.indexOf(u'=');
            const QString name = pair.left(at);
            const QString value = pair.mid(at + 1);
            // The cast gives null for anything that is not a check box, and the value is then set
            // as text. For a check box, a value other than [x] unticks it.
            if (auto* box = qobject_cast<QCheckBox*>(form.control(name)))
                box->setChecked(value == "[x]"_L1);
            else
                form.setTextOf(name, value);
        }
    }
    // The group and the code chosen as the user does: the group's item, then the code typed.
    static void chooseCode(TNC_chemistry_frm& form, const QString& code)
    {
        // The group is found by the first four digits, so 3305100000 selects the item starting
        // with 3305. When no item matches, as with 9503001000, the group box stays where it was
        // and just the code text changes.
        for (int i = 0; i < form.cbTnved_G->count(); ++i)
            if (form.cbTnved_G->itemText(i).startsWith(code.left(4)))
                form.cbTnved_G->setCurrentIndex(i);
        // Must come after the group: a group change refills the code box and would overwrite a
        // code set earlier.
        form.edTNVED->setEditText(code);
    }
    // The cosmetic card of the catalogue's example: a shampoo of 250 ml.
    std::unique_ptr<TNC_chemistry_frm> shampoo()
    {
        // The code goes first because it fills the kind box; ACcbVid set before it would be
        // replaced by the first kind of the new category. The resulting card is complete, so a
        // test that expects a failure has to remove something from it.
        auto form = makeForm();
        chooseCode(*form, u"3305100000"_s);
        fill(*form, {u"cbTovarGtin=Единица товара"_s, u"acGtinBox=4600000000017"_s, u"ACcbBrand=Альфа"_s,
                     u"ACcbVid=ШАМПУНЬ"_s, u"edVolume=250"_s, u"cbEi=мл"_s, u"cbSostavType=1"_s,
                     u"mmSostav=Вода, ПАВ"_s, u"cbCharakter=СРОК ГОДНОСТИ"_s,
                     u"ACcbCountry=643: РОССИЯ (RU|RUS)"_s});
        return form;
    }
    // One set of values for all razor codes. It gives three blades even for 8212900000, whose
    // parts have no blade count; oneCardFeeds relies on this to show that the number is then left
    // out.
    std::unique_ptr<TNC_chemistry_frm> razorCard(const QString& code)
    {
        // Completeness is not filled in. With 8212109000 the card check asks for it, so tests
        // using that code add mmKomplekt themselves before saving or sending.
        auto form = makeForm();
        chooseCode(*form, code);
        fill(*form,
             {u"cbTovarGtin=Единица товара"_s, u"acGtinBox=4600000000024"_s, u"ACcbBrand=Бета"_s,
              u"ACcbVid=БРИТВА"_s, u"edKolUpak=5"_s, u"cbColUpak=шт."_s, u"edShape=3"_s,
              u"cbCharakter=СРОК ИСПОЛЬЗОВАНИЯ НЕ УСТАНАВЛИВАЕТСЯ"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s});
        return form;
    }
    // Fills the grid directly, past the editors and the save button, so a row can hold values the
    // form itself would not write.
    static void table(TNC_chemistry_frm& form, const QList<QStringList>& rows)
    {
        platform::StringGrid& g = *form.sgNK;
        // TK is the mode of the working table; the titles below come from the layout of the same
        // name.
        form.ModeNK = u"TK"_s;
        g.setColCount(31);
        // One row more than the data, since row 0 holds the titles. Data row r of the list
        // therefore lands in grid row r + 1.
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, form.profile().layouts.value(u"TK"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // ---- the vocabularies

    // The code box's text gives its categories; the first category gives the kind box's
    // text; a code of none of the lists gives no category and the fallback kind.
    void codeCascade_data()
    {
        // The category and kind columns are the texts shown after the code is typed, that is the
        // first entries of the refilled lists; categories is how many entries the category box
        // gets.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("kind");
        // The code is followed by its description here, as in an entry of the list, and must lead
        // to the same category as the bare digits.
        QTest::newRow("lips") << u"3304100000: Средства для макияжа губ"_s << 1 << u"Косметика для губ"_s
                              << u"BB-КРЕМ"_s;
        // Twelve categories fit this code, and the first of them decides the kind list.
        QTest::newRow("twelve") << u"3304990000"_s << 12 << u"Декоративная и уходовая косметика"_s
                                << u"BB-КРЕМ"_s;
        QTest::newRow("perm") << u"3305200000"_s << 1
                              << u"Косметические средства для химической завивки или выпрямления волос"_s
                              << u"ЗАВИВОЧНАЯ КОМПОЗИЦИЯ"_s;
        QTest::newRow("hair other") << u"3305900009"_s << 3 << u"Прочие косметические средства для волос"_s
                                    << u"АКТИВАТОР"_s;
        QTest::newRow("unsorted 3307")
            << u"3307490000"_s << 1 << u"Товары для ароматизации"_s << u"АРОМАТИЗАТОР"_s;
        QTest::newRow("toilet soap") << u"3401110001"_s << 1 << u"Мыло и средства для мытья"_s
                                     << u"БУМАГА ДЛЯ МЫТЬЯ РУК ИЛИ ЛИЦА"_s;
        QTest::newRow("any other 3401")
            << u"3401209000"_s << 1 << u"Мыло и средства для мытья"_s << u"БУМАГА ДЛЯ МЫТЬЯ РУК ИЛИ ЛИЦА"_s;
        QTest::newRow("cleansing") << u"3401300000"_s << 1 << u"Очищающие средства"_s << u"БАЛЬЗАМ"_s;
        QTest::newRow("any 3405") << u"3405400000"_s << 4 << u"Средства моющие, стиральные, чистящие"_s
                                  << u"АНТИЭЛЕКТРОСТАТИК"_s;
        QTest::newRow("blades") << u"8212200000"_s << 1 << u"Лезвия / кассеты"_s << u"ЛЕЗВИЕ ДЛЯ БРИТВЫ"_s;
        QTest::newRow("parts") << u"8212900000"_s << 1 << u"Заменяемые части бритв"_s << u"КРЫШКА"_s;
        // A full ten-digit code under a known heading, yet in none of the lists: the heading alone
        // is not enough here to find a category.
        QTest::newRow("unlisted 3304")
            << u"3304999999"_s << 0 << QString() << u"Добавьте вид товара самостоятельно"_s;
        QTest::newRow("short") << u"33051"_s << 0 << QString() << u"Добавьте вид товара самостоятельно"_s;
        QTest::newRow("other heading")
            << u"9503001000"_s << 0 << QString() << u"Добавьте вид товара самостоятельно"_s;
    }
    void codeCascade()
    {
        QFETCH(QString, code);
        QFETCH(int, categories);
        QFETCH(QString, category);
        QFETCH(QString, kind);
        auto form = makeForm();
        chooseCode(*form, code);
        QCOMPARE(form->cbKategoriya->count(), categories);
        QCOMPARE(form->cbKategoriya->currentText(), category);
        QCOMPARE(form->ACcbVid->currentText(), kind);
        // The form keeps the kinds in a named list besides the combo box; both have to start with
        // the same entry after a code change.
        QCOMPARE(form->unitList(u"ListVid"_s).value(0), kind);
        // Compares two emptiness checks, so a category must have an id and an empty category must
        // have none.
        QCOMPARE(form->KindToCategoryId(category).isEmpty(), category.isEmpty());
    }

    // Every category of the group has an id and a kind list; the lists keep their order
    // and sizes, and names the vocabulary lacks get the fallback kind.
    void categoriesAndKinds_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("lacquer") << u"Лаки для волос"_s << u"30595"_s << QStringList{u"ЛАК ДЛЯ ВОЛОС"_s};
        QTest::newRow("blades") << u"Лезвия / кассеты"_s << u"231207"_s
                                << QStringList{u"ЛЕЗВИЕ ДЛЯ БРИТВЫ"_s, u"КАССЕТА ДЛЯ БРИТВЫ"_s};
        QTest::newRow("parts") << u"Заменяемые части бритв"_s << u"234115"_s
                               << QStringList{u"КРЫШКА"_s, u"ПЛИТА"_s, u"НАСАДКА"_s, u"РУЧКА"_s};
        QTest::newRow("lotions") << u"Лосьоны для волос"_s << u"214990"_s
                                 << QStringList{u"ВОСК"_s,        u"МАСКА"_s,      u"МИСТ"_s,
                                                u"КОНДИЦИОНЕР"_s, u"КРЕМ-СПРЕЙ"_s, u"ЛОСЬОН ДЛЯ ВОЛОС"_s,
                                                u"СКРАБ"_s};
        QTest::newRow("deodorants") << u"Дезодоранты, антиперспиранты"_s << u"30611"_s
                                    << QStringList{u"АНТИПЕРСПИРАНТ"_s, u"ДЕЗОДОРАНТ"_s,
                                                   u"ДЕЗОДОРАНТ-АНТИПЕРСПИРАНТ"_s};
        // The empty name is what the category box holds after an unknown code; it leads to the one
        // fallback entry and not to an empty list.
        QTest::newRow("empty") << QString() << QString()
                               << QStringList{u"Добавьте вид товара самостоятельно"_s};
        // The lookup is case-sensitive: Шампуни is a category, шампуни is not and gets no id.
        QTest::newRow("lower case") << u"шампуни"_s << QString()
                                    << QStringList{u"Добавьте вид товара самостоятельно"_s};
    }
    void categoriesAndKinds()
    {
        QFETCH(QString, category);
        QFETCH(QString, id);
        QFETCH(QStringList, kinds);
        auto form = makeForm();
        QCOMPARE(form->KindToCategoryId(category), id);
        QCOMPARE(form->kindsOfCategory(category), kinds);
    }

    // The 37 categories of the group lists each have an id and a kind list of the
    // sizes given; the washing and cleaning categories share one list.
    void vocabularyWhole()
    {
        auto form = makeForm();
        const NkProfile::Profile& p = form->profile();
        // A set, because many codes share categories; each name counts once however many codes
        // lead to it.
        QSet<QString> categories;
        int codes = 0;
        // Categories are collected by both routes the form uses: by the group's number, then by
        // each code listed under that group.
        for (const QString& group : p.list(u"tnvedGroups"_s)) {
            const int number = group.left(4).toInt();
            for (const QString& c : form->categoriesOfGroup(number))
                categories << c;
            for (const QString& code : p.list(u"codes "_s + group.left(4))) {
                ++codes;
                const QStringList of = form->categoriesOfCode(code);
                // A listed code without a category would leave the user with the fallback kind, so
                // the failing code is printed.
                QVERIFY2(!of.isEmpty(), qPrintable(code));
                for (const QString& c : of)
                    categories << c;
            }
        }
        QCOMPARE(p.list(u"tnvedGroups"_s).size(), 8);
        QCOMPARE(codes, 29);
        QCOMPARE(categories.size(), 37);
        // The categories reached through groups and codes are as many as those stored in the
        // profile, so an entry added to the profile with no code leading to it makes this fail.
        QCOMPARE(p.categories.size(), 37);
        for (const QString& c : categories) {
            QVERIFY2(!form->KindToCategoryId(c).isEmpty(), qPrintable(c));
            // Getting the fallback text as first kind means that no kind list is assigned to the
            // category.
            QVERIFY2(form->kindsOfCategory(c).value(0) != u"Добавьте вид товара самостоятельно"_s,
                     qPrintable(c));
        }
        QCOMPARE(form->kindsOfCategory(u"Средства чистящие"_s),
                 form->kindsOfCategory(u"Средства стиральные"_s));
        QCOMPARE(form->kindsOfCategory(u"Средства чистящие"_s).value(0), u"АНТИЭЛЕКТРОСТАТИК"_s);
        QCOMPARE(form->kindsOfCategory(u"Шампуни"_s).size(), 10);
        QCOMPARE(form->kindsOfCategory(u"Соли и бомбочки"_s).size(), 14);
        // Skips the first three entries and compares the rest. The order is part of the
        // expectation: 3307900008 stands before 3307490000, so the list must not be sorted by
        // number.
        QCOMPARE(
            p.list(u"codes 3307"_s).mid(3),
            (QStringList{u"3307900008: Косметические или туалетные средства, в другом месте не поименованные "
                         u"или не включенные"_s,
                         u"3307490000: Прочие средства для ароматизации или дезодорирования воздуха "
                         u"помещений"_s}));
    }

    // The 37 categories share 21 kind lists of 604 kinds, 456 of them different; each
    // long list has its size, its first two and its last kind, and the kinds named in
    // it, every one in capitals and none twice.
    void kindListsHaveTheirSizes_data()
    {
        // Each row needs at least three names. Positions 0, 1 and 2 are compared with the first,
        // second and last kind, and the names after them may stand anywhere in the list.
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("named"); // first, second, last, then others
        QTest::newRow("hair care") << u"Кондиционеры, бальзамы, маски"_s << 61
                                   << QStringList{u"АКТИВАТОР"_s,
                                                  u"БАЗА"_s,
                                                  u"ЭССЕНЦИЯ"_s,
                                                  u"БАЛЬЗАМ ОТТЕНОЧНЫЙ"_s,
                                                  u"КРАСКА ДЛЯ БРОВЕЙ И РЕСНИЦ"_s,
                                                  u"ХНА"_s};
        QTest::newRow("toiletries") << u"Косметические и туалетные средства"_s << 35
                                    << QStringList{u"АРОМАТИЗАТОР"_s,
                                                   u"АЭРОЗОЛЬ"_s,
                                                   u"ФИТОСВЕЧИ"_s,
                                                   u"ВОСКОВЫЕ ПОЛОСКИ"_s,
                                                   u"КОСМЕТИКА ДЛЯ ЖИВОТНЫХ"_s,
                                                   u"САЛФЕТКИ ВЛАЖНЫЕ БИОРАЗЛАГАЕМЫЕ"_s};
        QTest::newRow("fragrances") << u"Товары для ароматизации"_s << 30
                                    << QStringList{u"АРОМАТИЗАТОР"_s,           u"АРОМАТИЗАТОР ГЕЛЕВЫЙ"_s,
                                                   u"ЭМУЛЬСИЯ АРОМАТИЧЕСКАЯ"_s, u"ДИФФУЗОР АРОМАТИЧЕСКИЙ"_s,
                                                   u"ОСВЕЖИТЕЛЬ ВОЗДУХА"_s,     u"СВЕЧА"_s};
        QTest::newRow("mouth") << u"Другие средства для ухода за полостью рта"_s << 25
                               << QStringList{u"АЭРОЗОЛЬ"_s,       u"БАЛЬЗАМ"_s,
                                              u"ЭССЕНЦИЯ"_s,       u"ЖИДКОСТЬ ДЛЯ ИРРИГАТОРА"_s,
                                              u"ОПОЛАСКИВАТЕЛЬ"_s, u"СРЕДСТВО ДЛЯ ЗУБНЫХ ПРОТЕЗОВ"_s};
        QTest::newRow("soap") << u"Мыло и средства для мытья"_s << 33
                              << QStringList{u"БУМАГА ДЛЯ МЫТЬЯ РУК ИЛИ ЛИЦА"_s,
                                             u"БУМАГА ТУАЛЕТНАЯ ВЛАЖНАЯ"_s,
                                             u"ФЕТР ДЛЯ МЫТЬЯ РУК ИЛИ ЛИЦА"_s,
                                             u"ГЕЛЬ ДЛЯ ДУША"_s,
                                             u"МЫЛО ТУАЛЕТНОЕ"_s,
                                             u"МЫЛО ХОЗЯЙСТВЕННОЕ"_s};
        QTest::newRow("cleansers") << u"Очищающие средства"_s << 34
                                   << QStringList{u"БАЛЬЗАМ"_s, u"ГЕЛЬ"_s, u"ЭМУЛЬСИЯ"_s,
                                                  u"МИЦЕЛЛЯРНАЯ ВОДА"_s, u"СРЕДСТВО ДЛЯ СНЯТИЯ МАКИЯЖА"_s};
        QTest::newRow("household") << u"Средства моющие"_s << 48
                                   << QStringList{
                                          u"АНТИЭЛЕКТРОСТАТИК"_s,         u"БЛОК ДЛЯ ОЧИЩЕНИЯ"_s,
                                          u"УСИЛИТЕЛЬ СТИРКИ"_s,          u"ОТБЕЛИВАТЕЛЬ"_s,
                                          u"СРЕДСТВО ДЛЯ МЫТЬЯ ПОСУДЫ"_s, u"СТЕКЛООМЫВАЮЩАЯ ЖИДКОСТЬ"_s};
        QTest::newRow("nails") << u"Средства для маникюра и педикюра"_s << 40
                               << QStringList{u"АКРИЛ-ГЕЛЬ"_s,
                                              u"АКРИЛОВАЯ ПУДРА"_s,
                                              u"ЭМАЛЬ"_s,
                                              u"ГЕЛЬ-ЛАК"_s,
                                              u"ЖИДКОСТЬ ДЛЯ СНЯТИЯ ЛАКА"_s,
                                              u"СРЕДСТВО ДЛЯ УДАЛЕНИЯ КУТИКУЛЫ"_s};
        // The longest list, 210 entries. Names such as BB-КРЕМ mix Latin and Cyrillic letters, so
        // a lookalike letter typed in the wrong alphabet would not match.
        QTest::newRow("make-up") << u"Косметика для тела"_s << 210
                                 << QStringList{u"BB-КРЕМ"_s,     u"BB-МУСС"_s,      u"ЭССЕНЦИЯ"_s,
                                                u"BB-СРЕДСТВО"_s, u"BB-ФЛЮИД"_s,     u"CC-КРЕМ"_s,
                                                u"ПОМАДА"_s,      u"ТЕНИ ДЛЯ ВЕК"_s, u"ТУШЬ ДЛЯ РЕСНИЦ"_s};
    }
    void kindListsHaveTheirSizes()
    {
        QFETCH(QString, category);
        QFETCH(int, size);
        QFETCH(QStringList, named);
        auto form = makeForm();
        const QStringList kinds = form->kindsOfCategory(category);
        QCOMPARE(kinds.size(), size);
        QCOMPARE(kinds.first(), named.at(0));
        QCOMPARE(kinds.at(1), named.at(1));
        QCOMPARE(kinds.last(), named.at(2));
        for (const QString& kind : named.mid(3))
            QVERIFY2(kinds.contains(kind), qPrintable(kind));
        // A set drops repeats, so equal sizes mean that no kind stands twice in the list.
        QCOMPARE(QSet<QString>(kinds.cbegin(), kinds.cend()).size(), kinds.size());
        for (const QString& kind : kinds)
            QCOMPARE(kind, kind.toUpper());

        // Collecting whole lists in a set merges categories that share the same kinds in the same
        // order: 37 categories leave 21 lists. These totals don't depend on the data row and are
        // checked again for each.
        QSet<QStringList> lists;
        for (const auto& [name, id] : form->profile().categories)
            lists << form->kindsOfCategory(name);
        QCOMPARE(lists.size(), 21);
        QStringList all;
        for (const QStringList& list : std::as_const(lists))
            all << list;
        // The 604 counts entries over the 21 different lists, the 456 counts different names. The
        // difference of 148 comes from kinds that stand in more than one list, such as ЭССЕНЦИЯ.
        QCOMPARE(all.size(), 604);
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 456);
    }

    // A group change refills the codes and the group's categories, chooses the first
    // code outside the working table, and switches the razor and cosmetics panels.
    void groupChange_data()
    {
        // The item is the zero-based position in the group box, so a reordered group list breaks
        // these rows. Item 7 is the last of the eight groups.
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("codes");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("razor");
        QTest::newRow("3304") << 0 << 5 << QStringList{u"Косметика для губ"_s} << false;
        QTest::newRow("3402") << 5 << 1
                              << QStringList{u"Средства моющие, стиральные, чистящие"_s,
                                             u"Средства стиральные"_s, u"Средства моющие"_s,
                                             u"Средства чистящие"_s}
                              << false;
        QTest::newRow("8212") << 7 << 4 << QStringList{u"Бритвы одноразовые"_s} << true;
    }
    void groupChange()
    {
        QFETCH(int, item);
        QFETCH(int, codes);
        QFETCH(QStringList, categories);
        QFETCH(bool, razor);
        auto form = makeForm();
        // A mode other than the working table's TK, in which the form picks the first code of the
        // new group by itself.
        form->ModeNK = u"AL"_s;
        // Qt sends no index change when the index stays the same. Moving to another item first
        // makes sure that the next line is a real change, also for item 0.
        form->cbTnved_G->setCurrentIndex(item == 0 ? 1 : 0);
        form->cbTnved_G->setCurrentIndex(item);
        QCOMPARE(form->edTNVED->count(), codes);
        QCOMPARE(form->edTNVED->currentIndex(), 0);
        QStringList shown;
        for (int i = 0; i < form->cbKategoriya->count(); ++i)
            shown << form->cbKategoriya->itemText(i);
        QCOMPARE(shown, categories);
        // The form has not been shown, so isVisible would be false for each panel. isHidden tells
        // whether a panel was hidden explicitly, which works without a window.
        QCOMPARE(form->pVolume->isHidden(), !razor);
        // The casts give the list one common element type, since the panels need not be declared
        // with the same class.
        for (QWidget* w : {static_cast<QWidget*>(form->pSostav), static_cast<QWidget*>(form->pNomKol),
                           static_cast<QWidget*>(form->pKinder)})
            QCOMPARE(w->isHidden(), razor);
    }

    // The code box takes ten typed digits and nothing else; a code chosen from its list
    // keeps its description.
    void codeBoxTyping()
    {
        // Key events need a shown form and a focused line edit, unlike the tests that set the text
        // directly.
        auto form = makeForm();
        form->show();
        // Emptied first, so that the ten-digit limit applies to the typed keys alone and not to a
        // code already in the box.
        form->edTNVED->setEditText(QString());
        form->edTNVED->lineEdit()->setFocus();
        // The x is dropped, leaving 33051000001234. Of these fourteen digits the first ten are
        // kept, 3305100000, and that code then sets the category as usual.
        QTest::keyClicks(form->edTNVED->lineEdit(), u"3305x1000001234"_s);
        QCOMPARE(form->edTNVED->currentText(), u"3305100000"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Шампуни"_s);
        // An entry picked from the list is longer than ten characters and holds letters, so the
        // typing limit must not cut it.
        form->edTNVED->setCurrentIndex(0);
        QCOMPARE(form->edTNVED->currentText(), u"3304100000: Средства для макияжа губ"_s);
    }

    // The razor codes: parts have no blade count, razors with exchangeable blades a
    // completeness text; the usage "СРОК СЛУЖБЫ" shows the service life.
    void razorPanels()
    {
        // One form goes through three codes, so the panels are checked for coming back as well as
        // for disappearing.
        auto form = makeForm();
        chooseCode(*form, u"8212900000"_s);
        QVERIFY(form->edShape->isHidden());
        QVERIFY(form->lbShape->isHidden());
        QVERIFY(form->pKomplekt->isHidden());
        chooseCode(*form, u"8212109000"_s);
        QVERIFY(!form->edShape->isHidden());
        QVERIFY(!form->pKomplekt->isHidden());
        // The test has entered no blade count; 2 is what the form offers once the field is back.
        QCOMPARE(form->edShape->text(), u"2"_s);
        chooseCode(*form, u"8212101000"_s);
        QVERIFY(form->pKomplekt->isHidden());
        QVERIFY(form->pSrokSlug->isHidden());
        // The service life depends on the usage text and not on the code, so it appears here
        // without a new code.
        form->cbCharakter->setCurrentText(u"СРОК СЛУЖБЫ"_s);
        QVERIFY(!form->pSrokSlug->isHidden());
    }

    // The panel of composition, service life, quantity and completeness is as high as
    // the code and the usage make it: two lines, three with the service life or the
    // completeness, an opened composition 28 pixels more; a set keeps its height when
    // the code changes; lines shown never lie outside it.
    void compositionPanelHeights_data()
    {
        // Steps are small commands run in order: code= selects group and code, typed= changes the
        // code text alone, usage= sets the characteristic, and open, close and set stand without a
        // value.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("height");
        const QString cosmetic = u"code=3305100000"_s, life = u"usage=СРОК СЛУЖБЫ"_s;
        // A line is 22 pixels high, which gives 44 for two lines and 66 for three. Opening the
        // composition adds 28, so 72 is 44 + 28 and 94 is 66 + 28.
        QTest::newRow("cosmetic") << QStringList{cosmetic} << 44;
        QTest::newRow("service life") << QStringList{cosmetic, life} << 66;
        // The panel has to shrink again: 66 pixels after СРОК СЛУЖБЫ, back to 44 with СРОК
        // ГОДНОСТИ.
        QTest::newRow("service life withdrawn")
            << QStringList{cosmetic, life, u"usage=СРОК ГОДНОСТИ"_s} << 44;
        QTest::newRow("composition opened") << QStringList{cosmetic, u"open"_s} << 72;
        QTest::newRow("opened and closed") << QStringList{cosmetic, u"open"_s, u"close"_s} << 44;
        QTest::newRow("opened with service life") << QStringList{cosmetic, life, u"open"_s} << 94;
        QTest::newRow("razor") << QStringList{u"code=8212101000"_s} << 44;
        QTest::newRow("razor with completeness") << QStringList{u"code=8212109000"_s} << 66;
        // Both extra lines at once make four lines, 4 x 22 = 88.
        QTest::newRow("completeness and service life") << QStringList{u"code=8212109000"_s, life} << 88;
        // The set starts from a razor with completeness, 66 pixels. The cosmetic code typed
        // afterwards would give 44 on a unit card, so an unchanged 66 shows that the height was
        // left alone.
        QTest::newRow("a set keeps its height")
            << QStringList{u"code=8212109000"_s, u"set"_s, u"typed=3305100000"_s} << 66;
    }
    void compositionPanelHeights()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, height);
        auto form = makeForm();
        for (const QString& step : steps) {
            // Everything after the first equals sign, and an empty text for steps without one.
            const QString value = step.section(u'=', 1);
            if (step.startsWith(u"code="_s))
                chooseCode(*form, value);
            else if (step.startsWith(u"typed="_s))
                form->edTNVED->setEditText(value);
            else if (step.startsWith(u"usage="_s))
                form->cbCharakter->setCurrentText(value);
            else if (step == "open"_L1)
                form->mmSostavMouseUp();
            else if (step == "close"_L1)
                form->mmSostavExit();
            else if (step == "set"_L1) {
                // Two steps, as for the set in oneCardFeeds: the text is put into the box and the
                // select handler is then called directly.
                fill(*form, {u"cbTovarGtin=Набор"_s});
                form->cbTovarGtinSelect();
            }
        }
        form->resize(1280, 900);
        form->show();
        // Sizes are read after the window is exposed, because the layouts are applied by then;
        // before that the geometry may still be the initial one.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->pModArtSos->height(), height);
        for (const QFrame* line :
             {form->pSostav, form->pSrokSlug, form->pNomKol, form->pVolume, form->pKomplekt})
            if (line->isVisible())
                QVERIFY2(line->geometry().bottom() < height, qPrintable(line->objectName()));
    }

    // A click into the composition opens it; closing it again gives one line back.
    void compositionOpensOnClick()
    {
        auto form = shampoo();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->mmSostav->height(), 22);
        // A plain text edit receives its mouse events on the viewport, so the click has to be sent
        // there and not to the widget itself.
        QTest::mouseClick(form->mmSostav->viewport(), Qt::LeftButton);
        // From 22 to 50 pixels: the same 28 that compositionPanelHeights expects the panel to
        // gain.
        QCOMPARE(form->mmSostav->height(), 50);
        QCOMPARE(form->mmSostav->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The handler for leaving the field is called directly, so the result does not depend on
        // how focus moves in the test window.
        form->mmSostavExit();
        QCOMPARE(form->mmSostav->height(), 22);
    }

    // ---- the name

    void name_data()
    {
        // The values are applied on top of the finished shampoo card, so each row lists what
        // differs from Шампунь Альфа, 250 мл.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("name");
        // The kind ШАМПУНЬ is written with one capital, the brand stays as typed, the composition
        // is lowered in full, and the country is cut out of 643: РОССИЯ (RU|RUS) and written as
        // Россия.
        QTest::newRow("all four") << QStringList{u"cbMaterial=[x]"_s, u"cbCountry=[x]"_s,
                                                 u"ACcbBrand=Чистая линия"_s}
                                  << u"Шампунь Чистая линия, 250 мл, состав: вода, пав, Россия"_s;
        // The stock phrase for no trademark is not a brand: the name goes on without it and
        // without a stray space before the comma. The next row shows the same for Нет.
        QTest::newRow("no brand word")
            << QStringList{u"ACcbBrand=БЕЗ ТОВАРНОГО ЗНАКА"_s} << u"Шампунь, 250 мл"_s;
        QTest::newRow("brand нет") << QStringList{u"ACcbBrand=Нет"_s} << u"Шампунь, 250 мл"_s;
        QTest::newRow("brand off") << QStringList{u"cbBrand=[ ]"_s} << u"Шампунь, 250 мл"_s;
        QTest::newRow("quantity off") << QStringList{u"cbKolvo=[ ]"_s} << u"Шампунь Альфа"_s;
        // A typed country has no code to cut off, so the whole text is used, with a capital first
        // letter and the rest lowered.
        QTest::newRow("typed country") << QStringList{u"cbCountry=[x]"_s, u"ACcbCountry=ФРАНЦИЯ И КО"_s}
                                       << u"Шампунь Альфа, 250 мл, Франция и ко"_s;
        // The two-letter text РФ is left out of the name although the country option is ticked.
        QTest::newRow("short country")
            << QStringList{u"cbCountry=[x]"_s, u"ACcbCountry=РФ"_s} << u"Шампунь Альфа, 250 мл"_s;
        // With the razor group chosen the quantity is taken from the package fields: 5 шт.
        // replaces 250 мл, although edVolume was filled before.
        QTest::newRow("razor count")
            << QStringList{u"cbTnved_G=8212: Бритвы и лезвия для них (включая полосовые "
                           u"заготовки для лезвий)"_s,
                           u"ACcbVid=БРИТВА"_s, u"edKolUpak=5"_s, u"cbColUpak=шт."_s}
            << u"Бритва Альфа, 5 шт."_s;
        // The box holds a single space, which counts as no kind. Without a kind no name is
        // composed at all, even though brand and quantity are there.
        QTest::newRow("no kind") << QStringList{u"ACcbVid= "_s} << QString();
    }
    void name()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, name);
        auto form = shampoo();
        fill(*form, values);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
        // The own name is kept.
        fill(*form, {u"ckbMy=[x]"_s, u"ACcbBrand=Другой"_s});
        // The brand has changed and the own-name box is ticked, so composing again must leave the
        // text alone. In the row without a kind this means that an empty name stays empty.
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // ---- the card check

    void cardCheck_data()
    {
        // An empty message means that the card passes. Otherwise it is the one text the user is
        // shown, and the check must return false.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("cosmetic passes") << u"3305100000"_s << QStringList{} << QString();
        QTest::newRow("no kind") << u"3305100000"_s << QStringList{u"ACcbVid= "_s, u"mmNK=Шампунь"_s}
                                 << u"Необходимо выбрать вид изделия"_s;
        // Spaces alone do not count as a composition.
        QTest::newRow("no composition")
            << u"3305100000"_s << QStringList{u"mmSostav=  "_s} << u"Необходимо заполнить состав изделия"_s;
        QTest::newRow("no quantity") << u"3305100000"_s << QStringList{u"edVolume="_s}
                                     << u"Необходимо заполнить номинальное количество"_s;
        // The usage СРОК СЛУЖБЫ with no number passes for a cosmetic; the razor life row below has
        // the same input and is refused.
        QTest::newRow("cosmetic service life not asked")
            << u"3305100000"_s << QStringList{u"cbCharakter=СРОК СЛУЖБЫ"_s} << QString();
        QTest::newRow("razor passes") << u"8212101000"_s << QStringList{u"ACcbVid=БРИТВА"_s} << QString();
        QTest::newRow("razor count") << u"8212101000"_s << QStringList{u"ACcbVid=БРИТВА"_s, u"edKolUpak="_s}
                                     << u"Необходимо указать количество в упаковке"_s;
        QTest::newRow("razor life") << u"8212101000"_s
                                    << QStringList{u"ACcbVid=БРИТВА"_s, u"cbCharakter=СРОК СЛУЖБЫ"_s}
                                    << u"Необходимо указать срок службы"_s;
        QTest::newRow("razor blades") << u"8212101000"_s << QStringList{u"ACcbVid=БРИТВА"_s, u"edShape="_s}
                                      << u"Необходимо указать количество лезвий"_s;
        // Parts have no blade count, so an empty field passes here, while the same empty field
        // stops code 8212101000 in the row above.
        QTest::newRow("parts without blades")
            << u"8212900000"_s << QStringList{u"ACcbVid=РУЧКА"_s, u"edShape="_s} << QString();
        // Razors with exchangeable blades need a completeness text. The next row adds it and
        // changes nothing else, so it alone decides between refusal and pass.
        QTest::newRow("refills need completeness") << u"8212109000"_s << QStringList{u"ACcbVid=БРИТВА"_s}
                                                   << u"Необходимо описать комплектацию изделия"_s;
        QTest::newRow("refills complete")
            << u"8212109000"_s << QStringList{u"ACcbVid=БРИТВА"_s, u"mmKomplekt=ручка, 2 кассеты"_s}
            << QString();
    }
    void cardCheck()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        auto form = shampoo();
        // A new code resets the kind and may bring up razor fields, so these get valid values in
        // the next line before the row's own values are applied.
        chooseCode(*form, code);
        fill(*form, {u"ACcbVid=ШАМПУНЬ"_s, u"edKolUpak=5"_s, u"edShape=3"_s});
        // Applied last, so that a row can blank or replace any of the valid values set above.
        fill(*form, values);
        form->UpdateMemo();
        // A blank kind leaves the composed name empty. A stand-by name is put in, so that the
        // missing kind is what the check has to report.
        if (form->mmNK->toPlainText().isEmpty())
            form->mmNK->setPlainText(u"Карточка"_s);
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        // Compares the whole list of messages: one refusal must show one message, and a passing
        // card none.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // A razor technical card is refused and the kind goes back to a unit card.
    void razorTechnicalCardRefused()
    {
        // The card is complete apart from its kind, so the refusal can't come from a missing
        // field.
        auto form = razorCard(u"8212101000"_s);
        fill(*form, {u"cbTovarGtin=Техническая карточка"_s});
        form->cbTovarGtinSelect();
        form->UpdateMemo();
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts(),
                 QStringList{u"Создание технических карточек не доступно для ТН ВЭД 8212"_s});
        // The check changes the editor as well as returning false: after a refusal the user is
        // back on a unit card and can go on from there.
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
    }

    // ---- the working table

    // Adding writes the 31 columns from the editors; loading the row back restores the
    // editors; a razor row keeps its own cells.
    void rowRoundTrip()
    {
        auto form = shampoo();
        // Fills the optional fields that the base card leaves empty, so that columns 6, 20, 24 and
        // 25 are tested with values.
        fill(*form, {u"cbKinder=[x]"_s, u"cbNotMandat=[x]"_s, u"edDS=ДС-1"_s, u"cbAutoRD=[x]"_s,
                     u"edProduser=ООО Альфа"_s});
        // The date reaches column 21 as 05.03.2021; in a feed the same date is written as
        // 2021-03-05.
        form->tDS->setDate(QDate(2021, 3, 5));
        form->sbSaveGtinClick();
        QCOMPARE(prompt->texts(), QStringList{});
        // Row 0 is the title row, so one saved card makes two rows.
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 31);
        // Just the 31 visible columns are compared, because the carried card follows them. The
        // country box holds 643: РОССИЯ (RU|RUS), and the cell gets the two-letter code RU.
        QCOMPARE(
            form->sgNK->Rows(1).mid(0, 31),
            tableRow({u"0=3305"_s, u"1=Шампунь Альфа, 250 мл"_s, u"2=Альфа"_s, u"3=ШАМПУНЬ"_s, u"4=250"_s,
                      u"5=мл"_s, u"6=ДА"_s, u"8=СРОК ГОДНОСТИ"_s, u"9=1"_s, u"10=Вода, ПАВ"_s,
                      u"11=3305100000"_s, u"14=4600000000017"_s, u"15=Единица товара"_s, u"16=RU"_s,
                      u"17=Шампуни"_s, u"20=ДС-1"_s, u"21=05.03.2021"_s, u"24=ДА"_s, u"25=ООО Альфа"_s}));
        // Column 10 has two meanings. Its title is Состав for cosmetics and Комплектация for
        // razors, see the check after the razor row.
        QCOMPARE(form->sgNK->Cells(10, 0), u"Состав"_s);
        auto razor = razorCard(u"8212109000"_s);
        fill(*razor, {u"mmKomplekt=ручка, 2 кассеты"_s, u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=3"_s,
                      u"cbSrokSlug=г; лет"_s});
        razor->sbSaveGtinClick();
        QCOMPARE(prompt->texts(), QStringList{});
        // A razor row uses the shared columns differently: 4 and 5 hold the package count and 10
        // the completeness. Blades go to 7 and the service life to 12 and 13, while 6 and 9 stay
        // empty.
        QCOMPARE(
            razor->sgNK->Rows(1).mid(0, NkCardKit::CarriedColumn(*razor->sgNK)),
            tableRow({u"0=8212"_s, u"1=Бритва Бета, 5 шт."_s, u"2=Бета"_s, u"3=БРИТВА"_s, u"4=5"_s,
                      u"5=шт."_s, u"7=3"_s, u"8=СРОК СЛУЖБЫ"_s, u"10=ручка, 2 кассеты"_s, u"11=8212109000"_s,
                      u"12=3"_s, u"13=г; лет"_s, u"14=4600000000024"_s, u"15=Единица товара"_s, u"16=CN"_s,
                      u"17=Бритвы со сменными лезвиями / кассетами"_s}));
        QCOMPARE(razor->sgNK->Cells(10, 0), u"Комплектация"_s);

        // Back into a fresh editor.
        razor->ClearKartNK();
        // The editor was emptied just before, so what is found after the click can come from the
        // row alone. The row has to be selected first, since the click handler loads the current
        // one.
        razor->sgNK->setRow(1);
        razor->sgNKClick();
        QCOMPARE(razor->cbTnved_G->currentText().left(4), u"8212"_s);
        QCOMPARE(razor->edTNVED->currentText().left(10), u"8212109000"_s);
        QCOMPARE(razor->cbKategoriya->currentText(), u"Бритвы со сменными лезвиями / кассетами"_s);
        QCOMPARE(razor->edKolUpak->text(), u"5"_s);
        QCOMPARE(razor->cbColUpak->currentText(), u"шт."_s);
        QCOMPARE(razor->edShape->text(), u"3"_s);
        QCOMPARE(razor->mmKomplekt->toPlainText(), u"ручка, 2 кассеты"_s);
        QCOMPARE(razor->edSrokSlug->text(), u"3"_s);
        // The cell holds CN, and loading finds the full list entry again.
        QCOMPARE(razor->ACcbCountry->currentText(), u"156: КИТАЙ (CN|CHN)"_s);
        QCOMPARE(razor->mmNK->toPlainText(), u"Бритва Бета, 5 шт."_s);
        form->sgNK->setRow(1);
        form->ClearKartNK();
        form->sgNKClick();
        QVERIFY(form->cbKinder->isChecked());
        QVERIFY(form->cbAutoRD->isChecked());
        QCOMPARE(form->edDS->text(), u"ДС-1"_s);
        QCOMPARE(form->tDS->date(), QDate(2021, 3, 5));
        QCOMPARE(form->mmSostav->toPlainText(), u"Вода, ПАВ"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        // A set or kit row is shown as a technical card.
        form->sgNK->setCells(15, 1, u"Комплект"_s);
        // Loads the same row once more after its kind was changed in the grid, as could happen
        // with an imported table.
        form->sgNKClick();
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
    }

    // A country typed rather than chosen is not stored, with a warning; a correction
    // keeps the row's country then.
    void typedCountryIsNotStored()
    {
        // ФРАНЦИЯ has no code in front and no letters in brackets, so it is not an entry of the
        // list and no two-letter code can be taken from it.
        auto form = shampoo();
        fill(*form, {u"ACcbCountry=ФРАНЦИЯ"_s});
        form->sbSaveGtinClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s});
        // The message is a warning and does not stop the save: the row is added, with an empty
        // country cell.
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(16, 1), QString());
        // Puts a country into the row by hand while the editor still holds the typed one. The
        // correction must then leave this cell alone instead of clearing it.
        form->sgNK->setCells(16, 1, u"RU"_s);
        form->sgNK->setRow(1);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(16, 1), u"RU"_s);
        // The other cells are still there after the correction.
        QCOMPARE(form->sgNK->Cells(4, 1), u"250"_s);
    }

    // The table check: kinds first, then the code lengths, then the rows by number.
    void tableCheck_data()
    {
        // The changes are made to the second of two good rows, so a message that names a row has
        // to say 2.
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("kit kind")
            << QStringList{u"15=Комплект"_s}
            << u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в "
               u"колонке \"Признак\" (Единица товара или Техническая карточка)"_s;
        // This row has two faults, a nine-digit code and an empty unit. Only the code is reported,
        // which shows that all lengths are checked before single cells are looked at.
        QTest::newRow("nine digits before rows")
            << QStringList{u"11=330510000"_s, u"5="_s}
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s;
        // A single space in the unit counts as empty. The message speaks of the quantity, because
        // number and unit are checked as one.
        QTest::newRow("no unit") << QStringList{u"5= "_s}
                                 << u"Не во всех строках таблицы заполнено количество. Первая строка 2\r\n"
                                    u"Дозаполните таблицу и загрузите заново"_s;
        QTest::newRow("no usage")
            << QStringList{u"8="_s}
            << u"Не во всех строках таблицы заполнена характеристика срока использования. "
               u"Первая строка 2\r\nДозаполните таблицу и загрузите заново"_s;
        // The usage is recognised in small letters as well. The number 2 is there but its unit in
        // column 13 is not, and that is enough for the message.
        QTest::newRow("service life")
            << QStringList{u"8=срок службы"_s, u"12=2"_s}
            << u"При характеристике срока использования \"СРОК СЛУЖБЫ\" необходимо его "
               u"указать. Первая строка с ошибкой 2\r\nДозаполните таблицу и загрузите "
               u"заново"_s;
        // Passing here includes repairs, which tableCheck looks up in the cells afterwards.
        QTest::newRow("passes") << QStringList{u"3=шампунь"_s, u"1=Шампунь\\Альфа\nновый"_s} << QString();
    }
    void tableCheck()
    {
        QFETCH(QStringList, second);
        QFETCH(QString, message);
        auto form = makeForm();
        QStringList row = cosmeticRow();
        for (const QString& c : second) {
            const qsizetype at = c.indexOf(u'=');
            row[c.left(at).toInt()] = c.mid(at + 1);
        }
        // The first row stays correct. It would hide an error if the check stopped after the first
        // good row.
        table(*form, {cosmeticRow(), row});
        QCOMPARE(form->CheckTabNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (message.isEmpty()) {
            // CheckTabNK writes to the table it checks: the kind is put in capitals, the backslash
            // in the name becomes a slash and the line break a space. Cells takes the column
            // first, then the row.
            QCOMPARE(form->sgNK->Cells(3, 2), u"ШАМПУНЬ"_s);
            QCOMPARE(form->sgNK->Cells(1, 2), u"Шампунь/Альфа новый"_s);
        }
    }

    // A paid-order table and more than 500 cards are refused before anything else.
    void tableRefusals()
    {
        auto form = makeForm();
        // One row above the limit of 500; the rows themselves are valid, so their number is the
        // reason for the refusal.
        table(*form, QList<QStringList>(501, cosmeticRow()));
        QVERIFY(!form->CheckTabNK());
        table(*form, {cosmeticRow()});
        // The table of a paid order is recognised by its titles: the data row stays valid and just
        // row 0 is replaced.
        form->sgNK->setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s});
        QVERIFY(!form->CheckTabNK());
        // Two checks, two messages, in the order of the calls: neither refusal adds a second text
        // about the rows.
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Количество карточек в одном пакете не может превышать 500\r\nРазделите таблицу на "
                     u"части и попробуйте снова"_s,
                     u"Вы загрузили таблицу для платного заказа. Работа с ней в программе не возможна"_s}));
    }

    // The editor of a cosmetic and of a razor, grabbed.
    void screenshotsOfTheEditor()
    {
        // Nothing is compared with a stored picture. The test fails if a window does not come up,
        // and the two images are for looking at.
        auto form = shampoo();
        form->resize(1280, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        testsupport::screenshot(form.get(), u"chemistry_cosmetic.png"_s);
        form->hide();
        auto razor = razorCard(u"8212109000"_s);
        fill(*razor, {u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=3"_s, u"mmKomplekt=ручка, 2 кассеты"_s});
        razor->UpdateMemo();
        // Saved before the picture is taken, so that the working table shows a row too.
        razor->sbSaveGtinClick();
        razor->resize(1280, 900);
        razor->show();
        QVERIFY(QTest::qWaitForWindowExposed(razor.get()));
        testsupport::screenshot(razor.get(), u"chemistry_razor.png"_s);
    }

    // ---- views for the session and main windows

    // The session window's lines: the group's cards of its headings (by the ten-digit
    // code) that are not archived, with the quotes of name, brand and composition as
    // entities; the number counts the records left out; with "only published" the
    // drafts go too. Then the session grid's titles, the later ones only over columns
    // wide enough.
    void sessionLinesAndTitles()
    {
        // Has quotes in name and structure, which would otherwise upset the text of a list line,
        // and isSet true, which ends up as Набор in the last field.
        const json shampooRecord{{"gtin", "04600000000017"},
                                 {"name", "Шампунь \"Альфа\""},
                                 {"brand", "Альфа"},
                                 {"productKind", "ШАМПУНЬ"},
                                 {"nominalQuantity", "250 мл"},
                                 {"structure", "Вода, \"ПАВ\""},
                                 {"tnVedCode10", "3305100000"},
                                 {"tnVedCode", "3305"},
                                 {"country", "РОССИЯ"},
                                 {"countryAlpha2", "RU"},
                                 {"inn", "7707083893"},
                                 {"goodStatus", "published"},
                                 {"productGroupId", "35"},
                                 {"isSet", true}};
        // The two code fields disagree on purpose: 8212109000 and 3305. It also has the fields the
        // shampoo lacks: blades, equipment and service life.
        json razorRecord{{"gtin", "04600000000024"},    {"name", "Бритва"},     {"productKind", "БРИТВА"},
                         {"quantityOfBlades", "3"},     {"equipment", "ручка"}, {"serviceLife", "3 мес"},
                         {"tnVedCode10", "8212109000"}, {"tnVedCode", "3305"},  {"goodStatus", "draft"},
                         {"productGroupId", "35"}};
        // Five records, two of which are kept. The second is archived, the third belongs to
        // product group 12, and the fourth has the ten-digit code 3303001000, whose heading is not
        // of this form although tnVedCode says 3305.
        const json answer{{"results", json::array({shampooRecord,
                                                   {{"gtin", "04600000000031"},
                                                    {"goodStatus", "archived"},
                                                    {"productGroupId", "35"},
                                                    {"tnVedCode10", "3305100000"}},
                                                   {{"gtin", "04600000000048"},
                                                    {"goodStatus", "published"},
                                                    {"productGroupId", "12"},
                                                    {"tnVedCode10", "3305100000"}},
                                                   {{"gtin", "04600000000055"},
                                                    {"goodStatus", "published"},
                                                    {"productGroupId", "35"},
                                                    {"tnVedCode10", "3303001000"},
                                                    {"tnVedCode", "3305"}},
                                                   razorRecord})}};
        auto form = makeForm();
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        // Razor and shampoo remain, in the order of the answer; lines and gtins are filled side by
        // side.
        QCOMPARE(gtins, (QStringList{u"04600000000017"_s, u"04600000000024"_s}));
        const QStringList fields = GtinList::splitListLine(lines.first());
        // Seventeen fields. Numbers 6 to 8 are blades, equipment and service life, empty for a
        // shampoo but still present, so that later fields keep their positions. Published is shown
        // as Опубликована.
        QCOMPARE(fields, (QStringList{u"1"_s, u"04600000000017"_s, u"Шампунь &quot;Альфа&quot;"_s, u"Альфа"_s,
                                      u"ШАМПУНЬ"_s, u"250 мл"_s, QString(), QString(), QString(),
                                      u"Вода, &quot;ПАВ&quot;"_s, u"3305100000"_s, u"3305"_s, u"РОССИЯ"_s,
                                      u"RU"_s, u"7707083893"_s, u"Опубликована"_s, u"Набор"_s}));
        const QStringList razor = GtinList::splitListLine(lines.last());
        // The razor is the second line but carries the number 5, its place in the answer: skipped
        // records use up numbers.
        QCOMPARE(razor.first(), u"5"_s);
        QCOMPARE(razor.mid(6, 3), (QStringList{u"3"_s, u"ручка"_s, u"3 мес"_s}));
        QCOMPARE(razor.last(), u"Единица товара"_s);
        // Both lists are emptied between the calls, so the next comparison sees the results of the
        // second call alone.
        lines.clear();
        gtins.clear();
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, true, lines, gtins));
        // The razor is a draft and falls out when the third argument asks for published cards.
        QCOMPARE(gtins, QStringList{u"04600000000017"_s});
        // With no records the function returns false, which tells the caller that there is nothing
        // to show.
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));

        platform::StringGrid grid;
        // One column for each of the seventeen fields of a session line.
        grid.setColCount(17);
        grid.setRowCount(2);
        // The data row has to be in place before the titles are set, because the titles depend on
        // which columns have content.
        grid.setRows(1, fields);
        form->TitleSUZGrid(grid);
        QCOMPARE(grid.Cells(1, 0), u"ГТИН"_s);
        QCOMPARE(grid.Cells(5, 0), u"Количество"_s);
        QCOMPARE(grid.Cells(9, 0), u"Состав товара"_s);
        QCOMPARE(grid.Cells(13, 0), u"Country"_s);
        QCOMPARE(grid.Cells(16, 0), u"Тип карточки"_s);
        // Empty columns are hidden and untitled.
        QCOMPARE(grid.ColWidths(6), -1);
        // Columns 6 to 8 are the empty razor fields of the shampoo line; the title is left out
        // together with the width.
        QCOMPARE(grid.Cells(6, 0), QString());
        QCOMPARE(grid.Cells(8, 0), QString());
    }

    // The main window's header titles of the group, a hidden column keeping its own.
    void codeGridTitles()
    {
        // TitleSgKod takes no grid, yet the cells checked below belong to main. These parts are
        // therefore set up before the form is made and must live until the call is over.
        CodeGridParts main;
        main.sgKodZ->setColCount(21);
        // A marker in each title cell: where it is still found afterwards, the form has written
        // nothing.
        for (int col = 0; col < 21; ++col)
            main.sgKodZ->setCells(col, 0, u"прежний"_s);
        // Hides column 9, so that its title has to survive the call.
        main.sgKodZ->setColWidths(9, -1);
        auto form = makeForm();
        form->TitleSgKod();
        QCOMPARE(main.sgKodZ->Cells(4, 0), u"Расширинный статус"_s);
        QCOMPARE(main.sgKodZ->Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(main.sgKodZ->Cells(8, 0), u"Артикул/Модель [Pr6]"_s);
        QCOMPARE(main.sgKodZ->Cells(9, 0), u"прежний"_s);
        QCOMPARE(main.sgKodZ->Cells(13, 0), u"ТН ВЭД (11)"_s);
        QCOMPARE(main.sgKodZ->Cells(14, 0), u"Гр.ТН ВЭД"_s);
        QCOMPARE(main.sgKodZ->Cells(17, 0), u"ИНН производителя [Pr15]"_s);
        QCOMPARE(main.sgKodZ->Cells(19, 0), u"Тип карточки"_s);
        // The column is visible and still keeps its marker, so the group has no title for it.
        QCOMPARE(main.sgKodZ->Cells(20, 0), u"прежний"_s);
    }

    // ---- feeds

    // The one card of the editors, byte for byte: the catalogue's shampoo example; a
    // razor with exchangeable blades and its service life; parts without blades; a card
    // without conformity documents whose permits are left out.
    void oneCardFeeds()
    {
        // Declared before the catalogue and the forms, so it is destroyed after them. This class
        // has no shared service, since just the two feed tests send requests.
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = shampoo();
        form->UpdateMemo();
        // The fake numbers the feeds it accepts, so feed-1 in the answer proves that the card
        // arrived as the first one. Feed n is found at index n - 1 below.
        QVERIFY(form->SaveModerationOne(1).contains(u"feed-1"_s));
        auto razor = razorCard(u"8212109000"_s);
        // The unit is мес here and г; лет in rowRoundTrip; feed 2 must show the one given here.
        fill(*razor, {u"mmKomplekt=ручка, 2 кассеты"_s, u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=3"_s,
                      u"cbSrokSlug=мес"_s});
        razor->UpdateMemo();
        // The argument becomes the moderation field: 0 here, 1 for the shampoo.
        QVERIFY(razor->SaveModerationOne(0).contains(u"feed-2"_s));
        auto parts = razorCard(u"8212900000"_s);
        // All permit fields are filled together with a letter that explains why none are needed.
        // The feed must carry the letter and leave the permits out.
        fill(*parts, {u"ACcbVid=РУЧКА"_s, u"cbNotMandat=[x]"_s, u"cbNoSert=[x]"_s, u"edOtkP=Письмо 1"_s,
                      u"edSGR=СГР-1"_s, u"edDS=ДС-1"_s, u"cbAutoRD=[x]"_s, u"edKodProd=К-7"_s});
        parts->UpdateMemo();
        QVERIFY(parts->SaveModerationOne(1).contains(u"feed-3"_s));
        // With the reason empty the permits go out (the GTIN given again: the new card sent
        // left it behind).
        fill(*parts, {u"edOtkP="_s, u"acGtinBox=4600000000024"_s});
        // The same card again, now with an empty reason; the date is needed because the
        // declaration is sent as number and date together.
        parts->tDS->setDate(QDate(2021, 3, 5));
        QVERIFY(parts->SaveModerationOne(1).contains(u"feed-4"_s));
        // A set of the editor: its members, the flag 35 (a member row without a quantity
        // is left out); without members its composition and quantity.
        auto set = shampoo();
        fill(*set, {u"cbTovarGtin=Набор"_s});
        set->cbTovarGtinSelect();
        fill(*set, {u"acGtinBox=4600000000048"_s});
        // A title row and three members. The second one has a blank quantity and is to be left
        // out.
        set->sgNabor->setRowCount(4);
        set->sgNabor->setRows(1, {u"4600000000017"_s, u"2"_s});
        set->sgNabor->setRows(2, {u"4600000000055"_s, u" "_s});
        set->sgNabor->setRows(3, {u"4600000000031"_s, u"1"_s});
        // The name is written by hand with quotes in it, which have to appear escaped in the JSON.
        set->mmNK->setPlainText(u"Набор \"Уход\""_s);
        QVERIFY(set->SaveModerationOne(1).contains(u"feed-5"_s));
        set->sbClearNaborClick();
        // The set sent left its GTIN behind; the next one goes by the GTIN given again.
        fill(*set, {u"acGtinBox=4600000000048"_s});
        // The single member has no quantity, so the set counts as having no members, and the text
        // of the composition and the number of items are sent in their place.
        set->sgNabor->setRows(1, {u"4600000000017"_s, QString()});
        fill(*set, {u"mmSostavNabor=шампунь, бальзам"_s, u"edKolNabor=2"_s});
        set->mmNK->setPlainText(u"Набор \"Уход\""_s);
        QVERIFY(set->SaveModerationOne(0).contains(u"feed-6"_s));
        // The head both sets share; %1 is the moderation value. Unlike a unit card it has no
        // categories.
        const QString setHead = u"[{\"is_set\":1,\"gtin\":\"4600000000048\",\"moderation\":%1,\"tnved\":"
                                u"\"3305100000\",\"brand\":\"Альфа\",\"good_name\":\"Набор \\\"Уход\\\"\","_s;
        // The member 4600000000055 with the blank quantity is missing. Quantities are numbers
        // here, whereas 23821 in the next feed is a text.
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(4)),
                 setHead.arg(1) + u"\"set_gtins\":[{\"quantity\":2,\"gtin\":\"4600000000017\"},"
                                  u"{\"quantity\":1,\"gtin\":\"4600000000031\"}],"
                                  u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":35}]}]"_s);
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(5)),
                 setHead.arg(0) + u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":35},"
                                  u"{\"attr_id\":16271,\"attr_value\":\"шампунь, бальзам\"},"
                                  u"{\"attr_id\":23821,\"attr_value\":\"2\"}]}]"_s);
        QCOMPARE(catalogue.feeds().size(), 6);
        // Compared as text and not as parsed JSON, so the order of keys and attributes is fixed
        // too. The category Шампуни appears as its id, 30592.
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().at(0)),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"3305100000\",\"brand\":\"Альфа\","
            u"\"categories\":[30592],\"good_name\":\"Шампунь Альфа, 250 мл\",\"good_attrs\":["
            u"{\"attr_id\":12,\"attr_value\":\"ШАМПУНЬ\"},"
            u"{\"attr_id\":23820,\"attr_value\":\"250\",\"attr_value_type\":\"мл\"},"
            u"{\"attr_id\":15823,\"attr_value\":\"НЕТ\"},"
            u"{\"attr_id\":23847,\"attr_value\":\"Вода, ПАВ\",\"attr_value_type\":\"1\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК ГОДНОСТИ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"3305100000\"},"
            u"{\"attr_id\":2630,\"attr_value\":\"RU\"}]}]"_s);
        // The four places are filled by one arg call with four texts. It replaces them in a single
        // pass, so a percent sign inside a name would not be taken for another place.
        const QString razorHead =
            u"[{\"gtin\":\"4600000000024\",\"moderation\":%1,\"tnved\":\"%2\",\"brand\":\"Бета\","
            u"\"categories\":[%3],\"good_name\":\"%4\",\"good_attrs\":["_s;
        // The service life of 3 мес comes early, as 23515, and the blades follow as 2644. The kind
        // of composition and the children's flag of a cosmetic are missing.
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(1)),
                 razorHead.arg(u"0"_s, u"8212109000"_s, u"30957"_s, u"Бритва Бета, 5 шт."_s) +
                     u"{\"attr_id\":12,\"attr_value\":\"БРИТВА\"},"
                     u"{\"attr_id\":23515,\"attr_value\":\"3\",\"attr_value_type\":\"мес\"},"
                     u"{\"attr_id\":25,\"attr_value\":\"5\",\"attr_value_type\":\"шт.\"},"
                     u"{\"attr_id\":2644,\"attr_value\":\"3\"},"
                     u"{\"attr_id\":28,\"attr_value\":\"ручка, 2 кассеты\"},"
                     u"{\"attr_id\":23513,\"attr_value\":\"СРОК СЛУЖБЫ\"},"
                     u"{\"attr_id\":13933,\"attr_value\":\"8212109000\"},"
                     u"{\"attr_id\":2630,\"attr_value\":\"CN\"}]}]"_s);
        // Shared by feeds 3 and 4, which differ in the permits alone. Attribute 2644 is absent
        // although razorCard entered three blades, since parts have none.
        const QString partsHead =
            razorHead.arg(u"1"_s, u"8212900000"_s, u"234115"_s, u"Ручка Бета, 5 шт."_s) +
            u"{\"attr_id\":12,\"attr_value\":\"РУЧКА\"},"
            u"{\"attr_id\":25,\"attr_value\":\"5\",\"attr_value_type\":\"шт.\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК ИСПОЛЬЗОВАНИЯ НЕ УСТАНАВЛИВАЕТСЯ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"8212900000\"},"
            u"{\"attr_id\":2630,\"attr_value\":\"CN\"},"_s;
        // The letter goes out as 23300 with the answer ДА. The numbers СГР-1 and ДС-1 and the
        // auto-attach answer are gone, while the product code К-7 stays.
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(2)),
                 partsHead + u"{\"attr_id\":23300,\"attr_value\":\"Письмо 1\",\"attr_value_type\":\"ДА\"},"
                             u"{\"attr_id\":13797,\"attr_value\":\"К-7\"}]}]"_s);
        // The reverse case: no 23300, but both permits and the auto-attach answer. Number and date
        // of the declaration are joined with three colons.
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(3)),
                 partsHead + u"{\"attr_id\":23765,\"attr_value\":\"СГР-1\"},"
                             u"{\"attr_id\":23557,\"attr_value\":\"ДС-1:::2021-03-05\"},"
                             u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
                             u"{\"attr_id\":13797,\"attr_value\":\"К-7\"}]}]"_s);
        // This token is not set in the test; it comes from the session the fixture has started,
        // and the form has to pass it on.
        QCOMPARE(http.last().header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // The working table as one feed, byte for byte: a cosmetic for children with a
    // declaration and the auto-attach answer "НЕТ", two edited razor rows (refills and
    // parts) with their good ids, and a technical card whose category has no id.
    void tableFeed()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm();
        QStringList cosmetic = cosmeticRow();
        // Turns the baseline row into a children's product with a declaration; an auto-attach
        // answer of НЕТ has to be sent and not treated as empty.
        cosmetic[6] = u"ДА"_s;
        cosmetic[1] = u"Шампунь \"Альфа\""_s;
        cosmetic[20] = u"ДС-1"_s;
        cosmetic[21] = u"05.03.2021"_s;
        cosmetic[24] = u"НЕТ"_s;
        // Cell 29 holds a good id, which marks the row as an edit of an existing card. It has no
        // GTIN in cell 14.
        const QStringList refills =
            tableRow({u"0=8212"_s, u"1=Бритва"_s, u"2=Бета"_s, u"3=БРИТВА"_s, u"4=5"_s, u"5=шт."_s, u"7=3"_s,
                      u"8=СРОК СЛУЖБЫ"_s, u"10=ручка"_s, u"11=8212109000"_s, u"12=3"_s, u"13=г; лет"_s,
                      u"15=Единица товара"_s, u"29=555"_s});
        // Two blades are given for a part. The feed must leave them out, as for the card made in
        // the editors.
        const QStringList parts =
            tableRow({u"0=8212"_s, u"1=Ручка"_s, u"2=Бета"_s, u"3=РУЧКА"_s, u"4=1"_s, u"5=шт."_s, u"7=2"_s,
                      u"8=СРОК ГОДНОСТИ"_s, u"11=8212900000"_s, u"15=Единица товара"_s, u"29=556"_s});
        // A technical card has no GTIN. The country is a word instead of a two-letter code, the
        // category Гели has no id, and the children's flag is in small letters; the feed shows how
        // each is handled.
        const QStringList technical =
            tableRow({u"0=3402"_s, u"1=Гель"_s, u"2=Гамма"_s, u"3=ГЕЛЬ"_s, u"4=1"_s, u"5=л"_s, u"6=нет"_s,
                      u"8=СРОК ГОДНОСТИ"_s, u"9=2"_s, u"10=ПАВ"_s, u"11=3402500000"_s,
                      u"15=Техническая карточка"_s, u"16=Россия"_s, u"17=Гели"_s, u"18=Письмо"_s});
        table(*form, {cosmetic, refills, parts, technical});
        QVERIFY(form->SaveModerationAll(1).contains(u"feed-1"_s));
        // Four rows, one request: all cards travel in a single array.
        QCOMPARE(catalogue.feeds().size(), 1);
        // Edited cards start with good_id and send neither tnved nor brand nor categories. The
        // technical card gets is_tech_gtin, an empty category list, НЕТ in capitals and no
        // country. The attributes stand in another order than in oneCardFeeds: 13933 closes each
        // card and 23515 follows 23513, so the expected texts of the two tests can't be exchanged.
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().first()),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"3305100000\",\"brand\":\"Альфа\","
            u"\"categories\":[30592],\"good_name\":\"Шампунь \\\"Альфа\\\"\",\"good_attrs\":["
            u"{\"attr_id\":12,\"attr_value\":\"ШАМПУНЬ\"},"
            u"{\"attr_id\":23820,\"attr_value\":\"250\",\"attr_value_type\":\"мл\"},"
            u"{\"attr_id\":15823,\"attr_value\":\"ДА\"},"
            u"{\"attr_id\":23847,\"attr_value\":\"Вода, ПАВ\",\"attr_value_type\":\"1\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК ГОДНОСТИ\"},"
            u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
            u"{\"attr_id\":23557,\"attr_value\":\"ДС-1:::2021-03-05\"},"
            u"{\"attr_id\":23811,\"attr_value\":\"НЕТ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"3305100000\"}]},"
            u"{\"good_id\":555,\"moderation\":1,\"good_name\":\"Бритва\",\"good_attrs\":["
            u"{\"attr_id\":12,\"attr_value\":\"БРИТВА\"},"
            u"{\"attr_id\":25,\"attr_value\":\"5\",\"attr_value_type\":\"шт.\"},"
            u"{\"attr_id\":2644,\"attr_value\":\"3\"},"
            u"{\"attr_id\":28,\"attr_value\":\"ручка\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК СЛУЖБЫ\"},"
            u"{\"attr_id\":23515,\"attr_value\":\"3\",\"attr_value_type\":\"г; лет\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"8212109000\"}]},"
            u"{\"good_id\":556,\"moderation\":1,\"good_name\":\"Ручка\",\"good_attrs\":["
            u"{\"attr_id\":12,\"attr_value\":\"РУЧКА\"},"
            u"{\"attr_id\":25,\"attr_value\":\"1\",\"attr_value_type\":\"шт.\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК ГОДНОСТИ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"8212900000\"}]},"
            u"{\"is_tech_gtin\":1,\"moderation\":1,\"tnved\":\"3402500000\",\"brand\":\"Гамма\","
            u"\"categories\":[],\"good_name\":\"Гель\",\"good_attrs\":["
            u"{\"attr_id\":12,\"attr_value\":\"ГЕЛЬ\"},"
            u"{\"attr_id\":23820,\"attr_value\":\"1\",\"attr_value_type\":\"л\"},"
            u"{\"attr_id\":15823,\"attr_value\":\"НЕТ\"},"
            u"{\"attr_id\":23847,\"attr_value\":\"ПАВ\",\"attr_value_type\":\"2\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК ГОДНОСТИ\"},"
            u"{\"attr_id\":23300,\"attr_value\":\"Письмо\",\"attr_value_type\":\"ДА\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"3402500000\"}]}]"_s);
    }
};

// The class is declared in this .cpp, so its moc output is included below, after the full
// declaration.
TEXTORIAN_TEST_MAIN(TestChemistry)
#include "tst_chemistry.moc"
