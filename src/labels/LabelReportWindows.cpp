/*
 * Connects a label report to its modal windows: the print settings dialog, the preview and the
 * designer. The preview hands print and export requests back as callbacks, which run the report's
 * own print() and exportPdf() on the shared print settings. Those callbacks refer to the report
 * and the local window, so they are valid only while showPrepared() runs.
 */
#include "labels/LabelDesigner.h"
#include "labels/LabelPreview.h"
#include "labels/LabelPrintDialog.h"
#include "labels/LabelReport.h"
#include "platform/Prompt.h"

namespace labels {

using platform::prompt;
using platform::withExtension;

bool LabelReport::choosePrintSettings(QWidget* parent, int currentPage)
{
    LabelPrintSettings settings;
    settings.printer = printerName;
    settings.copies = copies;
    settings.pageNumbers = pageNumbers;
    LabelPrintDialog dialog(settings, currentPage, pageCount(), parent);
    // The settings are copied back only on acceptance, so cancelling leaves the report's own
    // values as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    printerName = settings.printer;
    copies = settings.copies;
    pageNumbers = settings.pageNumbers;
    return true;
}

void LabelReport::showReport(QWidget* parent)
{
    prepare();
    showPrepared(parent);
}

void LabelReport::showPrepared(QWidget* parent)
{
    if (!m_prepared)
        prepare();
    LabelPreviewWindow window(*m_prepared, parent);
    window.setWindowTitle(QStringLiteral("Просмотр"));
    window.onPrint = [this, &window] {
        if (!choosePrintSettings(&window, window.currentPage()))
            return;
        // The dialog has just been shown, so its flag is off during print(), which would otherwise
        // ask a second time.
        const bool dialog = showPrintDialog;
        showPrintDialog = false;
        QString error;
        if (!print(&error) && !error.isEmpty())
            prompt().showMessage(error);
        showPrintDialog = dialog;
    };
    window.onExportPdf = [this] {
        QString path =
            prompt().saveFile(QStringLiteral("Экспорт в PDF"), QStringLiteral("Файлы PDF (*.pdf)|*.pdf"), {},
                              (exportName.isEmpty() ? m_name : exportName) + QStringLiteral(".pdf"));
        if (path.isEmpty())
            return;
        path = withExtension(path, QStringLiteral(".pdf"));
        // Page numbers chosen for printing are set aside during the export, so the PDF gets all
        // pages.
        const QString numbers = pageNumbers;
        pageNumbers.clear();
        QString error;
        const bool written = exportPdf(path, pdfOptions, &error);
        pageNumbers = numbers;
        if (!written) {
            prompt().showMessage(pdfNotSavedText(error));
            return;
        }
        if (onAfterExport)
            onAfterExport(*this);
    };
    if (onPreview)
        onPreview(*this, window);
    window.exec();
}

void LabelReport::designReport(QWidget* parent, const QStringList& fields)
{
    LabelDesignerWindow window(m_template, fields, m_fileName, parent);
    window.exec();
    // Labels prepared before the design session are dropped, so showPrepared() builds them anew.
    m_prepared.reset();
}

QString pdfNotSavedText(const QString& error)
{
    return QStringLiteral("PDF-файл не сохранен") +
           (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error);
}

} // namespace labels
