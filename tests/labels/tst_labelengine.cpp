/*
 * Tests the label engine by laying templates out, drawing them to PDF or image and reading the
 * result back with independent tools: Poppler renders the PDF and extracts its text, ZXing decodes
 * the symbols. A test usually loads a built-in layout or builds a template by hand, hands it to a
 * LabelRenderer with one callback for field values and one for per-label overrides, exports, then
 * compares what was read with the data that went in. The functions ending in _data supply the rows
 * of the test they are named after. Positions are in millimetres until pixels() turns them into an
 * area of a page rendered at kDpi. The test class has no fields, so the tests hand nothing on to
 * one another.
 */
#include "labels/DataMatrix.h"
#include "labels/LabelRender.h"
#include "labels/LabelReport.h"
#include "labels/LabelTemplate.h"
#include "support/LabelDecode.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <cmath>
#include <poppler-qt6.h>

using labels::LabelLayout;
using labels::LabelObject;
using labels::LabelObjectKind;
using labels::LabelOverrides;
using labels::LabelRenderer;
using labels::LabelTemplate;

// The built-in layouts are resources of the program's library.

namespace {
// Gives the exports a common title and creator. The title is Cyrillic on purpose of the check in
// pdfRoundTrip, which reads it back from the document information: it comes out right only if the
// writer encodes text beyond Latin-1. Threads and pages per run stay at their defaults here; tests
// that depend on them set them on the returned copy.
labels::LabelPdfOptions pdfOptions()
{
    labels::LabelPdfOptions options;
    options.title = QStringLiteral("Этикетки");
    options.creator = QStringLiteral("Textorian");
    return options;
}
} // namespace

namespace {

// Shared by the rendering calls and by pixels(). Both must use the same value, or the areas
// searched would not lie over the objects drawn. At 300 dpi a millimetre is about 11.8 pixels.
constexpr double kDpi = 300;
using testsupport::kGs;
using Label = testsupport::LabelCode;

// The index of a label in the result is the row number the renderer passes to the callbacks, so a
// test must make at least as many labels as the renderer is told to print.
std::vector<Label> makeLabels(int count)
{
    return testsupport::makeLabelCodes(count);
}

std::vector<testsupport::Decoded> decode(const QImage& page, const QRect& area, ZXing::BarcodeFormat format)
{
    return testsupport::decodeSymbols(page, area, format);
}

QRect pixels(const QRectF& mm, double margin)
{
    return testsupport::pixelsOf(mm, margin, kDpi);
}

// The bounds of every pixel darker than light grey.
QRect inkOf(const QImage& image)
{
    // Uniting a null rectangle with another gives the other, so the first dark pixel starts the
    // bounds and no special case is needed. An image without dark pixels returns the null
    // rectangle. The threshold of 200 out of 255 counts smoothed grey edges as ink as well, which
    // makes the box checks strict.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Only words the failure message; the caller does the comparison. Both rectangles are in pixels of
// the rendered page, so the numbers can be compared directly.
QString inkOutside(const QRect& ink, const QRect& box)
{
    return QStringLiteral("ink %1,%2 %3x%4 outside box %5,%6 %7x%8")
        .arg(ink.x())
        .arg(ink.y())
        .arg(ink.width())
        .arg(ink.height())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

// A layout that fails to load gives only a warning and whatever is in t, which is an empty
// template. Callers notice it by a missing object or a wrong object count, and the warning in the
// log names the cause.
LabelTemplate builtin(const QString& file)
{
    LabelTemplate t;
    QString error;
    if (!LabelTemplate::loadFile(QStringLiteral(LABEL_LAYOUT_DIR "/") + file, t, &error))
        qWarning("%s: %s", qPrintable(file), qPrintable(error));
    return t;
}

// Every object the cross-reference table names starts where the table says: a
// reader that repairs a broken table would hide a fault of the writer.
bool crossReferenceHolds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = file.readAll();
    // The last startxref is the one a reader goes by. The 9 skips the word itself, and the first
    // line after it is the byte offset of the table. A file without the word gives -1 and is
    // refused by the next check.
    const qsizetype start = b.lastIndexOf("startxref");
    const qsizetype xref = start < 0 ? -1 : b.mid(start + 9, 24).trimmed().split('\n').value(0).toLongLong();
    if (xref <= 0 || !b.mid(xref).startsWith("xref\n0 "))
        return false;
    // The section header reads "0 N" on the line after "xref": the line starts at xref + 5, and N
    // at xref + 7, behind the "0 " already matched above. The check thus accepts a single table
    // numbered from object 0.
    const qsizetype headEnd = b.indexOf('\n', xref + 5);
    const int count = b.mid(xref + 7, headEnd - xref - 7).trimmed().toInt();
    int found = 0;
    // Entry 0 heads the list of free objects and points at no object, so the loop begins at 1.
    // Entries are exactly 20 bytes, which lets entry n be found by arithmetic: the one of object 3
    // begins 60 bytes after the header line.
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = b.mid(headEnd + 1 + qsizetype(n) * 20, 20);
        if (entry.size() != 20)
            return false;
        // An entry is a 10-digit offset, a blank, a 5-digit generation, a blank and then the type,
        // hence index 17. Entries not marked n are free and have no offset to check.
        if (entry[17] != 'n')
            continue;
        // The offset must hit the first digit of the object's own header, such as "3 0 obj". Being
        // one byte off, or pointing at another object, fails.
        const qsizetype offset = entry.left(10).toLongLong();
        if (!b.mid(offset).startsWith(QByteArray::number(n) + " 0 obj"))
            return false;
        ++found;
    }
    // The trailer has to follow straight after the last entry, which catches a count in the header
    // that differs from the entries written. A table with no object in use, or a count that did
    // not parse, fails through found.
    return found > 0 && b.mid(headEnd + 1 + qsizetype(count) * 20).startsWith("trailer");
}

// Fills in just what a memo needs to be laid out. Font, alignment, wrapping and visibility keep
// the defaults of LabelObject, and tests change them afterwards where they matter.
LabelObject memo(const QString& name, const QRectF& rect, const QString& text)
{
    LabelObject o;
    o.kind = LabelObjectKind::Memo;
    o.name = name;
    o.rect = rect;
    o.text = text;
    return o;
}

// One expected object, its box in millimetres from the corner of its label, not of the page. The
// members from text on have initialisers so that the rows for pictures, barcodes and shapes can
// stop after the height; builtinLayoutGeometry takes an empty text as the sign to skip the memo
// checks.
struct ObjectGeometry
{
    QString name;
    double left, top, width, height;
    QString text = {}; // memo text; empty for other objects
    QString font = {}; // memo font
    int points = 0;
    bool bold = false;
};

// One expected layout in millimetres. left and top are where the first label starts on the page,
// and bandHeight is the height stored in the template, which may exceed pageHeight. The rows
// initialise it by position, so a member added or moved here shifts the values in every row.
struct LayoutGeometry
{
    QString file;
    double pageWidth, pageHeight;
    double left, top;
    int perPage;
    double bandHeight;
    std::vector<ObjectGeometry> objects;
};

} // namespace

// Lets QTest carry the struct as a column type. The macro specialises a template of Qt's own and
// therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LayoutGeometry)

class TestLabelEngine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests through the private slots: each slot is run as a test, and a slot of the
    // same name with _data added is called first to fill its table. A renamed test must keep both
    // names in step, or it runs without its rows and QFETCH fails.
    void pdfRoundTrip_data();
    void pdfRoundTrip();
    void builtinLayoutGeometry_data();
    void builtinLayoutGeometry();
    void pagesByArithmetic();
    void templateRoundTrip();
    void builtinTemplatesRoundTrip();
    void loadRejects_data();
    void loadRejects();
    void hiddenAndNonPrintableObjectsLeftOut();
    void ean13DigitsStayInsideTheBox_data();
    void ean13DigitsStayInsideTheBox();
    void fieldsExpanded_data();
    void pageNumbers_data();
    void pageNumbers();
    void fieldsExpanded();
    void runsMatchOneWriter();
    void memoInkStaysInItsBox_data();
    void memoInkStaysInItsBox();
    void batchesShareTheirPictures();
};

// firstPage and lastPage count from 1, and a lastPage of 0 stands for the end of the job. The run
// rows are sized to leave uneven work: 7 one-label pages in runs of 2 end with a run of one page,
// and 80 labels on sheets of 36 make three sheets, the last with 8 labels.
void TestLabelEngine::pdfRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<int>("runPages"); // 0: one writer; otherwise runs of so many pages on 3 threads

    QTest::newRow("58x40, all pages") << "mark58x40.fr3" << 3 << 1 << 0 << 0;
    QTest::newRow("58x40, pages 2 to 3 of 5") << "mark58x40.fr3" << 5 << 2 << 3 << 0;
    QTest::newRow("A4 sheet, 4 columns") << "markA4x36.fr3" << 6 << 1 << 0 << 0;
    QTest::newRow("58x40 with EAN-13") << "mark58x40ean13.fr3" << 2 << 1 << 0 << 0;
    QTest::newRow("43x25 vertical") << "mark43x25v.fr3" << 2 << 1 << 0 << 0;
    QTest::newRow("15x15") << "mark15x15.fr3" << 2 << 1 << 0 << 0;
    QTest::newRow("58x40 in runs of 2 pages") << "mark58x40.fr3" << 7 << 1 << 0 << 2;
    QTest::newRow("58x40 with EAN-13, pages 2 to 6 in runs") << "mark58x40ean13.fr3" << 8 << 2 << 6 << 2;
    QTest::newRow("A4 sheets in runs of one page") << "markA4x36.fr3" << 80 << 1 << 0 << 1;
}

// Labels exported to a vector PDF, rendered back by an independent reader, give
// every symbol back: each reads as exactly its code and tail, as a square GS1
// DataMatrix, at the place of its label; the EAN-13 reads as its text; the memo
// fields are on the page.
void TestLabelEngine::pdfRoundTrip()
{
    QFETCH(QString, file);
    QFETCH(int, labels);
    QFETCH(int, firstPage);
    QFETCH(int, lastPage);
    QFETCH(int, runPages);

    const std::vector<Label> data = makeLabels(labels);
    // The positions follow the GS1 layout of the code: the identifier 01 in bytes 0 and 1, the
    // 14-digit GTIN from byte 2, the identifier 21 at bytes 16 and 17, and the serial number from
    // byte 18 on. Fields a test does not know get an empty string and so print nothing.
    auto value = [&](const QString& field, int row) -> QString {
        if (field == QLatin1String("GTIN"))
            return QString::fromLatin1(data[row].code.mid(2, 14));
        if (field == QLatin1String("KM"))
            return QString::fromLatin1(data[row].code.mid(18));
        if (field == QLatin1String("Nm"))
            return QString::number(row + 1);
        return {};
    };
    auto prepare = [&](int row, LabelOverrides& o) {
        o.setDataMatrix(QStringLiteral("Picture1"),
                        labels::gs1DataMatrixPayload(data[row].code, data[row].tail));
        // An EAN-13 is the 14-digit GTIN without its leading digit, so it starts at byte 3: a GTIN
        // of 04601234567893 gives 4601234567893. The override is set for every layout, including
        // those that have no object named BarCode1.
        o.setBarcodeText(QStringLiteral("BarCode1"), QString::fromLatin1(data[row].code.mid(3, 13)));
    };
    LabelRenderer renderer(builtin(file), labels, value, prepare);
    const int pages = renderer.pageCount();
    // The same rule the exporter is expected to apply to a last page of 0, worked out here
    // separately so that the page count can be checked below.
    const int last = lastPage == 0 ? pages : lastPage;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QString error;
    labels::LabelPdfOptions options = pdfOptions();
    if (runPages > 0) {
        options.threads = 3;
        options.chunkPages = runPages;
    }
    QVERIFY2(renderer.exportPdf(pdf, options, {firstPage, lastPage}, &error), qPrintable(error));
    QVERIFY(crossReferenceHolds(pdf));

    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    // Rendered as a viewer shows it: a bar 3 pixels wide is too close to the
    // pixel grid for the reader when the rasteriser does not smooth its edges.
    doc->setRenderHint(Poppler::Document::Antialiasing);
    // For pages 2 to 3 this is 3 - 2 + 1 = 2: the file holds just the pages asked for, not the
    // whole job.
    QCOMPARE(doc->numPages(), last - firstPage + 1);
    QCOMPARE(doc->title(), QStringLiteral("Этикетки"));

    const LabelLayout& layout = renderer.layout();
    const LabelObject* picture = renderer.labelTemplate().find(QStringLiteral("Picture1"));
    const LabelObject* barcode = renderer.labelTemplate().find(QStringLiteral("BarCode1"));
    QVERIFY(picture);
    int decodedLabels = 0;
    for (int p = 0; p < doc->numPages(); ++p) {
        std::unique_ptr<Poppler::Page> page = doc->page(p);
        // Page sizes come in points of 1/72 inch. Half a point is 0.176 mm, hence the limit of
        // 0.18. A label 58 mm wide is 164.4 points; written as 164 it reads back as 57.86 mm, 0.14
        // mm off.
        const QSizeF points = page->pageSizeF();
        // PDF page sizes are whole points: within half a point of the layout's page.
        QVERIFY(std::abs(points.width() * 25.4 / 72 - layout.pageSize().width()) < 0.18);
        QVERIFY(std::abs(points.height() * 25.4 / 72 - layout.pageSize().height()) < 0.18);
        const QImage image = page->renderToImage(kDpi, kDpi);
        const QString text = page->text(QRectF());
        // Page p of the file is not page p of the job once the export starts later. With firstPage
        // 2, the file's page 0 is the job's page 1, and on a one-label layout its symbol must
        // carry the code of label 1.
        const int pageIndex = firstPage - 1 + p;
        for (int slot = 0; slot < layout.labelsPerPage(); ++slot) {
            const int label = pageIndex * layout.labelsPerPage() + slot;
            // The last sheet may be partly filled: 6 labels on a sheet of 36 leave slots 6 to 35
            // without data to compare.
            if (label >= labels)
                break;
            // The search is confined to the surroundings of this label's picture, so a right
            // symbol drawn in the wrong slot is not accepted. objectRect takes the label's number
            // in the whole job and gives the place on its own sheet.
            const auto symbols = decode(image, pixels(layout.objectRect(*picture, label), 1.5),
                                        ZXing::BarcodeFormat::DataMatrix);
            QCOMPARE(int(symbols.size()), 1);
            QCOMPARE(symbols[0].bytes, data[label].code + data[label].tail);
            // The identifier ]d2 is what a reader reports for a DataMatrix that begins with FNC1,
            // the mark of GS1 data. A plain DataMatrix with the same bytes would read as ]d1, so
            // comparing the bytes alone would miss the loss of that mark.
            QCOMPARE(symbols[0].symbology, QByteArray("]d2"));
            QVERIFY(symbols[0].square);
            if (barcode) {
                // The wider margin gives the reader the blank space that an EAN-13 needs on both
                // sides of its bars.
                const auto ean =
                    decode(image, pixels(layout.objectRect(*barcode, label), 3), ZXing::BarcodeFormat::EAN13);
                QCOMPARE(int(ean.size()), 1);
                QCOMPARE(ean[0].bytes, data[label].code.mid(3, 13));
            }
            // Only this layout is compared, because it writes the serial number as "(21) [KM]"
            // with a blank; others leave out the blank, the brackets or the field. The text is
            // that of the whole page, which is exact enough with one label to a page.
            if (file == QLatin1String("mark58x40.fr3"))
                QVERIFY2(
                    text.contains(QStringLiteral("(21) ") + QString::fromLatin1(data[label].code.mid(18))),
                    qPrintable(text));
            ++decodedLabels;
        }
    }
    // Makes sure the loops really visited the labels, since a loop that ends early would otherwise
    // pass. Pages 2 to 3 of 5 labels give min(5, 3) - 1 = 2; the 80 labels on three sheets give
    // min(80, 108) - 0 = 80.
    QCOMPARE(decodedLabels,
             std::min(labels, last * layout.labelsPerPage()) - (firstPage - 1) * layout.labelsPerPage());
}

void TestLabelEngine::builtinLayoutGeometry_data()
{
    QTest::addColumn<LayoutGeometry>("expected");

    const QString narrow = QStringLiteral("Arial Narrow");
    const QString a = QStringLiteral("Arial");
    const QString c = QStringLiteral("Calibri");
    // The numbers after the file name are page width, page height, left and top of the first
    // label, labels per page and band height. An object row gives left, top, width and height,
    // then for a memo its text, font, point size and boldness. Boxes may overlap: Memo6 here
    // covers the area of Memo3 and Memo5.
    QTest::newRow("58x40") << LayoutGeometry{"mark58x40.fr3",
                                             58,
                                             40,
                                             0,
                                             0,
                                             1,
                                             40,
                                             {{"Memo3", 26.5, 12.4, 29, 5.8, "[Vid]", a, 6, true},
                                              {"Memo4", 32.7, 35, 24.2, 3.8, "[Nm] ", a, 8, false},
                                              {"Memo5", 26.5, 18.5, 29, 6.4, "[Prz]", a, 6, true},
                                              {"Picture1", 3, 3, 22, 22},
                                              {"Memo1", 3, 26.5, 25, 3.8, "(01) [GTIN]", a, 6, true},
                                              {"Picture2", 38.6, 3, 17.1, 5},
                                              {"Memo6", 26, 10, 30, 23, "[Pr3]", a, 8, true},
                                              {"Memo7", 3, 31.1, 37, 3.8, "(21) [KM]", a, 6, true}}};
    QTest::newRow("58x30") << LayoutGeometry{
        "mark58x30.fr3",
        58,
        30,
        0,
        0,
        1,
        30,
        {{"Memo3", 27.9, 10.4, 28.2, 6.8, "[Vid]", a, 7, true},
         {"Memo4", 39.2, 25.7, 17.7, 3.8, "[Nm] ", a, 8, false},
         {"Memo5", 27.8, 19.3, 28.4, 3.4, "[Prz]", a, 7, true},
         {"Picture1", 4.5, 4, 20, 20},
         {"Memo1", 2.6, 25.7, 44.1, 2.9, "(01)[GTIN](21)[KM]", c, 6, true},
         {"Picture2", 41.5, 4, 14.1, 5},
         {"Memo6", 28, 9, 28, 16, "[Pr3]", a, 7, true}}};
    // The band is 30 mm high on a page of 25 mm. The difference is part of the layout and has to
    // stay in the expected values; pagesByArithmetic checks that such a page still holds one
    // label.
    QTest::newRow("43x25") << LayoutGeometry{"mark43x25.fr3",
                                             43,
                                             25,
                                             0,
                                             0,
                                             1,
                                             30,
                                             {{"Memo4", 25.2, 18.9, 15.7, 3.8, "[Nm] ", a, 8, false},
                                              {"Picture1", 2.5, 2.5, 20, 20},
                                              {"Memo1", 24, 6.7, 18.1, 6.9, "[KM]", c, 6, false},
                                              {"Memo2", 24, 3, 18, 3, "[GTIN]", a, 6, false}}};
    QTest::newRow("43x25 vertical") << LayoutGeometry{"mark43x25v.fr3",
                                                      43,
                                                      25,
                                                      0,
                                                      0,
                                                      1,
                                                      30,
                                                      {{"Picture1", 2, 1, 23, 23},
                                                       {"Memo2", 34, 1, 8, 23, "[Vid]", a, 8, false},
                                                       {"frxMemoView1", 27, 1, 7, 23, "[Prz]", a, 8, false}}};
    // The sheet holds 4 columns of 50 mm and 9 rows of 30 mm, starting 5 mm from the left and 10
    // mm from the top, which makes the 36 labels. The object boxes are relative to a label here
    // too.
    QTest::newRow("A4-36") << LayoutGeometry{
        "markA4x36.fr3",
        210,
        297,
        5,
        10,
        36,
        30,
        {{"Memo3", 25.1, 13.8, 23.4, 3.7, "[Vid]", a, 6, true},
         {"Memo4", 33.7, 26.3, 15.8, 3.5, "[Nm] ", a, 7, false},
         {"Memo5", 25.1, 17.8, 23.4, 3.5, "[Prz]", a, 6, true},
         {"Picture1", 3, 2.5, 20, 20},
         {"Memo1", 3, 22.8, 46.1, 3.5, "(01)[GTIN](21)[KM]", c, 6, false},
         {"Memo2", 25.1, 10.3, 23.4, 2.8, "[Ost]", narrow, 5, true},
         {"Picture2", 34.1, 2.5, 14.5, 5.9},
         {"Shape1", 0, 0, 50, 30},
         {"Memo6", 25, 10, 24, 12, "[Pr3]", a, 7, true}}};
    QTest::newRow("58x40 + EAN13") << LayoutGeometry{"mark58x40ean13.fr3",
                                                     58,
                                                     40,
                                                     0,
                                                     0,
                                                     1,
                                                     40,
                                                     {{"Picture1", 4, 3, 20, 20},
                                                      {"BarCode1", 30.4, 28, 25.1, 12},
                                                      {"Memo1", 3, 24, 21, 3, "01[GTIN]", a, 6, false},
                                                      {"Memo2", 3, 27, 21, 6, "21[KM]", a, 6, false},
                                                      {"Picture2", 43, 2, 14.1, 5},
                                                      {"Memo3", 26, 9, 31, 18, "[Pr3]", a, 8, true},
                                                      {"Memo4", 3, 35, 14, 4, "[Nm]", a, 8, false},
                                                      {"Picture3", 18, 32, 8, 7}}};
    QTest::newRow("user placeholder") << LayoutGeometry{"markUser.fr3",
                                                        43,
                                                        25,
                                                        0,
                                                        0,
                                                        1,
                                                        25,
                                                        {{"Picture1", 2, 1, 23, 23},
                                                         {"BarCode1", 7, 8, 34.1, 5},
                                                         {"Memo1", 27, 2, 15, 5, "1", a, 10, false}}};
    QTest::newRow("15x15") << LayoutGeometry{
        "mark15x15.fr3",
        15,
        15,
        0,
        0,
        1,
        15,
        {{"Picture1", 2.5, 2.5, 10, 10}, {"Memo4", 4.7, 13, 4.2, 0.1, "[Nm]", a, 4, false}}};
    QTest::newRow("20x20") << LayoutGeometry{
        "mark20x20.fr3",
        20,
        20,
        0,
        0,
        1,
        20,
        {{"Picture1", 3, 2, 14, 14}, {"frxMemoView1", 1, 16.7, 18.1, 2.9, "[Vid]", a, 6, false}}};
}

// Page, label slots and every object of each built-in layout, as the engine lays
// them out, within 0.1 mm.
void TestLabelEngine::builtinLayoutGeometry()
{
    QFETCH(LayoutGeometry, expected);
    const LabelTemplate t = builtin(expected.file);
    const LabelLayout layout(t);
    auto near = [](double a, double b) { return std::abs(a - b) < 0.1; };

    QVERIFY(near(layout.pageSize().width(), expected.pageWidth));
    QVERIFY(near(layout.pageSize().height(), expected.pageHeight));
    QCOMPARE(layout.labelsPerPage(), expected.perPage);
    QVERIFY(near(t.bandHeight, expected.bandHeight));
    // The loop below looks up expected names only, so an object too many in the template would go
    // unnoticed without this count.
    QCOMPARE(int(t.objects.size()), int(expected.objects.size()));

    const QPointF origin = layout.labelOrigin(0);
    QVERIFY(near(origin.x(), expected.left) && near(origin.y(), expected.top));
    for (const ObjectGeometry& o : expected.objects) {
        const LabelObject* object = t.find(o.name);
        QVERIFY2(object, qPrintable(o.name));
        // Taking the label's origin off makes the box relative to the label, as the rows give it.
        // On the A4 sheet Picture1 lies at 8, 12.5 on the page; less the origin 5, 10 that is the
        // expected 3, 2.5.
        const QRectF r = layout.objectRect(*object, 0).translated(-origin);
        QVERIFY2(near(r.left(), o.left) && near(r.top(), o.top) && near(r.width(), o.width) &&
                     near(r.height(), o.height),
                 qPrintable(o.name));
        // Everything lies within the label's own page area.
        QVERIFY(r.right() <= expected.pageWidth + 0.05 && r.bottom() <= expected.pageHeight + 0.05);
        if (!o.text.isEmpty()) {
            QCOMPARE(object->kind, LabelObjectKind::Memo);
            QCOMPARE(object->text, o.text);
            QCOMPARE(object->font.name, o.font);
            QCOMPARE(object->font.pointSize(), o.points);
            QCOMPARE(object->font.bold, o.bold);
        }
    }
}

// Checks counts and positions without drawing anything. Labels and pages are numbered from 0, so
// with 36 to a sheet label 36 is the first one on page 1, while pageCount rounds up: 37 labels
// need 2 pages.
void TestLabelEngine::pagesByArithmetic()
{
    const LabelLayout a4(builtin(QStringLiteral("markA4x36.fr3")));
    QCOMPARE(a4.pageCount(36), 1);
    QCOMPARE(a4.pageCount(37), 2);
    QCOMPARE(a4.pageOf(36), 1);
    // Filled row by row: label 5 is the second of the second row.
    QCOMPARE(a4.labelOrigin(5), QPointF(5 + 50, 10 + 30));
    // Label 35 is the last slot: 35 = 8 * 4 + 3, so row 8 and column 3. Label 36 then starts again
    // at the first slot, as positions are relative to the label's own sheet.
    QCOMPARE(a4.labelOrigin(35), QPointF(5 + 3 * 50, 10 + 8 * 30));
    QCOMPARE(a4.labelOrigin(36), QPointF(5, 10));

    // The band taller than the page still gives one label per page.
    const LabelLayout small(builtin(QStringLiteral("mark43x25.fr3")));
    QCOMPARE(small.labelsPerPage(), 1);
    QCOMPARE(small.pageCount(10000), 10000);

    // An object kept at the band's bottom goes there whatever its stored top.
    LabelTemplate ean = builtin(QStringLiteral("mark58x40ean13.fr3"));
    // The barcode is 12 mm high, so a stored top of 3 would put its bottom at 15. The expected 40
    // is the bottom of the band, which shows that the alignment overrides the stored top while the
    // height is kept.
    ean.find(QStringLiteral("BarCode1"))->rect.moveTop(3);
    QCOMPARE(LabelLayout(ean).objectRect(*ean.find(QStringLiteral("BarCode1")), 0).bottom(), 40.0);
}

// Every attribute of the subset survives writing and reading.
void TestLabelEngine::templateRoundTrip()
{
    LabelTemplate t;
    t.pageWidth = 100.5;
    t.pageHeight = 70.25;
    t.paperSize = 256;
    t.landscape = true;
    t.leftMargin = 1.5;
    t.topMargin = 2.25;
    t.rightMargin = 3;
    t.bottomMargin = 0.7;
    t.bandHeight = 33.3;
    t.columns = 3;
    t.columnWidth = 31.7;
    t.columnGap = 1.1;

    // The text holds what XML has to escape: quotes, an ampersand and angle brackets. The line
    // break matters as well, for an XML reader turns a raw CR LF into something shorter, and it
    // survives only when written in escaped form.
    LabelObject text = memo(QStringLiteral("Memo1"), QRectF(1.1, 2.2, 30.3, 4.4),
                            QStringLiteral("Строка \"1\" & <2>\r\nвторая [GTIN]"));
    text.font = {QStringLiteral("Arial Narrow"), 7, true, true, true, QColor(10, 20, 30)};
    text.hAlign = Qt::AlignRight;
    text.vAlign = Qt::AlignBottom;
    text.rotation = 270;
    text.wordWrap = false;
    text.visible = false;
    text.printable = false;
    // A second memo covers the alignments the first cannot hold at the same time. Its other
    // attributes stay at their defaults, so reading back is also checked for a memo with little
    // set.
    LabelObject block = memo(QStringLiteral("Memo2"), QRectF(0, 0, 10, 10), QStringLiteral("x"));
    block.hAlign = Qt::AlignJustify;
    block.vAlign = Qt::AlignVCenter;

    LabelObject picture;
    picture.kind = LabelObjectKind::Picture;
    picture.name = QStringLiteral("Picture2");
    picture.rect = QRectF(5, 6, 7, 8);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture.setImage(image);
    picture.keepAspectRatio = false;
    picture.stretched = false;
    picture.center = true;

    LabelObject ean;
    ean.kind = LabelObjectKind::Barcode;
    ean.name = QStringLiteral("BarCode1");
    ean.rect = QRectF(30.4, 28, 25.1, 12);
    ean.barcodeType = labels::LabelBarcodeType::Ean13;
    ean.text = QStringLiteral("2900000000018");
    ean.showText = false;
    ean.wideBarRatio = 3;
    ean.zoom = 1.5;
    ean.alignBottom = true;
    ean.rotation = 90;

    LabelObject qr;
    qr.kind = LabelObjectKind::Barcode2D;
    qr.name = QStringLiteral("QR1");
    qr.rect = QRectF(1, 1, 10, 10);
    qr.barcodeType = labels::LabelBarcodeType::Qr;
    qr.text = QStringLiteral("[KM]");

    LabelObject line;
    line.kind = LabelObjectKind::Line;
    line.name = QStringLiteral("Line1");
    // A horizontal line has a height of 0, which makes its rectangle empty in Qt's sense. Code
    // that skips empty rectangles would lose its position or width.
    line.rect = QRectF(0, 20, 50, 0);
    line.lineWidth = 2.5;
    line.lineColor = QColor(0, 0, 255);
    line.diagonal = true;

    LabelObject shape;
    shape.kind = LabelObjectKind::Shape;
    shape.name = QStringLiteral("Shape1");
    shape.rect = QRectF(0, 0, 50, 30);
    shape.lineWidth = 0.5;
    shape.ellipse = true;

    t.objects = {text, block, picture, ean, qr, line, shape};

    QByteArray bytes;
    // QBuffer writes straight into the array, so the second buffer can read what save() produced
    // while the first one is still open.
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QVERIFY(t.save(out));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    LabelTemplate back;
    QString error;
    QVERIFY2(LabelTemplate::load(in, back, &error), qPrintable(error));
    QCOMPARE(back.objects.size(), t.objects.size());
    // Compared one by one before the whole, so that a failure names the object. The size check
    // above has to come first, since the loop indexes both lists.
    for (size_t i = 0; i < t.objects.size(); ++i)
        QVERIFY2(back.objects[i] == t.objects[i], qPrintable(t.objects[i].name));
    QVERIFY(back == t);
    // The name is written in lower case on purpose: find() must match object names regardless of
    // case. The red pixel shows that the picture data itself came back, not just its attributes.
    QCOMPARE(back.find(QStringLiteral("picture2"))->image().pixel(0, 0), qRgb(255, 0, 0));

    // Through a file, written atomically.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    QVERIFY(t.saveFile(path));
    LabelTemplate fromFile;
    QVERIFY(LabelTemplate::loadFile(path, fromFile));
    QVERIFY(fromFile == t);
}

// Reads each layout file, writes it out and reads it again. The count of files comes first because
// a wrong or empty directory would give an empty list, and the loop would then pass without
// checking anything. A layout added to the directory needs the number raised.
void TestLabelEngine::builtinTemplatesRoundTrip()
{
    const QStringList files = QDir(QStringLiteral(LABEL_LAYOUT_DIR)).entryList(QDir::Files);
    // The eight layouts, the user template, the SSCC label and the two sticker labels.
    QCOMPARE(files.size(), 12);
    for (const QString& file : files) {
        const LabelTemplate t = builtin(file);
        // builtin() does not fail by itself when a file cannot be read. This check turns the empty
        // template it then returns into a failure with the file's name.
        QVERIFY2(!t.objects.empty(), qPrintable(file));
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QVERIFY(t.save(out));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        LabelTemplate back;
        QVERIFY(LabelTemplate::load(in, back));
        QVERIFY2(back == t, qPrintable(file));
        // The stored pictures decode at their sizes.
        if (const LabelObject* logo = t.find(QStringLiteral("Picture2")))
            QCOMPARE(logo->image().size(), QSize(314, 115));
        if (const LabelObject* mark = t.find(QStringLiteral("Picture3")))
            QCOMPARE(mark->image().size(), QSize(149, 149));
    }
}

void TestLabelEngine::loadRejects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not XML") << QByteArray("PK\x03\x04 binary");
    // Breaks off inside a tag, after a page width and a band height have already been read.
    // Together with the last check of loadRejects it shows that values read before the fault do
    // not reach the caller's template.
    QTest::newRow("cut short") << QByteArray(
        "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage PaperWidth=\"58\">"
        "<TfrxMasterData Height=\"10\"><TfrxMemoView Name=\"M\"");
    QTest::newRow("no page") << QByteArray("<?xml version=\"1.0\"?><TfrxReport><TfrxDataPage/></TfrxReport>");
    QTest::newRow("page without data band")
        << QByteArray("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage PaperWidth=\"58\"/></TfrxReport>");
}

void TestLabelEngine::loadRejects()
{
    QFETCH(QByteArray, content);
    QBuffer in(&content);
    in.open(QIODevice::ReadOnly);
    LabelTemplate t;
    // A value set beforehand, to tell an untouched target from one that was reset or partly
    // filled: the file cut short carries a band height of 10.
    t.bandHeight = 12.5;
    QString error;
    QVERIFY(!LabelTemplate::load(in, t, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(t.bandHeight, 12.5); // the target is left as it was
}

// Objects hidden for a label or marked not printable are missing from the PDF;
// the screen output still shows the ones not printed.
void TestLabelEngine::hiddenAndNonPrintableObjectsLeftOut()
{
    // Three memos stand one below the other in bands that do not overlap, so ink or text can be
    // put down to one of them. NotPrinted is switched off by its own attribute in the template,
    // Memo3 by an override for the label.
    LabelTemplate t;
    t.pageWidth = 60;
    t.pageHeight = 30;
    t.bandHeight = 30;
    LabelObject notPrinted =
        memo(QStringLiteral("NotPrinted"), QRectF(2, 12, 50, 8), QStringLiteral("SECRET"));
    notPrinted.printable = false;
    notPrinted.font.setPointSize(14);
    t.objects = {memo(QStringLiteral("Shown"), QRectF(2, 2, 50, 8), QStringLiteral("VISIBLE")), notPrinted,
                 memo(QStringLiteral("Memo3"), QRectF(2, 21, 50, 8), QStringLiteral("HIDDEN"))};
    // The override names the object in lower case while the template has Memo3, so this also
    // relies on names being matched regardless of case.
    LabelRenderer renderer(t, 1, {},
                           [](int, LabelOverrides& o) { o.setVisible(QStringLiteral("memo3"), false); });

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    // A failed export leaves an earlier file of that name as it was.
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    QString error;
    // The job has a single page, so pages 5 to 6 do not exist and the export must refuse, with a
    // reason in error.
    QVERIFY(!renderer.exportPdf(pdf, {}, {5, 6}, &error));
    QVERIFY(!error.isEmpty());
    QFile earlier(pdf);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    // Hidden files are listed too, so a temporary file left behind by the failed export would show
    // up here next to x.pdf.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.pdf")});

    QVERIFY(renderer.exportPdf(pdf, {}));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    // Text extraction finds characters whether or not they can be seen, so the checks below show
    // that the left-out memos were not written into the PDF at all, rather than merely covered.
    const QString text = doc->page(0)->text(QRectF());
    QVERIFY(text.contains(QStringLiteral("VISIBLE")));
    QVERIFY(!text.contains(QStringLiteral("SECRET")));
    QVERIFY(!text.contains(QStringLiteral("HIDDEN")));

    // True as soon as one clearly dark pixel lies in the area. The area is cut to the image first,
    // as reading a pixel outside it is invalid. The object's rectangle is used as page coordinates
    // directly, which requires a template whose label starts at the page corner.
    auto inkIn = [](const QImage& image, const QRectF& mm) {
        const QRect area = pixels(mm, 0) & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const QImage screen = renderer.renderImage(0, kDpi, LabelRenderer::Output::Screen);
    const QImage print = renderer.renderImage(0, kDpi, LabelRenderer::Output::Print);
    QVERIFY(inkIn(screen, QRectF(2, 12, 50, 8)));
    QVERIFY(!inkIn(print, QRectF(2, 12, 50, 8)));
    QVERIFY(!inkIn(screen, QRectF(2, 21, 50, 8)));
}

// An empty code means that no override is set and the barcode prints the text stored in the
// layout.
void TestLabelEngine::ean13DigitsStayInsideTheBox_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("layout's own text") << QString();
    QTest::newRow("a marking code's GTIN") << QStringLiteral("4601234567893");
}

// The EAN-13 of the 58x40 layout, bars and digits, lies wholly inside its object's
// box and reads back. The page is made larger than the label, so that anything
// drawn past the box would be on it.
void TestLabelEngine::ean13DigitsStayInsideTheBox()
{
    QFETCH(QString, code);
    LabelTemplate t = builtin(QStringLiteral("mark58x40ean13.fr3"));
    const LabelObject* found = t.find(QStringLiteral("BarCode1"));
    QVERIFY(found);
    // A copy, because t.objects is replaced further down and found would then point at an object
    // that is gone.
    const LabelObject barcode = *found;
    QVERIFY(barcode.showText && barcode.alignBottom);
    auto prepare = [&](int, LabelOverrides& o) {
        if (!code.isEmpty())
            o.setBarcodeText(QStringLiteral("BarCode1"), code);
    };

    // Saves a picture for looking at, and only when the variable names a directory; nothing is
    // checked here. It has to come before the template is cut down to the barcode, so that the
    // picture shows the whole label.
    if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
        LabelRenderer(t, 1, {}, prepare)
            .renderImage(0, kDpi)
            .save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"))
                      .filePath(QStringLiteral("mark58x40ean13-%1.png").arg(QTest::currentDataTag())));

    // With the other objects gone, any ink on the page belongs to the barcode. The box runs from
    // 10 + 30.4 = 40.4 to 65.5 mm across and from 38 to 50 mm down, which leaves at least 10 mm of
    // white page around it on 80 by 60 mm.
    t.objects = {barcode};
    t.leftMargin = 10;
    t.topMargin = 10;
    t.pageWidth = 80;
    t.pageHeight = 60;
    LabelRenderer renderer(t, 1, {}, prepare);
    const QImage image = renderer.renderImage(0, kDpi, LabelRenderer::Output::Print);
    const QRectF mm = renderer.layout().objectRect(barcode, 0);
    const QRect box = pixels(mm, 0);

    const QRect ink = inkOf(image);
    // One pixel of slack on each side, under 0.1 mm, takes up the rounding of millimetres to whole
    // pixels.
    QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(ink), qPrintable(inkOutside(ink, box)));
    // The symbol fills its box: the bars from the top, the digits down to the bottom.
    QVERIFY(ink.top() - box.top() < box.height() / 20);
    // Being inside the box is not enough, as a tiny symbol would be too. The box is about 142
    // pixels high, so in whole numbers the bars must start less than 7 pixels below its top and
    // the digits end less than 17 above its bottom.
    QVERIFY(box.bottom() - ink.bottom() < box.height() / 8);

    const auto ean = decode(image, pixels(mm, 3), ZXing::BarcodeFormat::EAN13);
    QCOMPARE(int(ean.size()), 1);
    QCOMPARE(QString::fromLatin1(ean[0].bytes), code.isEmpty() ? barcode.text : code);
}

// The expected text shows each value as <field@row>, so a row proves which field was asked for and
// for which label. asked lists the calls in order; an unclosed bracket is plain text and must
// cause no call.
void TestLabelEngine::fieldsExpanded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("asked");

    QTest::newRow("plain") << "(01)"
                           << "(01)" << QStringList();
    QTest::newRow("one field") << "(01) [GTIN]"
                               << "(01) <GTIN@4>" << QStringList{"GTIN"};
    QTest::newRow("two fields") << "(01)[GTIN](21)[KM]"
                                << "(01)<GTIN@4>(21)<KM@4>" << QStringList{"GTIN", "KM"};
    QTest::newRow("unknown field prints nothing") << "[Nothing]x"
                                                  << "x" << QStringList{"Nothing"};
    QTest::newRow("unclosed bracket stays") << "a [GTIN"
                                            << "a [GTIN" << QStringList();
    QTest::newRow("trailing blank kept") << "[Nm] "
                                         << "<Nm@4> " << QStringList{"Nm"};
}

void TestLabelEngine::fieldsExpanded()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, asked);
    QStringList seen;
    // Records each request before answering. Comparing the record afterwards shows that a field is
    // asked for once per occurrence and in reading order. The template is empty since only the
    // expansion of text is under test; row 4 is the last of the 5.
    LabelRenderer renderer(LabelTemplate{}, 5, [&](const QString& field, int row) {
        seen << field;
        if (field == QLatin1String("Nothing"))
            return QString();
        return QStringLiteral("<%1@%2>").arg(field).arg(row);
    });
    QCOMPARE(renderer.expandFields(text, 4), expected);
    QCOMPARE(seen, asked);
}

// The rows are read against a job of 5 pages. Empty text selects all of them, blanks and empty
// list items are passed over, and pages past the end are dropped without an error: "4-9" gives 4
// and 5, and the 9 in "1, 2-3,,9" disappears. A list keeps its order. Malformed text gives no
// pages at all.
void TestLabelEngine::pageNumbers_data()
{
    using Pages = std::vector<int>;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("all") << QString() << Pages{1, 2, 3, 4, 5} << true;
    QTest::newRow("one") << QStringLiteral(" 3 ") << Pages{3} << true;
    QTest::newRow("range") << QStringLiteral("2-4") << Pages{2, 3, 4} << true;
    QTest::newRow("range past the end") << QStringLiteral("4-9") << Pages{4, 5} << true;
    QTest::newRow("backwards range") << QStringLiteral("5-2") << Pages{} << false;
    QTest::newRow("list in its order") << QStringLiteral("5,1,3") << Pages{5, 1, 3} << true;
    QTest::newRow("range in a list") << QStringLiteral("1, 2-3,,9") << Pages{1, 2, 3} << true;
    QTest::newRow("not a number") << QStringLiteral("x") << Pages{} << false;
    QTest::newRow("signed") << QStringLiteral("-2") << Pages{} << false;
    QTest::newRow("open range") << QStringLiteral("4-") << Pages{} << false;
    QTest::newRow("page 0") << QStringLiteral("0") << Pages{} << false;
}

// The page numbers of a print: what the printer gets and the history lists.
void TestLabelEngine::pageNumbers()
{
    QFETCH(QString, text);
    QFETCH(std::vector<int>, pages);
    QFETCH(bool, wellFormed);
    // Starts as the opposite of the expected answer, so the test fails if the parser leaves the
    // flag unset.
    bool formed = !wellFormed;
    QCOMPARE(labels::LabelReport::parsePageNumbers(text, 5, &formed), pages);
    QCOMPARE(formed, wellFormed);
}

TEXTORIAN_TEST_MAIN(TestLabelEngine)
// A job drawn in parallel runs and joined gives the pages one writer gives: the same
// texts at the same places (within a tenth of a millimetre), the same page sizes;
// and a job stopped by the caller says so.
void TestLabelEngine::runsMatchOneWriter()
{
    // Forty labels although the first renderer prints 9: the A4 part appended later prints 40 from
    // the same data through the same callbacks. They hold data by reference, so it has to outlive
    // both renderers.
    const std::vector<Label> data = makeLabels(40);
    auto value = [&](const QString& field, int row) -> QString {
        if (field == QLatin1String("GTIN"))
            return QString::fromLatin1(data[row].code.mid(2, 14));
        if (field == QLatin1String("KM"))
            return QString::fromLatin1(data[row].code.mid(18));
        if (field == QLatin1String("Nm"))
            return QString::number(row + 1);
        return {};
    };
    auto prepare = [&](int row, LabelOverrides& o) {
        o.setDataMatrix(QStringLiteral("Picture1"),
                        labels::gs1DataMatrixPayload(data[row].code, data[row].tail));
    };
    LabelRenderer renderer(builtin(QStringLiteral("mark58x40.fr3")), 9, value, prepare);
    QTemporaryDir dir;
    // Turns a PDF into lines that can be compared: one with the size of each page, followed by one
    // for each piece of text with its four edges. A failure then shows the first line that
    // differs. A file that cannot be opened gives an empty list.
    auto texts = [](const QString& path) {
        QStringList out;
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
        if (!doc)
            return out;
        for (int p = 0; p < doc->numPages(); ++p) {
            std::unique_ptr<Poppler::Page> page = doc->page(p);
            out << QStringLiteral("page %1x%2")
                       .arg(page->pageSizeF().width())
                       .arg(page->pageSizeF().height());
            for (const auto& box : page->textList()) {
                // Points to tenths of a millimetre.
                const QRectF r = box->boundingBox();
                // An inch is 72 points or 254 tenths of a millimetre. Rounding to whole tenths
                // hides differences too small to matter in print.
                auto tenth = [](double points) { return std::lround(points * 254 / 72); };
                out << box->text() + QStringLiteral(" %1 %2 %3 %4")
                                         .arg(tenth(r.left()))
                                         .arg(tenth(r.top()))
                                         .arg(tenth(r.right()))
                                         .arg(tenth(r.bottom()));
            }
        }
        return out;
    };
    labels::LabelPdfOptions one = pdfOptions();
    one.threads = 1;
    labels::LabelPdfOptions runs = pdfOptions();
    // Nine pages in runs of 2 cannot be divided evenly and need more runs than there are threads,
    // so the joined order is put to the test when runs finish out of turn.
    runs.threads = 3;
    runs.chunkPages = 2;
    QString error;
    const QString onePath = dir.filePath(QStringLiteral("one.pdf"));
    const QString runsPath = dir.filePath(QStringLiteral("runs.pdf"));
    QVERIFY2(renderer.exportPdf(onePath, one, {}, &error), qPrintable(error));
    QVERIFY2(renderer.exportPdf(runsPath, runs, {}, &error), qPrintable(error));
    const QStringList expected = texts(onePath);
    // Two files that both failed to open would compare as equal lists. Asking for more than 27
    // lines, three for each of the 9 pages, rules that out.
    QVERIFY(expected.size() > 9 * 3);
    QCOMPARE(texts(runsPath), expected);

    // A job of two templates: each page on its own paper, in runs as with one writer.
    auto sheets =
        std::make_unique<LabelRenderer>(builtin(QStringLiteral("markA4x36.fr3")), 40, value, prepare);
    // The renderer takes over the appended one, and sheets is empty from here on. The 40 labels
    // fill one sheet of 36 and start a second, hence the 2 pages added below.
    renderer.append(std::move(sheets));
    QCOMPARE(renderer.pageCount(), 9 + 2);
    QVERIFY2(renderer.exportPdf(onePath, one, {}, &error), qPrintable(error));
    QVERIFY2(renderer.exportPdf(runsPath, runs, {}, &error), qPrintable(error));
    const QStringList mixed = texts(onePath);
    // A4 is 210 by 297 mm, or 595.3 by 841.9 points, which gives 595x842 in whole points. Finding
    // it shows that the appended pages kept their own paper and did not take that of the first
    // template.
    QVERIFY(mixed.contains(QStringLiteral("page 595x842")));
    QCOMPARE(texts(runsPath), mixed);
    QVERIFY(crossReferenceHolds(runsPath));

    // Stopped after the first pages come.
    QFile device(dir.filePath(QStringLiteral("stopped.pdf")));
    QVERIFY(device.open(QIODevice::WriteOnly));
    int calls = 0;
    // The callback's answer tells the export whether to go on. It agrees once at most and refuses
    // from the second call, so the job is stopped before it is complete. The return value must
    // then be false, and the exact message tells a stop by the caller from a failure to write.
    const bool written =
        renderer.exportPdf(device, runs, renderer.pagesOf({}), &error, [&](int done, int total) {
            ++calls;
            return done < total && calls < 2;
        });
    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("Вывод прерван"));
}

// Most rows make the text too large for its box in some way: too wide without wrapping, too many
// wrapped lines, turned so that it runs along the 25 mm side, or slanted. The last row is
// different, as its line fits and only the ink of its characters sticks out, which a check of line
// widths would not notice.
void TestLabelEngine::memoInkStaysInItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("heightPx");
    QTest::addColumn<QSizeF>("size"); // mm
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("inkReaches"); // past the line by more than the margins

    QTest::newRow("a word longer than the box") << QStringLiteral("WWWWWWWWWWWWWWWWWWWWWW") << 20
                                                << QSizeF(25, 10) << 0 << false << false << false << false;
    QTest::newRow("lines below the box") << QStringLiteral("Обувь мужская кожаная зимняя на меху") << 20
                                         << QSizeF(25, 8) << 0 << true << true << false << false;
    QTest::newRow("turned a quarter, longer than the box")
        << QStringLiteral("WWWWWWWWWWWWWWWWWWWW") << 20 << QSizeF(10, 25) << 90 << false << false << false
        << false;
    QTest::newRow("italic, longer than the box") << QStringLiteral("ffffffffffffffffffffffff") << 30
                                                 << QSizeF(25, 12) << 0 << false << false << true << false;
    QTest::newRow("another script") << QStringLiteral("漢字漢字漢字漢字漢字漢字") << 20 << QSizeF(20, 8) << 0
                                    << false << false << false << false;
    // The line fits its box; the ink of its characters reaches past the box.
    QTest::newRow("hook of j left of the line")
        << QStringLiteral("ĵĵĵ") << 150 << QSizeF(60, 60) << 0 << false << false << false << true;
}

// A memo's text never inks the page outside the memo's box, whether it overflows
// the box or only the ink of its characters reaches past the line laid out in it.
void TestLabelEngine::memoInkStaysInItsBox()
{
    QFETCH(QString, text);
    QFETCH(int, heightPx);
    QFETCH(QSizeF, size);
    QFETCH(int, rotation);
    QFETCH(bool, wordWrap);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, inkReaches);

    // The box starts 20 mm from the corner of a page of 120 by 100 mm. Even the largest one, 60 by
    // 60 mm, ends at 80, 80, so text running over on any side lands on the page, where it can be
    // seen.
    LabelObject o = memo(QStringLiteral("Memo1"), QRectF(QPointF(20, 20), size), text);
    o.font.heightPx = heightPx;
    o.font.bold = bold;
    o.font.italic = italic;
    o.rotation = rotation;
    o.wordWrap = wordWrap;
    QFont font(o.font.name);
    font.setPointSizeF(o.font.exactPointSize());
    font.setBold(bold);
    // A device of 3780 dots per metre has 3780 * 0.0254 = 96 dots per inch. Measuring against it
    // keeps the metrics from depending on the screen of the machine that runs the test.
    QImage at96(1, 1, QImage::Format_RGB32);
    at96.setDotsPerMeterX(3780);
    at96.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(font, &at96);
    if (inkReaches) {
        // The ink rectangle is measured from the start of the baseline, so ink left of the line
        // has a negative left edge. reach is the largest overhang on the four sides: a left edge
        // of -5 gives at least 5. Should the font in use draw the characters without an overhang,
        // the row would prove nothing, so it fails instead.
        const QRectF ink = metrics.tightBoundingRect(text);
        const double reach = std::max({-ink.left(), ink.right() - metrics.horizontalAdvance(text),
                                       -ink.top() - metrics.ascent(), ink.bottom() - metrics.descent()});
        QVERIFY2(reach > 3, "the fixture's ink stays near its line");
    }
    LabelTemplate t;
    t.pageWidth = 120;
    t.pageHeight = 100;
    t.bandHeight = 100;
    t.columnWidth = 120;
    t.objects = {o};
    LabelRenderer renderer(t, 1, {});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memo.pdf"));
    labels::LabelPdfOptions options = pdfOptions();
    options.threads = 1;
    QString error;
    QVERIFY2(renderer.exportPdf(path, options, {}, &error), qPrintable(error));
    const std::vector<QImage> pages = testsupport::renderPdf(path, kDpi);
    QCOMPARE(int(pages.size()), 1);
    const QImage& page = pages.front();
    const QRect ink = inkOf(page);
    const QRect box = pixels(renderer.layout().objectRect(o, 0), 0);
    // Without this a memo that was not drawn at all would be reported as ink outside the box,
    // which hides the real cause.
    QVERIFY(!ink.isEmpty());
    QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(ink), qPrintable(inkOutside(ink, box)));
}

// A job of many batches of one template, each batch from its own reading of the
// file (package labels between their contents): the template's picture is stored
// once in the PDF, not once per batch, and still drawn on every page.
void TestLabelEngine::batchesShareTheirPictures()
{
    QTemporaryDir dir;
    LabelTemplate t;
    t.pageWidth = 40;
    t.pageHeight = 30;
    t.bandHeight = 30;
    t.columnWidth = 40;
    LabelObject picture;
    picture.kind = LabelObjectKind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.rect = QRectF(5, 5, 20, 20);
    // The checkerboard starts each row at x = y % 2, so the pixels with an even x + y are black:
    // 128 of the 256. It is easy to tell from both a blank and a solid area when the pages are
    // checked.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = y % 2; x < 16; x += 2)
            image.setPixel(x, y, qRgb(0, 0, 0));
    picture.setImage(image);
    t.objects = {picture};
    const QString file = dir.filePath(QStringLiteral("logo.fr3"));
    QVERIFY(t.saveFile(file));

    // Loads the file anew on each call, so the batches hold separate images with equal content.
    // The writer can store them once only by recognising the content, not by meeting the same
    // object again. The result is null when the file cannot be read.
    const auto batch = [&] {
        LabelTemplate read;
        return LabelTemplate::loadFile(file, read) ? std::make_unique<LabelRenderer>(read, 2, nullptr)
                                                   : nullptr;
    };
    std::unique_ptr<LabelRenderer> job = batch();
    QVERIFY(job);
    for (int i = 0; i < 3; ++i)
        job->append(batch());
    // The first batch and the three appended ones have 2 labels each, one to a page, which makes 8
    // pages.
    QCOMPARE(job->pageCount(), 8);
    labels::LabelPdfOptions one = pdfOptions();
    one.threads = 1;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY2(job->exportPdf(pdf, one, job->pagesOf({}), &error), qPrintable(error));
    // Counts the image dictionaries in the raw bytes of the file. This depends on the writer
    // putting the entry exactly so, with one blank and outside any compressed stream; a change in
    // that spelling breaks the count without the sharing being at fault.
    QCOMPARE(pdf.data().count("/Subtype /Image"), qsizetype(1));

    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    QVERIFY2(job->exportPdf(path, one, {}, &error), qPrintable(error));
    // One stored picture would also result if the later batches lost theirs, so each page is
    // rendered and looked at as well.
    const std::vector<QImage> pages = testsupport::renderPdf(path, kDpi);
    QCOMPARE(int(pages.size()), 8);
    const QRect area = pixels(QRectF(5, 5, 20, 20), -2);
    for (const QImage& page : pages) {
        // The checkerboard: about half of the picture's area is dark.
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        // Half of the area would be dark in an ideal drawing. Asking for a third leaves room for
        // smoothing at the edges of the squares, which are 20 / 16 = 1.25 mm wide, while a missing
        // picture, with no dark pixels, still fails.
        QVERIFY(dark > area.width() * area.height() / 3);
    }
}

#include "tst_labelengine.moc"
