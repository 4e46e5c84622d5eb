#include "platform/Memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

// Benchmarks of the heavy paths on generated data. Each prints its figure; the
// program is a measurement, not a test.
namespace bench {
void runGridBench();
void runImportBench();
void runDuplicatesBench();
void runLabelBench();
void runStatusBench();
void runPdfReadBench();
void runXlsxBench();
void runCodeDownloadBench();
void runAggregationBench();
} // namespace bench

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::tuneAllocator();
    QApplication app(argc, argv);
    // One benchmark by name, or all: textorian_bench
    // [grid|import|duplicates|labels|status|pdfread|xlsx|codedownload|aggregation]
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("grid"))
        bench::runGridBench();
    if (only.isEmpty() || only == QLatin1String("import"))
        bench::runImportBench();
    if (only.isEmpty() || only == QLatin1String("duplicates"))
        bench::runDuplicatesBench();
    if (only.isEmpty() || only == QLatin1String("labels"))
        bench::runLabelBench();
    if (only.isEmpty() || only == QLatin1String("status"))
        bench::runStatusBench();
    if (only.isEmpty() || only == QLatin1String("pdfread"))
        bench::runPdfReadBench();
    if (only.isEmpty() || only == QLatin1String("xlsx"))
        bench::runXlsxBench();
    if (only.isEmpty() || only == QLatin1String("codedownload"))
        bench::runCodeDownloadBench();
    if (only.isEmpty() || only == QLatin1String("aggregation"))
        bench::runAggregationBench();
    return 0;
}
