#include "BenchMemory.h"
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "printing/LabelFields.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

// Labels of the 58x40 layout rendered to a vector PDF: 1,000 and 10,000 labels, or
// 100,000, with the peak resident memory of each run, which must not grow with the
// count.

namespace {
labels::LabelPdfOptions pdfOptions()
{
    labels::LabelPdfOptions options;
    options.title = QStringLiteral("Этикетки");
    options.creator = QStringLiteral("Textorian");
    return options;
}
} // namespace

namespace bench {

namespace {

struct Row
{
    QString code;
    QString tail;
};

std::vector<Row> makeRows(int count)
{
    static const char serialChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&'()*+,-./:;<=>?_";
    static const char cryptoChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    QRandomGenerator random(20240502);
    auto pick = [&](const char* alphabet, int size, int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QLatin1Char(alphabet[random.bounded(size)]);
        return s;
    };
    std::vector<Row> rows;
    rows.reserve(count);
    const QString gs(QChar(29));
    for (int i = 0; i < count; ++i) {
        rows.push_back({QStringLiteral("0104601234567893") + QStringLiteral("21") +
                            pick(serialChars, int(sizeof serialChars) - 1, 13),
                        gs + QStringLiteral("91") + pick(cryptoChars, int(sizeof cryptoChars) - 1, 4) + gs +
                            QStringLiteral("92") + pick(cryptoChars, int(sizeof cryptoChars) - 1, 44)});
    }
    return rows;
}

void run(const labels::LabelTemplate& layout, int count, int threads, const QString& path, const char* target)
{
    const std::vector<Row> rows = makeRows(count);
    auto inputsOf = [&](int row) {
        LabelFields::LabelInputs in;
        in.layout = LabelFields::Layout::Mark58x40;
        in.number = QString::number(row + 1);
        in.code = rows[size_t(row)].code;
        in.tail = rows[size_t(row)].tail;
        in.columnCount = 3;
        in.vid = QStringLiteral("Обувь мужская");
        in.prz = QStringLiteral("Россия");
        return in;
    };
    auto value = [&](const QString& field, int row) { return LabelFields::fieldValue(field, inputsOf(row)); };
    auto prepare = [&](int row, labels::LabelOverrides& overrides) {
        LabelFields::prepareLabel(inputsOf(row), overrides);
    };

    resetPeak();
    const long before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    labels::LabelRenderer renderer(layout, count, value, prepare);
    QString error;
    labels::LabelPdfOptions options = pdfOptions();
    options.threads = threads;
    const bool ok = renderer.exportPdf(path, options, {}, &error);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The memory figures leave out the generated rows: before is taken when they exist.
    std::printf("labels: %6d labels 58x40 to PDF on %-9s %9.1f ms (%.2f ms/label)%s, %.1f MB file, "
                "RSS before %ld kB, peak while rendering %ld kB (+%ld kB)%s\n",
                count, threads == 1 ? "one core" : "all cores", ms, ms / count, target,
                double(QFileInfo(path).size()) / 1e6, before, statusKb("VmHWM"), statusKb("VmHWM") - before,
                ok ? "" : qPrintable(QStringLiteral(" FAILED: ") + error));
}

} // namespace

namespace {

struct Job
{
    int count;
    int threads; // 0: all cores
    const char* target;
};

void runCounts(std::initializer_list<Job> jobs)
{
    labels::LabelTemplate layout;
    QString error;
    if (!LabelFields::loadLayout(LabelFields::Layout::Mark58x40, layout, &error)) {
        std::printf("labels: layout not loaded: %s\n", qPrintable(error));
        return;
    }
    QTemporaryDir dir;
    for (const Job& job : jobs)
        run(layout, job.count, job.threads, dir.filePath(QStringLiteral("labels%1.pdf").arg(job.count)),
            job.target);
}

} // namespace

void runLabelBench()
{
    runCounts({{1000, 0, " (target < 2000 ms)"},
               {10000, 1, " (target < 20000 ms)"},
               {10000, 0, " (target < 1500 ms)"}});
}

void runLabel100kBench()
{
    runCounts({{100000, 0, " (target < 15000 ms, 200 MB)"}});
}

} // namespace bench
