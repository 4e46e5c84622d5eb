#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QIODevice;

namespace labels {

// A label template: one page, one data band repeated once per label, and the
// objects of that band. Geometry is in millimetres from the top left of the label
// (the band); font sizes are kept as the font height in pixels at 96 dpi, as the
// template files store them.
//
// Files are the XML subset of the report-template format "*.fr3" that labels use:
// the report page (paper size, margins), its master data band (height, columns)
// and the band's memo, picture, linear bar code, 2D bar code, line and shape
// objects with their places, fonts and texts. Other bands and object kinds are
// not read.

enum class LabelObjectKind
{
    Memo,
    Picture,
    Barcode,   // linear: EAN-13, Code 39, Code 128
    Barcode2D, // DataMatrix, QR
    Line,
    Shape,
};

enum class LabelBarcodeType
{
    Ean13,
    Code39,
    Code128,
    DataMatrix,
    Qr,
};

struct LabelFont
{
    QString name = QStringLiteral("Arial");
    int heightPx = 13; // at 96 dpi; 13 is a 10-point font
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    // The point size that the designer shows: whole points, rounded the way font
    // dialogs round them, so a template saved back keeps its sizes.
    int pointSize() const;
    void setPointSize(int points);
    // The size actually drawn.
    double exactPointSize() const { return heightPx * 72.0 / 96.0; }

    bool operator==(const LabelFont&) const = default;
};

struct LabelObject
{
    LabelObjectKind kind = LabelObjectKind::Memo;
    QString name;
    QRectF rect; // millimetres, relative to the band
    bool visible = true;
    bool printable = true;
    bool alignBottom = false; // kept at the band's bottom
    int rotation = 0;         // counter-clockwise degrees: 0, 90, 180 or 270

    // Memo: text with field references in square brackets ("(01) [GTIN]").
    // Bar codes: the text to encode, with the same references.
    QString text;
    LabelFont font;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;

    // Picture: the stored graphic as the template holds it (class name + data).
    QString graphicClass;
    QByteArray graphicData;
    bool keepAspectRatio = true;
    bool stretched = true;
    bool center = false;

    // Bar codes.
    LabelBarcodeType barcodeType = LabelBarcodeType::Ean13;
    bool showText = true;
    double wideBarRatio = 2;
    double zoom = 1;

    // Line and shape: the frame's width in pixels at 96 dpi, and its colour.
    double lineWidth = 1;
    QColor lineColor = Qt::black;
    bool diagonal = false; // line: from top left to bottom right of its box
    bool ellipse = false;  // shape: ellipse instead of rectangle

    // Decodes the picture data (null when there is none or it cannot be read).
    QImage image() const;
    // Stores an image as PNG data.
    void setImage(const QImage& image);

    bool operator==(const LabelObject&) const = default;
};

struct LabelTemplate
{
    // Paper, millimetres.
    double pageWidth = 210;
    double pageHeight = 297;
    int paperSize = 256; // 256 custom size, 9 A4
    bool landscape = false;
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;

    // The data band: one label.
    double bandHeight = 30;
    int columns = 1;        // labels side by side, filled row by row
    double columnWidth = 0; // millimetres; a column starts every columnWidth + columnGap
    double columnGap = 0;

    std::vector<LabelObject> objects;

    const LabelObject* find(const QString& name) const;
    LabelObject* find(const QString& name);

    bool operator==(const LabelTemplate&) const = default;

    // Reading fails with a message for what is not XML or has no report page.
    static bool load(QIODevice& device, LabelTemplate& out, QString* error = nullptr);
    static bool loadFile(const QString& path, LabelTemplate& out, QString* error = nullptr);
    bool save(QIODevice& device) const;
    // Written whole to a temp file and renamed over the target.
    bool saveFile(const QString& path, QString* error = nullptr) const;
};

} // namespace labels
