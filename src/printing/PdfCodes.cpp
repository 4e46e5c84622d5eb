#include "printing/PdfCodes.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"

#include <QPainter>
#include <QThread>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <poppler-qt6.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace PdfCodes {

namespace {

const QChar kGs(29);

bool blankOrControl(QChar c)
{
    return c.unicode() <= 32 || c.category() == QChar::Other_Control;
}

struct Found
{
    QString text;
    int top;
    int left;
};

// Every DataMatrix symbol of one page image, top to bottom and then left to right
// (labels of one row of a sheet lie within a few pixels of each other). The
// decoder gives one DataMatrix per look and often misses a symbol that has much
// else around it, so the page is looked at in overlapping windows twice the size
// of the first symbol found on the whole page, and each symbol found is painted
// over and its window looked at again.
std::vector<Found> decodePage(const QImage& page, int dpi)
{
    // On white paper (a transparent background would turn black in grey), with a
    // white border of 2 mm: a page cut to the symbol (an EPS of one symbol) leaves
    // the decoder no quiet zone around it.
    const int border = std::max(4, int(dpi * 2 / 25.4));
    QImage paper(page.size() + QSize(2 * border, 2 * border), QImage::Format_Grayscale8);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(border, border, page);
    }
    QImage& gray = paper;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    std::vector<Found> found;
    int symbolSize = 0;

    auto decodeIn = [&](const QRect& window) {
        const QImage crop = window == gray.rect() ? gray : gray.copy(window);
        const ZXing::Result r = ZXing::ReadBarcode({crop.constBits(), crop.width(), crop.height(),
                                                    ZXing::ImageFormat::Lum, int(crop.bytesPerLine())},
                                                   hints);
        if (!r.isValid())
            return false;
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
        // The symbol and its quiet zone painted white (a tenth of its size around it).
        const int margin = std::max(2, (right - left) / 10);
        const QRect area = QRect(QPoint(left - margin, top - margin), QPoint(right + margin, bottom + margin))
                               .intersected(gray.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memset(gray.scanLine(y) + area.left(), 0xff, size_t(area.width()));
        return !area.isEmpty();
    };

    // Without any symbol found on the whole page the windows are sized for the
    // symbols of labels, up to 25 mm.
    if (!decodeIn(gray.rect()))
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

} // namespace

ReadResult readPdf(const QString& path, int dpi, const std::atomic_bool* cancel)
{
    ReadResult result;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc || doc->isLocked()) {
        result.error = QString::fromLatin1(kUnreadable);
        return result;
    }
    result.pages = doc->numPages();
    doc.reset();

    // Pages are independent: each worker opens the file itself (a document is not to
    // be shared between threads) and takes the next page not yet taken; the codes are
    // gathered per page and joined in page order.
    std::vector<QStringList> perPage(size_t(std::max(0, result.pages)));
    std::vector<char> read(perPage.size(), 0);
    std::atomic_int next{0};
    const auto work = [&] {
        std::unique_ptr<Poppler::Document> own = Poppler::Document::load(path);
        if (!own || own->isLocked())
            return;
        // Smoothed edges: a module a few pixels wide sits too close to the pixel grid
        // for the decoder when the rasteriser does not smooth it.
        own->setRenderHint(Poppler::Document::Antialiasing);
        for (int p = next++; p < result.pages; p = next++) {
            if (cancel && cancel->load())
                return;
            if (std::unique_ptr<Poppler::Page> page = own->page(p)) {
                const QImage image = page->renderToImage(dpi, dpi);
                if (!image.isNull())
                    for (const Found& f : decodePage(image, dpi))
                        perPage[size_t(p)] << f.text;
            }
            read[size_t(p)] = 1;
        }
    };
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, result.pages));
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    // A cancelled read keeps the pages before the first one not read.
    for (size_t p = 0; p < perPage.size() && read[p]; ++p)
        result.texts << perPage[p];
    result.ok = true;
    return result;
}

int dpiOf(const QString& setting)
{
    bool ok = false;
    const int dpi = setting.trimmed().toInt(&ok);
    return ok && dpi > 0 ? dpi : 200;
}

QString normalised(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blankOrControl(text[from]))
        ++from;
    while (to > from && blankOrControl(text[to - 1]))
        --to;
    QString s = platform::fromCp1251(platform::toCp1251(text.mid(from, to - from)));
    if (s.isEmpty())
        return s;
    if (s.startsWith(kGs))
        s.remove(0, 1);
    if (!s.startsWith(u'0'))
        s.remove(0, 1);
    if (s.startsWith(kGs))
        s.remove(0, 1);
    return s;
}

GridCode splitImported(const QString& code)
{
    const qsizetype gs = code.indexOf(kGs);
    if (gs >= 0)
        return {code.left(gs), code.mid(gs)};
    if (code.size() == 78)
        return {code.left(24), code.mid(24)};
    if (code.size() == 85 || code.size() == 129)
        return {code.left(31), code.mid(31)};
    return {code, QString()};
}

GridCode splitSeveral(const QString& text)
{
    const QString code = text.mid(1);
    if (code.size() < 32)
        return {code, QString()};
    return {code.left(31), code.mid(31)};
}

GridCode splitConverted(const QString& text)
{
    // The marker character is not part of the code: the search starts after it.
    const qsizetype gs = text.indexOf(kGs, 1);
    if (gs >= 0)
        return {text.mid(1, gs - 1), text.mid(gs)};
    if (text.size() < 32)
        return {text, QString()};
    return {text.mid(1, 31), text.mid(32)};
}

QString savedName(const QString& pdf, const QString& savePdf)
{
    return pdf + (savePdf == QLatin1String("csv") ? u".csv"_s : u".txt"_s);
}

QString announcement(qint64 size)
{
    const qint64 n = size + 2;
    if (n <= 5000000)
        return u"Обработка pdf файла займет значительное время. Вы можете продолжать работу"_s + u'\n' +
               u"Не закрывайте программу, пока не получите сообщение о готовности"_s;
    return u"Обработка pdf файла займет приблизительно "_s + QString::number(n / 100000) + u" секунд"_s +
           u'\n' + u"По ее окончании Вы получите сообщение"_s;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::toCp1251(line) + "\r\n";
    return platform::writeFileAtomically(path, bytes, error);
}

} // namespace PdfCodes
