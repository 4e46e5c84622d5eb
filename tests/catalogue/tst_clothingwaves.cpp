/*
 * Drives the card forms and TN VED pickers of clothing waves 3 and 4 through one set of mostly
 * table-driven tests, with the wave number as a column. Small factories turn that number into a
 * concrete class, and the tests then work only through the base types. Form tests obtain a form
 * that has a host wired and FormShow() run, set its editors, call the handler a user action would
 * reach, and read back the lists, the composed name or the hints. The pickers are tested for their
 * tree, for handing a code to the card form and main window, and for saving. Each row runs in a
 * session of its own, started before it and ended after it.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkClothingWave.h"
#include "catalogue/core/NkProfile.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp3v/lp3v_OpisanieFRM.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "catalogue/lp4v/lp4v_OpisanieFRM.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Only 3 is tested for: any other number gives the wave 4 class. newPicker() and treeOf() follow
// the same convention, so a further wave would need a branch in all three.
std::unique_ptr<TNkClothingWaveForm> newWave(int wave)
{
    if (wave == 3)
        return std::make_unique<TNC_lp3v_frm>();
    return std::make_unique<TNC_lp4v_frm>();
}

std::unique_ptr<TNkTnVedPicker> newPicker(int wave)
{
    if (wave == 3)
        return std::make_unique<Tlp3v_OpisanieFRM>();
    return std::make_unique<Tlp4v_OpisanieFRM>();
}

QByteArray treeOf(int wave)
{
    return wave == 3 ? Tlp3v_OpisanieFRM::treeText() : Tlp4v_OpisanieFRM::treeText();
}

// Returns the first match in node order, or -1. A code is also the prefix of the longer codes
// below it, so the caller adds a colon: "42032:" finds the subheading itself and cannot match a
// node starting "4203210000:".
int indexOf(const TNkTnVedPicker& picker, const QString& start)
{
    const QList<NkTnVedTree::Node>& nodes = picker.nodes();
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).text.startsWith(start))
            return i;
    return -1;
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// The vocabularies of the two later clothing waves and how a choice in one list
// refills the next (group, then codes and categories, then kinds), and the product
// name composed from the editors.
class TestClothingWaves : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNkClothingWaveForm> shown(int wave, const QString& inn = QString())
    {
        auto form = newWave(wave);
        // The callback holds its own copy of inn, because the form may ask for it after shown()
        // has returned and the parameter is gone.
        wireCardHost(*form, [inn] { return inn; });
        form->FormShow();
        return form;
    }
    // QComboBox does not emit activated() for an index set from code, and setting the index it
    // already has emits no change signal either. Calling the handler directly makes the refill run
    // in both cases, which groupChangeOnASetKeepsSizeAndKind() needs when it picks group 19 twice.
    static void chooseGroup(TNkClothingWaveForm& form, int index)
    {
        form.cbTnved_G->setCurrentIndex(index);
        form.cbTnved_GChange();
    }

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just around every test
    // function, so settings one row writes to its session are not meant to reach the next.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // ---- vocabularies

    // Each group of each wave: its codes, its categories and the kinds of its first
    // category, as the group box offers them.
    void groupLinks_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("firstCode");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("firstKind");
        QTest::addColumn<int>("kinds");
        // Five wave 3 groups (1, 2, 3, 10 and 11) start with this kind and have the same 72 kinds.
        const QString mt = u"БЕЛЬЁ КОМПРЕССИОННОЕ"_s;
        // The rows cover every group: 22 for wave 3 and 9 for wave 4, as vocabularySizes()
        // expects. Their code counts add up to its totals too, 119 and 168, so a code added to a
        // group has to be changed in both tables.
        const struct
        {
            int wave, group;
            const char* code;
            int codes, categories;
            QString kind;
            int kinds;
        } rows[] = {
            {3, 0, "4203210000", 3, 1, u"ВАРЕЖКИ"_s, 8},
            {3, 1, "6107110000", 8, 1, mt, 72},
            {3, 2, "6108110000", 11, 1, mt, 72},
            {3, 3, "6109100000", 3, 1, mt, 72},
            {3, 4, "6111201000", 7, 1, u"БАШМАКИ"_s, 8},
            {3, 5, "6112311000", 8, 1, u"БАНДИНИ"_s, 43},
            {3, 6, "6114200000", 3, 26, u"АБАЙЯ"_s, 223},
            {3, 7, "6115101001", 16, 1, u"БРИДЖИ"_s, 21},
            {3, 8, "6116102000", 9, 1, u"ВАРЕЖКИ"_s, 8},
            {3, 9, "6117100000", 4, 4, u"АРАФАТКА"_s, 53},
            {3, 10, "6207110000", 8, 1, mt, 72},
            {3, 11, "6208110000", 9, 1, mt, 72},
            {3, 12, "6209200000", 4, 1, u"БЛУЗКА"_s, 49},
            {3, 13, "6211110000", 2, 1, u"БАНДИНИ"_s, 43},
            {3, 14, "6212101000", 5, 1, u"БАНДАЖ"_s, 62},
            {3, 15, "6213200000", 2, 4, u"АРАФАТКА"_s, 53},
            {3, 16, "6216000000", 1, 1, u"ВАРЕЖКИ"_s, 8},
            {3, 17, "6217100000", 1, 4, u"АРАФАТКА"_s, 53},
            {3, 18, "6406909000", 1, 1, u"БРИДЖИ"_s, 21},
            {3, 19, "6504000000", 1, 1, u"БАЛАКЛАВА"_s, 56},
            {3, 20, "6505001000", 3, 1, u"БАЛАКЛАВА"_s, 56},
            {3, 21, "6506991000", 10, 1, u"БАЛАКЛАВА"_s, 56},
            {4, 0, "6103101000", 18, 1, u"БЕЗРУКАВКА"_s, 37},
            {4, 1, "6104130000", 28, 1, u"БЕЗРУКАВКА"_s, 37},
            {4, 2, "6203110000", 42, 1, u"БЕЗРУКАВКА"_s, 37},
            {4, 3, "6204110000", 52, 1, u"БЕЗРУКАВКА"_s, 37},
            {4, 4, "6211321000", 6, 2, u"БЕЗРУКАВКА"_s, 37},
            {4, 5, "6307200000", 1, 1, u"ЖИЛЕТ"_s, 7},
            {4, 6, "6506101000", 2, 1, u"КОЗЫРЁК"_s, 7},
            {4, 7, "3926200000", 17, 1, u"ВАРЕЖКА-ПРИХВАТКА"_s, 10},
            {4, 8, "4203300000", 2, 1, u"ВОРОТНИК"_s, 19},
        };
        for (const auto& r : rows)
            QTest::addRow("wave %d group %d", r.wave, r.group)
                << r.wave << r.group << QString::fromLatin1(r.code) << r.codes << r.categories << r.kind
                << r.kinds;
    }
    void groupLinks()
    {
        QFETCH(int, wave);
        QFETCH(int, group);
        QFETCH(QString, firstCode);
        auto form = shown(wave);
        // Chosen before the group, so that the refill has a selection it could wrongly clear.
        form->cbPol->setCurrentIndex(1);
        chooseGroup(*form, group);
        QCOMPARE(form->cbPol->currentText(), u"МУЖСКОЙ"_s); // the gender stays chosen
        // QTEST looks the expected value up under the type of the actual one, so that type must be
        // the column's. The int() casts matter for size(), which is not an int in Qt 6.
        QTEST(int(form->edTNVED->count()), "codes");
        // Twelve characters are the ten digits plus the colon and blank that separate the code
        // from its description.
        QCOMPARE(form->edTNVED->currentText().left(12), firstCode + u": "_s);
        QTEST(int(form->cbKategoriya->count()), "categories");
        QCOMPARE(form->cbKategoriya->currentIndex(), 0);
        QTEST(form->ACcbVid->currentText(), "firstKind");
        // The expected number includes the closing "НЕТ В СПРАВОЧНИКЕ" entry, so a group listed
        // with 8 kinds has 7 real ones.
        QTEST(int(form->unitList(u"ListVid"_s).size()), "kinds");
        QCOMPARE(form->unitList(u"ListVid"_s).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
        // Every code offered belongs to the group's heading, but for the two wave-4
        // entries that gather several headings.
        if (!form->cbTnved_G->currentText().at(0).isDigit())
            return;
        for (const QString& code : items(form->edTNVED))
            QVERIFY2(code.startsWith(form->cbTnved_G->currentText().left(4)), qPrintable(code));
    }

    // The sizes of the vocabularies as a whole, each code once.
    void vocabularySizes_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<int>("colourList");
        // The 595 kinds are the general list of 223 plus the category lists seen in
        // groupLinks_data(): 8, 72, 8, 43, 21, 53, 49, 62 and 56. For wave 4 the sum is 37 + 7 + 7
        // + 10 + 19 = 80.
        QTest::newRow("wave 3") << 3 << 22 << 119 << 595 << 75;
        QTest::newRow("wave 4") << 4 << 9 << 168 << 80 << 0;
    }
    void vocabularySizes()
    {
        QFETCH(int, wave);
        auto form = shown(wave);
        const NkProfile::Profile& p = form->profile();
        QTEST(int(p.headings.size()), "groups");
        // Codes are compared by their ten digits alone, so the same code under two descriptions
        // still counts as a duplicate. The set is as large as the running total only if no code
        // occurs twice, within a group or across groups.
        QSet<QString> codes;
        int offered = 0;
        for (const NkProfile::Heading& h : p.headings) {
            offered += int(h.codes.size());
            for (const QString& c : h.codes)
                codes << c.left(10);
        }
        QCOMPARE(int(codes.size()), offered);
        QTEST(offered, "codes");
        int kinds = 0;
        // The general list has the key "kinds" and a category's list has "kinds " plus a suffix.
        // The blank in the prefix keeps out other keys that merely begin with the same letters. A
        // kind found in several lists is counted in each.
        for (auto it = p.lists.cbegin(); it != p.lists.cend(); ++it)
            if (it.key() == "kinds"_L1 || it.key().startsWith("kinds "_L1))
                kinds += int(it.value().size());
        QTEST(kinds, "kinds");
        QTEST(int(form->unitList(u"ListColor"_s).size()), "colourList");
        // Before the box is opened both waves hold the same 77 colours, although ListColor has 75
        // entries in wave 3 and none in wave 4.
        QCOMPARE(form->ACcbColor->count(), 77);
        QVERIFY(items(form->ACcbColor).contains(u"КРЕМОВЫЙ"_s));
        QVERIFY(!items(form->ACcbColor).contains(u"НАТУРАЛЬНЫЙ"_s));
        // Opening the colour box: wave 3 offers its colour list, wave 4 keeps the box's.
        form->ACcbColorDropDown();
        QCOMPARE(form->ACcbColor->count(), wave == 3 ? 75 : 77);
        const QStringList& sizeTypes = form->unitList(u"ListSizeType"_s);
        QCOMPARE(sizeTypes.size(), 48);
        QCOMPARE(sizeTypes.first(), u"РОССИЯ"_s);
        QCOMPARE(sizeTypes.last(), u"ДЛИНА-ШИРИНА"_s);
        QCOMPARE(form->acCbSizeType->currentText(), u"РОССИЯ"_s);
        QCOMPARE(form->edRost->count(), 27);
        QCOMPARE(form->edRost->itemText(0), u"45-50"_s);
        QCOMPARE(form->edRost->itemText(26), u"203-208"_s);
        // The first showing: wave 3 on 6107, wave 4 on 6103, the colour white.
        QCOMPARE(form->cbTnved_G->currentText().left(4), wave == 3 ? u"6107"_s : u"6103"_s);
        QCOMPARE(form->ACcbColor->currentText(), u"БЕЛЫЙ"_s);
    }

    // A category's kinds: its own list only for the exact text, else the general one.
    void kindsByCategory_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("kinds");
        QTest::newRow("swimwear") << 3 << u"Купальные костюмы"_s << u"БАНДИНИ"_s << 43;
        // The same words in other letter case miss the category's own list of 43 and fall back to
        // the general 223, so a category text must keep its exact spelling to find its kinds.
        QTest::newRow("swimwear in capitals") << 3 << u"КУПАЛЬНЫЕ КОСТЮМЫ"_s << u"АБАЙЯ"_s << 223;
        QTest::newRow("no category") << 3 << QString() << u"АБАЙЯ"_s << 223;
        QTest::newRow("a 6114 category") << 3 << u"Спортивные костюмы"_s << u"АБАЙЯ"_s << 223;
        QTest::newRow("protective headwear") << 4 << u"Защитные головные уборы"_s << u"КОЗЫРЁК"_s << 7;
        QTest::newRow("wave 4, no category") << 4 << QString() << u"БЕЗРУКАВКА"_s << 37;
    }
    void kindsByCategory()
    {
        QFETCH(int, wave);
        QFETCH(QString, category);
        auto form = shown(wave);
        // Called directly with the text, so the row does not depend on the category box offering
        // it; the empty and the capitalised categories can be tried this way.
        form->FillVidByKategoriya(category);
        // value(0) gives an empty string for an empty list, so a missing vocabulary shows up as a
        // failed comparison instead of an out-of-range access.
        QTEST(form->unitList(u"ListVid"_s).value(0), "first");
        QTEST(int(form->unitList(u"ListVid"_s).size()), "kinds");
    }

    // Wave 3, heading 6111: the code decides between clothing for children of 0 to 3
    // years and the articles of their clothing, and the kinds follow.
    void childrensCodeDecidesTheCategory()
    {
        auto form = shown(3);
        chooseGroup(*form, 4);
        QCOMPARE(items(form->cbKategoriya), QStringList{u"Предметы одежды для детей от 0 до 3 лет"_s});
        // No handler is called here: changing the edit text is enough to refill category and
        // kinds. The bare ten digits suffice, without the description that the list entries carry.
        form->edTNVED->setEditText(u"6111209000"_s);
        QCOMPARE(items(form->cbKategoriya), QStringList{u"Одежда для детей от 0 до 3 лет"_s});
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 49);
        QCOMPARE(form->ACcbVid->currentText(), u"БЛУЗКА"_s);
        // Going back to the first code shows that the choice is made afresh from each code and
        // does not stick after the first switch.
        form->edTNVED->setEditText(u"6111201000"_s);
        QCOMPARE(items(form->cbKategoriya), QStringList{u"Предметы одежды для детей от 0 до 3 лет"_s});
        QCOMPARE(form->ACcbVid->currentText(), u"БАШМАКИ"_s);
        // Another heading's code changes nothing but the hint.
        chooseGroup(*form, 6);
        // Under 6114 the 26 categories of the group must survive a code change, since only heading
        // 6111 lets the code pick the category.
        form->edTNVED->setEditText(u"6114300000"_s);
        QCOMPARE(form->cbKategoriya->count(), 26);
        QCOMPARE(form->edTNVED->toolTip(), u"6114300000"_s);
    }

    // A category chosen by hand: wave 4 brings its kinds, wave 3 keeps the group's.
    void categoryChosenByHand()
    {
        // Group 4 is the wave 4 group with two categories. Its first one brings 37 kinds, so the
        // 10 expected below can only come from the second category's own list.
        auto four = shown(4);
        chooseGroup(*four, 4);
        four->cbKategoriya->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), so the signal a user's choice
        // would send is emitted by hand; Qt signals are public and can be emitted from outside the
        // class.
        emit four->cbKategoriya->activated(1);
        QCOMPARE(four->unitList(u"ListVid"_s).size(), 10);
        QCOMPARE(four->ACcbVid->currentText(), u"ВАРЕЖКА-ПРИХВАТКА"_s);
        auto three = shown(3);
        // Group 9 has four categories sharing one list of 53 kinds, so list and first kind must
        // read the same after the third category is chosen.
        chooseGroup(*three, 9);
        three->cbKategoriya->setCurrentIndex(2);
        emit three->cbKategoriya->activated(2);
        QCOMPARE(three->ACcbVid->currentText(), u"АРАФАТКА"_s);
        QCOMPARE(three->unitList(u"ListVid"_s).size(), 53);
    }

    // A set card has no size or kind: a group change refills codes and categories
    // but leaves the size type and the kind box as they were.
    void groupChangeOnASetKeepsSizeAndKind()
    {
        auto form = shown(3);
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        // Any index whose entry is not "РОССИЯ" would do: a refill puts that size type back, and
        // the test has to be able to see the difference.
        form->acCbSizeType->setCurrentIndex(5);
        form->ACcbVid->setEditText(u"ТРУСЫ"_s);
        chooseGroup(*form, 19);
        QCOMPARE(form->edTNVED->count(), 1);
        QCOMPARE(form->cbKategoriya->currentText(), u"Головные уборы"_s);
        QCOMPARE(form->acCbSizeType->currentIndex(), 5);
        QCOMPARE(form->ACcbVid->currentText(), u"ТРУСЫ"_s);
        // A unit card's group change starts both again.
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        // The same group index as before, so the box itself reports no change. The reset checked
        // below comes from the handler call inside chooseGroup().
        chooseGroup(*form, 19);
        QCOMPARE(form->acCbSizeType->currentText(), u"РОССИЯ"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"БАЛАКЛАВА"_s);
    }
    // ---- the composed name

    // The name as a table of editor states: the gender word by the kind's first word,
    // the brands left out, the parts each switch admits and the exact spacing.
    void composedName_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("kind");
        // The user's own wording of the kind. It replaces the kind in the name when the kind box
        // says "НЕТ В СПРАВОЧНИКЕ".
        QTest::addColumn<QString>("own");
        // An index into the gender box. The expected names show what each gives: 0 the
        // feminine-wear word (женский), 1 the men's word (мужской), 2 nothing at all, 3 "унисекс".
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("country");
        // The names of the switches to tick. composedName() unticks every other one, so a row
        // states its complete switch state.
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QString>("name");
        const QStringList usual{u"cbZPol"_s, u"cbBrand"_s, u"cbColor"_s, u"cbRazmer"_s, u"cbArt"_s};
        const QStringList all = usual + QStringList{u"cbMaterial"_s, u"cbCountry"_s, u"cbRost"_s};
        const QString russia = u"643: РОССИЯ (RU|RUS)"_s;
        // The editors not named hold: colour ЧЕРНЫЙ, size 42, composition "Хлопок 100%",
        // article type "Артикул".
        QTest::newRow("no brand, empty article: one trailing blank")
            << 3 << u"ТРУСЫ"_s << QString() << 0 << u"Без товарного знака"_s << QString() << QString()
            << QString() << usual << u"Трусы женские, цвет черный, размер 42, артикул "_s;
        QTest::newRow("first word in е")
            << 3 << u"ПЛАТЬЕ ДОМАШНЕЕ"_s << QString() << 1 << u"нет"_s << QString() << u"A-1"_s << QString()
            << usual << u"Платье домашнее мужское, цвет черный, размер 42, артикул A-1"_s;
        // Only the ending decides: КОЗЫРЁК ends in a consonant and takes the masculine "женский",
        // whatever stands inside it. БЕЛЬЁ in the next row ends in ё and takes the neuter
        // "мужское".
        QTest::newRow("ё inside the word")
            << 4 << u"КОЗЫРЁК"_s << QString() << 0 << QString() << QString() << QString() << QString()
            << QStringList{u"cbZPol"_s} << u"Козырёк женский"_s;
        QTest::newRow("word in ё") << 4 << u"БЕЛЬЁ"_s << QString() << 1 << QString() << QString() << QString()
                                   << QString() << QStringList{u"cbZPol"_s} << u"Бельё мужское"_s;
        // The second word ends in я, yet the first word's а sets the form. The gender word still
        // goes after the whole kind, not after its first word.
        QTest::newRow("first word in а")
            << 3 << u"МАЙКА ДОМАШНЯЯ"_s << QString() << 0 << QString() << QString() << QString() << QString()
            << QStringList{u"cbZPol"_s} << u"Майка домашняя женская"_s;
        QTest::newRow("first word in х")
            << 3 << u"ЧЕПЧИК"_s << QString() << 1 << QString() << QString() << QString() << QString()
            << QStringList{u"cbZPol"_s} << u"Чепчик мужской"_s;
        // The brand loses its outer blanks but keeps its capitals, whereas the kind is reduced to
        // one leading capital. "Унисекс" has a single form for every kind.
        QTest::newRow("unisex, a brand")
            << 4 << u"КУРТКА"_s << QString() << 3 << u" Stalker "_s << QString() << QString() << QString()
            << QStringList{u"cbZPol"_s, u"cbBrand"_s} << u"Куртка унисекс Stalker"_s;
        QTest::newRow("no gender given") << 4 << u"КУРТКА"_s << QString() << 2 << QString() << QString()
                                         << QString() << QString() << QStringList{u"cbZPol"_s} << u"Куртка"_s;
        // Fixes the order of the parts. Gender and brand follow the kind with a blank, and every
        // later part is set off by a comma. Composition is lowered to "хлопок 100%", and the
        // country "643: РОССИЯ (RU|RUS)" is cut to its name between the number and the bracket,
        // "Россия".
        QTest::newRow("every part")
            << 3 << u"НОСКИ"_s << QString() << 1 << u"Брест"_s << u"170-176"_s << u"N5"_s << russia << all
            << u"Носки мужские Брест, цвет черный, размер 42, рост 170-176, состав: хлопок "
               u"100%, артикул N5, Россия"_s;
        QTest::newRow("blank height adds nothing")
            << 3 << u"НОСКИ"_s << QString() << 2 << QString() << u"  "_s << QString() << QString()
            << QStringList{u"cbRost"_s} << u"Носки"_s;
        // With nothing behind "643: " there is no country name to take, so the part is dropped
        // together with its comma.
        QTest::newRow("a short country adds nothing")
            << 3 << u"НОСКИ"_s << QString() << 2 << QString() << QString() << QString() << u"643: "_s
            << QStringList{u"cbCountry"_s} << u"Носки"_s;
        // The own kind is trimmed and capitalised like a listed one, and its ending а gives
        // "мужская".
        QTest::newRow("own kind") << 4 << u"НЕТ В СПРАВОЧНИКЕ"_s << u"спецовка "_s << 1 << QString()
                                  << QString() << QString() << QString() << QStringList{u"cbZPol"_s}
                                  << u"Спецовка мужская"_s;
        // Without a kind the whole name stays empty, even with every switch on and a brand given;
        // the other parts never stand alone.
        QTest::newRow("own kind empty") << 4 << u"НЕТ В СПРАВОЧНИКЕ"_s << QString() << 1 << u"Брест"_s
                                        << QString() << QString() << QString() << all << QString();
        QTest::newRow("no switch") << 3 << u"ТРУСЫ"_s << QString() << 0 << u"Брест"_s << QString()
                                   << QString() << russia << QStringList() << u"Трусы"_s;
    }
    void composedName()
    {
        QFETCH(int, wave);
        QFETCH(QString, kind);
        QFETCH(QString, own);
        QFETCH(int, gender);
        QFETCH(QString, brand);
        QFETCH(QString, height);
        QFETCH(QString, article);
        QFETCH(QString, country);
        QFETCH(QStringList, on);
        auto form = shown(wave);
        // The switches come from the wave's profile, and a control that is missing or is no check
        // box yields a null pointer and is passed over. Ticking and unticking both happen here, so
        // the form's default switch state does not leak into a row.
        for (const NkProfile::Switch& s : form->profile().settings.switches)
            if (auto* box = qobject_cast<QCheckBox*>(form->control(s.control)))
                box->setChecked(on.contains(s.control));
        form->ACcbVid->setEditText(kind);
        form->ACcbVidMy->setEditText(own);
        form->cbPol->setCurrentIndex(gender);
        form->ACcbBrand->setEditText(brand);
        form->ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
        form->ACcbSize->setEditText(u"42"_s);
        form->edRost->setEditText(height);
        form->cbArtikul->setCurrentIndex(1);
        form->edArtikul->setText(article);
        form->ACcbCountry->setEditText(country);
        // Composed once more after the last editor is set, so the result does not depend on which
        // of the edits above already refreshed the name.
        form->UpdateMemo();
        QTEST(form->mmNK->toPlainText(), "name");
    }

    // A name the user writes is never overwritten.
    void ownNameStays()
    {
        auto form = shown(3);
        // The own-name switch goes on before the text is written. The kind, the gender and the
        // direct UpdateMemo() call that follow each give the form an occasion to compose a name
        // over it.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Мой товар"_s);
        form->ACcbVid->setEditText(u"ТРУСЫ"_s);
        form->cbPol->setCurrentIndex(1);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), u"Мой товар"_s);
    }
    // ---- the session window's card list

    // One card of the product-info answer: whether the wave's form lists it.
    void sessionListKeeps_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<bool>("allGroups");
        // The ControlNK setting. "1" turns the wave 4 demand for the protective sign off and "0"
        // turns it on. An empty string leaves the setting unwritten, and the jacket without the
        // sign is then refused just as with "0".
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("kept");
        const QString pub = u"published"_s;
        QTest::newRow("wave 3 listed heading")
            << 3 << u"6107110000"_s << pub << u"1"_s << false << QString() << false << QString() << true;
        QTest::newRow("archived, never") << 3 << u"6107110000"_s << u"archived"_s << u"1"_s << false
                                         << QString() << true << QString() << false;
        QTest::newRow("another product group")
            << 3 << u"6107110000"_s << pub << u"2"_s << false << QString() << true << QString() << false;
        // Heading 6211 is in wave 3, but just two of its codes are, so the heading alone does not
        // admit a card. The next row has the same card accepted once every heading is asked for.
        QTest::newRow("wave 3, 6211 unlisted code")
            << 3 << u"6211320000"_s << pub << u"1"_s << false << QString() << false << QString() << false;
        QTest::newRow("wave 3, 6211 with every heading")
            << 3 << u"6211320000"_s << pub << u"1"_s << false << QString() << true << QString() << true;
        QTest::newRow("wave 3, 4203 listed code")
            << 3 << u"4203291000"_s << pub << u"1"_s << false << QString() << false << QString() << true;
        QTest::newRow("wave 3, 4203 belt")
            << 3 << u"4203300000"_s << pub << u"1"_s << false << QString() << false << QString() << false;
        QTest::newRow("wave 4 jacket without the sign")
            << 4 << u"6203310000"_s << pub << u"1"_s << false << QString() << false << QString() << false;
        QTest::newRow("wave 4 jacket, check off")
            << 4 << u"6203310000"_s << pub << u"1"_s << false << QString() << false << u"1"_s << true;
        QTest::newRow("wave 4 jacket, check on")
            << 4 << u"6203310000"_s << pub << u"1"_s << false << QString() << false << u"0"_s << false;
        QTest::newRow("wave 4 jacket with the sign")
            << 4 << u"6203310000"_s << pub << u"1"_s << false << u"ДА"_s << false << QString() << true;
        // A set passes without the sign that the same code needs as a single item.
        QTest::newRow("wave 4 set without the sign")
            << 4 << u"6203310000"_s << pub << u"1"_s << true << QString() << false << QString() << true;
        QTest::newRow("wave 4 life jacket")
            << 4 << u"6307200000"_s << pub << u"1"_s << false << QString() << false << QString() << true;
        // The sign does not stand in for a listed code: 6307200000 passes without it, and
        // 6307900000 fails with it.
        QTest::newRow("wave 4, 6307 other code")
            << 4 << u"6307900000"_s << pub << u"1"_s << false << u"ДА"_s << false << QString() << false;
        QTest::newRow("wave 4 ignores every heading")
            << 4 << u"6201300000"_s << pub << u"1"_s << false << u"ДА"_s << true << QString() << false;
    }
    void sessionListKeeps()
    {
        QFETCH(int, wave);
        QFETCH(QString, code);
        QFETCH(bool, set);
        QFETCH(bool, allGroups);
        QFETCH(QString, control);
        const QString inn = u"7707083893"_s;
        // Written, and the file object closed by the end of the block, before the form is built,
        // so the form finds the setting whenever it reads it. The section is the same INN that the
        // host callback returns.
        if (!control.isEmpty()) {
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            ini.WriteString(inn, u"ControlNK"_s, control);
        }
        auto form = shown(wave, inn);
        QJsonObject card{{u"gtin"_s, u"04601234567893"_s},
                         {u"name"_s, u"Куртка \"Север\""_s},
                         {u"tnVedCode10"_s, code},
                         {u"tnVedCode"_s, code.left(4)},
                         {u"isSet"_s, set}};
        QFETCH(QString, status);
        QFETCH(QString, group);
        QFETCH(QString, sign);
        card.insert(u"goodStatus"_s, status);
        card.insert(u"productGroupId"_s, group);
        // Without a sign the key is left out altogether, so these rows present a card lacking the
        // attribute, not one with an empty value.
        if (!sign.isEmpty())
            card.insert(u"isPersonalProtectiveEquipment"_s, sign);
        // A card of another product group comes first, so that the position counts it.
        const QJsonObject other{{u"gtin"_s, u"1"_s},
                                {u"goodStatus"_s, u"published"_s},
                                {u"productGroupId"_s, u"2"_s},
                                {u"tnVedCode10"_s, u"9999000000"_s}};
        const QString answer =
            QString::fromUtf8(QJsonDocument(QJsonObject{{u"results"_s, QJsonArray{other, card}}})
                                  .toJson(QJsonDocument::Compact));
        QStringList lines, gtins;
        // The call must return true even when no card is kept; an empty list is a valid result,
        // not a failure.
        QVERIFY(form->ViewGtinNK(answer, allGroups, false, lines, gtins));
        QFETCH(bool, kept);
        QCOMPARE(lines.size(), kept ? 1 : 0);
        QCOMPARE(gtins.size(), lines.size());
        if (kept) {
            // The leading 2 is the card's place in the answer, not in the result: the refused
            // first card is still counted.
            QVERIFY2(lines.first().startsWith(u"2;04601234567893;\"Куртка &quot;Север&quot;\""_s),
                     qPrintable(lines.first()));
            QCOMPARE(gtins.first(), u"04601234567893"_s);
        }
    }

    // The main window's card columns: the "[Pr n]" titles, a hidden column keeping its
    // old title.
    void codeGridTitles_data()
    {
        QTest::addColumn<int>("wave");
        QTest::newRow("wave 3") << 3;
        QTest::newRow("wave 4") << 4;
    }
    void codeGridTitles()
    {
        QFETCH(int, wave);
        // The form is not shown here, as only its profile is needed to title the grid.
        auto form = newWave(wave);
        platform::StringGrid grid;
        grid.setColCount(20);
        grid.setRowCount(2);
        // Every column starts visible and with a marker title, so a replaced title and an
        // untouched one can be told apart afterwards.
        for (int c = 0; c < 20; ++c) {
            grid.setColWidths(c, 60);
            grid.setCells(c, 0, u"old"_s);
        }
        grid.setColWidths(13, -1);
        NkViews::TitleSgKod(form->profile(), grid);
        // The number in brackets is the grid column less two: column 5 is Pr3, column 8 is Pr6 and
        // column 17 is Pr15. The hidden column 13 still uses up its number, and column 19 has a
        // title without one.
        QCOMPARE(grid.Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(grid.Cells(8, 0), u"Артикул/Модель [Pr6]"_s);
        QCOMPARE(grid.Cells(13, 0), u"old"_s);
        QCOMPARE(grid.Cells(17, 0), u"ИНН производителя [Pr15]"_s);
        QCOMPARE(grid.Cells(19, 0), u"Тип карточки"_s);
    }

    // ---- the card table's search

    // Wave 3 searches ignoring letter case, wave 4 as typed.
    void searchLetterCase_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<int>("next"); // the row the next search starts at; 0: not found
        QTest::newRow("wave 3") << 3 << 3;
        QTest::newRow("wave 4") << 4 << 0;
    }
    void searchLetterCase()
    {
        QFETCH(int, wave);
        auto form = newWave(wave);
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(3);
        g.setRowCount(4);
        g.setFixedRows(1);
        g.setRows(1, {u"1"_s, u"МАЙКА"_s, u"x"_s});
        g.setRows(2, {u"2"_s, u"ТРУСЫ"_s, u"x"_s});
        g.setRows(3, {u"3"_s, u"ШОРТЫ"_s, u"x"_s});
        // Typed in small letters while row 2 holds "ТРУСЫ". Wave 3 finds it there and leaves
        // SearchRow at 3, the row after the hit; wave 4 finds nothing and leaves it at 0.
        form->edSearch->setText(u"трусы"_s);
        form->sbSearchClick();
        QTEST(form->SearchRow, "next");
    }

    // ---- the TN VED pickers

    void pickerTrees_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("pickable");
        QTest::addColumn<int>("tops");
        QTest::newRow("wave 3") << 3 << 186 << 119 << 22;
        // The tree has 169 codes to pick, while the group box offers 168. That is why
        // pickerTrees() checks only that offered codes are in the tree, and not the reverse.
        QTest::newRow("wave 4") << 4 << 259 << 169 << 12;
    }
    // The trees' sizes, the selectable nodes (the ten-digit codes, all leaves), and
    // every code the group box offers is a node of the tree with the same text.
    void pickerTrees()
    {
        QFETCH(int, wave);
        auto picker = newPicker(wave);
        const QList<NkTnVedTree::Node>& nodes = picker->nodes();
        QTEST(int(nodes.size()), "nodes");
        int pickable = 0, tops = 0;
        QSet<int> parents;
        for (const NkTnVedTree::Node& n : nodes) {
            pickable += NkTnVedTree::pickable(n.text) ? 1 : 0;
            tops += n.level == 0 ? 1 : 0;
            // A parent is an index into the same node list, so once the loop ends the set holds
            // the index of every node that has children.
            parents << n.parent;
        }
        QTEST(pickable, "pickable");
        QTEST(tops, "tops");
        // Checks both directions at once: a node with children must not be selectable, and a node
        // without any must be.
        for (int i = 0; i < nodes.size(); ++i)
            QCOMPARE(NkTnVedTree::pickable(nodes.at(i).text), !parents.contains(i));
        const QStringList texts = picker->nodeTexts();
        auto form = shown(wave);
        // The full texts are compared, description included. A wording changed in the tree but not
        // in the profile, or the other way round, fails here.
        for (const NkProfile::Heading& h : form->profile().headings)
            for (const QString& code : h.codes)
                QVERIFY2(texts.contains(code), qPrintable(code));
    }

    // A double click on a code: the group of its heading and the code into the visible
    // card form, the code and its hint into the main window; a subheading does nothing.
    void doubleClickTakesTheCode_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<int>("group");
        QTest::newRow("wave 3 swimwear") << 3 << u"6112311000"_s << true << 5;
        // The expected group is 1, the one wave 3 opens on: a hidden form is left as it was,
        // although the main window still receives the code.
        QTest::newRow("wave 3, form hidden") << 3 << u"6112311000"_s << false << 1;
        QTest::newRow("wave 3 subheading") << 3 << u"42032"_s << true << 1;
        QTest::newRow("wave 4 a heading of its own") << 4 << u"6204110000"_s << true << 3;
        QTest::newRow("wave 4 rubber gloves") << 4 << u"4015120001"_s << true << 7;
        // In wave 4 the heading does not settle the group: 4203291000 belongs to group 7 with the
        // other gloves, while 4203300000 from the same heading belongs to group 8.
        QTest::newRow("wave 4 leather gloves") << 4 << u"4203291000"_s << true << 7;
        QTest::newRow("wave 4 leather belts") << 4 << u"4203300000"_s << true << 8;
    }
    void doubleClickTakesTheCode()
    {
        QFETCH(int, wave);
        QFETCH(QString, code);
        QFETCH(bool, formShown);
        auto form = shown(wave);
        auto picker = newPicker(wave);
        // The picker gets a plain pointer and does not own the form. The form is declared first
        // and so is destroyed after the picker, which keeps the pointer valid for the picker's
        // whole life.
        picker->cardForm = [f = form.get()]() -> TNkCardForm* { return f; };
        picker->mainGeometry = [] { return QRect(); };
        QString mainCode, mainHint;
        picker->mainPick = [&](const QString& c, const QString& hint) {
            mainCode = c;
            mainHint = hint;
        };
        // shown() only runs FormShow(). The window itself is made visible here, and that is what
        // decides whether the picker fills the form.
        if (formShown)
            form->show();
        // Taken before the double click, as the value that a subheading or a hidden form must
        // leave in place.
        const QString before = form->edTNVED->currentText();
        picker->resize(900, 600);
        picker->show();
        const int index = indexOf(*picker, code + u':');
        QVERIFY(index >= 0);
        picker->selectNode(index);
        testsupport::screenshot(picker.get(), u"lp%1v_picker_%2.png"_s.arg(wave).arg(code));
        picker->TreeView1DblClick();
        QTEST(form->cbTnved_G->currentIndex(), "group");
        const NkTnVedTree::Node& node = picker->nodes().at(index);
        // A subheading is shorter than ten digits. Nothing may be passed on, and the picker stays
        // open so that the user can go on to a full code.
        if (code.size() < 10) {
            QVERIFY(mainCode.isEmpty());
            QCOMPARE(form->edTNVED->currentText(), before);
            QVERIFY(picker->isVisible());
            return;
        }
        QCOMPARE(mainCode, code);
        // The hint joins the parent node's text and the code's own with two blanks. The card
        // form's tooltip, checked below, carries the code's text alone.
        QCOMPARE(mainHint, picker->nodes().at(node.parent).text + u"  "_s + node.text);
        QVERIFY(!picker->isVisible());
        QCOMPARE(form->edTNVED->currentText(), formShown ? node.text : before);
        if (formShown)
            QCOMPARE(form->edTNVED->toolTip(), node.text);
    }

    // "Сохранить" writes the tree as the program carries it, under the wave's name.
    void savedTreeIsTheResource_data()
    {
        QTest::addColumn<int>("wave");
        QTest::addColumn<QString>("name");
        QTest::newRow("wave 3") << 3 << u"ТН ВЭД Textorian_3 волна"_s;
        QTest::newRow("wave 4") << 4 << u"ТН ВЭД средства защиты"_s;
    }
    void savedTreeIsTheResource()
    {
        QFETCH(int, wave);
        auto picker = newPicker(wave);
        const QString path = home->file(u"tree.txt"_s);
        // The answer is laid down before the click, because the save asks for its path while the
        // handler runs.
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        // The name compared is the one the picker proposed in its request, not the path the prompt
        // answered with.
        QTEST(prompt->requests().last().fileName, "name");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Opened without text mode, so the comparison is byte for byte and a changed line ending
        // or encoding would fail.
        QCOMPARE(f.readAll(), treeOf(wave));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc code has
// to be included here, after the definition.
TEXTORIAN_TEST_MAIN(TestClothingWaves)
#include "tst_clothingwaves.moc"
