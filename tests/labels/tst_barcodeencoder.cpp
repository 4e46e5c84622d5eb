/*
 * Draws bar codes through BarcodeEncoder and checks them from the outside: ZXing reads the painted
 * symbol back, and Zint's own vector output serves as the reference for matrix symbols. Requests
 * are built by one helper, so a test states just what matters to it. Two tests use an encoder of
 * their own, while the cache test works on the shared one and therefore depends on payloads that
 * nothing has encoded there before. Symbols are compared by address where identity matters and by
 * pixels where the drawing does.
 */
#include "labels/BarcodeEncoder.h"
#include "labels/DataMatrix.h"
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "support/TestMain.h"

#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include <zint.h>

using namespace Qt::StringLiterals;
using labels::BarcodeEncoder;
using labels::BarcodeRequest;
using labels::Symbology;

namespace {

// The symbol drawn at `unitPixels` pixels per library unit with a white margin as
// quiet zone, read back as text.
QString readBack(const labels::VectorSymbol& symbol, double unitPixels, ZXing::BarcodeFormat format)
{
    const QSizeF size = symbol.size * unitPixels;
    // The 80 extra pixels are the margin of 40 on both sides, which the painter's offset of 40
    // below relies on.
    QImage image(int(size.width()) + 80, int(size.height()) + 80, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, so without the fill the margin would be noise.
    image.fill(255);
    {
        // The inner scope ends the painter before the reader looks at the raw pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        symbol.paint(painter, QRectF(QPointF(40, 40), size));
    }
    ZXing::DecodeHints hints;
    // With one format allowed, a symbol of another kind counts as not found instead of passing by
    // its text.
    hints.setFormats(format);
    // The stride is passed explicitly because QImage pads its rows to multiples of four bytes.
    const ZXing::Result result = ZXing::ReadBarcode({image.constBits(), image.width(), image.height(),
                                                     ZXing::ImageFormat::Lum, int(image.bytesPerLine())},
                                                    hints);
    // An unreadable symbol gives an empty string, which fails the comparison with the expected
    // text.
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// Options without a parameter here, such as quietZones, keep the defaults of BarcodeRequest; a
// test that needs another value sets it afterwards.
BarcodeRequest request(Symbology symbology, const QByteArray& data, bool showText = false)
{
    BarcodeRequest r;
    r.symbology = symbology;
    r.data = data;
    r.showText = showText;
    return r;
}

// The area a symbol's bars cover, one pixel per library unit.
QImage coverage(const labels::VectorSymbol& symbol)
{
    QImage image(symbol.size.toSize(), QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // The default pen would outline the rectangles and make the dark area larger than the bars.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Overlapping or differently split rectangles give the same picture, so two symbols may be
    // compared without having equal bar lists.
    painter.drawRects(symbol.bars.data(), int(symbol.bars.size()));
    return image;
}

} // namespace

class TestBarcodeEncoder : public QObject
{
    Q_OBJECT

private slots:
    void symbolsDecodeBack_data();
    void symbolsDecodeBack();
    void oneCacheServesRendererAndEntryPoints();
    void matrixSymbolsMatchTheLibrarysVectorOutput_data();
    void matrixSymbolsMatchTheLibrarysVectorOutput();
};

void TestBarcodeEncoder::symbolsDecodeBack_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<QString>("expected");

    // The thirteenth digit is added by the encoder: 2 + 3*9 + 3*1 = 32, and 8 more make 40.
    QTest::newRow("EAN-13, 12 digits")
        << int(Symbology::Ean13) << QByteArray("290000000001") << true << u"2900000000018"_s;
    // The surrounding blanks are dropped and the final 0 gives way to 3: the weighted sum of the
    // first twelve digits is 117, and 3 more make 120.
    QTest::newRow("EAN-13, wrong check digit replaced")
        << int(Symbology::Ean13) << QByteArray(" 4601234567890 ") << false << u"4601234567893"_s;
    QTest::newRow("QR, UTF-8 text") << int(Symbology::Qr) << u"Обувь: 0104601234567893"_s.toUtf8() << false
                                    << u"Обувь: 0104601234567893"_s;
    QTest::newRow("QR, address") << int(Symbology::Qr) << QByteArray("https://example.org/?a=1&b=2") << false
                                 << u"https://example.org/?a=1&b=2"_s;
}

void TestBarcodeEncoder::symbolsDecodeBack()
{
    QFETCH(int, symbology);
    QFETCH(QByteArray, data);
    QFETCH(bool, showText);
    QFETCH(QString, expected);

    BarcodeEncoder encoder;
    const auto symbol = encoder.encode(request(Symbology(symbology), data, showText));
    QVERIFY2(symbol->error.isEmpty(), qPrintable(symbol->error));
    const bool qr = Symbology(symbology) == Symbology::Qr;
    // A row count above zero marks a matrix symbol; an EAN-13 symbol reports none.
    QCOMPARE(symbol->rows > 0, qr);
    QCOMPARE(symbol->texts.empty(), !showText);
    QCOMPARE(readBack(*symbol, 4, qr ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::EAN13), expected);

    // Taller bars: the same code, the whole symbol as tall as asked.
    if (!qr) {
        const auto tall = encoder.encodeToHeight(request(Symbology(symbology), data, showText), 300);
        // The height is in library units and counts the digits below the bars too; half a unit is
        // left for rounding.
        QVERIFY(std::abs(tall->size.height() - 300) < 0.5);
        QCOMPARE(readBack(*tall, 4, ZXing::BarcodeFormat::EAN13), expected);
    }
}

// The renderer, the DataMatrix entry point and an EAN-13 request take their symbols
// from one cache: what the renderer drew is there, and asking again gives the same
// symbol object.
void TestBarcodeEncoder::oneCacheServesRendererAndEntryPoints()
{
    // The serial belongs to this test alone, so that the shared cache cannot hold the payload
    // already.
    const QByteArray payload = labels::gs1DataMatrixPayload("0104601234567893215CacheTest0001", {});
    const QString ean = u"4601234567893"_s;

    labels::LabelTemplate t;
    t.pageWidth = 58;
    t.pageHeight = 40;
    t.bandHeight = 40;
    labels::LabelObject matrix;
    matrix.kind = labels::LabelObjectKind::Barcode2D;
    matrix.barcodeType = labels::LabelBarcodeType::DataMatrix;
    matrix.name = u"Matrix"_s;
    matrix.rect = QRectF(2, 2, 20, 20);
    labels::LabelObject linear;
    linear.kind = labels::LabelObjectKind::Barcode;
    linear.barcodeType = labels::LabelBarcodeType::Ean13;
    linear.name = u"Ean"_s;
    linear.rect = QRectF(25, 25, 30, 12);
    // Text shown and, below, quiet zones off are the options under which the renderer's EAN-13
    // symbol is looked up; if either differed, the lookup after drawing would miss.
    linear.showText = true;
    linear.text = u"[EAN]"_s;
    t.objects = {matrix, linear};

    BarcodeRequest eanRequest = request(Symbology::Ean13, ean.toLatin1(), true);
    eanRequest.quietZones = false;
    BarcodeEncoder& shared = BarcodeEncoder::shared();
    // Looking up does not encode: both lookups must come back empty, otherwise the hits after
    // rendering would prove nothing.
    QVERIFY(!shared.cached(request(Symbology::DataMatrix, payload)));
    QVERIFY(!shared.cached(eanRequest));

    // The linear object gets its digits through the [EAN] field, the matrix object its payload
    // through an override addressed by object name.
    labels::LabelRenderer renderer(
        t, 1, [&](const QString& field, int) { return field == u"EAN"_s ? ean : QString(); },
        [&](int, labels::LabelOverrides& o) { o.setDataMatrix(u"Matrix"_s, payload); });
    // The picture itself is dropped; the call matters for the symbols it leaves in the cache.
    renderer.renderImage(0, 200);

    const auto drawnMatrix = shared.cached(request(Symbology::DataMatrix, payload));
    const auto drawnEan = shared.cached(eanRequest);
    QVERIFY(drawnMatrix);
    QVERIFY(drawnEan);
    QVERIFY(drawnMatrix->gs1);
    // Addresses are compared, not contents: a default-constructed DataMatrixEncoder must hand out
    // the very object the renderer drew.
    QCOMPARE(labels::DataMatrixEncoder().encode(payload).get(), drawnMatrix.get());
    QCOMPARE(shared.encode(eanRequest).get(), drawnEan.get());
    // Options that do not change a matrix symbol do not make a new one.
    BarcodeRequest withText = request(Symbology::DataMatrix, payload, true);
    // Both showText and quietZones now differ from the request that found the drawn symbol.
    withText.quietZones = false;
    QCOMPARE(shared.encode(withText).get(), drawnMatrix.get());
    // A request that differs in an option is another symbol.
    BarcodeRequest plainEan = eanRequest;
    plainEan.showText = false;
    QVERIFY(shared.encode(plainEan).get() != drawnEan.get());
    QVERIFY(shared.encode(plainEan)->texts.empty());
}

void TestBarcodeEncoder::matrixSymbolsMatchTheLibrarysVectorOutput_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QByteArray>("data");
    const QByteArray gs = "\x1d";
    QTest::newRow("GS1 DataMatrix of a marking code")
        << int(Symbology::DataMatrix)
        << labels::gs1DataMatrixPayload("0104601234567893215abcdefghijkl",
                                        gs + "91ABCD" + gs + "92" + QByteArray(44, 'Q'));
    // These bytes have no leading FNC1 mark, which sends the reference symbol down the plain data
    // branch.
    QTest::newRow("DataMatrix of plain bytes") << int(Symbology::DataMatrix) << QByteArray(300, 'x');
    QTest::newRow("QR") << int(Symbology::Qr) << QByteArray("https://example.org/?a=1&b=2");
}

// Matrix symbols are built from the module grid, not from the library's vector
// output: the same size and exactly the same dark area.
void TestBarcodeEncoder::matrixSymbolsMatchTheLibrarysVectorOutput()
{
    QFETCH(int, symbology);
    QFETCH(QByteArray, data);
    BarcodeEncoder encoder;
    const auto symbol = encoder.encode(request(Symbology(symbology), data));
    QVERIFY2(symbol->error.isEmpty(), qPrintable(symbol->error));

    labels::ZintSymbol z;
    // Zint gets a pointer into this array, so it has to outlive the encoding call.
    QByteArray input = data;
    if (Symbology(symbology) == Symbology::Qr) {
        z->symbology = BARCODE_QRCODE;
        z->input_mode = UNICODE_MODE;
    } else {
        z->symbology = BARCODE_DATAMATRIX;
        // Without this option Zint may choose a rectangular symbol, and the sizes would no longer
        // agree.
        z->option_3 = DM_SQUARE;
        z->input_mode = DATA_MODE;
        if (data.startsWith(labels::kDataMatrixFnc1)) {
            // The leading mark is cut off, since GS1 mode has the library add FNC1 itself and take
            // the elements in bracketed form.
            input = labels::gs1BracketedInput(data.mid(1));
            z->input_mode = GS1_MODE | GS1NOCHECK_MODE;
            // Elements are then parted by the GS character rather than by FNC1, which changes the
            // codewords and so the modules.
            z->output_options = GS1_GS_SEPARATOR;
        }
    }
    z->show_hrt = 0;
    // Results below ZINT_ERROR include warnings, which still leave a usable symbol.
    QVERIFY(ZBarcode_Encode_and_Buffer_Vector(z.get(),
                                              reinterpret_cast<const unsigned char*>(input.constData()),
                                              int(input.size()), 0) < ZINT_ERROR);
    const auto library = labels::VectorSymbol::fromZint(z.get());
    // Sizes come first because the coverage pictures take their dimensions from them.
    QCOMPARE(symbol->size, library->size);
    QCOMPARE(symbol->extent, library->extent);
    QCOMPARE(coverage(*symbol), coverage(*library));
}

TEXTORIAN_TEST_MAIN(TestBarcodeEncoder)
#include "tst_barcodeencoder.moc"
