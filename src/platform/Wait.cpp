/*
 * Runs fixed pauses as nested event loops and keeps the state that a long operation's waits share.
 * Unless it is Pause::TakesInput, a pause with time to run goes through UserWait, which holds back
 * input and can quit the loop early. A stop is noted for the operation while an hourglass is up,
 * and for the innermost StoppablePauses scope of the thread; the last hourglass to go clears the
 * operation's flag. Apart from that, an application-wide event filter returns the focus to
 * controls that were disabled while they had it.
 */
#include "platform/Wait.h"

#include "platform/Guarded.h"
#include "platform/StoppablePauses.h"
#include "platform/UserWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

namespace {
std::atomic<double> g_scale{1.0};
int g_busy = 0;
bool g_operationStopped = false;
// The StoppablePauses scopes open on this thread, and whether a pause of the
// innermost was stopped.
thread_local int g_stoppableScopes = 0;
thread_local bool g_scopePauseStopped = false;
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

bool pumpWait(int ms, Pause kind)
{
    // The fraction is cut off, so a short pause can vanish: 15 ms at scale 0.05 is 0.75, hence 0,
    // and the pending events are processed once instead.
    const int scaled = int(ms * g_scale.load());
    if (!QCoreApplication::instance())
        return true;
    if (scaled <= 0) {
        pumpEvents();
        return true;
    }
    QEventLoop loop;
    QTimer::singleShot(scaled, &loop, &QEventLoop::quit);
    if (kind == Pause::TakesInput) {
        loop.exec();
        return true;
    }
    // Declared after the loop so that it is destroyed first: its stop handler holds a reference to
    // the loop. An open StoppablePauses scope makes even a plain Pause::Waits stoppable.
    UserWait wait(scaled, kind == Pause::Stoppable || g_stoppableScopes > 0);
    wait.setOnStop([&loop] { loop.quit(); });
    loop.exec();
    if (wait.stoppedHere() && g_stoppableScopes > 0)
        g_scopePauseStopped = true;
    return !wait.stoppedHere();
}

StoppablePauses::StoppablePauses() : m_outerStopped(g_scopePauseStopped)
{
    ++g_stoppableScopes;
    g_scopePauseStopped = false;
}

StoppablePauses::~StoppablePauses()
{
    --g_stoppableScopes;
    // A stop in an inner scope counts for the outer one too: with the outer unstopped and the
    // inner stopped, false || true leaves true.
    g_scopePauseStopped = m_outerStopped || g_scopePauseStopped;
}

bool StoppablePauses::stopped() const
{
    return g_scopePauseStopped;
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

namespace {

// Keeps the focus of a control that is disabled with it (see keepFocusOfDisabledControls).
class FocusKeeper : public QObject
{
public:
    explicit FocusKeeper(QApplication* app) : QObject(app)
    {
        app->installEventFilter(this);
        // Qt emits focusChanged after it has sent FocusOut, so the filter below has already set
        // m_leaving by now. It is cleared before the focus goes to the window, because that move
        // emits focusChanged again.
        connect(app, &QApplication::focusChanged, this, guarded([this](QWidget* old, QWidget* now) {
                    if (!old || old != m_leaving)
                        return;
                    m_leaving = nullptr;
                    // Qt hands the focus of a control it disables to the next one of its window.
                    if (now && now != old->window() && now->window() == old->window()) {
                        m_kept.push_back(old);
                        old->window()->setFocus(Qt::OtherFocusReason);
                    }
                }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusOut && !w->isEnabled()) {
            // A control loses the focus by being disabled (the user's Tab leaves an enabled one).
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                m_leaving = w;
        } else if (event->type() == QEvent::EnabledChange && w->isEnabled()) {
            std::erase_if(m_kept, [](const QPointer<QWidget>& kept) { return kept.isNull(); });
            const auto it = std::find(m_kept.begin(), m_kept.end(), w);
            if (it != m_kept.end()) {
                // Forgotten even when the focus is not given back, so that a later enabling cannot
                // pull it away from the user.
                m_kept.erase(it);
                // Still with the window: the user has not put it elsewhere meanwhile.
                if (w->isVisible() && w->window()->focusWidget() == w->window())
                    w->setFocus(Qt::OtherFocusReason);
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_leaving;
    std::vector<QPointer<QWidget>> m_kept;
};

} // namespace

void keepFocusOfDisabledControls()
{
    // The application object owns the keeper; the pointer turns null when it is deleted, so a
    // later application object gets a keeper of its own.
    static QPointer<FocusKeeper> keeper;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && !keeper)
        keeper = new FocusKeeper(app);
}

bool operationStopped()
{
    return g_operationStopped;
}

void setOperationStopped()
{
    // Without an hourglass the flag stays false, as no last hourglass would come to clear it.
    g_operationStopped = g_busy > 0;
}

} // namespace platform
