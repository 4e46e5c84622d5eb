#include "labels/LabelRender.h"

#include "labels/BarcodeEncoder.h"
#include "labels/PdfJoin.h"
#include "platform/AtomicFile.h"

#include "platform/Cp1251.h"
#include "platform/Fonts.h"
#include "platform/Memory.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextOption>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace labels {

using platform::installFontSubstitutes;
using platform::toCp1251;

namespace {

constexpr double kPxPerMm = 96.0 / 25.4;
// Inner margins of a text box, pixels at 96 dpi.
constexpr double kMemoGapX = 2;
constexpr double kMemoGapY = 1;

void ensureFontSubstitutes()
{
    static const bool installed = [] {
        installFontSubstitutes();
        return true;
    }();
    (void)installed;
}

BarcodeRequest dataMatrixRequest(const QByteArray& payload)
{
    BarcodeRequest request;
    request.symbology = Symbology::DataMatrix;
    request.data = payload;
    return request;
}

// A template's pictures decoded once for the process: a job of many batches of one
// template (package labels between their contents) then draws the very same image
// in every batch, which the PDF writer stores once per file instead of once per
// batch. Bounded by the decoded bytes; a picture larger than the bound is not kept.
QImage decodedPicture(const LabelObject& object)
{
    constexpr qsizetype kBudget = qsizetype(32) << 20;
    static std::mutex mutex;
    static QHash<QByteArray, QImage> cache;
    static qsizetype cachedBytes = 0;
    if (object.graphicData.isEmpty())
        return {};
    std::lock_guard lock(mutex);
    const auto it = cache.constFind(object.graphicData);
    if (it != cache.cend())
        return it.value();
    const QImage image = object.image();
    if (image.sizeInBytes() > kBudget)
        return image;
    if (cachedBytes + image.sizeInBytes() > kBudget) {
        cache.clear();
        cachedBytes = 0;
    }
    cache.insert(object.graphicData, image);
    cachedBytes += image.sizeInBytes();
    return image;
}

QPageSize pageSizeOf(const LabelTemplate& t)
{
    return QPageSize(QSizeF(t.pageWidth, t.pageHeight), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

} // namespace

// ---- layout -------------------------------------------------------------------

LabelLayout::LabelLayout(const LabelTemplate& t)
    : m_pageSize(t.pageWidth, t.pageHeight), m_topLeft(t.leftMargin, t.topMargin), m_bandHeight(t.bandHeight)
{
    m_columns = std::max(1, t.columns);
    m_pitch = t.columnWidth + t.columnGap;
    const double usable = t.pageHeight - t.topMargin - t.bottomMargin;
    m_rows = t.bandHeight > 0 ? int(std::floor(usable / t.bandHeight + 1e-9)) : 1;
    m_rows = std::max(1, m_rows);
}

int LabelLayout::pageCount(int labelCount) const
{
    if (labelCount <= 0)
        return 0;
    return (labelCount + labelsPerPage() - 1) / labelsPerPage();
}

QPointF LabelLayout::labelOrigin(int label) const
{
    const int slot = label % labelsPerPage();
    const int row = slot / m_columns;
    const int column = slot % m_columns;
    return m_topLeft + QPointF(column * m_pitch, row * m_bandHeight);
}

QRectF LabelLayout::objectRect(const LabelObject& object, int label) const
{
    QRectF box = object.rect;
    if (object.alignBottom)
        box.moveTop(m_bandHeight - box.height());
    return box.translated(labelOrigin(label));
}

// ---- overrides ----------------------------------------------------------------

LabelOverrides::Entry& LabelOverrides::entry(const QString& object)
{
    return m_entries[object.toLower()];
}

void LabelOverrides::setVisible(const QString& object, bool visible)
{
    entry(object).visible = visible ? 1 : 0;
}

void LabelOverrides::setDataMatrix(const QString& object, const QByteArray& payload)
{
    Entry& e = entry(object);
    e.hasPayload = true;
    e.emptyPicture = false;
    e.payload = payload;
}

void LabelOverrides::setEmptyPicture(const QString& object)
{
    Entry& e = entry(object);
    e.hasPayload = false;
    e.emptyPicture = true;
    e.payload.clear();
}

void LabelOverrides::setBarcodeText(const QString& object, const QString& text)
{
    Entry& e = entry(object);
    e.hasText = true;
    e.text = text;
}

void LabelOverrides::clear()
{
    m_entries.clear();
}

const LabelOverrides::Entry* LabelOverrides::find(const QString& object) const
{
    if (m_entries.isEmpty())
        return nullptr;
    auto it = m_entries.constFind(object.toLower());
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

// ---- renderer -----------------------------------------------------------------

LabelRenderer::LabelRenderer(LabelTemplate labelTemplate, int labelCount, LabelFieldValue value,
                             LabelPrepare prepare)
    : m_template(std::move(labelTemplate)), m_layout(m_template), m_count(std::max(0, labelCount)),
      m_value(std::move(value)), m_prepare(std::move(prepare))
{
    ensureFontSubstitutes();
    m_images.resize(m_template.objects.size());
    for (size_t i = 0; i < m_template.objects.size(); ++i)
        if (m_template.objects[i].kind == LabelObjectKind::Picture)
            m_images[i] = decodedPicture(m_template.objects[i]);
}

LabelRenderer::~LabelRenderer() = default;

QString LabelRenderer::expandFields(const QString& text, int row) const
{
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    out.reserve(text.size() + 32);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        if (m_value)
            out += m_value(text.mid(open + 1, close - open - 1), row);
        pos = close + 1;
    }
    return out;
}

void LabelRenderer::append(std::unique_ptr<LabelRenderer> next)
{
    if (!next)
        return;
    // Its own appended renderers come along in order.
    std::vector<std::unique_ptr<LabelRenderer>> chain;
    chain.push_back(std::move(next));
    for (auto& inner : chain.front()->m_appended)
        chain.push_back(std::move(inner));
    chain.front()->m_appended.clear();
    chain.front()->m_appendedStarts.clear();
    chain.front()->m_appendedPages = 0;
    for (auto& r : chain) {
        m_appendedStarts.push_back(m_layout.pageCount(m_count) + m_appendedPages);
        m_appendedPages += r->pageCount();
        m_appended.push_back(std::move(r));
    }
}

LabelRenderer& LabelRenderer::ownerOf(int page, int& localPage)
{
    localPage = page;
    if (m_appended.empty() || page < m_layout.pageCount(m_count))
        return *this;
    const auto it = std::upper_bound(m_appendedStarts.begin(), m_appendedStarts.end(), page);
    const size_t index = size_t(std::distance(m_appendedStarts.begin(), it)) - 1;
    localPage = page - m_appendedStarts[index];
    return *m_appended[index];
}

void LabelRenderer::renderPage(QPainter& painter, int page, double dotsPerMm, Output output)
{
    int local = page;
    LabelRenderer& owner = ownerOf(page, local);
    if (&owner != this) {
        owner.renderPage(painter, local, dotsPerMm, output);
        return;
    }
    const int perPage = m_layout.labelsPerPage();
    const int first = page * perPage;
    for (int label = first; label < std::min(m_count, first + perPage); ++label)
        renderLabel(painter, label, dotsPerMm, output);
}

void LabelRenderer::renderLabel(QPainter& painter, int label, double k, Output output)
{
    captureLabel(label, output, m_data);
    drawLabel(painter, label, k, output, m_data, BarcodeEncoder::shared());
}

bool LabelRenderer::objectDrawn(const LabelObject& object, const LabelOverrides::Entry* entry,
                                Output output) const
{
    const bool visible = entry && entry->visible >= 0 ? entry->visible == 1 : object.visible;
    return visible && (output != Output::Print || object.printable);
}

void LabelRenderer::captureLabel(int label, Output output, LabelData& data)
{
    data.overrides.clear();
    if (m_prepare)
        m_prepare(label, data.overrides);
    data.texts.assign(m_template.objects.size(), QString());
    // The fields are asked for exactly as drawing asks for them: only for objects
    // drawn, and not where the program set the symbol or its text itself.
    for (size_t i = 0; i < m_template.objects.size(); ++i) {
        const LabelObject& object = m_template.objects[i];
        const LabelOverrides::Entry* entry = data.overrides.find(object.name);
        if (!objectDrawn(object, entry, output))
            continue;
        switch (object.kind) {
        case LabelObjectKind::Memo:
            data.texts[i] = expandFields(object.text, label);
            break;
        case LabelObjectKind::Barcode:
        case LabelObjectKind::Barcode2D:
            if (object.barcodeType == LabelBarcodeType::DataMatrix && entry && entry->hasPayload)
                break;
            data.texts[i] = entry && entry->hasText ? entry->text : expandFields(object.text, label);
            break;
        default:
            break;
        }
    }
}

void LabelRenderer::drawLabel(QPainter& painter, int label, double k, Output output, const LabelData& data,
                              BarcodeEncoder& encoder) const
{
    painter.save();
    for (size_t i = 0; i < m_template.objects.size(); ++i) {
        const LabelObject& object = m_template.objects[i];
        const LabelOverrides::Entry* entry = data.overrides.find(object.name);
        if (!objectDrawn(object, entry, output))
            continue;
        const QRectF mm = m_layout.objectRect(object, label);
        const QRectF box(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k);
        switch (object.kind) {
        case LabelObjectKind::Memo:
            drawMemo(painter, i, box, data.texts[i], k);
            break;
        case LabelObjectKind::Picture:
            drawPicture(painter, i, box, entry, k, encoder);
            break;
        case LabelObjectKind::Barcode:
        case LabelObjectKind::Barcode2D:
            drawBarcode(painter, object, box, entry, data.texts[i], encoder);
            break;
        case LabelObjectKind::Line: {
            QPen pen(object.lineColor, object.lineWidth / kPxPerMm * k);
            pen.setCapStyle(Qt::FlatCap);
            painter.save();
            painter.setPen(pen);
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.restore();
            break;
        }
        case LabelObjectKind::Shape: {
            painter.save();
            painter.setPen(QPen(object.lineColor, object.lineWidth / kPxPerMm * k));
            painter.setBrush(Qt::NoBrush);
            if (object.ellipse)
                painter.drawEllipse(box);
            else
                painter.drawRect(box);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

namespace {

// Turns the painter so that a box rotated by `rotation` degrees counter-clockwise
// can be drawn unrotated; returns that box in the turned coordinates.
QRectF rotateInto(QPainter& painter, const QRectF& box, int rotation)
{
    if (rotation == 0)
        return box;
    painter.translate(box.center());
    painter.rotate(-rotation);
    const bool quarter = rotation == 90 || rotation == 270;
    const QSizeF size = quarter ? box.size().transposed() : box.size();
    return QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
}

} // namespace

namespace {

// A memo's font, built anew by each caller: a font shared between the threads that
// draw label runs would have its engine loaded and dropped by all of them at once.
QFont memoFont(const LabelFont& f)
{
    QFont font(f.name);
    font.setPointSizeF(f.exactPointSize());
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

} // namespace

// How far the ink of the characters of a font drawn on a device reaches past the
// box of their line: above its ascent, below its descent, left of the pen, right of
// the advance. Only for the characters of Latin and Cyrillic texts, which are drawn
// one glyph each with no marks stacked on them.
namespace {

struct MemoInk
{
    struct Reach
    {
        float left = 0, right = 0, top = 0, bottom = 0;
        bool known = false;
    };
    static constexpr char16_t kEnd = 0x460;
    std::vector<Reach> reach; // by character, below kEnd
    double em = 0;
    int dpiX = 0;
    int dpiY = 0;

    static bool covered(char16_t c)
    {
        // Printable ASCII, Latin-1 and Latin Extended-A (no soft hyphen), Cyrillic.
        return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < 0x180 && c != 0xad) || (c >= 0x400 && c < kEnd);
    }

    MemoInk(const QFont& font, QPaintDevice* device)
        : reach(kEnd), dpiX(device ? device->logicalDpiX() : 0), dpiY(device ? device->logicalDpiY() : 0)
    {
        const QFontMetricsF metrics(font, device);
        em = metrics.height();
        const double ascent = metrics.ascent();
        const double descent = metrics.descent();
        for (char16_t c = 0x20; c < kEnd; ++c) {
            if (!covered(c))
                continue;
            const QChar ch(c);
            const QRectF ink = metrics.boundingRect(ch);
            Reach& r = reach[c];
            r.known = true;
            if (ink.isEmpty())
                continue;
            r.left = float(std::max(0.0, -ink.left()));
            r.right = float(std::max(0.0, ink.right() - metrics.horizontalAdvance(ch)));
            r.top = float(std::max(0.0, -ink.top() - ascent));
            r.bottom = float(std::max(0.0, ink.bottom() - descent));
        }
    }

    // True when the ink of `text`, laid out in a box as QPainter::drawText lays it
    // out, stays within `gapX` / `gapY` of that box wherever the text fits it. Where
    // it does not fit, QPainter::drawText clips to the box itself.
    bool staysNear(const QString& text, double gapX, double gapY) const
    {
        // A little room for what the metrics of single characters do not show:
        // kerning of neighbours, a bold face made from a regular one.
        const double slackX = em * 0.06;
        const double slackY = em * 0.03;
        double left = 0, right = 0, top = 0, bottom = 0;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= kEnd || !reach[c].known)
                return false;
            const Reach& r = reach[c];
            left = std::max(left, double(r.left));
            right = std::max(right, double(r.right));
            top = std::max(top, double(r.top));
            bottom = std::max(bottom, double(r.bottom));
        }
        return left + slackX <= gapX && right + slackX <= gapX && top + slackY <= gapY &&
               bottom + slackY <= gapY;
    }
};

// The ink table of a font on a device, made once per process: a package job makes a
// renderer for every batch, and a table is a thousand characters measured.
std::shared_ptr<const MemoInk> memoInk(const QFont& font, QPaintDevice* device)
{
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    const QString key = font.key() + u'@' + QString::number(dpiX) + u'x' + QString::number(dpiY);
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const MemoInk>> tables;
    {
        const std::lock_guard lock(mutex);
        if (auto found = tables.value(key))
            return found;
    }
    auto ink = std::make_shared<const MemoInk>(font, device);
    const std::lock_guard lock(mutex);
    // A job's fonts are few; a bound keeps a program that meets many from growing.
    if (tables.size() >= 256)
        tables.clear();
    tables.insert(key, ink);
    return ink;
}

} // namespace

void LabelRenderer::drawMemo(QPainter& painter, size_t index, const QRectF& box, const QString& text,
                             double k) const
{
    if (text.isEmpty())
        return;
    const LabelObject& object = m_template.objects[index];
    const double gapX = kMemoGapX / kPxPerMm * k;
    const double gapY = kMemoGapY / kPxPerMm * k;
    // The text is laid out inside the box's margins, and drawText clips it there
    // when it does not fit them. Text that fits can still reach past its line with
    // the ink of some characters; the box is clipped unless those reach less than
    // the margins (a clip path for every text makes the page much larger).
    const LabelFont& f = object.font;
    const bool plain = !f.italic && !f.underline;
    const QFont font = memoFont(f);
    const bool clip = !plain || !memoInk(font, painter.device())->staysNear(text, gapX, gapY);
    // Font and pen are left set for the next text (drawLabel keeps the caller's),
    // so that texts of one font do not set it again and again.
    const bool own = clip || object.rotation != 0;
    if (own) {
        painter.save();
        if (clip)
            painter.setClipRect(box, Qt::IntersectClip);
    }
    const QRectF turned = rotateInto(painter, box, object.rotation);
    const QRectF inner = turned.adjusted(gapX, gapY, -gapX, -gapY);

    if (!(painter.font() == font))
        painter.setFont(font);
    painter.setPen(object.font.color);
    // Long words that do not fit are broken where the line ends, as in the designer.
    QTextOption option(object.hAlign | object.vAlign);
    option.setWrapMode(object.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    painter.drawText(inner, text, option);
    if (own)
        painter.restore();
}

void LabelRenderer::drawPicture(QPainter& painter, size_t index, const QRectF& box,
                                const LabelOverrides::Entry* entry, double k, BarcodeEncoder& encoder) const
{
    const LabelObject& object = m_template.objects[index];
    if (entry && entry->emptyPicture)
        return;
    if (entry && entry->hasPayload) {
        const auto symbol = encoder.encode(dataMatrixRequest(entry->payload));
        symbol->paint(painter, box,
                      object.keepAspectRatio || !object.stretched ? VectorSymbol::Fit::KeepAspect
                                                                  : VectorSymbol::Fit::Stretch);
        return;
    }
    const QImage& image = m_images[index];
    if (image.isNull())
        return;
    QRectF target;
    if (object.stretched) {
        QSizeF size = box.size();
        if (object.keepAspectRatio)
            size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.topLeft(), size);
    } else {
        target = QRectF(box.topLeft(), QSizeF(image.width() / kPxPerMm * k, image.height() / kPxPerMm * k));
    }
    if (object.center)
        target.moveCenter(box.center());
    // A picture within its box needs no clip (the usual case: fitted into it).
    if (box.contains(target)) {
        painter.drawImage(target, image);
        return;
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}

std::shared_ptr<const VectorSymbol> LabelRenderer::linearSymbol(const LabelObject& object,
                                                                const QString& text, double aspect,
                                                                BarcodeEncoder& encoder)
{
    BarcodeRequest request;
    request.showText = object.showText;
    request.quietZones = false;
    switch (object.barcodeType) {
    case LabelBarcodeType::Ean13:
        request.symbology = Symbology::Ean13;
        request.data = text.toLatin1();
        break;
    case LabelBarcodeType::Code128:
        request.symbology = Symbology::Code128;
        request.data = toCp1251(text);
        break;
    case LabelBarcodeType::Qr:
        request.symbology = Symbology::Qr;
        request.data = text.toUtf8();
        break;
    default:
        request.symbology = Symbology::Code39;
        request.data = toCp1251(text);
        break;
    }

    std::shared_ptr<const VectorSymbol> symbol = encoder.encode(request);
    // Give a linear symbol the shape of its box, so that the whole symbol (an
    // EAN-13's leading digit and the text under the bars included) spanning the
    // box's width fills the box's height: the bars grow or shrink, the text keeps
    // its size.
    if (request.symbology != Symbology::Qr && !symbol->isNull() && aspect > 0)
        symbol = encoder.encodeToHeight(request, symbol->size.width() * aspect);
    return symbol;
}

void LabelRenderer::drawBarcode(QPainter& painter, const LabelObject& object, const QRectF& box,
                                const LabelOverrides::Entry* entry, const QString& text,
                                BarcodeEncoder& encoder) const
{
    painter.save();
    const QRectF turned = rotateInto(painter, box, object.rotation);
    if (object.barcodeType == LabelBarcodeType::DataMatrix) {
        const QByteArray payload = entry && entry->hasPayload ? entry->payload : toCp1251(text);
        encoder.encode(dataMatrixRequest(payload))->paint(painter, turned);
    } else {
        if (object.barcodeType == LabelBarcodeType::Qr) {
            linearSymbol(object, text, 0, encoder)->paint(painter, turned);
        } else {
            // The whole symbol lies in the box. The text's baseline is the symbol's
            // bottom edge, so a strip of a hundredth of the width (about a module of
            // an EAN-13) is kept free below it for the glyphs' edges.
            const double strip = turned.width() / 100;
            const QRectF inner = turned.adjusted(0, 0, 0, -strip);
            const double aspect = inner.width() > 0 ? inner.height() / inner.width() : 0;
            linearSymbol(object, text, aspect, encoder)
                ->paint(painter, inner, VectorSymbol::Fit::KeepAspect, object.font.name);
        }
    }
    painter.restore();
}

bool LabelRenderer::pagesInRange(LabelPageRange range, int& first, int& last, QString* error) const
{
    const int pages = pageCount();
    first = std::max(1, range.first);
    last = range.last <= 0 ? pages : std::min(range.last, pages);
    if (first > last) {
        if (error)
            *error = QStringLiteral("Нет страниц для вывода");
        return false;
    }
    return true;
}

LabelPageList LabelRenderer::pagesOf(LabelPageRange range) const
{
    int first = 0;
    int last = 0;
    LabelPageList pages;
    if (pagesInRange(range, first, last, nullptr))
        for (int page = first; page <= last; ++page)
            pages.push_back(page);
    return pages;
}

bool LabelRenderer::outputPages(QPaintDevice& device, QPagedPaintDevice& paged, double dotsPerMm,
                                const LabelPageList& pages, int copies, const LabelProgress& progress,
                                QString* error)
{
    const int pageCountNow = pageCount();
    LabelPageList valid;
    valid.reserve(pages.size());
    for (int page : pages)
        if (page >= 1 && page <= pageCountNow)
            valid.push_back(page);
    if (valid.empty()) {
        if (error)
            *error = QStringLiteral("Нет страниц для вывода");
        return false;
    }
    if (!m_appended.empty()) {
        int local = 0;
        paged.setPageLayout(QPageLayout(pageSizeOf(ownerOf(valid.front() - 1, local).m_template),
                                        QPageLayout::Portrait, QMarginsF()));
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Не удалось начать вывод страниц");
        return false;
    }
    const int total = int(valid.size()) * std::max(1, copies);
    int done = 0;
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page : valid) {
            if (done > 0) {
                // A job of several templates changes the paper with the template.
                if (!m_appended.empty()) {
                    int local = 0;
                    paged.setPageLayout(QPageLayout(pageSizeOf(ownerOf(page - 1, local).m_template),
                                                    QPageLayout::Portrait, QMarginsF()));
                }
                paged.newPage();
            }
            renderPage(painter, page - 1, dotsPerMm, Output::Print);
            ++done;
            if (progress && !progress(done, total)) {
                painter.end();
                if (error)
                    *error = QStringLiteral("Вывод прерван");
                return false;
            }
        }
    }
    painter.end();
    return true;
}

bool LabelRenderer::exportPdf(QIODevice& device, const LabelPdfOptions& options, LabelPageRange range,
                              QString* error)
{
    int first = 0;
    int last = 0;
    if (!pagesInRange(range, first, last, error))
        return false;
    return exportPdf(device, options, pagesOf(range), error);
}

namespace {

QByteArray xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Author and subject have no setter of their own in the PDF writer; they go into
// the document's XMP metadata beside title and creator tool.
QByteArray xmpMetadata(const LabelPdfOptions& o)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
           "xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" +
           xmlEscaped(o.title) +
           "</rdf:li></rdf:Alt></dc:title>"
           "<dc:creator><rdf:Seq><rdf:li>" +
           xmlEscaped(o.author) +
           "</rdf:li></rdf:Seq></dc:creator>"
           "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" +
           xmlEscaped(o.subject) +
           "</rdf:li></rdf:Alt></dc:description>"
           "<xmp:CreatorTool>" +
           xmlEscaped(o.creator) +
           "</xmp:CreatorTool>"
           "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

} // namespace

void LabelRenderer::setUpPdf(QPdfWriter& writer, const LabelPdfOptions& options) const
{
    writer.setResolution(options.resolution);
    writer.setTitle(options.title);
    writer.setCreator(options.creator);
    if (!options.author.isEmpty() || !options.subject.isEmpty())
        writer.setDocumentXmpMetadata(xmpMetadata(options));
    writer.setPageLayout(QPageLayout(pageSizeOf(m_template), QPageLayout::Portrait, QMarginsF()));
}

bool LabelRenderer::exportPdf(QIODevice& device, const LabelPdfOptions& options, const LabelPageList& pages,
                              QString* error, const LabelProgress& progress)
{
    LabelPageList valid;
    for (int page : pages)
        if (page >= 1 && page <= pageCount())
            valid.push_back(page);
    const int threads = options.threads > 0 ? options.threads : QThread::idealThreadCount();
    // Runs of a few hundred pages: enough of them to keep every thread busy to the
    // end, few enough that joining them costs little.
    const int runPages = options.chunkPages > 0
                             ? options.chunkPages
                             : std::clamp(int(valid.size()) / std::max(1, threads * 4), 64, 256);
    if (threads > 1 && int(valid.size()) > runPages)
        return exportPdfInRuns(device, options, valid, threads, runPages, error, progress);

    QPdfWriter writer(&device);
    setUpPdf(writer, options);
    return outputPages(writer, writer, options.resolution / 25.4, pages, 1, progress, error);
}

struct LabelRenderer::PdfRun
{
    QString file;
    std::vector<int> pages; // counted from 1
    // For each page the renderer that draws it (this one or one appended) and the
    // page there, counted from 0.
    std::vector<std::pair<LabelRenderer*, int>> owners;
    std::vector<LabelData> labels; // of the pages, in order
    bool ok = false;
};

// Each run of pages is drawn by a worker into a PDF file of its own (the page
// contents are produced and compressed there, on every core at once) and the files
// are joined in order at the end. The labels' data is taken here, on the calling
// thread, a few runs ahead of the workers, so the callbacks stay on this thread and
// memory holds only the runs in flight.
bool LabelRenderer::exportPdfInRuns(QIODevice& device, const LabelPdfOptions& options,
                                    const LabelPageList& pages, int threads, int runPages, QString* error,
                                    const LabelProgress& progress)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("Не удалось создать временную папку для PDF");
        return false;
    }
    const double k = options.resolution / 25.4;
    const int total = int(pages.size());
    const size_t runCount = (pages.size() + size_t(runPages) - 1) / size_t(runPages);
    std::vector<std::unique_ptr<PdfRun>> runs(runCount);

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PdfRun*> queue;
    bool closed = false;
    bool cancelled = false;
    int inFlight = 0;
    int pagesDone = 0;

    // A job of several templates changes the paper with the template.
    const auto paperOf = [](const LabelRenderer& owner) {
        return QPageLayout(pageSizeOf(owner.m_template), QPageLayout::Portrait, QMarginsF());
    };
    const auto draw = [&](PdfRun& run) {
        QPdfWriter writer(run.file);
        setUpPdf(writer, options);
        if (!run.owners.empty())
            writer.setPageLayout(paperOf(*run.owners.front().first));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        BarcodeEncoder encoder(256);
        size_t next = 0;
        for (size_t i = 0; i < run.owners.size(); ++i) {
            const LabelRenderer& owner = *run.owners[i].first;
            if (i > 0) {
                if (!m_appended.empty())
                    writer.setPageLayout(paperOf(owner));
                writer.newPage();
            }
            const int perPage = owner.m_layout.labelsPerPage();
            const int first = run.owners[i].second * perPage;
            for (int label = first; label < std::min(owner.m_count, first + perPage); ++label)
                owner.drawLabel(painter, label, k, Output::Print, run.labels[next++], encoder);
        }
        return painter.end();
    };
    const auto work = [&] {
        for (;;) {
            PdfRun* run = nullptr;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !queue.empty() || closed; });
                if (queue.empty())
                    return;
                run = queue.front();
                queue.pop_front();
                if (cancelled) {
                    --inFlight;
                    wake.notify_all();
                    continue;
                }
            }
            const bool ok = draw(*run);
            run->labels = {};
            std::lock_guard lock(mutex);
            run->ok = ok;
            --inFlight;
            pagesDone += int(run->pages.size());
            wake.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);

    // Waits until `ready` holds, telling the caller of the pages done meanwhile;
    // false when the caller stops the output.
    int reported = 0;
    const auto waitFor = [&](const auto& ready) {
        std::unique_lock lock(mutex);
        for (;;) {
            if (pagesDone > reported) {
                reported = pagesDone;
                lock.unlock();
                if (progress && !progress(reported, total)) {
                    lock.lock();
                    cancelled = true;
                    return false;
                }
                lock.lock();
                continue;
            }
            if (ready())
                return true;
            wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    };

    bool going = true;
    for (size_t r = 0; r < runCount && going; ++r) {
        auto run = std::make_unique<PdfRun>();
        run->file = dir.filePath(QStringLiteral("%1.pdf").arg(r));
        const size_t from = r * size_t(runPages);
        run->pages.assign(pages.begin() + qsizetype(from),
                          pages.begin() + qsizetype(std::min(pages.size(), from + size_t(runPages))));
        for (int page : run->pages) {
            int local = 0;
            LabelRenderer& owner = ownerOf(page - 1, local);
            run->owners.emplace_back(&owner, local);
            const int perPage = owner.m_layout.labelsPerPage();
            const int first = local * perPage;
            for (int label = first; label < std::min(owner.m_count, first + perPage); ++label)
                owner.captureLabel(label, Output::Print, run->labels.emplace_back());
        }
        going = waitFor([&] { return inFlight < threads + 2; });
        if (going) {
            std::lock_guard lock(mutex);
            ++inFlight;
            queue.push_back(run.get());
            wake.notify_all();
        }
        runs[r] = std::move(run);
    }
    if (going)
        going = waitFor([&] { return inFlight == 0; });
    {
        std::lock_guard lock(mutex);
        closed = true;
        cancelled = cancelled || !going;
        wake.notify_all();
    }
    for (std::thread& t : workers)
        t.join();
    // The workers' allocator pools keep what their runs touched; reused from run to
    // run it costs nothing, handed back after every few runs it was faulted in again
    // and again (a quarter of the job's time). It goes back once, when the job is done.
    platform::releaseFreedMemory();
    if (!going) {
        if (error)
            *error = QStringLiteral("Вывод прерван");
        return false;
    }
    QStringList files;
    for (const auto& run : runs) {
        if (!run || !run->ok) {
            if (error)
                *error = QStringLiteral("Не удалось начать вывод страниц");
            return false;
        }
        files << run->file;
    }
    return joinPdfFiles(files, device, error);
}

bool LabelRenderer::exportPdf(const QString& path, const LabelPdfOptions& options, LabelPageRange range,
                              QString* error)
{
    // Replaces an earlier file only once the whole document is written.
    return platform::writeFileWith(
        path, [&](QIODevice& file) { return exportPdf(file, options, range, error); }, error);
}

bool LabelRenderer::print(QPrinter& printer, LabelPageRange range, QString* error)
{
    int first = 0;
    int last = 0;
    if (!pagesInRange(range, first, last, error))
        return false;
    return print(printer, pagesOf(range), error);
}

bool LabelRenderer::print(QPrinter& printer, const LabelPageList& pages, QString* error,
                          const LabelProgress& progress)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(m_template), QPageLayout::Portrait, QMarginsF()));
    // A printer that makes its own copies gets the pages once; otherwise (a PDF
    // file, some drivers) the copies are drawn here.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    return outputPages(printer, printer, printer.resolution() / 25.4, pages, copies, progress, error);
}

QImage LabelRenderer::renderImage(int page, double dpi, Output output)
{
    int local = page;
    LabelRenderer& owner = ownerOf(page, local);
    if (&owner != this)
        return owner.renderImage(local, dpi, output);
    const double k = dpi / 25.4;
    const QSize size(int(std::lround(m_template.pageWidth * k)), int(std::lround(m_template.pageHeight * k)));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    renderPage(painter, page, k, output);
    return image;
}

} // namespace labels
