/*
 * Drives the perfumery card form through its editors and click handlers and compares the editors,
 * the sgNK table and the requests that reach a fake catalogue. A card goes from the editors into a
 * table row by sbSaveGtinClick, returns by sgNKClick, and leaves as a feed by SaveModerationAll or
 * sbSaveOneKardClick; a card of the catalogue enters by GetOneTovarGS1 or NewTechKart. init builds
 * and shows one form for each test. Tests that need the catalogue start their own service and
 * point the host at it before the first call. Answers to questions are queued on the prompt before
 * the click that raises them, and its record holds the messages shown.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/core/NkProfile.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "catalogue/perfumery/PerfumProfile.h"
#include "common/GtinList.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check
// Fourteen digits with a leading zero, as the catalogue writes it. The editors and the main grid
// use the thirteen-digit form, which the tests get with mid(1): "4607777777772".
const QString kOwnGtin = u"04607777777772"_s;

// The perfume card of the fixtures, as the catalogue holds it.
json perfumeCard()
{
    return testsupport::CardStore::fixture(u"perfumery/perfume"_s);
}

} // namespace

// The perfumery card form: its data, its composed name and card check, a card written
// into the working table and read back from it, a card read from the fake catalogue
// (own or another producer's), and the feed of a table holding a technical card.
class TestPerfumery : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_perfum_frm> form;

    // The group caption is given through the host, before the form is shown;
    // showingTwiceKeepsTheListsAndTheMode finds it again in pGruppNk behind three blanks.
    std::unique_ptr<TNC_perfum_frm> makeForm()
    {
        auto f = std::make_unique<TNC_perfum_frm>();
        wireCardHost(*f, [] { return kInn; });
        f->host.groupCaption = [] { return u"ДУХИ И ТУАЛЕТНАЯ ВОДА"_s; };
        return f;
    }
    // A card in the editors: the type, brand, volume and unit, the rest as shown.
    void compose(const QString& type, const QString& brand, const QString& volume, const QString& unit)
    {
        // Chosen as the user does, from another type, so that the choice is a change.
        form->cbTipTNVed->setCurrentIndex(form->cbTipTNVed->findText(u"КОМПЛЕКТ"_s));
        form->cbTipTNVed->setCurrentIndex(form->cbTipTNVed->findText(type));
        // setEditText puts the text into the box without choosing an item, so a brand need not be
        // in the list.
        form->ACcbBrand->setEditText(brand);
        form->edVolume->setText(volume);
        form->cbArtikul->setCurrentIndex(form->cbArtikul->findText(unit));
        // Called last, because the name is composed from all the editors set above.
        form->UpdateMemo();
    }
    // Setting the index from code does not emit QComboBox's activated signal, so the handler of
    // the choice is called by hand.
    void chooseKind(const QString& kind)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
    }

private slots:
    void init()
    {
        startSession();
        form = makeForm();
        form->FormActivate();
        form->FormShow();
    }
    void cleanup()
    {
        form.reset();
        endSession();
    }

    // ---- data

    void vocabularies_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("pack types") << u"ListVid"_s << 97 << u"БЕЗ УПАКОВКИ"_s << u"ЯЩИК"_s;
        QTest::newRow("materials") << u"ListMaterial"_s << 96 << u"БЕЗ УПАКОВКИ"_s << u"НЕ ПРИМЕНИМО"_s;
        // An empty last item means that it is not compared.
        QTest::newRow("brands") << u"ListBrand"_s << 1151 << u"Без товарного знака"_s << QString();
        QTest::newRow("perfumery types") << u"perfumeryTypes"_s << 8 << u"ДУХИ"_s << u"КОМПЛЕКТ"_s;
        QTest::newRow("genders") << u"genders"_s << 4 << u"БЕЗ УКАЗАНИЯ ПОЛА"_s
                                 << u"УНИВЕРСАЛЬНЫЙ (УНИСЕКС)"_s;
    }
    void vocabularies()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QStringList& items = PerfumProfile::shared().list(list);
        QCOMPARE(items.size(), count);
        QCOMPARE(items.first(), first);
        if (!last.isEmpty())
            QCOMPARE(items.last(), last);
        // The set is as large as the list, so no item occurs twice. Lookups by findText depend on
        // this, as they would stop at the first of two equal items.
        QCOMPARE(QSet<QString>(items.cbegin(), items.cend()).size(), count);
    }

    // The first item, "Без товарного знака", stands outside the order and is cut off by mid(1).
    // Among the brands are entries of a single character, 24 of them, with neither "A" nor "C".
    void brandsAreInLatinOrderWithTheirInitials()
    {
        const QStringList brands = PerfumProfile::shared().list(u"ListBrand"_s).mid(1);
        QStringList letters;
        for (const QString& b : brands)
            if (b.size() == 1)
                letters << b;
        QCOMPARE(letters.size(), 24);
        QVERIFY(!letters.contains(u"A"_s) && !letters.contains(u"C"_s));
        // The comparison is strict, so it also rules out two neighbours that differ only in case.
        // On failure the message names the pair.
        for (int i = 1; i < brands.size(); ++i)
            QVERIFY2(brands.at(i - 1).compare(brands.at(i), Qt::CaseInsensitive) < 0,
                     qPrintable(brands.at(i - 1) + u" / "_s + brands.at(i)));
    }

    void showingTwiceKeepsTheListsAndTheMode()
    {
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"КОРОБКА/БОКС"_s);
        QCOMPARE(form->AcCbBox->currentText(), u"КАРТОН ЛАМИНИРОВАННЫЙ"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Без товарного знака"_s);
        // init has already shown the form once, so this count is taken after the first filling; a
        // second FormShow that added the brands again would raise it.
        const int brands = form->ACcbBrand->count();
        form->FormShow();
        QCOMPARE(form->ACcbBrand->count(), brands);
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->pGruppNk->text(), u"   ДУХИ И ТУАЛЕТНАЯ ВОДА"_s);
    }

    // ---- the name and the check

    void composedName_data()
    {
        // The name is the type with only its first letter in capitals, the brand, ", объем ", the
        // volume and the unit: "ДУХИ", "Chanel", "0.1", "л" give "Духи Chanel, объем 0.1 л". The
        // brand's case and the unit are taken as they are, even the unit "---". Only the type
        // "ДУХИ" gives the code 3303001000 here; the other two rows share 3303009000.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("toilet water")
            << u"ТУАЛЕТНАЯ ВОДА"_s << u"Без товарного знака"_s << u"50"_s << u"мл"_s
            << u"Туалетная вода Без товарного знака, объем 50 мл"_s << u"3303009000: Туалетная вода"_s;
        QTest::newRow("perfume") << u"ДУХИ"_s << u"Chanel"_s << u"0.1"_s << u"л"_s
                                 << u"Духи Chanel, объем 0.1 л"_s << u"3303001000: Духи"_s;
        QTest::newRow("cologne is toilet water")
            << u"ОДЕКОЛОН"_s << u"4711"_s << u"100"_s << u"---"_s << u"Одеколон 4711, объем 100 ---"_s
            << u"3303009000: Туалетная вода"_s;
    }
    void composedName()
    {
        QFETCH(QString, type);
        QFETCH(QString, brand);
        QFETCH(QString, volume);
        QFETCH(QString, unit);
        QFETCH(QString, name);
        QFETCH(QString, code);
        compose(type, brand, volume, unit);
        QCOMPARE(form->mmNK->toPlainText(), name);
        QCOMPARE(form->edTNVED->currentText(), code);
        // The own name stays as typed.
        form->ckbMy->setChecked(true);
        // No row uses the volume 75, so a name composed again would differ from the expected one.
        form->edVolume->setText(u"75"_s);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // A field with nothing but blanks or line breaks counts as missing. In the last row the check
    // passes but rewrites the name: the line break becomes a blank and the backslash a slash, so
    // "Духи\nночные\\летние" ends as "Духи ночные/летние".
    void cardCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("no name") << u"Техническая карточка"_s << u" \r\n "_s << u"Chanel"_s << u"50"_s
                                 << u"Необходимо указать название товара"_s << QString();
        QTest::newRow("no brand") << u"Техническая карточка"_s << u"Духи"_s << u"  "_s << u"50"_s
                                  << u"Необходимо указать товарный знак"_s << u"Духи"_s;
        QTest::newRow("no volume") << u"Техническая карточка"_s << u"Духи"_s << u"Chanel"_s << u" "_s
                                   << u"Необходимо указать объем"_s << u"Духи"_s;
        QTest::newRow("breaks and backslashes")
            << u"Техническая карточка"_s << u"Духи\nночные\\летние"_s << u"A\\B"_s << u"50"_s << QString()
            << u"Духи ночные/летние"_s;
    }
    void cardCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, brand);
        QFETCH(QString, volume);
        QFETCH(QString, message);
        QFETCH(QString, nameAfter);
        chooseKind(kind);
        // Set before the brand and the volume are changed, so that the name under test is not
        // replaced by a composed one.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(name);
        form->ACcbBrand->setEditText(brand);
        form->edVolume->setText(volume);
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        // The whole record is compared: a failed check shows exactly one message, a passed one
        // shows none.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A null nameAfter, as in the row without a name, skips this comparison; an empty text
        // that is not null would still be compared.
        if (!nameAfter.isNull())
            QCOMPARE(form->mmNK->toPlainText(), nameAfter);
    }

    // The same empty volume makes the check fail for a technical card, as the "no volume" row of
    // cardCheck_data shows; for a set it must pass.
    void aSetNeedsNoVolume()
    {
        chooseKind(u"Набор"_s);
        form->mmNK->setPlainText(u"Набор духов"_s);
        form->ACcbBrand->setEditText(u"Chanel"_s);
        form->edVolume->clear();
        form->acGtinBox->setEditText(kOwnGtin.mid(1));
        QVERIFY2(form->CheckKartNK(), qPrintable(prompt->texts().join(u'|')));
    }

    // ---- the working table

    void aCardGoesIntoTheTableAndComesBack()
    {
        // The kind is chosen before the editors are filled. Saving a technical card is also what
        // takes the table from the mode "AL" to "TK", with the titles of that layout.
        chooseKind(u"Техническая карточка"_s);
        compose(u"ПАРФЮМЕРНАЯ ВОДА"_s, u"Dior"_s, u"30"_s, u"мл"_s);
        form->ACcbVid->setEditText(u"ФЛАКОН"_s);
        form->AcCbBox->setEditText(u"СТЕКЛО"_s);
        form->ACcbStandart->setCurrentIndex(1);
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        form->cbPol->setCurrentIndex(0); // no gender
        form->edSGR->setText(u" RU.77.01 "_s);
        form->edDS->setText(u"ЕАЭС N RU Д-1"_s);
        form->tDS->setDate(QDate(2023, 4, 5));
        form->edSS->clear();
        // The first save leaves two rows: the titles in row 0 and the card in row 1.
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Rows(0).mid(0, 19),
                 PerfumProfile::shared().layouts.value(u"TK"_s).titles.mid(0, 19));
        const QStringList row = form->sgNK->Rows(1).mid(0, 19);
        // The cells hold short forms of what the editors show: "3303009000: Туалетная вода" is cut
        // to its code, "643: РОССИЯ (RU|RUS)" to "RU", and the blanks around the edSGR text are
        // gone. The gender item 0 gives an empty cell 13. Cell 11, the GTIN, is empty for a
        // technical card, and with edSS cleared cells 17 and 18 are empty too.
        QCOMPARE(row, (QStringList{u"3303"_s, u"Парфюмерная вода Dior, объем 30 мл"_s, u"Dior"_s, u"мл"_s,
                                   u"30"_s, u"ФЛАКОН"_s, u"СТЕКЛО"_s, u"ПАРФЮМЕРНАЯ ВОДА"_s, u"3303009000"_s,
                                   form->ACcbStandart->itemText(1), u"RU"_s, QString(),
                                   u"Техническая карточка"_s, QString(), u"RU.77.01"_s, u"ЕАЭС N RU Д-1"_s,
                                   u"05.04.2023"_s, QString(), QString()}));

        // A row with values of no list is read back with a message for each.
        form->sgNK->setCells(13, 1, u"детский"_s);
        // The column comes before the row in setCells and Cells: this is column 7, the perfumery
        // type, of row 1.
        form->sgNK->setCells(7, 1, u"ВОДА"_s);
        form->sgNK->setCells(8, 1, u"3303"_s);
        form->sgNK->setCells(9, 1, u"ГОСТ 31696"_s);
        // Written like a date, but February has no 31st day, so it must be read as no date.
        form->sgNK->setCells(16, 1, u"31.02.2023"_s);
        // The editors are emptied first, so that what they hold after the click comes from the
        // row.
        form->ClearKartNK();
        form->sgNK->setRow(1);
        form->sgNKClick();
        // Gender, type and code are each reported, in this order. The standard and the date, wrong
        // as well, are passed over without a message.
        QCOMPARE(prompt->texts(),
                 (QStringList{u"В выбранной строке указан не верный пол потребителя детский\r\n"
                              u"Пол необходимо выбрать из списка предложенных"_s,
                              u"В выбранной строке указан не верный тип парфюмерии ВОДА\r\n"
                              u"Его необходимо выбрать из списка предложенных"_s,
                              u"В выбранной строке указан не верный ТН ВЭД 3303\r\n"
                              u"ТН ВЭД необходимо выбрать из списка предложенных"_s}));
        QCOMPARE(form->mmNK->toPlainText(), u"Парфюмерная вода Dior, объем 30 мл"_s);
        // An unknown gender falls back to item 0, whereas the unknown standard below leaves
        // nothing chosen.
        QCOMPARE(form->cbPol->currentIndex(), 0);
        QCOMPARE(form->ACcbStandart->currentIndex(), -1);
        QCOMPARE(form->cbArtikul->currentText(), u"мл"_s);
        // A cell that is no date leaves the date empty, never today.
        QVERIFY(!NkCardKit::DateOf(form->tDS).isValid());
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->edSGR->text(), u"RU.77.01"_s);

        // Corrected from the editors: the gender item 0 leaves no gender, a typed country
        // leaves the row's country, and a set is not corrected at all.
        prompt->clearRecord();
        form->cbPol->setCurrentIndex(0);
        form->edVolume->setText(u"100"_s);
        // "Франция" is typed text and no list item; the list writes it "250: ФРАНЦИЯ (FR|FRA)". So
        // there is no country code to take, a warning is shown, and the row's "RU" stays.
        form->ACcbCountry->setEditText(u"Франция"_s);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(4, 1), u"100"_s);
        QCOMPARE(form->sgNK->Cells(10, 1), u"RU"_s);
        QCOMPARE(form->sgNK->Cells(13, 1), QString());
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка"_s});
        // With the kind set to a set the correction is refused as a whole: the volume 200 must not
        // reach cell 4, which keeps the 100 from the correction before.
        chooseKind(u"Набор"_s);
        form->edVolume->setText(u"200"_s);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(4, 1), u"100"_s);
        QCOMPARE(prompt->lastText(), u"Изменение карточки набора из таблицы не возможно"_s);
    }

    // Free GTINs go to unit rows without one, in order; a technical card never takes one,
    // and a GTIN the table holds is not offered.
    void freeGtinsGoToUnitRows()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setFree({u"4600000000017"_s, u"4600000000024"_s});
        // The table is built by hand here, so the mode, the column count and the titles all have
        // to fit the "TK" layout before any row goes in.
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(20);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(0, PerfumProfile::shared().layouts.value(u"TK"_s).titles);
        // Twenty cells, all empty but the three that matter here: the group code in 0, the GTIN in
        // 11 and the kind in 12.
        const auto row = [](const QString& gtin, const QString& kind) {
            QStringList cells(20);
            cells[0] = u"3303"_s;
            cells[11] = gtin;
            cells[12] = kind;
            return cells;
        };
        form->sgNK->setRows(1, row(QString(), u"Техническая карточка"_s));
        // This row already holds the first of the two free GTINs, which must not be given out
        // again.
        form->sgNK->setRows(2, row(u"4600000000017"_s, u"Единица товара"_s));
        form->sgNK->setRows(3, row(QString(), u"Единица товара"_s));
        // Of the two free GTINs ...017 is in use by row 2, so ...024 is the first to give. Row 1
        // is passed over as a technical card and row 3 takes it, which leaves nothing for the box
        // to offer.
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cells(11, 1), QString());
        QCOMPARE(form->sgNK->Cells(11, 3), u"4600000000024"_s);
        QCOMPARE(form->acGtinBox->count(), 0);
    }

    // ---- a card from the catalogue

    void anOwnCardIsReadBack()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(perfumeCard());
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ClearKartNK();
        // The card is in the store as an own one, so it is asked for at /v3/feed-product; another
        // producer's card comes from /v3/product, as aTechnicalCardFromAnotherProducersCard shows.
        QVERIFY(form->GetOneTovarGS1(kOwnGtin, 1));
        QCOMPARE(http.last().path, u"/v3/feed-product"_s);
        QCOMPARE(form->edGoodId->text(), u"2050117"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        // The catalogue's name counts as an own name, so later changes in the editors do not
        // compose it anew.
        QVERIFY(form->ckbMy->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Парфюмерная вода Chanel, объем 50 мл"_s);
        // The list has no code for "ПАРФЮМЕРНАЯ ВОДА" by name; the card's code is shown with the
        // caption of toilet water.
        QCOMPARE(form->edTNVED->currentText(), u"3303009000: Туалетная вода"_s);
        QCOMPARE(form->edSGR->text(), u"RU.77.99.11.001.Е.000123.01.21"_s);
        // A date after ":::" that is no date shows the first day of 2000.
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-FR.ПА01.В.12345/21"_s);
        QCOMPARE(form->tDS->date(), QDate(2000, 1, 1));
        QCOMPARE(form->edSS->text(), u"ЕАЭС RU С-FR.АБ12.В.00777/22"_s);
        // The attribute holds the number and the date joined by ":::"; the number goes to edSS and
        // the date to tSS.
        QCOMPARE(form->tSS->date(), QDate(2022, 6, 15));
        QCOMPARE(form->cbTipTNVed->currentText(), u"ПАРФЮМЕРНАЯ ВОДА"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Chanel"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ФЛАКОН"_s);
        QCOMPARE(form->AcCbBox->currentText(), u"СТЕКЛО"_s);
        QCOMPARE(form->cbPol->currentText(), u"ЖЕНСКИЙ"_s);
        QCOMPARE(form->edVolume->text(), u"50"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"мл"_s);
        QCOMPARE(form->ACcbStandart->currentIndex(), 0);
        QCOMPARE(form->ACcbCountry->currentText(), u"840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)"_s);
        // The card has its GTIN, so the box shows it but takes no other.
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->acGtinBox->currentText(), kOwnGtin);
        form->resize(1200, 800);
        form->show();
        testsupport::screenshot(form.get(), u"NC_perfum_frm_card.png"_s);
    }

    // A card saved as a draft from the editor, opened again from the card list, comes
    // back with its brand, and its change goes out as that card's edit.
    void aSentCardReadsBackAndIsChanged()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Has to come before the first save: the card sent by it is opened again from the list
        // further down.
        catalogue.keepFeeds();
        chooseKind(u"Единица товара"_s);
        compose(u"ПАРФЮМЕРНАЯ ВОДА"_s, u"Dior"_s, u"30"_s, u"мл"_s);
        form->acGtinBox->setEditText(kOwnGtin.mid(1));
        form->ACcbVid->setEditText(u"ФЛАКОН"_s);
        form->AcCbBox->setEditText(u"СТЕКЛО"_s);
        form->ACcbStandart->setCurrentIndex(1);
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 1);

        QVERIFY(openListedCard(*form, *prompt, kOwnGtin.mid(1)));
        // The card was composed without an id; it has one once it is read back from the catalogue.
        QCOMPARE(form->edGoodId->text().isEmpty(), false);
        QCOMPARE(form->ACcbBrand->currentText(), u"Dior"_s);

        form->edVolume->setText(u"50"_s);
        // Clears the messages of the first save and of the opening, so that the index used at the
        // end counts from the second save.
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 2);
        const QString sent = QString::fromUtf8(catalogue.feeds().last());
        // The feed is an array, and the card's id comes first in its object; it makes the feed an
        // edit of that card and not a new one.
        QVERIFY2(sent.startsWith(u"[{\"good_id\":"_s + form->edGoodId->text() + u','), qPrintable(sent));
        QVERIFY2(sent.contains(uR"("attr_value":"50")"_s), qPrintable(sent));
        // Message 0 is the question answered with OK, message 1 the result. value(1) gives an
        // empty text if there is no second message, so the check fails with the record printed
        // instead of stopping on a bad index.
        QVERIFY2(prompt->texts().value(1).startsWith(u"Черновик карточки"_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    // The catalogue's country names are matched to the list without regard to case or outer
    // blanks, and some have another name there: "КНР (Китайская Народная Республика)" is found as
    // "КИТАЙ" and " сша " as "СОЕДИНЕННЫЕ ШТАТЫ".
    void readBackRenamesTheCountries_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("china") << u"КНР (Китайская Народная Республика)"_s << u"156: КИТАЙ (CN|CHN)"_s;
        QTest::newRow("usa") << u" сша "_s << u"840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)"_s;
        QTest::newRow("france") << u"ФРАНЦИЯ"_s << u"250: ФРАНЦИЯ (FR|FRA)"_s;
        QTest::newRow("unknown keeps the box") << u"АТЛАНТИДА"_s << u"643: РОССИЯ (RU|RUS)"_s;
    }
    void readBackRenamesTheCountries()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        json card = perfumeCard();
        // The country becomes the card's only attribute, so nothing else in the card can affect
        // the box.
        card["good_attrs"] = json::array({{{"attr_id", "2630"}, {"attr_value", value.toStdString()}}});
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(card);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Russia is chosen beforehand: the known countries must replace it, and the unknown one
        // must leave it.
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        QVERIFY(form->GetOneTovarGS1(kOwnGtin, 1));
        QCOMPARE(form->ACcbCountry->currentText(), shown);
    }

    // Two answers that look alike are told apart: "{}" without a result means that the GTIN was
    // not found, while a result that is an empty object is a structure error. For 429 the wait is
    // the header's number without its blanks, " 30 " giving 30, or 60 seconds if there is no
    // header.
    void lookupFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("retryAfter"); // "-": no such header
        QTest::addColumn<QString>("message");
        const QString limited =
            u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
            u"Следующую карточку получится создать через %1 сек."_s;
        // The header's own value, though further header lines follow it.
        QTest::newRow("429 with 30") << 429 << QByteArray("{}") << u" 30 "_s << limited.arg(30);
        // Without the header the group's wait is told, not an error.
        QTest::newRow("429 without") << 429 << QByteArray("{}") << u"-"_s << limited.arg(60);
        QTest::newRow("not found")
            << 200 << QByteArray("{}") << u"-"_s
            << u"GTIN 4601234567890 не найден в системе. Попробуйте повторить запрос позже"_s;
        QTest::newRow("structure") << 200 << QByteArray(R"({"result":{}})") << u"-"_s
                                   << u"Ошибка в структуре принятых данных"_s;
    }
    void lookupFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The rate limit is played by the fake catalogue, which can send the header; the other
        // rows put a fixed reply on the product path. "-" becomes a null text, meaning no header.
        if (status == 429)
            catalogue.limitRate(1, retryAfter == "-"_L1 ? QString() : retryAfter);
        else
            http.reply(u"GET"_s, u"/v3/product"_s, status, body);
        // Only the message about the limit waits for an answer, so only then is one queued.
        if (message.startsWith(u"Информация"_s))
            prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->NewTechKart(u"4601234567890"_s));
        // One failed lookup shows one message, without a second, general one after it.
        QCOMPARE(prompt->texts(), QStringList{message});
    }

    // ---- a technical card from a code of the main grid, and the table's feed

    void aTechnicalCardFromAnotherProducersCard()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        // The false marks the card as another producer's.
        catalogue.sharedStore()->add(perfumeCard(), false);
        home->pointHostAt(u"NationalCatalog"_s, http);
        QVERIFY(form->NewTechKart(kOwnGtin.mid(1)));
        QCOMPARE(http.last().path, u"/v3/product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // The new card copies the model's type and other data but not its GTIN, and the disabled
        // box keeps one from being typed in. The card id stays empty as well, which is what keeps
        // "good_id" out of the feed below.
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(form->edGoodId->text().isEmpty());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка (новая)"_s);
        QCOMPARE(form->cbTipTNVed->currentText(), u"ПАРФЮМЕРНАЯ ВОДА"_s);

        // Its feed starts a card of its own: no "good_id" of the model.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The row saved above is sent; the feed is checked as raw text because only the presence
        // of two members matters.
        form->SaveModerationAll(0);
        QCOMPARE(catalogue.feeds().size(), 1);
        const QByteArray feed = catalogue.feeds().first();
        QVERIFY2(!feed.contains("good_id"), feed.constData());
        QVERIFY2(feed.contains("\"is_tech_gtin\":1"), feed.constData());
    }

    // Column 16 of the "TK" layout holds the declaration's date. It must go out as part of the
    // declaration attribute and must not be taken for the id of an existing card, which would turn
    // the new card into an edit.
    void theDeclarationDateIsNeverACardId()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(20);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(0, PerfumProfile::shared().layouts.value(u"TK"_s).titles);
        // One value for each of the 20 columns in the order of the titles: the declaration's
        // number is cell 15 and its date cell 16. The GTIN in cell 11 is empty, as it is for a
        // technical card.
        form->sgNK->setRows(1, {u"3303"_s,
                                u"Духи Chanel, объем 50 мл"_s,
                                u"Chanel"_s,
                                u"мл"_s,
                                u"50"_s,
                                u"ФЛАКОН"_s,
                                u"СТЕКЛО"_s,
                                u"ДУХИ"_s,
                                u"3303001000"_s,
                                u"ТР ТС 009/2011"_s,
                                u"FR"_s,
                                QString(),
                                u"Техническая карточка"_s,
                                u"ЖЕНСКИЙ"_s,
                                QString(),
                                u"ЕАЭС N RU Д-1"_s,
                                u"05.04.2023"_s,
                                QString(),
                                QString(),
                                QString()});
        QVERIFY(form->CheckTabNK());
        form->SaveModerationAll(1);
        QCOMPARE(catalogue.feeds().size(), 1);
        const json doc = json::parse(catalogue.feeds().first().toStdString());
        QCOMPARE(doc.size(), size_t(1));
        const json& card = doc.at(0);
        QVERIFY(!card.contains("good_id"));
        // value() with a default turns a missing member into a failed comparison instead of an
        // exception.
        QCOMPARE(card.value("is_tech_gtin", 0), 1);
        QCOMPARE(card.value("tnved", ""), "3303");
        QStringList ids;
        for (const json& a : card.at("good_attrs"))
            ids << QString::number(a.at("attr_id").get<int>());
        // The order counts as well as the set: index 7, read next, is 23557, the declaration.
        QCOMPARE(ids, (QStringList{u"2716"_s, u"2710"_s, u"2713"_s, u"13933"_s, u"13836"_s, u"2630"_s,
                                   u"38"_s, u"23557"_s, u"1034"_s}));
        // Number and date are joined by ":::", and the date is turned round: "05.04.2023" is sent
        // as "2023-04-05".
        QCOMPARE(card.at("good_attrs").at(7).at("attr_value"), "ЕАЭС N RU Д-1:::2023-04-05");

        // A row of a kind the catalogue does not take is refused before anything is sent.
        form->sgNK->setCells(12, 1, u"Комплект"_s);
        // Only cell 12 has changed since the check passed, so the refusal is due to the kind
        // alone.
        QVERIFY(!form->CheckTabNK());
        QVERIFY(prompt->lastText().startsWith(u"Не для всех товаров в таблице заполнен признак карточек"_s));
    }

    // ---- views for the session and main windows

    void sessionLinesAndTitles()
    {
        // The first card fills every field of a line, and it is marked both as a set and as
        // technical. The other two carry little but their status and test which cards are left
        // out.
        const json answer = {
            {"results",
             json::array({{{"gtin", "04607777777772"},
                           {"name", "Духи \"Ночь\""},
                           {"brand", "Chanel"},
                           {"perfumeryType", "ДУХИ"},
                           {"inn", "7707083893"},
                           {"tnVedCode", "3303"},
                           {"volume", "50"},
                           {"quantityInPackType", "мл"},
                           {"packageType", "ФЛАКОН"},
                           {"packMaterial", "СТЕКЛО"},
                           {"tnVedCode10", "3303001000"},
                           {"okpd2Group", "20.42.11"},
                           {"goodStatus", "published"},
                           {"productGroupId", "99"},
                           {"isSet", true},
                           {"isTechGtin", true}},
                          {{"gtin", "04607777777789"}, {"name", "Старые духи"}, {"goodStatus", "archived"}},
                          {{"gtin", "04607777777796"}, {"name", "Вода"}, {"goodStatus", "draft"}}})}};
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        // Every group's card but an archived one; the number counts the skipped one too.
        QCOMPARE(gtins, (QStringList{u"04607777777772"_s, u"04607777777796"_s}));
        const QStringList fields = GtinList::splitListLine(lines.first());
        // Fifteen fields: the number, the card's data, then status and kind as words. Quotes in
        // the name are written as &quot;, "published" becomes "Опубликована", and a card that is
        // both a set and technical is called "Набор".
        QCOMPARE(fields,
                 (QStringList{u"1"_s, u"04607777777772"_s, u"Духи &quot;Ночь&quot;"_s, u"Chanel"_s, u"ДУХИ"_s,
                              u"7707083893"_s, u"3303"_s, u"50"_s, u"мл"_s, u"ФЛАКОН"_s, u"СТЕКЛО"_s,
                              u"3303001000"_s, u"20.42.11"_s, u"Опубликована"_s, u"Набор"_s}));
        QCOMPARE(GtinList::splitListLine(lines.last()).first(), u"3"_s);
        // Emptied so that the second result stands alone. With the third argument true the draft
        // is dropped too, and only the published card is left.
        lines.clear();
        gtins.clear();
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, true, lines, gtins));
        QCOMPARE(gtins, QStringList{u"04607777777772"_s});

        platform::StringGrid grid;
        // As many columns as a line has fields, so each field stands under its title; status and
        // kind are the last two, 13 and 14.
        grid.setColCount(15);
        grid.setRowCount(2);
        grid.setRows(1, fields);
        form->TitleSUZGrid(grid);
        QCOMPARE(grid.Rows(0), PerfumProfile::shared().views.sessionTitles);
        QCOMPARE(grid.Cells(13, 0), u"Статус"_s);
        QCOMPARE(grid.Cells(14, 0), u"Тип карточки"_s);
    }

    void codeGridTitles()
    {
        platform::StringGrid sgKodZ;
        sgKodZ.setColCount(18);
        sgKodZ.setRowCount(1);
        // The marker shows afterwards which titles were written and which were left alone.
        for (int col = 0; col < 18; ++col)
            sgKodZ.setCells(col, 0, u"old"_s);
        // A width of -1 hides the column.
        sgKodZ.setColWidths(9, -1);
        NkViews::TitleSgKod(form->profile(), sgKodZ);
        // The number in brackets is the column less two: column 6 has "(4)", column 8 "(6)" and
        // column 16 "(14)". Column 17 gets no title and keeps the marker.
        QCOMPARE(sgKodZ.Cells(5, 0), u"Наименование (Pr3)"_s);
        QCOMPARE(sgKodZ.Cells(6, 0), u"Брэнд (4)"_s);
        QCOMPARE(sgKodZ.Cells(8, 0), u"ИНН(6)"_s);
        QCOMPARE(sgKodZ.Cells(9, 0), u"old"_s); // hidden: its title stays
        QCOMPARE(sgKodZ.Cells(16, 0), u"Страна(14)"_s);
        QCOMPARE(sgKodZ.Cells(17, 0), u"old"_s);
    }

    void theFormWithAList()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        std::vector<json> goods;
        const QStringList statuses{u"draft"_s, u"published"_s, u"notsigned"_s, u"errors"_s, u"moderation"_s};
        // One card for each status, with a GTIN of 14 digits: the ten fixed ones and a number from
        // 1000 on, so the first is "04607777771000".
        for (int i = 0; i < statuses.size(); ++i)
            goods.push_back(FakeCatalogue::listedGood(u"0460777777%1"_s.arg(1000 + i),
                                                      u"Духи №%1"_s.arg(i + 1), statuses.at(i),
                                                      {statuses.at(i)}, 100 + i, u"3303001000"_s));
        catalogue.setListed(std::move(goods));
        form->sbGetAllClick();
        QCOMPARE(form->ModeNK, u"AL"_s);
        // Five cards and the title row: no status in this list keeps a card out of the table.
        QCOMPARE(form->sgNK->RowCount(), 6);
        form->resize(1200, 800);
        form->show();
        testsupport::screenshot(form.get(), u"NC_perfum_frm_list.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestPerfumery)
#include "tst_perfumery.moc"
