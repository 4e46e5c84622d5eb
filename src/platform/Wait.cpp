#include "platform/Wait.h"

#include "platform/UserWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>

namespace platform {

namespace {
std::atomic<double> g_scale{1.0};
int g_busy = 0;
bool g_operationStopped = false;
} // namespace

void setWaitScale(double scale)
{
    g_scale = scale < 0 ? 0 : scale;
}
double waitScale()
{
    return g_scale;
}

void pumpEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void pumpWait(int ms)
{
    const int scaled = int(ms * g_scale.load());
    if (!QCoreApplication::instance()) {
        return;
    }
    if (scaled <= 0) {
        pumpEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(scaled, &loop, &QEventLoop::quit);
    loop.exec();
}

ScopedHourglass::ScopedHourglass()
{
    ++g_busy;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

ScopedHourglass::~ScopedHourglass()
{
    if (--g_busy == 0) {
        g_operationStopped = false;
        UserWait::operationEnded();
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

bool isBusy()
{
    return g_busy > 0;
}

bool operationStopped()
{
    return g_operationStopped;
}

void setOperationStopped()
{
    g_operationStopped = g_busy > 0;
}

} // namespace platform
