/*
 * Checks the arithmetic and ordering of UPD table lines, with amounts held as text, and the memory
 * the text price reader needs. The table-driven slots get their rows from the matching _data slot,
 * which runs first; the column names there must equal the names in QFETCH. Lines are built cell by
 * cell, passed to an UpdLines routine and then compared as the exact text left in the cells.
 * Several routines change the line they are given, so the tests read the same object back
 * afterwards.
 */
#include "edo/PriceFile.h"
#include "edo/UpdLines.h"
#include "platform/StringGrid.h"
#include "support/Bounded.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every amount in the tables is written with this comma, so another character here would turn
// their fractions into unreadable text.
const QChar kSep = u',';

UpdLine line(const QString& price, const QString& qty, const QString& rate, const QString& included = {})
{
    UpdLine l;
    l[colPrice] = price;
    l[colQty] = qty;
    l[colRate] = rate;
    l[colVatIncluded] = included;
    return l;
}

} // namespace

class TestUpdLines : public QObject
{
    Q_OBJECT

private slots:
    // A small text price file takes memory of its size, not of the largest file the
    // reader takes.
    void textPriceFileTakesMemoryOfItsSize()
    {
        testsupport::TempHome home;
        const QString file = home.write(QStringLiteral("prices.txt"), "4601234567890;12.5\r\n");
        // Taken after the file is written, so that only the reading counts towards the growth.
        testsupport::TouchedPeak peak;
        if (!peak.available())
            QSKIP("the peak memory cannot be reset here");
        QStringList lines;
        QVERIFY(PriceFile::ReadTextLines(file, lines));
        // The CR LF ends the line: it is not part of the text and gives no empty second line.
        QCOMPARE(lines, QStringList{QStringLiteral("4601234567890;12.5")});
        // The bound is 4 MiB for a file of 20 bytes. The shift in the message drops the fraction,
        // so 4.9 MB prints as 4.
        QVERIFY2(peak.addedBytes() < (4 << 20),
                 qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(peak.addedBytes() >> 20)));
    }

    void money_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // 1,005 has no exact binary form, so rounding must go by the decimal value as typed; going
        // by a binary value slightly below it would give 1,00.
        QTest::newRow("half up on the decimal value") << u"1,005"_s << u"1,01"_s;
        QTest::newRow("half away from zero below") << u"-2,675"_s << u"-2,68"_s;
        QTest::newRow("below half") << u"0,004"_s << u"0,00"_s;
        // An amount that rounds to zero loses its minus.
        QTest::newRow("negative zero") << u"-0,004"_s << u"0,00"_s;
        QTest::newRow("whole") << u"100"_s << u"100,00"_s;
        QTest::newRow("blanks around") << u" 12,5 "_s << u"12,50"_s;
        QTest::newRow("exponent") << u"1,5e3"_s << u"1500,00"_s;
    }
    void money()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto n = UpdLines::number(text, kSep);
        // Must come before the dereference below: QVERIFY leaves the slot when the text was not
        // read as a number.
        QVERIFY(n);
        QCOMPARE(UpdLines::money(*n, kSep), written);
    }

    void notNumbers_data()
    {
        QTest::addColumn<QString>("text");
        // With the comma as separator a dot is an error, not an alternative. Grouping, a sign or
        // separator without digits, an exponent without digits and full-width digits are refused
        // too. The empty text gets a row name of its own, since it would otherwise have none.
        for (const QString& t : {u"12.5"_s, u"1.234,56"_s, u"1 234"_s, u"abc"_s, u","_s, u"-"_s, u"1,2,3"_s,
                                 u""_s, u"1e"_s, u"１２"_s})
            QTest::newRow(qPrintable(t.isEmpty() ? u"empty"_s : t)) << t;
    }
    void notNumbers()
    {
        QFETCH(QString, text);
        QVERIFY(!UpdLines::number(text, kSep));
    }

    void groupedAmounts()
    {
        const QChar nb = UpdLines::kThousandSeparator;
        QCOMPARE(UpdLines::moneyGrouped(1234567.8L, kSep), u"1"_s + nb + u"234"_s + nb + u"567,80"_s);
        // Rounding comes before grouping: -999,999 becomes -1000,00 and only then has a fourth
        // digit to set apart.
        QCOMPARE(UpdLines::moneyGrouped(-999.999L, kSep), u"-1"_s + nb + u"000,00"_s);
        QCOMPARE(UpdLines::moneyGrouped(0, kSep), u"0,00"_s);
    }

    // One line recomputed: price, cost, VAT and total as written.
    void pereshet_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("included");
        QTest::addColumn<bool>("vikup");
        QTest::addColumn<QStringList>("expected"); // price, cost, VAT, total
        QTest::addColumn<bool>("fails");
        // Cost 100 * 3 = 300,00, VAT 300 * 22 / 100 = 66,00, total 366,00.
        QTest::newRow("22% on top") << u"100"_s << u"3,000"_s << u"22%"_s << u""_s << false
                                    << QStringList{u"100,00"_s, u"300,00"_s, u"66,00"_s, u"366,00"_s}
                                    << false;
        // Here 300,00 is the total. VAT is 300 * 22 / 122 = 54,10, cost 300,00 - 54,10 = 245,90,
        // price 245,90 / 3 = 81,97. The cost is not taken from the rounded price, as 81,97 * 3
        // would give 245,91.
        QTest::newRow("22% included")
            << u"100"_s << u"3,000"_s << u"22%"_s << u"1"_s << false
            << QStringList{u"81,97"_s, u"245,90"_s, u"54,10"_s, u"300,00"_s} << false;
        // The cell says "0", yet the figures equal those of the row above, because the flag wins
        // over the cell.
        QTest::newRow("buyout: included whatever column 14 says")
            << u"100"_s << u"3,000"_s << u"22%"_s << u"0"_s << true
            << QStringList{u"81,97"_s, u"245,90"_s, u"54,10"_s, u"300,00"_s} << false;
        QTest::newRow("0%") << u"100"_s << u"2"_s << u"0%"_s << u""_s << false
                            << QStringList{u"100,00"_s, u"200,00"_s, u"0,00"_s, u"200,00"_s} << false;
        QTest::newRow("без НДС") << u"100"_s << u"2"_s << u"без НДС"_s << u""_s << false
                                 << QStringList{u"100,00"_s, u"200,00"_s, u"0,00"_s, u"200,00"_s} << false;
        // This rate adds no VAT, so cost and total are equal; the rate cell itself stays "20%".
        QTest::newRow("20% of an older document")
            << u"10"_s << u"1"_s << u"20%"_s << u""_s << false
            << QStringList{u"10,00"_s, u"10,00"_s, u"0,00"_s, u"10,00"_s} << false;
        QTest::newRow("price 99,999 written back first")
            << u"99,999"_s << u"2"_s << u"10%"_s << u""_s << false
            << QStringList{u"100,00"_s, u"200,00"_s, u"20,00"_s, u"220,00"_s} << false;
        // 0,05 * 10 / 100 = 0,005 rounds up to 0,01, which makes the total 0,06.
        QTest::newRow("VAT of a half cent")
            << u"0,05"_s << u"1"_s << u"10%"_s << u""_s << false
            << QStringList{u"0,05"_s, u"0,05"_s, u"0,01"_s, u"0,06"_s} << false;
        // The dot makes the price unreadable; it then counts as 0 and is written back as 0,00,
        // without an error.
        QTest::newRow("price not a number")
            << u"12.5"_s << u"2"_s << u"22%"_s << u""_s << false
            << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s} << false;
        QTest::newRow("blank price: nothing changes") << u" "_s << u"2"_s << u"22%"_s << u""_s << false
                                                      << QStringList{u" "_s, u"c"_s, u"v"_s, u"t"_s} << false;
        // A net price would need a division by the quantity, so 0 reports an error. The price cell
        // keeps 100,00 while the three sums become 0,00.
        QTest::newRow("included, quantity 0")
            << u"100"_s << u"0"_s << u"22%"_s << u"1"_s << false
            << QStringList{u"100,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s} << true;
        QTest::newRow("included, quantity not a number")
            << u"100"_s << u"x"_s << u"5%"_s << u"1"_s << false
            << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s} << true;
    }
    void pereshet()
    {
        QFETCH(QString, price);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, included);
        QFETCH(bool, vikup);
        QFETCH(QStringList, expected);
        QFETCH(bool, fails);
        UpdLine l = line(price, qty, rate, included);
        // Marker texts that no calculation yields, so a cell left alone can be told from one
        // written again.
        l[colCost] = u"c"_s;
        l[colVat] = u"v"_s;
        l[colTotal] = u"t"_s;
        const auto error = UpdLines::PereshetNDS(l, vikup, kSep);
        QCOMPARE((QStringList{l[colPrice], l[colCost], l[colVat], l[colTotal]}), expected);
        QCOMPARE(bool(error), fails);
        // Quantity and rate are input only: "3,000" must not come back as another spelling of 3.
        QCOMPARE(l[colQty], qty);
        QCOMPARE(l[colRate], rate);
    }

    // The totals: lines given as price, quantity, cost, VAT, total.
    void calkSumm_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("totals"); // all, VAT, without VAT, positions
        QTest::addColumn<QStringList>("costs");  // column 6 afterwards
        QTest::newRow("empty table") << QList<QStringList>{}
                                     << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0"_s} << QStringList{};
        // Total 366,00 + 300,00 = 666,00, VAT 66,00 + 54,10 = 120,10, cost 300,00 + 245,90 =
        // 545,90.
        QTest::newRow("two lines")
            << QList<QStringList>{{u"100,00"_s, u"3,000"_s, u"300,00"_s, u"66,00"_s, u"366,00"_s},
                                  {u"81,97"_s, u"3,000"_s, u"245,90"_s, u"54,10"_s, u"300,00"_s}}
            << QStringList{u"666,00"_s, u"120,10"_s, u"545,90"_s, u"2"_s}
            << QStringList{u"300,00"_s, u"245,90"_s};
        // 10,5 * 3 = 31,50 is put into the blank cost cell and summed. Blank VAT and total cells
        // count as 0 and do not stop the summing.
        QTest::newRow("blank cost from price and quantity, blank price gives 0,00")
            << QList<QStringList>{{u"10,5"_s, u"3"_s, u""_s, u""_s, u""_s},
                                  {u""_s, u""_s, u" "_s, u""_s, u""_s}}
            << QStringList{u"0,00"_s, u"0,00"_s, u"31,50"_s, u"2"_s} << QStringList{u"31,50"_s, u"0,00"_s};
        // The second line adds nothing, not even its readable VAT and cost, and the third is not
        // reached. The positions still count all 3 lines.
        QTest::newRow("a total that is no number stops the summing")
            << QList<QStringList>{{u"1"_s, u"1"_s, u"1,00"_s, u"0,20"_s, u"1,20"_s},
                                  {u"1"_s, u"1"_s, u"1,00"_s, u"0,20"_s, u"много"_s},
                                  {u"1"_s, u"1"_s, u"1,00"_s, u"0,20"_s, u"1,20"_s}}
            << QStringList{u"1,20"_s, u"0,20"_s, u"1,00"_s, u"3"_s}
            << QStringList{u"1,00"_s, u"1,00"_s, u"1,00"_s};
        // Each line is added in the order total, VAT, cost: 1,20 and 0,20 are already in when "x"
        // stops the sum. The unreadable cost stays in its cell.
        QTest::newRow("a cost that is no number stops after its VAT")
            << QList<QStringList>{{u"1"_s, u"1"_s, u"x"_s, u"0,20"_s, u"1,20"_s},
                                  {u"1"_s, u"1"_s, u"1,00"_s, u"0,20"_s, u"1,20"_s}}
            << QStringList{u"1,20"_s, u"0,20"_s, u"0,00"_s, u"2"_s} << QStringList{u"x"_s, u"1,00"_s};
    }
    void calkSumm()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, costs);
        std::vector<UpdLine> lines;
        for (const QStringList& r : rows) {
            UpdLine l;
            l[colPrice] = r[0];
            l[colQty] = r[1];
            l[colCost] = r[2];
            l[colVat] = r[3];
            l[colTotal] = r[4];
            lines.push_back(l);
        }
        // Fills blank cost cells in the lines passed, which is why they are read again below.
        const UpdLines::Totals t = UpdLines::CalkSumm(lines, kSep);
        QCOMPARE((QStringList{t.summAll, t.summNDS, t.summNoNds, QString::number(t.pos)}), totals);
        QStringList after;
        for (const UpdLine& l : lines)
            after << l[colCost];
        QCOMPARE(after, costs);
    }

    // The keys a cell takes while typed into.
    void keys_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        // The letters are dropped, the comma is taken, and the dot is dropped as a second
        // separator: 12,34.
        QTest::newRow("price: digits, one separator")
            << int(colPrice) << u""_s << u"1a2,3.4b"_s << u"12,34"_s;
        QTest::newRow("quantity: a dot is the separator") << int(colQty) << u""_s << u"3.5"_s << u"3,5"_s;
        // The comma already in the cell counts, so of ",1" only the digit gets through.
        QTest::newRow("cost: a second comma is swallowed") << int(colCost) << u"7,5"_s << u",1"_s << u"1"_s;
        for (int col : {int(colNom), int(colGtin), int(colRate), int(colKiz)})
            QTest::newRow(qPrintable(u"column %1 takes nothing"_s.arg(col)))
                << col << u""_s << u"12,x"_s << u""_s;
        QTest::newRow("name: anything") << int(colName) << u""_s << u"Платье, 1.5"_s << u"Платье, 1.5"_s;
        QTest::newRow("backspace in the VAT") << int(colVat) << u""_s << u"\b"_s << u"\b"_s;
    }
    void keys()
    {
        QFETCH(int, col);
        QFETCH(QString, cell);
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QString result;
        for (const QChar k : typed) {
            // The text so far goes along with each key, so a separator accepted earlier in the
            // loop blocks the next one. A null character means the key is swallowed.
            const QChar c = UpdLines::filterKey(col, k, cell + result, kSep);
            if (!c.isNull())
                result += c;
        }
        QCOMPARE(result, taken);
    }

    // Sorting by the name: the key text, "@" and the whole line compared as one
    // single-byte text (so a name followed by a blank sorts before the bare name); a
    // line holding "@" or a line break keeps its cells.
    void sortOrder()
    {
        std::vector<UpdLine> lines(6);
        const QStringList names{u"Юбка"_s, u"Ёлка"_s, u"Блуза@1\nx"_s, u"Блуза"_s, u"Блуза"_s, u"Блуза 42"_s};
        for (int i = 0; i < 6; ++i) {
            lines[size_t(i)][colNom] = QString::number(i + 1);
            lines[size_t(i)][colName] = names[i];
        }
        // Two lines share a name and their GTINs run against their numbers; the expected order
        // follows the numbers, so the GTIN does not settle the tie.
        lines[3][colGtin] = u"2"_s;
        lines[4][colGtin] = u"1"_s;
        // windows-1251 puts Ё (0xA8) before every other capital letter.
        QCOMPARE(UpdLines::SortOrder(lines, colName, 1), (std::vector<int>{1, 5, 2, 3, 4, 0}));
        // Mode 2 gives the exact reverse of mode 1, ties included.
        QCOMPARE(UpdLines::SortOrder(lines, colName, 2), (std::vector<int>{0, 4, 3, 2, 5, 1}));
        // With 10 in the first line, mode 0 must compare numbers: as text "10" would come before
        // "2".
        lines[0][colNom] = u"10"_s;
        QCOMPARE(UpdLines::SortOrder(lines, colName, 0), (std::vector<int>{1, 2, 3, 4, 5, 0}));

        platform::StringGrid grid;
        grid.setColCount(kUpdColumns);
        // Row 0 is the heading, so the six lines take rows 1 to 6.
        grid.setRowCount(7);
        for (int i = 0; i < 6; ++i)
            grid.setRows(i + 1, QStringList(lines[size_t(i)].begin(), lines[size_t(i)].end()));
        EDO_OUT::SortGrid(grid, colName, 1);
        QStringList sorted;
        for (int r = 1; r < 7; ++r)
            sorted << grid.Cells(colName, r) + u'|' + grid.Cells(colGtin, r) + u'|' + grid.Cells(colNom, r);
        QCOMPARE(sorted, (QStringList{u"Ёлка||2"_s, u"Блуза 42||6"_s, u"Блуза@1\nx||3"_s, u"Блуза|2|4"_s,
                                      u"Блуза|1|5"_s, u"Юбка||10"_s}));
    }

    // The store read back after the description editor.
    void applyStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sno");
        QTest::addColumn<QStringList>("expected"); // name, price, rate, cost
        // Cost is recomputed from the price kept: 50 * 2,000 = 100,00. The kept price is not
        // reformatted.
        QTest::newRow("stored price 0 keeps the line's price, the rate replaces")
            << u""_s << u"0"_s << u"10%"_s << QStringList{u"Платье"_s, u"50"_s, u"10%"_s, u"100,00"_s};
        // A stored price that is used is written with two decimals, and the cost follows: 12,50 *
        // 2 = 25,00.
        QTest::newRow("stored price and name")
            << u"Платье синее"_s << u"12,5"_s << u"без НДС"_s
            << QStringList{u"Платье синее"_s, u"12,50"_s, u"без НДС"_s, u"25,00"_s};
        // A price that is no number is treated like 0: the line's own 50 stays.
        QTest::newRow("blank name keeps the line's")
            << u"  "_s << u"x"_s << u"22%"_s << QStringList{u"Платье"_s, u"50"_s, u"22%"_s, u"100,00"_s};
    }
    void applyStored()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, sno);
        QFETCH(QStringList, expected);
        // The rate 5% is in none of the rows, so a rate that was not replaced would show.
        UpdLine l = line(u"50"_s, u"2,000"_s, u"5%"_s);
        l[colName] = u"Платье"_s;
        UpdLines::ApplyStored(l, name, price, sno, kSep);
        QCOMPARE((QStringList{l[colName], l[colPrice], l[colRate], l[colCost]}), expected);
    }
};

TEXTORIAN_TEST_MAIN(TestUpdLines)
#include "tst_updlines.moc"
