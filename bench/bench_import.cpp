/*
 * Times the import of a generated 100,000-code file into the application's main window. orderFile
 * builds the text in memory; runImportBench writes it to a temporary directory, creates the forms,
 * opens the file through Markirovka and prints the times, the peak memory and any wrong split of
 * the codes. The environment variables and the wait scale hold for the whole process, so they are
 * set before the forms exist and put back after destroyForms.
 */
#include "BenchMemory.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

// Opening a 100,000-code order-station file (every code with its "91"/"92" tail)
// through the code-file import into the shown main window.
namespace bench {

namespace {

constexpr int kImportCodes = 100000;

// "01" GTIN "21" serial GS "91" key GS "92" crypto code, CR LF after each.
QByteArray orderFile()
{
    static const char digits[] = "0123456789";
    static const char serialChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&'()*+,-./:;<=>?_\"";
    static const char cryptoChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    // The fixed seed gives the same codes in each run, so that times can be compared.
    QRandomGenerator random(20240601);
    auto pick = [&random](QByteArray& out, const char* alphabet, int size, int count) {
        for (int i = 0; i < count; ++i)
            out += alphabet[random.bounded(size)];
    };
    QByteArray text;
    // One line is 31 bytes of code (2 + 14 + 2 + 13), 7 of GS, "91" and key, 47 of GS, "92" and
    // crypto code, and 2 of CR LF: 87, or 8.7 MB in all.
    text.reserve(kImportCodes * 87);
    for (int i = 0; i < kImportCodes; ++i) {
        text += "01";
        pick(text, digits, 10, 14);
        text += "21";
        pick(text, serialChars, int(sizeof serialChars) - 1, 13);
        // Split in two literals because a hex escape takes in every hex digit that follows:
        // "\x1d91" would not be GS and "91".
        text += "\x1d"
                "91";
        pick(text, cryptoChars, int(sizeof cryptoChars) - 1, 4);
        text += "\x1d"
                "92";
        pick(text, cryptoChars, int(sizeof cryptoChars) - 1, 44);
        text += "\r\n";
    }
    return text;
}

} // namespace

void runImportBench()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());

    const QString path = home.filePath(QStringLiteral("order_bench_gtin_04601234567890_quantity_100000.csv"));
    {
        // The inner block closes the file, so its size and the import see all bytes written.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(orderFile()) < 0) {
            std::printf("import: cannot write %s\n", qPrintable(path));
            return;
        }
    }
    const double fileMb = double(QFile(path).size()) / 1e6;

    const double scale = platform::waitScale();
    platform::setWaitScale(0);
    createForms();
    for (int i = 0; i < 3; ++i)
        platform::pumpEvents();

    const long rssBefore = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    Markirovka->OpenCodeFiles({path}, 1);
    const qint64 importMs = timer.elapsed();
    platform::pumpEvents(); // the grid's one change notice and the first paint
    const qint64 paintedMs = timer.elapsed();
    // Read before the second fitting, which could otherwise raise the import's figure.
    const long peak = statusKb("VmHWM");
    // The column fitting again on the same rows: its share of the import.
    timer.restart();
    Markirovka->CorrektColumn();
    const qint64 fitMs = timer.elapsed();

    const platform::StringGrid* grid = Markirovka->sgKod;
    std::printf(
        "import: %d codes (%.1f MB) into the shown main window: %lld ms, %lld ms with the first paint "
        "(target < 500 ms)\n",
        grid->RowCount(), fileMb, static_cast<long long>(importMs), static_cast<long long>(paintedMs));
    std::printf("import: of which fitting the columns (CorrektColumn) about %lld ms\n",
                static_cast<long long>(fitMs));
    std::printf("import: peak RSS %.1f MB%s (before the import %.1f MB; target < 150 MB)\n", peak / 1024.0,
                peakReset ? " during the import" : " of the process", rssBefore / 1024.0);
    // The first row's code must be 31 characters and the last row's tail 54, both GS characters
    // included (1 + 2 + 4 + 1 + 2 + 44).
    if (grid->Cells(1, 0).size() != 31 || grid->Cells(2, kImportCodes - 1).size() != 54)
        std::printf("import: unexpected split of the codes\n");

    destroyForms();
    platform::setWaitScale(scale);
    // A null array means the variable was unset, so it is removed again rather than set to an
    // empty value.
    auto restore = [](const char* name, const QByteArray& old) {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    };
    restore("TEXTORIAN_HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldConfig);
}

} // namespace bench
