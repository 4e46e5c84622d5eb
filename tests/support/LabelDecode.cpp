/*
 * Makes codes to print on labels and reads printed labels back for comparison. A PDF is rendered
 * to page images, a place in millimetres is turned into a pixel area, and the symbols in that area
 * are decoded to bytes. Rendering and conversion must use the same dpi, or the area misses the
 * symbol.
 */
#include "support/LabelDecode.h"

#include <ZXing/ReadBarcode.h>
#include <cmath>
#include <poppler-qt6.h>

namespace testsupport {

// Nothing is random, so the same count gives the same codes. Each serial starts 7 places further
// along 81 characters: label 0 begins with "A", label 1 with "H". This keeps the codes distinct
// for up to 81 labels.
std::vector<LabelCode> makeLabelCodes(int count)
{
    static const char serialChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&'()*+,-./:;<=>?_";
    static const char cryptoChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    std::vector<LabelCode> labels;
    for (int i = 0; i < count; ++i) {
        QByteArray serial;
        QByteArray crypto;
        for (int j = 0; j < 13; ++j)
            serial += serialChars[(i * 7 + j * 13) % (sizeof serialChars - 1)];
        for (int j = 0; j < 44; ++j)
            crypto += cryptoChars[(i * 11 + j * 5) % (sizeof cryptoChars - 1)];
        // The QByteArray around "91" is needed: a char added to a plain literal would move the
        // pointer instead of joining text.
        labels.push_back({"0104601234567893"
                          "21" +
                              serial,
                          kGs + QByteArray("91") + QByteArray::number(1000 + i) + kGs + "92" + crypto});
    }
    return labels;
}

std::vector<Decoded> decodeSymbols(const QImage& page, const QRect& area, ZXing::BarcodeFormat format)
{
    const QImage gray = page.copy(area).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    std::vector<Decoded> out;
    // The reader works on the pixels of gray without copying them. The row length is passed
    // because QImage pads rows to 4 bytes: a width of 101 takes 104.
    for (const ZXing::Result& r : ZXing::ReadBarcodes({gray.constBits(), gray.width(), gray.height(),
                                                       ZXing::ImageFormat::Lum, int(gray.bytesPerLine())},
                                                      hints)) {
        Decoded d;
        d.bytes = QByteArray(reinterpret_cast<const char*>(r.bytes().data()), qsizetype(r.bytes().size()));
        d.symbology = QByteArray::fromStdString(r.symbologyIdentifier());
        const auto& q = r.position();
        const double w = std::hypot(q.topRight().x - q.topLeft().x, q.topRight().y - q.topLeft().y);
        const double h = std::hypot(q.bottomLeft().x - q.topLeft().x, q.bottomLeft().y - q.topLeft().y);
        // Sides may differ by just under 5 percent: 100 by 104 pixels counts as square, 100 by 106
        // does not.
        d.square = h > 0 && std::abs(w / h - 1) < 0.05;
        out.push_back(d);
    }
    return out;
}

QRect pixelsOf(const QRectF& mm, double margin, double dpi)
{
    const double k = dpi / 25.4;
    return QRectF((mm.left() - margin) * k, (mm.top() - margin) * k, (mm.width() + 2 * margin) * k,
                  (mm.height() + 2 * margin) * k)
        .toAlignedRect();
}

std::vector<QImage> renderPdf(const QString& path, double dpi)
{
    std::vector<QImage> pages;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc)
        return pages;
    // A bar 3 pixels wide is too close to the pixel grid for the reader when the
    // rasteriser does not smooth its edges.
    doc->setRenderHint(Poppler::Document::Antialiasing);
    for (int p = 0; p < doc->numPages(); ++p)
        pages.push_back(doc->page(p)->renderToImage(dpi, dpi));
    return pages;
}

int pdfPageCount(const QString& path)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    return doc ? doc->numPages() : -1;
}

// An unreadable file gives an empty title, the same as a PDF without one; pdfPageCount() tells
// them apart.
QString pdfTitle(const QString& path)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    return doc ? doc->title() : QString();
}

} // namespace testsupport
