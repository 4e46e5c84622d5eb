#pragma once
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The interface of the PDF reading module (textorian_pdfpages). Rendering PDF pages
// and decoding their symbols takes poppler and zxing-cpp with some twenty libraries
// of their own, and only the reading of a label PDF needs them: they are linked into
// a module that the reader loads on first use, so that the program starts without
// loading them. The module and the reader are built from the same sources; the
// version refuses a module left over from another build.
namespace PdfPages {

// Raised whenever the table or what its functions do changes.
inline constexpr int kVersion = 5;

// The most pixels a page is rendered to: an A4 page at 600 dpi, an A3 page at 400. A
// larger page is not rendered at all; a page of a few hundred bytes may ask for
// gigabytes.
inline constexpr double kMaxPagePixels = 40'000'000;

// The pixels of a page of `points` rendered at `dpi`.
inline double pagePixels(QSizeF points, int dpi)
{
    const auto side = [dpi](double pt) { return pt > 0 ? pt * dpi / 72.0 + 1 : 0.0; };
    return side(points.width()) * side(points.height());
}

// An open PDF, owned by the module; one thread's at a time.
struct Document;

struct Api
{
    int version; // kVersion of the module's build; first, so that any build can read it
    // The PDF at `path`, rendered with smoothed edges; null when it cannot be opened
    // or is locked. When `bytes` is not empty it holds the file's content, read from
    // there instead of the file; it must outlive the document.
    Document* (*open)(const QString& path, const QByteArray& bytes);
    void (*close)(Document* document);
    int (*pageCount)(const Document* document);
    // The size in points of page `page` (from 0) as it is rendered; empty when there
    // is no such page.
    QSizeF (*pageSize)(Document* document, int page);
    // Every DataMatrix symbol of page `page` (from 0) rendered at `dpi`, in reading
    // order (top to bottom, then left to right): its data as Latin-1 with the group
    // separators as byte 29, preceded by a group separator for the FNC1 that opens a
    // GS1 symbol. Empty when the page cannot be rendered. `lookedAgain` (may be null)
    // tells whether the one look at the whole page missed a symbol, so that the page
    // was looked at again piece by piece. Empty, too, for a page beyond kMaxPagePixels.
    QStringList (*readPage)(Document* document, int page, int dpi, bool* lookedAgain);
    // The text of page `page` laid out as printed (columns kept by blanks, lines as
    // on the page), lines ending in "\n"; empty when the page has none.
    QString (*pageText)(Document* document, int page);
    // Every QR code of page `page` rendered at `dpi`, top to bottom and then left to
    // right: its text (UTF-8 decoded). Empty when the page cannot be rendered or is
    // beyond kMaxPagePixels.
    QStringList (*readQrPage)(Document* document, int page, int dpi);
};

// The module's one exported function, with C linkage: its table.
inline constexpr char kEntryPoint[] = "textorian_pdfpages_api";
using EntryPoint = const Api* (*)();

} // namespace PdfPages
