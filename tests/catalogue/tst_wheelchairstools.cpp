/*
 * Drives the form by calling its click and change handlers directly, then checks the grid, the
 * written files and the cards that reach the fake catalogue. Each test function, and each data row
 * of one, runs between init, which builds a fake HTTP service, a catalogue on it and a new form,
 * and cleanup, which takes them down. A file or answer the form will ask for has to be announced
 * through prompt before the handler that asks. Attribute rows get into the grid through setTable,
 * a workbook or the reading of listed cards; editor rows come from describeGloves followed by
 * sbSaveGtinClick, and several tests mix both kinds in one grid.
 */
#include "CardFormHost.h"
#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The tenth digit is the check digit: the first nine weighted 2, 4, 10, 3, 5, 9, 4, 6, 8 sum to
// 267, and 267 mod 11 is 3. Another number put here has to satisfy the same sum.
const QString kInn = u"7707083893"_s; // passes the INN check
using Cells = QMap<int, QString>;

// One entry of a card's good_attrs. Without a type the attr_value_type key is left out altogether
// rather than sent as null, so the form meets both shapes: "T-1" comes with the type "Модель",
// "ТРОСТЬ" with none.
json attr(int id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", id}, {"attr_value", value}};
    if (type)
        a["attr_value_type"] = type;
    return a;
}

// A full card as the fake catalogue stores it. The GTIN goes into identified_by exactly as given,
// so a 13-digit one stays 13 digits here.
json card(long long goodId, const QString& gtin, const char* name, const char* brand, const json& attrs,
          const json& flags = json::object())
{
    json c{{"good_id", goodId},
           {"good_name", name},
           {"brand_name", brand},
           {"good_status", "published"},
           {"identified_by", json::array({{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
           {"good_attrs", attrs}};
    // Flags such as is_kit land at the top level of the card, beside good_id and not among the
    // attributes. A flag named like one of the fields above would replace it.
    for (auto it = flags.begin(); it != flags.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

// Fourteen digits: the prefix 0460700 and n padded with zeros to seven, so listedGtin(2) is
// 04607000000002.
QString listedGtin(int n)
{
    return u"0460700%1"_s.arg(n, 7, 10, QChar(u'0'));
}

// One attribute-table row from column values (the others blank).
QStringList tableRow(const Cells& cells)
{
    // The keys are column numbers and have to stay within 0 to 27, since the list is indexed and
    // does not grow. Columns not named hold null strings, which compare equal to empty ones.
    QStringList out(28);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        out[it.key()] = it.value();
    return out;
}

// Turns a row read back from a workbook into strings comparable with a grid row.
// QJsonValue::toString gives an empty string for null and also for a number, so blank cells match
// blank grid cells, while a code matches only if it arrives as text.
QStringList cellsOf(const QJsonValue& row)
{
    QStringList out;
    for (const QJsonValue& v : row.toArray())
        out << v.toString();
    return out;
}

} // namespace

// The medical-device form's table tools: the attribute view with the GTIN list file,
// the workbooks (opened, the site's template of technical cards, saved and read back
// by openpyxl), the correction of a row, the country fill, the set members, and the
// working table's two layouts: the editor's own rows are sent as the editor's cards.
class TestWheelchairsTools : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on the service above and talked to by the form below, so the three are made in
    // declaration order and released in the reverse one.
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<TNC_wheelchairs_frm> form;

    // Fills the grid with the card list by the form's own fetch, with the first entry of the
    // status filter chosen. Prompts raised on the way are dropped from the record at the end, so a
    // test that checks texts afterwards sees just its own. If the fetch will ask something, the
    // answer has to be announced before this call.
    void list(std::vector<json> goods)
    {
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        prompt->clearRecord();
    }
    // Puts attribute rows straight into the grid, past any workbook or catalogue. Row 0 takes the
    // titles of the REK layout, so data row r of the argument becomes grid row r + 1.
    void setTable(const QList<QStringList>& rows)
    {
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(28);
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, form->profile().layouts.value(u"REK"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
        // The tests find this same mode after the attribute view is read and after a workbook is
        // opened, so the handlers meet the table as they would then.
        form->ModeNK = u"TK"_s;
    }
    // Has the script write a workbook of the given kind and opens it through the form. The
    // script's error text is returned, empty on success, so that the test function itself can fail
    // on it.
    QString openWorkbook(const QString& kind)
    {
        const QString file = home->file(kind + u".xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        if (!error.isEmpty())
            return error;
        // The dialog's answer has to be waiting before the click, because the handler asks for the
        // file while it runs.
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        return {};
    }
    // The form as the user sees it, when the run asks for pictures.
    void shoot(const QString& name)
    {
        // Without the variable the run takes no pictures. The folder it names has to exist, as
        // saving a pixmap does not create one, and a picture that cannot be written does not fail
        // the test.
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            // A fixed size keeps the pictures of different tests comparable.
            form->resize(1280, 1000);
            form->grab().save(QDir(dir).filePath(u"wheelchairs-"_s + name + u".png"_s));
        }
    }
    // A card of the editors, ready to be added: a pair of surgical gloves.
    void describeGloves()
    {
        // The order matters: the heading and its handler come before the category is looked up,
        // and the category and its handler before the remaining values. findText gives -1 for a
        // missing entry and setCurrentIndex(-1) then deselects without any error, so a text that
        // has left the list shows up only in later checks.
        form->cbTnved_G->setCurrentIndex(form->cbTnved_G->findText(u"4015"_s, Qt::MatchStartsWith));
        form->cbTnved_GChange();
        form->edTNVED->setEditText(u"4015120001"_s);
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(u"Перчатки хирургические"_s));
        form->cbKategoriyaChange();
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        form->ACcbBrand->setEditText(u"Ортоника"_s);
        form->edKolUpak->setText(u"100"_s);
        form->edRegMed->setText(u"РЗН 2019/8641:::SK-1"_s);
        form->edSrokSlug->setText(u"5"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Перчатки хирургические"_s);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no grid
    // content, prompt or sent card carries over from one to the next.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        // The host is redirected and the goods group set before the form is built, so its
        // constructor already finds both. KodTG is static and outlives the form.
        home->pointHostAt(u"NationalCatalog"_s, *http);
        Shoes::KodTG = u"wheelchairs"_s;
        form = std::make_unique<TNC_wheelchairs_frm>();
        // The host hands the form this INN, which the tests then look for in the name of the GTIN
        // list file, in its lines and in the suggested workbook names.
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
    }
    void cleanup()
    {
        // The form goes first, while the catalogue and service it talks to still exist; the
        // catalogue goes before the service it was built on.
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // "РЕКВИЗИТЫ" reads 60 listed cards 25, 25 and 10 at a time into the 28 columns of
    // the attribute table (a linen card into its own columns, a Chinese country by its
    // long name, a permit with and one without its date) and appends the read cards to
    // the GTIN list file, twice when asked twice.
    void attributeViewAndGtinList()
    {
        // The first card fills nearly every column. Its code 23557 holds a number and a date
        // joined by ":::", expected as "ЕАЭС RU Д-1" in column 17 and 05.03.2024 in column 18. The
        // value of 23561 has no ":::" part, and the expected row leaves columns 19 and 20 blank.
        catalogue->store().add(
            card(901, listedGtin(1), "Трость \"Опора\"", "Ортоника",
                 json::array({attr(3959, "9021"), attr(13933, "9021109000"), attr(13914, "T-1", "Модель"),
                              attr(12, "ТРОСТЬ"), attr(36, "ЧЕРНЫЙ"), attr(14013, "УНИСЕКС"),
                              attr(35, "M", "RU"), attr(2483, "алюминий"), attr(13836, "ГОСТ Р 51261"),
                              attr(2630, "КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)"), attr(23765, "РЗН 2019/8641"),
                              attr(23557, "ЕАЭС RU Д-1:::2024-03-05"), attr(23561, "СС-2"),
                              attr(2503, "ООО Опора"), attr(2482, "Импорт"), attr(13797, "K-7"),
                              attr(14024, "170"), attr(23300, "письмо", "ДА")}),
                 json{{"is_kit", 1}}));
        // This card has no attribute 3959, so the 6302 expected in column 0 can only come from the
        // first four digits of 6302100001.
        catalogue->store().add(
            card(902, listedGtin(2), "Пеленка", "Мягкость \"Люкс\"",
                 json::array({attr(13933, "6302100001"), attr(2483, "хлопок \"100%\""), attr(15435, "60x90"),
                              attr(13967, "ХЛОПЧАТОБУМАЖНЫЙ"), attr(557, "ВЗРОСЛЫЙ"), attr(2630, "РОССИЯ")}),
                 json{{"is_tech_gtin", 1}}));
        // A 13-digit GTIN, unlike the other two: the list file below is expected to hold it with a
        // leading zero, as 04607000000093.
        catalogue->store().add(card(903, u"4607000000093"_s, "Набор тростей", "Ортоника",
                                    json::array({attr(13933, "9021100000")}), json{{"is_set", 1}}));
        std::vector<json> goods;
        // The list has sixty goods but the store just three cards, with the ids 901 to 903
        // matching 900 + i. The third good takes the 13-digit GTIN so that it meets its card;
        // goods 4 to 60 have none to be read.
        for (int i = 1; i <= 60; ++i)
            goods.push_back(FakeCatalogue::listedGood(i == 3 ? u"4607000000093"_s : listedGtin(i),
                                                      u"Трость"_s, u"published"_s, {u"published"_s}, 900 + i,
                                                      u"9021100000"_s));
        list(std::move(goods));
        // Sixty goods and the title row.
        QCOMPARE(form->sgNK->RowCount(), 61);
        // The fetch of the list made requests of its own; dropping them leaves those of the
        // reading to be counted.
        http->clearRequests();

        form->sbRekClick();
        QList<int> asked;
        for (const auto& r : http->requests())
            if (r.path == u"/v3/feed-product"_s)
                asked << int(r.param(u"gtins"_s).split(u';').size());
        // Each number is the count of GTINs joined by ";" in one request: 60 goods give two full
        // batches of 25 and a last one of 10.
        QCOMPARE(asked, (QList<int>{25, 25, 10}));
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), 28);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"REK"_s).titles);
        // Column 15 follows the card's flag: is_kit gives "Комплект", and the next two cards show
        // is_tech_gtin as "Тех. карточка" and is_set as "Набор". The country's long name comes
        // down to the code CN.
        QCOMPARE(form->sgNK->Rows(1), tableRow({{0, u"9021"_s},
                                                {1, u"Трость \"Опора\""_s},
                                                {2, u"Ортоника"_s},
                                                {3, u"Модель"_s},
                                                {4, u"T-1"_s},
                                                {5, u"ТРОСТЬ"_s},
                                                {6, u"ЧЕРНЫЙ"_s},
                                                {7, u"УНИСЕКС"_s},
                                                {8, u"RU"_s},
                                                {9, u"M"_s},
                                                {10, u"алюминий"_s},
                                                {11, u"9021109000"_s},
                                                {12, u"ГОСТ Р 51261"_s},
                                                {13, u"CN"_s},
                                                {14, listedGtin(1)},
                                                {15, u"Комплект"_s},
                                                {16, u"РЗН 2019/8641"_s},
                                                {17, u"ЕАЭС RU Д-1"_s},
                                                {18, u"05.03.2024"_s},
                                                {21, u"ООО Опора"_s},
                                                {22, u"Импорт"_s},
                                                {23, u"K-7"_s},
                                                {24, u"170"_s},
                                                {25, u"901"_s},
                                                {27, u"письмо"_s}}));
        // Linen shifts the middle columns: attribute 2483, the composition, is in column 9 here
        // but in column 10 for the cane above, and column 8 holds the textile kind instead of the
        // size type. The age value stands twice, in columns 7 and 26.
        QCOMPARE(form->sgNK->Rows(2), tableRow({{0, u"6302"_s},
                                                {1, u"Пеленка"_s},
                                                {2, u"Мягкость \"Люкс\""_s},
                                                {7, u"ВЗРОСЛЫЙ"_s},
                                                {8, u"ХЛОПЧАТОБУМАЖНЫЙ"_s},
                                                {9, u"хлопок \"100%\""_s},
                                                {10, u"60x90"_s},
                                                {11, u"6302100001"_s},
                                                {13, u"RU"_s},
                                                {14, listedGtin(2)},
                                                {15, u"Тех. карточка"_s},
                                                {25, u"902"_s},
                                                {26, u"ВЗРОСЛЫЙ"_s}}));
        // Cells takes the column first and then the row, so this is column 15 of the third card.
        QCOMPARE(form->sgNK->Cells(15, 3), u"Набор"_s);
        // A card not read keeps its listed cells and gets no GTIN of the table.
        QCOMPARE(form->sgNK->Cells(14, 4), QString());
        shoot(u"attributes"_s);

        const QString path = home->file(u"Gtin_wheelchairs_"_s + kInn + u".txt"_s);
        const QString header =
            uR"x(№;GTIN;"Наименование товара";Бренд;"Вид товара";"ИНН произв.";"ТН ВЭД";"ID ГИС МТ";Артикул;Страна;Цвет;"Размер одежды";"Размер изделия";Текстиль;"Состав (структура)";Возраст;Пол;Статус;;;;;)x"_s;
        // One line for each card read, so three and not sixty. Quotes inside a value become
        // &quot;, as the quote itself encloses the fields from the name on. The size goes by its
        // kind: "M" of the cane stands under "Размер одежды", "60x90" of the linen under "Размер
        // изделия".
        const QString lines =
            uR"x(0;04607000000001;"Трость &quot;Опора&quot;";"Ортоника";"ТРОСТЬ";"7707083893";"9021109000";"901";"T-1";"CN";"ЧЕРНЫЙ";"M";"";"";"алюминий";"";"УНИСЕКС";"";)x"_s
            u"\r\n"_s
            uR"x(0;04607000000002;"Пеленка";"Мягкость &quot;Люкс&quot;";"";"7707083893";"6302100001";"902";"";"RU";"";"";"60x90";"ХЛОПЧАТОБУМАЖНЫЙ";"хлопок &quot;100%&quot;";"ВЗРОСЛЫЙ";"";"";)x"_s
            u"\r\n"_s
            uR"x(0;04607000000093;"Набор тростей";"Ортоника";"";"7707083893";"9021100000";"903";"";"";"";"";"";"";"";"";"";"";)x"_s
            u"\r\n"_s;
        const QByteArray written = home->read(u"Gtin_wheelchairs_"_s + kInn + u".txt"_s);
        // Compared line by line first, so that a failure names the line that differs; the
        // comparison of bytes after it also pins the Windows-1251 encoding and the closing line
        // break.
        QCOMPARE(platform::fromCp1251(written).split(u"\r\n"_s),
                 (header + u"\r\n"_s + lines).split(u"\r\n"_s));
        QCOMPARE(written, platform::toCp1251(header + u"\r\n"_s + lines));
        // The second writing adds the three lines again without a second header and without
        // looking for GTINs already in the file.
        QVERIFY(form->SaveRekTxt());
        QCOMPARE(home->read(u"Gtin_wheelchairs_"_s + kInn + u".txt"_s),
                 platform::toCp1251(header + u"\r\n"_s + lines + lines));
        QVERIFY(QFile::exists(path));
    }

    // A workbook is read with 26 columns at most, its rows blank in the first three
    // columns dropped and its permit dates with a time cut to the date; the site's
    // template of technical cards loses its three head rows and is marked as technical
    // cards in the columns of its heading.
    void workbooksOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("columns");
        // Both maps are sparse: only the columns named are checked, and a column given as
        // QString() has to be blank.
        QTest::addColumn<Cells>("titles");
        QTest::addColumn<Cells>("firstCard");
        const QString told =
            u"Вы открыли файл, предназначенный для загрузки в \"Национальный Каталог\" технических "
            u"карточек\r\n"
            u"В таком файле нет информации о стране производства и ГТИН. Он используется для перемаркировки"_s;
        // Thirty columns go in and 26 stay, so T25 is the title of the last column kept, the
        // numbering starting at 0.
        QTest::newRow("an attribute table of 30 columns")
            << u"medical"_s << QString() << 26 << Cells{{25, u"T25"_s}}
            << Cells{
                   {1, u"Трость опорная"_s}, {18, u"05.03.2024"_s}, {20, u"10.04.2022"_s}, {25, u"r1c25"_s}};
        // Country and GTIN, columns 13 and 14, are expected empty although the cell before them
        // keeps its file value c1.12: technical cards carry neither. Column 16 keeps its own
        // title, H16.
        QTest::newRow("the site's template")
            << u"medsite"_s << told << 20
            << Cells{{3, u"Артикул тип"_s}, {4, u"Артикул"_s}, {8, u"Размер Тип"_s}, {11, u"Код ТНВЭД 10"_s},
                     {13, u"Страна"_s},     {14, u"ГТИН"_s},   {15, u"Признак"_s},   {16, u"H16"_s}}
            << Cells{{0, u"9021"_s},
                     {12, u"c1.12"_s},
                     {13, QString()},
                     {14, QString()},
                     {15, u"Тех. карточка"_s}};
        // For this heading the same titles sit one column further right, from the article type in
        // column 4 to the mark in column 16, and column 3 keeps the file's title H3.
        QTest::newRow("the site's template of 6302")
            << u"medsite6302"_s << told << 20
            << Cells{{3, u"H3"_s},      {4, u"Артикул тип"_s}, {5, u"Артикул"_s}, {12, u"Код ТНВЭД 10"_s},
                     {14, u"Страна"_s}, {15, u"ГТИН"_s},       {16, u"Признак"_s}}
            << Cells{{0, u"6302"_s},
                     {13, u"c1.13"_s},
                     {14, QString()},
                     {15, QString()},
                     {16, u"Тех. карточка"_s}};
    }
    void workbooksOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(int, columns);
        QFETCH(Cells, titles);
        QFETCH(Cells, firstCard);
        const QString error = openWorkbook(kind);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Only the templates raise a message. The file dialog is answered in every row, yet the
        // plain table expects no texts, so choosing a file does not count among them.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), columns);
        // The title row and two cards; rows blank in the first three columns and the template's
        // head rows would show here as extra ones.
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->lbItog->text(), u"2"_s);
        QVERIFY(form->ckbMy->isChecked());
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            QCOMPARE(form->sgNK->Cells(it.key(), 0), it.value());
        for (auto it = firstCard.cbegin(); it != firstCard.cend(); ++it)
            QCOMPARE(form->sgNK->Cells(it.key(), 1), it.value());
        // Checks the second card by name, so that a dropped or shifted row is noticed even when
        // the count is right.
        QCOMPARE(form->sgNK->Cells(1, 2), kind == "medical"_L1 ? u"Костыль"_s : u"Изделие 2"_s);
        shoot(u"workbook-"_s + kind);
        // The folder of the opened file is remembered in the settings, and the workbook was
        // written into the home folder.
        QCOMPARE(AppSettings::read(CatalogueSettings::PathNC), home->path());
    }

    // The working table saved as a workbook, then the card list as the GTINs for
    // code orders; openpyxl reads what was written.
    void workbooksSaved()
    {
        // The second row has quotes in its name and a blank GTIN, so escaping and empty cells both
        // make the trip through the workbook.
        setTable({tableRow({{0, u"9021"_s}, {1, u"Трость"_s}, {14, u"4600000000017"_s}, {15, u"Товар"_s}}),
                  tableRow({{0, u"6302"_s}, {1, u"Пеленка \"Люкс\""_s}, {15, u"Тех. карточка"_s}})});
        const QString saved = home->file(u"cards.xlsx"_s);
        prompt->expectFile(saved);
        form->sbSaveXlsxClick();
        // The name the form proposes in the dialog, which is separate from the path the test
        // answers with.
        QCOMPARE(prompt->requests().last().fileName, u"Описание товаров для НК Textorian ИНН "_s + kInn);
        QString error;
        QJsonObject book = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(book[u"company"_s].toString(), u"Textorian"_s);
        QJsonObject sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        QCOMPARE(sheet[u"paper"_s].toInt(), 9); // A4
        QVERIFY(sheet[u"a1"_s].toObject()[u"bold"_s].toBool());
        QCOMPARE(sheet[u"b2"_s].toObject()[u"border"_s].toArray().first().toString(), u"thin"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        // Starts at row 0, so the titles are compared as well as the two cards.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(cellsOf(rows[r]), form->sgNK->Rows(r));

        // Has to precede list(), which is where the question is asked.
        prompt->expectAnswer(platform::ModalResult::OK); // the list replaces the working table
        list({FakeCatalogue::listedGood(u"4607000000093"_s, u"Трость \"Шаг\""_s, u"draft"_s, {u"draft"_s},
                                        901, u"9021100000"_s)});
        const QString orders = home->file(u"orders.xlsx"_s);
        prompt->expectFile(orders);
        // The same button as above writes a different workbook now that the grid holds the card
        // list: three columns for code orders instead of the attribute table.
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание Gtin для заказов Textorian ИНН "_s + kInn);
        book = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {orders}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Gtin для заказов"_s);
        const QJsonArray list = sheet[u"rows"_s].toArray();
        QCOMPARE(cellsOf(list[0]), (QStringList{u"Кол-во"_s, u"GTIN"_s, u"Наименование"_s}));
        // The quantity is left blank for the user to fill, and the 13-digit GTIN of the list is
        // written with its leading zero.
        QCOMPARE(cellsOf(list[1]), (QStringList{QString(), u"04607000000093"_s, u"Трость \"Шаг\""_s}));
    }

    // "Заполнить": a country of the list goes into every attribute row (an editor row
    // keeps its own column); a typed country is refused; an empty box empties them
    // after the question; Cancel changes nothing.
    void countryFill_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("filled");
        const QString fill = u"ВНИМАНИЕ! Страна производства будет изменена во всех строках таблицы\r\n\r\n"
                             u"    Вы уверены, что хотите заполнить таблицу выбранной страной?"_s;
        const QString clear = u"Вы не выбрали страну производства и она будет удалена во всей таблице\r\n\r\n"
                              u"  Вы уверены, что хотите очистить данные о стране производства ?"_s;
        // The row's CN is the two-letter code inside the brackets of the list entry. A cancelled
        // question leaves the RU that the table started with.
        QTest::newRow("China") << u"156: КИТАЙ (CN|CHN)"_s << true << fill << u"CN"_s;
        QTest::newRow("cancelled") << u"156: КИТАЙ (CN|CHN)"_s << false << fill << u"RU"_s;
        // No question is asked here, only a notice, so the confirmed flag plays no part in this
        // row.
        QTest::newRow("typed") << u"КИТАЙ"_s << false
                               << u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать "
                                  u"из списка"_s
                               << u"RU"_s;
        QTest::newRow("emptied") << QString() << true << clear << QString();
    }
    void countryFill()
    {
        QFETCH(QString, country);
        QFETCH(bool, confirmed);
        QFETCH(QString, message);
        QFETCH(QString, filled);
        // Two attribute rows with RU in column 13, then one editor row added below them. In the
        // editor's layout column 13 holds the size, which is what a fill by column number alone
        // would overwrite.
        setTable({tableRow({{0, u"9021"_s}, {13, u"RU"_s}}), tableRow({{0, u"9021"_s}, {13, u"RU"_s}})});
        describeGloves();
        form->acSize->setCurrentIndex(0);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        const QString size = form->sgNK->Cells(13, 3);
        // An empty size would make the last check pass even after the fill had wiped the column,
        // as in the "emptied" row.
        QVERIFY(!size.isEmpty());
        prompt->clearRecord();
        form->ACcbCountry->setEditText(country);
        // Only the two questions need an answer; the refusal of a typed country just tells. It too
        // begins with "ВНИМАНИЕ! Страна", hence the longer prefix.
        if (message.startsWith(u"ВНИМАНИЕ! Страна производства"_s) || message.startsWith(u"Вы не выбрали"_s))
            prompt->expectAnswer(confirmed ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        form->cbContryClick();
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(form->sgNK->Cells(13, 1), filled);
        QCOMPARE(form->sgNK->Cells(13, 2), filled);
        QCOMPARE(form->sgNK->Cells(13, 3), size);
    }

    // "Обновить данные в выбранной строке": the editors go into the selected attribute
    // row as the attribute table lays them out; a typed country leaves the row's own
    // and says so; the columns no editor holds stay.
    void correctAnAttributeRow()
    {
        setTable({tableRow({{0, u"9021"_s},
                            {1, u"Трость"_s},
                            {8, u"RU"_s},
                            {9, u"M"_s},
                            {11, u"9021109000"_s},
                            {12, u"ГОСТ"_s},
                            {13, u"DE"_s},
                            {14, u"4600000000017"_s},
                            {15, u"Товар"_s},
                            {25, u"901"_s}})});
        form->sgNK->setRow(1);
        // Selecting the row does not by itself stand for the user's click: the handler is called
        // to load the row into the editors, and the two checks below make sure it did before
        // anything is changed.
        form->sgNKClick();
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"9021"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"276: ГЕРМАНИЯ (DE|DEU)"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Трость \"Опора\""_s);
        form->edArtikul->setText(u"T-2"_s);
        form->cbArtikul->setCurrentIndex(0);
        form->edTNVED->setEditText(u"90211"_s); // not a whole code: the row keeps its own
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Техническая карточка"_s));
        form->edDS->setText(u"ЕАЭС RU Д-9"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        // A date without a number: the certificate's number is cleared while its date stays set,
        // and column 20 is expected blank. The declaration has both, so its date is written as
        // 05.03.2024.
        form->edSS->clear();
        form->tSS->setDate(QDate(2024, 4, 1));
        form->cbNoSert->setChecked(false);
        form->edOtkP->setEditText(u"не требуется"_s);
        // The name alone is not the list entry "276: ГЕРМАНИЯ (DE|DEU)", so it counts as typed,
        // and the row keeps its DE although the country is the same.
        form->ACcbCountry->setEditText(u"ГЕРМАНИЯ"_s);
        prompt->clearRecord();
        form->sbCorrectClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно "
                             u"выбирать из списка."_s});
        // value() gives an empty string past the end, so a row that came out too short fails a
        // comparison instead of stopping the run.
        const QStringList cells = form->sgNK->Rows(1);
        QCOMPARE(cells.value(0), u"9021"_s);
        QCOMPARE(cells.value(1), u"Трость \"Опора\""_s);
        QCOMPARE(cells.value(3), u"Модель"_s);
        QCOMPARE(cells.value(4), u"T-2"_s);
        QCOMPARE(cells.value(8), u"RU"_s);
        QCOMPARE(cells.value(9), u"M"_s);
        QCOMPARE(cells.value(11), u"9021109000"_s);
        QCOMPARE(cells.value(12), u"ГОСТ"_s);
        QCOMPARE(cells.value(13), u"DE"_s);
        QCOMPARE(cells.value(15), u"Тех. карточка"_s);
        QCOMPARE(cells.value(17), u"ЕАЭС RU Д-9"_s);
        QCOMPARE(cells.value(18), u"05.03.2024"_s);
        QCOMPARE(cells.value(20), QString());
        QCOMPARE(cells.value(25), u"901"_s);
        QCOMPARE(cells.value(27), QString());
        // The title row must still be that of the attribute table after the correction.
        QCOMPARE(form->sgNK->Cells(7, 0), u"Целевой пол"_s);
    }

    // A card added by the editor keeps the editor's layout: clicked, it comes back
    // into its editors; corrected, it stays in that layout; in a table with attribute
    // rows it is sent as the editor's card beside them.
    void editorRowsKeepTheirLayout()
    {
        setTable({tableRow({{0, u"9021"_s},
                            {1, u"Трость"_s},
                            {2, u"Ортоника"_s},
                            {14, u"4600000000024"_s},
                            {15, u"Товар"_s}})});
        describeGloves();
        form->acSize->setCurrentIndex(1);
        const QString size = form->acSize->currentText();
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // Columns mean other things in this layout: 0 is the name, 5 the kind of GTIN, 6 the
        // category, 8 the service life and 13 the size. In the attribute row above, column 0 is
        // the heading 9021.
        QCOMPARE(form->sgNK->Cells(5, 2), u"Единица товара"_s);
        QCOMPARE(form->sgNK->Cells(6, 2), u"Перчатки хирургические"_s);

        // The editors still hold what describeGloves typed. Emptying them first means that the
        // values checked below can only have come from the row.
        form->ClearKartNK();
        form->edRegMed->clear();
        form->sgNK->setRow(2);
        form->sgNKClick();
        QCOMPARE(form->mmNK->toPlainText(), u"Перчатки хирургические"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Перчатки хирургические"_s);
        QCOMPARE(form->edRegMed->text(), u"РЗН 2019/8641:::SK-1"_s);
        QCOMPARE(form->edKolUpak->text(), u"100"_s);
        QCOMPARE(form->acSize->currentText(), size);
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);

        form->edSrokSlug->setText(u"7"_s);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(8, 2), u"7"_s);
        QCOMPARE(form->sgNK->Cells(5, 2), u"Единица товара"_s);
        QCOMPARE(form->sgNK->Cells(13, 2), size);
        // Had the correction used the attribute layout, this cell would hold the heading 4015
        // instead of the name.
        QCOMPARE(form->sgNK->Cells(0, 2), u"Перчатки хирургические"_s);

        // Sent with the table, each row goes in its own layout: the attribute row by its
        // columns, the editor's row as the editor's card.
        prompt->clearRecord();
        // The sending asks one question. Anything else it raises ends up in unexpected(), whose
        // text is then printed with the failure.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QVERIFY2(prompt->unexpected().isEmpty(), qPrintable(prompt->unexpected().join(u'\n')));
        // Both cards travel in one feed, in the order of the grid: the attribute row is card 0,
        // the editor's row card 1.
        QCOMPARE(catalogue->feeds().size(), 1);
        const json sent = json::parse(catalogue->feeds().first().toStdString());
        QCOMPARE(int(sent.size()), 2);
        // Gives the JSON text of a member, so strings come with their quotes and an array as
        // [231024]; a code sent as a number instead of a string would not match. A missing key
        // throws.
        const auto member = [&](int card, const char* key) {
            return QString::fromStdString(sent.at(card).at(key).dump());
        };
        QCOMPARE(member(0, "gtin"), u"\"4600000000024\""_s);
        QCOMPARE(member(1, "gtin"), u"\"4600000000017\""_s);
        QCOMPARE(member(1, "tnved"), u"\"4015120001\""_s);
        QCOMPARE(member(1, "categories"), u"[231024]"_s);
        shoot(u"two-layouts"_s);
    }

    // A card added with "Добавить в таблицу" and sent with the table goes as the same
    // card the editors send alone: every value the editor took (pack, single-use,
    // composition, country, certificate, service life, size) reaches the catalogue.
    void anAddedCardGoesWithTheTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("singleUse");
        // The first four digits of the code choose the heading, 4015 here and 3926 in the next
        // row; the heading has to offer the category named beside it.
        QTest::newRow("gloves") << u"4015120001"_s << u"Перчатки хирургические"_s << false;
        QTest::newRow("single-use mask")
            << u"3926200000"_s << u"Маски лицевые для защиты дыхательных путей"_s << true;
    }
    void anAddedCardGoesWithTheTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, category);
        QFETCH(bool, singleUse);
        describeGloves();
        form->cbTnved_G->setCurrentIndex(form->cbTnved_G->findText(code.left(4), Qt::MatchStartsWith));
        form->cbTnved_GChange();
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(category));
        // Stops here if the heading does not offer the category, since a failed lookup would only
        // deselect the box and the test would go on with another card.
        QCOMPARE(form->cbKategoriya->currentText(), category);
        form->cbKategoriyaChange();
        form->edTNVED->setEditText(code);
        form->edKolUpak->setText(u"50"_s);
        form->cbColUpak->setCurrentIndex(form->cbColUpak->findText(u"пары"_s));
        // Gloves choose their size from a list, masks have it typed.
        if (form->acSize->count() > 1)
            form->acSize->setCurrentIndex(1);
        else
            form->acSize->setEditText(u"L"_s);
        form->ckOdnoras->setChecked(singleUse);
        form->mmSostav->setPlainText(u"нитрил"_s);
        // Chosen from the list because a typed country is refused. The bracket and bar tie the
        // search to the code, as in "276: ГЕРМАНИЯ (DE|DEU)", and not to letters within a name.
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"(DE|"_s, Qt::MatchContains));
        form->edSrokSlug->setText(u"3"_s);
        form->cbSrokSlug->setCurrentIndex(form->cbSrokSlug->findText(u"мес"_s));

        prompt->clearRecord();
        form->sbSaveOneKardClick();
        // If nothing was sent, the form has said why in a prompt, and those texts become the
        // failure message.
        QVERIFY2(catalogue->feeds().size() == 1, qPrintable(prompt->texts().join(u'\n')));
        // The card as the editors send it, kept as the model for both sendings of the table below.
        json alone = json::parse(catalogue->feeds().first().toStdString()).at(0);

        // The new card sent left its GTIN behind; the table's card goes by it given again.
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The row stands on its own: the editors are emptied before the sending.
        form->ClearKartNK();
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbDraftAllClick();
        QVERIFY2(prompt->unexpected().isEmpty(), qPrintable(prompt->unexpected().join(u'\n')));
        QCOMPARE(catalogue->feeds().size(), 2);
        const json drafts = json::parse(catalogue->feeds().last().toStdString());
        QCOMPARE(int(drafts.size()), 1);
        // The cards are compared as dumped text, so a failure prints both. ordered_json keeps the
        // order of the keys, which therefore has to agree too, not just the values.
        QCOMPARE(QString::fromStdString(drafts.at(0).dump()), QString::fromStdString(alone.dump()));

        // Checked and sent to moderation: the same card, nothing asked about it.
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QVERIFY2(prompt->unexpected().isEmpty(), qPrintable(prompt->unexpected().join(u'\n')));
        QCOMPARE(catalogue->feeds().size(), 3);
        // The one difference allowed. A new key goes to the end of an ordered object, so the
        // moderated card has to carry moderation as its last member. The row sent is the same one
        // as before: sending drafts leaves it in the table.
        alone["moderation"] = 1;
        const json moderated = json::parse(catalogue->feeds().last().toStdString());
        QCOMPARE(QString::fromStdString(moderated.at(0).dump()), QString::fromStdString(alone.dump()));
    }

    // The set members: a row added is selected with the delete button shown, and the
    // selected row deleted.
    void setMembers()
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        const int rows = form->sgNabor->RowCount();
        // Fills the last row, which is the one the user types a member into.
        form->sgNabor->setRows(rows - 1, {u"4600000000017"_s, u"2"_s, u"Трость"_s});
        form->sbAddTovarNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), rows + 1);
        // Rows count from 0, so index rows is the new last row: with 2 rows before, there are 3
        // now and row 2 is selected.
        QCOMPARE(form->sgNabor->Row(), rows);
        // The form is never shown in the test, so isVisible would be false for any button;
        // isVisibleTo tells whether it would appear once the form is.
        QVERIFY(form->sbDelTovarNabor->isVisibleTo(form.get()));
        form->sgNabor->setRows(rows, {u"4600000000024"_s, u"1"_s, u"Костыль"_s});
        // Selects the first member, not the last row, so that the deletion has to move the one
        // below it up: "4600000000024" is then found at rows - 1.
        form->sgNabor->setRow(rows - 1);
        form->sbDelTovarNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), rows);
        QCOMPARE(form->sgNabor->Cells(0, rows - 1), u"4600000000024"_s);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it for
// the slots to be found and linked.
TEXTORIAN_TEST_MAIN(TestWheelchairsTools)
#include "tst_wheelchairstools.moc"
