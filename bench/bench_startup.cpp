#include "app/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

// The program's start inside the process: every window created as the program
// creates them, the main window shown and painted once, on a fresh home folder. The
// whole-process start (with the libraries' loading) is measured from outside against
// an empty Qt application.
namespace bench {

void runStartupBench()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());

    QElapsedTimer timer;
    timer.start();
    createForms();
    const qint64 createdMs = timer.elapsed();
    QWidget* main = createdForms().empty() ? nullptr : createdForms().front();
    if (main)
        main->grab(); // the first paint of the shown window
    const qint64 shownMs = timer.elapsed();
    std::printf("startup: %zu windows created in %lld ms, main window painted at %lld ms\n",
                createdForms().size(), static_cast<long long>(createdMs), static_cast<long long>(shownMs));
    destroyForms();

    if (oldHome.isEmpty())
        qunsetenv("TEXTORIAN_HOME");
    else
        qputenv("TEXTORIAN_HOME", oldHome);
}

} // namespace bench
