/*
 * Feeds hand-made strings and byte arrays to the PackageFiles, Sscc and PrintList functions and
 * compares the results, with no form or operator involved. Several tests come in pairs: a _data
 * slot lays out named rows of input and expected output, and Qt Test runs the slot of the same
 * name once per row, QFETCH picking the columns by name. The tests share only the GS constant and
 * shaped(), so they can run alone or in any order. The last one writes a real .xlsx file into a
 * temporary home and reads it back through a Python script, so it needs Python at hand.
 */
#include "aggregation/PackageFiles.h"
#include "aggregation/PrintList.h"
#include "aggregation/Sscc.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
namespace Files = PackageFiles;

// The files of mass packaging without a window: the split of package-code lines,
// the distribution arithmetic, terminal unloads and the package table.
class TestPackageFiles : public QObject
{
    Q_OBJECT

    const QString gs = QString(QChar(29));

    // A text of `n` characters made of `fill` with `what` placed at 1-based `pos`.
    static QString shaped(int n, std::initializer_list<std::pair<int, QString>> parts, QChar fill = u'5')
    {
        // Each part overwrites as many characters as it holds, so the text keeps its length n
        // while the part ends inside it. shaped(30, {{25, "93"}}) gives 24 fives, "93" at
        // positions 25 and 26, then four fives. The filler 5 cannot form 91, 92, 93 or 010 by
        // itself, so a marker stands only where a row puts it.
        QString s(n, fill);
        for (const auto& [pos, what] : parts)
            s.replace(pos - 1, what.size(), what);
        return s;
    }

private slots:
    void splitsPackageLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        const QString g = QString(QChar(29));
        const QString withGs = u"0104600000000012215abcdef"_s + g + u"93abcd"_s;
        // The line is 25 + 1 + 6 = 32 characters with 93 at position 27, so it also suits the
        // length rule for 32 tested below. The separator has to win: that rule would leave the GS
        // at the end of the code and put a second one into the tail.
        QTest::newRow("GS splits at the first GS")
            << withGs << u"lp"_s << u"0104600000000012215abcdef"_s << g + u"93abcd"_s;
        // Eighteen fives carry no meaningful check digit. The row passes on length alone, so the
        // split must not validate an SSCC.
        const QString sscc18 = shaped(18, {});
        QTest::newRow("18 characters") << sscc18 << u"lp"_s << sscc18 << QString();
        const QString sscc20 = shaped(20, {{1, u"00"_s}});
        QTest::newRow("20 characters") << sscc20 << u"lp"_s << sscc20 << QString();
        // The input has no separator, yet the tail is expected to start with one: 24 characters of
        // code, then GS + "935555". The next row moves 93 one place to the left, to 24, and the
        // whole line must stay the code.
        const QString l30 = shaped(30, {{25, u"93"_s}});
        QTest::newRow("30, 93 at 25") << l30 << u"lp"_s << l30.left(24) << g + l30.mid(24);
        const QString l30x = shaped(30, {{24, u"93"_s}});
        QTest::newRow("30, 93 elsewhere") << l30x << u"lp"_s << l30x << QString();
        // The same text gives two results depending on the group. With 93 at 26, "beer" and
        // "nabeer" cut it into 25 + 6 characters, while "lp" keeps all 31, since a complete code
        // of that length may hold 93 by chance.
        const QString l31 = shaped(31, {{26, u"93"_s}});
        QTest::newRow("31 for lp stays whole") << l31 << u"lp"_s << l31 << QString();
        QTest::newRow("31 for beer") << l31 << u"beer"_s << l31.left(25) << g + l31.mid(25);
        QTest::newRow("31 for nabeer") << l31 << u"nabeer"_s << l31.left(25) << g + l31.mid(25);
        const QString l32 = shaped(32, {{27, u"93"_s}});
        QTest::newRow("32, 93 at 27") << l32 << u"lp"_s << l32.left(26) << g + l32.mid(26);
        // 31 characters of code and 6 of tail make 37. Position and length are not enough here:
        // the next row differs only in starting with 020 and must stay whole.
        const QString l37 = shaped(37, {{1, u"010"_s}, {32, u"93"_s}});
        QTest::newRow("37 from 010, 93 at 32") << l37 << u"lp"_s << l37.left(31) << g + l37.mid(31);
        const QString l37x = shaped(37, {{1, u"020"_s}, {32, u"93"_s}});
        QTest::newRow("37 not from 010") << l37x << u"lp"_s << l37x << QString();
        const QString l45 = shaped(45, {{1, u"010"_s}, {39, u"93"_s}});
        QTest::newRow("45 from 010, 93 at 39") << l45 << u"lp"_s << l45.left(38) << g + l45.mid(38);
        // Two key groups mean two separators: 24 of code, GS, 6 characters from 91, GS, then the
        // remaining 46 from 92, which adds up to 76.
        const QString l76 = shaped(76, {{25, u"91"_s}, {31, u"92"_s}});
        QTest::newRow("76, 91 at 25, 92 at 31")
            << l76 << u"lp"_s << l76.left(24) << g + l76.mid(24, 6) + g + l76.mid(30);
        const QString l76x = shaped(76, {{25, u"91"_s}});
        QTest::newRow("76 without 92") << l76x << u"lp"_s << l76x << QString();
        const QString l83 = shaped(83, {{32, u"91"_s}, {38, u"92"_s}});
        QTest::newRow("83, 91 at 32, 92 at 38")
            << l83 << u"lp"_s << l83.left(31) << g + l83.mid(31, 6) + g + l83.mid(37);
        // Cut at the same places as the 83-character line, 31 and 37. Only the last part grows,
        // from 46 to 90 characters.
        const QString l127 = shaped(127, {{32, u"91"_s}, {38, u"92"_s}});
        QTest::newRow("127") << l127 << u"lp"_s << l127.left(31) << g + l127.mid(31, 6) + g + l127.mid(37);
        const QString l83x = shaped(83, {{32, u"91"_s}});
        QTest::newRow("83 without its key groups stays whole") << l83x << u"lp"_s << l83x << QString();
        const QString l90 = shaped(90, {{39, u"91"_s}, {45, u"92"_s}});
        QTest::newRow("90, 91 at 39, 92 at 45")
            << l90 << u"lp"_s << l90.left(38) << g + l90.mid(38, 6) + g + l90.mid(44);
        // 93 stands at 25 just as in the 30-character row that is split, but 29 is not a length
        // the rules know, so nothing is cut.
        const QString l29 = shaped(29, {{25, u"93"_s}});
        QTest::newRow("unlisted length") << l29 << u"lp"_s << l29 << QString();
    }
    void splitsPackageLines()
    {
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QFETCH(QString, line);
        QFETCH(QString, group);
        const Files::CodeTail split = Files::splitPackageLine(line, group);
        QCOMPARE(split.code, code);
        QCOMPARE(split.tail, tail);
    }

    // The file's mark goes, lines are trimmed and only those over 17 characters stay.
    void readsPackageCodeFiles()
    {
        // The literals are broken after \x1D because a hex escape in C++ takes every hex digit
        // that follows, and "93abcd" would be swallowed. The second line is 18 characters with its
        // spaces and 15 without, so it is dropped only if trimming comes before measuring. The
        // final line has no line break and must still be read.
        const QByteArray bytes = "\xEF\xBB\xBF"
                                 "046000000000000000\r\n"
                                 "  short line 17ch \r\n"
                                 "\r\n"
                                 "  0104600000000012215abcdef\x1D"
                                 "93abcd  \n"
                                 "00046000000000000017";
        const QStringList taken = Files::packageCodeLines(Files::linesOf(bytes));
        QCOMPARE(taken,
                 (QStringList{u"046000000000000000"_s, u"0104600000000012215abcdef"_s + gs + u"93abcd"_s,
                              u"00046000000000000017"_s}));
    }

    void distributes_data()
    {
        QTest::addColumn<int>("perPackage");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("packages");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("usedPackages");
        QTest::addColumn<int>("packedUnits");
        using K = Files::Distribution::Kind;
        // Only full packages count. 25 units at 10 each fill 2 of the 3 packages, so 20 are packed
        // while 5 units and one package are left over. 35 units fill all 3 and leave 5 units,
        // which is the surplus; 30 leave nothing on either side.
        QTest::newRow("25 over 3 of 10") << 10 << 25 << 3 << int(K::Shortage) << 2 << 20;
        QTest::newRow("35 over 3 of 10") << 10 << 35 << 3 << int(K::Surplus) << 3 << 30;
        QTest::newRow("30 over 3 of 10") << 10 << 30 << 3 << int(K::Exact) << 3 << 30;
        // No unit is left over here, 7 of 7 are packed, yet an unused package alone makes the
        // result a shortage.
        QTest::newRow("one package too many") << 7 << 7 << 2 << int(K::Shortage) << 1 << 7;
        QTest::newRow("large") << 10 << 100000 << 10000 << int(K::Exact) << 10000 << 100000;
    }
    void distributes()
    {
        // QFETCH looks a column up by name, so the order of these lines is free, but the type has
        // to equal the one given to addColumn. That is why the kind travels as int and is cast on
        // both sides.
        QFETCH(int, kind);
        QFETCH(int, usedPackages);
        QFETCH(int, packedUnits);
        QFETCH(int, perPackage);
        QFETCH(int, units);
        QFETCH(int, packages);
        const Files::Distribution d = Files::distribute(perPackage, units, packages);
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.packages, usedPackages);
        QCOMPARE(d.units, packedUnits);
    }

    void leftoverFileNames()
    {
        // Single-digit day, month, hour, minute and second are chosen so that lost zero padding
        // shows up. The time is written with dots because Windows does not allow a colon in a file
        // name.
        const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 1));
        QCOMPARE(Files::leftoverPackagesFileName(1, moment),
                 u"Не использованные коды упаковок_1шт_07.03.2026_09.05.01.txt"_s);
        QCOMPARE(Files::leftoverUnitsFileName(15, moment),
                 u"Не использованные в упаковках вложения_15шт_07.03.2026_09.05.01.txt"_s);
    }

    void recognisesSscc_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("sscc");
        // The 18-digit form is the 20-digit one without its leading two characters, and both must
        // be accepted. The bad code raises the last digit by one modulo 10, so 9 becomes 0: it
        // stays a digit and the length is unchanged, leaving the check digit as the only reason to
        // reject it.
        const QString good20 = Sscc::build(u"4600000000"_s, 0, 17);
        const QString good18 = good20.mid(2);
        QString bad20 = good20;
        bad20[19] = QChar(u'0' + (good20[19].digitValue() + 1) % 10);
        QTest::newRow("20 digits") << good20 << true;
        QTest::newRow("18 digits") << good18 << true;
        QTest::newRow("20, wrong check digit") << bad20 << false;
        QTest::newRow("18, wrong check digit") << bad20.mid(2) << false;
        QTest::newRow("letters") << u"00A4600000000000017"_s << false;
        QTest::newRow("31 digits") << u"0104600000000012211234567931234"_s << false;
    }
    void recognisesSscc()
    {
        QFETCH(bool, sscc);
        QFETCH(QString, entry);
        QCOMPARE(Files::isCheckedSscc(entry), sscc);
    }

    // unitWithoutTail() takes no product group and its rules differ from those of
    // splitPackageLine(). A 31-character unit with 93 at 26 is cut here, while the split for "lp"
    // keeps such a line whole, and a 32-character one is cut at 93 on position 26 rather than 27.
    // Changing one function to match the other breaks these rows.
    void cutsUnitTails_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("unit");
        const QString g = QString(QChar(29));
        const QString code31 = u"0104600000000012215abcdefABCDEF"_s; // 01 GTIN 21 serial of 13
        const QString code24 = u"0104600000000012215abcde"_s;        // serial of 6
        const QString code25 = code24 + u"f"_s;
        QTest::newRow("GS") << code31 + g + u"91EE07"_s << code31;
        QTest::newRow("24 stays") << code24 << code24;
        QTest::newRow("25 stays") << code25 << code25;
        QTest::newRow("31 with 93 first at 26") << code25 + u"93abcd"_s << code25;
        // 93 stands at 26 here as well, but it already occurs at position 3, inside the GTIN. Only
        // a first occurrence at 26 marks a tail, so the code is kept in full.
        QTest::newRow("31 digits, 93 earlier")
            << u"0193000000000012211234567931234"_s << u"0193000000000012211234567931234"_s;
        // The lengths add up to 31 + 6 + 46 = 83 in this row and 24 + 6 + 46 = 76 in the next.
        QTest::newRow("91 at 32, 92 at 38") << code31 + u"91EE07"_s + u"92"_s + QString(44, u'x') << code31;
        QTest::newRow("91 at 25, 92 at 31") << code24 + u"91EE07"_s + u"92"_s + QString(44, u'x') << code24;
        QTest::newRow("93 at 32") << code31 + u"93abcd"_s << code31;
        QTest::newRow("93 at 25") << code24 + u"93abcd"_s << code24;
        QTest::newRow("93 at 26, 32 long") << code25 + u"93abcde"_s << code25;
        QTest::newRow("not 01..21") << u"0204600000000012215abcde93abcd"_s
                                    << u"0204600000000012215abcde93abcd"_s;
        QTest::newRow("no rule fits") << code31 + u"99abcd"_s << code31 + u"99abcd"_s;
    }
    void cutsUnitTails()
    {
        QFETCH(QString, unit);
        QFETCH(QString, entry);
        QCOMPARE(Files::unitWithoutTail(entry), unit);
    }

    // An unload as a terminal writes it: the mark, FNC1 and GS before a code, a count
    // after a TAB, text after ";" behind an SSCC, codes before the first SSCC.
    void readsTerminalUnload()
    {
        // The unload is read line by line with a current package: an SSCC line sets it and the
        // unit lines after it belong to it until the next SSCC. The two SSCCs are given in their
        // 20 and 18-digit forms, and the package is reported in the form in which it was written.
        const QString p1 = Sscc::build(u"4600000000"_s, 0, 1);
        const QString p2 = Sscc::build(u"4600000000"_s, 0, 2).mid(2); // 18 digits
        const QByteArray u1 = "0104600000000012215aaaaaa";
        const QByteArray u2 = "0104600000000012215bbbbbb";
        const QByteArray u3 = "0104600000000012215cccccc";
        const QByteArray digits31 = "0104600000000012211234567931234";
        QByteArray bytes = "\xEF\xBB\xBF";
        bytes += u1 + "\x1D"
                      "93abcd\r\n";                // before any SSCC
        bytes += p1.toLatin1() + ";Паллета 1\r\n"; // ";" at 21
        bytes += "\xE8\x1D" + u2 +
                 "\x1D"
                 "93abcd\r\n";           // FNC1, GS
        bytes += u3 + "\t5\r\n";         // a count after TAB
        bytes += "  short\r\n\r\n";      // too short
        bytes += p2.toLatin1() + ";x\n"; // ";" at 19
        // These 31 digits lose their tail like any other unit: 93 first occurs at 26, which leaves
        // the 25 characters 0104600000000012211234567.
        bytes += digits31 + "\n";        // 31 digits: a unit
        // For these digits the check digit would be 2 (4 x 3 + 6 x 1 = 18, up to 20), but the line
        // ends in 0. It is therefore no package: it becomes a unit of p2 and does not replace the
        // current package.
        bytes += "00460000000000000"
                 "000\n"; // 20 digits, wrong check
        QList<Files::UnloadRow> rows;
        QCOMPARE(Files::readTerminalUnload(bytes, rows), Files::UnloadFault::None);
        // Rows keep the order of the lines, and a unit read before the first SSCC is kept with an
        // empty package rather than dropped.
        const QList<QStringList> expected{
            {QString::fromLatin1(u1), QString()}, {QString::fromLatin1(u2), p1},
            {QString::fromLatin1(u3), p1},        {u"0104600000000012211234567"_s, p2},
            {u"00460000000000000000"_s, p2},
        };
        QList<QStringList> seen;
        for (const Files::UnloadRow& r : rows)
            seen.append({r.unit, r.package});
        QCOMPARE(seen, expected);
    }

    void refusesUnloadsWithoutPackagesOrContents_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fault");
        const QByteArray sscc = Sscc::build(u"4600000000"_s, 0, 1).toLatin1();
        QTest::newRow("empty") << QByteArray() << int(Files::UnloadFault::NoSscc);
        // A unit line has been read by the time the fault is known, yet the caller must get no
        // rows. The slot below checks that the list is empty for each fault.
        QTest::newRow("units only") << QByteArray("0104600000000012215aaaaaa\r\n")
                                    << int(Files::UnloadFault::NoSscc);
        QTest::newRow("SSCCs only") << QByteArray(sscc + "\r\n" + sscc.mid(2) + "\r\n")
                                    << int(Files::UnloadFault::OnlySscc);
        // These are the first two bytes of the three-byte mark, so this is an input too short to
        // hold a whole one.
        QTest::newRow("only the mark") << QByteArray("\xEF\xBB") << int(Files::UnloadFault::NoSscc);
    }
    void refusesUnloadsWithoutPackagesOrContents()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, bytes);
        QList<Files::UnloadRow> rows;
        QCOMPARE(int(Files::readTerminalUnload(bytes, rows)), fault);
        QVERIFY(rows.isEmpty());
    }

    void makesThePrintList_data()
    {
        QTest::addColumn<QList<QStringList>>("grid"); // columns 1 to 4
        QTest::addColumn<bool>("packagesFirst");
        QTest::addColumn<QStringList>("expected"); // code + "|" + tail
        // The columns are unit, package, unit tail and package tail. " P1 " has to be trimmed to
        // fall into the same package as the row above. The words in the tail columns, "free" and
        // "SSCC may be used", are statuses and not tails, so they must print as empty, as does the
        // blank one.
        const QList<QStringList> job{{u"U1"_s, u"P1"_s, u"t1"_s, u"p1a"_s},
                                     {u"U2"_s, u" P1 "_s, u"СВОБОДЕН"_s, u"p1b"_s},
                                     {u"U3"_s, u"P2"_s, u" "_s, u"SSCC можно использовать"_s}};
        QTest::newRow("packages first")
            << job << true << QStringList{u"P1|p1a"_s, u"U1|t1"_s, u"U2|"_s, u"P2|"_s, u"U3|"_s};
        // With contents first, P1 comes after its last unit and takes the tail of that row, p1b.
        // With packages first it comes before its first unit and takes p1a.
        QTest::newRow("contents first")
            << job << false << QStringList{u"U1|t1"_s, u"U2|"_s, u"P1|p1b"_s, u"U3|"_s, u"P2|"_s};
        const QList<QStringList> single{{u"U1"_s, u"P1"_s, {}, {}}, {u"U2"_s, u"P2"_s, {}, {}}};
        QTest::newRow("one unit each, contents first")
            << single << false << QStringList{u"U1|"_s, u"P1|"_s, u"U2|"_s, u"P2|"_s};
        // A unit without a package yields only itself, with no empty package entry beside it, in
        // both orders.
        const QList<QStringList> loose{
            {u"U0"_s, u""_s, {}, {}}, {u"U1"_s, u"P1"_s, {}, {}}, {u"U2"_s, u""_s, {}, {}}};
        QTest::newRow("units without a package, packages first")
            << loose << true << QStringList{u"U0|"_s, u"P1|"_s, u"U1|"_s, u"U2|"_s};
        QTest::newRow("units without a package, contents first")
            << loose << false << QStringList{u"U0|"_s, u"U1|"_s, u"P1|"_s, u"U2|"_s};
    }
    void makesThePrintList()
    {
        QFETCH(QList<QStringList>, grid);
        QFETCH(bool, packagesFirst);
        QFETCH(QStringList, expected);
        QList<PrintList::AggregationRow> rows;
        for (const QStringList& r : grid)
            rows.append({r[0], r[1], r[2], r[3]});
        QStringList seen;
        for (const PrintList::Entry& e : PrintList::convert(rows, packagesFirst))
            seen << e.code + u"|"_s + e.tail;
        QCOMPARE(seen, expected);
    }

    // The table as another program reads it: the separator stored once as the
    // format's escape, framed cells, A4 landscape and the company.
    void writesThePackageTable()
    {
        testsupport::TempHome home;
        const QString path = QDir(home.path()).filePath(u"table.xlsx"_s);
        const QList<QStringList> rows{
            {u"0104600000000012215aaaaaa"_s, u"00046000000000000017"_s, gs + u"93abcd"_s},
            {u"0104600000000012215bbbbbb"_s, u"00046000000000000017"_s, QString()}};
        QString error;
        // 200 and 40 are the widths in pixels asked for columns A and B. The 40 lies below the
        // minimum on purpose.
        QVERIFY2(Files::savePackageTable(path, rows, 200, 40, &error), qPrintable(error));
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(!seen.isNull(), qPrintable(error));
        const QJsonObject book = seen.object();
        QCOMPARE(book[u"company"_s].toString(), u"Textorian"_s);
        const QJsonObject sheet = book[u"sheets"_s].toArray().at(0).toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания упаковок"_s);
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        const QJsonArray seenRows = sheet[u"rows"_s].toArray();
        // Two rows in and two rows out: the table has no heading row, so the data starts in A1.
        QCOMPARE(seenRows.size(), 2);
        // openpyxl keeps the format's escapes as they stand: one level means the text
        // "_x001D_" here, two would read "_x005F_x001D_".
        QCOMPARE(seenRows[0].toArray()[2].toString(), u"_x001D_93abcd"_s);
        // The code has to be stored as text. As a number it would lose its leading zeros and the
        // digits beyond the precision of a double.
        QCOMPARE(seenRows[1].toArray()[1].toString(), u"00046000000000000017"_s);
        const QJsonArray frame{u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s};
        QCOMPARE(sheet[u"a1"_s].toObject()[u"border"_s].toArray(), frame);
        QCOMPARE(sheet[u"b2"_s].toObject()[u"border"_s].toArray(), frame);
        // Excel's width unit for pixels: (px - 5) / 7 characters; column B is at least 100
        // pixels wide.
        const QJsonObject cols = sheet[u"cols"_s].toObject();
        // The keys are zero-based, "0" being column A. The expected widths are about 27.9 and 13.6
        // characters. Had B kept its 40 pixels it would be 5, far outside the tolerance of 0.75.
        QVERIFY(qAbs(cols[u"0"_s].toObject()[u"width"_s].toDouble() - (200 - 5) / 7.0) < 0.75);
        QVERIFY(qAbs(cols[u"1"_s].toObject()[u"width"_s].toDouble() - (100 - 5) / 7.0) < 0.75);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its .moc file included after the class, and the
// name must follow that of the source file.
TEXTORIAN_TEST_MAIN(TestPackageFiles)
#include "tst_packagefiles.moc"
