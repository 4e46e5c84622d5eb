#include "BenchHome.h"
#include "app/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <cstdio>

// The program's start inside the process. The whole-process start (with the
// libraries' loading) is measured from outside: textorian_startmain against
// textorian_emptyapp (scripts/bench-start.py).
namespace bench {

namespace {

// Runs the start on a fresh home folder as the program does: the main window created,
// shown and painted once with what its first frame shows, then the rest of its tabs
// and every other window.
void runStart()
{
    bench::TempHome home;

    QElapsedTimer timer;
    timer.start();
    createFormsOnceShown();
    QWidget* main = createdForms().empty() ? nullptr : createdForms().front();
    if (main)
        main->grab(); // the first paint of the shown window
    const qint64 shownMs = timer.elapsed();
    // The moment on the system clock too, so a script can time from the process start.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("startup: main window painted at %lld ms (clock %lld us)\n", static_cast<long long>(shownMs),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
    createOtherForms();
    std::printf("startup: the other %zu windows created by %lld ms\n", createdForms().size() - 1,
                static_cast<long long>(timer.elapsed()));
    destroyForms();
}

} // namespace

void runStartupBench()
{
    runStart();
}

} // namespace bench
