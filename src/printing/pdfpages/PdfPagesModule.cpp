#include "printing/PdfPages.h"

#include <QFile>
#include <QImage>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <vector>

// The PDF reading module: poppler renders the pages, zxing-cpp decodes the symbols.
// Built as a loadable module, so that only a process that reads a PDF loads them.

struct PdfPages::Document
{
    std::unique_ptr<poppler::document> pdf;
    poppler::page_renderer renderer;
};

namespace {

const QChar kGs(29);

struct Found
{
    QString text;
    int top;
    int left;
};

// What the decoder needs to know of a page's shades: whether it is black on white,
// grey only along the edges of what is drawn (a page rendered from vector drawing
// is; a scan, a photo or a shaded background is not), and the paper's shade (white
// on such a page, else the shade a tenth of the page is at least as light as: darker
// for a dim scan). Every eighth row tells.
struct Shades
{
    bool blackOnWhite = true;
    uchar paper = 0xff;
};

Shades shadesOf(const poppler::image& page)
{
    const auto row = [&](int y) {
        return reinterpret_cast<const uchar*>(page.const_data() + qsizetype(y) * page.bytes_per_row());
    };
    constexpr int kStep = 8;
    const qsizetype all = qsizetype((page.height() + kStep - 1) / kStep) * page.width();
    qsizetype grey = 0;
    for (int y = 0; y < page.height(); y += kStep) {
        const uchar* shades = row(y);
        int count = 0;
        for (int x = 0; x < page.width(); ++x)
            count += uchar(shades[x] - 48) < 160;
        grey += count;
    }
    Shades result;
    result.blackOnWhite = grey * 20 < all;
    if (result.blackOnWhite)
        return result;
    std::array<qsizetype, 256> histogram{};
    for (int y = 0; y < page.height(); y += kStep) {
        const uchar* shades = row(y);
        for (int x = 0; x < page.width(); ++x)
            ++histogram[shades[x]];
    }
    qsizetype lighter = histogram[0xff];
    while (result.paper > 0 && lighter * 10 < all)
        lighter += histogram[--result.paper];
    return result;
}

// The grey page with a border of `border` pixels of its own paper: a white border
// round a dim scan leaves the decoder's local threshold blind to its symbols.
QImage onPaper(const poppler::image& page, int border, uchar paperShade)
{
    QImage paper(QSize(page.width(), page.height()) + QSize(2 * border, 2 * border),
                 QImage::Format_Grayscale8);
    paper.fill(QColor(paperShade, paperShade, paperShade));
    for (int y = 0; y < page.height(); ++y)
        std::memcpy(paper.scanLine(y + border) + border,
                    page.const_data() + qsizetype(y) * page.bytes_per_row(), size_t(page.width()));
    return paper;
}

// Every DataMatrix symbol of one page image, top to bottom and then left to right
// (labels of one row of a sheet lie within a few pixels of each other). One look at
// the whole page finds every symbol of the label pages and sheets we print. Each
// symbol found is painted over, and a last single look at the page makes sure none
// is left; a page where one is (the decoder often misses a symbol that has much else
// around it) is looked at again in overlapping windows twice the size of its
// symbols, each symbol found painted over and its window looked at again.
std::vector<Found> decodePage(const poppler::image& page, int dpi, bool* lookedAgain)
{
    // With a border of 2 mm: a page cut to the symbol (an EPS of one symbol) leaves
    // the decoder no quiet zone around it.
    const Shades shades = shadesOf(page);
    QImage paper = onPaper(page, std::max(4, int(dpi * 2 / 25.4)), shades.paper);
    QImage& gray = paper;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    std::vector<Found> found;
    int symbolSize = 0;

    const auto view = [](const QImage& image) {
        return ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    };
    // Takes a symbol found in `window` and paints it over with its quiet zone (a
    // tenth of its size around it); false when there was nothing to paint.
    const auto take = [&](const ZXing::Result& r, const QRect& window) {
        const QByteArray data(reinterpret_cast<const char*>(r.bytes().data()), qsizetype(r.bytes().size()));
        const auto& q = r.position();
        const int top =
            window.top() + std::min({q.topLeft().y, q.topRight().y, q.bottomLeft().y, q.bottomRight().y});
        const int left =
            window.left() + std::min({q.topLeft().x, q.topRight().x, q.bottomLeft().x, q.bottomRight().x});
        const int bottom =
            window.top() + std::max({q.topLeft().y, q.topRight().y, q.bottomLeft().y, q.bottomRight().y});
        const int right =
            window.left() + std::max({q.topLeft().x, q.topRight().x, q.bottomLeft().x, q.bottomRight().x});
        // The data of a marking code is ASCII; anything else is taken as Latin-1 so
        // that no byte is lost before the code page conversion of the callers.
        found.push_back({kGs + QString::fromLatin1(data), top, left});
        symbolSize = std::max({symbolSize, right - left + 1, bottom - top + 1});
        const int margin = std::max(2, (right - left) / 10);
        const QRect area = QRect(QPoint(left - margin, top - margin), QPoint(right + margin, bottom + margin))
                               .intersected(gray.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memset(gray.scanLine(y) + area.left(), shades.paper, size_t(area.width()));
        return !area.isEmpty();
    };
    auto decodeIn = [&](const QRect& window) {
        const QImage crop = window == gray.rect() ? gray : gray.copy(window);
        const ZXing::Result r = ZXing::ReadBarcode(view(crop), hints);
        return r.isValid() && take(r, window);
    };

    for (const ZXing::Result& r : ZXing::ReadBarcodes(view(gray), hints))
        if (r.isValid())
            take(r, gray.rect());
    // The look for a symbol left: on a page drawn black on white a fixed threshold
    // sees what the local one sees at a fraction of its cost (it is most of what one
    // label page costs beyond the floor's single look); anything greyer keeps the
    // local threshold, which also sees a symbol in shadow.
    bool again = found.empty();
    if (!again) {
        ZXing::DecodeHints check = hints;
        if (shades.blackOnWhite)
            check.setBinarizer(ZXing::Binarizer::FixedThreshold);
        const ZXing::Result r = ZXing::ReadBarcode(view(gray), check);
        again = r.isValid() && take(r, gray.rect());
    }
    // A page where even the one look found nothing is looked at piece by piece too:
    // its symbols may all be among too much else.
    if (lookedAgain)
        *lookedAgain = again;
    if (again) {
        // Without any symbol found on the whole page the windows are sized for the
        // symbols of labels, up to 25 mm.
        if (symbolSize == 0)
            symbolSize = int(dpi * 25 / 25.4);
        // A window twice the symbol's size, moved by the symbol's size, holds every
        // symbol whole in one of them.
        const int side = 2 * symbolSize;
        const int stride = std::max(1, symbolSize);
        for (int y = 0; y < gray.height(); y += stride) {
            for (int x = 0; x < gray.width(); x += stride) {
                const QRect window = QRect(x, y, side, side).intersected(gray.rect());
                while (decodeIn(window)) {
                }
                if (x + side >= gray.width())
                    break;
            }
            if (y + side >= gray.height())
                break;
        }
    }

    // Rows of symbols: tops within a hundredth of the page of the row's first.
    const int tolerance = std::max(4, gray.height() / 100);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.top < b.top; });
    int rowTop = found.empty() ? 0 : found.front().top;
    for (Found& f : found) {
        if (f.top - rowTop > tolerance)
            rowTop = f.top;
        f.top = rowTop;
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return found;
}

PdfPages::Document* openPdf(const QString& path, const QByteArray& bytes)
{
    std::unique_ptr<poppler::document> pdf(
        bytes.isEmpty() ? poppler::document::load_from_file(QFile::encodeName(path).toStdString())
                        : poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!pdf || pdf->is_locked())
        return nullptr;
    auto* document = new PdfPages::Document{std::move(pdf), {}};
    // Rendered straight into grey, the decoder's own input, on white paper. Smoothed
    // edges: a module a few pixels wide sits too close to the pixel grid for the
    // decoder when the rasteriser does not smooth it.
    document->renderer.set_image_format(poppler::image::format_gray8);
    document->renderer.set_paper_color(0xffffffff);
    document->renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    return document;
}

void closePdf(PdfPages::Document* document)
{
    delete document;
}

int pageCount(const PdfPages::Document* document)
{
    return document->pdf->pages();
}

QSizeF pageSize(PdfPages::Document* document, int page)
{
    if (page < 0 || page >= document->pdf->pages())
        return {};
    const std::unique_ptr<poppler::page> p{document->pdf->create_page(page)};
    if (!p)
        return {};
    const poppler::rectf box = p->page_rect();
    return {box.width(), box.height()};
}

// Whether the page may be rendered at `dpi`: within the bound of pixels.
bool renderable(const poppler::page& page, int dpi)
{
    const poppler::rectf box = page.page_rect();
    return PdfPages::pagePixels(QSizeF(box.width(), box.height()), dpi) <= PdfPages::kMaxPagePixels;
}

QStringList readPage(PdfPages::Document* document, int page, int dpi, bool* lookedAgain)
{
    QStringList texts;
    if (page < 0 || page >= document->pdf->pages())
        return texts;
    if (const std::unique_ptr<poppler::page> p{document->pdf->create_page(page)}; p && renderable(*p, dpi)) {
        const poppler::image image = document->renderer.render_page(p.get(), dpi, dpi);
        if (image.is_valid() && image.format() == poppler::image::format_gray8)
            for (const Found& f : decodePage(image, dpi, lookedAgain))
                texts << f.text;
    }
    return texts;
}

QString pageText(PdfPages::Document* document, int page)
{
    if (page < 0 || page >= document->pdf->pages())
        return {};
    const std::unique_ptr<poppler::page> p{document->pdf->create_page(page)};
    if (!p)
        return {};
    const poppler::byte_array utf8 = p->text(p->page_rect(), poppler::page::physical_layout).to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Sticker pages carry one QR code each, drawn black on white; the whole page is
// looked at once.
QStringList readQrPage(PdfPages::Document* document, int page, int dpi)
{
    QStringList texts;
    if (page < 0 || page >= document->pdf->pages())
        return texts;
    const std::unique_ptr<poppler::page> p{document->pdf->create_page(page)};
    if (!p || !renderable(*p, dpi))
        return texts;
    const poppler::image image = document->renderer.render_page(p.get(), dpi, dpi);
    if (!image.is_valid() || image.format() != poppler::image::format_gray8)
        return texts;
    const QImage paper = onPaper(image, std::max(4, int(dpi * 2 / 25.4)), 0xff);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    std::vector<Found> found;
    for (const ZXing::Result& r :
         ZXing::ReadBarcodes(ZXing::ImageView(paper.constBits(), paper.width(), paper.height(),
                                              ZXing::ImageFormat::Lum, int(paper.bytesPerLine())),
                             hints)) {
        if (!r.isValid())
            continue;
        const auto& q = r.position();
        found.push_back({QString::fromStdString(r.text()),
                         std::min({q.topLeft().y, q.topRight().y, q.bottomLeft().y, q.bottomRight().y}),
                         std::min({q.topLeft().x, q.topRight().x, q.bottomLeft().x, q.bottomRight().x})});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    for (const Found& f : found)
        texts << f.text;
    return texts;
}

const PdfPages::Api kApi{PdfPages::kVersion, openPdf,  closePdf, pageCount,
                         pageSize,           readPage, pageText, readQrPage};

} // namespace

extern "C" Q_DECL_EXPORT const PdfPages::Api* textorian_pdfpages_api()
{
    return &kApi;
}
