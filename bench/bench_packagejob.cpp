#include "BenchHome.h"
#include "BenchMemory.h"
#include "aggregation/Sscc.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "labels/LabelReport.h"
#include "platform/Home.h"
#include "platform/StringGrid.h"
#include "printing/LabelFields.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

// A packaging job of 1,000 packages of 10 units prepared by the package tab's job
// routine and written to PDF, against the print tab's PDF of 11,000 ordinary labels
// of the same layout: the job's time is to stay within 1.3 times the ordinary one.
namespace bench {

namespace {

constexpr int kPackages = 1000;
constexpr int kUnits = 10;

QString unitCode(int i)
{
    return QStringLiteral("0104601234567893") + QStringLiteral("21") +
           QString::number(1000000000000LL + i).right(13);
}

QString unitTail(int i)
{
    const QString gs(QChar(29));
    return gs + QStringLiteral("91") + QString::number(1000 + i % 9000) + gs + QStringLiteral("92") +
           QString(44, QChar(u'A' + i % 26));
}

// The code grid as the print list leaves it: number, code, tail.
void fillGrid(platform::StringGrid& grid, bool withPackages)
{
    const int rows = kPackages * (kUnits + 1);
    grid.beginUpdate();
    grid.setColCount(3);
    grid.setRowCount(rows);
    int row = 0;
    int unit = 0;
    for (int p = 0; p < kPackages; ++p) {
        for (int u = -1; u < kUnits; ++u, ++row) {
            if (u < 0 && withPackages) {
                grid.setRows(row, {QString::number(row + 1),
                                   Sscc::build(QStringLiteral("4601234567"), 0, p + 1), QString()});
                continue;
            }
            grid.setRows(row, {QString::number(row + 1), unitCode(unit), unitTail(unit)});
            ++unit;
        }
    }
    grid.endUpdate();
}

double fileMb(const QString& path)
{
    return double(QFileInfo(path).size()) / 1e6;
}

} // namespace

void runPackageJobBench()
{
    bench::TempHome home;
    createMainForm();
    TMarkirovka* main = Markirovka;
    const int position = int(LabelFields::Layout::Mark58x40);
    main->cbRazm->setCurrentIndex(position);
    Shoes::PriznakEAN = 0;
    Shoes::StopPrint = false;
    QString error;
    const QString layoutFile = home.filePath(QStringLiteral("contents.fr3"));
    if (!Sscc::ensureTemplate(platform::homePath(QStringLiteral("SSCC.fr3")), &error) ||
        !main->labelReport(position).labelTemplate().saveFile(layoutFile)) {
        std::printf("packagejob: templates not written %s\n", qPrintable(error));
        destroyForms();
        return;
    }

    // The floor: the print tab's PDF of 11,000 ordinary labels of the same layout.
    fillGrid(*main->sgKod, false);
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    const QString ordinaryPdf = home.filePath(QStringLiteral("ordinary.pdf"));
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const bool ordinaryOk =
        main->exportTemplatePdf(layoutFile, ordinaryPdf, &error) == TPrintTab::TemplatePdf::Written;
    const double ordinaryMs = double(timer.nsecsElapsed()) / 1e6;
    const long ordinaryPeak = statusKb("VmHWM");

    // The job: 1,000 packages each followed by its 10 units, prepared as the tab does
    // (the preview closed as soon as it opens) and written to PDF.
    fillGrid(*main->sgKod, true);
    CodeGridKind::hold(CodeGridKind::Kind::AgregatPrint);
    labels::LabelReport& job = *main->frxReportAgregat();
    const auto preview = job.onPreview;
    job.onPreview = [](labels::LabelReport&, QWidget& window) {
        QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    };
    const QString jobPdf = home.filePath(QStringLiteral("job.pdf"));
    resetPeak();
    timer.restart();
    main->PrepareAgregatPrint();
    const double prepareMs = double(timer.nsecsElapsed()) / 1e6;
    const bool jobOk = job.prepared() && job.exportPdf(jobPdf, job.pdfOptions, &error);
    const double jobMs = double(timer.nsecsElapsed()) / 1e6;
    const long jobPeak = statusKb("VmHWM");
    job.onPreview = preview;

    std::printf("packagejob: 11,000 ordinary labels, print tab to PDF %9.1f ms, %d pages, %.1f MB, "
                "peak %ld MB%s\n",
                ordinaryMs, ordinaryOk ? kPackages * (kUnits + 1) : 0, fileMb(ordinaryPdf),
                ordinaryPeak / 1024, ordinaryOk ? "" : " FAILED");
    std::printf(
        "packagejob: 1,000 packages of 10 units to PDF      %9.1f ms (prepared in %.1f ms), %d pages, "
        "%.1f MB, peak %ld MB%s\n",
        jobMs, prepareMs, job.pageCount(), fileMb(jobPdf), jobPeak / 1024,
        jobOk ? "" : qPrintable(QStringLiteral(" FAILED: ") + error));
    std::printf("packagejob: ratio job / ordinary %.2f (target <= 1.30)\n", jobMs / ordinaryMs);
    std::fflush(stdout);

    destroyForms();
}

} // namespace bench
