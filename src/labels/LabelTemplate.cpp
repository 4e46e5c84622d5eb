/*
 * Reads and writes label templates as XML, converting between the files' pixels and the
 * millimetres kept in memory. load() walks the stream once, follows the element depth to find the
 * first report page and its first data band, and hands the direct children of that band to
 * readObject(). save() writes the same structure back through writeObject(). The two directions
 * must change together: an attribute that writing leaves out at its default has to read back as
 * that default. Fonts, colours and picture data have a pair of helpers each, one per direction.
 */
#include "labels/LabelTemplate.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <utility>

namespace labels {

using platform::writeFileAtomically;

namespace {

// Template files keep object geometry in pixels at 96 dpi and paper sizes in millimetres.
constexpr double kPxPerMm = 96.0 / 25.4;

// Millimetres read from a file are kept to 0.1 µm, so that writing and reading a
// template again gives exactly the same numbers.
double roundMm(double mm)
{
    // For example, 10 mm is written as 37.795276 pixels, which reads back as about 10.0000001 mm
    // and is rounded to 10 again.
    return std::round(mm * 10000.0) / 10000.0;
}

QString number(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Template colours: 0x00BBGGRR; negative values are system colours.
QColor colorFromDelphi(qint64 value, const QColor& systemColor)
{
    // The lowest byte is red: 255 gives pure red and 16711680 (0xFF0000) pure blue. Values above
    // 24 bits get the caller's substitute just as negative ones do.
    if (value < 0 || value > 0xFFFFFF)
        return systemColor;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The inverse of colorFromDelphi() for plain colours. Only red, green and blue are stored, so
// transparency is lost.
QString colorToDelphi(const QColor& color)
{
    const qint64 value = qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
    return QString::number(value);
}

struct BarTypeName
{
    LabelBarcodeType type;
    const char* name;
};

// Used in both directions: readObject() looks up the name, barTypeName() the type. A new bar code
// type needs an entry here, or it is written as Code 39 and comes back as that.
constexpr BarTypeName kBarTypes[] = {
    {LabelBarcodeType::Ean13, "bcCodeEAN13"}, {LabelBarcodeType::Code39, "bcCode39"},
    {LabelBarcodeType::Code128, "bcCode128"}, {LabelBarcodeType::DataMatrix, "bcCodeDataMatrix"},
    {LabelBarcodeType::Qr, "bcCodeQR"},
};

const char* barTypeName(LabelBarcodeType type)
{
    for (const BarTypeName& entry : kBarTypes)
        if (entry.type == type)
            return entry.name;
    return "bcCode39";
}

// Picture data: a short string with the graphic's class name, then the graphic's
// own stream. Data without a recognisable class name is kept as it is.
void splitPictureData(const QByteArray& bytes, QString& graphicClass, QByteArray& data)
{
    // The outputs are set to "no class, all bytes" first, so that each early return below leaves
    // the data whole.
    graphicClass.clear();
    data = bytes;
    if (bytes.size() < 2)
        return;
    // The first byte is the length of the name. For "TPngImage" it is 9, the name takes bytes 1 to
    // 9 and the graphic starts at byte 10. A bare PNG starts with byte 137, which is over the
    // limit of 63, so it is not mistaken for a name.
    const int length = static_cast<unsigned char>(bytes[0]);
    if (length < 2 || length > 63 || bytes.size() < 1 + length || bytes[1] != 'T')
        return;
    for (int i = 1; i <= length; ++i) {
        const char c = bytes[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return;
    }
    graphicClass = QString::fromLatin1(bytes.mid(1, length));
    data = bytes.mid(1 + length);
}

// The inverse of splitPictureData(). Without a class name no length byte is written either, so
// data that was not recognised on reading goes back unchanged. The length has to fit the single
// byte, and a name over 63 characters would not be recognised again.
QByteArray joinPictureData(const QString& graphicClass, const QByteArray& data)
{
    if (graphicClass.isEmpty())
        return data;
    const QByteArray name = graphicClass.toLatin1();
    QByteArray bytes;
    bytes += char(name.size());
    bytes += name;
    bytes += data;
    return bytes;
}

// Typed access to the attributes of one element, with a fallback for missing ones. It keeps only a
// reference, so the attribute list must outlive it. Numbers also fall back when the text cannot be
// read as a number, whereas text() returns an attribute that is present but empty as it is.
class Attributes
{
public:
    explicit Attributes(const QXmlStreamAttributes& attributes) : m_attributes(attributes) {}

    bool has(const char* name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    QString text(const char* name, const QString& fallback = {}) const
    {
        return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
    }
    double real(const char* name, double fallback = 0) const
    {
        bool ok = false;
        const double value = m_attributes.value(QLatin1String(name)).toDouble(&ok);
        return ok ? value : fallback;
    }
    qint64 integer(const char* name, qint64 fallback = 0) const
    {
        bool ok = false;
        const qint64 value = m_attributes.value(QLatin1String(name)).toLongLong(&ok);
        return ok ? value : fallback;
    }
    bool flag(const char* name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        // Once the attribute is present the fallback no longer counts: anything but "True" in any
        // letter case is false, even "1".
        return m_attributes.value(QLatin1String(name)).compare(QLatin1String("True"), Qt::CaseInsensitive) ==
               0;
    }
    // A missing or unreadable attribute gives 0 mm; 96 pixels give 25.4 mm.
    double mmFromPx(const char* name) const { return roundMm(real(name) / kPxPerMm); }

private:
    const QXmlStreamAttributes& m_attributes;
};

void readFont(const Attributes& a, LabelFont& font)
{
    font.name = a.text("Font.Name", font.name);
    // Files hold the height as a negative number, -13 for 13 pixels. The fallback is negated to
    // match, and the sign is dropped for both.
    font.heightPx = int(std::abs(a.integer("Font.Height", -font.heightPx)));
    // The style is a bit set: 5 means bold (1) and underlined (4). writeFont() puts it together
    // from the same bits.
    const qint64 style = a.integer("Font.Style", 0);
    font.bold = style & 1;
    font.italic = style & 2;
    font.underline = style & 4;
    font.color = colorFromDelphi(a.integer("Font.Color", 0), Qt::black);
}

void writeFont(QXmlStreamWriter& w, const LabelFont& font)
{
    w.writeAttribute(QStringLiteral("Font.Charset"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("Font.Color"), colorToDelphi(font.color));
    w.writeAttribute(QStringLiteral("Font.Height"), QString::number(-font.heightPx));
    w.writeAttribute(QStringLiteral("Font.Name"), font.name);
    w.writeAttribute(QStringLiteral("Font.Style"),
                     QString::number((font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0)));
}

// Fills `o` from one element of the band. For an unknown tag it returns false before touching the
// object, and load() then leaves the element out. Both memo tags become the same kind, so a
// TfrxSysMemoView is saved later as a TfrxMemoView.
bool readObject(const QString& tag, const Attributes& a, LabelObject& o)
{
    if (tag == QLatin1String("TfrxMemoView") || tag == QLatin1String("TfrxSysMemoView"))
        o.kind = LabelObjectKind::Memo;
    else if (tag == QLatin1String("TfrxPictureView"))
        o.kind = LabelObjectKind::Picture;
    else if (tag == QLatin1String("TfrxBarCodeView"))
        o.kind = LabelObjectKind::Barcode;
    else if (tag == QLatin1String("TfrxBarcode2DView"))
        o.kind = LabelObjectKind::Barcode2D;
    else if (tag == QLatin1String("TfrxLineView"))
        o.kind = LabelObjectKind::Line;
    else if (tag == QLatin1String("TfrxShapeView"))
        o.kind = LabelObjectKind::Shape;
    else
        return false;

    o.name = a.text("Name");
    o.rect = QRectF(a.mmFromPx("Left"), a.mmFromPx("Top"), a.mmFromPx("Width"), a.mmFromPx("Height"));
    o.visible = a.flag("Visible", true);
    o.printable = a.flag("Printable", true);
    o.alignBottom = a.text("Align") == QLatin1String("baBottom");
    // Brings any angle into 0 to 359. The remainder of a negative number is negative in C++, hence
    // the added turn: -90 becomes 270, and 450 becomes 90.
    o.rotation = int(((a.integer("Rotation", 0) % 360) + 360) % 360);

    switch (o.kind) {
    case LabelObjectKind::Memo: {
        o.text = a.text("Text");
        readFont(a, o.font);
        // A missing or unknown alignment counts as left, and below as top. writeObject() relies on
        // this when it leaves these two values out.
        const QString h = a.text("HAlign");
        o.hAlign = h == QLatin1String("haRight")    ? Qt::AlignRight
                   : h == QLatin1String("haCenter") ? Qt::AlignHCenter
                   : h == QLatin1String("haBlock")  ? Qt::AlignJustify
                                                    : Qt::AlignLeft;
        const QString v = a.text("VAlign");
        o.vAlign = v == QLatin1String("vaBottom")   ? Qt::AlignBottom
                   : v == QLatin1String("vaCenter") ? Qt::AlignVCenter
                                                    : Qt::AlignTop;
        o.wordWrap = a.flag("WordWrap", true);
        break;
    }
    case LabelObjectKind::Picture:
        // The attribute holds the bytes as hexadecimal text. Without it both the class name and
        // the data end up empty.
        splitPictureData(QByteArray::fromHex(a.text("Picture.Data").toLatin1()), o.graphicClass,
                         o.graphicData);
        o.keepAspectRatio = a.flag("KeepAspectRatio", true);
        o.stretched = a.flag("Stretched", true);
        o.center = a.flag("Center", false);
        break;
    case LabelObjectKind::Barcode:
    case LabelObjectKind::Barcode2D: {
        const QString type = a.text("BarType");
        // The element kind sets the type first, and a known BarType name then replaces it. With a
        // missing or unknown name, a 2D element stays DataMatrix and a linear one Code 39, not the
        // EAN-13 a new LabelObject starts with.
        o.barcodeType =
            o.kind == LabelObjectKind::Barcode2D ? LabelBarcodeType::DataMatrix : LabelBarcodeType::Code39;
        for (const BarTypeName& entry : kBarTypes)
            if (type == QLatin1String(entry.name))
                o.barcodeType = entry.type;
        o.text = a.text("Text");
        o.showText = a.flag("ShowText", true);
        o.wideBarRatio = a.real("WideBarRatio", 2);
        o.zoom = a.real("Zoom", 1);
        readFont(a, o.font);
        break;
    }
    case LabelObjectKind::Line:
    case LabelObjectKind::Shape:
        o.lineWidth = a.real("Frame.Width", 1);
        o.lineColor = colorFromDelphi(a.integer("Frame.Color", 0), Qt::black);
        o.diagonal = a.flag("Diagonal", false);
        o.ellipse = a.text("Shape") == QLatin1String("skEllipse");
        break;
    }
    return true;
}

void writeObject(QXmlStreamWriter& w, const LabelObject& o)
{
    // Indexed by the value of LabelObjectKind, so the order here must follow the enumeration
    // exactly. A kind inserted there needs its tag at the same place.
    static const char* const kTags[] = {"TfrxMemoView",      "TfrxPictureView", "TfrxBarCodeView",
                                        "TfrxBarcode2DView", "TfrxLineView",    "TfrxShapeView"};
    w.writeStartElement(QLatin1String(kTags[int(o.kind)]));
    w.writeAttribute(QStringLiteral("Name"), o.name);
    w.writeAttribute(QStringLiteral("Left"), number(o.rect.left() * kPxPerMm));
    w.writeAttribute(QStringLiteral("Top"), number(o.rect.top() * kPxPerMm));
    w.writeAttribute(QStringLiteral("Width"), number(o.rect.width() * kPxPerMm));
    w.writeAttribute(QStringLiteral("Height"), number(o.rect.height() * kPxPerMm));
    // The attributes tested here are written only when they differ from what readObject() assumes
    // for a missing one, such as visible, printable and not rotated.
    if (!o.visible)
        w.writeAttribute(QStringLiteral("Visible"), boolText(false));
    if (!o.printable)
        w.writeAttribute(QStringLiteral("Printable"), boolText(false));
    if (o.alignBottom)
        w.writeAttribute(QStringLiteral("Align"), QStringLiteral("baBottom"));
    if (o.rotation != 0)
        w.writeAttribute(QStringLiteral("Rotation"), QString::number(o.rotation));

    switch (o.kind) {
    case LabelObjectKind::Memo:
        writeFont(w, o.font);
        // Left is left out as the reading default. Whatever is not right or centre is written as
        // justified.
        if (o.hAlign != Qt::AlignLeft)
            w.writeAttribute(QStringLiteral("HAlign"), o.hAlign == Qt::AlignRight ? QStringLiteral("haRight")
                                                       : o.hAlign == Qt::AlignHCenter
                                                           ? QStringLiteral("haCenter")
                                                           : QStringLiteral("haBlock"));
        if (o.vAlign != Qt::AlignTop)
            w.writeAttribute(QStringLiteral("VAlign"), o.vAlign == Qt::AlignBottom
                                                           ? QStringLiteral("vaBottom")
                                                           : QStringLiteral("vaCenter"));
        if (!o.wordWrap)
            w.writeAttribute(QStringLiteral("WordWrap"), boolText(false));
        w.writeAttribute(QStringLiteral("ParentFont"), boolText(false));
        w.writeAttribute(QStringLiteral("Text"), o.text);
        break;
    case LabelObjectKind::Picture:
        w.writeAttribute(QStringLiteral("KeepAspectRatio"), boolText(o.keepAspectRatio));
        w.writeAttribute(QStringLiteral("Stretched"), boolText(o.stretched));
        if (o.center)
            w.writeAttribute(QStringLiteral("Center"), boolText(true));
        // The class name goes back in front of the graphic before the whole is turned into
        // hexadecimal text.
        w.writeAttribute(
            QStringLiteral("Picture.Data"),
            QString::fromLatin1(joinPictureData(o.graphicClass, o.graphicData).toHex().toUpper()));
        break;
    case LabelObjectKind::Barcode:
    case LabelObjectKind::Barcode2D:
        w.writeAttribute(QStringLiteral("BarType"), QLatin1String(barTypeName(o.barcodeType)));
        w.writeAttribute(QStringLiteral("ShowText"), boolText(o.showText));
        w.writeAttribute(QStringLiteral("WideBarRatio"), number(o.wideBarRatio));
        w.writeAttribute(QStringLiteral("Zoom"), number(o.zoom));
        writeFont(w, o.font);
        w.writeAttribute(QStringLiteral("Text"), o.text);
        break;
    case LabelObjectKind::Line:
    case LabelObjectKind::Shape:
        w.writeAttribute(QStringLiteral("Frame.Color"), colorToDelphi(o.lineColor));
        w.writeAttribute(QStringLiteral("Frame.Width"), number(o.lineWidth));
        if (o.kind == LabelObjectKind::Line && o.diagonal)
            w.writeAttribute(QStringLiteral("Diagonal"), boolText(true));
        if (o.kind == LabelObjectKind::Shape)
            w.writeAttribute(QStringLiteral("Shape"),
                             o.ellipse ? QStringLiteral("skEllipse") : QStringLiteral("skRectangle"));
        break;
    }
    w.writeEndElement();
}

} // namespace

// A height of 13 pixels is 9.75 points and shows as 10.
int LabelFont::pointSize() const
{
    return int(std::lround(heightPx * 72.0 / 96.0));
}

// Heights are whole pixels, so 10 points (13.33 pixels) are stored as 13. The rounding is off by
// at most half a pixel, or 0.375 points, so pointSize() returns the number that was set.
void LabelFont::setPointSize(int points)
{
    heightPx = int(std::lround(points * 96.0 / 72.0));
}

QImage LabelObject::image() const
{
    if (graphicData.isEmpty())
        return {};
    // The format is recognised from the bytes, and graphicClass plays no part. The PNG data that
    // setImage() stores decodes at this first attempt.
    QImage decoded = QImage::fromData(graphicData);
    // A bitmap's stream starts with its length.
    if (decoded.isNull() && graphicData.size() > 4)
        decoded = QImage::fromData(graphicData.mid(4));
    return decoded;
}

void LabelObject::setImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The name must match the stored format and keep the form splitPictureData() recognises, a
    // leading T followed by letters, digits or underscores.
    graphicClass = QStringLiteral("TPngImage");
    graphicData = png;
}

// Ignores letter case and returns the first match when names repeat, or null when there is none.
// The pointer leads into `objects`, so adding or removing objects can invalidate it.
const LabelObject* LabelTemplate::find(const QString& name) const
{
    for (const LabelObject& o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

LabelObject* LabelTemplate::find(const QString& name)
{
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because the template itself is not const here.
    return const_cast<LabelObject*>(std::as_const(*this).find(name));
}

bool LabelTemplate::load(QIODevice& device, LabelTemplate& out, QString* error)
{
    // Everything is read into a local template that is moved to `out` at the very end, so a failed
    // load leaves the caller's template untouched.
    LabelTemplate t;
    QXmlStreamReader xml(&device);
    bool pageSeen = false;
    bool bandSeen = false;
    int bandDepth = -1; // depth of the band element while inside it
    int depth = 0;
    bool insidePage = false;
    int pageDepth = -1;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString tag = xml.name().toString();
            const QXmlStreamAttributes attributes = xml.attributes();
            // The reader returns the attributes by value and `a` only refers to them, so they need
            // the named variable above to stay alive.
            const Attributes a(attributes);
            // Only the first page counts; later pages are passed over because pageSeen stays set.
            if (!pageSeen && tag == QLatin1String("TfrxReportPage")) {
                pageSeen = true;
                insidePage = true;
                pageDepth = depth;
                // A missing paper size means A4 here (210 x 297, size 9), unlike a new
                // LabelTemplate, whose paper size is 256.
                t.pageWidth = roundMm(a.real("PaperWidth", 210));
                t.pageHeight = roundMm(a.real("PaperHeight", 297));
                t.paperSize = int(a.integer("PaperSize", 9));
                t.landscape = a.text("Orientation") == QLatin1String("poLandscape");
                t.leftMargin = roundMm(a.real("LeftMargin", 0));
                t.topMargin = roundMm(a.real("TopMargin", 0));
                t.rightMargin = roundMm(a.real("RightMargin", 0));
                t.bottomMargin = roundMm(a.real("BottomMargin", 0));
            } else if (insidePage && !bandSeen && tag == QLatin1String("TfrxMasterData")) {
                bandSeen = true;
                bandDepth = depth;
                t.bandHeight = a.mmFromPx("Height");
                // Zero or negative column counts become 1.
                t.columns = std::max<int>(1, int(a.integer("Columns", 1)));
                t.columnWidth = a.mmFromPx("ColumnWidth");
                t.columnGap = a.mmFromPx("ColumnGap");
            } else if (bandDepth > 0 && depth == bandDepth + 1) {
                // Only direct children of the band are objects. In a saved file the report has
                // depth 1, the page 2, the band 3 and its objects 4; anything nested deeper is
                // skipped.
                LabelObject o;
                if (readObject(tag, a, o))
                    t.objects.push_back(std::move(o));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The depth still belongs to the element that is ending, so both comparisons must come
            // before it is reduced. Resetting bandDepth stops elements after the band from being
            // taken for its objects.
            if (depth == bandDepth)
                bandDepth = -1;
            if (depth == pageDepth)
                insidePage = false;
            --depth;
        }
    }
    // Checked before the missing page or band, because a document that breaks off early may lack
    // them too and the message with the line number says more.
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("Ошибка в файле макета (строка %1): %2")
                         .arg(xml.lineNumber())
                         .arg(xml.errorString());
        return false;
    }
    if (!pageSeen || !bandSeen) {
        if (error)
            *error = QStringLiteral("В файле нет страницы макета с полосой данных");
        return false;
    }
    out = std::move(t);
    return true;
}

bool LabelTemplate::loadFile(const QString& path, LabelTemplate& out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return load(file, out, error);
}

// Writes the elements in the nesting load() expects. Attributes belong to the element started
// last, so each element's attributes must be written before its first child.
bool LabelTemplate::save(QIODevice& device) const
{
    QXmlStreamWriter w(&device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("TfrxReport"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));

    // A fixed element that load() passes over, since it looks only for the report page and the
    // band inside it.
    w.writeStartElement(QStringLiteral("TfrxDataPage"));
    w.writeAttribute(QStringLiteral("Name"), QStringLiteral("Data"));
    w.writeAttribute(QStringLiteral("Height"), QStringLiteral("1000"));
    w.writeAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("Top"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("Width"), QStringLiteral("1000"));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("TfrxReportPage"));
    w.writeAttribute(QStringLiteral("Name"), QStringLiteral("Page1"));
    if (landscape)
        w.writeAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
    w.writeAttribute(QStringLiteral("PaperWidth"), number(pageWidth));
    w.writeAttribute(QStringLiteral("PaperHeight"), number(pageHeight));
    w.writeAttribute(QStringLiteral("PaperSize"), QString::number(paperSize));
    w.writeAttribute(QStringLiteral("LeftMargin"), number(leftMargin));
    w.writeAttribute(QStringLiteral("RightMargin"), number(rightMargin));
    w.writeAttribute(QStringLiteral("TopMargin"), number(topMargin));
    w.writeAttribute(QStringLiteral("BottomMargin"), number(bottomMargin));

    w.writeStartElement(QStringLiteral("TfrxMasterData"));
    w.writeAttribute(QStringLiteral("Name"), QStringLiteral("MasterData1"));
    w.writeAttribute(QStringLiteral("Height"), number(bandHeight * kPxPerMm));
    w.writeAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("Top"), QStringLiteral("0"));
    // Derived from the page and its side margins, and not read back by load(): a 210 mm page
    // without margins gives 793.700787 pixels.
    w.writeAttribute(QStringLiteral("Width"), number((pageWidth - leftMargin - rightMargin) * kPxPerMm));
    // Left out for a plain single column, for which load() falls back to the same values: 1, 0 and
    // 0.
    if (columns > 1 || columnWidth != 0 || columnGap != 0) {
        w.writeAttribute(QStringLiteral("Columns"), QString::number(columns));
        w.writeAttribute(QStringLiteral("ColumnWidth"), number(columnWidth * kPxPerMm));
        w.writeAttribute(QStringLiteral("ColumnGap"), number(columnGap * kPxPerMm));
    }
    w.writeAttribute(QStringLiteral("DataSet"), QStringLiteral("frxUserDataSet1"));
    w.writeAttribute(QStringLiteral("DataSetName"), QStringLiteral("frxUserDataSet1"));
    w.writeAttribute(QStringLiteral("RowCount"), QStringLiteral("0"));
    // Objects keep their order in the file, and load() appends them in that order. The band
    // element must still be open here for them to become its children.
    for (const LabelObject& o : objects)
        writeObject(w, o);
    w.writeEndElement(); // band
    w.writeEndElement(); // page
    w.writeEndElement(); // report
    w.writeEndDocument();
    return !w.hasError();
}

bool LabelTemplate::saveFile(const QString& path, QString* error) const
{
    // The whole template is first built in memory, so a failure while producing the XML never
    // touches the target file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!save(buffer)) {
        if (error)
            *error = QStringLiteral("Не удалось записать макет");
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

} // namespace labels
