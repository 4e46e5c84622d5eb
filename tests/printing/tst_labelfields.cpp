/*
 * Pins down how a grid row with a marking code turns into the contents of a printed label. The
 * helpers row and inputs build a LabelInputs for a chosen layout; LabelFields then cuts the code
 * into parts, answers template fields by name and produces the Data Matrix bytes and the bar code
 * text. prepareLabel brings these results together as overrides for named template objects, and
 * loadLayout supplies the templates that hold such objects. A test with a _data partner runs once
 * per row of its table.
 */
#include "labels/DataMatrix.h"
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "platform/Cp1251.h"
#include "printing/LabelFields.h"
#include "support/TestMain.h"

using LabelFields::LabelInputs;
using LabelFields::Layout;

// Lets Layout be stored in a QVariant, which is how Qt Test keeps the cells of a data table. It
// has to stand outside any namespace and before the first addColumn<Layout>.
Q_DECLARE_METATYPE(LabelFields::Layout)

namespace {

// Character 29 is the GS1 group separator, which ends an element of variable length. The packing
// lookup needs it in front of an element to recognise it.
const QString kGs(QChar(29));
// "01" + GTIN + "21" + 13-character serial.
const QString kCode = QStringLiteral("0104601234567893215Ab%cdeFGhijk");
// Two elements, each led by a separator: 91 with the four characters EE06, and 92 with 44
// characters, 54 characters in total. Neither is a packing element, so GetFasovkaValue finds
// nothing here.
const QString kTail =
    kGs + QStringLiteral("91EE06") + kGs + QStringLiteral("92") + QString(44, QLatin1Char('x'));

// The first three cells are number, code and tail, in that order. QStringList::value gives an
// empty string beyond the end, so short rows are allowed.
LabelInputs inputs(Layout layout, const QStringList& row)
{
    LabelInputs in;
    in.layout = layout;
    in.number = row.value(0);
    in.code = row.value(1);
    in.tail = row.value(2);
    // Captures the row by value because the function object outlives this call, and callers pass
    // temporaries; a reference would dangle. Reading past the last column yields an empty string.
    in.cell = [row](int column) { return row.value(column); };
    in.columnCount = int(row.size());
    in.vid = QStringLiteral("Обувь");
    in.prz = QStringLiteral("Россия");
    in.ds3 = QStringLiteral("d3");
    in.ds4 = QStringLiteral("d4");
    in.inn = QStringLiteral("7700000000");
    in.user = QStringLiteral("ООО Ромашка");
    return in;
}

// Cells from column 3 on are named after their own index, so a result such as c5 tells directly
// which column was read. Fewer than three columns still gives the three fixed cells.
QStringList row(int columns)
{
    QStringList cells{QStringLiteral("7"), kCode, kTail};
    for (int c = 3; c < columns; ++c)
        cells << QStringLiteral("c%1").arg(c);
    return cells;
}

} // namespace

class TestLabelFields : public QObject
{
    Q_OBJECT

private slots:
    void ean13CheckDigit_data();
    void ean13CheckDigit();
    void packingValue_data();
    void packingValue();
    void codeParts();
    void prColumn_data();
    void prColumn();
    void fields_data();
    void fields();
    void pr3AndExtraLines_data();
    void pr3AndExtraLines();
    void dataMatrixPayload_data();
    void dataMatrixPayload();
    void barcodeText_data();
    void barcodeText();
    void runningEan13Series();
    void preparedLabel();
    void layoutsLoad();
};

void TestLabelFields::ean13CheckDigit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<bool>("ok");

    // Weights alternate 1 and 3 from the left: 2 + 3*9 + 3*1 = 32, and 8 brings it up to the next
    // multiple of ten.
    QTest::newRow("series start") << "290000000001"
                                  << "8" << true;
    QTest::newRow("GTIN body") << "460123456789"
                               << "3" << true;
    QTest::newRow("known article") << "400638133393"
                                   << "1" << true;
    // A sum that is already a multiple of ten must give 0, not 10.
    QTest::newRow("zero sum") << "000000000000"
                              << "0" << true;
    // Callers can pass a complete 13-digit number: the final 0 is ignored and the digit is worked
    // out from 460123456789 alone.
    QTest::newRow("only the first 12 count") << "4601234567890"
                                             << "3" << true;
    QTest::newRow("letter at position 5") << "2900A0000001"
                                          << "" << false;
    QTest::newRow("fewer than 12") << "29000000000"
                                   << "" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestLabelFields::ean13CheckDigit()
{
    QFETCH(QString, text);
    QFETCH(QString, digit);
    QFETCH(bool, ok);
    // Starts as the opposite of the expected result, so the test fails if the function does not
    // set the flag at all.
    bool converted = !ok;
    QCOMPARE(Shoes::Ean13CheckDigit(text, &converted), digit);
    QCOMPARE(converted, ok);
}

void TestLabelFields::packingValue_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("value");

    // Element 30 is not cut at the next separator: what follows 30 is returned to the very end,
    // including the 93 element.
    QTest::newRow("30: the rest of the tail") << kGs + "3012" + kGs + "93abcd"
                                              << "12" + kGs + "93abcd";
    // 3103000500 is read as 310, the decimal digit 3 and 000500. The digit is skipped without
    // scaling the value, and the leading zeros go, which leaves 500.
    QTest::newRow("310: decimal digit and zeros dropped") << kGs + "91EE06" + kGs + "3103000500"
                                                          << "500";
    QTest::newRow("311") << kGs + "3112001250"
                         << "1250";
    QTest::newRow("335") << kGs + "3350000075"
                         << "75";
    // The order of lookup decides, not the order in the tail: 310 stands first here, yet the value
    // of 30 is returned.
    QTest::newRow("30 wins over 310") << kGs + "3103000500" + kGs + "307"
                                      << "7";
    QTest::newRow("no packing element") << kTail << "";
    QTest::newRow("30 without group separator") << "3012"
                                                << "";
}

void TestLabelFields::packingValue()
{
    QFETCH(QString, tail);
    QFETCH(QString, value);
    QCOMPARE(Shoes::GetFasovkaValue(tail), value);
}

// The code is cut by position. gtinOf takes the 14 digits after 01, kmOf the 13 characters after
// 21. The W variants split the same text elsewhere: gtinwOf adds the first two serial characters
// to the GTIN, kmwOf takes the next nine and kwOf the last two, so 2 + 9 + 2 covers the serial
// without gap or overlap.
void TestLabelFields::codeParts()
{
    QCOMPARE(LabelFields::gtinOf(kCode), QStringLiteral("04601234567893"));
    QCOMPARE(LabelFields::kmOf(kCode), QStringLiteral("5Ab%cdeFGhijk"));
    QCOMPARE(LabelFields::gtinwOf(kCode), QStringLiteral("046012345678935A"));
    QCOMPARE(LabelFields::kmwOf(kCode), QStringLiteral("b%cdeFGhi"));
    QCOMPARE(LabelFields::kwOf(kCode), QStringLiteral("jk"));
}

void TestLabelFields::prColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("column");
    // The column is the number after Pr plus 2, so Pr3 reads column 5 and Pr41 column 43. Text
    // that is not a number counts as 0 and lands on column 2.
    QTest::newRow("Pr3") << "Pr3" << 5;
    QTest::newRow("Pr41") << "Pr41" << 43;
    QTest::newRow("text") << "Prabc" << 2;
    QTest::newRow("nothing after Pr") << "Pr" << 2;
}

void TestLabelFields::prColumn()
{
    QFETCH(QString, field);
    QFETCH(int, column);
    QCOMPARE(LabelFields::prColumn(field), column);
}

void TestLabelFields::fields_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<QString>("value"); // "<null>" when the layout does not answer

    // Stands for a null QString, meaning that the layout does not know the field. An empty string
    // is a different answer: the field is known and prints nothing.
    const QString null = QStringLiteral("<null>");
    QTest::newRow("58x40 GTIN") << Layout::Mark58x40 << "GTIN" << true << "04601234567893";
    QTest::newRow("58x40 KM") << Layout::Mark58x40 << "KM" << true << "5Ab%cdeFGhijk";
    QTest::newRow("58x40 Nm") << Layout::Mark58x40 << "Nm" << true << "7";
    // Switching numbering off blanks Nm although the row still holds the number 7; the field
    // remains an answered one.
    QTest::newRow("58x40 Nm unnumbered") << Layout::Mark58x40 << "Nm" << false << "";
    QTest::newRow("58x40 Vid") << Layout::Mark58x40 << "Vid" << true << "Обувь";
    QTest::newRow("58x40 Prz") << Layout::Mark58x40 << "Prz" << true << "Россия";
    QTest::newRow("58x40 INN") << Layout::Mark58x40 << "INN" << true << "7700000000";
    QTest::newRow("58x40 User") << Layout::Mark58x40 << "User" << true << "ООО Ромашка";
    QTest::newRow("58x40 Ost") << Layout::Mark58x40 << "Ost" << true << "";
    QTest::newRow("58x40 Ds3 unanswered") << Layout::Mark58x40 << "Ds3" << true << null;
    QTest::newRow("58x40 Pr4 unanswered") << Layout::Mark58x40 << "Pr4" << true << null;
    QTest::newRow("43x25 Pr3 unanswered") << Layout::Mark43x25 << "Pr3" << true << null;
    QTest::newRow("15x15 Nm always empty") << Layout::Mark15x15 << "Nm" << true << "";
    QTest::newRow("15x15 Vid unanswered") << Layout::Mark15x15 << "Vid" << true << null;
    QTest::newRow("20x20 Vid") << Layout::Mark20x20 << "Vid" << true << "Обувь";
    QTest::newRow("20x20 Nm unanswered") << Layout::Mark20x20 << "Nm" << true << null;
    QTest::newRow("20x20 GTIN unanswered") << Layout::Mark20x20 << "GTIN" << true << null;
    QTest::newRow("user GTINW") << Layout::User << "GTINW" << true << "046012345678935A";
    QTest::newRow("user KMW") << Layout::User << "KMW" << true << "b%cdeFGhi";
    QTest::newRow("user KW") << Layout::User << "KW" << true << "jk";
    QTest::newRow("user Ds4") << Layout::User << "Ds4" << true << "d4";
    // Prz also begins with Pr, so the fixed name has to win over the Pr + number rule. Otherwise
    // it would read column 2 and print the tail.
    QTest::newRow("user Prz is not Pr + n") << Layout::User << "Prz" << true << "Россия";
    QTest::newRow("user Pr4 reads column 6") << Layout::User << "Pr4" << true << "c6";
    // Pr41 means column 43 while the row has 8 columns, so the answer is empty, not null.
    QTest::newRow("user Pr41 beyond the grid") << Layout::User << "Pr41" << true << "";
    QTest::newRow("user Pr + text reads column 2") << Layout::User << "Prx" << true << kTail;
    QTest::newRow("user PX") << Layout::User << "PX" << true << "";
    QTest::newRow("user unknown") << Layout::User << "Date" << true << null;
}

void TestLabelFields::fields()
{
    QFETCH(Layout, layout);
    QFETCH(QString, field);
    QFETCH(bool, numbering);
    QFETCH(QString, value);
    LabelInputs in = inputs(layout, row(8));
    in.numbering = numbering;
    const QString got = LabelFields::fieldValue(field, in);
    // QString compares null and empty as equal, so QCOMPARE could not tell an unanswered field
    // from an empty one; isNull can.
    if (value == QLatin1String("<null>"))
        QVERIFY(got.isNull());
    else
        QCOMPARE(got, value);
}

void TestLabelFields::pr3AndExtraLines_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("pr3");
    QTest::addColumn<bool>("hides");

    // Pr3 reads column 5, the sixth one. With five columns it is empty, and then the extra lines
    // stay visible.
    QTest::newRow("58x40, five columns") << Layout::Mark58x40 << 5 << "" << false;
    QTest::newRow("58x40, six columns") << Layout::Mark58x40 << 6 << "c5" << true;
    QTest::newRow("58x30, six columns") << Layout::Mark58x30 << 6 << "c5" << true;
    QTest::newRow("A4, seven columns") << Layout::MarkA4x36 << 7 << "c5" << true;
    // Here Pr3 has text as well, but this layout does not give up its extra lines for it.
    QTest::newRow("EAN13 layout answers but keeps its lines") << Layout::Mark58x40Ean13 << 6 << "c5" << false;
}

void TestLabelFields::pr3AndExtraLines()
{
    QFETCH(Layout, layout);
    QFETCH(int, columns);
    QFETCH(QString, pr3);
    QFETCH(bool, hides);
    const LabelInputs in = inputs(layout, row(columns));
    QCOMPARE(LabelFields::fieldValue(QStringLiteral("Pr3"), in), pr3);
    QCOMPARE(LabelFields::hidesExtraLines(in), hides);
}

void TestLabelFields::dataMatrixPayload_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("tailCut");
    QTest::addColumn<int>("eanMode");
    QTest::addColumn<QString>("ssccCell");
    QTest::addColumn<QByteArray>("payload");

    // Built with a count of 1 because the marker is a single byte put in front of a marking code.
    // The SSCC payloads below are expected without it.
    const QByteArray fnc1(1, labels::kDataMatrixFnc1);
    const QByteArray code = kCode.toLatin1();
    const QByteArray tail = kTail.toLatin1();
    const QString sscc18 = QStringLiteral("046012345678901234");
    QTest::newRow("58x40 code and tail")
        << Layout::Mark58x40 << kCode << false << 0 << "" << fnc1 + code + tail;
    QTest::newRow("58x40 tail cut") << Layout::Mark58x40 << kCode << true << 0 << "" << fnc1 + code;
    QTest::newRow("15x15 ignores the tail switch")
        << Layout::Mark15x15 << kCode << true << 0 << "" << fnc1 + code + tail;
    // A code of 18 characters is taken as an SSCC and gets the prefix 00, giving 20 characters.
    QTest::newRow("15x15 SSCC of 18")
        << Layout::Mark15x15 << sscc18 << false << 0 << "" << QByteArray("00") + sscc18.toLatin1();
    // Already 20 characters with the prefix, so 00 must not be added a second time: the payload
    // equals that of the 18-digit form.
    QTest::newRow("20x20 SSCC of 20")
        << Layout::Mark20x20 << "00" + sscc18 << false << 0 << "" << QByteArray("00") + sscc18.toLatin1();
    // In mode 4 the user template encodes ssccCell instead of the marking code. The next row fills
    // the same cell in mode 2, where it must be ignored.
    QTest::newRow("user template, SSCC labels")
        << Layout::User << kCode << false << 4 << sscc18 << QByteArray("00") + sscc18.toLatin1();
    QTest::newRow("user template, other modes")
        << Layout::User << kCode << false << 2 << sscc18 << fnc1 + code + tail;
}

void TestLabelFields::dataMatrixPayload()
{
    QFETCH(Layout, layout);
    QFETCH(QString, code);
    QFETCH(bool, tailCut);
    QFETCH(int, eanMode);
    QFETCH(QString, ssccCell);
    QFETCH(QByteArray, payload);
    LabelInputs in = inputs(layout, {QStringLiteral("1"), code, kTail});
    in.tailCut = tailCut;
    in.eanMode = eanMode;
    in.ssccCell = ssccCell;
    QCOMPARE(LabelFields::dataMatrixPayload(in), payload);
}

void TestLabelFields::barcodeText_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ssccCell");
    QTest::addColumn<QString>("text");

    // The GTIN 04601234567893 has 14 digits; dropping the leading zero leaves the 13 that an
    // EAN-13 symbol holds.
    QTest::newRow("mode 0: GTIN less its first digit") << Layout::Mark58x40Ean13 << 0 << ""
                                                       << "4601234567893";
    QTest::newRow("mode 1: the series field") << Layout::Mark58x40Ean13 << 1 << ""
                                              << "2900000000018";
    QTest::newRow("mode 2: the series field") << Layout::User << 2 << ""
                                              << "2900000000018";
    QTest::newRow("mode 3: the grid column") << Layout::Mark58x40Ean13 << 3 << ""
                                             << "4607000000006";
    QTest::newRow("mode 4: SSCC of 18") << Layout::User << 4 << "046012345678901234"
                                        << "00046012345678901234";
    QTest::newRow("mode 4: SSCC of 20") << Layout::User << 4 << "00046012345678901234"
                                        << "00046012345678901234";
    // In mode 4 text that is neither the 18 nor the 20 digit form becomes a plain "0" rather than
    // an empty string.
    QTest::newRow("mode 4: anything else") << Layout::User << 4 << "123"
                                           << "0";
    // Layouts such as 58x30 do not look at the mode: mode 1 would give the series number, yet the
    // GTIN is printed.
    QTest::newRow("other layouts: GTIN less its first digit") << Layout::Mark58x30 << 1 << ""
                                                              << "4601234567893";
}

void TestLabelFields::barcodeText()
{
    QFETCH(Layout, layout);
    QFETCH(int, mode);
    QFETCH(QString, ssccCell);
    QFETCH(QString, text);
    LabelInputs in = inputs(layout, row(5));
    in.eanMode = mode;
    // The possible sources hold different numbers, so a value taken from the wrong one shows up in
    // the comparison.
    in.ean13 = QStringLiteral("2900000000018");
    in.eanColumnCell = QStringLiteral("4607000000006");
    in.ssccCell = ssccCell;
    QCOMPARE(LabelFields::barcodeText(in), text);
}

// Each further label carries the body increased by one and its own check digit.
void TestLabelFields::runningEan13Series()
{
    QString code = QStringLiteral("2900000000018");
    const QStringList expected{QStringLiteral("2900000000025"), QStringLiteral("2900000000032"),
                               QStringLiteral("2900000000049")};
    for (const QString& next : expected) {
        bool ok = false;
        // The result is fed back in, as in a print run. The old check digit is dropped first: body
        // 290000000001 becomes 290000000002, whose sum 2 + 27 + 6 = 35 calls for 5.
        code = LabelFields::nextEan13(code, &ok);
        QVERIFY(ok);
        QCOMPARE(code, next);
    }
    // A series that starts with zeros keeps its 12 digits.
    QCOMPARE(LabelFields::nextEan13(QStringLiteral("0460000000002")), QStringLiteral("0460000000019"));
    // The third argument is the step and the flag may be null: body 1 plus 2 is 3, padded back to
    // 12 digits, with check digit 1.
    QCOMPARE(LabelFields::nextEan13(QStringLiteral("0000000000017"), nullptr, 2),
             QStringLiteral("0000000000031"));
    // Empty, too short or non-numeric input must give an empty string and a false flag, so a
    // caller can stop the series instead of printing a wrong number.
    for (const QString& bad : {QString(), QStringLiteral("29000A0000018"), QStringLiteral("x")}) {
        bool ok = true;
        QVERIFY(LabelFields::nextEan13(bad, &ok).isEmpty());
        QVERIFY(!ok);
    }
}

// The objects of a label drawn with a built-in layout get their symbol, logo,
// bar code and the two extra lines as the settings say.
void TestLabelFields::preparedLabel()
{
    LabelInputs in = inputs(Layout::Mark58x40Ean13, row(6));
    in.logo = false;
    labels::LabelOverrides overrides;
    LabelFields::prepareLabel(in, overrides);
    // find returns a pointer, and a null one means that nothing was set for that object; hence the
    // test before it is used.
    const auto* picture = overrides.find(QStringLiteral("Picture1"));
    QVERIFY(picture && picture->hasPayload);
    QCOMPARE(picture->payload, LabelFields::dataMatrixPayload(in));
    QCOMPARE(overrides.find(QStringLiteral("Picture2"))->visible, 0);
    QCOMPARE(overrides.find(QStringLiteral("BarCode1"))->text, QStringLiteral("4601234567893"));
    // This row has six columns, so Pr3 has text, but the EAN13 layout keeps its lines:
    // prepareLabel leaves Memo3 without an override.
    QVERIFY(!overrides.find(QStringLiteral("Memo3")));

    // Overrides of the previous label would otherwise remain and could satisfy the checks that
    // follow.
    overrides.clear();
    in = inputs(Layout::Mark58x40, row(6));
    LabelFields::prepareLabel(in, overrides);
    QCOMPARE(overrides.find(QStringLiteral("Memo3"))->visible, 0);
    QCOMPARE(overrides.find(QStringLiteral("Memo5"))->visible, 0);
    QCOMPARE(overrides.find(QStringLiteral("Picture2"))->visible, 1);

    overrides.clear();
    in = inputs(Layout::Mark58x40, row(5));
    LabelFields::prepareLabel(in, overrides);
    // The lines are switched on explicitly and not just left alone, so visible is 1 here and not
    // merely unset.
    QCOMPARE(overrides.find(QStringLiteral("Memo3"))->visible, 1);
    QCOMPARE(overrides.find(QStringLiteral("Memo5"))->visible, 1);
}

void TestLabelFields::layoutsLoad()
{
    // The captions must match to the character: "58х40" and "47х30" are written with the Cyrillic
    // х, "43x25" with the Latin x.
    QCOMPARE(LabelFields::layoutCaption(Layout::Mark58x40), QStringLiteral("58х40 принтер этикеток"));
    QCOMPARE(LabelFields::layoutCaption(Layout::Mark43x25Vert), QStringLiteral("43x25 этикетка вертикально"));
    QCOMPARE(LabelFields::layoutCaption(Layout::MarkA4x36), QStringLiteral("А4-36 штук лист (47х30)"));
    // The cast relies on Layout values running from 0 to kLayoutCount - 1 without gaps, so a new
    // layout has to keep that numbering and raise the count.
    for (int i = 0; i < LabelFields::kLayoutCount; ++i) {
        labels::LabelTemplate t;
        QString error;
        QVERIFY2(LabelFields::loadLayout(Layout(i), t, &error),
                 qPrintable(LabelFields::layoutCaption(Layout(i))));
        // prepareLabel hangs the Data Matrix payload on the name Picture1; a template lacking that
        // object would have no place for the symbol.
        QVERIFY(t.find(QStringLiteral("Picture1")));
    }
}

TEXTORIAN_TEST_MAIN(TestLabelFields)
#include "tst_labelfields.moc"
