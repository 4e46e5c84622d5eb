/*
 * Runs the footwear form's work on whole tables: opening and saving workbooks, filling countries,
 * merging orders, finding GTINs and exporting the GTIN list; it also fills a grid of marking codes
 * from the catalogue. init() sets up a new session, fake service and form for every test, table()
 * or writeBook() supplies the input, and a handler of the form does the work. Workbooks are
 * written and read back by Python scripts, so the form's reader and writer are not checked against
 * each other. The last tests go past the form and call NK_ALL and NkAttributeFetch directly, with
 * grids of their own.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/PermitDocuments.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/ShoesProfile.h"
#include "common/AppSettings.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
using Cells = QMap<int, QString>;

// attr_value_type is left out altogether when no type is given, so the catalogue's answer has no
// empty field for it.
json attr(int id, const QString& name, const QString& value, const QString& type = {})
{
    json a{{"attr_id", id}, {"attr_name", name.toStdString()}, {"attr_value", value.toStdString()}};
    if (!type.isEmpty())
        a["attr_value_type"] = type.toStdString();
    return a;
}

// Every card gets the same good_id, so cards are told apart by GTIN. The two detailed statuses are
// there for the joined status text in column 97 of the main grid.
json card(const QString& gtin14, const QString& name, json attrs)
{
    return json{{"identified_by", json::array({{{"type", "gtin"}, {"value", gtin14.toStdString()}}})},
                {"good_id", 1000},
                {"good_name", name.toStdString()},
                {"brand_name", "Ботекс"},
                {"good_status", "published"},
                {"good_detailed_status", json::array({"published", "draft"})},
                {"good_attrs", std::move(attrs)}};
}

// A marking code: "01", the GTIN of 14 digits, "21" and a serial of 13 characters.
QString markingCode(const QString& gtin14, const QString& serial)
{
    // The padding is cut to fit: serial "5" becomes "5abcdefghijkl", and the code has 2 + 14 + 2 +
    // 13 = 31 characters. A serial that already has 13 characters is used whole, which lets a test
    // put another GTIN there.
    return u"01"_s + gtin14 + u"21"_s + (serial + u"abcdefghijklm"_s).left(13);
}

} // namespace

// The footwear form's workbooks (checked by openpyxl), its two tools on order tables,
// the GTIN list file, and the main window's attribute fill with the footwear profile
// against the fake catalogue over loopback.
class TestShoesTables : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_shoes_frm> owner;
    TNC_shoes_frm* form = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

    // Writes no titles, so row 0 stays blank unless a test or the tool under test fills it. The
    // default width of 28 reaches column 27, and rows[0] goes to grid row 1.
    void table(const QList<Cells>& rows, int columns = 28)
    {
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(columns);
        form->sgNK->setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
    }
    // The script makes the workbook called kind in the session's home. A script error gives an
    // empty path, which callers check before they offer the file to the form.
    QString writeBook(const QString& kind)
    {
        const QString file = home->file(kind + u".xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        return error.isEmpty() ? file : QString();
    }

private slots:
    void init()
    {
        startSession();
        // Set before the form is built; the exported list file has the same group code in its
        // name.
        Shoes::KodTG = u"shoes"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        owner = std::make_unique<TNC_shoes_frm>();
        form = owner.get();
        NC_shoes_frm = form;
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        form->FormActivate();
    }
    void cleanup()
    {
        // The form is deleted while the service it may still use exists, and the catalogue goes
        // before the service it stands on.
        owner.reset();
        form = nullptr;
        NC_shoes_frm = nullptr;
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- workbooks

    // The operator site's template is taken as technical cards: its three head rows go,
    // the columns it lacks are titled, the row blank in columns 0 and 1 goes, and the
    // catalogue's date-and-time becomes a date.
    void theOperatorTemplateIsAccepted()
    {
        const QString file = writeBook(u"shoesite"_s);
        QVERIFY(!file.isEmpty());
        // The answer to the file dialog is queued before the click that opens it.
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(prompt->texts().value(0),
                 u"Вы открыли файл, предназначенный для загрузки в \"Национальный Каталог\" технических "
                 u"карточек\r\nВ таком файле нет информации о стране производства и ГТИН. Он используется "
                 u"для перемаркировки"_s);
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The title row and the two named shoes, with the head rows and the blank row gone.
        QCOMPARE(form->sgNK->RowCount(), 3);
        // Column 0 keeps the title that came with the file, while the titles in the loop below are
        // those the form puts in.
        QCOMPARE(form->sgNK->Cells(0, 0), u"H0"_s);
        for (const auto& [col, title] :
             {std::pair{3, u"Артикул вид"_s}, std::pair{4, u"Артикул"_s}, std::pair{7, u"Размер"_s},
              std::pair{11, u"Код ТНВЭД 10"_s}, std::pair{12, u"Страна"_s}, std::pair{13, u"ГТИН"_s},
              std::pair{14, u"Признак"_s}})
            QCOMPARE(form->sgNK->Cells(col, 0), title);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Туфли 1"_s);
        QCOMPARE(form->sgNK->Cells(1, 2), u"Туфли 2"_s);
        QCOMPARE(form->sgNK->Cells(12, 1), QString());
        QCOMPARE(form->sgNK->Cells(13, 1), QString());
        // The template has no kind of card, so the form writes it into the rows itself.
        QCOMPARE(form->sgNK->Cells(14, 2), u"Тех. карточка"_s);
        QCOMPARE(form->sgNK->Cells(18, 1), u"31.05.2024"_s);
        // The text next to the converted date is still in its own column, so the clean-up shifted
        // nothing sideways.
        QCOMPARE(form->sgNK->Cells(19, 1), u"c1.19"_s);
    }

    // Up to 30 columns a sheet is read whole; wider, with 24 columns.
    void theColumnCap_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("columns");
        QTest::newRow("30 columns") << u"shoes30"_s << 30;
        // One column over the limit does not cut the sheet to 30 but to 24.
        QTest::newRow("31 columns") << u"shoes31"_s << 24;
    }
    void theColumnCap()
    {
        QFETCH(QString, kind);
        QFETCH(int, columns);
        const QString file = writeBook(kind);
        QVERIFY(!file.isEmpty());
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->sgNK->ColCount(), columns);
        // The cells are named after their own column, so the last one kept reads c29 at 30 columns
        // and c23 at 24.
        QCOMPARE(form->sgNK->Cells(columns - 1, 1), u"c%1"_s.arg(columns - 1));
    }

    // A working table saved is read back by an independent reader cell for cell.
    void aSavedTableReadsBack()
    {
        // Quotes in a value, a long number and a filled last column are what a careless writer
        // would lose or change.
        table({{{0, u"6403"_s}, {1, u"Туфли \"Лиза\""_s}, {13, u"4601234567890"_s}, {27, u"K-9"_s}}});
        form->sgNK->setRows(0, form->profile().layouts.value(u"TK"_s).titles);
        const QString saved = home->file(u"saved.xlsx"_s);
        prompt->expectFile(saved);
        form->sbSaveXlsxClick();
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = doc.object()[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 2);
        for (int r = 0; r < 2; ++r) {
            QStringList cells;
            // toString() gives an empty string for a JSON number, so a GTIN or code that the
            // reader reports as a number would fail the comparison.
            for (const QJsonValue& v : rows[r].toArray())
                cells << v.toString();
            // Rows are compared whole, so blank cells must come back as empty strings in their
            // places.
            QCOMPARE(cells, form->sgNK->Rows(r));
        }
    }

    // "Заполнить": the chosen country's code into column 12 of every row.
    void countryFill()
    {
        // One row has no country and the other already has CN; both must end as RU, so the filling
        // also overwrites.
        table({{{1, u"А"_s}}, {{1, u"Б"_s}, {12, u"CN"_s}}});
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbContryClick();
        QCOMPARE(form->sgNK->Cells(12, 1), u"RU"_s);
        QCOMPARE(form->sgNK->Cells(12, 2), u"RU"_s);
    }

    // ---- the tools

    // Tool "1": two rows of one composed name become one with the counts added; the
    // brand, case, kind and country are normalised; the name follows the switches.
    void toolOneNormalisesAndMerges()
    {
        for (const char* s : {"cbBrand", "cbMaterial", "cbArt", "cbRazmer", "cbColor", "cbCountry"})
            form->switches.value(QLatin1String(s))->setChecked(true);
        // Turned on with the others and then off again, so the country is missing from the
        // composed name while its column is still normalised.
        form->switches.value(u"cbCountry"_s)->setChecked(false);
        const Cells row{{1, u" Туфли "_s}, {2, u"без товарного знака"_s},
                        {3, u"Артикул"_s}, {4, u" A-1 "_s},
                        {5, u"туфли"_s},   {6, u"черный"_s},
                        {7, u"38"_s},      {8, u"Кожа"_s},
                        {12, u"Англия"_s}};
        // The counts are 3, 2 and 4. The first two rows have the same name and merge into 5, the
        // third differs in size and keeps its 4, and the total stays 9 before and after.
        Cells first = row, second = row, other = row;
        first[0] = u"3"_s;
        second[0] = u"2"_s;
        other[0] = u"4"_s;
        other[7] = u"39"_s;
        // The other size stands between the two equal rows, so merging must not rely on equal rows
        // being neighbours.
        table({first, other, second});
        form->sbCheckClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // The name leaves out the brand although its switch is on, because the row says it has
        // none. Spaces around the article are gone, kind and colour are in capitals, and Англия
        // has become GB.
        QCOMPARE(form->sgNK->Rows(1).mid(0, 15),
                 (QStringList{u"5"_s, u"Туфли, кожа, артикул A-1, размер 38, цвет черный"_s,
                              u"Без товарного знака"_s, u"Артикул"_s, u"A-1"_s, u"ТУФЛИ"_s, u"ЧЕРНЫЙ"_s,
                              u"38"_s, u"Кожа"_s, QString(), QString(), QString(), u"GB"_s, QString(),
                              u"Техническая карточка"_s}));
        QCOMPARE(form->sgNK->Cells(0, 2), u"4"_s);
        QCOMPARE(prompt->texts(), (QStringList{u"Количество кодов в заказе: 9"_s,
                                               u"Количество кодов в заказе клиента: 9\r\nКоличество кодов  "
                                               u"после  обработки: 9"_s,
                                               u"Сохраните таблицу для последующей работы"_s}));
        // isHidden() tells that the button itself was hidden; isVisible() would be false for any
        // child of a window that is not on the screen.
        QVERIFY(form->sbCheck->isHidden());
        form->resize(1280, 1000);
        form->show();
        testsupport::screenshot(form, u"shoes_tool1.png"_s);
    }

    // A count that is not a number is told of and adds nothing; a blank country stays.
    void toolOneTellsABadCount()
    {
        // The two names differ, so nothing merges and the total of 2 comes from the second row
        // alone.
        table({{{0, u"два"_s}, {1, u"А"_s}}, {{0, u"2"_s}, {1, u"Б"_s}}});
        form->sbCheckClick();
        QCOMPARE(prompt->texts().mid(0, 2),
                 (QStringList{u"Не удалось просчитать количество кодов в заказе. Проверьте первую колонку"_s,
                              u"Количество кодов в заказе: 2"_s}));
        QCOMPARE(form->sgNK->Cells(12, 1), QString());
    }

    // Tool "2": each name found among the participant's footwear cards gets "0" and the
    // card's GTIN, and its id; another group's card of the same name is not taken.
    void toolTwoFindsTheGtins()
    {
        table({{{1, u"Туфли Лиза"_s}}, {{1, u"Брюки"_s}}, {{1, u"Сапоги"_s}}});
        // The second card has the name the table looks for, but its code starts with 6204 and so
        // is no footwear. "Сапоги" is not in the list at all.
        catalogue->setListed({FakeCatalogue::listedGood(u"4601234567890"_s, u"Туфли Лиза"_s, u"published"_s,
                                                        {u"published"_s}, 71, u"6403911800"_s),
                              FakeCatalogue::listedGood(u"4601234567906"_s, u"Брюки"_s, u"published"_s,
                                                        {u"published"_s}, 72, u"6204420000"_s)});
        form->sbPereborClick();
        // The listed 13 digits get a leading zero to make 14.
        QCOMPARE(form->sgNK->Cells(13, 1), u"04601234567890"_s);
        QCOMPARE(form->sgNK->Cells(22, 1), u"71"_s);
        QCOMPARE(form->sgNK->Cells(13, 2), QString());
        // table() wrote no titles, so this one was put in by the tool.
        QCOMPARE(form->sgNK->Cells(14, 0), u"Признак"_s);
    }

    // ---- the GTIN list file

    void theGtinListFile()
    {
        // The quotes in the name, the brand and the article show up in the file as &quot;, since
        // the plain character encloses the fields there.
        table({{{0, u"6403"_s},
                {1, u"Туфли \"Лиза\""_s},
                {2, u"Бо\"текс"_s},
                {3, u"Артикул"_s},
                {4, u"A-\"1\""_s},
                {5, u"ТУФЛИ"_s},
                {6, u"ЧЕРНЫЙ"_s},
                {7, u"38"_s},
                {8, u"Кожа"_s},
                {9, u"Текстиль"_s},
                {10, u"ТЭП"_s},
                {11, u"6403911800"_s},
                {12, u"CN"_s},
                {13, u"4601234567890"_s},
                {14, u"Единица товара"_s},
                {22, u"777"_s}}});
        QVERIFY(form->SaveRekTxt());
        const QString header = u"№;GTIN;\"Наименование товара\";\"Товарный знак\";\"Вид обуви\";Артикул;Цвет;"
                               u"Размер;Верх;Подкладка;Подошва;Страна;С2;\"ИНН произв.\";\"Гр.ТН ВЭД\";"
                               u"\"ТН ВЭД 10\";Статус;Id;Признак;;;;"_s;
        // Columns 3 and 4 are joined into one article field, the GTIN is widened to 14 digits, the
        // country's code goes under С2 with the name before it left blank, and the participant's
        // number comes from the host hook.
        const QString line = u"0;04601234567890;\"Туфли &quot;Лиза&quot;\";\"Бо&quot;текс\";\"ТУФЛИ\";"
                             u"\"Артикул A-&quot;1&quot;\";\"ЧЕРНЫЙ\";\"38\";\"Кожа\";\"Текстиль\";\"ТЭП\";"
                             u"\"\";\"CN\";\"7707083893\";\"6403\";\"6403911800\";\"\";\"777\";"
                             u"\"Единица товара\";;"_s;
        const QString path = GtinList::listFile(form->profile().groupCaption, u"shoes"_s, kInn);
        QVERIFY(path.endsWith(u"Gtin_shoes_7707083893.txt"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared as bytes, so the Windows-1251 encoding and the CRLF line ends count as much as
        // the text. The file is closed afterwards so that it can be opened again after the second
        // export.
        QCOMPARE(file.readAll(), platform::toCp1251(header + u"\r\n"_s + line + u"\r\n"_s));
        file.close();
        // A second export appends.
        QVERIFY(form->SaveRekTxt());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The header stands once: a second export adds its line alone.
        QCOMPARE(file.readAll(),
                 platform::toCp1251(header + u"\r\n"_s + line + u"\r\n"_s + line + u"\r\n"_s));
    }

    // ---- the main window's attribute fill

    // The portion size of the fill: the participant's CountNK within 1..25.
    void portionSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("portion");
        QTest::newRow("below one") << u"0"_s << 1;
        QTest::newRow("negative") << u"-5"_s << 1;
        // A value that cannot be read gives the full 25, not the lower bound that 0 and negative
        // numbers give.
        QTest::newRow("not a number") << u"много"_s << 25;
        QTest::newRow("above the cap") << u"40"_s << 25;
        QTest::newRow("within") << u"7"_s << 7;
    }
    void portionSize()
    {
        QFETCH(QString, stored);
        QFETCH(int, portion);
        AppSettings::write(kInn, u"CountNK"_s, stored);
        // The setting is stored under the participant's number and read back by the same number.
        QCOMPARE(NK_ALL::CountNK(kInn), portion);
    }

    // Keys by the codes' own GTINs (a key inside another code's serial matches nothing),
    // a second pass for the keys the first left without data, the footwear columns and
    // their label tags; a portion size below 1 asks one GTIN at a time.
    void mainGridFill()
    {
        const QString k1 = u"04601234567890"_s, k2 = u"04601234567906"_s, k3 = u"04601234567913"_s;
        catalogue->store().add(card(
            k1, u"Туфли"_s,
            json::array(
                {attr(13905, u"Вид обуви"_s, u"ТУФЛИ"_s), attr(13914, u"Модель"_s, u"M-1"_s, u"Модель"_s),
                 attr(36, u"Цвет"_s, u"ЧЕРНЫЙ"_s), attr(13914, u"Модель"_s, u"M-2"_s, u"Артикул"_s),
                 attr(4242, u"Количество единиц употребления в потребительской упаковке"_s, u"2"_s, u"шт"_s),
                 attr(23557, u"Декларация"_s, u"Д-1:::2023-05-17"_s)})));
        catalogue->store().add(card(k2, u"Сапоги"_s, json::array({attr(36, u"Цвет"_s, u"КРАСНЫЙ"_s)})));
        platform::StringGrid sgKod, sgKodZ;
        QProgressBar progress;
        // Rows 0 and 6 belong to k1, rows 1 and 2 to k2 and row 5 to k3, which the store does not
        // have. Row 2 has the digits of k1 as its serial. Rows 3 and 4 give no GTIN at all.
        const QStringList codes{markingCode(k1, u"5"_s), k2,        markingCode(k2, k1.mid(1)),
                                u"123456789012345678"_s, QString(), markingCode(k3, u"7"_s),
                                markingCode(k1, u"8"_s)};
        sgKod.setColCount(5);
        sgKod.setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            sgKod.setRows(r, {QString::number(r + 1), codes[r], QString(), QString(), u"старое"_s});
        sgKodZ.setColCount(5);
        sgKodZ.setRowCount(1);
        NkAttributeFetch::Target t;
        t.sgKod = &sgKod;
        t.sgKodZ = &sgKodZ;
        t.progress = &progress;
        // Zero must not stop the fill or ask for nothing; it is taken as a portion of one.
        t.portion = 0;
        t.token = u"operator-token"_s;
        NkAttributeFetch::GetAllRekvizitGS(ShoesProfile::shared(), t);
        QStringList asked;
        for (const auto& r : http->requests())
            asked << r.path + u' ' + r.param(u"gtins"_s);
        // Sorted and unique keys, one a portion, then the one without data once more.
        const QString own = u"/v3/feed-product "_s;
        // Seven codes come down to three keys, asked with 13 digits each. k3 brings no data, so it
        // is asked once more, which makes four requests.
        QCOMPARE(asked, (QStringList{own + k1.mid(1), own + k2.mid(1), own + k3.mid(1), own + k3.mid(1)}));
        // The grid had five columns; the fill widens it to hold the statuses in columns 96 and 97.
        QCOMPARE(sgKod.ColCount(), 100);
        QCOMPARE(sgKod.Cells(5, 0), u"Туфли"_s);
        QCOMPARE(sgKod.Cells(5, 6), u"Туфли"_s);
        QCOMPARE(sgKod.Cells(5, 1), u"Сапоги"_s);
        QCOMPARE(sgKod.Cells(5, 2), u"Сапоги"_s); // its serial holds the other key
        QCOMPARE(sgKod.Cells(10, 2), u"КРАСНЫЙ"_s);
        QCOMPARE(sgKod.Cells(5, 3), QString());
        QCOMPARE(sgKod.Cells(7, 0), u"ТУФЛИ"_s);
        // Attribute 13914 comes twice, and its type decides the place: "Модель" goes to columns 8
        // and 9, "Артикул" to 34 and 35.
        QCOMPARE(sgKod.Cells(8, 0), u"M-1"_s);
        QCOMPARE(sgKod.Cells(9, 0), u"Модель"_s);
        QCOMPARE(sgKod.Cells(28, 0), u"Д-1"_s);
        // The packed value is split at ":::" and the date is turned round to day, month and year.
        QCOMPARE(sgKod.Cells(29, 0), u"17.05.2023"_s);
        QCOMPARE(sgKod.Cells(34, 0), u"M-2"_s);
        QCOMPARE(sgKod.Cells(35, 0), u"Артикул"_s);
        QCOMPARE(sgKod.Cells(36, 0), u"2"_s);
        QCOMPARE(sgKod.Cells(37, 0), u"шт"_s);
        QCOMPARE(sgKod.Cells(96, 0), u"Опубликована"_s);
        QCOMPARE(sgKod.Cells(97, 0), u"Опубликована; Черновик"_s);
        // The label tag's number is the column less 2, so column 5 has Pr3 and column 37 has Pr35.
        // The GTIN and status columns have no tag.
        const QMap<int, QString> titles{{4, u"ГТИН"_s},
                                        {5, u"Наименование [Pr3]"_s},
                                        {6, u"Брэнд [Pr4]"_s},
                                        {7, u"Вид обуви [Pr5]"_s},
                                        {9, u"Тип [Pr7]"_s},
                                        {10, u"Цвет [Pr8]"_s},
                                        {29, u"Дата ДС [Pr27]"_s},
                                        {34, u"Модель [Pr32]"_s},
                                        {36, u"В упаковке [Pr34]"_s},
                                        {37, u"Тип [Pr35]"_s},
                                        {96, u"Статус в каталоге"_s}};
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            QCOMPARE(sgKodZ.Cells(it.key(), 0), it.value());
        // The three are rows 3, 4 and 5: the string that is no marking code, the empty one and the
        // code of k3. Rows are counted here, not keys.
        QCOMPARE(prompt->lastText(), u"Не удалось получить данные для всех кодов. Всего 3 шт\r\n"
                                     u"Проверьте данные в таблице, если печатаете этикетки"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestShoesTables)
#include "tst_shoestables.moc"
