/*
 * Feeds the Withdrawal functions plain text and lists, with neither a form nor a fake service. Two
 * table-driven pairs cover prices: one sends each text through the parser and the normaliser
 * together, the other through the two converters of a report's price. The remaining cases compare
 * the list of reasons with Shoes::PrichinaToCode and ask which product group codes show or check
 * the place of activity.
 */
#include "common/Shoes.h"
#include "documents/Withdrawal.h"
#include "support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The withdrawal's rules without a window: the prices read by one whole-number rule,
// the marketplace report's price units, and the reasons' action codes and kinds.
class TestWithdrawal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs pricesInKopecks once for each row here. Refused text is shown as "0,00", the
    // same as a real zero, so the -1 is what tells "1e3" from an empty cell.
    void pricesInKopecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("kopecks"); // -1: no price
        QTest::addColumn<QString>("shown");  // with "," as the separator
        QTest::newRow("comma, one decimal") << u"12,5"_s << qint64(1250) << u"12,50"_s;
        QTest::newRow("point") << u"12.50"_s << qint64(1250) << u"12,50"_s;
        QTest::newRow("whole, blanks around") << u" 7 "_s << qint64(700) << u"7,00"_s;
        // Blank text has a value, zero, and is not refused.
        QTest::newRow("empty is zero") << u"  "_s << qint64(0) << u"0,00"_s;
        QTest::newRow("leading mark") << u",05"_s << qint64(5) << u"0,05"_s;
        // Half a kopeck goes up: 12,345 is 1234.5 kopecks and becomes 1235.
        QTest::newRow("third decimal rounds up") << u"12,345"_s << qint64(1235) << u"12,35"_s;
        QTest::newRow("third decimal rounds down") << u"0.994"_s << qint64(99) << u"0,99"_s;
        // 999.9 kopecks round to 1000, so the carry reaches the whole part and adds a digit.
        QTest::newRow("rounding carries") << u"9,999"_s << qint64(1000) << u"10,00"_s;
        // Leading zeros do not count towards the limit of thirteen whole digits.
        QTest::newRow("leading zeros") << u"000000000000000042"_s << qint64(4200) << u"42,00"_s;
        // The largest whole part accepted; one digit more, in the next row, is refused even
        // without decimals.
        QTest::newRow("thirteen digits")
            << u"9999999999999,99"_s << qint64(999999999999999) << u"9999999999999,99"_s;
        QTest::newRow("fourteen digits") << u"10000000000000"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("exponent") << u"1e3"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("negative") << u"-5"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("plus") << u"+5"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("text") << u"цена"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("two marks") << u"1,2.3"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("mark alone") << u","_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("blank inside") << u"1 000"_s << qint64(-1) << u"0,00"_s;
        QTest::newRow("infinity") << u"inf"_s << qint64(-1) << u"0,00"_s;
    }
    void pricesInKopecks()
    {
        QFETCH(QString, text);
        QFETCH(qint64, kopecks);
        QFETCH(QString, shown);
        const auto k = Withdrawal::parseKopecks(text);
        // Whether there is a price is compared first, so a refused text that should parse fails
        // here and the value is read only when present.
        QCOMPARE(k.has_value(), kopecks >= 0);
        if (k)
            QCOMPARE(*k, kopecks);
        QCOMPARE(Withdrawal::normalisePrice(text, u','), shown);
        // The separator changes nothing but the mark, so the expected text for a point is derived
        // from the one with a comma.
        QCOMPARE(Withdrawal::normalisePrice(text, u'.'), QString(shown).replace(u',', u'.'));
    }

    // The converters work on the text. Towards kopecks the decimals are dropped and the comma
    // moves two digits left, 98765,00 to 987,65; towards rubles the comma goes and ",00" is added,
    // 987,65 to 98765,00.
    void reportPriceUnits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kopecks");
        QTest::addColumn<QString>("rubles");
        QTest::newRow("rubles with decimals") << u"98765,00"_s << u"987,65"_s << u"9876500,00"_s;
        QTest::newRow("kopecks with decimals") << u"987,65"_s << u"9,87"_s << u"98765,00"_s;
        QTest::newRow("no comma stays") << u"1200"_s << u"1200"_s << u"1200"_s;
        // One whole digit is too short to split, so 5 is padded to 005 before the comma goes in,
        // giving 0,05.
        QTest::newRow("short whole is padded") << u"5,00"_s << u"0,05"_s << u"500,00"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void reportPriceUnits()
    {
        QFETCH(QString, text);
        QFETCH(QString, kopecks);
        QFETCH(QString, rubles);
        QCOMPARE(Withdrawal::reportPriceToKopecks(text), kopecks);
        QCOMPARE(Withdrawal::reportPriceToRubles(text), rubles);
        // The two units undo each other on a report's rubles of three whole digits or more.
        if (text.endsWith(u",00"_s) && text.indexOf(u',') >= 3)
            QCOMPARE(Withdrawal::reportPriceToRubles(Withdrawal::reportPriceToKopecks(text)), text);
    }

    // Every reason's action is the one the caption maps to, each caption has one row,
    // and the kind codes answer only for the kinds the reason offers.
    void reasonsMatchActionCodes()
    {
        QStringList captions;
        for (const Withdrawal::Reason& r : Withdrawal::reasons()) {
            QCOMPARE(r.action, Shoes::PrichinaToCode(r.caption));
            QVERIFY2(!captions.contains(r.caption), qPrintable(r.caption));
            captions << r.caption;
            // The pointers are compared, not the contents: reasonOf must point into the same list
            // that reasons() hands out, not at a copy.
            QCOMPARE(Withdrawal::reasonOf(r.caption), &r);
            for (const QString& kind : r.kinds)
                if (kind != Withdrawal::kNotGiven && kind != Withdrawal::kNotStated)
                    QVERIFY2(!Withdrawal::kindCode(r, kind).isEmpty(),
                             qPrintable(r.caption + u": "_s + kind));
        }
        // Adding or removing a reason has to change this number too.
        QCOMPARE(captions.size(), 22);
        const Withdrawal::Reason* retail = Withdrawal::reasonOf(u"Розничная реализация"_s);
        QVERIFY(retail);
        QCOMPARE(Withdrawal::kindCode(*retail, u"Товарный чек"_s), u"SALES_RECEIPT"_s);
        // A kind that exists for another reason gets an empty code here, because retail does not
        // offer it.
        QCOMPARE(Withdrawal::kindCode(*retail, u"Таможенная декларация"_s), QString());
        QVERIFY(!Withdrawal::reasonOf(u"Рекламации"_s));
    }

    // Showing the place and checking it are separate rules: chemistry shows it unchecked, lp is
    // checked, milk and bio do not show it.
    void placeGroups()
    {
        QVERIFY(Withdrawal::placeShown(u"chemistry"_s));
        QVERIFY(!Withdrawal::placeChecked(u"chemistry"_s));
        QVERIFY(Withdrawal::placeChecked(u"lp"_s));
        QVERIFY(!Withdrawal::placeShown(u"milk"_s));
        QVERIFY(!Withdrawal::placeShown(u"bio"_s));
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included here, after the
// class.
TEXTORIAN_TEST_MAIN(TestWithdrawal)
#include "tst_withdrawal.moc"
