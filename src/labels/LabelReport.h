#pragma once
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QProgressDialog;
class QWidget;

namespace labels {

// A label report: a template, the records it prints (record n is label n) and the
// print settings of its last print. The program answers the field values, is told
// when the report went to a printer, and places the preview window; the report
// prepares, previews, prints and exports the labels and opens the designer.
class LabelReport
{
public:
    explicit LabelReport(QString name, LabelTemplate labelTemplate = {});
    ~LabelReport();
    LabelReport(const LabelReport&) = delete;
    LabelReport& operator=(const LabelReport&) = delete;

    const QString& name() const { return m_name; }
    LabelTemplate& labelTemplate() { return m_template; }
    const LabelTemplate& labelTemplate() const { return m_template; }
    // A new template drops the prepared labels unless `keepPrepared`: a job of several
    // templates prepares one after another into the same pages.
    void setTemplate(LabelTemplate labelTemplate, bool keepPrepared = false);
    // Reads a template file; on failure the report keeps what it held.
    bool loadFromFile(const QString& path, QString* error = nullptr, bool keepPrepared = false);
    // The file last loaded (empty for a template given by the program).
    const QString& fileName() const { return m_fileName; }

    // The records: `recordCount` labels, label n taking record `firstRecord` + n.
    int firstRecord = 0;
    int recordCount = 0;
    // Field values and object settings of a record.
    std::function<QString(const QString& field, int record)> value;
    std::function<void(int record, LabelOverrides& overrides)> prepareLabel;

    // Print settings: printer (empty: the default one), copies, the page numbers
    // ("" all, "n", "a-b", "a,b,c"), and whether the print dialog comes first.
    QString printerName;
    int copies = 1;
    QString pageNumbers;
    bool showPrintDialog = false;
    // Whether a long print or export shows its progress, and whether in a window of
    // its own.
    bool showProgress = true;
    bool separateProgressWindow = false;

    // Events: after the pages went to the printer (the report still holds the
    // settings used), after the print call, and when the preview window opens.
    std::function<void(LabelReport&)> onPrintReport;
    std::function<void(LabelReport&)> onAfterPrint;
    // After the preview's PDF export wrote its file.
    std::function<void(LabelReport&)> onAfterExport;
    std::function<void(LabelReport&, QWidget& preview)> onPreview;
    // Progress of a print or export for the caller's own display.
    std::function<void(int done, int total)> onProgress;

    // Builds the labels of the records anew (the previous result is dropped).
    void prepare();
    // Builds the labels of the records with the current template and puts their pages
    // after those prepared before (as prepare() when there are none). The values are
    // asked when the pages are drawn, so the value handlers must still answer then.
    void prepareAppending();
    // The prepared labels; null before prepare().
    LabelRenderer* prepared() const { return m_prepared.get(); }
    int pageCount() const { return m_prepared ? m_prepared->pageCount() : 0; }

    // Prints the prepared report with the print settings. With the print dialog on,
    // the dialog comes first (false, without an error, when it is cancelled). False
    // with a message when nothing could be printed.
    bool print(QString* error = nullptr);
    // Exports the prepared report's pages (by the page numbers) to a PDF file.
    bool exportPdf(const QString& path, const LabelPdfOptions& options, QString* error = nullptr);
    // Prepares and shows the report in the modal preview window.
    void showReport(QWidget* parent);
    // Shows the prepared report as it stands (prepares it when nothing is).
    void showPrepared(QWidget* parent);
    // The modal designer on this report's template; `fields` are offered for insertion.
    void designReport(QWidget* parent, const QStringList& fields);

    // The pages that a page-number text names, for a report of `pageCount` pages:
    // "" every page; "n"; "a-b" (nothing when b < a); "a,b,c" in that order, where a
    // part may itself be a range. Pages beyond the report are dropped, parts that
    // cannot be read are skipped; `wellFormed` tells whether every part was "n" or
    // "a-b" with a <= b.
    static LabelPageList parsePageNumbers(const QString& text, int pageCount, bool* wellFormed = nullptr);

    // Options of the preview's PDF export, and the file name its save dialog
    // proposes without the extension (the report's name when empty).
    LabelPdfOptions pdfOptions;
    QString exportName;

private:
    // The print dialog over the report's print settings; false when cancelled.
    bool choosePrintSettings(QWidget* parent = nullptr, int currentPage = 0);
    bool printNow(const LabelPageList& pages, QString* error);
    // The progress of an output: a window of its own, or the caller's display.
    LabelProgress progressFor(std::unique_ptr<QProgressDialog>& window, const QString& label);

    QString m_name;
    LabelTemplate m_template;
    QString m_fileName;
    std::unique_ptr<LabelRenderer> m_prepared;
};

namespace testing {
// Prints go to PDF files in `directory` instead of a printer (empty: printers again).
void setPrintToDirectory(const QString& directory);
struct PrintRecord
{
    QString printer; // the printer the print was meant for
    int copies = 1;
    QString file; // the PDF written in its place
};
// Every print made since the directory was set.
const std::vector<PrintRecord>& printRecords();
} // namespace testing

// The message of an export that wrote no file, with the reason when there is one.
QString pdfNotSavedText(const QString& error);

} // namespace labels
