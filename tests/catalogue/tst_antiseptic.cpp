/*
 * Exercises the antiseptics card form against settings, prompts and a catalogue that belong to the
 * test. A new form is made, wired to a test host, activated and shown through its handlers before
 * a test, and destroyed before the session ends. The tests change the editors from code and then
 * call the form's handlers themselves, so data runs from the editors to the composed name, into a
 * row of sgNK and back. Messages are read from the recorded prompts. FormShow() fills the editors
 * without making the window visible, so tests that need real geometry or key events call show()
 * too.
 */
#include "CardFormHost.h"
#include "catalogue/antiseptic/AntisepticProfile.h"
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "common/GtinList.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Serves both as the participant's INN in the form's header and as the name of an ini section that
// the name switches must leave alone.
const QString kInn = u"7707083893"_s;
// The 3304 code of the form: cosmetic kinds, the cosmetic category and no filling panel.
const QString kSkin = u"3304990000"_s;
// The 3808 code of the form: two kinds, the antibacterial category and a filling panel that enters
// the composed name.
const QString kDisinfectant = u"3808948000"_s;

// The kinds of skin antiseptics, in the order the kind box offers them.
const QStringList kCosmeticKinds{
    u"BB-КРЕМ"_s,
    u"BB-МУСС"_s,
    u"BB-СРЕДСТВО"_s,
    u"BB-ФЛЮИД"_s,
    u"CC-КРЕМ"_s,
    u"АМПУЛЫ"_s,
    u"БАЗА ДЛЯ ВЕК"_s,
    u"БАЗА ПОД МАКИЯЖ"_s,
    u"БАЛЬЗАМ"_s,
    u"БЛЕСК"_s,
    u"БЛЕСК-БАЛЬЗАМ"_s,
    u"БЛЕСТКИ"_s,
    u"БРОНЗАНТ"_s,
    u"БРОНЗАТОР"_s,
    u"БРОНЗЕР"_s,
    u"ВЛАЖНЫЕ САЛФЕТКИ"_s,
    u"ВОСК"_s,
    u"ВЫРАВНИВАЮЩАЯ ОСНОВА"_s,
    u"ГЕЛЕВЫЕ РУМЯНА"_s,
    u"ГЕЛЬ"_s,
    u"ГЕЛЬ ТОНИРУЮЩИЙ"_s,
    u"ГЕЛЬ-ЛАЙНЕР"_s,
    u"ГИДРОЛАТ"_s,
    u"ГОММАЖ"_s,
    u"ГРИМ"_s,
    u"ГРЯЗЬ"_s,
    u"ЖЕЛЕ"_s,
    u"ИЛЛЮМИНАЙЗЕР"_s,
    u"КАЙАЛ"_s,
    u"КАРАНДАШ"_s,
    u"КАРАНДАШ ТОНАЛЬНЫЙ"_s,
    u"КОЛД-КРЕМ"_s,
    u"КОНСИЛЕР"_s,
    u"КОНЦЕНТРАТ"_s,
    u"КОРРЕКТИРУЮЩЕЕ СРЕДСТВО"_s,
    u"КОРРЕКТОР"_s,
    u"КРАСКА"_s,
    u"КРЕМ"_s,
    u"КРЕМ-ГЕЛЬ"_s,
    u"КРЕМОВАЯ ОСНОВА"_s,
    u"КРЕМОВЫЕ РУМЯНА"_s,
    u"КРЕМОВЫЕ ТЕНИ"_s,
    u"КРЕМ-ОСНОВА ПОД МАКИЯЖ"_s,
    u"КРЕМ-ПУДРА"_s,
    u"КРЕМ-ТЕНИ"_s,
    u"КУШОН"_s,
    u"КУШОН ДЛЯ ГУБ И ЩЕК"_s,
    u"ЛАЙНЕР"_s,
    u"ЛАК"_s,
    u"ЛОСЬОН"_s,
    u"ЛЮМИНАЙЗЕР"_s,
    u"МАРКЕР"_s,
    u"МАСКА"_s,
    u"МАСКИРУЮЩЕЕ СРЕДСТВО"_s,
    u"МАСЛО"_s,
    u"МАСЛО-МОЛОЧКО"_s,
    u"МАСЛО-ТИНТ"_s,
    u"МИСТ"_s,
    u"МИЦЕЛЯРНАЯ ВОДА"_s,
    u"МНОГОФУНКЦИОНАЛЬНОЕ СРЕДСТВО ДЛЯ ЛИЦА"_s,
    u"МОЛОЧКО"_s,
    u"МУСС"_s,
    u"МЫЛО"_s,
    u"НАБОР ДЛЯ БРОВЕЙ"_s,
    u"НАБОР ПОМАД"_s,
    u"ОСНОВА ПОД ТЕНИ"_s,
    u"ОТТЕНОЧНЫЙ ФЛЮИД"_s,
    u"ПАЛЕТКА"_s,
    u"ПАЛЕТКА ДЛЯ КОНТУРИНГА"_s,
    u"ПАЛЕТКА ДЛЯ ЛИЦА"_s,
    u"ПАЛЕТКА ДЛЯ МАКИЯЖА"_s,
    u"ПАЛЕТКА РУМЯН"_s,
    u"ПАЛЕТКА СКУЛЬПТОРОВ"_s,
    u"ПАЛЕТКА СРЕДСТВ ДЛЯ ГУБ"_s,
    u"ПАЛЕТКА ТЕНЕЙ"_s,
    u"ПАЛЕТКА ХАЙЛАЙТЕРОВ"_s,
    u"ПАТЧИ"_s,
    u"ПЕНКА"_s,
    u"ПИГМЕНТ"_s,
    u"ПИЛИНГ"_s,
    u"ПИЛИНГ-СКАТКА"_s,
    u"ПОДВОДКА"_s,
    u"ПОДВОДКА ДЛЯ ГУБ"_s,
    u"ПОЛОСКИ ДЛЯ НОСА"_s,
    u"ПОМАДА"_s,
    u"ПОМАДА ГИГИЕНИЧЕСКАЯ"_s,
    u"ПОМАДА ГУБНАЯ"_s,
    u"ПОМАДА-БАЛЬЗАМ"_s,
    u"ПОМАДА-БЛЕСК"_s,
    u"ПРАЙМЕР"_s,
    u"ПРАЙМЕР ДЛЯ ВЕК"_s,
    u"ПРАЙМЕР ДЛЯ РЕСНИЦ"_s,
    u"ПРАЙМЕР-МАСЛО"_s,
    u"ПРАЙМЕР-МУСС"_s,
    u"ПРАЙМЕР-СПРЕЙ"_s,
    u"ПУДРА"_s,
    u"ПУДРА ТОНАЛЬНАЯ"_s,
    u"ПУДРА ТРАНСПАРЕНТНАЯ"_s,
    u"РАССЫПЧАТЫЕ БЛЕСТКИ"_s,
    u"РУМЯНА"_s,
    u"РУМЯНА-КУШОН"_s,
    u"СКРАБ"_s,
    u"СКУЛЬПТОР"_s,
    u"СКУЛЬПТУРИРУЮЩИЙ СТИК"_s,
    u"СЛИВКИ"_s,
    u"СПРЕЙ БАЗА ДЛЯ ЛИЦА"_s,
    u"СПРЕЙ ДЛЯ ЛИЦА"_s,
    u"СРЕДСТВО ДЛЯ СНЯТИЯ МАИЯЖА"_s,
    u"СРЕДСТВО ДЛЯ УВЕЛИЧЕНИЯ ГУБ"_s,
    u"СТИК"_s,
    u"СТИК БРОНЗЕР"_s,
    u"СТИК ДЛЯ ГУБ И ЩЕК"_s,
    u"СТИК ХАЙЛАЙТЕР"_s,
    u"СЫВОРОТКА"_s,
    u"ТЕНИ"_s,
    u"ТЕНИ ДЛЯ ВЕК"_s,
    u"ТЕНИ ЖИДКИЕ"_s,
    u"ТЕНИ-КАРАНДАШ"_s,
    u"ТЕРМАЛЬНАЯ ВОДА"_s,
    u"ТИНТ"_s,
    u"ТИНТ ДЛЯ ВЕК"_s,
    u"ТОНАЛЬНАЯ ОСНОВА"_s,
    u"ТОНАЛЬНОЕ СРЕДСТВО"_s,
    u"ТОНАЛЬНОЕ СРЕДСТВО В СПРЕЕ"_s,
    u"ТОНАЛЬНЫЙ БАЛЬЗАМ"_s,
    u"ТОНАЛЬНЫЙ КРЕМ"_s,
    u"ТОНАЛЬНЫЙ МУСС"_s,
    u"ТОНАЛЬНЫЙ СТИК"_s,
    u"ТОНАЛЬНЫЙ ФЛЮИД"_s,
    u"ТОНЕР"_s,
    u"ТОНИК"_s,
    u"ТОЧЕЧНОЕ СРЕДСТВО"_s,
    u"ТУШЬ"_s,
    u"ТУШЬ ДЛЯ РЕСНИЦ"_s,
    u"УНИВЕРСАЛЬНОЕ СРЕДСТВО ДЛЯ МАКИЯЖА"_s,
    u"ФИКСАТОР"_s,
    u"ФИКСАТОР ТУШИ"_s,
    u"ФИКСАТОР-СПРЕЙ"_s,
    u"ФИКСИРУЮЩЕЕ СРЕДСТВО"_s,
    u"ФЛОМАСТЕР"_s,
    u"ФЛЮИД"_s,
    u"ХАЙЛАЙТЕР"_s,
    u"ХАЙЛАЙТЕР КРЕМОВЫЙ"_s,
    u"ЦВЕТНОЙ КОРРЕКТОР"_s,
    u"ЭКСФОЛИАНТ"_s,
    u"ЭЛИКСИР"_s,
    u"ЭМУЛЬСИЯ"_s,
    u"ЭНЗИМНАЯ ПУДРА"_s,
};

// Loads a fixture from the group's own folder: card("gel") reads "antiseptic/gel". The caller gets
// a copy it can alter before adding it to the store.
json card(const QString& name)
{
    return testsupport::CardStore::fixture(u"antiseptic/"_s + name);
}

} // namespace

// The antiseptics card form: its lists by TN VED code, the composed name under its five
// switches, the number keys, the card check, a card written into the working table and
// read back from it, the working table's check, the copy flag of a technical card
// started from another card, cards read from the fake catalogue, and the session lines.
class TestAntiseptic : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_antiseptic_frm> form;

    // Picks the entry whose text begins with the code, as an entry goes on with words after its
    // digits. With no match the old choice stays, and the handler runs all the same. The handler
    // is called by hand because setting an index from code does not emit QComboBox::activated as a
    // user's choice does.
    void chooseCode(const QString& code)
    {
        for (int i = 0; i < form->edTNVED->count(); ++i)
            if (form->edTNVED->itemText(i).startsWith(code))
                form->edTNVED->setCurrentIndex(i);
        form->edTNVEDSelect();
    }
    // The text must match an entry exactly: findText() gives -1 otherwise, which would leave the
    // box with nothing chosen. The handler then shows or hides the panels of that card type.
    void chooseKind(const QString& kind)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
    }
    // The name must be a key of the form's switch map: value() returns a null pointer for an
    // unknown one.
    void setSwitch(const char* name, bool on)
    {
        form->switches.value(QString::fromLatin1(name))->setChecked(on);
    }
    // setChecked() does not emit clicked, so the click handler that swaps the substance and
    // alcohol editors is run explicitly.
    void setAlcohol(bool on)
    {
        form->cbSpirt->setChecked(on);
        form->cbSpirtClick();
    }
    // A disinfectant of the Part's example, complete for the check.
    void fillDisinfectant()
    {
        // The code comes first: choosing it refills the kind list and puts the list's first kind
        // in the box, which would overwrite a kind set earlier.
        chooseCode(kDisinfectant);
        form->ACcbVid->setEditText(u"АНТИСЕПТИК"_s);
        form->ACcbBrand->setEditText(u"Чистый дом"_s);
        form->cbFormat->setCurrentIndex(form->cbFormat->findText(u"ГЕЛЬ"_s));
        form->edVolume->setText(u"500"_s);
        form->cbArtikul->setCurrentIndex(form->cbArtikul->findText(u"мл"_s));
        setAlcohol(false);
        form->edDV->setText(u"ХЛОРГЕКСИДИН"_s);
        // Composes the name from the finished fields. With the default switches it reads
        // "Антисептик Чистый дом, гель, объем 500 мл". A test that wants its own text in the name
        // box sets it after this call.
        form->UpdateMemo();
    }
    // A row of the table as the user sees it (what it carries out of sight left aside).
    QStringList row(int r) const { return form->sgNK->Rows(r).mid(0, NkCardKit::CarriedColumn(*form->sgNK)); }

private slots:
    // The order matters: the session provides the settings that activation reads, and the host
    // must be wired before the header is filled, since the header shows the INN it returns.
    void init()
    {
        startSession();
        form = std::make_unique<TNC_antiseptic_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        form->FormShow();
    }
    void cleanup()
    {
        // The form goes while the session it was made in still exists.
        form.reset();
        endSession();
    }

    // ---- data

    void kindsAndCategoriesByCode_data()
    {
        // Index 0 of the code box is the 3304 code and index 1 the 3808 code. The expected counts
        // are the 148 cosmetic kinds and the two disinfectant kinds.
        QTest::addColumn<int>("entry"); // -1: no entry chosen
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("firstKind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("filling");
        QTest::newRow("skin antiseptic")
            << 0 << 148 << u"BB-КРЕМ"_s << u"Средства косметические антисептические"_s << false;
        QTest::newRow("disinfectant") << 1 << 2 << u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s
                                      << u"Антибактериальные и дезинфицирующие средства"_s << true;
        // A text that gives no number counts as 3304.
        QTest::newRow("no code") << -1 << 148 << u"BB-КРЕМ"_s << u"Средства косметические антисептические"_s
                                 << false;
    }
    // Starts from the other code so that the lists have to change, then checks the form's stored
    // kind list, the kind box, the category and the filling panel together. The row without an
    // entry starts from the skin code.
    void kindsAndCategoriesByCode()
    {
        QFETCH(int, entry);
        QFETCH(int, kinds);
        QFETCH(QString, firstKind);
        QFETCH(QString, category);
        QFETCH(bool, filling);
        form->edTNVED->setCurrentIndex(entry == 0 ? 1 : 0); // from the other code, as a change
        form->edTNVEDSelect();
        form->edTNVED->setCurrentIndex(entry);
        form->edTNVEDSelect();
        QCOMPARE(form->unitList(u"ListVid"_s).size(), kinds);
        QCOMPARE(form->ACcbVid->count(), kinds);
        QCOMPARE(form->ACcbVid->currentText(), firstKind);
        QCOMPARE(form->cbKategoriya->count(), 1);
        QCOMPARE(form->cbKategoriya->currentText(), category);
        // isVisibleTo() tells whether the panel would be seen if the form were shown. The form is
        // not shown here, so isVisible() would be false for a panel of either code.
        QCOMPARE(form->control(u"pFormat"_s)->isVisibleTo(form.get()), filling);
        QCOMPARE(form->edTNVED->toolTip(), form->edTNVED->currentText());
        // The kind chosen from the list is the list's only entry.
        form->ACcbVid->setCurrentIndex(kinds - 1);
        form->ACcbVidSelect();
        // Choosing a kind shrinks the box to that one entry, and opening the list restores the
        // full set from the form's stored kinds. Code that counts the box's entries therefore has
        // to open the list first.
        QCOMPARE(form->ACcbVid->count(), 1);
        form->ACcbVidDropDown();
        QCOMPARE(form->ACcbVid->count(), kinds);
        // A heading of no group empties the kinds and categories, and leaves the
        // filling as it was.
        form->fillTnvedLists(3303);
        QVERIFY(form->unitList(u"ListVid"_s).isEmpty());
        QCOMPARE(form->cbKategoriya->count(), 0);
        QCOMPARE(form->control(u"pFormat"_s)->isVisibleTo(form.get()), filling);
    }

    void theCosmeticKindsInTheirOrder()
    {
        // Compares the list three ways: in the profile, in the kind box and in the box's
        // completer. The size of the set equals that of the list, so no kind is listed twice.
        const QStringList& kinds = AntisepticProfile::shared().list(u"cosmeticKinds"_s);
        QCOMPARE(kinds.size(), 148);
        QCOMPARE(QSet<QString>(kinds.cbegin(), kinds.cend()).size(), 148);
        // Counted from zero: "ГЕЛЬ" is the twentieth name.
        QCOMPARE(kinds.indexOf(u"ГЕЛЬ"_s), 19);
        QCOMPARE(kinds.last(), u"ЭНЗИМНАЯ ПУДРА"_s);
        QVERIFY(kinds.contains(u"СРЕДСТВО ДЛЯ СНЯТИЯ МАИЯЖА"_s));
        // Name by name, as the kinds of 3304 and as the kind box's suggestions.
        QCOMPARE(kinds, kCosmeticKinds);
        chooseCode(kSkin);
        QStringList offered;
        for (int i = 0; i < form->ACcbVid->count(); ++i)
            offered << form->ACcbVid->itemText(i);
        QCOMPARE(offered, kCosmeticKinds);
        QStringList suggested;
        // The completer has a model of its own, so its rows are read separately from the entries
        // of the box.
        const QAbstractItemModel* model = form->ACcbVid->completer()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            suggested << model->index(i, 0).data().toString();
        QCOMPARE(suggested, kCosmeticKinds);
        // The suggestions stay the cosmetic kinds under a 3808 code too.
        chooseCode(kDisinfectant);
        // At this point the box offers the two disinfectant kinds, while the completer still holds
        // 148 names.
        QCOMPARE(form->ACcbVid->completer()->model()->rowCount(), 148);
    }

    void categoryIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        // Ids are looked up by the exact name. Two names share 234602, so an id does not lead back
        // to a single name, and a name in another case or outside the list gives an empty text.
        QTest::newRow("cosmetic") << u"Средства косметические антисептические"_s << u"30121"_s;
        QTest::newRow("antibacterial") << u"Антибактериальные и дезинфицирующие средства"_s << u"234602"_s;
        QTest::newRow("disinfectants") << u"Дезинфицирующие средства"_s << u"551731"_s;
        QTest::newRow("skin antiseptics") << u"Кожные антисептики"_s << u"234602"_s;
        QTest::newRow("other case") << u"кожные антисептики"_s << QString();
        QTest::newRow("other") << u"Мыло"_s << QString();
    }
    void categoryIds()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(form->KindToCategoryId(name), id);
    }

    // Checks the state that init() leaves behind. The kind is "ГЕЛЬ" although it is not the first
    // of the cosmetic list, so the defaults are set after the code has filled that list.
    void showingFillsTheHeaderAndTheDefaults()
    {
        QCOMPARE(form->pGruppNk->text(), u"   АНТИСЕПТИКИ"_s);
        QCOMPARE(form->pINN->text(), u" ИНН: "_s + kInn);
        QCOMPARE(form->ACcbVid->currentText(), u"ГЕЛЬ"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Без товарного знака"_s);
        QCOMPARE(form->cbPurpose->currentText(), u"АНТИСЕПТИК ДЛЯ КОЖИ"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), kSkin);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->ModeNK, u"AL"_s);
        // The default switches compose kind, brand (none here) and volume.
        QCOMPARE(form->mmNK->toPlainText(), u"Гель, объем  мл"_s);
        // The empty volume left two blanks side by side in the name, one before the number and one
        // before the unit. Changing the text alone recomposes the name and puts 100 between them.
        form->edVolume->setText(u"100"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель, объем 100 мл"_s);
    }

    // ---- the name

    void composedName_data()
    {
        // The letters name the switches that are on, and those not listed are turned off. The
        // volume is 500 and the filling "ГЕЛЬ" in each row, so the differences come from the
        // switches, code, kind, brand and unit.
        QTest::addColumn<QString>("switchesOn"); // letters: v kind, n purpose, b brand, f filling, o volume
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("name");
        QTest::newRow("example") << u"vbfo"_s << kDisinfectant << u"АНТИСЕПТИК"_s << u"Чистый дом"_s
                                 << u"мл"_s << u"Антисептик Чистый дом, гель, объем 500 мл"_s;
        // The filling switch is on here, but a 3304 code has no filling and none is named. The
        // blanks around the brand are dropped in the name.
        QTest::newRow("skin: no filling") << u"vbfo"_s << kSkin << u"КРЕМ-ГЕЛЬ"_s << u" Dettol "_s << u"л"_s
                                          << u"Крем-гель Dettol, объем 500 л"_s;
        // The unit picks the word: "г" and "кг" give "вес", while "мл" and "л" give "объем".
        QTest::newRow("weight in grams")
            << u"vo"_s << kSkin << u"МЫЛО"_s << u"X"_s << u"г"_s << u"Мыло, вес 500 г"_s;
        // The comma belongs to the volume part, not to a separator between parts, so a name made
        // of the volume alone starts with it.
        QTest::newRow("weight in kilograms")
            << u"o"_s << kSkin << u"МЫЛО"_s << u"X"_s << u"кг"_s << u", вес 500 кг"_s;
        // After the kind, the purpose stands in lower case without a comma; standing alone, as in
        // the next row, it takes the capital letter.
        QTest::newRow("kind and purpose")
            << u"vn"_s << kSkin << u"ГЕЛЬ"_s << u"X"_s << u"мл"_s << u"Гель антисептик для кожи"_s;
        QTest::newRow("purpose alone")
            << u"n"_s << kSkin << u"ГЕЛЬ"_s << u"X"_s << u"мл"_s << u"Антисептик для кожи"_s;
        QTest::newRow("brand alone starts with a blank")
            << u"b"_s << kSkin << u"ГЕЛЬ"_s << u"Dettol"_s << u"мл"_s << u" Dettol"_s;
        // The words for "no trade mark" are recognised whatever their case, and the next row shows
        // that "Нет" with blanks around it counts the same. Neither enters the name.
        QTest::newRow("no brand in any case")
            << u"vb"_s << kSkin << u"ГЕЛЬ"_s << u"БЕЗ ТОВАРНОГО ЗНАКА"_s << u"мл"_s << u"Гель"_s;
        QTest::newRow("brand no") << u"vb"_s << kSkin << u"ГЕЛЬ"_s << u" Нет "_s << u"мл"_s << u"Гель"_s;
        // With a 3808 code the filling is available, so its absence from this name is due to the
        // switch.
        QTest::newRow("filling switched off") << u"vo"_s << kDisinfectant << u"АНТИСЕПТИК"_s << u"X"_s
                                              << u"мл"_s << u"Антисептик, объем 500 мл"_s;
    }
    void composedName()
    {
        QFETCH(QString, switchesOn);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, brand);
        QFETCH(QString, unit);
        QFETCH(QString, name);
        // The switches are set before the fields, so the name composed by the later edits already
        // follows them.
        setSwitch("cbVidTovar", switchesOn.contains(u'v'));
        setSwitch("cbNaznach", switchesOn.contains(u'n'));
        setSwitch("cbBrand", switchesOn.contains(u'b'));
        setSwitch("cbNapol", switchesOn.contains(u'f'));
        setSwitch("cbVolume", switchesOn.contains(u'o'));
        // Chosen before the kind, because a new code puts the first kind of its list into the box.
        chooseCode(code);
        form->ACcbVid->setEditText(kind);
        form->cbFormat->setCurrentIndex(form->cbFormat->findText(u"ГЕЛЬ"_s));
        form->cbArtikul->setCurrentIndex(form->cbArtikul->findText(unit));
        form->edVolume->setText(u"500"_s);
        form->ACcbBrand->setEditText(brand);
        QCOMPARE(form->mmNK->toPlainText(), name);
        // The brand field keeps the text as written; an own name stays as typed.
        QCOMPARE(form->ACcbBrand->currentText(), brand);
        // ckbMy marks the name as the user's own: the volume changes to 750, and the composed text
        // with 500 stays.
        form->ckbMy->setChecked(true);
        form->edVolume->setText(u"750"_s);
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // The five switches lie in the group's section; activation reads them and
    // composes the name anew.
    void theSwitchesLieInTheGroupSection()
    {
        {
            // The inner block ends the ini object before the form reads the file. The
            // participant's section gets the opposite value for the purpose, so reading the wrong
            // section would turn that switch off.
            MyIniFiles::TIniFile ini(platform::settingsFile());
            ini.WriteString(u"antiseptic"_s, u"NaznachNK"_s, u"1"_s);
            ini.WriteString(u"antiseptic"_s, u"VolumeNK"_s, u"0"_s);
            ini.WriteString(kInn, u"NaznachNK"_s, u"0"_s);
        }
        // Activation reads the switches again. The purpose is now on and the volume off; the kind
        // has no stored value and keeps its default. The brand is "Без товарного знака", so the
        // name is the kind and the purpose.
        form->FormActivate();
        QVERIFY(form->switches.value(u"cbNaznach"_s)->isChecked());
        QVERIFY(!form->switches.value(u"cbVolume"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbVidTovar"_s)->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Гель антисептик для кожи"_s);
    }

    // Saved as 1 and 0 in the group's section, never the participant's; the standard
    // settings put the defaults back and save them.
    void theSwitchesAreSavedAndReset()
    {
        // Opens the settings page first, as the user would, and then changes three switches away
        // from their defaults.
        form->sbSettingsGSClick();
        setSwitch("cbVidTovar", false);
        setSwitch("cbNaznach", true);
        setSwitch("cbNapol", false);
        form->sbSaveGSClick();
        // Opens the file anew at each call, so it sees what is stored at that moment. A missing
        // key reads as "-", which tells "not written" from a stored 0.
        const auto stored = [](const QString& section) {
            MyIniFiles::TIniFile ini(platform::settingsFile());
            QStringList values;
            for (const QString& key : {u"VidTovarNK"_s, u"NaznachNK"_s, u"BrandNK"_s, u"VolumeNK"_s,
                                       u"NapolnNK"_s, u"dateStopGS"_s})
                values << ini.ReadString(section, key, u"-"_s);
            return values;
        };
        // The values stand in the order of the keys above: kind 0, purpose 1, brand 1, volume 1,
        // filling 0. The "-" at the end shows that saving writes no dateStopGS.
        QCOMPARE(stored(u"antiseptic"_s), (QStringList{u"0"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"-"_s}));
        QCOMPARE(stored(kInn), (QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}));
        // Restoring the defaults asks nothing and saves at once: without another click on save the
        // file holds 1, 0, 1, 1, 1.
        form->sbDefaultGSClick();
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(stored(u"antiseptic"_s), (QStringList{u"1"_s, u"0"_s, u"1"_s, u"1"_s, u"1"_s, u"-"_s}));
        for (const char* name : {"cbVidTovar", "cbBrand", "cbVolume", "cbNapol"})
            QVERIFY2(form->switches.value(QString::fromLatin1(name))->isChecked(), name);
        QVERIFY(!form->switches.value(u"cbNaznach"_s)->isChecked());
    }

    // ---- the number keys

    void decimalKeys_data()
    {
        // The second column is the text already in the edit, because whether a separator is taken
        // depends on it.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken"); // empty: refused
        QTest::newRow("digit") << u"7"_s << u"1,5"_s << u"7"_s;
        QTest::newRow("backspace") << u"\b"_s << u"1,5"_s << u"\b"_s;
        QTest::newRow("comma") << u","_s << u"1"_s << u","_s;
        // Either mark is accepted and turned into the separator passed in, which is a comma here.
        QTest::newRow("full stop becomes the separator") << u"."_s << u"1"_s << u","_s;
        // The text already has a separator, so the full stop is refused and not converted.
        QTest::newRow("second separator") << u"."_s << u"1,5"_s << QString();
        QTest::newRow("letter") << u"a"_s << u""_s << QString();
        QTest::newRow("minus") << u"-"_s << u""_s << QString();
        // Unicode counts this character as a digit too, as it does the full-width seven below.
        // Both are refused: the field takes the digits 0 to 9.
        QTest::newRow("another script's digit") << u"\u0663"_s << u"1"_s << QString();
        QTest::newRow("full-width digit") << u"\uff17"_s << u"1"_s << QString();
    }
    void decimalKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, taken);
        // A null character means that the key is refused; otherwise the result is the character to
        // insert, which may differ from the key pressed.
        const QChar got = TNC_antiseptic_frm::decimalKey(key.at(0), text, u',');
        QCOMPARE(got.isNull() ? QString() : QString(got), taken);
    }

    // Typed into the edits: each edit minds its own separator, and the volume composes.
    void theNumberEditsTakeTheirKeys()
    {
        // Shown for real, because this test sends key events to the edits instead of setting their
        // text.
        form->show();
        QTest::keyClicks(form->edVolume, u"1.5a.6"_s);
        // Key by key: "1" is taken, "." becomes a comma, "5" is taken, "a" is refused, the second
        // "." is refused because a comma is there, and "6" is taken.
        QCOMPARE(form->edVolume->text(), u"1,56"_s);
        // The comma is accepted although the volume edit holds one: the check looks at the edit
        // being typed in. The second comma and the letter are refused.
        QTest::keyClicks(form->edPercent, u"70,5,x"_s);
        QCOMPARE(form->edPercent->text(), u"70,5"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель, объем 1,56 мл"_s);
        // Backspace passes the key filter and recomposes the name just as a digit does.
        QTest::keyClick(form->edVolume, Qt::Key_Backspace);
        QCOMPARE(form->edVolume->text(), u"1,5"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель, объем 1,5 мл"_s);
    }

    // ---- the alcohol panel

    void theAlcoholSwitchChangesTheSubstance()
    {
        // A new form has the alcohol off: the substance edit is offered, the alcohol type is out
        // of sight, and the shared label reads "Название:". The switch swaps the two editors and
        // the label together.
        QVERIFY(!form->cmbSpirt->isVisibleTo(form.get()));
        QVERIFY(form->edDV->isVisibleTo(form.get()));
        QCOMPARE(form->lbSpirt->text(), u"Название:"_s);
        setAlcohol(true);
        QVERIFY(form->cmbSpirt->isVisibleTo(form.get()));
        QVERIFY(form->control(u"pSpirtParam"_s)->isVisibleTo(form.get()));
        QVERIFY(!form->edDV->isVisibleTo(form.get()));
        QCOMPARE(form->lbSpirt->text(), u"Тип:"_s);
        // A set has no volume and no substance.
        chooseKind(u"Набор"_s);
        QVERIFY(!form->pVesch->isVisibleTo(form.get()));
        QVERIFY(!form->control(u"pVolume"_s)->isVisibleTo(form.get()));
        // Going back from the set brings the substance panel into view again, so the card type
        // hides it without a lasting effect.
        chooseKind(u"Техническая карточка"_s);
        QVERIFY(form->pVesch->isVisibleTo(form.get()));
    }

    // ---- the card check

    void cardCheck_data()
    {
        // "alcohol" is a case rather than a field: it turns the alcohol on and puts the value into
        // the share edit. An empty message means that the card passes.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("name of blanks")
            << u"name"_s << u" \r\n "_s << u"Необходимо указать название товара"_s;
        QTest::newRow("no brand") << u"brand"_s << u"  "_s << u"Необходимо указать товарный знак"_s;
        QTest::newRow("no volume") << u"volume"_s << u"  "_s << u"Необходимо указать объем"_s;
        QTest::newRow("no kind") << u"kind"_s << u" "_s
                                 << u"Необходимо выбрать вид товара из предложенных вариантов"_s;
        QTest::newRow("alcohol without share")
            << u"alcohol"_s << u" "_s << u"Необходимо указать процентное содержание спирта"_s;
        QTest::newRow("no substance")
            << u"substance"_s << u" "_s << u"Необходимо указать действующее вещество"_s;
        QTest::newRow("alcohol with share") << u"alcohol"_s << u"70"_s << QString();
    }
    void cardCheck()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // A technical card needs no GTIN, so the question about generating one does not get in the
        // way of the message under test.
        chooseKind(u"Техническая карточка"_s);
        fillDisinfectant();
        // The name is marked as the user's own so that blanking another field does not compose it
        // anew, and a blank name stays blank.
        form->ckbMy->setChecked(true);
        if (field == "name"_L1)
            form->mmNK->setPlainText(value);
        else if (field == "brand"_L1)
            form->ACcbBrand->setEditText(value);
        else if (field == "volume"_L1)
            form->edVolume->setText(value);
        else if (field == "kind"_L1)
            form->ACcbVid->setEditText(value);
        else if (field == "substance"_L1)
            form->edDV->setText(value);
        // The substance is still filled in from fillDisinfectant(), so with the alcohol on the
        // share is the one thing that can be missing.
        if (field == "alcohol"_L1) {
            setAlcohol(true);
            form->edPercent->setText(value);
        }
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        // The list is compared whole: a failing card gives one message and a passing one gives
        // none.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Every field wrong at once: the faults are told one by one in the card's order,
    // the focus on the field told, until the card passes.
    void cardCheckRunsInItsOrder()
    {
        // Starts with six faults and repairs them one at a time. CheckKartNK() stops at its first
        // fault, so each round shows which rule comes next.
        chooseKind(u"Техническая карточка"_s);
        chooseCode(kDisinfectant);
        // Keeps the blank name in place while the fields that normally compose it are being
        // changed.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u" \n "_s);
        form->ACcbBrand->setEditText(u" "_s);
        form->edVolume->setText(u" "_s);
        form->ACcbVid->setEditText(QString());
        setAlcohol(true);
        form->edPercent->clear();
        form->edDV->clear();
        struct Step
        {
            // The message expected in this round, the editor that must have the focus after it,
            // and the repair that lets the check go on to the next rule.
            QString message;
            QWidget* focus;
            std::function<void()> mend;
        };
        // The list is in the order of the check: name, brand, volume, kind, share of alcohol,
        // substance. The share is mended by turning the alcohol off, which is what makes the empty
        // substance the next fault.
        const QList<Step> steps{
            {u"Необходимо указать название товара"_s, form->mmNK,
             [this] { form->mmNK->setPlainText(u"Антисептик"_s); }},
            {u"Необходимо указать товарный знак"_s, form->ACcbBrand,
             [this] { form->ACcbBrand->setEditText(u"Чистый дом"_s); }},
            {u"Необходимо указать объем"_s, form->edVolume, [this] { form->edVolume->setText(u"500"_s); }},
            {u"Необходимо выбрать вид товара из предложенных вариантов"_s, form->ACcbVid,
             [this] { form->ACcbVid->setEditText(u"АНТИСЕПТИК"_s); }},
            {u"Необходимо указать процентное содержание спирта"_s, form->edPercent,
             [this] { setAlcohol(false); }},
            {u"Необходимо указать действующее вещество"_s, form->edDV,
             [this] { form->edDV->setText(u"ХЛОРГЕКСИДИН"_s); }},
        };
        for (const Step& step : steps) {
            prompt->clearRecord();
            QVERIFY(!form->CheckKartNK());
            QCOMPARE(prompt->texts(), QStringList{step.message});
            // Asks the form for its focus child, which is known even though the form is not shown
            // and has no keyboard focus.
            QWidget* focused = form->focusWidget();
            // An editable combo box may pass the focus to the line edit inside it, so a child of
            // the expected editor is accepted too.
            QVERIFY2(focused && (focused == step.focus || step.focus->isAncestorOf(focused)),
                     qPrintable(step.message));
            step.mend();
        }
        prompt->clearRecord();
        QVERIFY(form->CheckKartNK());
        QVERIFY(prompt->texts().isEmpty());
    }

    // A unit without its 13-character GTIN is asked the group's generate question.
    void aUnitWithoutGtinIsAskedToGenerate()
    {
        // A unit, unlike the technical card of the tests above, must carry a GTIN. "460" has three
        // characters, so the question is asked, and the answer Cancel makes the check fail.
        chooseKind(u"Единица товара"_s);
        fillDisinfectant();
        // Set after fillDisinfectant(), whose last step composes a name over whatever is in the
        // box.
        form->mmNK->setPlainText(u"Антисептик\\спрей\nдля рук"_s);
        form->acGtinBox->setEditText(u"460"_s);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"Для создания товара необходимо указать ГТИН\r\n         Сгенерировать новый ГТИН?"_s});
        // The check tidies the name even when it then fails: the backslash becomes a slash and the
        // line break a blank.
        QCOMPARE(form->mmNK->toPlainText(), u"Антисептик/спрей для рук"_s);
    }

    // A set is checked by its first member only, nothing else of the unit's.
    void setMembers_data()
    {
        // In sgNabor column 0 is the member's GTIN and column 1 its quantity; row 0 is the
        // heading, so the first member is in row 1.
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no gtin") << u" "_s << u"2"_s
                                 << u"Необходимо указать ГТИН товаров, входящих в состав набора"_s;
        // Twelve characters are one short of the least allowed; the rows below pass the length
        // rule with 13 and 14. A GTIN of blanks counts as missing and gets its own message.
        QTest::newRow("12 characters")
            << u"460000000001"_s << u"2"_s
            << u"ГТИН товаров, входящих в состав набора должен состоять из 13 или 14 символов"_s;
        QTest::newRow("no quantity") << u"4600000000017"_s << u""_s
                                     << u"Необходимо указать количество товаров, входящих в состав набора"_s;
        QTest::newRow("14 characters") << u"04600000000017"_s << u"2"_s << QString();
    }
    void setMembers()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        chooseKind(u"Набор"_s);
        form->mmNK->setPlainText(u"Набор антисептиков"_s);
        form->ACcbBrand->setEditText(u"Чистый дом"_s);
        // The volume and the substance are emptied on purpose. They would fail a unit or a
        // technical card, and the row with valid members passes without them.
        form->edVolume->clear();
        form->edDV->clear();
        // One heading row and two member rows.
        form->sgNabor->setRowCount(3);
        form->sgNabor->setCells(0, 1, gtin);
        form->sgNabor->setCells(1, 1, quantity);
        // The second member row is not looked at.
        form->sgNabor->setCells(0, 2, u"1"_s);
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // ---- the working table

    void aCardGoesIntoTheTableAndComesBack()
    {
        // Follows one card through its whole life in the table: added as a row, spoiled by hand,
        // read back into the editors, corrected in place, and finally refused as a set.
        chooseKind(u"Техническая карточка"_s);
        chooseCode(kSkin);
        form->ACcbVid->setEditText(u"ГЕЛЬ"_s);
        form->ACcbBrand->setEditText(u"Dettol"_s);
        form->edVolume->setText(u"250"_s);
        setAlcohol(true);
        form->cbSpirtDolya->setCurrentIndex(1);
        form->cmbSpirt->setCurrentIndex(2);
        form->edPercent->setText(u"70"_s);
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"156: КИТАЙ (CN|CHN)"_s));
        form->edDS->setText(u"ЕАЭС N RU Д-CN.1"_s);
        form->tDS->setDate(QDate(2023, 4, 5));
        // With no certificate number, its date column must stay empty as well, whatever the date
        // editor shows.
        form->edSS->clear();
        form->edSGR->setText(u" RU.77.01 "_s);
        // Adding the first card moves the table from mode "AL" to "TK", and the row count of 2 is
        // the title row plus this card.
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 25);
        // Some cells are derived from the editors: column 0 is the first four digits of the code,
        // the country "156: КИТАЙ (CN|CHN)" is stored as "CN", the date as dd.MM.yyyy, and the
        // registration number without its blanks. The substance in column 11 is empty because the
        // card has alcohol.
        QCOMPARE(row(1), (QStringList{u"3304"_s,
                                      u"Гель Dettol, объем 250 мл"_s,
                                      u"Dettol"_s,
                                      u"250"_s,
                                      u"мл"_s,
                                      u"ГЕЛЬ"_s,
                                      u"АНТИСЕПТИК ДЛЯ КОЖИ"_s,
                                      u"ДА"_s,
                                      u"ПО ОБЪЕМУ"_s,
                                      u"ПРОПИЛОВЫЙ СПИРТ (ПРОПАНОЛ-1)"_s,
                                      u"70"_s,
                                      QString(),
                                      kSkin,
                                      u"ЖИДКОСТЬ"_s,
                                      QString(),
                                      u"Техническая карточка"_s,
                                      u"Средства косметические антисептические"_s,
                                      QString(),
                                      u"CN"_s,
                                      u"ЕАЭС N RU Д-CN.1"_s,
                                      u"05.04.2023"_s,
                                      QString(),
                                      QString(),
                                      u"RU.77.01"_s,
                                      QString()}));
        // Titles of the columns shown; an empty optional column stays untitled.
        QCOMPARE(form->sgNK->Cells(7, 0), u"Действующее вещество спирт"_s);
        QCOMPARE(form->sgNK->Cells(18, 0), u"Страна"_s);
        QCOMPARE(form->sgNK->Cells(11, 0), QString());

        // Read back with a code of no entry and a kind of no editor list.
        form->sgNK->setCells(12, 1, u"3808941000"_s);
        // "Комплект" is no card type of this form. Reading the row reports it and falls back to
        // the technical card.
        form->sgNK->setCells(15, 1, u"Комплект"_s);
        // February has no 31st day, so this cell does not parse and the declaration date is later
        // read as 1 January 2000.
        form->sgNK->setCells(20, 1, u"31.02.2023"_s);
        // Empties the editors first, so that the values checked after the click come from the row
        // and are not left from the card just saved.
        form->ClearKartNK();
        QCOMPARE(form->edTNVED->currentIndex(), -1);
        // Selecting the row from code does not stand for the click, so the handler that loads it
        // is called separately.
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Не возможно однозначно определить вид создаваемой карточки\r\n"
                     u"Укажите в колонке \"Признак\" или \"Единица товара\" или \"Техническая карточка\""_s,
                     u"В выбранной строке указан не верный ТН ВЭД 3808941000\r\n"
                     u"ТН ВЭД необходимо выбрать из списка предложенных"_s}));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // The refused code leaves the box on the skin code, not without a choice, so the kind and
        // the category from the row still have their lists.
        QCOMPARE(form->edTNVED->currentText().left(10), kSkin);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель Dettol, объем 250 мл"_s);
        QVERIFY(form->cbSpirt->isChecked());
        QCOMPARE(form->cmbSpirt->currentIndex(), 2);
        QCOMPARE(form->cbSpirtDolya->currentText(), u"ПО ОБЪЕМУ"_s);
        QCOMPARE(form->edPercent->text(), u"70"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"156: КИТАЙ (CN|CHN)"_s);
        QCOMPARE(form->tDS->date(), QDate(2000, 1, 1));
        QCOMPARE(form->edSGR->text(), u"RU.77.01"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Средства косметические антисептические"_s);

        // Corrected: every text trimmed, a typed country told (no full stop) and
        // emptied, the permits without numbers emptied, the card id written.
        prompt->clearRecord();
        // Edits the card that has just been read; the correction then writes to the selected row 1
        // and adds no row.
        form->edVolume->setText(u"300"_s);
        form->edGoodId->setText(u" 123 "_s);
        form->edDS->clear();
        // Typed text is not an entry of the country list, so the card is written without a
        // country, after a notice.
        form->ACcbCountry->setEditText(u"Китай"_s);
        form->sbCorrectClick();
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка"_s});
        QCOMPARE(form->sgNK->Cells(3, 1), u"300"_s);
        // The name in the table follows the corrected volume: it was composed anew when the volume
        // changed.
        QCOMPARE(form->sgNK->Cells(1, 1), u"Гель Dettol, объем 300 мл"_s);
        QCOMPARE(form->sgNK->Cells(17, 1), u"123"_s);
        QCOMPARE(form->sgNK->Cells(18, 1), QString());
        QCOMPARE(form->sgNK->Cells(19, 1), QString());
        // Clearing the declaration number clears its date in the row too, although the date editor
        // still holds a value.
        QCOMPARE(form->sgNK->Cells(20, 1), QString());
        // A set is not corrected.
        prompt->clearRecord();
        chooseKind(u"Набор"_s);
        // A new volume that must not reach the table: after the refusal the cell still reads 300.
        form->edVolume->setText(u"900"_s);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(3, 1), u"300"_s);
        QCOMPARE(prompt->texts(), QStringList{u"Изменение карточки набора из таблицы не возможно"_s});
    }

    // A new row tells a typed country with a full stop and keeps the card without one.
    void aTypedCountryIsToldOnANewRow()
    {
        // A technical card needs no GTIN, so the notice about the country is the one prompt to
        // expect.
        chooseKind(u"Техническая карточка"_s);
        fillDisinfectant();
        form->ACcbCountry->setEditText(u"Россия"_s);
        form->sbSaveGtinClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s});
        // The notice does not stop the save: the row is added with an empty country. With a 3808
        // code, the filling goes to column 13 and the substance to column 11.
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(18, 1), QString());
        QCOMPARE(form->sgNK->Cells(13, 1), u"ГЕЛЬ"_s);
        QCOMPARE(form->sgNK->Cells(11, 1), u"ХЛОРГЕКСИДИН"_s);
    }

    // The titles of the 25 columns: those of the kind, the alcohol, the codes and the
    // card kind always, the others while their column is shown, a permit's date while
    // its number is shown.
    void theTitlesFollowTheColumnsShown()
    {
        // The volume and the unit, columns 3 and 4, are left empty and are titled all the same.
        // Columns 8 to 10 and 13 are empty too and get no title.
        QStringList cells(25);
        cells[0] = u"3304"_s;
        cells[1] = u"Гель"_s;
        cells[2] = u"Dettol"_s;
        cells[5] = u"ГЕЛЬ"_s;
        cells[6] = u"АНТИСЕПТИК ДЛЯ КОЖИ"_s;
        cells[7] = u"НЕТ"_s;
        cells[11] = u"ХЛОРГЕКСИДИН"_s;
        cells[12] = kSkin;
        cells[15] = u"Техническая карточка"_s;
        cells[16] = u"Кожные антисептики"_s;
        // The date has a value, so its column is shown, yet its title stays empty because the
        // number in column 19 is missing. The certificate in columns 21 and 22 has both and gets
        // both titles.
        cells[20] = u"05.04.2023"_s; // a date without its declaration number
        cells[21] = u"С-1"_s;
        cells[22] = u"01.02.2024"_s;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(25);
        form->sgNK->setRowCount(2);
        // Blank headings to begin with, so whatever appears in row 0 afterwards was written by
        // TitleRekNK().
        form->sgNK->setRows(0, QStringList(25));
        form->sgNK->setRows(1, cells);
        // Fitting comes before the titles: it settles which columns are shown, and TitleRekNK()
        // goes by that.
        NkCardKit::FitColumns(*form->sgNK, 1, form->profile().sizes.hideBelow);
        form->TitleRekNK();
        QCOMPARE(form->sgNK->Rows(0), (QStringList{u"Группа ТНВЭД"_s,
                                                   u"Наименование"_s,
                                                   u"Товарный знак"_s,
                                                   u"Объем/Вес"_s,
                                                   u"ЕИ"_s,
                                                   u"Вид товара"_s,
                                                   u"Назначение товара"_s,
                                                   u"Действующее вещество спирт"_s,
                                                   QString(),
                                                   QString(),
                                                   QString(),
                                                   u"Действующее вещество кроме спирта"_s,
                                                   u"ТН ВЭД 10"_s,
                                                   QString(),
                                                   QString(),
                                                   u"Признак"_s,
                                                   u"Категория"_s,
                                                   QString(),
                                                   QString(),
                                                   QString(),
                                                   QString(),
                                                   u"Сертификат соответствия"_s,
                                                   u"Дата СС"_s,
                                                   QString(),
                                                   QString()}));
        // Every optional column filled: every title.
        for (int c : {8, 9, 10, 13, 14, 17, 18, 19, 23})
            form->sgNK->setCells(c, 1, u"ЗНАЧЕНИЕ"_s);
        // The newly filled columns were hidden by the first fitting, so they must be fitted again
        // before the titles can appear.
        NkCardKit::FitColumns(*form->sgNK, 1, form->profile().sizes.hideBelow);
        form->TitleRekNK();
        // Sixteen columns starting at 8, that is 8 to 23. Column 24 was not filled and is left
        // out.
        QCOMPARE(form->sgNK->Rows(0).mid(8, 16),
                 (QStringList{u"Выражение концентрации"_s, u"Тип спирта"_s, u"Концентрация спирта"_s,
                              u"Действующее вещество кроме спирта"_s, u"ТН ВЭД 10"_s, u"Форма"_s, u"ГТИН"_s,
                              u"Признак"_s, u"Категория"_s, u"ID товара"_s, u"Страна"_s,
                              u"Декларация о соответствии"_s, u"Дата ДС"_s, u"Сертификат соответствия"_s,
                              u"Дата СС"_s, u"Свидетельство о ГР"_s}));
    }

    // A row of values the editors do not list: the unit falls back to millilitres, a
    // lower-case "да" is no alcohol, the lists keep nothing chosen, a blank country
    // empties the country, a date that is no date reads as the first day of 2000 and a
    // blank one leaves the date as it was.
    void aRowOfOddValuesReadBack()
    {
        // One odd row serves as the base, and two copies differ from it in the country alone.
        // Columns 12 and 15 hold valid values, since a wrong code or card type would raise
        // messages of its own.
        QStringList odd(25);
        odd[0] = u"3808"_s;
        odd[1] = u"Спрей"_s;
        odd[2] = u"Чистый дом"_s;
        odd[3] = u"5"_s;
        odd[4] = u"шт"_s;
        odd[5] = u"АНТИСЕПТИК"_s;
        odd[7] = u"да"_s;
        odd[8] = u"ПО ВЕСУ"_s;
        odd[9] = u"МЕТАНОЛ"_s;
        odd[11] = u"ХЛОРГЕКСИДИН"_s;
        odd[12] = kDisinfectant;
        odd[13] = u"ПОРОШОК"_s;
        odd[15] = u"Техническая карточка"_s;
        odd[16] = u"Мыло"_s;
        odd[19] = u"Д-1"_s;
        odd[20] = u"не дата"_s;
        odd[21] = u"С-1"_s;
        // The blanks around "BY" check that the cell is trimmed before the country is looked up.
        QStringList belarus = odd;
        belarus[18] = u" BY "_s;
        QStringList unknown = odd;
        unknown[18] = u"ZZ"_s;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(25);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(1, odd);
        form->sgNK->setRows(2, belarus);
        form->sgNK->setRows(3, unknown);
        // The editors start with values unlike those expected, so an editor that was simply not
        // touched by the reading shows up as a failure.
        setAlcohol(true);
        form->cbSpirtDolya->setCurrentIndex(1);
        form->cmbSpirt->setCurrentIndex(1);
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        // The certificate's date cell is blank in the row, so this date has to survive the click.
        // The declaration's date cell holds words and turns into 1 January 2000 instead.
        form->tSS->setDate(QDate(2020, 3, 3));
        form->sgNK->setRow(1);
        form->sgNKClick();
        // Values outside the lists are passed over without a message.
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(form->edTNVED->currentText().left(10), kDisinfectant);
        QCOMPARE(form->cbArtikul->currentText(), u"мл"_s);
        QCOMPARE(form->edVolume->text(), u"5"_s);
        QVERIFY(!form->cbSpirt->isChecked());
        QVERIFY(form->edDV->isVisibleTo(form.get()));
        QCOMPARE(form->lbSpirt->text(), u"Название:"_s);
        QCOMPARE(form->edDV->text(), u"ХЛОРГЕКСИДИН"_s);
        for (QComboBox* none : {form->cbSpirtDolya, form->cmbSpirt, form->cbFormat, form->cbKategoriya})
            QVERIFY2(none->currentIndex() == -1, qPrintable(none->objectName()));
        QCOMPARE(form->ACcbCountry->currentText(), QString());
        QCOMPARE(form->tDS->date(), QDate(2000, 1, 1));
        QCOMPARE(form->edSS->text(), u"С-1"_s);
        QCOMPARE(form->tSS->date(), QDate(2020, 3, 3));
        QVERIFY(!form->N4->isVisible());
        // Row 2 must be read before row 3: it puts Belarus into the box, and the unknown "ZZ" then
        // leaves that country standing. A blank cell, as in row 1, empties the box.
        form->sgNK->setRow(2);
        form->sgNKClick();
        QCOMPARE(form->ACcbCountry->currentText(), u"112: БЕЛАРУСЬ (BY|BLR)"_s);
        form->sgNK->setRow(3);
        form->sgNKClick();
        QCOMPARE(form->ACcbCountry->currentText(), u"112: БЕЛАРУСЬ (BY|BLR)"_s);
    }

    // Clearing before a catalogue card is read leaves nothing chosen and no text, the
    // alcohol off; the permit dates stay.
    void clearingLeavesTheDates()
    {
        // Fills the form and gives the permits and the country values as well, so that each check
        // below finds something that had to be cleared.
        fillDisinfectant();
        setAlcohol(true);
        form->edPercent->setText(u"70"_s);
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        form->edSGR->setText(u"RU.1"_s);
        form->edDS->setText(u"Д-1"_s);
        form->edSS->setText(u"С-1"_s);
        form->tDS->setDate(QDate(2023, 4, 5));
        form->tSS->setDate(QDate(2024, 2, 1));
        form->ClearKartNK();
        // The fixed lists must have no entry chosen. The editors checked by their text follow in
        // the next loop.
        for (QComboBox* none : {form->edTNVED, form->cbFormat, form->cbPurpose, form->cbKategoriya,
                                form->cbArtikul, form->cmbSpirt, form->cbSpirtDolya})
            QVERIFY2(none->currentIndex() == -1, qPrintable(none->objectName()));
        for (const QString& text :
             {form->ACcbVid->currentText(), form->edVolume->text(), form->edDV->text(),
              form->ACcbBrand->currentText(), form->mmNK->toPlainText(), form->edPercent->text(),
              form->ACcbCountry->currentText(), form->edSGR->text(), form->edDS->text(), form->edSS->text()})
            QCOMPARE(text, QString());
        QVERIFY(!form->cbSpirt->isChecked());
        // The dates keep their values while the permit numbers beside them are emptied, so a date
        // by itself does not mean that there is a permit.
        QCOMPARE(form->tDS->date(), QDate(2023, 4, 5));
        QCOMPARE(form->tSS->date(), QDate(2024, 2, 1));
    }

    // ---- the table check

    void tableCheck_data()
    {
        // The value is put into this column of the table's second card; the first card stays
        // correct.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: passes
        // The number in the message is the grid row with the title row counted as 0, so the second
        // card is row 2.
        QTest::newRow("another heading") << 0 << u"3303"_s
                                         << u"Для маркировки допустимы группы ТН ВЭД 3304 и 3808 \r\nПервая "
                                            u"строка с неверной группой 2 ТН ВЭД: "
                                            u"3303\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        QTest::newRow("a set")
            << 15 << u"Набор"_s
            << u"Для маркировки допустимо создание карточек товаров и технических карточек \r\nПервая строка "
               u"с "
               u"неверным признаком 2 Признак: Набор\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        // Nine digits instead of ten. Unlike the heading and card type messages, this one names no
        // row.
        QTest::newRow("a short code")
            << 12 << u"380894800"_s
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s;
        QTest::newRow("another category")
            << 16 << u"Мыло"_s
            << u"В таблице указаны не допустимые категории (Мыло)\r\nИсправьте таблицу и загрузите заново"_s;
        // The blanks around the category do not make it a wrong one.
        QTest::newRow("skin antiseptics") << 16 << u" Кожные антисептики "_s << QString();
        QTest::newRow("disinfectants") << 16 << u"Дезинфицирующие средства"_s << QString();
        // The table takes a ten-digit 3808 code that the code box does not offer; a row with this
        // same code clicked into the editors is met with a message there.
        QTest::newRow("another 3808 code") << 12 << u"3808941000"_s << QString();
    }
    void tableCheck()
    {
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QStringList cells(25);
        cells[0] = u"3808"_s;
        cells[1] = u"Антисептик\\спрей"_s;
        cells[2] = u"Бренд\r\nдом"_s;
        cells[5] = u" антисептик "_s;
        cells[6] = u"антисептик для кожи"_s;
        cells[8] = u"по массе"_s;
        cells[12] = kDisinfectant;
        cells[13] = u"спрей"_s;
        cells[14] = u"4600000000017"_s;
        cells[15] = u"Единица товара"_s;
        cells[16] = u"Антибактериальные и дезинфицирующие средства"_s;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(25);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(0, AntisepticProfile::shared().layouts.value(u"TK"_s).titles);
        // Row 1 is copied before the fault is put into `cells`, so it keeps the correct values.
        form->sgNK->setRows(1, cells);
        cells[col] = value;
        form->sgNK->setRows(2, cells);
        QCOMPARE(form->CheckTabNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            return;
        // A passing table is changed by the check: the backslash becomes a slash, the two
        // characters of the line break become two blanks, and the kind, purpose, concentration
        // wording and form are put in upper case, the kind trimmed too.
        QCOMPARE(row(1).mid(0, 14),
                 (QStringList{u"3808"_s, u"Антисептик/спрей"_s, u"Бренд  дом"_s, QString(), QString(),
                              u"АНТИСЕПТИК"_s, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s, QString(), u"ПО МАССЕ"_s, QString(),
                              QString(), QString(), kDisinfectant, u"СПРЕЙ"_s}));
    }

    // Several faults in several rows: each rule runs over every row before the next
    // rule, and nothing is tidied while a rule refuses; a passing table is tidied,
    // its title row too.
    void tableCheckRunsInItsOrder()
    {
        // A correct row, but with a backslash in the name and a kind in lower case, so it shows
        // whether tidying has already taken place.
        QStringList good(25);
        good[0] = u"3304"_s;
        good[1] = u"Гель\\для рук"_s;
        good[5] = u"гель"_s;
        good[12] = kSkin;
        good[14] = u"4600000000017"_s;
        good[15] = u"Техническая карточка"_s;
        good[16] = u"Кожные антисептики"_s;
        // Three faults in one row, with a wrong heading in the row after it. The heading is
        // reported first although it stands lower in the table.
        QStringList second = good;
        second[15] = u"Набор"_s;
        second[12] = u"33049900"_s;
        second[16] = u"Мыло"_s;
        QStringList third = good;
        third[0] = u"3303"_s;
        QStringList titles = AntisepticProfile::shared().layouts.value(u"TK"_s).titles;
        // A title with a backslash and a line break, to show that row 0 is tidied along with the
        // cards.
        titles[24] = u"Прим\\ечание\n"_s;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(25);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(0, titles);
        form->sgNK->setRows(1, good);
        form->sgNK->setRows(2, second);
        form->sgNK->setRows(3, third);
        const QString redo = u"\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        const QString reload = u"\r\nИсправьте таблицу и загрузите заново"_s;
        // The message expected, then the column and row of the fault, then the value that mends
        // it. The order of the rules is heading, card type, length of the code, category.
        const QList<std::tuple<QString, int, int, QString>> steps{
            {u"Для маркировки допустимы группы ТН ВЭД 3304 и 3808 \r\nПервая строка с неверной группой 3 ТН "
             u"ВЭД: 3303"_s +
                 redo,
             0, 3, u"3808"_s},
            {u"Для маркировки допустимо создание карточек товаров и технических карточек \r\nПервая строка с "
             u"неверным признаком 2 Признак: Набор"_s +
                 redo,
             15, 2, u"Единица товара"_s},
            {u"Не все коды ТН ВЭД содержат 10 знаков"_s + reload, 12, 2, kSkin},
            {u"В таблице указаны не допустимые категории (Мыло)"_s + reload, 16, 2,
             u"Дезинфицирующие средства"_s},
        };
        for (const auto& [message, col, row, mended] : steps) {
            prompt->clearRecord();
            QVERIFY(!form->CheckTabNK());
            QCOMPARE(prompt->texts(), QStringList{message});
            // Still untidied after a refusal. Tidying waits until the four rules have passed.
            QCOMPARE(form->sgNK->Cells(1, 1), good[1]);
            QCOMPARE(form->sgNK->Cells(5, 1), good[5]);
            form->sgNK->setCells(col, row, mended);
        }
        prompt->clearRecord();
        QVERIFY(form->CheckTabNK());
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(form->sgNK->Cells(1, 1), u"Гель/для рук"_s);
        QCOMPARE(form->sgNK->Cells(5, 1), u"ГЕЛЬ"_s);
        QCOMPARE(form->sgNK->Cells(24, 0), u"Прим/ечание "_s);
    }

    // ---- a card copied for a new technical card

    void aCopiedCardKeepsItsDataUntilTheFormCloses()
    {
        // The copy outlives one FormShow(): NewTechKart() ticks cbCopyTovar, the next showing
        // leaves the copied fields alone because of it, and FormClose() takes the tick off.
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(card(u"disinfectant"_s), false);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->FormShow(); // as the main window runs it before the copy
        // The card is asked for by 13 digits, while a card's full GTIN has 14 with a leading zero.
        QVERIFY(form->NewTechKart(u"4607777700028"_s));
        QVERIFY(form->cbCopyTovar->isChecked());
        // Without the flag this second showing would set the defaults over the copy, kind "ГЕЛЬ"
        // and "Без товарного знака", as the last part of the test shows.
        form->FormShow();
        QCOMPARE(form->edTNVED->currentText().left(10), kDisinfectant);
        QCOMPARE(form->cbFormat->currentText(), u"СПРЕЙ"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Чистый \"дом\""_s);
        QCOMPARE(form->edDV->text(), u"ХЛОРГЕКСИДИН"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // The copy is a new card, so it must not carry the catalogue id of the card it came from.
        QVERIFY(form->edGoodId->text().isEmpty());
        form->FormClose();
        QVERIFY(!form->cbCopyTovar->isChecked());
        // The next showing refreshes the lists of the code chosen and sets the defaults.
        form->FormShow();
        // The code stays chosen from the copy, while the kind and the brand are back at their
        // defaults.
        QCOMPARE(form->edTNVED->currentText().left(10), kDisinfectant);
        QCOMPARE(form->ACcbVid->currentText(), u"ГЕЛЬ"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Без товарного знака"_s);
    }

    // ---- cards from the catalogue

    void anOwnCardIsReadBack()
    {
        // The service and the catalogue are local to the test, and the host is pointed at them
        // before the form asks for the card.
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(card(u"gel"_s));
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Read into the form shown, as a double click on the list does.
        form->resize(1200, 800);
        form->show();
        form->ClearKartNK();
        // Reads the card from the fake catalogue straight into the editors. The call returns true
        // when the card was read.
        QVERIFY(form->GetOneTovarGS1(u"04607777700011"_s, 1));
        QCOMPARE(form->acGtinBox->currentText(), u"04607777700011"_s);
        QCOMPARE(form->edGoodId->text(), u"3050001"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель Чистые руки, объем 250 мл"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Чистые руки"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), kSkin);
        QCOMPARE(form->cbKategoriya->currentText(), u"Средства косметические антисептические"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ГЕЛЬ"_s);
        QCOMPARE(form->edVolume->text(), u"250"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"мл"_s);
        QVERIFY(form->cbSpirt->isChecked());
        QCOMPARE(form->cbSpirtDolya->currentText(), u"ПО ОБЪЕМУ"_s);
        QCOMPARE(form->edPercent->text(), u"70"_s);
        QCOMPARE(form->cmbSpirt->currentText(), u"ИЗОПРОПИЛОВЫЙ СПИРТ (ПРОПАНОЛ-2)"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"156: КИТАЙ (CN|CHN)"_s);
        QCOMPARE(form->edSGR->text(), u"RU.77.01.34.015.Е.000111.01.21"_s);
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-CN.1"_s);
        QCOMPARE(form->tDS->date(), QDate(2023, 4, 5));
        QCOMPARE(form->edSS->text(), u"С-\"2\""_s);
        QCOMPARE(form->tSS->date(), QDate(2000, 1, 1));
        // A card that exists in the catalogue keeps its GTIN, so the box is locked.
        QVERIFY(!form->acGtinBox->isEnabled());
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_card.png"_s);
    }

    // A 3808 card: its filling, no alcohol, a permit without ":::" whole in the number;
    // a 13933 other than 3304990000 reads as the disinfectant entry.
    void aDisinfectantIsReadBack()
    {
        json c = card(u"disinfectant"_s);
        // Replaces the code in the fixture's first attribute with one the box does not list. The
        // expected entry is still 3808948000.
        c["good_attrs"][0]["attr_value"] = "3808941000";
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(c);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Ticked beforehand, so the card without alcohol has to switch it off and bring the
        // substance edit back.
        form->cbSpirt->setChecked(true);
        QVERIFY(form->GetOneTovarGS1(u"04607777700028"_s, 1));
        QCOMPARE(form->edTNVED->currentText().left(10), kDisinfectant);
        QCOMPARE(form->cbKategoriya->currentText(), u"Антибактериальные и дезинфицирующие средства"_s);
        QCOMPARE(form->cbFormat->currentText(), u"СПРЕЙ"_s);
        // A kit reads as a unit, still the card it is.
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->edGoodId->text(), u"3050002"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"04607777700028"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(!form->cbSpirt->isChecked());
        QVERIFY(form->edDV->isVisibleTo(form.get()));
        QCOMPARE(form->edDV->text(), u"ХЛОРГЕКСИДИН"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"л"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"112: БЕЛАРУСЬ (BY|BLR)"_s);
        QCOMPARE(form->edDS->text(), u"без даты"_s);
        // The registration certificate is read from 6001, the attribute it is sent as.
        QCOMPARE(form->edSGR->text(), u"BY.70.06.01.015.Е.000222.02.22"_s);
    }

    // A set card: its kind, brand, code, category and members; its attributes are not
    // read, so the kind is the code's first and the volume stays empty.
    void aSetIsReadBackWithoutItsAttributes()
    {
        // Turns the fixture of a single product into a set, leaving its attributes in place, to
        // show that they are not read.
        json c = card(u"gel"_s);
        c["is_set"] = true;
        // One member object in an array. The grid below shows it with the GTIN first and the
        // quantity second.
        c["set_gtins"] = json::array({{{"quantity", 2}, {"gtin", "04607777700028"}}});
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(c);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ClearKartNK();
        QVERIFY(form->GetOneTovarGS1(u"04607777700011"_s, 1));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Набор"_s);
        QCOMPARE(form->sgNabor->Rows(1).mid(0, 2), (QStringList{u"04607777700028"_s, u"2"_s}));
        QCOMPARE(form->ACcbBrand->currentText(), u"Чистые руки"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), kSkin);
        QCOMPARE(form->cbKategoriya->currentText(), u"Средства косметические антисептические"_s);
        // The first kind of the 3304 list, put there by the code, although the fixture's own kind
        // is "ГЕЛЬ".
        QCOMPARE(form->ACcbVid->currentText(), u"BB-КРЕМ"_s);
        QCOMPARE(form->edVolume->text(), QString());
        QVERIFY(!form->cbSpirt->isChecked());
        QCOMPARE(form->edSGR->text(), QString());
        QCOMPARE(form->edDS->text(), QString());
    }

    // ---- the window

    // At 1280x1024 a 3808948000 card with the alcohol panel and the filling, the table
    // with its rows and the settings page: every control whole on the window, none
    // over another, and the tab bar naming each page shown.
    void theWindowAsTheUserSeesIt()
    {
        // The window is laid out and counts as visible without appearing on the screen, which
        // gives real geometry to measure.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1280, 1024);
        form->show();
        // Set once more after showing, so the size measured is 1280 by 1024 even if showing
        // changed it.
        form->resize(1280, 1024);
        chooseKind(u"Единица товара"_s);
        fillDisinfectant();
        setAlcohol(true);
        form->cbSpirtDolya->setCurrentIndex(1);
        form->edPercent->setText(u"70,5"_s);
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        form->edDS->setText(u"ЕАЭС N RU Д-RU.РА01.В.12345/23"_s);
        form->edSGR->setText(u"RU.77.01.34.015.Е.000111.01.21"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        // Layout changes are normally carried out later, from the event loop. Doing them now makes
        // the positions below those of the panels just switched.
        form->layout()->activate();
        QVERIFY(form->control(u"pFormat"_s)->isVisible());
        QVERIFY(form->control(u"pSpirtParam"_s)->isVisible());
        QVERIFY(form->cmbSpirt->isVisible());
        // Rectangles are taken in the form's coordinates, so controls from different panels can be
        // compared with each other.
        const auto area = [this](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
        const auto checkPage = [&](QWidget* page) {
            QList<QWidget*> shown;
            for (QWidget* w : page->findChildren<QWidget*>()) {
                // Containers such as panels and group boxes are left out: they enclose their own
                // controls and would count as overlapping them.
                const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                                     qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                     qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
                // A widget with another window, such as the drop-down of a list, does not take
                // part in the page's layout.
                if (control && w->isVisible() && w->window() == form.get())
                    shown << w;
            }
            // The line edits inside combo and date boxes are their boxes' own.
            shown.removeIf([&shown](QWidget* w) {
                return std::any_of(shown.cbegin(), shown.cend(),
                                   [w](QWidget* o) { return o != w && o->isAncestorOf(w); });
            });
            // Guards against an empty pass: with nothing visible, the loops below would find
            // nothing to object to.
            QVERIFY(shown.size() > 10);
            for (QWidget* w : shown) {
                QVERIFY2(form->rect().contains(area(w)), qPrintable(w->objectName()));
                auto* label = qobject_cast<QLabel*>(w);
                auto* button = qobject_cast<QAbstractButton*>(w);
                // A caption must have room for its whole text. Labels that wrap are excused, as
                // they may be narrower than their size hint, and so are buttons without text.
                if ((label && !label->wordWrap()) || (button && !button->text().isEmpty()))
                    QVERIFY2(w->width() >= w->sizeHint().width(),
                             qPrintable(w->objectName() + u' ' + (label ? label->text() : button->text())));
            }
            // Compares each pair once. Controls that merely touch at their edges do not intersect.
            for (qsizetype i = 0; i < shown.size(); ++i)
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    QVERIFY2(!area(shown[i]).intersects(area(shown[j])),
                             qPrintable(shown[i]->objectName() + u" / "_s + shown[j]->objectName()));
        };
        checkPage(form->TabSheet1);
        // The settings page has no tab until it is opened by its button.
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_disinfectant.png"_s);

        form->sbSaveGtinClick();
        // A second GTIN and volume make a second card. Three rows are expected: the titles and the
        // two cards.
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->edVolume->setText(u"1000"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QVERIFY(form->sgNK->isVisible());
        QVERIFY(!area(form->sgNK).intersects(area(form->PageControl1)));
        // The table keeps room for at least five rows of the default height below the editors.
        QVERIFY(form->sgNK->height() >= 5 * form->sgNK->DefaultRowHeight());
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_table.png"_s);

        form->sbSettingsGSClick();
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        QCOMPARE(form->PageControl1->tabText(form->PageControl1->indexOf(form->tsSettings)), u"Настройки"_s);
        // The five name switches in their box; no count of cards for attributes.
        const auto* names = qobject_cast<QGroupBox*>(form->switches.value(u"cbVidTovar"_s)->parentWidget());
        // Null when the switch does not lie directly in a group box, so this stops the test before
        // the title is read.
        QVERIFY(names);
        QCOMPARE(names->title(), u"Использовать в наименовании"_s);
        QStringList captions;
        // Goes through the switches in the order in which the captions are expected, and requires
        // that they share one box.
        for (const char* name : {"cbVidTovar", "cbNaznach", "cbBrand", "cbVolume", "cbNapol"}) {
            QCheckBox* box = form->switches.value(QString::fromLatin1(name));
            QCOMPARE(box->parentWidget(), names);
            captions << box->text();
        }
        QCOMPARE(captions, (QStringList{u"Вид товара"_s, u"Назначение "_s, u"Товарный знак"_s, u"Объем"_s,
                                        u"Наполнение"_s}));
        QVERIFY(!form->udKolGs->isVisible());
        // A label with this text may exist as long as it is hidden.
        for (const QLabel* label : form->tsSettings->findChildren<QLabel*>())
            QVERIFY2(!label->isVisible() || !label->text().startsWith(u"Количество карточек"_s),
                     qPrintable(label->text()));
        // The settings page has just become current, so its layout is brought up to date before it
        // is measured.
        form->layout()->activate();
        checkPage(form->tsSettings);
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_settings.png"_s);

        // Back on the editor the settings tab goes; a set shows its members' panel.
        form->PageControl1->setCurrentIndex(0);
        // Leaving the settings page takes its tab away again, which returns the tab bar to the
        // state checked at the beginning.
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        chooseKind(u"Набор"_s);
        form->layout()->activate();
        QVERIFY(form->control(u"pNabor"_s)->isVisible());
        QVERIFY(!form->pVesch->isVisible());
        checkPage(form->TabSheet1);
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_set.png"_s);
    }

    // ---- the session window's lines

    void sessionLines()
    {
        // Two products: a published one with most fields filled and a quotation mark in the name,
        // and an archived one with little more than a GTIN.
        const json answer = {
            {"results", json::array({{{"gtin", "04607777700011"},
                                      {"name", "Гель \"Руки\""},
                                      {"brand", "Dettol"},
                                      {"productKind", "ГЕЛЬ"},
                                      {"volumeWeight", "250 мл"},
                                      {"productPurpose", "АНТИСЕПТИК ДЛЯ КОЖИ"},
                                      {"isActiveIngredientEthanol", "ДА"},
                                      {"otherActiveIngredients", ""},
                                      {"ethanolConcentration", "70"},
                                      {"ethanolMeasuringWay", "ПО МАССЕ"},
                                      {"form", "ГЕЛЬ"},
                                      {"tnVedCode10", "3304990000"},
                                      {"country", "КИТАЙ"},
                                      {"inn", "7707083893"},
                                      {"goodStatus", "published"},
                                      {"isSet", true},
                                      {"isTechGtin", true}},
                                     {{"gtin", "04607777700028"}, {"goodStatus", "archived"}}})}};
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        // The archived product gives no entry. The published one becomes a line of 17 fields: its
        // number, GTIN, quotation marks written as &quot;, the status in words, and "Набор" as the
        // card type even though isTechGtin is true as well.
        QCOMPARE(gtins, QStringList{u"04607777700011"_s});
        QCOMPARE(
            GtinList::splitListLine(lines.first()),
            (QStringList{u"1"_s, u"04607777700011"_s, u"Гель &quot;Руки&quot;"_s, u"Dettol"_s, u"ГЕЛЬ"_s,
                         u"250 мл"_s, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s, u"ДА"_s, QString(), u"70"_s, u"ПО МАССЕ"_s,
                         u"ГЕЛЬ"_s, kSkin, u"КИТАЙ"_s, kInn, u"Опубликована"_s, u"Набор"_s}));
        QVERIFY(prompt->texts().isEmpty());
        // No products: told, and false.
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Не удалось получить реквизиты карточек\r\nВоспользуйтесь методами True API"_s});

        platform::StringGrid grid;
        // As many columns as the line has fields; row 0 is left for the titles. The line is the
        // one from the first answer, which the refused answer did not remove.
        grid.setColCount(17);
        grid.setRowCount(2);
        grid.setRows(1, GtinList::splitListLine(lines.first()));
        form->TitleSUZGrid(grid);
        QCOMPARE(grid.Cells(4, 0), u"Вид товара"_s);
        QCOMPARE(grid.Cells(16, 0), u"Признак"_s);
        QCOMPARE(grid.Cells(8, 0), QString()); // an empty column stays untitled

        // The heading grid of the main window's codes has one row and 23 columns here. In the two
        // titles checked, the number in brackets is two less than the column: 8 in column 10 and
        // 20 in column 22.
        platform::StringGrid sgKodZ;
        sgKodZ.setColCount(23);
        sgKodZ.setRowCount(1);
        NkViews::TitleSgKod(form->profile(), sgKodZ);
        QCOMPARE(sgKodZ.Cells(10, 0), u"Спирт(8)"_s);
        QCOMPARE(sgKodZ.Cells(22, 0), u"Признак (20)"_s);
    }

    void theFormWithAList()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Four listed products, one for each status, with GTINs 04607777701000 to 04607777701003.
        // Their codes differ as well, so it is the code that decides which are left out.
        std::vector<json> goods;
        const QStringList statuses{u"draft"_s, u"published"_s, u"notsigned"_s, u"errors"_s};
        const QStringList codes{kSkin, u"3808941000"_s, kDisinfectant, u"3304100000"_s};
        for (int i = 0; i < statuses.size(); ++i)
            goods.push_back(FakeCatalogue::listedGood(u"0460777770%1"_s.arg(1000 + i),
                                                      u"Антисептик №%1"_s.arg(i + 1), statuses.at(i),
                                                      {statuses.at(i)}, 100 + i, codes.at(i)));
        catalogue.setListed(std::move(goods));
        form->sbGetAllClick();
        QCOMPARE(form->ModeNK, u"AL"_s);
        // The lip make-up code is not the group's.
        QCOMPARE(form->sgNK->RowCount(), 4);
        const QString query = http.last().path;
        QVERIFY(!query.isEmpty());
        // The first request carries both the beginning and the end of a day, so the period asked
        // for is made of whole days.
        QVERIFY(http.requests().first().query.contains(u"00:00:00"_s));
        QVERIFY(http.requests().first().query.contains(u"23:59:59"_s));
        form->resize(1200, 800);
        form->show();
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_list.png"_s);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included after it, where the
// class is already defined.
TEXTORIAN_TEST_MAIN(TestAntiseptic)
#include "tst_antiseptic.moc"
