#include "BenchHome.h"
#include "BenchMemory.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "fiscal/Crpt_Form.h"
#include "fiscal/FileCRPT.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <vector>

// A fiscal archive of 100,000 receipts, each selling one marked product: the file
// read into its report, the codes into the code grid, the report into the viewer.
namespace bench {

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

constexpr int kDocuments = 100000;

QByteArray le(uint64_t v, int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray item(uint16_t tag, const QByteArray& value)
{
    return le(tag, 2) + le(uint64_t(value.size()), 2) + value;
}

QByteArray archive()
{
    QByteArray table = "CRPT" + le(kDocuments + 1, 4);
    QByteArray body;
    for (int i = 0; i < kDocuments; ++i) {
        table += le(uint64_t(body.size()), 4);
        char serial[32];
        std::snprintf(serial, sizeof serial, "0104601234567890215%012d", i);
        const QByteArray product = item(1030, "\x8C\xAE\xAB\xAE\xAA\xAE") + item(1079, le(12345, 3)) +
                                   item(1023, "\x03\xE8\x03") + item(1212, "\x21") +
                                   item(1163, item(1305, QByteArray(serial) + "\x1D"
                                                                              "91EE06\x1D"
                                                                              "92abc"));
        const QByteArray items = item(1012, le(1709647629 + uint64_t(i), 4)) +
                                 item(1040, le(uint64_t(i), 4)) + item(1054, "\x01") +
                                 item(1020, le(12345, 3)) + item(1059, product) +
                                 item(1077, QByteArray::fromHex("000012345678"));
        body += le(3, 2) + le(uint64_t(items.size()), 2) + items;
    }
    return table + le(uint64_t(body.size()), 4) + body;
}

} // namespace

void runCrptBench()
{
    bench::TempHome home;
    createForms();
    const QString path = home.filePath(QStringLiteral("archive.crpt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(archive()) < 0)
            std::printf("crpt: the archive could not be written\n");
    }
    std::printf("crpt: an archive of %d receipts, %.1f MB\n", kDocuments,
                double(QFile(path).size()) / 1048576.0);
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const double cpuBefore = cpuMs();
    const FileCRPT::Reading reading = FileCRPT::readArchive(bytes);
    const qint64 read = timer.elapsed();
    const double readCpu = cpuMs() - cpuBefore;
    // Once more into a heap that already holds a report of this size: the first
    // reading's share of fresh pages shows as the difference.
    timer.restart();
    qint64 again = 0;
    {
        const FileCRPT::Reading second = FileCRPT::readArchive(bytes);
        again = timer.elapsed();
    }
    timer.restart();
    FileCRPT::fillCodeGrid(*Markirovka, reading.codeRows);
    const qint64 grid = timer.elapsed();
    timer.restart();
    Crpt_Form->setReport(reading.report);
    const qint64 shown = timer.elapsed();
    timer.restart();
    Crpt_Form->sbTreeClick();
    const qint64 tree = timer.elapsed();
    std::printf("  %-48s %8lld ms (under 2000), %.0f ms of CPU\n", "read and reported",
                static_cast<long long>(read), readCpu);
    std::printf("  %-48s %8lld ms\n", "read and reported again", static_cast<long long>(again));
    // The floor: as many fresh bytes as the report's lines take (their characters and
    // a position each), written once.
    const qsizetype reportBytes = reading.report.textSize() * 2 + reading.report.size() * 8;
    timer.restart();
    {
        std::vector<char> fresh(size_t(reportBytes), '\0');
        for (size_t i = 0; i < fresh.size(); i += 4096)
            fresh[i] = char(i);
        std::printf("  %-48s %8lld ms for %.0f MB\n", "floor: fresh memory of the report's size written",
                    static_cast<long long>(timer.elapsed()), double(reportBytes) / 1048576.0);
    }
    std::printf("  %-48s %8lld ms (under 1000)\n", "codes into the grid", static_cast<long long>(grid));
    std::printf("  %-48s %8lld ms\n", "report into the viewer", static_cast<long long>(shown));
    std::printf("  %-48s %8lld ms\n", "tree built", static_cast<long long>(tree));
    std::printf("  %-48s %8lld lines, %ld rows\n", "report, grid",
                static_cast<long long>(reading.report.size()), long(Markirovka->sgKod->RowCount()));
    std::printf("  %-48s %8.1f MB\n", "peak resident size", double(statusKb("VmHWM")) / 1024.0);
    destroyForms();
}

// Archives of one document of empty items (four bytes each, a report line each), of
// 60 and 240 MB: how long the reader takes to refuse them and the memory it takes.
void runCrptBombBench()
{
    for (const qsizetype megabytes : {60, 240}) {
        QByteArray bytes;
        {
            const qsizetype record = megabytes * 1024 * 1024 - 20;
            bytes = "CRPT" + le(2, 4) + le(0, 4) + le(uint64_t(record), 4) + le(1, 2) + le(0, 2);
            // Tag 1038 ("Номер смены") with an empty value, over and over.
            bytes += QByteArray("\x0E\x04\x00\x00", 4).repeated((record - 4) / 4);
        }
        const long before = statusKb("VmRSS");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        QString message;
        {
            const FileCRPT::Reading reading = FileCRPT::readArchive(bytes);
            ok = reading.ok;
            message = reading.message;
        }
        std::printf(
            "crptbomb: one document of empty items, %lld MB: %s in %lld ms, %.0f MB more at the peak\n",
            static_cast<long long>(megabytes),
            ok ? "read" : qPrintable(QStringLiteral("refused (") + message + u')'),
            static_cast<long long>(timer.elapsed()), double(statusKb("VmHWM") - before) / 1024.0);
        std::fflush(stdout);
    }
}

} // namespace bench
