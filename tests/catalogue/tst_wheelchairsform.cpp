#include "CardFormHost.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "catalogue/wheelchairs/WheelchairsProfile.h"
#include "catalogue/wheelchairs/wheelchairs_OpisanieFRM.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

// A card of the session window's product answer with every field of a line.
json sessionCard(const char* gtin, const char* status, const char* group = "12")
{
    return json{{"gtin", gtin},
                {"name", "Кресло-коляска \"Старт\""},
                {"brand", "Ортон\"ика"},
                {"productKind", "КРЕСЛО-КОЛЯСКА"},
                {"inn", "7707083893"},
                {"tnVedCode10", "8713100000"},
                {"id", "77"},
                {"model", "SK-1 \"лёгкая\""},
                {"country", "РОССИЯ"},
                {"color", "ЧЕРНЫЙ"},
                {"size", "46"},
                {"productAreaSize", "60x90"},
                {"textileType", "НЕТ"},
                {"structure", "сталь \"Ст3\""},
                {"consumerAge", "ВЗРОСЛЫЙ"},
                {"gender", "УНИСЕКС"},
                {"goodStatus", status},
                {"productGroupId", group}};
}

} // namespace

// The medical-device card form: its list against the fake catalogue (the group's
// headings with the one lamp code, the line split into its nine cells, the refusals),
// its settings, and its views for the main and session windows.
class TestWheelchairsForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

    std::unique_ptr<TNC_wheelchairs_frm> makeForm()
    {
        auto form = std::make_unique<TNC_wheelchairs_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        form->FormShow();
        return form;
    }
    QString stored(const QString& key) const
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }
    // Only the named switches of the name on.
    static void onlySwitches(TNC_wheelchairs_frm& form, const QStringList& on)
    {
        for (auto it = form.switches.cbegin(); it != form.switches.cend(); ++it)
            it.value()->setChecked(on.contains(it.key()));
    }
    // The group, then the category; the test tubes need a plastics code of their own.
    static void chooseCategory(TNC_wheelchairs_frm& form, const QString& group, const QString& category)
    {
        form.cbTnved_G->setCurrentIndex(form.cbTnved_G->findText(group, Qt::MatchStartsWith));
        if (category == u"Пробирки"_s)
            form.edTNVED->setEditText(u"3926909709"_s);
        const int at = form.cbKategoriya->findText(category);
        QVERIFY(at >= 0);
        form.cbKategoriya->setCurrentIndex(at);
        form.cbKategoriyaChange();
    }
    // A unit card of the category that passes the check.
    static void describe(TNC_wheelchairs_frm& form, const QString& group, const QString& category)
    {
        chooseCategory(form, group, category);
        form.ACcbBrand->setEditText(u"Ортоника"_s);
        form.edRegMed->setText(u"2019/8641:::SK-1"_s);
        form.edSrokSlug->setText(u"5"_s);
        form.edKolUpak->setText(u"100"_s);
        form.edVolume->setText(u"10"_s);
        if (form.acSize->isEditable())
            form.acSize->setEditText(u"M"_s);
        form.acGtinBox->setEditText(u"4600000000017"_s);
    }
    QStringList listedGtins(const TNC_wheelchairs_frm& form) const
    {
        QStringList out;
        for (int r = 1; r < form.sgNK->RowCount(); ++r)
            out << form.sgNK->Cells(1, r);
        return out;
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        endSession();
    }

    // The list keeps the cards of the eight headings; of the lamps (8539) a full code
    // only as 8539490000, while a shorter 8539 code passes.
    void listedHeadings_data()
    {
        QTest::addColumn<QString>("tnved");
        QTest::addColumn<bool>("kept");
        QTest::newRow("wheelchair parts 9021") << u"9021100000"_s << true;
        QTest::newRow("plastics 3926") << u"3926200000"_s << true;
        QTest::newRow("gloves 4015") << u"4015120001"_s << true;
        QTest::newRow("filters 8421") << u"8421392009"_s << true;
        QTest::newRow("instruments 9018") << u"9018390000"_s << true;
        QTest::newRow("x-ray 9022") << u"9022140000"_s << true;
        QTest::newRow("napkins 9619") << u"9619008100"_s << true;
        QTest::newRow("the one lamp code") << u"8539490000"_s << true;
        QTest::newRow("another lamp code") << u"8539310000"_s << false;
        QTest::newRow("lamp heading alone") << u"8539"_s << true;
        QTest::newRow("lamp subheading") << u"853949"_s << true;
        QTest::newRow("lamp code too long") << u"85394900001"_s << true;
        QTest::newRow("wheelchair 8713, not listed") << u"8713100000"_s << false;
    }
    void listedHeadings()
    {
        QFETCH(QString, tnved);
        QFETCH(bool, kept);
        auto form = makeForm();
        catalogue->setListed(
            {FakeCatalogue::listedGood(u"04600000000010"_s, u"Изделие"_s, u"draft"_s, {u"draft"_s}, 1, tnved),
             FakeCatalogue::listedGood(u"04600000000027"_s, u"Перчатки"_s, u"draft"_s, {u"draft"_s}, 2,
                                       u"4015190000"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(listedGtins(*form).contains(u"04600000000010"_s), kept);
        QVERIFY(listedGtins(*form).contains(u"04600000000027"_s));
    }

    // A card line falls into its nine cells: a quote or "@" in the name or brand stays
    // inside them, the catalogue's entities come back bare, the update splits into its
    // date and time, and the statuses are the first of the table's words.
    void aCardLineIntoNineCells()
    {
        auto form = makeForm();
        catalogue->setListed(
            {FakeCatalogue::listedGood(u"04600000000010"_s, u"Кресло \"Старт\" @ 2 &amp; 3"_s, u"notsigned"_s,
                                       {u"notsigned"_s, u"errors"_s}, 501, u"9021100000"_s,
                                       u"Орто@\"Ника\""_s, u"2024-03-05 10:11:12"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->ColCount(), 9);
        QCOMPARE(form->sgNK->Rows(1),
                 (QStringList{u"1"_s, u"04600000000010"_s, u"Кресло \"Старт\" @ 2 & 3"_s, u"Орто@\"Ника\""_s,
                              u"Ожидает подписания"_s, u"Требует изменений"_s, u"501"_s, u"2024-03-05"_s,
                              u"10:11:12"_s}));
        QCOMPARE(form->sgNK->Rows(0).at(5), u"Подробный статус"_s);
        QCOMPARE(form->ModeNK, u"AL"_s);
        testsupport::screenshot(form.get(), u"wheelchairs_list.png"_s);
    }

    // The list's refusals: none left, a range too large (the settings opened), a
    // failure of the catalogue.
    void listRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("no cards") << 0 << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("413")
            << 413
            << u"Слишком много карточек в ответе\r\nКоличество Ваших карточек в Национальном каталоге 25000"
               u"\r\nИзмените диапазон дат запроса в настройках и повторите запрос"_s;
        QTest::newRow("500") << 500
                             << u"Ошибка (500) при запросе карточек. Внутренняя ошибка сервера\r\n"
                                u"Сбой каталога\r\n"_s;
    }
    void listRefusals()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        auto form = makeForm();
        if (status == 413)
            catalogue->setTooMany(25000);
        else if (status != 0)
            catalogue->failList(status);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(prompt->lastText(), text);
        QCOMPARE(form->PageControl1->currentWidget() == form->tsSettings, status == 413);
    }

    // The settings save the dates, the key and the eight name switches in the
    // participant's section; the stop date is never written.
    void settingsKeepTheEightSwitches()
    {
        auto form = makeForm();
        const QStringList keys{u"PolNK"_s,     u"BrandNK"_s,    u"ColorNK"_s,   u"SizeNK"_s,
                               u"ArtikulNK"_s, u"MaterialNK"_s, u"CountryNK"_s, u"RostNK"_s};
        const QStringList controls{u"cbZPol"_s, u"cbBrand"_s,    u"cbColor"_s,   u"cbRazmer"_s,
                                   u"cbArt"_s,  u"cbMaterial"_s, u"cbCountry"_s, u"cbRost"_s};
        // The defaults: the first five on, the last three off.
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(form->switches.value(controls.at(i))->isChecked(), i < 5);
        form->sbSettingsGSClick();
        form->switches.value(u"cbZPol"_s)->setChecked(false);
        form->switches.value(u"cbRost"_s)->setChecked(true);
        form->dtpStartGS->setDate(QDate(2023, 4, 1));
        form->edApiKey->setText(u"key-7"_s);
        form->sbSaveGSClick();
        QStringList saved;
        for (const QString& key : keys)
            saved << stored(key);
        QCOMPARE(saved, (QStringList{u"0"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s}));
        QCOMPARE(stored(u"dateStartGS"_s), u"01.04.2023"_s);
        QCOMPARE(stored(u"apikeyGS"_s), u"key-7"_s);
        QCOMPARE(stored(u"dateStopGS"_s), u"<none>"_s);
        QCOMPARE(form->ApiKeyGS, u"key-7"_s);
        // Read back at the next activation.
        auto again = makeForm();
        QVERIFY(!again->switches.value(u"cbZPol"_s)->isChecked());
        QVERIFY(again->switches.value(u"cbRost"_s)->isChecked());
        QCOMPARE(again->dtpStartGS->date(), QDate(2023, 4, 1));
    }

    // The session window's lines: eighteen fields, the quotes of name, brand, model and
    // structure turned typographic, cards of any group, no archived card, only the
    // published ones when asked.
    void sessionLines()
    {
        const json results =
            json::array({sessionCard("4600000000017", "published"), sessionCard("4600000000024", "archived"),
                         sessionCard("4600000000031", "draft", "5")});
        const QString answer = QString::fromStdString(json{{"results", results}}.dump());
        auto form = makeForm();
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(answer, false, false, lines, gtins));
        QCOMPARE(gtins, (QStringList{u"4600000000017"_s, u"4600000000031"_s}));
        QCOMPARE(lines.first(),
                 u"1;4600000000017;\"Кресло-коляска ”Старт”\";\"Ортон”ика\";\"КРЕСЛО-КОЛЯСКА\";"
                 u"\"7707083893\";\"8713100000\";\"77\";\"SK-1 ”лёгкая”\";\"РОССИЯ\";\"ЧЕРНЫЙ\";"
                 u"\"46\";\"60x90\";\"НЕТ\";\"сталь ”Ст3”\";\"ВЗРОСЛЫЙ\";\"УНИСЕКС\";"
                 u"\"published\""_s);
        QCOMPARE(lines.first().split(u';').size(), 18);
        QVERIFY(lines.at(1).startsWith(u"3;4600000000031;"_s));
        lines.clear();
        gtins.clear();
        QVERIFY(form->ViewGtinNK(answer, false, true, lines, gtins));
        QCOMPARE(gtins, QStringList{u"4600000000017"_s});
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
    }

    // The titles of the main window's code grid (a hidden column keeps its own) and of
    // the session window's card list (an empty column stays hidden and untitled).
    void titles()
    {
        platform::StringGrid codes;
        codes.setColCount(20);
        codes.setRowCount(2);
        codes.setColWidths(13, -1);
        codes.setCells(13, 0, u"old"_s);
        NkViews::TitleSgKod(WheelchairsProfile::shared(), codes);
        QCOMPARE(codes.Cells(2, 0), u"Ключ и код проверки"_s);
        QCOMPARE(codes.Cells(12, 0), u"Страна (10)"_s);
        QCOMPARE(codes.Cells(13, 0), u"old"_s);
        QCOMPARE(codes.Cells(19, 0), u"Пол(17)"_s);

        platform::StringGrid list;
        list.setColCount(18);
        list.setRowCount(2);
        QStringList row{u"1"_s, u"4600000000017"_s, u"Кресло"_s};
        for (int c = 3; c < 18; ++c)
            row << (c == 10 ? QString() : u"значение"_s);
        list.setRows(1, row);
        NkViews::TitleSUZGrid(WheelchairsProfile::shared(), list);
        QCOMPARE(list.Cells(7, 0), u"ID ГИС МТ"_s);
        QCOMPARE(list.Cells(17, 0), u"Статус"_s);
        QCOMPARE(list.ColWidths(10), -1);
        QVERIFY(list.Cells(10, 0).isEmpty());
    }

    // ---- the editor

    // The composed name: the kind first, then each part its switch admits; the
    // gender word by the kind's last letter, a brand of none left out, the country
    // without its codes.
    void composedName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("name");
        QTest::newRow("country alone")
            << u"КОСТЫЛИ"_s << QStringList{u"cbCountry"_s} << 0 << u"нет"_s << u"Костыли, Россия"_s;
        QTest::newRow("male а") << u"МАСКА"_s << QStringList{u"cbZPol"_s} << 1 << u"нет"_s
                                << u"Маска мужская"_s;
        QTest::newRow("male и") << u"ПЕЛЕНКИ"_s << QStringList{u"cbZPol"_s} << 1 << u"нет"_s
                                << u"Пеленки мужские"_s;
        QTest::newRow("female о") << u"СРЕДСТВО"_s << QStringList{u"cbZPol"_s} << 0 << u"нет"_s
                                  << u"Средство женское"_s;
        QTest::newRow("female other")
            << u"БИНТ"_s << QStringList{u"cbZPol"_s} << 0 << u"нет"_s << u"Бинт женский"_s;
        QTest::newRow("no gender") << u"БИНТ"_s << QStringList{u"cbZPol"_s} << 2 << u"нет"_s << u"Бинт"_s;
        QTest::newRow("unisex") << u"БИНТ"_s << QStringList{u"cbZPol"_s} << 3 << u"нет"_s
                                << u"Бинт унисекс"_s;
        QTest::newRow("brand none") << u"БИНТ"_s << QStringList{u"cbBrand"_s} << 0 << u"Без товарного знака"_s
                                    << u"Бинт"_s;
        QTest::newRow("brand") << u"БИНТ"_s << QStringList{u"cbBrand"_s} << 0 << u" Ортоника "_s
                               << u"Бинт Ортоника"_s;
        QTest::newRow("composition and article") << u"БИНТ"_s << QStringList{u"cbMaterial"_s, u"cbArt"_s} << 0
                                                 << u"нет"_s << u"Бинт, состав: хлопок 100%, артикул A-1"_s;
        // A part with nothing in it is left out with its words.
        QTest::newRow("empty colour left out")
            << u"БИНТ"_s << QStringList{u"cbColor"_s} << 0 << u"нет"_s << u"Бинт"_s;
        // The own kind of a kind not listed goes in as typed.
        QTest::newRow("own kind as typed")
            << u"НЕТ В СПРАВОЧНИКЕ"_s << QStringList{} << 0 << u"нет"_s << u"ПОВЯЗКА эластичная"_s;
    }
    void composedName()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, on);
        QFETCH(int, gender);
        QFETCH(QString, brand);
        QFETCH(QString, name);
        auto form = makeForm();
        onlySwitches(*form, on);
        // The gender list and the article as a category that offered them would show them.
        form->control(u"pPol"_s)->show();
        form->control(u"pArtikul"_s)->show();
        form->cbPol->setCurrentIndex(gender);
        form->ACcbBrand->setEditText(brand);
        form->edArtikul->setText(u"A-1"_s);
        form->ACcbVidMy->setEditText(u"ПОВЯЗКА эластичная"_s);
        form->ACcbVid->setEditText(kind);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // With the switches the form starts with, a card without colour, composition or
    // article gets a name without their words and without a trailing blank.
    void nameOfTheStartingSwitches()
    {
        auto form = makeForm();
        form->ACcbBrand->setEditText(u"Ортоника"_s);
        form->ACcbVid->setEditText(u"БИНТ"_s);
        form->UpdateMemo();
        const QString name = form->mmNK->toPlainText();
        QVERIFY2(name.startsWith(u"Бинт"_s), qPrintable(name));
        for (const QString& empty : {u", цвет"_s, u", состав:"_s, u", артикул"_s, u" ,"_s})
            QVERIFY2(!name.contains(empty), qPrintable(name));
        QCOMPARE(name, name.trimmed());
    }

    // No category shows the gender list, and the name switches start with "Пол" on: a
    // card added with the switches the form starts with carries no gender in its name,
    // as the user, who sees no gender, composed it; nor does a name part whose list the
    // category hides (the colour, the article) bring a value typed under another one.
    void nameHoldsOnlyWhatTheUserSees_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("kind");
        QTest::newRow("surgical gloves") << u"4015"_s << u"Перчатки хирургические"_s << u"ПЕРЧАТКИ"_s;
        QTest::newRow("masks") << u"3926"_s << u"Маски лицевые для защиты дыхательных путей"_s
                               << u"МАСКА ЛИЦЕВАЯ"_s;
        QTest::newRow("walkers") << u"9021"_s << u"Ходунки"_s << u"ХОДУНКИ"_s;
    }
    void nameHoldsOnlyWhatTheUserSees()
    {
        QFETCH(QString, group);
        QFETCH(QString, category);
        QFETCH(QString, kind);
        auto form = makeForm();
        QVERIFY(form->switches.value(u"cbZPol"_s)->isChecked());
        // Typed while another category showed the colour and the article.
        form->control(u"pColor"_s)->show();
        form->control(u"pArtikul"_s)->show();
        form->ACcbColor->setEditText(u"СИНИЙ"_s);
        form->edArtikul->setText(u"A-7"_s);
        describe(*form, group, category);
        form->ACcbBrand->setEditText(u"МедЗащита"_s);
        form->ACcbVid->setEditText(kind);
        QVERIFY(!form->cbPol->isVisibleTo(form.get()));
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        const QString name = form->sgNK->Cells(0, 1);
        QCOMPARE(name, NkCardKit::FirstUpper(kind) + u" МедЗащита"_s);
        // Shown again, the colour and the gender are the user's to see and choose.
        form->control(u"pColor"_s)->show();
        form->control(u"pPol"_s)->show();
        form->cbPol->setCurrentIndex(form->cbPol->findText(u"БЕЗ УКАЗАНИЯ ПОЛА"_s));
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), NkCardKit::FirstUpper(kind) + u" МедЗащита, цвет синий"_s);
    }

    // The card check in its order: each row leaves out one value the check asks for.
    void cardCheck_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << u"mmNK"_s << u"Необходимо заполнить наименование товара"_s;
        QTest::newRow("brand") << u"ACcbBrand"_s << u"Необходимо заполнить товарный знак"_s;
        QTest::newRow("certificate")
            << u"edRegMed"_s << u"Необходимо указать номер регистрационного удостоверения Росздравнадзора"_s;
        QTest::newRow("certificate without model")
            << u"edRegMed:2019/8641"_s
            << u"Номер регистрационного удостоверения должен состоять из\r\nномера бланка и наименования "
               u"модели, разделенных тремя двоеточиями, без пробелов\r\n(Пример: 2019/8641:::Кресло-коляска SK-1)"_s;
        QTest::newRow("service life") << u"edSrokSlug"_s << u"Необходимо указать срок службы товара"_s;
        QTest::newRow("pack quantity")
            << u"edKolUpak"_s
            << u"Необходимо указать количество единиц употребления в потребительской упаковке"_s;
        QTest::newRow("mask size") << u"acSize"_s << u"Необходимо указать размер изделия"_s;
    }
    void cardCheck()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        auto form = makeForm();
        onlySwitches(*form, {});
        describe(*form, u"3926"_s, u"Маски лицевые для защиты дыхательных путей"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Маска"_s);
        const QString name = emptied.section(u':', 0, 0);
        form->setTextOf(name, emptied.section(u':', 1));
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->lastText(), message);
    }

    // A unit card without a 13-digit GTIN is asked about; declined, nothing is added.
    void aCardWithoutGtinAsks()
    {
        auto form = makeForm();
        describe(*form, u"9021"_s, u"Ходунки"_s);
        form->acGtinBox->setEditText(u"460000000001"_s);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbSaveGtinClick();
        QVERIFY(prompt->lastText().startsWith(
            u"Для создания (редактирования) товара необходимо указать ГТИН."_s));
        QCOMPARE(form->ModeNK, u"AL"_s);
    }

    // The pack columns a row fills by its category, the rest of 11 to 18 empty.
    void packColumns_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("cells"); // columns 11 to 18
        QTest::newRow("test tubes 30186")
            << u"3926"_s << u"Пробирки"_s
            << QStringList{u"100"_s, u"шт."_s, QString(), u"ДА"_s, u"НЕТ"_s, u"10"_s, u"мл"_s, QString()};
        QTest::newRow("masks 31212") << u"3926"_s << u"Маски лицевые для защиты дыхательных путей"_s
                                     << QStringList{u"100"_s,  u"шт."_s,  u"M"_s,    u"ДА"_s,
                                                    QString(), QString(), QString(), QString()};
        QTest::newRow("diapers 234255")
            << u"9619"_s << u"Подгузники для взрослых"_s
            << QStringList{u"100"_s,  u"шт."_s,  QString(), QString(),
                           QString(), QString(), QString(), u"172212130.220020104"_s};
        QTest::newRow("walkers: none")
            << u"9021"_s << u"Ходунки"_s << QStringList{QString(), QString(), QString(), QString(),
                                                        QString(), QString(), QString(), QString()};
    }
    void packColumns()
    {
        QFETCH(QString, group);
        QFETCH(QString, category);
        QFETCH(QStringList, cells);
        auto form = makeForm();
        describe(*form, group, category);
        form->ckOdnoras->setChecked(true);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 28);
        QCOMPARE(form->sgNK->Cells(6, 1), category);
        QCOMPARE(form->sgNK->Cells(4, 1), u"4600000000017"_s);
        QCOMPARE(form->sgNK->Rows(1).mid(11, 8), cells);
        QCOMPARE(form->sgNK->Cells(3, 0), u"ТН ВЭД 10"_s);
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        // The same GTIN again is refused.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        testsupport::screenshot(form.get(), u"wheelchairs_card.png"_s);
    }

    // A code of 3926 or 4015 narrows the categories; codes of other headings do not.
    void categoryByCode_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("3926 test tubes") << u"3926"_s << u"3926909709"_s << QStringList{u"Пробирки"_s};
        QTest::newRow("3926 masks and gloves") << u"3926"_s << u"3926200000"_s
                                               << QStringList{u"Маски лицевые для защиты дыхательных путей"_s,
                                                              u"Перчатки медицинские пластмассовые"_s};
        QTest::newRow("4015 surgical")
            << u"4015"_s << u"4015120001"_s << QStringList{u"Перчатки хирургические"_s};
        QTest::newRow("4015 dental") << u"4015"_s << u"4015120009"_s
                                     << QStringList{
                                            u"Перчатки стоматологические, ветеринарные, диагностические"_s};
        QTest::newRow("4015 other") << u"4015"_s << u"4015190000"_s << QStringList{u"Перчатки смотровые"_s};
        QTest::newRow("9021 unchanged") << u"9021"_s << u"9021400000"_s
                                        << QStringList{u"Обувь ортопедическая"_s,
                                                       u"Изделия и аксессуары ортопедические"_s,
                                                       u"Ходунки"_s,
                                                       u"Трости и трости-сиденья"_s,
                                                       u"Костыли"_s,
                                                       u"Опорно-двигательные инструменты и приспособления"_s,
                                                       u"Части и функциональные узлы протезов"_s,
                                                       u"Ортезы"_s};
    }
    void categoryByCode()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(QStringList, categories);
        auto form = makeForm();
        form->cbTnved_G->setCurrentIndex(form->cbTnved_G->findText(group, Qt::MatchStartsWith));
        form->edTNVED->setEditText(code);
        QStringList offered;
        for (int i = 0; i < form->cbKategoriya->count(); ++i)
            offered << form->cbKategoriya->itemText(i);
        QCOMPARE(offered, categories);
        QCOMPARE(form->cbKategoriya->currentIndex(), 0);
    }

    // The editor's shape and lists follow the category.
    void categoryShapesTheEditor()
    {
        auto form = makeForm();
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"4015"_s);
        chooseCategory(*form, u"9021"_s, u"Обувь ортопедическая"_s);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 117);
        QCOMPARE(form->ACcbVid->currentText(), u"АБАРКАСЫ"_s);
        QCOMPARE(form->acTru->count(), 24);
        QCOMPARE(form->acTru->currentText(), u"325022154.090001101"_s);
        QVERIFY(!form->control(u"pTru"_s)->isHidden());
        // Test tubes: no size, sterility and volume shown.
        chooseCategory(*form, u"3926"_s, u"Пробирки"_s);
        QVERIFY(form->control(u"pSize"_s)->isHidden());
        QVERIFY(form->control(u"pTru"_s)->isHidden());
        QVERIFY(!form->ckSteril->isHidden());
        QVERIFY(!form->control(u"pVolume"_s)->isHidden());
        // Gloves choose a size from their list; masks type it.
        chooseCategory(*form, u"4015"_s, u"Перчатки хирургические"_s);
        QVERIFY(!form->acSize->isEditable());
        QCOMPARE(form->acSize->currentText(), u"5.0"_s);
        QCOMPARE(form->acSize->count(), 11);
        chooseCategory(*form, u"3926"_s, u"Маски лицевые для защиты дыхательных путей"_s);
        QVERIFY(form->acSize->isEditable());
        QCOMPARE(form->acSize->count(), 0);
        // A category without sizes keeps the list it found.
        chooseCategory(*form, u"3926"_s, u"Перчатки медицинские пластмассовые"_s);
        chooseCategory(*form, u"9021"_s, u"Ходунки"_s);
        QCOMPARE(form->acSize->count(), 18);
    }

    // A row of the attribute table comes back into the editors: its group, card type,
    // article kind, gender and age by their beginnings, the code as its tree node, the
    // country by its letters.
    void aRowBackIntoTheEditors()
    {
        auto form = makeForm();
        Twheelchairs_OpisanieFRM picker;
        form->host.tnvedNodes = [&picker] { return picker.nodeTexts(); };
        QStringList row(28);
        row[0] = u"9021"_s;
        row[1] = u"Костыли опорные"_s;
        row[2] = u"Ортоника"_s;
        row[3] = u"Модель"_s;
        row[4] = u"SK-1"_s;
        row[5] = u"КОСТЫЛИ"_s;
        row[7] = u"МУЖ"_s;
        row[10] = u"сталь"_s;
        row[11] = u"9021101000"_s;
        row[13] = u"BY"_s;
        row[14] = u"4600000000017"_s;
        row[15] = u"Товар"_s;
        row[17] = u"ДС-1"_s;
        row[18] = u"05.03.2024"_s;
        row[24] = u"170"_s;
        row[26] = u"ВЗР"_s;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(28);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, row);
        form->sgNK->setRow(1);
        form->sgNKClick();
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"9021"_s));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
        QCOMPARE(form->cbArtikul->currentIndex(), 0);
        QCOMPARE(form->edArtikul->text(), u"SK-1"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"КОСТЫЛИ"_s);
        QCOMPARE(form->cbPol->currentText(), u"МУЖСКОЙ"_s);
        QCOMPARE(form->cbAge->currentText(), u"ВЗРОСЛЫЙ"_s);
        QCOMPARE(form->tDS->date(), QDate(2024, 3, 5));
        QCOMPARE(form->edRost->text(), u"170"_s);
        QCOMPARE(form->edTNVED->currentText(), u"9021101000: приспособления ортопедические"_s);
        QVERIFY(form->ACcbCountry->currentText().contains(u"(BY|"_s));
    }

    // The category ids: the exact name only.
    void categoryIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("walkers") << u"Ходунки"_s << u"31456"_s;
        QTest::newRow("lower case") << u"ходунки"_s << QString();
        QTest::newRow("hearing aids") << u"Аппараты слуховые"_s << u"237837"_s;
        QTest::newRow("trailing blank") << u"Ходунки "_s << QString();
    }
    void categoryIds()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(NkCardKit::KindToCategoryId(WheelchairsProfile::shared(), name), id);
    }
};

TEXTORIAN_TEST_MAIN(TestWheelchairsForm)
#include "tst_wheelchairsform.moc"
