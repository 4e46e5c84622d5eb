#include "marketplaces/ReportImport.h"
#include "platform/Xlsx.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportImport;

namespace {

const QChar kGs(0x1D);
// "01", GTIN, "21", a 13-character serial: 31 characters.
const QString kCode = u"0104601234567890215abcdefghijkl"_s;
// The same length, a serial that holds "-91".
const QString kSerial91 = u"010460123456789021AB-91CDEFGHIJ"_s;

} // namespace

// The sales reports read from workbooks written with our own xlsx writer: every
// layout's column moves, the code spellings and their cut by product group, prices,
// the OZON reports' rows, the sheet list.
class TestReportImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

    // The rows written as one sheet and read back as the program reads a report.
    Table roundTrip(const QList<QStringList>& rows, int* columns = nullptr)
    {
        platform::XlsxWriter w;
        w.addSheet(u"Отчет"_s);
        for (const QStringList& r : rows)
            w.appendRow(r);
        const QString path = home->file(u"report.xlsx"_s);
        QString error;
        if (!w.save(path, &error))
            qFatal("%s", qPrintable(error));
        platform::XlsxSheet sheet;
        if (!platform::readXlsxFirstSheet(path, sheet, &error))
            qFatal("%s", qPrintable(error));
        if (columns)
            *columns = sheet.columnCount;
        return sheetTable(sheet);
    }

private slots:
    void init() { home = std::make_unique<testsupport::TempHome>(); }
    void cleanup() { home.reset(); }

    // One sale in each Wildberries layout: its cell i holds "v<i>" except the code
    // and price, and the columns it lands in follow the layout's table; -1 where the
    // layout has no such column.
    void wbLayouts_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("firstTitle");
        // code, receipt, date, KKT, price, operation, country, currency
        QTest::addColumn<QList<int>>("from");
        QTest::newRow("13 columns") << 13 << u"Страна"_s << QList<int>{3, 7, 8, -1, 1, 6, 0, 2};
        QTest::newRow("10, task report") << 10 << u"№ задания"_s << QList<int>{2, 3, 7, -1, 4, 8, -1, -1};
        // No move touches the eleventh column of a task report: it stays where it was.
        QTest::newRow("11, task report") << 11 << u"№ задания"_s << QList<int>{2, 3, 7, -1, 4, 8, 10, -1};
        QTest::newRow("10, other") << 10 << u"Страна"_s << QList<int>{3, 6, 7, -1, 1, 5, 0, 2};
        QTest::newRow("11, other") << 11 << u"Страна"_s << QList<int>{3, 6, 7, -1, 1, 5, 0, 2};
        QTest::newRow("8 columns") << 8 << u"Операция"_s << QList<int>{5, 1, 2, 3, 6, 0, -1, -1};
        QTest::newRow("9 columns") << 9 << u"Операция"_s << QList<int>{6, 2, 3, 4, 7, 0, -1, -1};
        QTest::newRow("12 columns, as they are") << 12 << u"№"_s << QList<int>{1, 5, 6, 7, 8, 9, 10, 11};
    }
    void wbLayouts()
    {
        QFETCH(int, columns);
        QFETCH(QString, firstTitle);
        QFETCH(QList<int>, from);
        QStringList title, sale, shortCode;
        for (int i = 0; i < columns; ++i) {
            title << u"h"_s + QString::number(i);
            sale << u"v"_s + QString::number(i);
            shortCode << u"w"_s + QString::number(i);
        }
        title[0] = firstTitle;
        sale[from[0]] = kCode;
        sale[from[4]] = u"250"_s;
        shortCode[from[0]] = u"0104"_s;
        int read = 0;
        const Table sheet = roundTrip({title, sale, shortCode}, &read);
        const Table rows = wbReport(sheet, read, u"lp"_s).rows;
        QCOMPARE(read, columns);
        // The title row and the row of a four-character code are gone.
        QCOMPARE(rows.size(), 1);
        const QStringList& r = rows[0];
        QCOMPARE(r.size(), 12);
        QCOMPARE(r[Number], u"1"_s);
        QCOMPARE(r[Code], kCode);
        QCOMPARE(r[Tail], QString());
        QCOMPARE(r[Price], u"250,00"_s);
        const int grid[] = {Receipt, ReceiptDate, Kkt, -1, Operation, Country, Currency};
        for (int k = 1; k < 8; ++k) {
            if (k == 4)
                continue;
            const int col = grid[k - 1];
            QCOMPARE(r[col], from[k] < 0 ? QString() : u"v"_s + QString::number(from[k]));
        }
        // Every layout with moves empties the columns the status check fills.
        if (columns != 12) {
            QCOMPARE(r[3], QString());
            QCOMPARE(r[4], QString());
        }
    }

    // The task report's own spellings of code, date and operation.
    void taskReport()
    {
        const QStringList title = {u"№ задания"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s,
                                   u"e"_s,         u"f"_s, u"g"_s, u"h"_s, u"i"_s};
        QStringList sale = {u"1"_s,
                            u"x"_s,
                            u"(01)04601234567890(21)5abcdefghijkl"_s,
                            u"77"_s,
                            u"99.9"_s,
                            u"x"_s,
                            u"x"_s,
                            u"10:15:00 12.05.2024"_s,
                            u"Продажа"_s,
                            u"x"_s};
        QStringList back = sale;
        back[8] = u"Возврат"_s;
        back[7] = u"12.05.2024"_s;
        int columns = 0;
        const Table sheet = roundTrip({title, sale, back}, &columns);
        const Table rows = wbReport(sheet, columns, u"lp"_s).rows;
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][Code], kCode);
        QCOMPARE(rows[0][ReceiptDate], u"12.05.2024"_s);
        QCOMPARE(rows[0][Operation], u"Вывод из оборота"_s);
        QCOMPARE(rows[0][Receipt], u"77"_s);
        QCOMPARE(rows[0][Price], u"99,90"_s);
        QCOMPARE(rows[1][Operation], u"Возврат в оборот"_s);
        QCOMPARE(rows[1][Number], u"2"_s);
    }

    // Code cells as the reports write them, normalised and cut by the product group.
    void codes_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        QTest::newRow("{GS} marks, clothing cut at 31")
            << kCode + u"{GS}91EE10{gs}92abcd"_s << u"lp"_s << kCode << u"91EE1092abcd"_s;
        QTest::newRow("?91 and ?92 become separators")
            << kCode + u"?91EE10?92abcd"_s << u"lp"_s << kCode << kGs + u"91EE10"_s + kGs + u"92abcd"_s;
        QTest::newRow("-93 too") << kCode + u"-93abcd"_s << u"shoes"_s << kCode << kGs + u"93abcd"_s;
        QTest::newRow("{FNC1} and blanks go")
            << u"{FNC1}01046012345 67890215abcdefghijkl"_s << u"lp"_s << kCode << QString();
        QTest::newRow("GTIN first gets 01") << kCode.mid(2) << u"lp"_s << kCode << QString();
        QTest::newRow("escaped quotes") << u"010460123456789021a\\b&#39;c&#34;d"_s << u"lp"_s
                                        << u"010460123456789021a\"b'c\"d"_s << QString();
        QTest::newRow("chemistry cut at 24") << u"010460123456789021abcdef123456"_s << u"chemistry"_s
                                             << u"010460123456789021abcdef"_s << u"123456"_s;
        QTest::newRow("radio keeps 38")
            << kCode + u"1234567"_s << u"radio"_s << kCode + u"1234567"_s << QString();
        QTest::newRow("gadgets cut at 38")
            << kCode + u"1234567ABCD"_s << u"gadgets"_s << kCode + u"1234567"_s << u"ABCD"_s;
        QTest::newRow("24 characters stay")
            << u"010460123456789021abcdef"_s << u"lp"_s << u"010460123456789021abcdef"_s << QString();
        // A serial may hold "-91" or "?92": only where the code ends is it a separator.
        QTest::newRow("serial holding -91 stays whole") << kSerial91 << u"lp"_s << kSerial91 << QString();
        QTest::newRow("serial holding ?92, tail written with -")
            << kSerial91.left(20) + u"?92"_s + kSerial91.mid(23) + u"-91EE10-92abcd"_s << u"lp"_s
            << kSerial91.left(20) + u"?92"_s + kSerial91.mid(23) << kGs + u"91EE10"_s + kGs + u"92abcd"_s;
        QTest::newRow("the 92 element keeps its -93")
            << kSerial91 + u"-91EE10-92ab-93cd"_s << u"shoes"_s << kSerial91
            << kGs + u"91EE10"_s + kGs + u"92ab-93cd"_s;
        QTest::newRow("chemistry ends at 24") << u"010460123456789021ab-91c?93abcd"_s << u"chemistry"_s
                                              << u"010460123456789021ab-91c"_s << kGs + u"93abcd"_s;
    }
    void codes()
    {
        QFETCH(QString, cell);
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        const QStringList title = {u"№"_s, u"КИ"_s};
        int columns = 0;
        const Table sheet = roundTrip({title, {u"1"_s, cell}}, &columns);
        const Table rows = wbReport(sheet, columns, group).rows;
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][Code], code);
        QCOMPARE(rows[0][Tail], tail);
    }

    void prices_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << u"250"_s << u"250,00"_s;
        QTest::newRow("one decimal") << u"199.5"_s << u"199,50"_s;
        QTest::newRow("two decimals") << u"1234.56"_s << u"1234,56"_s;
        QTest::newRow("comma") << u"12,3"_s << u"12,30"_s;
        // Thousands grouped by a blank must not reach the kopecks as "1 23456".
        QTest::newRow("blank thousands") << u"1 234,56"_s << u"1234,56"_s;
        QTest::newRow("no-break blank") << u"1\u00A0234.5"_s << u"1234,50"_s;
        // A third decimal is rounded to kopecks, half away from zero, never kept.
        QTest::newRow("three decimals up") << u"99.999"_s << u"100,00"_s;
        QTest::newRow("three decimals, comma") << u"12,345"_s << u"12,35"_s;
        QTest::newRow("three decimals down") << u"12,344"_s << u"12,34"_s;
        QTest::newRow("half a kopeck") << u"0.005"_s << u"0,01"_s;
        // What is no price is not made one.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << u" "_s << QString();
        QTest::newRow("letters") << u" нет "_s << u"нет"_s;
    }
    void prices()
    {
        QFETCH(QString, price);
        QFETCH(QString, text);
        QCOMPARE(wbPrice(price), text);
    }

    // The rows the grid cannot take as the report has them are named by their row in
    // the report: a code whose written separator is not where the group's code ends
    // is left out, never cut; a row without a price keeps its empty price.
    void refusedRows()
    {
        const QStringList title = {u"№"_s, u"Цена"_s, u"x"_s, u"КИ"_s};
        const auto sale = [](const QString& cis, const QString& price) {
            return QStringList{u"Россия"_s, price, u"RUB"_s, cis};
        };
        // Some 13-column report: code in the fourth column, price in the second.
        QList<QStringList> sheet = {title,
                                    sale(kCode, QString()),
                                    sale(kSerial91 + u"91EE1092abcd"_s, u"10"_s),
                                    sale(kSerial91, u"цена"_s),
                                    sale(u"010460123456789021ab-93cdef"_s + u"3103000123"_s, u"5"_s),
                                    sale(kCode, u"99.999"_s)};
        for (QStringList& r : sheet)
            while (r.size() < 13)
                r << u"x"_s;
        int columns = 0;
        const Table table = roundTrip(sheet, &columns);
        const WbReport read = wbReport(table, columns, u"lp"_s);
        QCOMPARE(columns, 13);
        QCOMPARE(read.unplacedCodes, (QList<int>{3, 5}));
        // Rows kept are named by their number in the grid; rows left out by the report's.
        QCOMPARE(read.withoutPrice, (QList<int>{1, 2}));
        QCOMPARE(read.rows.size(), 3);
        QCOMPARE(read.rows[0][Price], QString());
        QCOMPARE(read.rows[1][Code], kSerial91);
        QCOMPARE(read.rows[1][Price], u"цена"_s);
        QCOMPARE(read.rows[2][Price], u"100,00"_s);
        QCOMPARE(read.rows[2][Number], u"3"_s);
    }

    // OZON reports: the footer and blank rows go, the layouts of 9 and 12 columns,
    // every price zero, the ISO receipt dates.
    void ozonLayouts_data()
    {
        QTest::addColumn<int>("columns");
        // code, receipt, date, KKT, operation
        QTest::addColumn<QList<int>>("from");
        QTest::newRow("9 columns") << 9 << QList<int>{6, 2, 0, 1, -1};
        QTest::newRow("12 columns") << 12 << QList<int>{8, 3, 0, 4, 2};
    }
    void ozonLayouts()
    {
        QFETCH(int, columns);
        QFETCH(QList<int>, from);
        QStringList title, sale, period, blank;
        for (int i = 0; i < columns; ++i) {
            title << u"h"_s + QString::number(i);
            sale << u"v"_s + QString::number(i);
            blank << QString();
        }
        sale[from[0]] = kCode.mid(2) + u"ABC"_s;
        sale[from[2]] = u"2024-05-12 10:00"_s;
        if (from[4] >= 0)
            sale[from[4]] = u"Продажа"_s;
        blank[3] = u"без первой ячейки"_s;
        period = {u"Период формирования отчета: май"_s};
        int read = 0;
        const Table sheet = roundTrip({title, sale, blank, period}, &read);
        const Table rows = ozonReport(sheet, read);
        QCOMPARE(rows.size(), 1);
        const QStringList& r = rows[0];
        QCOMPARE(r.size(), std::max(columns, 10));
        QCOMPARE(r[Number], u"1"_s);
        QCOMPARE(r[Code], kCode); // "01" in front, cut to 31
        QCOMPARE(r[Receipt], u"v"_s + QString::number(from[1]));
        QCOMPARE(r[ReceiptDate], u"12.05.2024"_s);
        QCOMPARE(r[Kkt], u"v"_s + QString::number(from[3]));
        QCOMPARE(r[Price], u"0,00"_s);
        QCOMPARE(r[Operation], u"Вывод из оборота"_s);
        QCOMPARE(r[2], QString());
    }

    void ozonWithoutCodes()
    {
        QCOMPARE(ozonReport({{QString(), u"a"_s}, {u" "_s, u"b"_s}}, 2).size(), 0);
        QCOMPARE(ozonReport({{u"Заголовок"_s, QString()}}, 2).size(), 0);
    }

    // The sheet opened first, and the supply's QR code from any sheet.
    void sheetList_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("chosen");
        QTest::newRow("one sheet") << QStringList{u"Отчет"_s} << 0;
        QTest::newRow("second titled КИЗ") << QStringList{u"Отчет"_s, u"КИЗ"_s, u"Итог"_s} << 1;
        QTest::newRow("third titled КИЗ") << QStringList{u"Отчет"_s, u"Итог"_s, u"КИЗ"_s} << 2;
        QTest::newRow("three without КИЗ") << QStringList{u"a"_s, u"b"_s, u"c"_s} << 1;
        QTest::newRow("none") << QStringList{} << -1;
    }
    void sheetList()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, chosen);
        QCOMPARE(chosenSheet(titles), chosen);
    }

    void supplyQrCode()
    {
        platform::XlsxWriter w;
        w.addSheet(u"Отчет"_s);
        w.appendRow({u"№"_s, u"КИ"_s});
        w.addSheet(u"Поставка"_s);
        w.appendRow({u"x"_s, u"QR-код поставки"_s});
        w.appendRow({u"x"_s, u"WB-GI-12345678"_s});
        const QString path = home->file(u"book.xlsx"_s);
        QVERIFY(w.save(path));
        platform::XlsxBook book;
        QVERIFY(platform::readXlsx(path, book));
        QCOMPARE(sheetTitles(book), (QStringList{u"Отчет"_s, u"Поставка"_s}));
        QCOMPARE(supplyQr(book), u"WB-GI-12345678"_s);
    }

    void receiptDates()
    {
        QCOMPARE(receiptDate(u"2024-05-12T10:00:00"_s), QDate(2024, 5, 12));
        QCOMPARE(receiptDate(u"12.05.2024"_s), QDate(2024, 5, 12));
        QVERIFY(!receiptDate(u"12 мая"_s).isValid());
    }
};

TEXTORIAN_TEST_MAIN(TestReportImport)
#include "tst_reportimport.moc"
