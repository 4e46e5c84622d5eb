#include "labels/BarcodeEncoder.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <zint.h>

namespace labels {

size_t qHash(const BarcodeRequest& request, size_t seed) noexcept
{
    return qHashMulti(seed, int(request.symbology), request.data, request.showText, request.quietZones,
                      request.barHeight);
}

namespace {

bool isMatrix(Symbology symbology)
{
    return symbology == Symbology::DataMatrix || symbology == Symbology::Qr;
}

// Options that do not change a matrix symbol are dropped, so that such requests
// share one cache entry.
BarcodeRequest normalised(BarcodeRequest request)
{
    if (isMatrix(request.symbology)) {
        request.showText = false;
        request.quietZones = true;
        request.barHeight = 0;
    }
    return request;
}

} // namespace

BarcodeEncoder::BarcodeEncoder(int cacheCapacity) : m_capacity(std::max(1, cacheCapacity)) {}

BarcodeEncoder::~BarcodeEncoder() = default;

BarcodeEncoder& BarcodeEncoder::shared()
{
    static BarcodeEncoder encoder;
    return encoder;
}

int BarcodeEncoder::cachedCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_order.size());
}

std::shared_ptr<const VectorSymbol> BarcodeEncoder::cached(const BarcodeRequest& request) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_cache.constFind(normalised(request));
    return found == m_cache.constEnd() ? nullptr : found->symbol;
}

std::shared_ptr<const VectorSymbol> BarcodeEncoder::encode(const BarcodeRequest& request)
{
    const BarcodeRequest key = normalised(request);
    std::lock_guard lock(m_mutex);
    auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        m_order.splice(m_order.begin(), m_order, found->position);
        return found->symbol;
    }
    std::shared_ptr<const VectorSymbol> symbol = encodeNow(key);
    m_order.push_front(key);
    m_cache.insert(key, Entry{symbol, m_order.begin()});
    while (int(m_order.size()) > m_capacity) {
        m_cache.remove(m_order.back());
        m_order.pop_back();
    }
    return symbol;
}

std::shared_ptr<const VectorSymbol> BarcodeEncoder::encodeToHeight(BarcodeRequest request, double height)
{
    request.barHeight = 0;
    std::shared_ptr<const VectorSymbol> symbol = encode(request);
    if (isMatrix(request.symbology) || symbol->isNull() || std::abs(height - symbol->size.height()) <= 0.5)
        return symbol;
    // The library counts a bar's height in half the units of its vector output.
    request.barHeight = std::max(2.0, symbol->barHeight + (height - symbol->size.height()) / 2.0);
    std::shared_ptr<const VectorSymbol> shaped = encode(request);
    return shaped->isNull() ? symbol : shaped;
}

std::shared_ptr<VectorSymbol> BarcodeEncoder::encodeNow(const BarcodeRequest& request)
{
    m_zint.reset();
    zint_symbol* z = m_zint.get();
    QByteArray input = request.data;
    bool gs1 = false;

    switch (request.symbology) {
    case Symbology::DataMatrix:
        z->symbology = BARCODE_DATAMATRIX;
        z->option_3 = DM_SQUARE;
        z->input_mode = DATA_MODE;
        if (input.startsWith(kDataMatrixFnc1)) {
            const QByteArray elements = input.mid(1);
            const QByteArray bracketed = gs1BracketedInput(elements);
            if (!bracketed.isEmpty() || elements.isEmpty()) {
                // An empty element list goes to the library too, which refuses it.
                gs1 = true;
                input = bracketed;
                // The brackets only place the separators; the data is not checked
                // against the element rules, and separators are written as GS data.
                z->input_mode = GS1_MODE | GS1NOCHECK_MODE;
                z->output_options = GS1_GS_SEPARATOR;
            } else {
                input = elements;
            }
        }
        break;
    case Symbology::Qr:
        z->symbology = BARCODE_QRCODE;
        z->input_mode = UNICODE_MODE;
        break;
    case Symbology::Ean13:
        z->symbology = BARCODE_EANX;
        input = input.trimmed();
        // The check digit is always the computed one.
        if (input.size() == 13)
            input.chop(1);
        break;
    case Symbology::Code128:
        z->symbology = BARCODE_CODE128;
        break;
    case Symbology::Code39:
        z->symbology = BARCODE_CODE39;
        break;
    }
    if (isMatrix(request.symbology)) {
        z->show_hrt = 0;
    } else {
        z->show_hrt = request.showText ? 1 : 0;
        if (!request.quietZones)
            z->output_options |= BARCODE_NO_QUIET_ZONES;
        if (request.barHeight > 0)
            z->height = float(request.barHeight);
    }

    // A matrix symbol is read from its module grid: the library's vector output would
    // cost twice the encoding itself and give the same squares.
    const bool matrix = isMatrix(request.symbology);
    const auto* data = reinterpret_cast<const unsigned char*>(input.constData());
    const int rc = matrix ? ZBarcode_Encode(z, data, int(input.size()))
                          : ZBarcode_Encode_and_Buffer_Vector(z, data, int(input.size()), 0);
    if (rc >= ZINT_ERROR) {
        auto failed = std::make_shared<VectorSymbol>();
        failed->error = QString::fromLatin1(z->errtxt);
        return failed;
    }
    auto symbol = matrix ? VectorSymbol::fromModules(z) : VectorSymbol::fromZint(z);
    if (matrix) {
        symbol->rows = z->rows;
        symbol->columns = z->width;
    } else {
        symbol->barHeight = z->height;
    }
    symbol->gs1 = gs1;
    return symbol;
}

QPixmap ean13Picture(const QString& text, const QSize& size, const QColor& background, int minModule,
                     bool centred)
{
    QPixmap picture(size);
    picture.fill(background);
    QByteArray data = text.trimmed().toLatin1();
    if (data.size() == 13)
        data.chop(1);
    const bool digits = std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (data.size() != 12 || !digits || size.isEmpty())
        return picture;

    BarcodeRequest request;
    request.symbology = Symbology::Ean13;
    request.data = data;
    request.showText = true;
    BarcodeEncoder& encoder = BarcodeEncoder::shared();
    auto symbol = encoder.encode(request);
    if (symbol->isNull())
        return picture;

    // The library draws a module two units wide, quiet zones and digits included.
    const double modules = symbol->size.width() / 2.0;
    const int module = std::max(minModule, int(std::floor(size.width() / modules)));
    const double scale = module / 2.0; // pixels per unit
    // Bars as tall as the picture leaves above the digits.
    symbol = encoder.encodeToHeight(request, size.height() / scale);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = symbol->size.width() * scale;
    const QRectF box(centred ? (size.width() - width) / 2 : 0, 0, width, symbol->size.height() * scale);
    symbol->paint(painter, box, VectorSymbol::Fit::KeepAspect);
    return picture;
}

} // namespace labels
