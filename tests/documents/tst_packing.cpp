/*
 * Checks the code that appends, replaces, strips and validates one trailing element on a marking
 * code's tail, and the code that builds and reads the rows of an Excel template keyed by GTIN. The
 * tail tests start from two fixed tails and compare whole strings, so separator, prefix and
 * padding all count. The row tests go from codes to rows, from sheet cells to rows, and from rows
 * back to codes by index. Qt Test pairs a _data slot with the slot of the same name and runs that
 * slot once per data row.
 */
#include "documents/Packing.h"
#include "documents/UtilTemplate.h"
#include "platform/Xlsx.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;
using Packing::Kind;

namespace {

// The order of these constants matters: objects at namespace scope in one file are initialised in
// the order of their definitions, so GS must exist before the tails are built from it.
const QString GS = QString(QChar(29));
// Two separators and no 93 element: such a tail counts as whole, and only a third separator starts
// a characteristic.
const QString kFull = GS + u"91EE10"_s + GS + u"92dGVzdA=="_s;
// One separator followed by 93: here the second separator already starts a characteristic.
const QString kShort = GS + u"93dGVz"_s;

} // namespace

// Lets the data tables store a Kind and QFETCH read it back; the macro belongs at global scope,
// ahead of the first column of that type.
Q_DECLARE_METATYPE(Kind)

// The characteristic element of a code's tail, its removal and the checks of its
// value; the utilisation template's rows, date cells and matching of codes.
class TestPacking : public QObject
{
    Q_OBJECT

private slots:
    // Positions count from 1, which leaves 0 free to mean "no such occurrence". In "a;b;c" the
    // separators stand at 2 and 4, so asking for a third, a zeroth or a negative one gives 0.
    void nthPos_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << u"a;b;c"_s << 1 << 2;
        QTest::newRow("second") << u"a;b;c"_s << 2 << 4;
        QTest::newRow("fewer") << u"a;b;c"_s << 3 << 0;
        QTest::newRow("zero") << u"a;b;c"_s << 0 << 0;
        QTest::newRow("negative") << u"a;b;c"_s << -1 << 0;
        QTest::newRow("empty text") << QString() << 1 << 0;
    }
    void nthPos()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(Shoes::NthPos(u";"_s, text, n), expected);
    }

    // The number of separators decides what is cut. With three, the last element goes; with two,
    // it goes only when the tail has the 93 element; with none, one or four the tail comes back
    // unchanged.
    void cutFasovka_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one separator") << GS + u"93dGVz"_s << GS + u"93dGVz"_s;
        QTest::newRow("two with 93") << kShort + GS + u"3012"_s << kShort;
        QTest::newRow("two without 93") << kFull << kFull;
        QTest::newRow("three") << kFull + GS + u"3103000012"_s << kFull;
        QTest::newRow("none") << u"91EE10"_s << u"91EE10"_s;
        QTest::newRow("four") << kFull + GS + u"30"_s + GS + u"31"_s << kFull + GS + u"30"_s + GS + u"31"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void cutFasovka()
    {
        QFETCH(QString, tail);
        QFETCH(QString, expected);
        QCOMPARE(Shoes::CutFasovka(tail), expected);
    }

    // The element appended to a tail, compared byte for byte; a second run replaces it.
    void elements_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quantity 12") << Kind::Quantity << kFull << u"12"_s << kFull + GS + u"3012"_s;
        // A second run must not stack elements: 3012 is taken off before 3015 is added.
        QTest::newRow("quantity 15 again")
            << Kind::Quantity << kFull + GS + u"3012"_s << u"15"_s << kFull + GS + u"3015"_s;
        // A quantity is written as typed, leading zeros included, while the other kinds are padded
        // to six digits.
        QTest::newRow("quantity of 8 digits unpadded")
            << Kind::Quantity << kFull << u"00000007"_s << kFull + GS + u"3000000007"_s;
        // The prefix 3113 is followed by 350 widened to 000350.
        QTest::newRow("length 350") << Kind::Length << kFull << u"350"_s << kFull + GS + u"3113000350"_s;
        QTest::newRow("length on the short tail")
            << Kind::Length << kShort << u"350"_s << kShort + GS + u"3113000350"_s;
        QTest::newRow("short tail again")
            << Kind::Length << kShort + GS + u"3113000350"_s << u"7"_s << kShort + GS + u"3113000007"_s;
        QTest::newRow("volume") << Kind::Volume << kFull << u"250"_s << kFull + GS + u"3353000250"_s;
        // The old element gives way whatever its kind: the quantity 3012 is replaced by the weight
        // 3103000012.
        QTest::newRow("weight") << Kind::Weight << kFull + GS + u"3012"_s << u"12"_s
                                << kFull + GS + u"3103000012"_s;
    }
    void elements()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, tail);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(Packing::withElement(kind, tail, value), expected);
        // The same case through the list version, which edits the tails in place; two entries show
        // that it goes on past the first.
        QStringList tails{tail, tail};
        Packing::applyToAll(kind, value, tails);
        QCOMPARE(tails, (QStringList{expected, expected}));
        // The expected strings are built from this file's own GS, so the character itself is
        // pinned to code 29 here.
        QCOMPARE(expected.at(expected.lastIndexOf(GS)).unicode(), char16_t(29));
    }

    // An empty message marks a value that must be accepted; the reset column is not read then. The
    // limits go by digits: a quantity passes with eight and is refused with nine, a weight passes
    // with six and is refused with seven.
    void validation_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reset");
        QTest::newRow("quantity empty") << Kind::Quantity << QString()
                                        << u"Введите количество товаров, прикрепляемых к кодам"_s << u"1"_s;
        // The reset value depends on the reason as well as on the kind: an empty quantity goes to
        // 1, letters to 100 and too many digits to 99999999.
        QTest::newRow("quantity letters")
            << Kind::Quantity << u"1a"_s << u"Количество должно быть числом"_s << u"100"_s;
        QTest::newRow("quantity 9 digits")
            << Kind::Quantity << u"123456789"_s
            << u"Максимальное количество не может превышать 99 999 999 шт"_s << u"99999999"_s;
        QTest::newRow("quantity 8 digits") << Kind::Quantity << u"12345678"_s << QString() << QString();
        QTest::newRow("length empty")
            << Kind::Length << QString() << u"Введите длину товаров, прикрепляемых к кодам"_s << u"1000"_s;
        QTest::newRow("length letters")
            << Kind::Length << u"x"_s << u"Длина должно быть числом"_s << u"1000"_s;
        QTest::newRow("length 7 digits")
            << Kind::Length << u"1234567"_s << u"Максимальная длина не может превышать 999 999 мм"_s
            << u"999999"_s;
        QTest::newRow("volume empty")
            << Kind::Volume << QString() << u"Введите объем товаров, прикрепляемый к кодам"_s << u"1000"_s;
        // A sign makes the value "not a number", as the comma does for the weight below: digits
        // alone are accepted.
        QTest::newRow("volume minus")
            << Kind::Volume << u"-5"_s << u"Объем должен быть числом"_s << u"1000"_s;
        QTest::newRow("volume 7 digits")
            << Kind::Volume << u"1234567"_s << u"Максимальный объем не может превышать 999 999 мл"_s
            << u"999999"_s;
        QTest::newRow("weight empty")
            << Kind::Weight << QString() << u"Введите вес товаров, прикрепляемый к кодам"_s << u"1000"_s;
        QTest::newRow("weight comma") << Kind::Weight << u"1,5"_s << u"Вес должен быть числом"_s << u"1000"_s;
        QTest::newRow("weight 1234567") << Kind::Weight << u"1234567"_s
                                        << u"Максимальный вес не может превышать 999 999 г"_s << u"999999"_s;
        QTest::newRow("weight 6 digits") << Kind::Weight << u"999999"_s << QString() << QString();
    }
    void validation()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, reset);
        const auto refusal = Packing::checkValue(kind, value);
        // Compared before the texts, because the block below is skipped when there is no refusal
        // and a wrongly accepted value would otherwise go unnoticed.
        QCOMPARE(refusal.has_value(), !message.isEmpty());
        if (refusal) {
            QCOMPARE(refusal->message, message);
            QCOMPARE(refusal->reset, reset);
        }
    }

    // A row of a characteristic table: a good value gets its element; a bad or empty
    // one is emptied, counted and leaves no element behind.
    void tableValues_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QString>("tail");
        QTest::newRow("volume 250") << Kind::Volume << u"250"_s << false << kFull + GS + u"3353000250"_s;
        QTest::newRow("letters") << Kind::Volume << u"abc"_s << true << kFull;
        QTest::newRow("empty") << Kind::Volume << QString() << true << kFull;
        QTest::newRow("7 digits of volume") << Kind::Volume << u"1234567"_s << true << kFull;
        // The eight digits follow the prefix 30 directly, which gives 3012345678.
        QTest::newRow("8 digits of quantity")
            << Kind::Quantity << u"12345678"_s << false << kFull + GS + u"3012345678"_s;
    }
    void tableValues()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, value);
        QFETCH(bool, counted);
        QFETCH(QString, tail);
        // The call changes both of its arguments, so it gets copies and the fetched value stays
        // intact for the comparison below.
        QString v = value;
        QString t = kFull + GS + u"3099"_s; // an element of an earlier run
        // True means that the row counts as unfilled. The old element must go in that case too:
        // for "abc" the tail loses 3099 and comes back as plain kFull.
        QCOMPARE(Packing::applyTableValue(kind, v, t), counted);
        QCOMPARE(v, counted ? QString() : value);
        QCOMPARE(t, tail);
    }

    void titles()
    {
        QCOMPARE(Packing::kindOfTitle(u"Объем, мл"_s), std::optional<Kind>(Kind::Volume));
        QCOMPARE(Packing::kindOfTitle(u"Вес, г"_s), std::optional<Kind>(Kind::Weight));
        // The unit is part of the title; without ", мл" no kind is recognised.
        QVERIFY(!Packing::kindOfTitle(u"Объем"_s));
    }

    // The template rows: one per GTIN in sorted order, column 5 from the first code of
    // the GTIN.
    void templateRows()
    {
        // The GTIN is the 14 characters after the leading 01. These codes carry the GTINs ending
        // in 24, 17 and 24, so two rows result, and 17 becomes row 1 although its code stands
        // second.
        const QStringList codes{u"0104600000000024215aaa"_s, u"0104600000000017215bbb"_s,
                                u"0104600000000024215ccc"_s};
        // The second list runs parallel to the codes: 24 takes x1 from its first code and x3 is
        // dropped, while 17 gets the empty entry of the second code.
        const QList<QStringList> rows = UtilTemplate::fillRows(codes, {u"x1"_s, QString(), u"x3"_s},
                                                               u"01.02.2026"_s, u"01.02.2027"_s, u"12.5"_s);
        QCOMPARE(rows,
                 (QList<QStringList>{
                     {u"1"_s, u"04600000000017"_s, u"01.02.2026"_s, u"01.02.2027"_s, u"12.5"_s, QString()},
                     {u"2"_s, u"04600000000024"_s, u"01.02.2026"_s, u"01.02.2027"_s, u"12.5"_s, u"x1"_s}}));
        // The list may be shorter than the codes; a missing entry reads as empty.
        QCOMPARE(UtilTemplate::fillRows(codes, {}, u"a"_s, u"b"_s, QString()).first().value(5), QString());
    }

    void dateCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ISO with time") << u"2026-03-15T00:00:00"_s << u"15.03.2026"_s;
        QTest::newRow("reader's date") << u"15.03.2026"_s << u"15.03.2026"_s;
        QTest::newRow("reader's date with time") << u"15.03.2026 10:30:00"_s << u"15.03.2026"_s;
        // Day zero of the spreadsheet date count is what an empty date cell turns into, so it must
        // come out empty and not as a real date.
        QTest::newRow("empty date cell") << u"30.12.1899"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("text kept") << u"скоро"_s << u"скоро"_s;
        QTest::newRow("day and month of one digit") << u"5.1.2025"_s << u"05.01.2025"_s;
        QTest::newRow("year first") << u" 2024-01-05 "_s << u"05.01.2024"_s;
        // Text shaped like a date that the calendar does not have stays as it is instead of
        // rolling over to another day.
        QTest::newRow("no such month kept") << u"01.13.2026"_s << u"01.13.2026"_s;
        QTest::newRow("no such day kept") << u"2026-02-30"_s << u"2026-02-30"_s;
        QTest::newRow("two-digit year kept") << u"05.01.25"_s << u"05.01.25"_s;
    }
    void dateCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(UtilTemplate::dateCell(cell), expected);
    }

    // At most six columns; the date columns of the rows below the title are rewritten;
    // an empty row is left out.
    void readRows()
    {
        // A title of seven cells, an empty row and a data row of only four cells, so that cutting,
        // skipping and filling up are met in one sheet.
        const platform::XlsxSheet sheet = platform::XlsxSheet::fromRows(
            {{u"№"_s, u"ГТИН"_s, u"Дата производства"_s, u"Дата окончания срока годности"_s, u"a"_s, u"b"_s,
              u"лишняя"_s},
             {QString(), QString()},
             {u"1"_s, u"04600000000017"_s, u"2026-03-15T00:00:00"_s, u"30.12.1899"_s}});
        const QList<QStringList> rows = UtilTemplate::readRows(sheet);
        // Title and data row remain. The data row moves up to index 1 and is filled with empty
        // cells to the width of six.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).size(), 6);
        QCOMPARE(rows.at(1), (QStringList{u"1"_s, u"04600000000017"_s, u"15.03.2026"_s, QString(), QString(),
                                          QString()}));
    }

    // The GTIN at the code's third character: the later row of a GTIN wins, a GTIN
    // written as a number is widened, a GTIN elsewhere in the code does not match.
    void matchRows()
    {
        // The second GTIN has 13 digits, as when a numeric cell drops the leading zero; it must
        // still meet the 14-digit GTIN of the second code.
        const QList<QStringList> rows{{u"1"_s, u"04600000000017"_s, u"01.01.2026"_s},
                                      {u"2"_s, u"4600000000024"_s, u"02.01.2026"_s},
                                      {u"3"_s, u"04600000000017"_s, u"03.01.2026"_s}};
        // The third code has the GTIN ending in 31, but its serial part contains 04600000000017
        // from index 18 on. Only the text at index 2 counts, so it gets -1, while the first code
        // fits rows 0 and 2 and gets 2.
        const QStringList codes{u"0104600000000017215aaa"_s, u"0104600000000024215bbb"_s,
                                u"010460000000003121046000000000178"_s};
        QCOMPARE(UtilTemplate::matchRows(rows, codes), (QList<int>{2, 1, -1}));
    }

    void completeness()
    {
        // The flag turns on the check of the second list, the alcohol content: with false, two
        // empty entries are no gap. A single empty entry in a checked list is enough for its
        // message.
        QCOMPARE(UtilTemplate::missingMessage({u"a"_s, u"b"_s}, {QString(), QString()}, false), QString());
        QVERIFY(UtilTemplate::missingMessage({u"a"_s, QString()}, {u"1"_s, u"1"_s}, true)
                    .startsWith(u"Не для всех кодов заполнена дата производства\r\n"_s));
        QCOMPARE(UtilTemplate::missingMessage({u"a"_s, u"b"_s}, {u"1"_s, QString()}, true),
                 u"Не для всех кодов заполнено содержание спирта\r\nПроверьте таблицу и загрузите "
                 u"исправленный шаблон"_s);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc file has to be included after
// the class.
TEXTORIAN_TEST_MAIN(TestPacking)
#include "tst_packing.moc"
