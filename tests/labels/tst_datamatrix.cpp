/*
 * Encodes byte payloads as DataMatrix symbols and checks what a scanner would get, by turning the
 * symbol into a picture and reading its raw bytes and symbology identifier with ZXing. Small
 * helpers assemble marking codes and their tails, and the data functions combine them into rows.
 * Further tests cover the bracketed text handed to the library, the bounded cache, the saved
 * bitmap and refused payloads. The last test goes below the encoder: it compares the rectangles
 * built from a Zint module grid with the grid's own bits, then with painted pixels.
 */
#include "labels/DataMatrix.h"
#include "platform/Cp1251.h"
#include "support/TestMain.h"

#include <QPainter>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <zint.h>

using labels::DataMatrixEncoder;

namespace {

// The group separator, 0x1D, which ends an element of variable length.
const char kGs = 29;

// What the reader found; without a symbol, found stays false and the tests stop there or at the
// comparison of the bytes.
struct Decoded
{
    QByteArray bytes;
    // The identifier scanners send ahead of the data: "]d2" for a DataMatrix with FNC1 in first
    // position, which marks GS1 data, and "]d1" for one without it.
    QByteArray symbology;
    bool found = false;
};

// Reads the one DataMatrix in the image, given a white margin as quiet zone.
Decoded decode(const QImage& image)
{
    // The 80 extra pixels make a margin of 40 on all four sides, matching the offset at which the
    // picture is drawn.
    QImage gray(image.width() + 80, image.height() + 80, QImage::Format_Grayscale8);
    gray.fill(255);
    {
        QPainter p(&gray);
        p.drawImage(40, 40, image);
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    const ZXing::Result result = ZXing::ReadBarcode(
        {gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())},
        hints);
    Decoded d;
    d.found = result.isValid();
    // Bytes are taken instead of text, since text would pass through a guess at the character set
    // and hide a conversion.
    const ZXing::ByteArray& bytes = result.bytes();
    // This constructor copies, so the array stays valid after the ZXing result is gone.
    d.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    d.symbology = QByteArray::fromStdString(result.symbologyIdentifier());
    return d;
}

// "01" + GTIN + "21" + serial, as the grid holds it.
QByteArray code(const QByteArray& gtin, const QByteArray& serial)
{
    // For example, "04601234567893" and "abc" give "010460123456789321abc". The serial has no
    // fixed length, so whatever follows must begin with a separator.
    return "01" + gtin + "21" + serial;
}

// Begins with the separator that closes the serial before it: "EE06" and "xyz" give GS, "91EE06",
// GS, "92xyz".
QByteArray longTail(const QByteArray& key, const QByteArray& crypto)
{
    // The QByteArray around "91" is needed: a char plus a string literal would be pointer
    // arithmetic, not joining.
    return kGs + QByteArray("91") + key + kGs + "92" + crypto;
}

} // namespace

class TestDataMatrix : public QObject
{
    Q_OBJECT

private slots:
    void gs1SymbolDecodesToItsCode_data();
    void gs1SymbolDecodesToItsCode();
    void bytesAreEncodedUnconverted_data();
    void bytesAreEncodedUnconverted();
    void refusedPayloadGivesLibraryMessage_data();
    void refusedPayloadGivesLibraryMessage();
    void bracketedInput_data();
    void bracketedInput();
    void symbolsAreCachedWithinBound();
    void bitmapSave();
    void modulesAreDrawnExactly_data();
    void modulesAreDrawnExactly();
};

void TestDataMatrix::gs1SymbolDecodesToItsCode_data()
{
    QTest::addColumn<QByteArray>("codeText");
    QTest::addColumn<QByteArray>("tail");

    const QByteArray crypto44 = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789+/=AbCdE";
    // The row name below promises a tail of 54 characters, which holds only with 44 here: 1 + 2 +
    // 4 + 1 + 2 + 44.
    QVERIFY(crypto44.size() == 44);
    QTest::newRow("31-char code, 54-char tail")
        << code("04601234567893", "5Ab%cdeFGhijk") << longTail("EE06", crypto44);
    // Parentheses count as plain data here, because the bracketed form sent to the library uses
    // square brackets.
    QTest::newRow("serial with every kind of punctuation")
        << code("04601234567893", "!\"%&'()*+,-./") << longTail(":;<=", crypto44);
    QTest::newRow("short tail 93") << code("04601234567893", "abcdefghijklm")
                                   << kGs + QByteArray("93") + "Ab+/";
    QTest::newRow("code without tail") << code("04601234567893", "QWERTYUIOPASD") << QByteArray();
    // The right check digit for these digits is 3. The 0 must come back unchanged, so the
    // library's check of element contents may not refuse or correct it.
    QTest::newRow("GTIN with a wrong check digit is still encoded as given")
        << code("04601234567890", "5Ab%cdeFGhijk") << longTail("EE06", crypto44);
}

// The symbol of byte 232 + code + tail is a square GS1 DataMatrix that reads back
// as exactly the code and the tail, group separators included.
void TestDataMatrix::gs1SymbolDecodesToItsCode()
{
    QFETCH(QByteArray, codeText);
    QFETCH(QByteArray, tail);

    DataMatrixEncoder encoder;
    // The payload carries byte 232 in front of the code, yet the bytes read back do not include
    // it: it becomes FNC1 and shows up only in the identifier.
    const auto symbol = encoder.encode(labels::gs1DataMatrixPayload(codeText, tail));
    QVERIFY2(symbol->error.isEmpty(), qPrintable(symbol->error));
    QVERIFY(symbol->gs1);
    QVERIFY(symbol->rows > 0);
    QCOMPARE(symbol->rows, symbol->columns);

    const Decoded d = decode(labels::dataMatrixImage(*symbol, 360));
    QVERIFY(d.found);
    QCOMPARE(d.symbology, QByteArray("]d2"));
    QCOMPARE(d.bytes, codeText + tail);
}

void TestDataMatrix::bytesAreEncodedUnconverted_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("symbology");

    QTest::newRow("SSCC without FNC1")
        << QByteArray("00046012345678901234") << QByteArray("00046012345678901234") << QByteArray("]d1");
    // In this code page each of the Cyrillic letters is one byte above 127, so a conversion to
    // UTF-8 on the way would double them and fail the comparison.
    const QByteArray cyrillic = platform::toCp1251(QStringLiteral("0104601234567893215ЖжЁё"));
    QTest::newRow("upper half of the code page, no FNC1") << cyrillic << cyrillic << QByteArray("]d1");
    // A GS1 payload with such bytes cannot be a GS1 symbol; its bytes still go in unchanged.
    QTest::newRow("upper half of the code page after byte 232")
        << labels::gs1DataMatrixPayload(cyrillic, longTail("EE06", "abc"))
        << cyrillic + longTail("EE06", "abc") << QByteArray("]d1");
}

// Expected bytes equal the payload apart from a leading byte 232, which is a mark and not data.
// When the rest cannot form a GS1 symbol, the identifier falls back to "]d1" but the separators
// remain as bytes.
void TestDataMatrix::bytesAreEncodedUnconverted()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, symbology);

    DataMatrixEncoder encoder;
    const auto symbol = encoder.encode(payload);
    QVERIFY2(symbol->error.isEmpty(), qPrintable(symbol->error));
    QCOMPARE(symbol->rows, symbol->columns);
    const Decoded d = decode(labels::dataMatrixImage(*symbol, 360));
    QVERIFY(d.found);
    QCOMPARE(d.symbology, symbology);
    QCOMPARE(d.bytes, expected);
}

void TestDataMatrix::refusedPayloadGivesLibraryMessage_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    // The mark by itself leaves no element to encode.
    QTest::newRow("FNC1 alone") << QByteArray(1, labels::kDataMatrixFnc1);
    // The largest symbol, 144x144, has room for 2335 letters at best.
    QTest::newRow("too long for any symbol") << QByteArray(4000, 'A');
}

// A refusal still returns an object that may be dereferenced: it carries the message, counts as
// null and can be handed to the drawing function.
void TestDataMatrix::refusedPayloadGivesLibraryMessage()
{
    QFETCH(QByteArray, payload);
    DataMatrixEncoder encoder;
    const auto symbol = encoder.encode(payload);
    QVERIFY(!symbol->error.isEmpty());
    QVERIFY(symbol->isNull());
    // The picture of a refused symbol is empty: all white.
    const QImage image = labels::dataMatrixImage(*symbol, 64);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
}

// An empty expected value means that the elements are refused as a whole; there is no partial
// result.
void TestDataMatrix::bracketedInput_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QByteArray>("expected");

    // The separators disappear, as an opening bracket is enough to end the element before it.
    QTest::newRow("code and tail") << code("04601234567893", "abc") + longTail("EE06", "xyz")
                                   << QByteArray("[01]04601234567893[21]abc[91]EE06[92]xyz");
    // Fixed lengths replace the separators: 14 characters after 01, 6 after 11 and 8 after 31.
    // Identifiers are cut to two digits, so the weight element 3103 with 000500 appears as
    // [31]03000500.
    QTest::newRow("elements of predefined length in a row")
        << QByteArray("010460123456789311240101310300050021abc")
        << QByteArray("[01]04601234567893[11]240101[31]03000500[21]abc");
    // Element 01 ends by its length, so a separator there is taken as malformed input.
    QTest::newRow("separator after an element of predefined length")
        << QByteArray("0104601234567893") + kGs + "21abc" << QByteArray();
    // A bracket in the data would read as the start of another identifier.
    QTest::newRow("square bracket in the data") << code("04601234567893", "ab[c") << QByteArray();
    // After 01 and its 14 digits a lone "2" is left, too short for an identifier.
    QTest::newRow("element without identifier") << QByteArray("01046012345678932") << QByteArray();
    // Two separators in a row enclose an element with nothing in it.
    QTest::newRow("empty element") << code("04601234567893", "abc") + kGs + kGs + "91EE06" << QByteArray();
    QTest::newRow("control character") << code("04601234567893", "ab\tc") << QByteArray();
}

void TestDataMatrix::bracketedInput()
{
    QFETCH(QByteArray, elements);
    QFETCH(QByteArray, expected);
    QCOMPARE(labels::gs1BracketedInput(elements), expected);
}

void TestDataMatrix::symbolsAreCachedWithinBound()
{
    // Room for four symbols, few enough for the loop below to push the first one out.
    DataMatrixEncoder encoder(4);
    const QByteArray first = labels::gs1DataMatrixPayload(code("04601234567893", "AAAAAAAAAAAAA"), {});
    const auto symbol = encoder.encode(first);
    // A repeated payload is a hit and returns the same object.
    QCOMPARE(encoder.encode(first).get(), symbol.get());
    // Ten rounds with two distinct payloads each make 20 new symbols, five times the bound.
    for (int i = 0; i < 10; ++i) {
        encoder.encode(
            labels::gs1DataMatrixPayload(code("04601234567893", QByteArray::number(1000000 + i)), {}));
        encoder.encode("00" + QByteArray::number(460123456789012345LL + i)); // byte mode in between
    }
    // The cache is exactly full: it neither outgrows the bound nor empties itself on reaching it.
    QCOMPARE(encoder.cachedCount(), 4);
    // Encoded anew by the reused library object, after other modes: the same symbol.
    const auto again = encoder.encode(first);
    // The old symbol is still held by this test, so its address cannot have been reused and a
    // different address does mean a new encoding.
    QVERIFY(again.get() != symbol.get());
    QVERIFY(again->gs1);
    QCOMPARE(again->rows, symbol->rows);
    QVERIFY(again->bars == symbol->bars);
}

// The saved picture is 720 × 720, named with ".bmp" appended only when the name
// lacks it, and reads back as the code.
void TestDataMatrix::bitmapSave()
{
    QTemporaryDir dir;
    DataMatrixEncoder encoder;
    const QByteArray codeText = code("04601234567893", "5Ab%cdeFGhijk");
    const QByteArray tail = longTail("EE06", "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789+/=AbCdE");
    const auto symbol = encoder.encode(labels::gs1DataMatrixPayload(codeText, tail));

    const QString plain = labels::saveDataMatrixBitmap(*symbol, dir.filePath(QStringLiteral("label")));
    QCOMPARE(plain, dir.filePath(QStringLiteral("label.bmp")));
    // The extension is recognised whatever its case, and the name is kept as spelled.
    const QString named = labels::saveDataMatrixBitmap(*symbol, dir.filePath(QStringLiteral("two.BMP")));
    QCOMPARE(named, dir.filePath(QStringLiteral("two.BMP")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("two.BMP.bmp"))));

    QImage image(plain, "BMP");
    QCOMPARE(image.size(), QSize(720, 720));
    const Decoded d = decode(image);
    QCOMPARE(d.symbology, QByteArray("]d2"));
    QCOMPARE(d.bytes, codeText + tail);

    QString error;
    // A missing folder is not created: the returned name is empty and the reason goes into the
    // optional error argument.
    QVERIFY(labels::saveDataMatrixBitmap(*symbol, dir.filePath(QStringLiteral("missing/label")), &error)
                .isEmpty());
    QVERIFY(!error.isEmpty());
}

// A matrix symbol's rectangles hold dark modules only and, together, every dark
// module, from the smallest symbol to the largest of each symbology; painted, each
// module shows its own colour.
void TestDataMatrix::modulesAreDrawnExactly_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("side"); // modules
    QTest::newRow("DataMatrix 10x10") << int(BARCODE_DATAMATRIX) << QByteArray("1") << 10;
    QTest::newRow("DataMatrix of a code")
        << int(BARCODE_DATAMATRIX) << code("04601234567893", "5Ab%cdeFGhijk") + longTail("EE06", "AbCdEf")
        << 24;
    // Digits are packed in pairs, so 3000 of them take 1500 codewords: too many for 132x132 with
    // 1304, within the 1558 of 144x144.
    QTest::newRow("DataMatrix 144x144") << int(BARCODE_DATAMATRIX) << QByteArray(3000, '7') << 144;
    QTest::newRow("QR 21x21") << int(BARCODE_QRCODE) << QByteArray("hello") << 21;
    // Version 40, with 17 + 4 * 40 modules a side; at the lowest error correction version 39 ends
    // at 6743 digits and version 40 at 7089.
    QTest::newRow("QR 177x177") << int(BARCODE_QRCODE) << QByteArray(7000, '7') << 177;
}

void TestDataMatrix::modulesAreDrawnExactly()
{
    QFETCH(int, symbology);
    QFETCH(QByteArray, data);
    QFETCH(int, side);
    // The deleter frees the library's symbol also when a failed check returns early.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
    z->symbology = symbology;
    // Encoding alone fills the module grid, which is the input of fromModules; no picture or
    // vector output is requested.
    QVERIFY(ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                            int(data.size())) < ZINT_ERROR);
    const int rows = z->rows;
    const int columns = z->width;
    QCOMPARE(rows, side);
    QCOMPARE(columns, side);
    const auto dark = [&z](int row, int column) {
        // Eight modules share a byte, lowest bit first: column 10 is bit 2 of byte 1.
        return (z->encoded_data[row][column >> 3] >> (column & 7)) & 1;
    };
    const auto symbol = labels::VectorSymbol::fromModules(z.get());
    // A module is two units wide and high, so 10x10 modules give a size of 20x20.
    QCOMPARE(symbol->size, QSizeF(columns * 2, rows * 2));

    std::vector<char> covered(size_t(rows * columns));
    for (const QRectF& bar : symbol->bars) {
        // Converts units to modules, dropping fractions; the comparison after it exposes any edge
        // that is not on a module border, as a left edge of 3 would become 1 and return as 2.
        const QRect modules(int(bar.left() / 2), int(bar.top() / 2), int(bar.width() / 2),
                            int(bar.height() / 2));
        QCOMPARE(QRectF(modules.x() * 2, modules.y() * 2, modules.width() * 2, modules.height() * 2), bar);
        QVERIFY(QRect(0, 0, columns, rows).contains(modules));
        // QRect::bottom() and right() name the last row and column inside, hence the inclusive
        // loops.
        for (int r = modules.top(); r <= modules.bottom(); ++r)
            for (int c = modules.left(); c <= modules.right(); ++c) {
                QVERIFY2(dark(r, c), qPrintable(QStringLiteral("light module %1,%2").arg(r).arg(c)));
                // Modules are stored row by row: row 2, column 3 in a grid of 10 columns is entry
                // 23. Marking one twice does no harm.
                covered[size_t(r * columns + c)] = 1;
            }
    }
    // The opposite direction: a dark module that no rectangle covered is an error.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            QVERIFY2(!dark(r, c) || covered[size_t(r * columns + c)],
                     qPrintable(QStringLiteral("bare module %1,%2").arg(r).arg(c)));

    // Painted with smoothed edges at a size that is no whole number of pixels a module.
    const double module = 3.5;
    // The product is cut to whole pixels, 73.5 to 73 for 21 modules, so the added pixels keep the
    // last module inside the image.
    QImage image(int(columns * module) + 2, int(rows * module) + 2, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        symbol->paint(painter, QRectF(0, 0, columns * module, rows * module),
                      labels::VectorSymbol::Fit::KeepAspect);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Samples the pixel at the module's centre, away from smoothed edges: module 1 spans
            // 3.5 to 7, and its centre 5.25 falls in pixel 5, which lies wholly inside.
            const int grey = qGray(image.pixel(int((c + 0.5) * module), int((r + 0.5) * module)));
            QVERIFY2((grey < 128) == bool(dark(r, c)),
                     qPrintable(QStringLiteral("module %1,%2 painted %3").arg(r).arg(c).arg(grey)));
        }
}

TEXTORIAN_TEST_MAIN(TestDataMatrix)
#include "tst_datamatrix.moc"
