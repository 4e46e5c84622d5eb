#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <ZXing/BarcodeFormat.h>
#include <vector>

// Reading printed labels back: PDF pages rendered by poppler, symbols decoded by
// zxing-cpp.
namespace testsupport {

inline constexpr char kGs = 29;

struct LabelCode
{
    QByteArray code; // "01" + GTIN + "21" + 13-character serial
    QByteArray tail; // GS "91" key GS "92" + 44 characters
};

// Distinct well-formed codes with their tails, as the grid holds them.
std::vector<LabelCode> makeLabelCodes(int count);

struct Decoded
{
    QByteArray bytes;
    QByteArray symbology; // "]d2" for a GS1 DataMatrix
    bool square = false;
};

// The symbols of one kind inside `area` (pixels) of a page image.
std::vector<Decoded> decodeSymbols(const QImage& page, const QRect& area, ZXing::BarcodeFormat format);

// Millimetres on a page to pixels of its image at `dpi`, widened by `margin` mm.
QRect pixelsOf(const QRectF& mm, double margin, double dpi);

// Every page of a PDF file rendered at `dpi` (anti-aliased, as a viewer shows it);
// empty when the file is not a PDF.
std::vector<QImage> renderPdf(const QString& path, double dpi);
// Title and page count of a PDF file (-1 pages when it cannot be read).
int pdfPageCount(const QString& path);
QString pdfTitle(const QString& path);

} // namespace testsupport
