/*
 * Turns a label template and a set of records into a prepared LabelRenderer job, then prints that
 * job or exports it as PDF. Both outputs reuse the job in m_prepared, build it on demand when
 * there is none, and pick its pages by parsing the pageNumbers text. prepareAppending joins
 * several templates into one job, so it has to run before the output it is meant for. When a print
 * directory is set, print jobs become numbered PDF files there, and a list shared by the whole
 * process records them.
 */
#include "labels/LabelReport.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QWidget>

namespace labels {

namespace {

// An empty string means real printers are used; any other value sends print jobs to files in that
// directory.
QString& printDirectory()
{
    static QString directory;
    return directory;
}

std::vector<testing::PrintRecord>& records()
{
    static std::vector<testing::PrintRecord> list;
    return list;
}

// A page number: digits alone (no sign), at most six of them, from 1.
bool readPage(const QString& text, int& page)
{
    const QString digits = text.trimmed();
    // Six digits at most keep toInt far from overflow.
    if (digits.isEmpty() || digits.size() > 6)
        return false;
    for (QChar c : digits)
        if (!c.isDigit())
            return false;
    page = digits.toInt();
    return page >= 1;
}

// Clamps to the pages that exist: 3 to 99 of 5 pages adds 3, 4, 5. A reversed range adds nothing.
void appendRange(LabelPageList& pages, int first, int last, int pageCount)
{
    for (int page = std::max(1, first); page <= std::min(last, pageCount); ++page)
        pages.push_back(page);
}

} // namespace

LabelReport::LabelReport(QString name, LabelTemplate labelTemplate)
    : m_name(std::move(name)), m_template(std::move(labelTemplate))
{
}

LabelReport::~LabelReport() = default;

// A kept job holds its own copy of the earlier template, so it still draws with that one; the new
// template takes effect at the next prepare.
void LabelReport::setTemplate(LabelTemplate labelTemplate, bool keepPrepared)
{
    m_template = std::move(labelTemplate);
    if (!keepPrepared)
        m_prepared.reset();
}

bool LabelReport::loadFromFile(const QString& path, QString* error, bool keepPrepared)
{
    // Loading into a local leaves the template, the prepared job and the file name untouched on
    // failure.
    LabelTemplate loaded;
    if (!LabelTemplate::loadFile(path, loaded, error))
        return false;
    setTemplate(std::move(loaded), keepPrepared);
    m_fileName = path;
    return true;
}

void LabelReport::prepareAppending()
{
    // The earlier job is moved out first because prepare overwrites m_prepared. It then becomes
    // the head of the joined job, so its pages come first.
    std::unique_ptr<LabelRenderer> earlier = std::move(m_prepared);
    prepare();
    if (earlier) {
        earlier->append(std::move(m_prepared));
        m_prepared = std::move(earlier);
    }
}

void LabelReport::prepare()
{
    // The callbacks and the first record are copied into the job, so changing these fields later
    // does not affect it. With firstRecord 11, label 0 reads record 11 and label 2 reads record
    // 13.
    const int first = firstRecord;
    auto valueOf = value;
    auto prepareOf = prepareLabel;
    m_prepared = std::make_unique<LabelRenderer>(
        m_template, recordCount,
        [valueOf, first](const QString& field, int label) {
            return valueOf ? valueOf(field, first + label) : QString();
        },
        [prepareOf, first](int label, LabelOverrides& overrides) {
            if (prepareOf)
                prepareOf(first + label, overrides);
        });
}

// Keeps the order and repeats of the text and drops pages that do not exist: "2-4,9,1" with 5
// pages gives 2, 3, 4, 1 and is still well formed. Blank text means all pages. A malformed part
// clears wellFormed, but the pages of the other parts are still returned.
LabelPageList LabelReport::parsePageNumbers(const QString& text, int pageCount, bool* wellFormed)
{
    LabelPageList pages;
    bool formed = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        appendRange(pages, 1, pageCount, pageCount);
    for (const QString& raw : t.isEmpty() ? QStringList() : t.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue; // "1,,3" and a trailing comma are harmless
        int first = 0;
        int last = 0;
        if (readPage(part, first)) {
            appendRange(pages, first, first, pageCount);
            continue;
        }
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        if (dash > 0 && readPage(part.left(dash), first) && readPage(part.mid(dash + 1), last)) {
            appendRange(pages, first, last, pageCount);
            // "5-3" adds no pages and counts as malformed.
            formed = formed && first <= last;
        } else {
            formed = false; // "4-", "-2", "1-2-3", "1 2"
        }
    }
    if (wellFormed)
        *wellFormed = formed;
    return pages;
}

// The caller owns the window, and the returned function keeps a bare pointer to it, so the window
// must outlive the output call.
LabelProgress LabelReport::progressFor(std::unique_ptr<QProgressDialog>& window, const QString& label)
{
    if (separateProgressWindow) {
        window = std::make_unique<QProgressDialog>(label, QStringLiteral("Отмена"), 0, 0);
        window->setWindowModality(Qt::ApplicationModal);
        window->setMinimumDuration(500);
        QProgressDialog* w = window.get();
        return [w](int done, int total) {
            w->setMaximum(total);
            // For a modal dialog setValue also processes events, which is how a click on the
            // cancel button gets noticed during the job.
            w->setValue(done);
            return !w->wasCanceled();
        };
    }
    if (!showProgress || !onProgress)
        return {};
    return [this](int done, int total) {
        onProgress(done, total);
        // Without the separate window the job cannot be cancelled from here.
        return true;
    };
}

bool LabelReport::print(QString* error)
{
    if (!m_prepared)
        prepare();
    // Declining the dialog returns false without setting an error, and the prepared job stays for
    // the next attempt.
    if (showPrintDialog && !choosePrintSettings())
        return false;
    const LabelPageList pages = parsePageNumbers(pageNumbers, m_prepared->pageCount());
    if (pages.empty()) {
        // A page range that names no page sends nothing, yet counts as a print made
        // (the history shows the range asked for).
        if (error)
            *error = QStringLiteral("Нет страниц для печати в диапазоне \"%1\"").arg(pageNumbers);
        if (onPrintReport)
            onPrintReport(*this);
        return false;
    }
    const bool printed = printNow(pages, error);
    if (printed && onPrintReport)
        onPrintReport(*this);
    if (printed && onAfterPrint)
        onAfterPrint(*this);
    return printed;
}

bool LabelReport::printNow(const LabelPageList& pages, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString directory = printDirectory();
    if (!directory.isEmpty()) {
        testing::PrintRecord record{printerName, copies, {}};
        // The number is taken before the record is added, so the first job is print-1.pdf. The
        // record is stored before printing and remains even if printing fails.
        record.file = QDir(directory).filePath(QStringLiteral("print-%1.pdf").arg(records().size() + 1));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(record.file);
        printer.setCopyCount(std::max(1, copies));
        records().push_back(record);
    } else {
        const QStringList installed = QPrinterInfo::availablePrinterNames();
        if (installed.isEmpty()) {
            if (error)
                *error = QStringLiteral("Не установлен ни один принтер");
            return false;
        }
        if (!printerName.isEmpty() && !installed.contains(printerName)) {
            if (error)
                *error = QStringLiteral("Принтер \"%1\" не найден").arg(printerName);
            return false;
        }
        // An empty name selects the system's default printer.
        printer.setPrinterName(printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName);
        printer.setCopyCount(std::max(1, copies));
        printer.setCollateCopies(true);
        printer.setDocName(m_name);
    }

    // Declared outside the call so that the dialog lives until printing has returned.
    std::unique_ptr<QProgressDialog> window;
    return m_prepared->print(printer, pages, error,
                             progressFor(window, QStringLiteral("Печать этикеток...")));
}

// Uses the same job and page selection as print, but calls neither onPrintReport nor onAfterPrint.
bool LabelReport::exportPdf(const QString& path, const LabelPdfOptions& options, QString* error)
{
    if (!m_prepared)
        prepare();
    const LabelPageList pages = parsePageNumbers(pageNumbers, m_prepared->pageCount());
    // Written beside the target and renamed over it at the end: a failed or
    // cancelled export leaves the file it was to replace as it was.
    std::unique_ptr<QProgressDialog> window;
    return platform::writeFileWith(
        path,
        [&](QIODevice& file) {
            return m_prepared->exportPdf(file, options, pages, error,
                                         progressFor(window, QStringLiteral("Экспорт в PDF...")));
        },
        error);
}

namespace testing {

void setPrintToDirectory(const QString& directory)
{
    printDirectory() = directory;
    // Clearing the records restarts the file numbering at 1.
    records().clear();
}

// Returns the live list, so a later print job or change of directory alters what the caller sees.
const std::vector<PrintRecord>& printRecords()
{
    return records();
}

} // namespace testing

} // namespace labels
