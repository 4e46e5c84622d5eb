#include "labels/DataMatrix.h"
#include "labels/BarcodeEncoder.h"
#include "platform/Prompt.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zint.h>

namespace labels {

using platform::withExtension;

ZintSymbol::ZintSymbol() : m_symbol(ZBarcode_Create()) {}

void ZintSymbol::reset()
{
    // The object is reused from symbol to symbol: drop the output and put back the
    // settings a new object starts with.
    zint_symbol* s = m_symbol.get();
    ZBarcode_Clear(s);
    s->symbology = BARCODE_CODE128;
    s->height = 0;
    s->scale = 1;
    s->whitespace_width = 0;
    s->whitespace_height = 0;
    s->border_width = 0;
    s->output_options = 0;
    std::strcpy(s->fgcolour, "000000");
    std::strcpy(s->bgcolour, "ffffff");
    s->primary[0] = 0;
    s->option_1 = -1;
    s->option_2 = 0;
    s->option_3 = 0;
    s->show_hrt = 1;
    s->input_mode = DATA_MODE;
    s->eci = 0;
    s->dot_size = 0.8f;
    s->guard_descent = 5;
    s->structapp = zint_structapp{};
    s->warn_level = WARN_DEFAULT;
    s->debug = 0;
}

void ZintSymbol::Deleter::operator()(zint_symbol* symbol) const
{
    ZBarcode_Delete(symbol);
}

std::shared_ptr<VectorSymbol> VectorSymbol::fromZint(zint_symbol* symbol)
{
    auto out = std::make_shared<VectorSymbol>();
    const zint_vector* vector = symbol->vector;
    if (!vector)
        return out;
    out->size = QSizeF(vector->width, vector->height);
    for (const zint_vector_rect* r = vector->rectangles; r; r = r->next) {
        // -1 is the foreground; 7 is black among the colours of colour symbologies.
        if (r->colour != -1 && r->colour != 7)
            continue;
        out->bars.emplace_back(r->x, r->y, r->width, r->height);
        out->extent |= out->bars.back();
    }
    for (const zint_vector_string* s = vector->strings; s; s = s->next) {
        Text t;
        t.position = QPointF(s->x, s->y);
        t.fontSize = s->fsize;
        t.width = s->width;
        t.align = s->halign;
        t.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        out->texts.push_back(std::move(t));
    }
    return out;
}

std::shared_ptr<VectorSymbol> VectorSymbol::fromModules(const zint_symbol* symbol)
{
    auto out = std::make_shared<VectorSymbol>();
    const int rows = std::clamp(symbol->rows, 0, int(std::size(symbol->encoded_data)));
    const int columns = std::clamp(symbol->width, 0, int(sizeof symbol->encoded_data[0]) * 8);
    constexpr double kModule = 2;
    const auto dark = [symbol](int row, int column) {
        return (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
    };
    // The dark modules as rectangles: from each dark module not yet covered, the
    // largest rectangle of dark modules that starts there. They may overlap, as they
    // are filled black on white; a fifth fewer than one per run of a row makes the
    // page smaller to draw and to compress.
    const size_t cells = size_t(rows) * size_t(columns);
    // Reused from symbol to symbol: a label job builds thousands on each thread.
    thread_local std::vector<quint16> below; // dark modules from this one downward
    thread_local std::vector<quint8> covered;
    below.assign(cells, 0);
    covered.assign(cells, 0);
    for (int row = rows - 1; row >= 0; --row) {
        quint16* here = below.data() + size_t(row) * size_t(columns);
        const quint16* under = row + 1 < rows ? here + columns : nullptr;
        for (int column = 0; column < columns; ++column)
            here[column] = dark(row, column) ? quint16(1 + (under ? under[column] : 0)) : 0;
    }
    out->bars.reserve(cells / 4);
    int top = rows, left = columns, bottom = 0, right = 0;
    for (int row = 0; row < rows; ++row) {
        const quint16* line = below.data() + size_t(row) * size_t(columns);
        const quint8* done = covered.data() + size_t(row) * size_t(columns);
        for (int column = 0; column < columns; ++column) {
            if (!line[column] || done[column])
                continue;
            int width = 0;
            int height = rows;
            int bestArea = 0;
            int bestWidth = 1;
            int bestHeight = 1;
            while (column + width < columns && line[column + width]) {
                height = std::min<int>(height, line[column + width]);
                ++width;
                if (width * height > bestArea) {
                    bestArea = width * height;
                    bestWidth = width;
                    bestHeight = height;
                }
            }
            for (int r = row; r < row + bestHeight; ++r)
                std::fill_n(covered.data() + size_t(r) * size_t(columns) + size_t(column), bestWidth,
                            quint8(1));
            out->bars.emplace_back(column * kModule, row * kModule, bestWidth * kModule,
                                   bestHeight * kModule);
            top = std::min(top, row);
            left = std::min(left, column);
            bottom = std::max(bottom, row + bestHeight);
            right = std::max(right, column + bestWidth);
        }
    }
    if (!out->bars.empty())
        out->extent =
            QRectF(left * kModule, top * kModule, (right - left) * kModule, (bottom - top) * kModule);
    out->size = QSizeF(columns * kModule, rows * kModule);
    return out;
}

void VectorSymbol::paint(QPainter& painter, const QRectF& box, Fit fit, const QString& fontFamily) const
{
    if (isNull() || size.width() <= 0 || size.height() <= 0 || box.isEmpty())
        return;
    double sx = box.width() / size.width();
    double sy = box.height() / size.height();
    const double left = box.left();
    if (fit == Fit::KeepAspect)
        sx = sy = std::min(sx, sy);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QTransform toBox(sx, 0, 0, sy, left, box.top());
    painter.setTransform(toBox, true);
    painter.drawRects(bars.data(), int(bars.size()));
    painter.restore();

    if (texts.empty())
        return;
    painter.save();
    painter.setPen(Qt::black);
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    for (const Text& t : texts) {
        QFont font(fontFamily);
        // The library's font size is the height of the text; a font's pixel size is
        // about 1.2 times the height of its digits.
        const double pixels = t.fontSize * sy * 0.9;
        font.setPointSizeF(std::max(0.1, pixels * 72.0 / dpi));
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        const double width = metrics.horizontalAdvance(t.text);
        double x = left + t.position.x() * sx;
        if (t.align == 0)
            x -= width / 2;
        else if (t.align == 2)
            x -= width;
        painter.drawText(QPointF(x, box.top() + t.position.y() * sy), t.text);
    }
    painter.restore();
}

QByteArray gs1DataMatrixPayload(const QByteArray& code, const QByteArray& tail)
{
    QByteArray payload;
    payload.reserve(1 + code.size() + tail.size());
    payload += kDataMatrixFnc1;
    payload += code;
    payload += tail;
    return payload;
}

namespace {

constexpr char kGroupSeparator = 29;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The element strings of predefined length, by their first two digits, with their
// whole length (identifier included). The library writes no separator after an
// element that starts with one of these, whatever its length; it counts "23" among
// them, with no length of its own.
bool libraryTreatsAsFixed(int prefix)
{
    return (prefix >= 0 && prefix <= 4) || (prefix >= 11 && prefix <= 20) || prefix == 23 ||
           (prefix >= 31 && prefix <= 36) || prefix == 41;
}

int predefinedLength(int prefix)
{
    if (prefix == 0)
        return 20;
    if (prefix >= 1 && prefix <= 3)
        return 16;
    if (prefix == 4)
        return 18;
    if (prefix >= 11 && prefix <= 19)
        return 8;
    if (prefix == 20)
        return 4;
    if (prefix >= 31 && prefix <= 36)
        return 10;
    if (prefix == 41)
        return 16;
    return 0; // "23": unknown
}

int prefixOf(const QByteArray& piece)
{
    if (piece.size() < 2 || !isDigit(piece[0]) || !isDigit(piece[1]))
        return -1;
    return (piece[0] - '0') * 10 + (piece[1] - '0');
}

} // namespace

QByteArray gs1BracketedInput(const QByteArray& elements)
{
    if (elements.isEmpty())
        return {};
    for (char c : elements) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '[' || c == ']' || u > 126 || (u < 32 && c != kGroupSeparator))
            return {};
    }

    // Cut the data at the group separators, then cut each part after every leading
    // element of predefined length, so that each piece begins with its identifier.
    std::vector<QByteArray> pieces;
    for (const QByteArray& part : elements.split(kGroupSeparator)) {
        QByteArray rest = part;
        for (;;) {
            const int prefix = prefixOf(rest);
            const int length = prefix >= 0 ? predefinedLength(prefix) : 0;
            if (length == 0 || rest.size() <= length)
                break;
            pieces.push_back(rest.left(length));
            rest = rest.mid(length);
        }
        pieces.push_back(rest);
    }

    // Rebuild what the library will encode from these pieces and accept them only
    // when that is exactly the given data.
    QByteArray rebuilt;
    QByteArray bracketed;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const QByteArray& piece = pieces[i];
        const int prefix = prefixOf(piece);
        if (prefix < 0)
            return {};
        rebuilt += piece;
        if (i + 1 < pieces.size() && !libraryTreatsAsFixed(prefix))
            rebuilt += kGroupSeparator;
        bracketed += '[';
        bracketed += piece.left(2);
        bracketed += ']';
        bracketed += piece.mid(2);
    }
    if (rebuilt != elements)
        return {};
    return bracketed;
}

DataMatrixEncoder::DataMatrixEncoder() : m_encoder(&BarcodeEncoder::shared()) {}

DataMatrixEncoder::DataMatrixEncoder(int cacheCapacity)
    : m_own(std::make_unique<BarcodeEncoder>(cacheCapacity)), m_encoder(m_own.get())
{
}

DataMatrixEncoder::~DataMatrixEncoder() = default;

std::shared_ptr<const VectorSymbol> DataMatrixEncoder::encode(const QByteArray& payload)
{
    BarcodeRequest request;
    request.symbology = Symbology::DataMatrix;
    request.data = payload;
    return m_encoder->encode(request);
}

int DataMatrixEncoder::cachedCount() const
{
    return m_encoder->cachedCount();
}

QImage dataMatrixImage(const VectorSymbol& symbol, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    symbol.paint(painter, QRectF(0, 0, side, side));
    return image;
}

QString saveDataMatrixBitmap(const VectorSymbol& symbol, const QString& chosenName, QString* error)
{
    const QString path = withExtension(chosenName, QStringLiteral(".bmp"));
    QImageWriter writer(path, "bmp");
    if (!writer.write(dataMatrixImage(symbol, 720))) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return path;
}

} // namespace labels
