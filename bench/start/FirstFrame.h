#pragma once
// Ends the event loop as soon as a top-level widget's window has put its first
// painted frame out. Both start-up probes use it, so the program and its floor are
// timed to the same moment and end the same way.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace startprobe {

// Watches the widget's window: the expose (or update request) that paints it is
// delivered in full, with the other watchers of the window, before the loop ends.
// The moment the frame is out goes to stdout as "first frame <monotonic ns>".
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget* widget) : m_widget(widget)
    {
        m_widget->installEventFilter(this);
        m_window = m_widget->windowHandle();
        if (m_window)
            m_window->installEventFilter(this);
    }

    bool done() const { return m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_widget && e->type() == QEvent::Paint) {
            m_painted = true;
            return false;
        }
        if (m_done || m_delivering || watched != m_window ||
            (e->type() != QEvent::Expose && e->type() != QEvent::UpdateRequest))
            return false;
        m_delivering = true;
        QCoreApplication::sendEvent(m_window, e);
        m_delivering = false;
        if (m_painted && m_widget) {
            m_done = true;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
            std::printf("first frame %lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return true;
    }

private:
    QPointer<QWidget> m_widget;
    QPointer<QWindow> m_window;
    bool m_painted = false;
    bool m_delivering = false;
    bool m_done = false;
};

} // namespace startprobe
