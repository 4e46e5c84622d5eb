#pragma once
#include "labels/DataMatrix.h"
#include "labels/LabelTemplate.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPdfWriter;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace labels {

class BarcodeEncoder;

// Where the labels of a template go on its pages, by arithmetic alone: label n is
// on page n / labelsPerPage, in the slot n % labelsPerPage, and slots are filled
// row by row across the band's columns. A band taller than the printable height
// still gives one label per page.
class LabelLayout
{
public:
    explicit LabelLayout(const LabelTemplate& labelTemplate);

    QSizeF pageSize() const { return m_pageSize; } // millimetres
    int columns() const { return m_columns; }
    int rowsPerPage() const { return m_rows; }
    int labelsPerPage() const { return m_columns * m_rows; }
    int pageCount(int labelCount) const;
    int pageOf(int label) const { return label / labelsPerPage(); }
    // Top left of the label's band on its page, millimetres.
    QPointF labelOrigin(int label) const;
    // The object's box on the label's page, millimetres (an object kept at the
    // band's bottom is moved there).
    QRectF objectRect(const LabelObject& object, int label) const;

private:
    QSizeF m_pageSize;
    QPointF m_topLeft;
    double m_bandHeight = 0;
    int m_columns = 1;
    int m_rows = 1;
    double m_pitch = 0;
};

// What the program sets on the objects of one label, found by name (not case
// sensitive): visibility, the DataMatrix shown by a picture or 2D bar code, the
// text of a bar code. Cleared before each label.
class LabelOverrides
{
public:
    void setVisible(const QString& object, bool visible);
    // The picture or 2D bar code shows the DataMatrix symbol of the payload.
    void setDataMatrix(const QString& object, const QByteArray& payload);
    // The picture shows nothing (its stored picture is not drawn either).
    void setEmptyPicture(const QString& object);
    void setBarcodeText(const QString& object, const QString& text);
    void clear();

    struct Entry
    {
        int visible = -1; // -1 as in the template, 0 hidden, 1 shown
        bool hasPayload = false;
        bool emptyPicture = false;
        QByteArray payload;
        bool hasText = false;
        QString text;
    };
    const Entry* find(const QString& object) const;

private:
    Entry& entry(const QString& object);
    QHash<QString, Entry> m_entries;
};

// The value of a field reference "[Name]" on the label of the given row (a null
// or empty text prints nothing).
using LabelFieldValue = std::function<QString(const QString& field, int row)>;
// Called once before each label is drawn.
using LabelPrepare = std::function<void(int row, LabelOverrides& overrides)>;

struct LabelPageRange
{
    int first = 1; // pages counted from 1
    int last = 0;  // 0: to the last page
};

// Pages to output, counted from 1, in the order given (a page may repeat).
using LabelPageList = std::vector<int>;

struct LabelPdfOptions
{
    QString title;
    QString creator;
    QString author;
    QString subject;
    int resolution = 1200;
    // Long jobs are drawn on this many threads (0: one per core), in runs of this
    // many pages each (0: chosen from the job's size), and the runs joined into one
    // document; one thread or a job of one run draws straight into the document.
    int threads = 0;
    int chunkPages = 0;
};

// Called after each page is output with the pages done and the total; false stops.
using LabelProgress = std::function<bool(int done, int total)>;

// Draws the labels of a template: label n takes its data from row n. One routine
// draws a page for every output (preview, printer, PDF, images); symbols come
// from the shared barcode encoder, cached by their request, and pages are produced one after another, so the
// memory used does not grow with the number of labels.
class LabelRenderer
{
public:
    enum class Output
    {
        Screen, // preview and images: every visible object
        Print,  // printer and PDF: objects marked not printable are left out
    };

    LabelRenderer(LabelTemplate labelTemplate, int labelCount, LabelFieldValue value,
                  LabelPrepare prepare = {});
    ~LabelRenderer();

    const LabelTemplate& labelTemplate() const { return m_template; }
    const LabelLayout& layout() const { return m_layout; }
    int labelCount() const { return m_count; }
    // Its own pages and those of the renderers appended to it.
    int pageCount() const { return m_layout.pageCount(m_count) + m_appendedPages; }

    // Puts the pages of another renderer after these: one prepared job of several
    // templates, each page drawn and sized by its own template.
    void append(std::unique_ptr<LabelRenderer> next);

    // Draws page `page` (from 0) with the painter's origin at the page's top left;
    // `dotsPerMm` device units make one millimetre.
    void renderPage(QPainter& painter, int page, double dotsPerMm, Output output);

    // A vector PDF of the pages in range; false with a message when nothing could be written.
    bool exportPdf(QIODevice& device, const LabelPdfOptions& options, LabelPageRange range = {},
                   QString* error = nullptr);
    bool exportPdf(const QString& path, const LabelPdfOptions& options, LabelPageRange range = {},
                   QString* error = nullptr);
    bool exportPdf(QIODevice& device, const LabelPdfOptions& options, const LabelPageList& pages,
                   QString* error = nullptr, const LabelProgress& progress = {});
    // Prints the pages in range on a printer already set up (name, copies); the
    // paper is set to the template's page.
    bool print(QPrinter& printer, LabelPageRange range = {}, QString* error = nullptr);
    // Prints the listed pages; when the printer cannot make copies itself, the
    // list is sent once per copy.
    bool print(QPrinter& printer, const LabelPageList& pages, QString* error = nullptr,
               const LabelProgress& progress = {});
    // The pages of a range that exist, in order.
    LabelPageList pagesOf(LabelPageRange range) const;
    // One page as an image at `dpi`, white paper.
    QImage renderImage(int page, double dpi, Output output = Output::Screen);

    // Text with every "[Field]" replaced by its value for the row.
    QString expandFields(const QString& text, int row) const;

private:
    // What one label shows: the program's settings for it and the texts of the
    // objects it draws (fields replaced), taken on the calling thread so that the
    // drawing may happen on another.
    struct LabelData
    {
        LabelOverrides overrides;
        std::vector<QString> texts; // by object index; empty for objects not drawn
    };
    // The pages of one run drawn in parallel: their labels' data in page order.
    struct PdfRun;

    bool pagesInRange(LabelPageRange range, int& first, int& last, QString* error) const;
    // The renderer that draws page `page` (from 0) of the job, and the page there.
    LabelRenderer& ownerOf(int page, int& localPage);
    bool outputPages(QPaintDevice& device, QPagedPaintDevice& paged, double dotsPerMm,
                     const LabelPageList& pages, int copies, const LabelProgress& progress, QString* error);
    void renderLabel(QPainter& painter, int label, double k, Output output);
    bool objectDrawn(const LabelObject& object, const LabelOverrides::Entry* entry, Output output) const;
    void captureLabel(int label, Output output, LabelData& data);
    void drawLabel(QPainter& painter, int label, double k, Output output, const LabelData& data,
                   BarcodeEncoder& encoder) const;
    void drawMemo(QPainter& painter, size_t index, const QRectF& box, const QString& text, double k) const;
    void drawPicture(QPainter& painter, size_t index, const QRectF& box, const LabelOverrides::Entry* entry,
                     double k, BarcodeEncoder& encoder) const;
    void drawBarcode(QPainter& painter, const LabelObject& object, const QRectF& box,
                     const LabelOverrides::Entry* entry, const QString& text, BarcodeEncoder& encoder) const;
    static std::shared_ptr<const VectorSymbol> linearSymbol(const LabelObject& object, const QString& text,
                                                            double aspect, BarcodeEncoder& encoder);
    bool exportPdfInRuns(QIODevice& device, const LabelPdfOptions& options, const LabelPageList& pages,
                         int threads, int runPages, QString* error, const LabelProgress& progress);
    void setUpPdf(QPdfWriter& writer, const LabelPdfOptions& options) const;

    LabelTemplate m_template;
    LabelLayout m_layout;
    int m_count;
    LabelFieldValue m_value;
    LabelPrepare m_prepare;
    LabelData m_data;             // of the label drawn on the calling thread
    std::vector<QImage> m_images; // decoded pictures, by object index
    // Renderers appended, with the first page (from 0) of each in the job.
    std::vector<std::unique_ptr<LabelRenderer>> m_appended;
    std::vector<int> m_appendedStarts;
    int m_appendedPages = 0;
};

} // namespace labels
