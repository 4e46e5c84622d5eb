#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <list>
#include <memory>
#include <vector>

struct zint_symbol;

namespace labels {

// Owns one zint symbol object; the library's own delete frees it with its output.
class ZintSymbol
{
public:
    ZintSymbol();
    zint_symbol* get() const { return m_symbol.get(); }
    zint_symbol* operator->() const { return m_symbol.get(); }

    // Drops the previous encoding and output and puts every option back as a new
    // object has it.
    void reset();

private:
    struct Deleter
    {
        void operator()(zint_symbol* symbol) const;
    };
    std::unique_ptr<zint_symbol, Deleter> m_symbol;
};

// A barcode symbol as vector output: filled rectangles and text lines in the
// library's own units (x right, y down, origin at the top left of the symbol).
// Immutable once built, so one symbol can be shared by every label that shows it.
class VectorSymbol
{
public:
    struct Text
    {
        QPointF position;    // baseline point; horizontally see `align`
        double fontSize = 0; // same units as the geometry
        double width = 0;    // suggested width, 0 when none
        int align = 0;       // 0 centre, 1 left, 2 right
        QString text;
    };

    // The library's message when the data could not be encoded; then the symbol is empty.
    QString error;
    // Size of the whole symbol (quiet zones and text included).
    QSizeF size;
    // Module grid of a matrix symbol (0 for linear symbols).
    int rows = 0;
    int columns = 0;
    // True when the symbol starts with FNC1 (a GS1 symbol).
    bool gs1 = false;
    // Height of a linear symbol's bars in the library's units (0 for matrix symbols).
    double barHeight = 0;
    // All bars and modules. Drawn as one fill of rectangles, so that touching
    // rectangles render without seams and a PDF gets them as compact rectangle
    // operators under one transform.
    std::vector<QRectF> bars;
    QRectF extent; // the rectangle around all bars
    std::vector<Text> texts;

    bool isNull() const { return bars.empty(); }

    enum class Fit
    {
        KeepAspect, // uniformly to the largest size that fits, at the top left of the box
        Stretch,    // to fill the box
    };

    // Draws the symbol black into `box` (painter coordinates); text in `fontFamily`.
    void paint(class QPainter& painter, const QRectF& box, Fit fit = Fit::KeepAspect,
               const QString& fontFamily = QStringLiteral("Arial")) const;

    // Builds from the vector output of an encoded zint symbol.
    static std::shared_ptr<VectorSymbol> fromZint(zint_symbol* symbol);
    // Builds a matrix symbol from the module grid of an encoded zint symbol (no
    // vector output needed): rectangles of dark modules only, together covering
    // every dark module (they may overlap), a module two units wide as in the
    // library's vector output.
    static std::shared_ptr<VectorSymbol> fromModules(const zint_symbol* symbol);
};

// The byte that marks a DataMatrix payload as GS1: the encoder turns it into the
// FNC1 codeword that starts the symbol, and it is not encoded as data.
inline constexpr char kDataMatrixFnc1 = char(232);

// byte 232 + code + tail: the payload of a marking code's symbol.
QByteArray gs1DataMatrixPayload(const QByteArray& code, const QByteArray& tail);

// The input that zint's GS1 mode needs to produce exactly `elements` (the payload
// after its byte 232): element strings in square brackets, laid out so that the
// library's separators (written as group separators) fall exactly where `elements`
// holds them. Empty when the data cannot be expressed that way (bytes outside
// printable ASCII other than the group separator, square brackets, an element that
// does not begin with two digits, a group separator the library would drop).
QByteArray gs1BracketedInput(const QByteArray& elements);

class BarcodeEncoder;

// Encodes DataMatrix payloads as square ECC 200 symbols: the DataMatrix entry point
// of the label engine's barcode encoder.
//
// A payload that starts with byte 232 is a GS1 DataMatrix: the symbol begins with
// FNC1 and the group separators of the payload are encoded as data. Other payloads
// are encoded byte for byte, without any character-set conversion. A GS1 payload
// that the GS1 mode cannot carry (see gs1BracketedInput) is encoded byte for byte
// without the FNC1.
//
// By default the symbols come from the program's shared encoder and its cache, so
// a symbol drawn by a label and by a preview is encoded once. With a capacity of
// its own the encoder keeps a private cache of that bound.
class DataMatrixEncoder
{
public:
    DataMatrixEncoder();
    explicit DataMatrixEncoder(int cacheCapacity);
    ~DataMatrixEncoder();
    DataMatrixEncoder(const DataMatrixEncoder&) = delete;
    DataMatrixEncoder& operator=(const DataMatrixEncoder&) = delete;

    // Never null; check error / isNull().
    std::shared_ptr<const VectorSymbol> encode(const QByteArray& payload);

    // Symbols in the cache this encoder uses.
    int cachedCount() const;

private:
    std::unique_ptr<BarcodeEncoder> m_own;
    BarcodeEncoder* m_encoder;
};

// The symbol filling a white square of side × side pixels, aligned to the top left
// (black modules, no quiet zone, no text). A null symbol gives a white square.
QImage dataMatrixImage(const VectorSymbol& symbol, int side = 720);

// Saves the symbol as a 720 × 720 bitmap under `chosenName`, ".bmp" appended when
// the name does not end with it. Returns the path written, or an empty
// string with `error` set.
QString saveDataMatrixBitmap(const VectorSymbol& symbol, const QString& chosenName, QString* error = nullptr);

} // namespace labels
