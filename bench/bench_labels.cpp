/*
 * Measures how fast labels are rendered to PDF, alone and against two outside programs given the
 * same codes. makeRows generates the codes, run renders them through LabelRenderer and prints time
 * and memory, and zintRun and floorRun write the codes to text files and time child processes that
 * read them. The comparisons hold because makeRows starts from a fixed seed: each call with the
 * same count gives the same rows. Times are wall times in milliseconds, and the two outside runs
 * return -1 when they fail.
 */
#include "BenchMemory.h"
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "printing/LabelFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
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

// One generated code in two parts: code is the 31 characters up to the end of the serial, tail the
// 54 from the first GS on. zintRun cuts both by position, so a change of these lengths must be
// made there too.
struct Row
{
    QString code;
    QString tail;
};

// The generator is created anew in each call, so run and its callers can build their rows
// separately and still work on equal codes.
std::vector<Row> makeRows(int count)
{
    // There is no square bracket among the serial's characters: zintRun marks the element
    // identifiers with them, and one inside a serial would break its input.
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
        // All rows share one GTIN; only the serial, the key and the crypto code differ from label
        // to label.
        rows.push_back({QStringLiteral("0104601234567893") + QStringLiteral("21") +
                            pick(serialChars, int(sizeof serialChars) - 1, 13),
                        gs + QStringLiteral("91") + pick(cryptoChars, int(sizeof cryptoChars) - 1, 4) + gs +
                            QStringLiteral("92") + pick(cryptoChars, int(sizeof cryptoChars) - 1, 44)});
    }
    return rows;
}

// The 58x40 layout every run prints; false, with the reason printed, when it cannot
// be loaded.
bool loadLayout(labels::LabelTemplate& layout)
{
    QString error;
    if (LabelFields::loadLayout(LabelFields::Layout::Mark58x40, layout, &error))
        return true;
    std::printf("labels: layout not loaded: %s\n", qPrintable(error));
    return false;
}

// Renders count labels to the file at path and returns the time taken; 0 threads stands for all
// cores. A failed export still returns its time, and only the printed line, ending in FAILED and
// the reason, tells it apart. target is text added to that line; nothing is compared with it.
double run(const labels::LabelTemplate& layout, int count, int threads, const QString& path,
           const char* target)
{
    const std::vector<Row> rows = makeRows(count);
    // Builds one row's inputs afresh for each call of value and prepare, so no copy of all labels'
    // inputs is kept in memory. It only reads rows, which must outlive the renderer. Row 0 gets
    // the number 1.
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

    // Reset after makeRows, so that the memory used while generating the rows does not count as
    // the peak of rendering.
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
    // Shows each run's line at once, even when the output goes to a file or a pipe and is buffered
    // in blocks.
    std::fflush(stdout);
    return ms;
}

} // namespace

namespace {

struct Job
{
    int count;
    int threads; // 0: all cores
    const char* target;
};

// Loads the layout once for all jobs and runs none of them if that fails. The file name holds only
// the count, so two jobs of 10,000 labels write the same file in turn; run has read its size
// before the next job starts.
void runCounts(std::initializer_list<Job> jobs)
{
    labels::LabelTemplate layout;
    if (!loadLayout(layout))
        return;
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

namespace {

// zint's own command line on the same codes: one GS1 DataMatrix per line of a batch
// file, written as vector files (SVG), in one process, or in one process per core
// over as many slices of the codes. Returns the wall time in ms, or -1 on failure.
double zintRun(const std::vector<Row>& rows, int processes, const QString& folder)
{
    // An empty path means that zint is not on the PATH.
    const QString zint = QStandardPaths::findExecutable(QStringLiteral("zint"));
    if (zint.isEmpty())
        return -1;
    std::vector<QString> inputs;
    // Rounded up so that no code is left over: 10,000 codes over 12 processes give slices of 834,
    // and the last process gets the remaining 826. processes must be at least 1.
    const size_t slice = (rows.size() + size_t(processes) - 1) / size_t(processes);
    for (int p = 0; p < processes; ++p) {
        // The process count in the name keeps the files of a one-process run apart from those of a
        // run with several, as the SVG files are counted per folder below.
        const QString dir = QStringLiteral("%1/zint%2-%3").arg(folder).arg(processes).arg(p);
        QDir().mkpath(dir);
        QFile input(dir + QStringLiteral("/codes.txt"));
        if (!input.open(QIODevice::WriteOnly))
            return -1;
        for (size_t i = size_t(p) * slice; i < std::min(rows.size(), size_t(p + 1) * slice); ++i) {
            // The same element strings in zint's bracketed form: 01, 21, 91, 92.
            const QString& code = rows[i].code;
            const QString& tail = rows[i].tail;
            // In the code, 2 to 15 is the GTIN and the serial starts at 18. In the tail, GS and
            // "91" take 0 to 2, the key 3 to 6, GS and "92" 7 to 9, and the crypto code starts at
            // 10.
            input.write((QStringLiteral("[01]") + code.mid(2, 14) + QStringLiteral("[21]") + code.mid(18) +
                         QStringLiteral("[91]") + tail.mid(3, 4) + QStringLiteral("[92]") + tail.mid(10) +
                         QLatin1Char('\n'))
                            .toLatin1());
        }
        inputs.push_back(dir);
    }
    // Started once all input files are written and closed, so only the processes' own work is
    // timed, their start included.
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> running;
    // All processes are started before the first is waited for; waiting inside this loop would run
    // them one after another. QProcess cannot be copied or moved, hence the pointers.
    for (const QString& dir : inputs) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(dir);
        // zint replaces the tildes with the symbol's number; six of them leave room for 100,000
        // names.
        process->start(zint,
                       {QStringLiteral("--batch"), QStringLiteral("-b"), QStringLiteral("DATAMATRIX"),
                        QStringLiteral("--gs1"), QStringLiteral("--gssep"), QStringLiteral("--square"),
                        QStringLiteral("--filetype=svg"), QStringLiteral("-o"), QStringLiteral("~~~~~~.svg"),
                        QStringLiteral("-i"), QStringLiteral("codes.txt")});
        running.push_back(std::move(process));
    }
    bool ok = true;
    // ok stands last in the condition so that every process is still waited for after one has
    // failed.
    for (auto& process : running)
        ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit &&
             process->exitCode() == 0 && ok;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    int written = 0;
    for (const QString& dir : inputs)
        written += int(QDir(dir).entryList({QStringLiteral("*.svg")}, QDir::Files).size());
    // The exit codes alone do not suffice: there must also be one SVG file per code.
    if (!ok || written != int(rows.size())) {
        std::printf("labels: zint wrote %d of %zu symbols\n", written, rows.size());
        return -1;
    }
    return ms;
}

// The minimal vector-PDF label writer built beside this program on the same codes,
// in one file, on the given number of threads. Returns the wall time in ms, or -1.
double floorRun(const std::vector<Row>& rows, int threads, const QString& folder)
{
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/textorian_labelfloor");
    const QString input = folder + QStringLiteral("/floor-codes.txt");
    {
        // The block closes the file before the writer starts to read it.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        // One line per code, with the tail's GS characters written as they are.
        for (const Row& row : rows)
            file.write((row.code + row.tail + QLatin1Char('\n')).toLatin1());
    }
    const QString output = folder + QStringLiteral("/floor.pdf");
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(floor, {input, QString::number(threads), output});
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!ok) {
        std::printf("labels: the floor writer failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

void compareWithZint(int count)
{
    labels::LabelTemplate layout;
    if (!loadLayout(layout))
        return;
    QTemporaryDir dir;
    const std::vector<Row> rows = makeRows(count);
    const int cores = QThread::idealThreadCount();
    const double oursOne = run(layout, count, 1, dir.filePath(QStringLiteral("one.pdf")), "");
    const double oursAll = run(layout, count, 0, dir.filePath(QStringLiteral("all.pdf")), "");
    // A failed floor run leaves out only its own ratio; a failed zint run ends the comparison, as
    // the remaining lines all divide by its times.
    const double floorAll = floorRun(rows, cores, dir.path());
    if (floorAll > 0)
        std::printf("labels: %d codes, minimal vector-PDF writer on %d threads %9.1f ms; ours on all cores "
                    "%9.1f ms: ratio %.2f (target <= 1.5)\n",
                    count, cores, floorAll, oursAll, oursAll / floorAll);
    const double zintOne = zintRun(rows, 1, dir.path());
    const double zintAll = zintRun(rows, cores, dir.path());
    if (zintOne < 0 || zintAll < 0) {
        std::printf("labels: zint's command line is missing or failed (Debian package zint)\n");
        return;
    }
    std::printf("labels: %d codes, zint --batch to SVG in one process %9.1f ms, in %d processes %9.1f ms\n",
                count, zintOne, cores, zintAll);
    std::printf("labels: one core  %9.1f ms against zint %9.1f ms: ratio %.2f (target <= 1.0)\n", oursOne,
                zintOne, oursOne / zintOne);
    std::printf("labels: all cores %9.1f ms against zint in one process %9.1f ms: ratio %.2f "
                "(target well below 1); against zint in %d processes: ratio %.2f\n",
                oursAll, zintOne, oursAll / zintOne, cores, oursAll / zintAll);
}

} // namespace

void runLabel100kBench()
{
    labels::LabelTemplate layout;
    if (!loadLayout(layout))
        return;
    QTemporaryDir dir;
    const int cores = QThread::idealThreadCount();
    const double ours = run(layout, 100000, 0, dir.filePath(QStringLiteral("labels100000.pdf")),
                            " (target < 8000 ms, 200 MB)");
    // The rows are generated again, equal to those run has used and freed, and before floorRun
    // starts its timer.
    const double floor = floorRun(makeRows(100000), cores, dir.path());
    if (floor > 0)
        std::printf("labels: 100000 codes, minimal vector-PDF writer on %d threads %9.1f ms: ratio %.2f "
                    "(target <= 1.5)\n",
                    cores, floor, ours / floor);
}

void runLabelZintBench()
{
    compareWithZint(10000);
}

void runLabelZint100kBench()
{
    compareWithZint(100000);
}

} // namespace bench
