/*
 * Checks the free functions that turn sheets and text lines into order rows, match them with a
 * grid of product cards, delete and search grid lines, and write a grid out as xlsx. Tests with a
 * _data method run once per row added there. Input is built in memory by the helpers below, as
 * rows in which a cell's column number carries its meaning. The functions return string rows or
 * change the grid they are given, and the tests compare either result. Only exportedWorkbook
 * writes a file, which a Python script then reads back.
 */
#include "orders/OrderTableFiles.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace OrderTableFiles;

namespace {

using Rows = QList<QStringList>;

// The release method that keeps the standard columns even for toys; the import method named owner
// in sheetRows_data is the one that can bring the owner column.
const QString kMethod = u"Производство в РФ"_s;
const QString kUnit = u"Единица товара"_s;
const QString kSet = u"Набор с вложениями"_s;

// Loads rows into a grid whose row 0 is the fixed title row. A row may be shorter than cols: the
// lines of cardsFillLines have 6 cells in 9 columns, and the test counts on the rest reading as
// empty.
void fill(platform::StringGrid& g, const Rows& rows, int cols)
{
    g.setColCount(cols);
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        g.setRows(r, rows[r]);
    g.setFixedRows(1);
}

// A card row of 30 columns: GTIN, name, and the cells given by column.
QStringList card(const QString& gtin, const QString& name, const QList<std::pair<int, QString>>& cells = {})
{
    // This makes 30 empty strings, so the columns given in cells must lie between 0 and 29.
    QStringList row(30);
    row[1] = gtin;
    row[2] = name;
    for (const auto& [col, text] : cells)
        row[col] = text;
    return row;
}

// A workbook sheet of 30 columns, cells by column.
QStringList sheetRow(const QList<std::pair<int, QString>>& cells)
{
    QStringList row(30);
    // Columns 25 to 29 carry filler that no expected row contains, so a reader that copies too
    // many columns fails the comparison.
    for (int c = 25; c < 30; ++c)
        row[c] = u"лишняя"_s;
    for (const auto& [col, text] : cells)
        row[col] = text;
    return row;
}

// Makes a JSON array comparable with a string list. A number, a boolean or null gives an empty
// string, and a value that is not an array gives an empty list.
QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const auto& x : v.toArray())
        out << x.toString();
    return out;
}

} // namespace

// The order table's files without the window: list rows, workbook and text order
// lists, marks, line deletion, the card search and the workbook of the order grid as
// openpyxl reads it.
class TestOrderTableFiles : public QObject
{
    Q_OBJECT
private slots:
    // One 30-column sheet read as each kind of list: the GTIN and quantity are the
    // first word of their cells, names keep their quotes, rows without a quantity are
    // skipped, empty cells become a blank.
    void sheetRows_data()
    {
        // withOwner chooses between ten digits with blanks around them and nine digits, which do
        // not count as an INN. rows includes the title row, so a case also fixes the column set: 6
        // standard columns, 7 with an owner, 9 for milk.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("withOwner"); // column D of the first line holds an INN
        QTest::addColumn<Rows>("rows");
        const QString owner = u"Вне производства, импорта"_s;
        const QStringList standard{u"№"_s,      u"ГТИН"_s,   u"Способ выпуска"_s,
                                   u"Кол-во"_s, u"Тип КМ"_s, u"Наименование"_s};
        QTest::newRow("standard") << u"lp"_s << kMethod << true
                                  << Rows{standard,
                                          {u"1"_s, u"04601234567890"_s, kMethod, u"10"_s, kUnit,
                                           u"Платье \"Лето\""_s},
                                          {u"2"_s, u"04602222222222"_s, kMethod, u"5"_s, kUnit, u" "_s}};
        // The next two cases stay with toys but take away first the INN, then the import method,
        // and both fall back to the six standard columns. Once the owner column is there, later
        // lines are not held to the INN form: the second one shows 1234x.
        QTest::newRow("toys with owners")
            << u"toys"_s << owner << true
            << Rows{{u"№"_s, u"ГТИН"_s, u"Способ выпуска"_s, u"Кол-во"_s, u"Тип КМ"_s, u"ИНН владельца"_s,
                     u"Наименование"_s},
                    {u"1"_s, u"04601234567890"_s, owner, u"10"_s, kUnit, u"7701234567"_s,
                     u"Платье \"Лето\""_s},
                    {u"2"_s, u"04602222222222"_s, owner, u"5"_s, kUnit, u"1234x"_s, u" "_s}};
        QTest::newRow("toys without an owner INN")
            << u"toys"_s << owner << false
            << Rows{standard,
                    {u"1"_s, u"04601234567890"_s, owner, u"10"_s, kUnit, u"Платье \"Лето\""_s},
                    {u"2"_s, u"04602222222222"_s, owner, u"5"_s, kUnit, u" "_s}};
        QTest::newRow("toys made here")
            << u"toys"_s << kMethod << true
            << Rows{standard,
                    {u"1"_s, u"04601234567890"_s, kMethod, u"10"_s, kUnit, u"Платье \"Лето\""_s},
                    {u"2"_s, u"04602222222222"_s, kMethod, u"5"_s, kUnit, u" "_s}};
        // Milk adds three columns at the end, filled from sheet columns 5, 7 and 13. The second
        // line has nothing there and gets a single space in each.
        QTest::newRow("milk") << u"milk"_s << kMethod << false
                              << Rows{standard + QStringList{u"Упаковка"_s, u"Вес/Объем"_s, u"Жирность"_s},
                                      {u"1"_s, u"04601234567890"_s, kMethod, u"10"_s, kUnit,
                                       u"Платье \"Лето\""_s, u"бутылка \"ПЭТ\""_s, u"1 л"_s, u"3,2%"_s},
                                      {u"2"_s, u"04602222222222"_s, kMethod, u"5"_s, kUnit, u" "_s, u" "_s,
                                       u" "_s, u" "_s}};
    }
    void sheetRows()
    {
        QFETCH(QString, group);
        QFETCH(QString, method);
        QFETCH(bool, withOwner);
        QFETCH(Rows, rows);
        // The line whose quantity is three spaces drops out and takes no number, so the one after
        // it is still 2. In that last line " 5 7" is read as 5 and " 04602222222222 x" as
        // 04602222222222.
        const platform::XlsxSheet sheet = platform::XlsxSheet::fromRows(
            {sheetRow({{0, u"Количество"_s}, {1, u"GTIN"_s}, {2, u"Наименование"_s}, {3, u"ИНН"_s}}),
             sheetRow({{0, u"10"_s},
                       {1, u"04601234567890"_s},
                       {2, u"Платье \"Лето\""_s},
                       {3, withOwner ? u" 7701234567 "_s : u"770123456"_s},
                       {5, u"бутылка \"ПЭТ\""_s},
                       {7, u"1 л"_s},
                       {13, u"3,2%"_s}}),
             sheetRow({{0, u"   "_s}, {1, u"04600000000001"_s}, {2, u"без количества"_s}}),
             sheetRow({{0, u" 5 7"_s}, {1, u" 04602222222222 x"_s}, {3, u"1234x"_s}})});
        const OrderRows list = OrderRowsFromSheet(sheet, group, method, kUnit);
        QCOMPARE(list.rows, rows);
        // The kind returned with the rows must agree with their width, for example 7 for toys with
        // an owner.
        QCOMPARE(ListColumns(list.kind), int(rows[0].size()));
    }

    void sheetWithoutLines()
    {
        // When no line has a quantity, the title row is left out as well, so isEmpty() is enough
        // to detect a list without lines.
        const platform::XlsxSheet sheet = platform::XlsxSheet::fromRows(
            {{u"Количество"_s, u"GTIN"_s, u"Наименование"_s}, {QString(), u"04601234567890"_s, u"x"_s}});
        QVERIFY(OrderRowsFromSheet(sheet, u"lp"_s, kMethod, kUnit).rows.isEmpty());
    }

    void textList_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("accepted");
        // One line decides whether a file is a text order list: 13 or 14 digits, then a semicolon.
        // Six digits or a comma are turned down.
        QTest::newRow("EAN-13") << u"4601234567890;10"_s << true;
        QTest::newRow("GTIN") << u"04601234567890;10"_s << true;
        QTest::newRow("comma") << u"4601234567890,10"_s << false;
        QTest::newRow("short") << u"460123;10"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void textList()
    {
        QFETCH(QString, line);
        QFETCH(bool, accepted);
        QCOMPARE(IsTextOrderList(line), accepted);
    }

    void textRows()
    {
        // No title row comes back here. The 13-digit code gets a leading zero, and blanks around
        // GTIN and quantity are trimmed. A line without a quantity is kept with a single space,
        // where the workbook reader drops it. With 6 columns asked for, the fifth field c of the
        // second line lands in column 5, and a, b and the sixth field do not appear.
        const Rows rows = OrderRowsFromText(
            {u"4601234567890;10"_s, u"04601234567891 ; 7;a;b;c;лишнее"_s, u"04601234567892;"_s}, kMethod,
            kUnit, 6);
        const Rows expected{
            {u"1"_s, u"04601234567890"_s, kMethod, u"10"_s, kUnit, QString()},
            {u"2"_s, u"04601234567891"_s, kMethod, u"7"_s, kUnit, u"c"_s},
            {u"3"_s, u"04601234567892"_s, kMethod, u" "_s, kUnit, QString()},
        };
        QCOMPARE(rows, expected);
    }

    // The first card of a GTIN is marked; milk lines take their code type and
    // attributes from it; the text list takes the names.
    void cardsFillLines_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("milk");
        QTest::newRow("workbook") << false << false;
        QTest::newRow("workbook, milk") << false << true;
        QTest::newRow("text") << true << false;
        QTest::newRow("text, milk") << true << true;
    }
    void cardsFillLines()
    {
        QFETCH(bool, text);
        QFETCH(bool, milk);
        platform::StringGrid cards, lines;
        // Two cards share 04600000000002 to show that the first one wins, and the last card has no
        // order line. For milk, true in column 16 makes the line a set and inner-pack in column 18
        // makes it a group pack.
        fill(cards,
             {card(u"GTIN"_s, u"Наименование"_s),
              card(u"04600000000001"_s, u"Молоко"_s,
                   {{5, u"бутылка"_s}, {7, u"1 л"_s}, {13, u"3,2"_s}, {18, u"inner-pack"_s}}),
              card(u"04600000000002"_s, u"Набор сыров"_s, {{16, u"true"_s}}),
              card(u"04600000000002"_s, u"Повтор"_s), card(u"04600000000003"_s, u"Кефир"_s)},
             30);
        // The third GTIN has no card, so its line must keep its code type and empty name. Columns
        // 6 to 8 lie beyond the given cells and leave room for the milk attributes.
        fill(lines,
             {{u"№"_s, u"GTIN"_s, u"Способ"_s, u"Кол-во"_s, u"Тип КМ"_s, u"Наименование"_s},
              {u"1"_s, u"04600000000001"_s, kMethod, u"1"_s, kUnit, QString()},
              {u"2"_s, u"04600000000002"_s, kMethod, u"2"_s, kUnit, QString()},
              {u"3"_s, u"04600000000009"_s, kMethod, u"3"_s, kUnit, QString()}},
             9);
        if (text)
            FillTextLinesFromCards(lines, cards, milk);
        else
            MarkSheetLines(lines, cards, milk);

        // The marks stand at the first two cards; the repeat in row 3 and the card without an
        // order in row 4 stay blank, whichever function ran.
        QCOMPARE(cards.Cols(kOrderMark), QStringList({u""_s, u"1"_s, u"1"_s, u""_s, u""_s}));
        const QStringList types = milk ? QStringList{u"Групповая потреб. упаковка"_s, u"Набор"_s, kUnit}
                                       : QStringList{kUnit, kUnit, kUnit};
        QCOMPARE(lines.Cols(4).mid(1), types);
        QCOMPARE(lines.Cols(5).mid(1), text ? QStringList({u"Молоко"_s, u"Набор сыров"_s, u""_s})
                                            : QStringList({u""_s, u""_s, u""_s}));
        // The attributes are filled only for milk text lists; milk lines from a workbook already
        // bring them from the sheet.
        QCOMPARE(lines.Rows(1).mid(6, 3), text && milk ? QStringList({u"бутылка"_s, u"1 л"_s, u"3,2"_s})
                                                       : QStringList({u""_s, u""_s, u""_s}));
        // The mark is taken off by GTIN in the same grid, so this step relies on the marks set
        // above, and the other card's mark must survive.
        UnmarkZakazRow(cards, u"04600000000002"_s);
        QCOMPARE(cards.Cols(kOrderMark), QStringList({u""_s, u"1"_s, u""_s, u""_s, u""_s}));
    }

    void deleteLine_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("setId"); // of the set line
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("left"); // GTINs, numbered 1 to n
        const QString a = u"04600000000001"_s, b = u"04600000000002"_s, c = u"04600000000003"_s,
                      d = u"04600000000004"_s;
        // deleted is compared in order: the set line first, then its components from the bottom
        // up, hence a, c, b. The components share the set line's id in column 9.
        QTest::newRow("set with its components")
            << 1 << u"Nabor1700000000"_s << QStringList{a, c, b} << QStringList{d};
        QTest::newRow("one component") << 2 << u"Nabor1700000000"_s << QStringList{b} << QStringList{a, c, d};
        // The id cells are blank throughout this case. A blank id must not count as a match, or b,
        // c and d would go together with a.
        QTest::newRow("set line without a set id")
            << 1 << QString() << QStringList{a} << QStringList{b, c, d};
        QTest::newRow("plain line") << 4 << u"Nabor1700000000"_s << QStringList{d} << QStringList{a, b, c};
    }
    void deleteLine()
    {
        QFETCH(int, row);
        QFETCH(QString, setId);
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, left);
        platform::StringGrid g;
        const QString otherSet = setId.isEmpty() ? QString() : setId;
        fill(g,
             {{u"№"_s, u"GTIN"_s, u"Способ"_s, u"Кол-во"_s, u"Тип КМ"_s, {}, {}, {}, {}, u"Id набора"_s},
              {u"1"_s, u"04600000000001"_s, kMethod, u"1"_s, kSet, {}, {}, {}, {}, setId},
              {{}, u"04600000000002"_s, kMethod, u"2"_s, kUnit, {}, {}, {}, {}, otherSet},
              {{}, u"04600000000003"_s, kMethod, u"3"_s, kUnit, {}, {}, {}, {}, otherSet},
              {u"2"_s, u"04600000000004"_s, kMethod, u"4"_s, kUnit}},
             10);
        QCOMPARE(DeleteOrderLine(g, row), deleted);
        QCOMPARE(g.Cols(1).mid(1), left);
        QStringList numbers;
        for (int i = 1; i <= left.size(); ++i)
            numbers << QString::number(i);
        // What remains is numbered afresh from 1, components included: once b is gone, a, c and d
        // read 1, 2 and 3, although c had no number before.
        QCOMPARE(g.Cols(0).mid(1), numbers);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("found"); // GTINs
        // An empty title searches the columns after the first and ignores case. A known title
        // limits the search to its column, and an unknown one falls back to column 0, the one
        // place where xyz stands.
        QTest::newRow("any column, other case") << u"ЛЕТО"_s << QString() << QStringList{u"04600000000001"_s};
        QTest::newRow("only in column 0") << u"xyz"_s << QString() << QStringList();
        QTest::newRow("by title") << u"набор"_s << u"Тип карточки"_s << QStringList{u"04600000000002"_s};
        QTest::newRow("title not found: column 0")
            << u"xyz"_s << u"Нет такой"_s << QStringList{u"04600000000003"_s};
        // Matching is by substring: 04600000000001 has ten zeros between 046 and its last digit,
        // and so do the other two.
        QTest::newRow("GTIN part") << u"0000000000"_s << QString()
                                   << QStringList{u"04600000000001"_s, u"04600000000002"_s,
                                                  u"04600000000003"_s};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(QStringList, found);
        platform::StringGrid cards;
        fill(cards,
             {{u"№"_s, u"GTIN"_s, u"Наименование"_s, u"Тип карточки"_s},
              {u"1"_s, u"04600000000001"_s, u"Платье \"Лето\""_s, u"Единица товара"_s},
              {u"2"_s, u"04600000000002"_s, u"Набор платьев"_s, u"Набор"_s},
              {u"xyz"_s, u"04600000000003"_s, u"Шарф"_s, u"Единица товара"_s}},
             4);
        const Rows rows = SearchCards(cards, text, column);
        QStringList gtins;
        for (const QStringList& r : rows)
            gtins << r.value(1);
        QCOMPARE(gtins, found);
        // QCOMPARE above returns on a mismatch, so when rows is not empty, found is not empty
        // either and first() is allowed.
        if (!rows.isEmpty() && found.first().endsWith(u'1'))
            QCOMPARE(rows.first().value(2), u"Платье \"Лето\""_s); // quotes come back whole
    }

    // The order grid's workbook as another program sees it.
    void exportedWorkbook_data()
    {
        QTest::addColumn<SessionGrid::Mode>("mode");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<int>("widthA");
        QTest::addColumn<int>("widthB");
        // a1 and the widths are what the file should hold. The grid itself has № with 40 and 150
        // pixels: the card list changes the title and widens A to 90, the order list widens B to
        // 200, and the last mode keeps the grid's values.
        QTest::newRow("card list") << SessionGrid::Mode::GTIN << 2 << u"Количество"_s << 90 << 150;
        QTest::newRow("orders") << SessionGrid::Mode::ZAKAZ << 2 << u"№"_s << 40 << 200;
        QTest::newRow("titles only") << SessionGrid::Mode::DOKUMENT << 0 << u"№"_s << 40 << 150;
    }
    void exportedWorkbook()
    {
        QFETCH(SessionGrid::Mode, mode);
        QFETCH(int, dataRows);
        QFETCH(QString, a1);
        QFETCH(int, widthA);
        QFETCH(int, widthB);
        testsupport::TempHome home;
        platform::StringGrid g;
        // Quotes and angle brackets have to be escaped in the sheet's XML and come back whole; the
        // missing name must come back empty.
        Rows rows{{u"№"_s, u"GTIN"_s, u"Наименование"_s, u"Скрытая"_s},
                  {u"1"_s, u"04600000000001"_s, u"Платье \"Лето\" <м>"_s, u"x"_s},
                  {u"2"_s, u"04600000000002"_s, QString(), u"y"_s}};
        fill(g, rows.mid(0, dataRows + 1), 4);
        g.setColWidths(0, 40);
        g.setColWidths(1, 150);
        g.setColWidths(2, 220);
        // A width of -1 hides the column. It is still exported with its texts and marked as
        // hidden.
        g.setColWidths(3, -1);
        const QString path = home.file(u"grid.xlsx"_s);
        QString error;
        QVERIFY2(SaveGridXlsx(g, ExportSheetName(TabSuz, mode), mode, path, &error), qPrintable(error));

        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(),
                 mode == SessionGrid::Mode::GTIN ? u"Описания товаров"_s : u"Список документов"_s);
        const QJsonArray got = sheet[u"rows"_s].toArray();
        QCOMPARE(got.size(), dataRows + 1);
        QCOMPARE(strings(got[0]), QStringList({a1, u"GTIN"_s, u"Наименование"_s, u"Скрытая"_s}));
        for (int r = 1; r <= dataRows; ++r) {
            QStringList expected = rows[r];
            // Column A of the data lines yields no text. strings() gives an empty string for a
            // blank cell and for a number alike, so this check does not tell them apart.
            expected[0].clear();
            QCOMPARE(strings(got[r]), expected);
        }
        QVERIFY(sheet[u"a1"_s][u"bold"_s].toBool());
        QVERIFY(sheet[u"a1"_s][u"centre"_s].toBool());
        QCOMPARE(strings(sheet[u"a1"_s][u"border"_s]), QStringList({u""_s, u""_s, u""_s, u""_s}));
        // With titles only there is no data cell to look at. Data cells differ from titles by thin
        // borders on four sides and normal weight.
        if (dataRows) {
            QCOMPARE(strings(sheet[u"b2"_s][u"border"_s]), QStringList({"thin", "thin", "thin", "thin"}));
            QCOMPARE(strings(sheet[u"a2"_s][u"border"_s]), QStringList({"thin", "thin", "thin", "thin"}));
            QVERIFY(!sheet[u"b2"_s][u"bold"_s].toBool());
        }
        const QJsonObject cols = sheet[u"cols"_s].toObject();
        // Excel's width unit for pixels of the default font: (px - 5) / 7 characters.
        const auto width = [&cols](int col) { return cols[QString::number(col)][u"width"_s].toDouble(); };
        // For 90 pixels the formula gives 85 / 7 = 12.14 characters, for 40 it gives 5. The
        // tolerance of 0.75 is about 5 pixels, far below the 50 that separate the expected widths
        // of A, or of B, between modes.
        QVERIFY2(qAbs(width(0) - (widthA - 5) / 7.0) < 0.75, qPrintable(QString::number(width(0))));
        QVERIFY2(qAbs(width(1) - (widthB - 5) / 7.0) < 0.75, qPrintable(QString::number(width(1))));
        QVERIFY(qAbs(width(2) - (220 - 5) / 7.0) < 0.75);
        QVERIFY(cols[u"3"_s][u"hidden"_s].toBool());
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
    }
};

// The test class has Q_OBJECT in a .cpp file, so the moc output must be included after it.
TEXTORIAN_TEST_MAIN(TestOrderTableFiles)
#include "tst_ordertablefiles.moc"
