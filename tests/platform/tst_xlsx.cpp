/*
 * Tests the xlsx writer and reader against each other and against openpyxl, run through Python
 * scripts. Workbooks come from the writer, from scripts, from stored files or from XML packed by
 * the test helpers, and are read back through readXlsx and readXlsxFirstSheet. Further tests call
 * the chunked, streamed and plain-scan readers directly on the XML of one part and demand the same
 * cells and the same error text from each way of reading. Others bound time and memory, stop a
 * read with Esc, and check that refused files and failed saves give their reason.
 */
#include "platform/UserWait.h"
#include "platform/Xlsx.h"
#include "platform/XlsxChunks.h"
#include "support/Bounded.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"
#include "support/Workbooks.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// U+001D separates the fields of a marking code. XML 1.0 does not allow the character itself, so a
// workbook stores it as the escape _x001D_.
const QChar GS(0x1D);

QStringList strings(const QJsonArray& a)
{
    QStringList out;
    for (const auto& v : a)
        out.append(v.isString() ? v.toString() : QString::number(v.toDouble(), 'g', 15));
    return out;
}

using testsupport::sheetXml;

// Rows 1..n of three cells each; row r's cells hold "r-c", the middle one shared.
QByteArray plainRows(int n, const QByteArray& prefix = {})
{
    // Row 3, for example, gets the inline text "3-1" in A3, shared string 1 in B3 and the number 3
    // in C3. The shared index is r % 2, so with the list {even, odd} an odd row reads "odd". The
    // prefix goes before every element name, end tags included.
    QByteArray out;
    for (int r = 1; r <= n; ++r) {
        const QByteArray nr = QByteArray::number(r);
        out += "<" + prefix + "row r=\"" + nr + "\"><" + prefix + "c r=\"A" + nr + "\" t=\"inlineStr\"><" +
               prefix + "is><" + prefix + "t>" + nr + "-1</" + prefix + "t></" + prefix + "is></" + prefix +
               "c><" + prefix + "c r=\"B" + nr + "\" t=\"s\"><" + prefix + "v>" + QByteArray::number(r % 2) +
               "</" + prefix + "v></" + prefix + "c><" + prefix + "c r=\"C" + nr + "\"><" + prefix + "v>" +
               nr + "</" + prefix + "v></" + prefix + "c></" + prefix + "row>";
    }
    return out;
}

// The outcome of one read kept together, so that two ways of reading the same part can be compared
// field by field: success, error text and cells.
struct ReadOut
{
    bool ok = false;
    QString why;
    platform::XlsxSheet sheet;
};

// Reads the XML of a sheet with the same surroundings each time: shared strings "even" and "odd"
// at indices 0 and 1, and cell style 3 treated as a date. What varies is the number of chunks and
// whether the plain byte scan may be used; with plainScan false the full XML reader does the work.
ReadOut readInChunks(const QByteArray& xml, int chunks, bool plainScan = true)
{
    ReadOut out;
    out.ok = platform::xlsxchunks::readSheetCells(xml, {u"even"_s, u"odd"_s}, {3}, false, out.sheet, out.why,
                                                  chunks, plainScan);
    return out;
}

} // namespace

// Qt Test calls a slot whose name ends in _data first to fill a table, then runs the test of that
// name once per table row. A failed QVERIFY or QCOMPARE returns from the slot at once, so anything
// that must be restored has to be restored before the checks.
class TestXlsx : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a text given to the writer with what openpyxl shows for it. They differ where
    // the file holds an escape, because the writer stores these texts inline.
    void cellTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // openpyxl leaves the escapes of inline texts as they are stored
        QTest::addColumn<QString>("openpyxlSees");
        const QString code = QStringLiteral("0104600439930930215Ab!cD'eF");
        QTest::newRow("plain") << QStringLiteral("abc 123") << QStringLiteral("abc 123");
        QTest::newRow("cyrillic") << QStringLiteral("Описания товаров") << QStringLiteral("Описания товаров");
        QTest::newRow("xml specials") << QStringLiteral("<a&b> \"q\"") << QStringLiteral("<a&b> \"q\"");
        QTest::newRow("blanks kept") << QStringLiteral("  x  ") << QStringLiteral("  x  ");
        QTest::newRow("GS") << code + GS + QStringLiteral("91EE10") + GS + QStringLiteral("92abc=")
                            << code + QStringLiteral("_x001D_91EE10_x001D_92abc=");
        // The text itself looks like an escape. The writer has to store its first underscore as
        // _x005F_, or the reader would turn the seven characters _x001D_ into one GS.
        QTest::newRow("escape-like text stays text")
            << QStringLiteral("a_x001D_b") << QStringLiteral("a_x005F_x001D_b");
        // "_x_" has no four hex digits between its underscores, so it is no escape and is stored
        // as it stands; only the GS before it is replaced.
        QTest::newRow("GS beside underscores")
            << QString(GS) + QStringLiteral("_x_") << QStringLiteral("_x001D__x_");
    }
    // Writes the text, reads it back with the program's own reader, then lets openpyxl read the
    // same file. The second reading shows the stored form, which a mistake shared by the writer
    // and the reader would hide.
    void cellTextsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, openpyxlSees);
        testsupport::TempHome home;
        const QString path = home.file("t.xlsx");
        {
            platform::XlsxWriter w;
            w.addSheet(QStringLiteral("Лист"));
            w.appendRow({QStringLiteral("head"), text});
            QString error;
            QVERIFY2(w.save(path, &error), qPrintable(error));
        }
        platform::XlsxSheet sheet;
        QString error;
        QVERIFY2(platform::readXlsxFirstSheet(path, sheet, &error), qPrintable(error));
        // Rows and columns count from 0: this is cell B1, the one after "head".
        QCOMPARE(sheet.cell(0, 1), text);

        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(seen[QStringLiteral("sheets")][0][QStringLiteral("rows")][0][1].toString(), openpyxlSees);
    }

    // The layout of a saved grid as another program sees it: titles bold and centred,
    // cells bordered, sparse cells, widths in pixels, a hidden column, A4 landscape.
    void workbookAsOpenpyxlSeesIt()
    {
        testsupport::TempHome home;
        const QString path = home.file("grid.xlsx");
        platform::XlsxWriter w;
        // addStyle returns a number that rows and cells are given later, so styles are made before
        // the rows that use them.
        const int title = w.addStyle({.bold = true, .centred = true});
        const int cell = w.addStyle({.thinBorder = true});
        w.addSheet(QStringLiteral("Описания товаров"));
        w.appendRow({QStringLiteral("№"), QStringLiteral("Код"), QStringLiteral("Хвост")}, title);
        w.appendRow({QStringLiteral("1"), QStringLiteral("0104600439930930215AbcDef"), QString()}, cell);
        // Row 3 counted from 0, two past the last appended row: row 2 stays without cells and must
        // still be counted when the sheet is read.
        w.setCell(3, 2, QStringLiteral("far"), cell);
        w.setColumnWidthPixels(0, 64);
        // A width of zero pixels hides the column, which is checked below as the hidden flag and
        // not as a width.
        w.setColumnWidthPixels(1, 0);
        w.setColumnWidthPixels(2, 201);
        w.setPaperSize(9);
        w.setLandscape();
        w.setCompany(QStringLiteral("Textorian"));
        QString error;
        QVERIFY2(w.save(path, &error), qPrintable(error));

        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(seen[QStringLiteral("company")].toString(), QStringLiteral("Textorian"));
        const QJsonObject sheet = seen[QStringLiteral("sheets")][0].toObject();
        QCOMPARE(sheet[QStringLiteral("title")].toString(), QStringLiteral("Описания товаров"));
        const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
        // Two appended rows, the gap and the row of the far cell make four.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(strings(rows[0].toArray()), QStringList({"№", "Код", "Хвост"}));
        QCOMPARE(strings(rows[1].toArray()), QStringList({"1", "0104600439930930215AbcDef", ""}));
        // The gap is as wide as the others: three empty texts, not a missing row.
        QCOMPARE(strings(rows[2].toArray()), QStringList({"", "", ""}));
        QCOMPARE(strings(rows[3].toArray()), QStringList({"", "", "far"}));
        const QJsonObject a1 = sheet[QStringLiteral("a1")].toObject();
        QVERIFY(a1[QStringLiteral("bold")].toBool());
        QVERIFY(a1[QStringLiteral("centre")].toBool());
        QCOMPARE(strings(sheet[QStringLiteral("a2")][QStringLiteral("border")].toArray()),
                 QStringList({"thin", "thin", "thin", "thin"}));
        // The title's bold must not leak into the cells' style, which asked for a border alone.
        QVERIFY(!sheet[QStringLiteral("a2")][QStringLiteral("bold")].toBool());
        const QJsonObject cols = sheet[QStringLiteral("cols")].toObject();
        // Excel's width unit for pixels of the default font: (px - 5) / 7 characters.
        QVERIFY(qAbs(cols[QStringLiteral("0")][QStringLiteral("width")].toDouble() - (64 - 5) / 7.0) < 0.75);
        QVERIFY(cols[QStringLiteral("1")][QStringLiteral("hidden")].toBool());
        QVERIFY(!cols[QStringLiteral("2")][QStringLiteral("hidden")].toBool());
        // 201 pixels give (201 - 5) / 7 = 28 characters, and 64 give about 8.43. The tolerance of
        // 0.75 allows for rounding of the stored width.
        QVERIFY(qAbs(cols[QStringLiteral("2")][QStringLiteral("width")].toDouble() - (201 - 5) / 7.0) < 0.75);
        QCOMPARE(sheet[QStringLiteral("paper")].toInt(), 9);
        QCOMPARE(sheet[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));

        // The program's own reader has to agree with openpyxl on the size and on the far cell, gap
        // included.
        platform::XlsxBook book;
        QVERIFY(platform::readXlsx(path, book));
        QCOMPARE(book.sheets.size(), 1);
        QCOMPARE(book.sheets[0].rowCount, 4);
        QCOMPARE(book.sheets[0].columnCount, 3);
        QCOMPARE(book.sheets[0].row(3), QStringList({"", "", "far"}));
    }

    // A package made by hand with the least the format allows: no package relations,
    // no shared strings, no styles; inline strings, cells and rows left out, cells
    // without references.
    void minimalHandMadeWorkbook()
    {
        testsupport::TempHome home;
        const QString path = home.file("hand.xlsx");
        QString error;
        // The package is zipped from a folder of plain files by a script, so nothing of the
        // program's writer takes part in making it.
        testsupport::runPython(u"xlsx/zip_folder.py"_s, {QStringLiteral(TEST_DATA_DIR "/xlsx/minimal"), path},
                               &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        platform::XlsxBook book;
        QVERIFY2(platform::readXlsx(path, book, &error), qPrintable(error));
        QCOMPARE(book.sheets.size(), 2);
        const platform::XlsxSheet& s = book.sheets[0];
        QCOMPARE(s.name, QStringLiteral("Коды"));
        // The width comes from the furthest cell, the "1500" in the fourth column of the last row;
        // shorter rows are filled up with empty texts by row().
        QCOMPARE(s.columnCount, 4);
        QCOMPARE(s.rowCount, 4);
        QCOMPARE(s.row(0),
                 QStringList({QStringLiteral("010460043993093021abc") + GS + "91EE10" + GS + "92xyz", "",
                              "Rich text ", ""}));
        // A row left out of the XML keeps its place, so the rows after it are not moved up.
        QCOMPARE(s.row(1), QStringList({"", "", "", ""}));
        QCOMPARE(s.row(2), QStringList({"_x001D_ stays", "4601234567890", "TRUE", ""}));
        QCOMPARE(s.row(3), QStringList({"", "", "", "1500"}));
        QCOMPARE(book.sheets[1].name, QStringLiteral("Пусто"));
        // A sheet without cells is a valid sheet of size 0 by 0, not an error.
        QCOMPARE(book.sheets[1].rowCount, 0);
        QCOMPARE(book.sheets[1].columnCount, 0);
    }

    // A workbook written by openpyxl: shared strings, numbers, dates with built-in
    // and own formats, a second sheet.
    void readsWhatOpenpyxlWrites()
    {
        testsupport::TempHome home;
        const QString path = home.file("py.xlsx");
        QString error;
        testsupport::runPython(u"xlsx/write_sample.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        platform::XlsxBook book;
        QVERIFY2(platform::readXlsx(path, book, &error), qPrintable(error));
        QCOMPARE(book.sheets.size(), 2);
        const platform::XlsxSheet& s = book.sheets[0];
        QCOMPARE(s.name, QStringLiteral("GTIN"));
        QCOMPARE(s.rowCount, 4);
        QCOMPARE(s.row(0), QStringList({"GTIN", "Наименование", "Дата", "Время", "Цена"}));
        // Dates come back as text: day, month and year, with the time added where the cell has
        // one. Numbers keep their short form, 12.5 here.
        QCOMPARE(s.row(1), QStringList({"4601234567890", "Туфли \"Лето\" & <ко>", "29.02.2024",
                                        "31.12.2023 23:59:58", "12.5"}));
        QCOMPARE(s.cell(3, 1), QStringLiteral("после пропуска"));
        // Asking for a cell that is not stored gives an empty text.
        QCOMPARE(s.cell(2, 0), QString());
        // One cell at B2 makes a grid of two rows by two columns, the three cells before it empty.
        QCOMPARE(book.sheets[1].denseRows(), QList<QStringList>({{"", ""}, {"", "b2"}}));
    }

    // Empty bytes stand for a file that is not there at all; the test below then uses a path it
    // never writes.
    void refusesWhatIsNoWorkbook_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("text file") << QByteArray("0104600439930930215AbcDef\r\n");
    }
    // Both cases must fail with a message: a caller has to be able to tell the user why nothing
    // was read.
    void refusesWhatIsNoWorkbook()
    {
        QFETCH(QByteArray, bytes);
        testsupport::TempHome home;
        const QString path = bytes.isEmpty() ? home.file("none.xlsx") : home.write("codes.xlsx", bytes);
        platform::XlsxSheet sheet;
        QString error;
        QVERIFY(!platform::readXlsxFirstSheet(path, sheet, &error));
        QVERIFY(!error.isEmpty());
    }

    // Workbooks of a few hundred bytes whose cell and row numbers reach for the
    // limits: read in memory proportional to their cells, refused past Excel's limits.
    void hostileWorkbooksStayBounded_data()
    {
        // XFD is column 16384 and 1048576 is the last row of a sheet. A dense grid of that size
        // would have 2^34 cells, so a reader may only spend memory on the cells that are stored.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readable");
        QTest::newRow("last cell XFD1048576") << u"xlsx_last_cell.xlsx"_s << true;
        QTest::newRow("5000 rows of a cell in XFD") << u"xlsx_wide_rows.xlsx"_s << true;
        // XFE is column 16385, the first one outside the sheet.
        QTest::newRow("column XFE") << u"xlsx_column_beyond.xlsx"_s << false;
        QTest::newRow("row 100 million") << u"xlsx_row_100m.xlsx"_s << false;
        // 2^31 is one more than a signed 32-bit number holds: the row has to be refused and not
        // wrap round to a negative one.
        QTest::newRow("row 2^31") << u"xlsx_row_2p31.xlsx"_s << false;
        // Letters are digits of base 26, so a long enough run of them overflows the column number
        // unless the limit is checked while it is being built.
        QTest::newRow("column letters overflowing") << u"xlsx_letters_overflow.xlsx"_s << false;
    }
    void hostileWorkbooksStayBounded()
    {
        QFETCH(QString, file);
        QFETCH(bool, readable);
        platform::XlsxSheet sheet;
        QString error;
        // Created right before the read, so that the bounds checked after it cover the read and
        // not the set-up.
        testsupport::BoundedRun run;
        const bool read =
            platform::readXlsxFirstSheet(QStringLiteral(TEST_DATA_DIR "/hostile/") + file, sheet, &error);
        TEXTORIAN_VERIFY_BOUNDED(run, 3000, 64);
        QCOMPARE(read, readable);
        if (!readable) {
            QVERIFY2(error.contains(u"за пределами листа"_s), qPrintable(error));
            return;
        }
        QCOMPARE(sheet.columnCount, platform::XlsxSheet::kMaxColumns);
        const int last = sheet.rowCount - 1;
        // The row count tells the two readable files apart: with 5000 rows the last cell holds
        // "x", and in the file with its cell at the sheet's very end it holds "last".
        QCOMPARE(sheet.cell(last, platform::XlsxSheet::kMaxColumns - 1),
                 last == 5000 - 1 ? u"x"_s : u"last"_s);
        // The first cell of that row is not stored and reads as empty, although the row's only
        // text lies at its far end.
        QCOMPARE(sheet.cell(last, 0), QString());
    }

    // Workbooks the reader cannot take are refused with the reason, never read as
    // empty sheets: a sheet that unpacks far beyond its file is refused while it
    // unpacks, at its first megabytes, in the time and memory of a small file.
    void workbooksRefusedWithTheirReason_data()
    {
        // The columns are the sheet's XML, the shared strings' XML, how many blanks to add, the
        // part they are added to, and a piece of the expected message.
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<qint64>("blanks");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("reason");
        const QString sheetPart = u"xl/worksheets/sheet1.xml"_s;
        const QByteArray a1 = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        const QByteArray sharedA1 = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        // 200 << 20 is 209,715,200 bytes. It would fit an int; the cast is there because a value
        // in a test table must have exactly the type its column was declared with.
        QTest::newRow("200 MB of blanks in some 200 KB")
            << a1 << QByteArray() << (qint64(200) << 20) << sheetPart
            << u"часть xl/worksheets/sheet1.xml распаковывается в объём, недопустимый для файла такого размера"_s;
        QTest::newRow("shared strings of 200 MB of blanks")
            << sharedA1 << QByteArray("<?xml version=\"1.0\"?><sst><si><t>a</t></si></sst>")
            << (qint64(200) << 20) << u"xl/sharedStrings.xml"_s
            << u"часть xl/sharedStrings.xml распаковывается в объём, недопустимый для файла такого размера"_s;
        QTest::newRow("no part of the sheet") << QByteArray() << QByteArray() << qint64(0) << sheetPart
                                              << u"в файле нет его части xl/worksheets/sheet1.xml"_s;
        // The second row's cell has a damaged end tag, "</c" without its ">". The expected line
        // and position count from the start of the part, so a change to what sheetXml puts before
        // the rows changes the 184.
        QTest::newRow("damaged sheet")
            << sheetXml(
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"B2\"><v>2</v></c</row>")
            << QByteArray() << qint64(0) << sheetPart
            << u"разметка повреждена (строка 2, позиция 184): текст части не является правильной разметкой XML"_s;
        // Dropping the last 60 bytes takes away closing tags, so the text simply stops with
        // elements open. That has a message of its own, apart from wrong markup.
        QTest::newRow("sheet cut short")
            << sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").chopped(60) << QByteArray()
            << qint64(0) << sheetPart << u"текст части обрывается, не закрыв её элементов"_s;
        // Position 56 is just past the "</si>" that comes while <t> is still open: 21 characters
        // of declaration, 5 of <sst>, 17 of the first item, 8 of "<si><t>b" and 5 of that end tag.
        // The sheet itself is sound, so the reason must come from the shared strings.
        QTest::newRow("damaged shared strings")
            << sharedA1 << QByteArray("<?xml version=\"1.0\"?><sst><si><t>a</t></si><si><t>b</si></sst>")
            << qint64(0) << sheetPart
            << u"не прочитаны: разметка повреждена (строка 1, позиция 56): текст части не является "
               u"правильной "
               u"разметкой XML"_s;
    }
    // Packs the parts into a workbook and expects both entry points to refuse it with the same
    // reason, the first of them within bounds of time and memory.
    void workbooksRefusedWithTheirReason()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, shared);
        QFETCH(qint64, blanks);
        QFETCH(QString, padded);
        QFETCH(QString, reason);
        testsupport::TempHome home;
        const QString path = testsupport::packWorkbook(home, u"book.xlsx"_s, sheet, shared, blanks, padded);
        // The packed file stays under 1 MB even where a part unpacks to 200 MB, so its size on
        // disk gives no warning by itself.
        QVERIFY(QFileInfo(path).size() < (1 << 20));
        platform::XlsxBook book;
        QString error;
        testsupport::BoundedRun run;
        QVERIFY(!platform::readXlsx(path, book, &error));
        TEXTORIAN_VERIFY_BOUNDED(run, 3000, 64);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Russian throughout: no word but the file's and its parts' names is in Latin letters.
        QString words = error;
        // The path, the part names and the word XML are taken out first, since they hold Latin
        // letters rightly. Two Latin letters in a row in what remains mean an untranslated
        // message.
        words.remove(path).remove(QRegularExpression(u"\\S+\\.xml"_s)).remove(u"XML"_s);
        QVERIFY2(!words.contains(QRegularExpression(u"[A-Za-z]{2,}"_s)), qPrintable(error));
        QVERIFY(book.sheets.isEmpty());
        platform::XlsxSheet first;
        QVERIFY(!platform::readXlsxFirstSheet(path, first, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // A long read on the window's thread shows how far it got on the wait's panel, the
    // share read moving as it reads, and Esc stops it: the read ends within a second as
    // stopped, with no sheet.
    void escStopsALongRead()
    {
        testsupport::TempHome home;
        // A sheet with one placeholder row serves as the frame: the text before the placeholder
        // opens the part and the text after it closes the part.
        const QByteArray frame = sheetXml("<row/>");
        std::string rows(frame.left(frame.indexOf("<row/>")).toStdString());
        for (int r = 1; r <= 300000; ++r) {
            const std::string n = std::to_string(r);
            // The product is taken in 64 bits because 300000 * 7919 is 2,375,700,000, more than a
            // 32-bit int can hold.
            rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + n +
                    "</t></is></c><c r=\"B" + n + "\"><v>" + std::to_string(qint64(r) * 7919 % 100003) +
                    "</v></c></row>";
        }
        // The 6 is the length of the placeholder "<row/>", so the copy starts at the first
        // character after it.
        rows += frame.mid(frame.indexOf("<row/>") + 6).toStdString();
        const QString path = testsupport::packWorkbook(home, u"long.xlsx"_s, QByteArray::fromStdString(rows));
        platform::XlsxBook book;
        QString error;
        // A full read first, without a window: it proves the workbook sound, so the failure below
        // can come from nothing but the stop. It also leaves 300000 rows in book for the last
        // check.
        QVERIFY2(platform::readXlsx(path, book, &error), qPrintable(error));
        QCOMPARE(book.sheets.first().rowCount, 300000);

        QWidget window;
        window.resize(600, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The delay is a setting shared by the whole process, so it is kept here and put back
        // after the read. Zero lets the panel appear at once.
        const int delay = platform::UserWait::panelDelay();
        platform::UserWait::setPanelDelay(0);
        QString shown;
        QStringList shares;
        QElapsedTimer sinceEsc;
        // The user watches the panel, and presses Esc once the share it shows has moved.
        std::function<void()> pressEsc = [&] {
            // This runs while readXlsx is still on the stack, in the events the read lets through;
            // the test has no other way to act during the call. The panel may not be there yet,
            // and then text stays empty.
            auto* panel = window.findChild<QWidget*>(u"pStopWait"_s);
            QString text;
            if (panel && panel->isVisible())
                for (auto* label : panel->findChildren<QLabel*>())
                    text += label->text();
            // Keeps the first text seen, which is checked for its opening words after the read.
            if (shown.isEmpty())
                shown = text;
            static const QRegularExpression share(u"прочитано (\\d+) %"_s);
            const QString now = share.match(text).captured(1);
            // Collects the different percentages seen. Polling meets the same share many times,
            // and repeats must not count as progress.
            if (!now.isEmpty() && !shares.contains(now))
                shares << now;
            // Fewer than two different shares do not show movement yet, so it looks again in a
            // millisecond. This is why the function has a name: it schedules itself.
            if (shares.size() < 2) {
                QTimer::singleShot(1, &window, pressEsc);
                return;
            }
            // Started before the key is sent, so that the time measured includes the delivery of
            // the key.
            sinceEsc.start();
            QTest::keyClick(&window, Qt::Key_Escape);
        };
        QTimer::singleShot(0, &window, pressEsc);
        QVERIFY(!platform::readXlsx(path, book, &error));
        // Put back before the remaining checks, as a failing check would leave the function early.
        platform::UserWait::setPanelDelay(delay);
        // The timer is valid only if Esc was pressed. Otherwise the read ended before two shares
        // were seen, and the message lists what did appear.
        QVERIFY2(sinceEsc.isValid(),
                 qPrintable(u"the read ended first; shares shown: "_s + shares.join(u", "_s)));
        QVERIFY2(sinceEsc.elapsed() < 1000, qPrintable(u"stopped after %1 ms"_s.arg(sinceEsc.elapsed())));
        QVERIFY2(shown.startsWith(u"Чтение xlsx-файла… "_s), qPrintable(shown));
        QVERIFY2(error.endsWith(u"чтение прервано"_s), qPrintable(error));
        // The rows of the earlier full read must be gone too: a stopped read leaves no old sheet
        // that could be taken for its result.
        QVERIFY(book.sheets.isEmpty());
    }

    // A caller that can use a few hundred rows of a few columns has a sheet of a hundred
    // thousand rows refused while it is read, or read no further than a heading it does
    // not take, in memory far below the sheet's part.
    void callersLimitsBoundALargeSheet_data()
    {
        QTest::addColumn<bool>("byHeading");
        QTest::newRow("rows past the bound") << false;
        QTest::newRow("a heading the caller does not take") << true;
    }
    void callersLimitsBoundALargeSheet()
    {
        QFETCH(bool, byHeading);
        testsupport::TempHome home;
        const QByteArray part = sheetXml(testsupport::tableRows({u"Номер"_s, u"Код"_s}, 100000, 12));
        // Makes sure the part is over 64 MB. The growth allowed below is 48 MB, so a read that
        // held the whole unpacked part would exceed it.
        QVERIFY(part.size() > (64 << 20));
        const QString path = testsupport::packWorkbook(home, u"large.xlsx"_s, part);
        platform::XlsxLimits limits;
        // Only the first three columns are wanted, and a row counts against the bound of 500 when
        // column A, number 0, holds data.
        limits.columns = 3;
        limits.rows = 500;
        limits.countedColumns = {0};
        QStringList heading;
        if (byHeading) {
            // The row bound is lifted to the sheet's own maximum, so that the heading alone can
            // end the read.
            limits.rows = platform::XlsxSheet::kMaxRows;
            // Called with the texts of the heading row; returning false says that the caller does
            // not want this sheet, and reading goes no further.
            limits.heading = [&heading](const QStringList& row) {
                heading = row;
                return false;
            };
        }
        platform::XlsxSheet sheet;
        QString error;
        // Measured after the workbook is built and packed, so that memory already taken by the
        // test is in the starting value. A negative result means that the peak cannot be measured
        // here, and the memory check is left out.
        const qint64 before = testsupport::restartPeakResident();
        QElapsedTimer took;
        took.start();
        const bool read = platform::readXlsxFirstSheet(path, sheet, &error, limits);
        QVERIFY2(took.elapsed() < 3000, qPrintable(u"took %1 ms"_s.arg(took.elapsed())));
        if (before >= 0)
            QVERIFY2(testsupport::peakResidentSinceRestart() - before < (48 << 20),
                     qPrintable(u"peak memory grew by %1 MB"_s.arg(
                         (testsupport::peakResidentSinceRestart() - before) >> 20)));
        if (byHeading) {
            // A heading turned down is no error: the read succeeds and the sheet holds that one
            // row, from which the caller can tell what it met.
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(heading, (QStringList{u"Номер"_s, u"Код"_s}));
            QCOMPARE(sheet.denseRows(), (QList<QStringList>{{u"Номер"_s, u"Код"_s}}));
        } else {
            QVERIFY(!read);
            // No reason was set in the limits, so the reader words its own, naming the sheet, the
            // file and the bound.
            QCOMPARE(error, u"Лист \"Лист1\" книги %1 не прочитан: в нём больше 500 строк с данными, а взять "
                            u"можно не больше 500"_s.arg(path));
        }
    }

    // The rows counted against the caller's bound are those holding a text that is not
    // blank in its columns; the cells kept are those of its columns, as a read without
    // limits gives them.
    void callersLimitsCountRowsOfData_data()
    {
        QTest::addColumn<int>("rows");      // data rows after the heading, four columns each
        QTest::addColumn<int>("blankFrom"); // from this data row on, column A holds blanks only
        QTest::addColumn<bool>("readable");
        // The heading counts as well, since its cell in column A holds a text: 499 + 1 = 500 is
        // just within the bound, and 500 + 1 = 501 is one too many.
        QTest::newRow("499 rows and the heading") << 499 << 499 << true;
        QTest::newRow("500 rows and the heading") << 500 << 500 << false;
        // With 499 as blankFrom, sheet rows 501 to 701 get blanks in column A. Rows 1 to 500 are
        // left to count, exactly the bound, though the sheet has 701 rows.
        QTest::newRow("700 rows, 200 of them blank in the counted column") << 700 << 499 << true;
    }
    void callersLimitsCountRowsOfData()
    {
        QFETCH(int, rows);
        QFETCH(int, blankFrom);
        QFETCH(bool, readable);
        testsupport::TempHome home;
        QByteArray part = testsupport::tableRows({u"A"_s, u"B"_s, u"C"_s, u"D"_s}, rows, 4);
        // Data row 0 is sheet row 2, after the heading, hence the + 2. Where blankFrom equals rows
        // the loop does not run: for 499 it would go from 501 to 500.
        for (int r = blankFrom + 2; r <= rows + 1; ++r) {
            const QByteArray n = QByteArray::number(r);
            // The searched text must match what tableRows writes to the letter, or nothing is
            // replaced. xml:space keeps the two blanks as the cell's text, so the cell is there
            // but does not count as data.
            part.replace("<c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + QByteArray::number(r - 1) + "-0</t>",
                         "<c r=\"A" + n + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  </t>");
        }
        const QString path = testsupport::packWorkbook(home, u"rows.xlsx"_s, sheetXml(part));
        platform::XlsxLimits limits;
        limits.columns = 2;
        limits.rows = 500;
        limits.countedColumns = {0};
        // A reason given by the caller is returned word for word in place of the reader's own
        // message.
        limits.rowsWhy = u"Слишком много строк"_s;
        platform::XlsxSheet limited;
        QString error;
        QCOMPARE(platform::readXlsxFirstSheet(path, limited, &error, limits), readable);
        if (!readable) {
            QCOMPARE(error, limits.rowsWhy);
            return;
        }
        platform::XlsxSheet whole;
        QVERIFY2(platform::readXlsxFirstSheet(path, whole, &error), qPrintable(error));
        QCOMPARE(whole.columnCount, 4);
        // The bound limits the rows that count, not the rows kept: in the last case all 701 are
        // returned.
        QCOMPARE(limited.rowCount, rows + 1);
        QCOMPARE(limited.columnCount, 2);
        // The same sheet read without limits and cut to two columns is the measure, so the limits
        // may drop columns but not change what is kept.
        QCOMPARE(limited.denseRows(), whole.denseRows(2));
    }

    // A large part is read in chunks side by side; whatever the chunks, the cells,
    // the order, the last-one-wins rule and the errors are those of the part read whole.
    void chunksReadLikeTheWholeSheet_data()
    {
        QTest::addColumn<QByteArray>("part");
        // The number of cells expected from the part, or -1 where it has to be refused. Forty rows
        // of three cells make 120.
        QTest::addColumn<int>("cells");
        const QByteArray rows = plainRows(40);
        QTest::newRow("plain rows") << sheetXml(rows) << 120;
        QTest::newRow("prefixed elements") << sheetXml(plainRows(40, "x:"), "x:") << 120;
        // Without its number a row follows the one before it, so a chunk that starts in the middle
        // cannot know its place from its own text alone.
        QTest::newRow("rows without numbers")
            << sheetXml(QByteArray(rows).replace("<row r=\"", "<row q=\"")) << 120;
        // A cell without a reference stands in the column after its neighbour: the one after A is
        // B.
        QTest::newRow("cells without references")
            << sheetXml(QByteArray(rows).replace("<c r=\"B", "<c q=\"B")) << 120;
        // Here a row begins with neither a row number nor a cell reference; the first reference in
        // it is the one of column B.
        QTest::newRow("rows and first cells without numbers")
            << sheetXml(QByteArray(rows).replace("<row r=\"", "<row q=\"").replace("<c r=\"A", "<c q=\"A"))
            << 120;
        // A3 is written three times, as "3-1", "again" and "3-1". The last one stays and repeated
        // cells are not kept twice, so the count is still 120.
        QTest::newRow("a later row written first")
            << sheetXml(plainRows(20) + "<row r=\"3\"><c r=\"A3\"><v>again</v></c></row>" + rows) << 120;
        // The comment holds the text of a row's start tag. A cut made by looking for "<row" could
        // fall inside it and take it for a row.
        QTest::newRow("a comment among the rows")
            << sheetXml(rows.left(rows.indexOf("<row r=\"21\"")) + "<!-- <row r=\"1\"> -->" +
                        rows.mid(rows.indexOf("<row r=\"21\"")))
            << 120;
        // The same trap inside a value: the start tag is plain text here and belongs to A41, the
        // 121st cell.
        QTest::newRow("CDATA in a cell")
            << sheetXml(rows +
                        "<row r=\"41\"><c r=\"A41\" t=\"str\"><v><![CDATA[<row r=\"1\">]]></v></c></row>")
            << 121;
        // The wrong end tag lies at half the text, so with several chunks the error is met away
        // from the part's start and must still be reported with its place in the whole.
        QTest::newRow("XML broken in the middle")
            << sheetXml(rows.left(rows.size() / 2) + "<c r=\"A1\"><v>1</x></c>" + rows.mid(rows.size() / 2))
            << -1;
        QTest::newRow("a cell beyond the sheet late")
            << sheetXml(rows + "<row r=\"41\"><c r=\"XFE41\"><v>1</v></c></row>") << -1;
        // An empty row 7 followed by the full row 7: the first has no end tag to look for and adds
        // no cells.
        QTest::newRow("self-closing rows")
            << sheetXml(QByteArray(rows).replace("<row r=\"7\">", "<row r=\"7\"/><row r=\"7\">")) << 120;
        // A cell beyond the sheet whose end tag is damaged, after a readable row: refused
        // for where it lies, by every count of chunks.
        QTest::newRow("damaged end of a cell beyond the sheet")
            << sheetXml(rows + "<row r=\"41\"><c r=\"XFE41\"><v>2</v></c</row>") << -1;
        // The same damage near the start, with sound rows after it: a later chunk that reads well
        // must not hide the error of an earlier one.
        QTest::newRow("damaged end of a cell beyond the sheet, first rows")
            << sheetXml(
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"XFE2\"><v>2</v></c</row>" +
                   rows.mid(rows.indexOf("<row r=\"3\"")))
            << -1;
        QTest::newRow("damaged start tag of a cell beyond the sheet, first rows")
            << sheetXml(
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"XFE2\"<v>2</v></c></row>" +
                   rows.mid(rows.indexOf("<row r=\"3\"")))
            << -1;
        // Takes the slash from an empty element that follows the rows, so that it is never closed.
        // All rows are sound, and the part is refused all the same.
        QTest::newRow("XML damaged after the rows")
            << QByteArray(sheetXml(rows)).replace("<rowBreaks count=\"0\"/>", "<rowBreaks count=\"0\">")
            << -1;
        // A row outside <sheetData> is read too, which makes 120 + 1 cells; a reader that stopped
        // at the end of the container would miss it.
        QTest::newRow("a row after the rows' container")
            << QByteArray(sheetXml(rows))
                   .replace("<rowBreaks count=\"0\"/>", "<row r=\"50\"><c r=\"A50\"><v>late</v></c></row>")
            << 121;
        QTest::newRow("a cell beyond the sheet after the rows' container")
            << QByteArray(sheetXml(rows))
                   .replace("<rowBreaks count=\"0\"/>", "<row r=\"50\"><c r=\"XFE50\"><v>late</v></c></row>")
            << -1;
    }
    // Reads the part in one chunk, checks that result against the table, then holds every other
    // count of chunks to it. Comparing with the table first keeps all the ways from being wrong
    // together unnoticed.
    void chunksReadLikeTheWholeSheet()
    {
        QFETCH(QByteArray, part);
        QFETCH(int, cells);
        const ReadOut whole = readInChunks(part, 1);
        if (cells < 0) {
            QVERIFY(!whole.ok);
            // A refused sheet gives back no cells, not even those read before the error.
            QVERIFY(whole.sheet.cells.empty());
            QVERIFY2(whole.why.contains(u"за пределами листа"_s) ||
                         whole.why.contains(u"разметка повреждена"_s),
                     qPrintable(whole.why));
        } else {
            QVERIFY2(whole.ok, qPrintable(whole.why));
            QCOMPARE(int(whole.sheet.cells.size()), cells);
            // Row 4 in the file, counted from 0: 4 % 2 is 0, the shared string "even". The next
            // line is C39, the number 39.
            QCOMPARE(whole.sheet.cell(3, 1), u"even"_s);
            QCOMPARE(whole.sheet.cell(38, 2), u"39"_s);
        }
        // The counts run up to one chunk for each of the 40 plain rows, which puts cuts in as many
        // places as the rows offer.
        for (int chunks : {1, 2, 3, 5, 8, 40}) {
            const ReadOut split = readInChunks(part, chunks);
            QCOMPARE(split.ok, whole.ok);
            // The whole text is compared, so line and position must be those in the part, not
            // those within a chunk.
            QCOMPARE(split.why, whole.why);
            if (!whole.ok)
                continue; // the sheet is dropped with the error
            QCOMPARE(split.sheet.rowCount, whole.sheet.rowCount);
            QCOMPARE(split.sheet.columnCount, whole.sheet.columnCount);
            QCOMPARE(split.sheet.cells.size(), whole.sheet.cells.size());
            // Compared index by index, which checks the order of the cells as well as their
            // contents.
            for (size_t i = 0; i < whole.sheet.cells.size(); ++i) {
                const platform::XlsxCell& a = whole.sheet.cells[i];
                const platform::XlsxCell& b = split.sheet.cells[i];
                QVERIFY2(a.row == b.row && a.col == b.col && a.text == b.text,
                         qPrintable(u"cell %1 with %2 chunks"_s.arg(i).arg(chunks)));
            }
        }
    }

    // A sheet read as it unpacks, cut into documents wherever the blocks end and read a
    // few side by side, gives what the part read whole gives: cells, order, errors.
    void streamedReadLikeTheWholeSheet_data() { chunksReadLikeTheWholeSheet_data(); }
    // Runs over the same table as the chunk test but takes just the part from it: whether the
    // one-chunk result is right is checked there, and here it serves as the measure.
    void streamedReadLikeTheWholeSheet()
    {
        QFETCH(QByteArray, part);
        const ReadOut whole = readInChunks(part, 1);
        // One way to cut the input: the size of the blocks it arrives in, the size of the chunks
        // made of them, and how many chunks are read side by side.
        struct Cut
        {
            qsizetype block;
            qsizetype chunk;
            int batch;
        };
        // From one byte at a time, where tags and references are split at every possible place, to
        // blocks of 1 MB, larger than any part of the table and so not cut at all.
        for (const Cut& cut :
             {Cut{1, 1, 1}, Cut{7, 1, 3}, Cut{64, 16, 2}, Cut{4096, 200, 8}, Cut{1 << 20, 1 << 20, 8}}) {
            const QString how =
                u"blocks of %1, chunks of %2, %3 side by side"_s.arg(cut.block).arg(cut.chunk).arg(cut.batch);
            platform::XlsxSheet sheet;
            QString why;
            const bool ok = platform::xlsxchunks::readSheetStreamed(
                part, {u"even"_s, u"odd"_s}, {3}, false, {}, sheet, why, cut.block, cut.chunk, cut.batch);
            // Success and reason are checked in one condition so that a failure also tells which
            // cut it was.
            QVERIFY2(ok == whole.ok && why == whole.why, qPrintable(how + u": "_s + why));
            if (!whole.ok)
                continue;
            QCOMPARE(sheet.rowCount, whole.sheet.rowCount);
            QCOMPARE(sheet.columnCount, whole.sheet.columnCount);
            QCOMPARE(sheet.cells.size(), whole.sheet.cells.size());
            for (size_t i = 0; i < whole.sheet.cells.size(); ++i) {
                const platform::XlsxCell& a = whole.sheet.cells[i];
                const platform::XlsxCell& b = sheet.cells[i];
                QVERIFY2(a.row == b.row && a.col == b.col && a.text == b.text,
                         qPrintable(u"cell %1, "_s.arg(i) + how));
            }
        }
    }

    // Sheets are read by a plain scan of their bytes where they keep to plain XML, by
    // the full XML reader otherwise; both read every sheet alike, a broken one up to
    // where it breaks. "A1" holds what the sheet's first cell must read.
    void plainScanReadsWhatTheXmlReaderReads_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<bool>("damaged");
        // Wraps the given content in cell A1 of a single row. Unless told otherwise the cell is an
        // inline string; other kinds pass their own attributes.
        const auto cell = [](const QByteArray& inner, const QByteArray& attrs = " t=\"inlineStr\"") {
            return "<row r=\"1\"><c r=\"A1\"" + attrs + ">" + inner + "</c></row>";
        };
        // &#1058; is the letter Т in decimal and &#x44B; the letter ы in hexadecimal, so both
        // forms of numeric reference are covered along with the named ones.
        QTest::newRow("references") << cell("<is><t>&lt;a&amp;b&gt; &quot;&apos; &#1058;&#x44B;</t></is>")
                                    << u"<a&b> \"' Ты"_s << false;
        // XML turns a CR LF pair and a lone CR into one LF, but a CR written as a reference is
        // kept. The plain scan has to do the same by itself.
        QTest::newRow("line ends") << cell("<is><t>a\r\nb\rc\nd&#13;e</t></is>") << u"a\nb\nc\nd\re"_s
                                   << false;
        QTest::newRow("blanks kept") << cell("<is><t xml:space=\"preserve\">  a  </t></is>") << u"  a  "_s
                                     << false;
        QTest::newRow("rich runs, phonetic left out")
            << cell("<is><r><rPr><b/></rPr><t>При</t></r><r><t>вет</t></r><rPh sb=\"0\" "
                    "eb=\"1\"><t>x</t></rPh></is>")
            << u"Привет"_s << false;
        // _x005F_ gives an underscore, and what it makes together with the following x001D_ must
        // not be decoded a second time. The result is GS, "01" and the plain text _x001D_.
        QTest::newRow("escapes of the format")
            << cell("<is><t>_x001D_01_x005F_x001D_</t></is>") << u"\u001d01_x001D_"_s << false;
        QTest::newRow("shared") << cell("<v>1</v>", " t=\"s\"") << u"odd"_s << false;
        QTest::newRow("shared, blank index") << cell("<v> 1</v>", " t=\"s\"") << u"odd"_s << false;
        QTest::newRow("number") << cell("<v>1.50E+2</v>", "") << u"150"_s << false;
        // 45658 is the day number of 1 January 2025. Style 3 is the one readInChunks declares to
        // be a date; without it the cell would read as a number.
        QTest::newRow("date style") << cell("<v>45658</v>", " s=\"3\"") << u"01.01.2025"_s << false;
        QTest::newRow("boolean") << cell("<v>1</v>", " t='b'") << u"TRUE"_s << false;
        // The formula's text lies in the same cell as its result and must not be joined to it.
        QTest::newRow("formula skipped")
            << cell("<f>SUM(B1:B2)</f><v>3</v>", " t=\"str\"") << u"3"_s << false;
        QTest::newRow("attributes spaced") << cell("<v>7</v>", " \r\n t = \"n\" ") << u"7"_s << false;
        QTest::newRow("empty cell, empty value")
            << QByteArray("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\"><v/></c></row>") << QString() << false;
        // Beyond the plain form: the full reader reads these.
        QTest::newRow("CDATA") << cell("<v><![CDATA[<x>]]></v>", " t=\"str\"") << u"<x>"_s << false;
        QTest::newRow("comment") << cell("<v>5<!-- note --></v>", "") << u"5"_s << false;
        // From here some rows are not well-formed XML: XML itself defines no nbsp. A damaged row
        // expects an empty A1, because an error drops the cells.
        QTest::newRow("unknown entity") << cell("<is><t>&nbsp;</t></is>") << QString() << true;
        // Unexpected but well-formed, so it is read and not refused: the value's own text counts
        // and the inner element is passed over.
        QTest::newRow("element in a value") << cell("<v>5<b/></v>", "") << u"5"_s << false;
        QTest::newRow("broken tags") << cell("<v>5</w></c>", "") << QString() << true;
        QTest::newRow("attribute without blank") << cell("<v>5</v>", " t=\"n\"s=\"1\"") << QString() << true;
        QTest::newRow("attribute twice") << cell("<v>5</v>", " s=\"1\" s=\"2\"") << QString() << true;
        QTest::newRow("undeclared prefix") << cell("<v>5</v>", " q:x=\"1\"") << QString() << true;
        QTest::newRow("control character") << cell("<is><t>a\x01</t></is>") << QString() << true;
        // 0xD0 opens a two-byte UTF-8 sequence, and the "<" after it cannot be its second byte.
        QTest::newRow("broken UTF-8") << cell("<is><t>a\xD0</t></is>") << QString() << true;
        QTest::newRow("\"]]>\" in text") << cell("<is><t>a]]>b</t></is>") << QString() << true;
        QTest::newRow("text after the root")
            << cell("<v>5</v>", "") + "</sheetData></worksheet>x" << QString() << true;
        // The row itself is ordinary; the test below recognises this tag and changes the
        // declaration.
        QTest::newRow("another XML version")
            << QByteArray("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>") << QString() << true;
        QTest::newRow("cut short") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>5</v></c><row r=\"2\"><c")
                                   << QString() << true;
    }
    // Reads the part twice in one chunk, by the plain scan where it applies and by the full XML
    // reader, and demands the same cells and the same error. Only then is the result compared with
    // the table.
    void plainScanReadsWhatTheXmlReaderReads()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, a1);
        QFETCH(bool, damaged);
        QByteArray part = sheetXml(rows);
        // These two cases end on purpose in the middle or after the root, so they get an opening
        // frame only; sheetXml would put its closing tags after them.
        if (rows.endsWith("x") || rows.endsWith("<c"))
            part = "<?xml version=\"1.0\"?>\n<worksheet><sheetData>" + rows;
        // Matched by the row's name: a new name there without one here would leave the part
        // undamaged and fail the test.
        if (QByteArray(QTest::currentDataTag()) == "another XML version")
            part.replace("version=\"1.0\"", "version=\"0.9\"");
        const ReadOut scanned = readInChunks(part, 1);
        const ReadOut streamed = readInChunks(part, 1, false);
        // The plain scan is only a faster way to the same answer, so success, reason and cells
        // must not depend on which reader was used.
        QCOMPARE(scanned.ok, streamed.ok);
        QCOMPARE(scanned.why, streamed.why);
        QCOMPARE(scanned.sheet.cells.size(), streamed.sheet.cells.size());
        for (size_t i = 0; i < scanned.sheet.cells.size(); ++i) {
            const platform::XlsxCell& a = scanned.sheet.cells[i];
            const platform::XlsxCell& b = streamed.sheet.cells[i];
            QVERIFY2(a.row == b.row && a.col == b.col && a.text == b.text, qPrintable(b.text));
        }
        QCOMPARE(scanned.sheet.cell(0, 0), a1);
        QCOMPARE(scanned.ok, !damaged);
        if (damaged)
            QVERIFY2(scanned.why.startsWith(u"разметка повреждена (строка "_s), qPrintable(scanned.why));
    }

    // Cells refer to shared strings by number, so chunks read side by side must be joined in the
    // order of the file, with no item lost or doubled. Each item is made of two runs and a
    // phonetic text that does not belong to it.
    void sharedStringsInChunksKeepTheirIndices()
    {
        QByteArray items;
        for (int i = 0; i < 50; ++i)
            items += "<si><r><t>" + QByteArray::number(i) +
                     "</t></r><r><t xml:space=\"preserve\"> a_x001D_b</t></r>"
                     "<rPh><t>skip</t></rPh></si>";
        const QByteArray part = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"http://schemas."
                                "openxmlformats.org/spreadsheetml/2006/main\" count=\"50\">" +
                                items + "</sst>";
        QString why;
        const QStringList whole = platform::xlsxchunks::readSharedStrings(part, 1, why);
        QCOMPARE(whole.size(), 50);
        // The last item shows all of it at once: runs joined, the blank kept, the escape decoded
        // and "skip" left out.
        QCOMPARE(whole.at(49), u"49 a"_s + GS + u"b"_s);
        for (int chunks : {2, 5, 50}) {
            QCOMPARE(platform::xlsxchunks::readSharedStrings(part, chunks, why), whole);
            QCOMPARE(why, QString());
        }
        // Damaged, they are refused with where they break, however read.
        const QByteArray broken = QByteArray(part).replace("<si><r><t>30<", "<si><r><t>30</si><");
        // Item 30 has an </si> while its <t> is open. A list with a gap would give cells the wrong
        // texts, so damage anywhere gives no strings at all.
        QVERIFY(platform::xlsxchunks::readSharedStrings(broken, 1, why).isEmpty());
        QVERIFY2(why.startsWith(u"разметка повреждена"_s), qPrintable(why));
        const QString wholeWhy = why;
        for (int chunks : {2, 4, 8}) {
            QVERIFY(platform::xlsxchunks::readSharedStrings(broken, chunks, why).isEmpty());
            // The place of the damage must be counted from the start of the part, although a chunk
            // begins somewhere in its middle.
            QCOMPARE(why, wholeWhy);
        }
    }

    // Goes through the ways a save can fail: no folder, a folder under the file's name, a text too
    // long, and rows out of order. Each has to return false with a reason.
    void failedSaveLeavesNoFileAndSaysWhy()
    {
        testsupport::TempHome home;
        platform::XlsxWriter w;
        w.appendRow({QStringLiteral("x")});
        QString error;
        QVERIFY(!w.save(home.file("no such folder/t.xlsx"), &error));
        QCOMPARE(error, QStringLiteral("Не удалось сохранить файл \"%1\": папки \"%2\" нет")
                            .arg(home.file("no such folder/t.xlsx"), home.file("no such folder")));
        QVERIFY(!QFileInfo::exists(home.file("no such folder/t.xlsx")));
        // A folder that has the very name of the file, so the path exists but cannot be written as
        // a file.
        QVERIFY(QDir(home.path()).mkdir("taken.xlsx"));
        platform::XlsxWriter again;
        again.appendRow({QStringLiteral("x")});
        QVERIFY(!again.save(home.file("taken.xlsx"), &error));
        QCOMPARE(error, QStringLiteral("Не удалось сохранить файл \"%1\": под этим именем уже есть папка")
                            .arg(home.file("taken.xlsx")));

        // The library's own reasons come in the user's words too.
        platform::XlsxWriter tooLong;
        // 40000 characters are over the 32767 that a cell can hold. The save is refused; the text
        // is not cut.
        tooLong.appendRow({QString(40000, QLatin1Char('x'))});
        QVERIFY(!tooLong.save(home.file("long.xlsx"), &error));
        QCOMPARE(error, QStringLiteral("Текст ячейки длиннее 32 767 символов, которые вмещает ячейка Excel"));

        // Rows are written in order; going back would lose cells, so the save fails.
        platform::XlsxWriter back;
        // Row 2 is set before row 1. The calls themselves are not checked here: the writer has to
        // remember the fault until save() reports it.
        back.setCell(2, 0, QStringLiteral("third"));
        back.setCell(1, 0, QStringLiteral("second"));
        // Emptied because it still holds the reason of the save before; otherwise the check that a
        // reason was given would pass by itself.
        error.clear();
        QVERIFY(!back.save(home.file("back.xlsx"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(home.file("back.xlsx")));
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the class.
TEXTORIAN_TEST_MAIN(TestXlsx)
#include "tst_xlsx.moc"
