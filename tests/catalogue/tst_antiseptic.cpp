#include "CardFormHost.h"
#include "catalogue/antiseptic/AntisepticProfile.h"
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkViews.h"
#include "common/GtinList.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
const QString kSkin = u"3304990000"_s;
const QString kDisinfectant = u"3808948000"_s;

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

    void chooseCode(const QString& code)
    {
        for (int i = 0; i < form->edTNVED->count(); ++i)
            if (form->edTNVED->itemText(i).startsWith(code))
                form->edTNVED->setCurrentIndex(i);
        form->edTNVEDSelect();
    }
    void chooseKind(const QString& kind)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
    }
    void setSwitch(const char* name, bool on)
    {
        form->switches.value(QString::fromLatin1(name))->setChecked(on);
    }
    void setAlcohol(bool on)
    {
        form->cbSpirt->setChecked(on);
        form->cbSpirtClick();
    }
    // A disinfectant of the Part's example, complete for the check.
    void fillDisinfectant()
    {
        chooseCode(kDisinfectant);
        form->ACcbVid->setEditText(u"АНТИСЕПТИК"_s);
        form->ACcbBrand->setEditText(u"Чистый дом"_s);
        form->cbFormat->setCurrentIndex(form->cbFormat->findText(u"ГЕЛЬ"_s));
        form->edVolume->setText(u"500"_s);
        form->cbArtikul->setCurrentIndex(form->cbArtikul->findText(u"мл"_s));
        setAlcohol(false);
        form->edDV->setText(u"ХЛОРГЕКСИДИН"_s);
        form->UpdateMemo();
    }
    QStringList row(int r) const { return form->sgNK->Rows(r); }

private slots:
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
        form.reset();
        endSession();
    }

    // ---- data

    void kindsAndCategoriesByCode_data()
    {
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
        QCOMPARE(form->control(u"pFormat"_s)->isVisibleTo(form.get()), filling);
        QCOMPARE(form->edTNVED->toolTip(), form->edTNVED->currentText());
        // The kind chosen from the list is the list's only entry.
        form->ACcbVid->setCurrentIndex(kinds - 1);
        form->ACcbVidSelect();
        QCOMPARE(form->ACcbVid->count(), 1);
        form->ACcbVidDropDown();
        QCOMPARE(form->ACcbVid->count(), kinds);
    }

    void theCosmeticKindsInTheirOrder()
    {
        const QStringList& kinds = AntisepticProfile::shared().list(u"cosmeticKinds"_s);
        QCOMPARE(kinds.size(), 148);
        QCOMPARE(QSet<QString>(kinds.cbegin(), kinds.cend()).size(), 148);
        QCOMPARE(kinds.indexOf(u"ГЕЛЬ"_s), 19);
        QCOMPARE(kinds.last(), u"ЭНЗИМНАЯ ПУДРА"_s);
        QVERIFY(kinds.contains(u"СРЕДСТВО ДЛЯ СНЯТИЯ МАИЯЖА"_s));
    }

    void categoryIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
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
        form->edVolume->setText(u"100"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель, объем 100 мл"_s);
    }

    // ---- the name

    void composedName_data()
    {
        QTest::addColumn<QString>("switchesOn"); // letters: v kind, n purpose, b brand, f filling, o volume
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("name");
        QTest::newRow("example") << u"vbfo"_s << kDisinfectant << u"АНТИСЕПТИК"_s << u"Чистый дом"_s
                                 << u"мл"_s << u"Антисептик Чистый дом, гель, объем 500 мл"_s;
        QTest::newRow("skin: no filling") << u"vbfo"_s << kSkin << u"КРЕМ-ГЕЛЬ"_s << u" Dettol "_s << u"л"_s
                                          << u"Крем-гель Dettol, объем 500 л"_s;
        QTest::newRow("weight in grams")
            << u"vo"_s << kSkin << u"МЫЛО"_s << u"X"_s << u"г"_s << u"Мыло, вес 500 г"_s;
        QTest::newRow("weight in kilograms")
            << u"o"_s << kSkin << u"МЫЛО"_s << u"X"_s << u"кг"_s << u", вес 500 кг"_s;
        QTest::newRow("kind and purpose")
            << u"vn"_s << kSkin << u"ГЕЛЬ"_s << u"X"_s << u"мл"_s << u"Гель антисептик для кожи"_s;
        QTest::newRow("purpose alone")
            << u"n"_s << kSkin << u"ГЕЛЬ"_s << u"X"_s << u"мл"_s << u"Антисептик для кожи"_s;
        QTest::newRow("brand alone starts with a blank")
            << u"b"_s << kSkin << u"ГЕЛЬ"_s << u"Dettol"_s << u"мл"_s << u" Dettol"_s;
        QTest::newRow("no brand in any case")
            << u"vb"_s << kSkin << u"ГЕЛЬ"_s << u"БЕЗ ТОВАРНОГО ЗНАКА"_s << u"мл"_s << u"Гель"_s;
        QTest::newRow("brand no") << u"vb"_s << kSkin << u"ГЕЛЬ"_s << u" Нет "_s << u"мл"_s << u"Гель"_s;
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
        setSwitch("cbVidTovar", switchesOn.contains(u'v'));
        setSwitch("cbNaznach", switchesOn.contains(u'n'));
        setSwitch("cbBrand", switchesOn.contains(u'b'));
        setSwitch("cbNapol", switchesOn.contains(u'f'));
        setSwitch("cbVolume", switchesOn.contains(u'o'));
        chooseCode(code);
        form->ACcbVid->setEditText(kind);
        form->cbFormat->setCurrentIndex(form->cbFormat->findText(u"ГЕЛЬ"_s));
        form->cbArtikul->setCurrentIndex(form->cbArtikul->findText(unit));
        form->edVolume->setText(u"500"_s);
        form->ACcbBrand->setEditText(brand);
        QCOMPARE(form->mmNK->toPlainText(), name);
        // The brand field keeps the text as written; an own name stays as typed.
        QCOMPARE(form->ACcbBrand->currentText(), brand);
        form->ckbMy->setChecked(true);
        form->edVolume->setText(u"750"_s);
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // The five switches lie in the group's section; activation reads them and
    // composes the name anew.
    void theSwitchesLieInTheGroupSection()
    {
        {
            MyIniFiles::TIniFile ini(platform::settingsFile());
            ini.WriteString(u"antiseptic"_s, u"NaznachNK"_s, u"1"_s);
            ini.WriteString(u"antiseptic"_s, u"VolumeNK"_s, u"0"_s);
            ini.WriteString(kInn, u"NaznachNK"_s, u"0"_s);
        }
        form->FormActivate();
        QVERIFY(form->switches.value(u"cbNaznach"_s)->isChecked());
        QVERIFY(!form->switches.value(u"cbVolume"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbVidTovar"_s)->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Гель антисептик для кожи"_s);
    }

    // ---- the number keys

    void decimalKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken"); // empty: refused
        QTest::newRow("digit") << u"7"_s << u"1,5"_s << u"7"_s;
        QTest::newRow("backspace") << u"\b"_s << u"1,5"_s << u"\b"_s;
        QTest::newRow("comma") << u","_s << u"1"_s << u","_s;
        QTest::newRow("full stop becomes the separator") << u"."_s << u"1"_s << u","_s;
        QTest::newRow("second separator") << u"."_s << u"1,5"_s << QString();
        QTest::newRow("letter") << u"a"_s << u""_s << QString();
        QTest::newRow("minus") << u"-"_s << u""_s << QString();
    }
    void decimalKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, taken);
        const QChar got = TNC_antiseptic_frm::decimalKey(key.at(0), text, u',');
        QCOMPARE(got.isNull() ? QString() : QString(got), taken);
    }

    // Typed into the edits: each edit minds its own separator, and the volume composes.
    void theNumberEditsTakeTheirKeys()
    {
        form->show();
        QTest::keyClicks(form->edVolume, u"1.5a.6"_s);
        QCOMPARE(form->edVolume->text(), u"1,56"_s);
        QTest::keyClicks(form->edPercent, u"70,5,x"_s);
        QCOMPARE(form->edPercent->text(), u"70,5"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Гель, объем 1,56 мл"_s);
    }

    // ---- the alcohol panel

    void theAlcoholSwitchChangesTheSubstance()
    {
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
        chooseKind(u"Техническая карточка"_s);
        QVERIFY(form->pVesch->isVisibleTo(form.get()));
    }

    // ---- the card check

    void cardCheck_data()
    {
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
        chooseKind(u"Техническая карточка"_s);
        fillDisinfectant();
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
        if (field == "alcohol"_L1) {
            setAlcohol(true);
            form->edPercent->setText(value);
        }
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A unit without its 13-character GTIN is asked the group's generate question.
    void aUnitWithoutGtinIsAskedToGenerate()
    {
        chooseKind(u"Единица товара"_s);
        fillDisinfectant();
        form->mmNK->setPlainText(u"Антисептик\\спрей\nдля рук"_s);
        form->acGtinBox->setEditText(u"460"_s);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"Для создания товара необходимо указать ГТИН\r\n         Сгенерировать новый ГТИН?"_s});
        QCOMPARE(form->mmNK->toPlainText(), u"Антисептик/спрей для рук"_s);
    }

    // A set is checked by its first member only, nothing else of the unit's.
    void setMembers_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no gtin") << u" "_s << u"2"_s
                                 << u"Необходимо указать ГТИН товаров, входящих в состав набора"_s;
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
        form->edVolume->clear();
        form->edDV->clear();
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
        form->edSS->clear();
        form->edSGR->setText(u" RU.77.01 "_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->ColCount(), 25);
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
        form->sgNK->setCells(15, 1, u"Комплект"_s);
        form->sgNK->setCells(20, 1, u"31.02.2023"_s);
        form->ClearKartNK();
        QCOMPARE(form->edTNVED->currentIndex(), -1);
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Не возможно однозначно определить вид создаваемой карточки\r\n"
                     u"Укажите в колонке \"Признак\" или \"Единица товара\" или \"Техническая карточка\""_s,
                     u"В выбранной строке указан не верный ТН ВЭД 3808941000\r\n"
                     u"ТН ВЭД необходимо выбрать из списка предложенных"_s}));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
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
        form->edVolume->setText(u"300"_s);
        form->edGoodId->setText(u" 123 "_s);
        form->edDS->clear();
        form->ACcbCountry->setEditText(u"Китай"_s);
        form->sbCorrectClick();
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка"_s});
        QCOMPARE(form->sgNK->Cells(3, 1), u"300"_s);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Гель Dettol, объем 300 мл"_s);
        QCOMPARE(form->sgNK->Cells(17, 1), u"123"_s);
        QCOMPARE(form->sgNK->Cells(18, 1), QString());
        QCOMPARE(form->sgNK->Cells(19, 1), QString());
        QCOMPARE(form->sgNK->Cells(20, 1), QString());
        // A set is not corrected.
        prompt->clearRecord();
        chooseKind(u"Набор"_s);
        form->edVolume->setText(u"900"_s);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(3, 1), u"300"_s);
        QCOMPARE(prompt->texts(), QStringList{u"Изменение карточки набора из таблицы не возможно"_s});
    }

    // A new row tells a typed country with a full stop and keeps the card without one.
    void aTypedCountryIsToldOnANewRow()
    {
        chooseKind(u"Техническая карточка"_s);
        fillDisinfectant();
        form->ACcbCountry->setEditText(u"Россия"_s);
        form->sbSaveGtinClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s});
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(18, 1), QString());
        QCOMPARE(form->sgNK->Cells(13, 1), u"ГЕЛЬ"_s);
        QCOMPARE(form->sgNK->Cells(11, 1), u"ХЛОРГЕКСИДИН"_s);
    }

    // ---- the table check

    void tableCheck_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::newRow("another heading") << 0 << u"3303"_s
                                         << u"Для маркировки допустимы группы ТН ВЭД 3304 и 3808 \r\nПервая "
                                            u"строка с неверной группой 2 ТН ВЭД: "
                                            u"3303\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        QTest::newRow("a set")
            << 15 << u"Набор"_s
            << u"Для маркировки допустимо создание карточек товаров и технических карточек \r\nПервая строка "
               u"с "
               u"неверным признаком 2 Признак: Набор\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        QTest::newRow("a short code")
            << 12 << u"380894800"_s
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s;
        QTest::newRow("another category")
            << 16 << u"Мыло"_s
            << u"В таблице указаны не допустимые категории (Мыло)\r\nИсправьте таблицу и загрузите заново"_s;
        QTest::newRow("skin antiseptics") << 16 << u" Кожные антисептики "_s << QString();
        QTest::newRow("disinfectants") << 16 << u"Дезинфицирующие средства"_s << QString();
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
        form->sgNK->setRows(1, cells);
        cells[col] = value;
        form->sgNK->setRows(2, cells);
        QCOMPARE(form->CheckTabNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            return;
        QCOMPARE(row(1).mid(0, 14),
                 (QStringList{u"3808"_s, u"Антисептик/спрей"_s, u"Бренд  дом"_s, QString(), QString(),
                              u"АНТИСЕПТИК"_s, u"АНТИСЕПТИК ДЛЯ КОЖИ"_s, QString(), u"ПО МАССЕ"_s, QString(),
                              QString(), QString(), kDisinfectant, u"СПРЕЙ"_s}));
    }

    // ---- a card copied for a new technical card

    void aCopiedCardKeepsItsDataUntilTheFormCloses()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(card(u"disinfectant"_s), false);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->FormShow(); // as the main window runs it before the copy
        QVERIFY(form->NewTechKart(u"4607777700028"_s));
        QVERIFY(form->cbCopyTovar->isChecked());
        form->FormShow();
        QCOMPARE(form->edTNVED->currentText().left(10), kDisinfectant);
        QCOMPARE(form->cbFormat->currentText(), u"СПРЕЙ"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ДЕЗИНФИЦИРУЮЩЕЕ СРЕДСТВО"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Чистый \"дом\""_s);
        QCOMPARE(form->edDV->text(), u"ХЛОРГЕКСИДИН"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QVERIFY(form->edGoodId->text().isEmpty());
        form->FormClose();
        QVERIFY(!form->cbCopyTovar->isChecked());
        // The next showing refreshes the lists of the code chosen and sets the defaults.
        form->FormShow();
        QCOMPARE(form->edTNVED->currentText().left(10), kDisinfectant);
        QCOMPARE(form->ACcbVid->currentText(), u"ГЕЛЬ"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Без товарного знака"_s);
    }

    // ---- cards from the catalogue

    void anOwnCardIsReadBack()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(card(u"gel"_s));
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Read into the form shown, as a double click on the list does.
        form->resize(1200, 800);
        form->show();
        form->ClearKartNK();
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
        QVERIFY(!form->acGtinBox->isEnabled());
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_card.png"_s);
    }

    // A 3808 card: its filling, no alcohol, a permit without ":::" whole in the number;
    // a 13933 other than 3304990000 reads as the disinfectant entry.
    void aDisinfectantIsReadBack()
    {
        json c = card(u"disinfectant"_s);
        c["good_attrs"][0]["attr_value"] = "3808941000";
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.sharedStore()->add(c);
        home->pointHostAt(u"NationalCatalog"_s, http);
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
    }

    // ---- the session window's lines

    void sessionLines()
    {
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
        grid.setColCount(17);
        grid.setRowCount(2);
        grid.setRows(1, GtinList::splitListLine(lines.first()));
        form->TitleSUZGrid(grid);
        QCOMPARE(grid.Cells(4, 0), u"Вид товара"_s);
        QCOMPARE(grid.Cells(16, 0), u"Признак"_s);
        QCOMPARE(grid.Cells(8, 0), QString()); // an empty column stays untitled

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
        QVERIFY(http.requests().first().query.contains(u"00:00:00"_s));
        QVERIFY(http.requests().first().query.contains(u"23:59:59"_s));
        form->resize(1200, 800);
        form->show();
        testsupport::screenshot(form.get(), u"NC_antiseptic_frm_list.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestAntiseptic)
#include "tst_antiseptic.moc"
