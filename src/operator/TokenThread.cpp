#include "operator/TokenThread.h"

#include "operator/TokenState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include <atomic>
#include <mutex>

namespace {

// Touched on the GUI thread only.
QPointer<TTokenThread> g_running;
std::atomic<bool> g_stopping{false};

std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

} // namespace

TTokenThread::TTokenThread(Signer sign, EndHandler onDone, std::function<void(const QString&)> showError)
    : m_sign(std::move(sign)), m_onDone(std::move(onDone)), m_showError(std::move(showError))
{
}

TTokenThread* TTokenThread::start(Signer sign, EndHandler onDone,
                                  std::function<void(const QString&)> showError)
{
    if (g_running)
        return nullptr;
    g_stopping = false;
    auto* thread = new TTokenThread(std::move(sign), std::move(onDone), std::move(showError));
    // finished is delivered to the GUI thread (the object lives there).
    connect(thread, &QThread::finished, thread, [thread] {
        g_running = nullptr;
        if (thread->m_onDone)
            thread->m_onDone(*thread);
        thread->deleteLater();
    });
    g_running = thread;
    thread->QThread::start();
    return thread;
}

bool TTokenThread::running()
{
    return !g_running.isNull();
}

void TTokenThread::stopAndJoin()
{
    if (!g_running)
        return;
    g_stopping = true;
    QPointer<TTokenThread> thread = g_running;
    thread->requestInterruption();
    if (!thread->isFinished()) {
        QEventLoop loop;
        connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        if (!thread->isFinished())
            loop.exec();
    }
    if (thread) {
        thread->wait();
        // A thread that ended before the join began has its end handler still in the
        // queue: it runs now, so no renewal reads as running after the join. The
        // handler (connected before the loop's quit) has run otherwise; either way the
        // object goes away there.
        QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
    }
}

void TTokenThread::setClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

void TTokenThread::run()
{
    QObject* gui = QCoreApplication::instance();
    const Signer signOnGui = [this, gui](const QByteArray& data, bool attached) {
        QString signature;
        QMetaObject::invokeMethod(
            gui,
            [&] {
                if (!g_stopping && m_sign)
                    signature = m_sign(data, attached);
            },
            Qt::BlockingQueuedConnection);
        return signature;
    };
    std::function<QDateTime()> clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    m_result = OperatorToken::renew(
        signOnGui, [this] { return isInterruptionRequested() || g_stopping; }, clock);
    // A stop refuses the pending signature; that must not read as a failed renewal,
    // whose end handler would drop the stored exchange.
    if (m_result.stopped || isInterruptionRequested() || g_stopping) {
        m_result.error.clear();
        m_result.stopped = true;
        return;
    }

    if (!m_result.error.isEmpty()) {
        if (m_showError)
            QMetaObject::invokeMethod(
                gui, [this] { m_showError(m_result.error); }, Qt::BlockingQueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            gui, [this] { TokenState::holdToken(m_result.token, m_result.tokenDate); },
            Qt::BlockingQueuedConnection);
    }
}
