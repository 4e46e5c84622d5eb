#include "marketplaces/ReportActs.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportActs;

namespace {

const QDate kToday(2026, 12, 15);

// A sheet of `rows` rows of `cols` empty cells.
Table blank(int rows, int cols)
{
    return Table(rows, QStringList(cols));
}

} // namespace

// Acceptance acts and buyout notices read from their sheets: the head of an act, its
// codes and package codes, the notice's lines with their VAT.
class TestReportActs : public QObject
{
    Q_OBJECT

private slots:
    void actHead_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dateCell");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("date");
        QTest::newRow("quoted day, month and year")
            << u"Акт приемки товара № 4512"_s << u"\"12\" 05 2024 г."_s << u"4512"_s << QDate(2024, 5, 12);
        QTest::newRow("escaped quotes")
            << u"Акт приемки товара № 7"_s << u"&#34;03&#34; 11 2023"_s << u"7"_s << QDate(2023, 11, 3);
        QTest::newRow("no number, date in words")
            << u"Акт приемки товара"_s << u"двенадцатое мая"_s << u"1"_s << kToday;
    }
    void actHead()
    {
        QFETCH(QString, title);
        QFETCH(QString, dateCell);
        QFETCH(QString, number);
        QFETCH(QDate, date);
        Table sheet = blank(14, 9);
        sheet[1][2] = title;
        sheet[2][1] = u"г. Москва"_s;
        sheet[2][6] = dateCell;
        sheet[4][3] = u"Покупатель: ООО \"РВБ\", ИНН 9714053621"_s;
        sheet[6][4] = u"КИЗ"_s;
        const Act act = recogniseAct(sheet, kToday);
        QVERIFY(act.isAct());
        QCOMPARE(act.number, number);
        QCOMPARE(act.date, date);
        QCOMPARE(act.buyerInn, u"9714053621"_s);
        QCOMPARE(act.buyerName, u"ООО \"РВБ\""_s);
        QCOMPARE(act.kizColumn, 4);

        // The same head on a sheet of 12 rows is no act.
        QVERIFY(!recogniseAct(sheet.mid(0, 12), kToday).title);
        // Without the code column: an act with nothing to ship.
        sheet[6][4] = u"Баркод"_s;
        QVERIFY(recogniseAct(sheet, kToday).withoutCodes());
    }

    // Rows of an act of 10 columns with its code column 6: codes cut by group, a
    // package code from the next cell, goods without marking dropped and counted.
    void actRowsRead()
    {
        Table sheet = blank(6, 10);
        sheet[0][0] = u"№"_s;
        sheet[0][6] = u"КИЗ"_s;
        const QString code32 = u"0104601234567890215abcdefghijklX"_s;
        const QStringList first = {u"1"_s, u"Платье"_s, u"x"_s, u"2000000000013"_s, u"A-1"_s, u"42"_s,
                                   code32, QString(),   u"2"_s, u"десятая"_s};
        sheet[1] = first;
        sheet[2] = first;
        sheet[2][6] = QString();
        sheet[2][7] = u"123456789012345678"_s; // a package code beside an empty code
        sheet[3] = first;
        sheet[3][6] = u"#wi01;"_s;
        sheet[4][6] = u"0104601234567890215abcdefghijkl"_s; // no first cell: not read
        const ActRows read = actRows(sheet, 10, 6, 0, u"lp"_s);
        QCOMPARE(read.unmarked, 1);
        QVERIFY(read.packages);
        QCOMPARE(read.rows.size(), 2);
        const QStringList expected = {u"1"_s,    code32.left(31), QString(),          QString(),
                                      QString(), u"Платье"_s,     u"A-1"_s,           u"42"_s,
                                      u"2"_s,    u"десятая"_s,    u"2000000000013"_s, QString()};
        QCOMPARE(read.rows[0], expected);
        QCOMPARE(read.rows[1][1], u"123456789012345678"_s);
        QCOMPARE(read.rows[1][0], u"2"_s);
        // For chemistry the same code is cut to 24 characters.
        QCOMPARE(actRows(sheet, 10, 6, 0, u"chemistry"_s).rows[0][1], code32.left(24));
    }

    // Buyout lines: VAT within the sum at 0, 10, 20 and 22 %, the participant's rate
    // over the line's own, the reading ends at "Итого:".
    void noticeVat_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("price");
        QTest::newRow("20%") << u"20%"_s << u"200,00"_s << u"1000,00"_s << u"500,00"_s;
        QTest::newRow("10%") << u"10%"_s << u"109,09"_s << u"1090,91"_s << u"545,45"_s;
        QTest::newRow("0%") << u"0%"_s << u"0,00"_s << u"1200,00"_s << u"600,00"_s;
        // A rate the old table lacked is computed by the same rule, not taken as none.
        QTest::newRow("22%") << u"22%"_s << u"216,39"_s << u"983,61"_s << u"491,80"_s;
        QTest::newRow("без НДС") << u"без НДС"_s << u"0,00"_s << u"1200,00"_s << u"600,00"_s;
    }
    void noticeVat()
    {
        QFETCH(QString, rate);
        QFETCH(QString, vat);
        QFETCH(QString, cost);
        QFETCH(QString, price);
        Table sheet = blank(16, 6);
        sheet[2][1] = u"УВЕДОМЛЕНИЕ О ВЫКУПЕ № 77-1 от 2024-05-20"_s;
        sheet[5][4] = u"Сумма выкупа, руб."_s;
        sheet[6] = QStringList{u"1"_s, u"123"_s, u"Платье"_s, u"2"_s, u"1 200.00"_s, u"5%"_s};
        sheet[7] = QStringList{u"Итого:"_s, QString(), QString(), QString(), u"1200"_s, QString()};
        sheet[8] = QStringList{u"9"_s, u"999"_s, u"после итога"_s, u"1"_s, u"1"_s, u"5%"_s};
        const Notice n = recogniseNotice(sheet, kToday);
        QVERIFY(n.found);
        QCOMPARE(n.number, u" 77-1"_s);
        QCOMPARE(n.date, QDate(2024, 5, 20));
        QCOMPARE(n.headerRow, 5);
        const QList<UpdLine> lines = noticeLines(sheet, n.headerRow, rate, u',');
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].number, u"1"_s);
        QCOMPARE(lines[0].name, u"Платье 123"_s);
        QCOMPARE(lines[0].sum, u"1200,00"_s);
        QCOMPARE(lines[0].rate, rate);
        QCOMPARE(lines[0].vat, vat);
        QCOMPARE(lines[0].cost, cost);
        QCOMPARE(lines[0].price, price);
        // Without the participant's rate each line keeps its own.
        QCOMPARE(noticeLines(sheet, n.headerRow, QString(), u',')[0].vat, u"57,14"_s);
    }

    void noticeNeedsItsTotal()
    {
        Table sheet = blank(14, 6);
        sheet[2][1] = u"УВЕДОМЛЕНИЕ О ВЫКУПЕ № 5"_s;
        sheet[5][4] = u"Сумма выкупа"_s;
        QVERIFY(!recogniseNotice(sheet, kToday).found);
        sheet[13][0] = u"Итого: 100"_s;
        const Notice n = recogniseNotice(sheet, kToday);
        QVERIFY(n.found);
        QCOMPARE(n.number, u" 5"_s);
        QCOMPARE(n.date, kToday);
        // "Итого:" with text after it ends nothing: the lines run to the last row.
        QCOMPARE(noticeLines(sheet, n.headerRow, u"20%"_s, u',').size(), 8);
    }
};

TEXTORIAN_TEST_MAIN(TestReportActs)
#include "tst_reportacts.moc"
