#include "platform/StringGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

// Opening a 100,000-code file into a shown string grid, sorting it by the code and
// scrolling through it.
namespace bench {

namespace {

constexpr int kCodes = 100000;

QByteArray randomChars(QRandomGenerator& random, const char* alphabet, int alphabetSize, int count)
{
    QByteArray out(count, Qt::Uninitialized);
    for (char& c : out)
        c = alphabet[random.bounded(alphabetSize)];
    return out;
}

// "01" GTIN "21" serial GS "91" key GS "92" crypto code, one per line.
void writeCodeFile(const QString& path)
{
    static const char digits[] = "0123456789";
    static const char serialChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&'()*+,-./:;<=>?_\"";
    static const char cryptoChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    QRandomGenerator random(20240501);
    QByteArray text;
    text.reserve(kCodes * 92);
    for (int i = 0; i < kCodes; ++i) {
        text += "01";
        text += randomChars(random, digits, 10, 14);
        text += "21";
        text += randomChars(random, serialChars, int(sizeof serialChars) - 1, 13);
        text += "\x1d"
                "91";
        text += randomChars(random, cryptoChars, int(sizeof cryptoChars) - 1, 4);
        text += "\x1d"
                "92";
        text += randomChars(random, cryptoChars, int(sizeof cryptoChars) - 1, 44);
        text += '\n';
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

long peakRssKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Wall-clock and process CPU time of one phase; on a busy machine the CPU time
// is the steadier figure.
class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = cpuMs();
        m_faults = faults();
    }
    long faultsElapsed() const { return faults() - m_faults; }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMsElapsed() const { return cpuMs() - m_cpu; }

private:
    static double cpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    static long faults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }
    QElapsedTimer m_wall;
    double m_cpu = 0;
    long m_faults = 0;
};

void report(const char* what, const Stopwatch& watch, const char* target = "")
{
    std::printf("grid: %-26s %8.1f ms wall %8.1f ms cpu %6ld page faults%s\n", what, watch.wallMs(),
                watch.cpuMsElapsed(), watch.faultsElapsed(), target);
}

// Makes the grid paint now, so the view's share is part of the figure.
void paint(platform::StringGrid& grid)
{
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
}

void prepare(platform::StringGrid& grid)
{
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setColCount(3);
    grid.setDefaultColWidth(150);
    grid.setColWidths(0, 62);
    grid.setColWidths(1, 260);
    grid.setColWidths(2, 800);
}

// One import as the code-file reader does it: row number, code, tail.
void fillGrid(platform::StringGrid& grid, const QStringList& lines, bool batch)
{
    if (batch)
        grid.beginUpdate();
    grid.setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const QString& line = lines.at(r);
        const qsizetype gs = line.indexOf(QChar(0x1d));
        grid.setCells(0, r, QString::number(r + 1));
        grid.setCells(1, r, gs < 0 ? line : line.left(gs));
        grid.setCells(2, r, gs < 0 ? QString() : line.mid(gs));
    }
    if (batch)
        grid.endUpdate();
}

} // namespace

void runGridBench()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("codes.txt");
    writeCodeFile(path);

    platform::StringGrid grid;
    grid.resize(1280, 800);
    prepare(grid);
    grid.show();
    QCoreApplication::processEvents();

    Stopwatch watch;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("grid: cannot read %s\n", qPrintable(path));
        return;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    std::printf("grid: %d codes into %d x 3 cells of a shown grid\n", int(lines.size()), int(lines.size()));
    report("read file", watch);

    watch.restart();
    fillGrid(grid, lines, true);
    paint(grid);
    report("fill (batch, cold heap)", watch, "   (target < 100 ms)");

    // Again into memory the process already owns: the grid's own cost.
    grid.clear();
    paint(grid);
    watch.restart();
    fillGrid(grid, lines, true);
    paint(grid);
    report("fill (batch, warm heap)", watch, "   (target < 100 ms)");

    // Single cell writes outside a batch (coalesced change signals).
    grid.clear();
    paint(grid);
    watch.restart();
    fillGrid(grid, lines, false);
    paint(grid);
    report("fill (cell by cell, warm)", watch);

    watch.restart();
    grid.sortRows(1, true);
    paint(grid);
    report("sort by code", watch, "   (target < 200 ms)");

    watch.restart();
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.setCells(0, r, QString::number(r + 1));
    paint(grid);
    report("renumber column 0", watch);

    bool sorted = true;
    for (int r = 1; r < grid.RowCount() && sorted; ++r)
        sorted = QString::compare(grid.Cells(1, r - 1), grid.Cells(1, r)) <= 0;
    if (!sorted)
        std::printf("grid: NOT SORTED\n");

    // Page through the whole grid in 200 jumps, painting each.
    QScrollBar* bar = grid.verticalScrollBar();
    const int steps = 200;
    watch.restart();
    for (int i = 0; i <= steps; ++i) {
        bar->setValue(int(qint64(bar->maximum()) * i / steps));
        grid.viewport()->repaint();
    }
    std::printf("grid: %-26s %8.2f ms wall per jump\n", "scroll + repaint", watch.wallMs() / (steps + 1));
    std::printf("grid: %-26s %8.1f MB\n", "peak RSS", double(peakRssKb()) / 1024.0);

    // What fresh memory costs on this machine: the cold fill above is mostly the
    // first touch of the cells' memory, which some sandboxes make very slow.
    watch.restart();
    {
        std::vector<char> fresh(64 << 20);
        volatile char sink = fresh[fresh.size() / 2];
        (void)sink;
    }
    std::printf("grid: %-26s %8.1f ms per 1000 page faults\n", "first-touch memory",
                watch.wallMs() * 1000.0 / double(std::max(1L, watch.faultsElapsed())));
}

} // namespace bench
