#pragma once
#include "labels/DataMatrix.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <list>
#include <memory>
#include <mutex>

namespace labels {

enum class Symbology
{
    DataMatrix, // square ECC 200; a payload starting with byte 232 is GS1 (see DataMatrixEncoder)
    Ean13,      // 12 digits, or 13 whose last is replaced by the computed check digit
    Code128,    // bytes as given
    Code39,     // bytes as given
    Qr,         // UTF-8 text
};

// What to encode and how the symbol is to look.
struct BarcodeRequest
{
    Symbology symbology = Symbology::DataMatrix;
    QByteArray data;
    // Human-readable text under a linear symbol (never on a matrix symbol).
    bool showText = false;
    // The library's own quiet zones around a linear symbol; without them the bars
    // start at the symbol's left edge, or just after an EAN-13's leading digit.
    bool quietZones = true;
    // Height of a linear symbol's bars in the library's units (a module is two
    // units wide); 0 for the symbology's own height.
    double barHeight = 0;

    bool operator==(const BarcodeRequest&) const = default;
};

size_t qHash(const BarcodeRequest& request, size_t seed = 0) noexcept;

// The one barcode encoder of the label engine: a request in, an immutable vector
// symbol out. Symbols are kept by their whole request in a least-recently-used
// cache, so a label drawn again (a preview repaint, a second print of the same
// value) costs no new encoding and memory stays bounded. One zint object is reused
// for every symbol; calls are serialised, so the encoder may be used from any thread.
class BarcodeEncoder
{
public:
    explicit BarcodeEncoder(int cacheCapacity = 1024);
    ~BarcodeEncoder();
    BarcodeEncoder(const BarcodeEncoder&) = delete;
    BarcodeEncoder& operator=(const BarcodeEncoder&) = delete;

    // The program's encoder, shared by the renderer, the previews and the windows.
    static BarcodeEncoder& shared();

    // Never null; check error / isNull().
    std::shared_ptr<const VectorSymbol> encode(const BarcodeRequest& request);
    // The symbol of a request when it is in the cache; null otherwise (nothing is encoded).
    std::shared_ptr<const VectorSymbol> cached(const BarcodeRequest& request) const;

    // A linear symbol with its bars as tall as makes the whole symbol, text
    // included, `height` units tall (the request's bar height is not used). The
    // symbol of the symbology's own height when that is within half a unit, or
    // when the symbol cannot be made so; matrix symbols as they are.
    std::shared_ptr<const VectorSymbol> encodeToHeight(BarcodeRequest request, double height);

    int cachedCount() const;

private:
    std::shared_ptr<VectorSymbol> encodeNow(const BarcodeRequest& request);

    mutable std::mutex m_mutex;
    ZintSymbol m_zint;
    int m_capacity;
    std::list<BarcodeRequest> m_order; // most recent first
    struct Entry
    {
        std::shared_ptr<const VectorSymbol> symbol;
        std::list<BarcodeRequest>::iterator position;
    };
    QHash<BarcodeRequest, Entry> m_cache;
};

// The picture of an EAN-13 code (its first 12 digits, the check digit computed): the
// widest symbol whose narrowest bar is a whole number of pixels, at least
// `minModule`, that fits the picture's width, its bars reaching down to the digits at
// the picture's bottom; at the left or centred across. A text that is no such code
// gives the bare background.
QPixmap ean13Picture(const QString& text, const QSize& size, const QColor& background, int minModule = 1,
                     bool centred = false);

} // namespace labels
