#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QLabel;
class QFrame;
class QProgressBar;

namespace platform {

// A wait that the user sits through on the main thread: a wait on a server, or a
// fixed pause of the system (pumpWait), and its stop.
//
// While one lives, the windows keep painting and their timers run, but what the user
// does goes nowhere: keys, clicks, the wheel, drops, shortcuts and window closing are
// dropped, and so is what is still queued when the wait ends, so nothing typed or
// clicked meanwhile starts or changes anything later. A box that the program opens
// during the wait (a modal window that was not up when it began) takes the user's
// input as usual. Esc, and the button of the wait's panel, stop a wait on a server
// and a pause that may be stopped: the stop handler set by the waiting code runs at
// once. In any other pause Esc is dropped with the rest.
//
// The panel (`pStopWait`: a bar, what has come so far or the time left of a pause,
// the button `btnStopWait` when the wait may be stopped) shows on the active window
// once the wait has lasted panelDelay() milliseconds, so short waits show nothing
// but a pause's busy cursor. The waits of one operation under an hourglass share
// that delay from the operation's first wait on: an operation of many short requests
// shows the panel in each of its waits once it has lasted panelDelay(). Without an
// active window the panel goes on the window that was active when the wait began (or
// is looked for again until one shows), and it follows the active window and stays in
// front of its siblings while the wait lasts.
//
// A stop during an operation under an hourglass (ScopedHourglass) stops the rest of
// it: every later wait on a server ends as stopped at once until the last hourglass
// goes.
//
// Outside the main thread of a widget application the wait is inert: no panel, no
// hold on input, and nothing stops it.
class UserWait : public QObject
{
public:
    // A wait on a server.
    UserWait();
    // A fixed pause of `ms` milliseconds: the busy cursor, and the panel with the time
    // left; Esc and the panel's button stop it only when it is `stoppable`.
    UserWait(int pauseMs, bool stoppable);
    ~UserWait() override;
    UserWait(const UserWait&) = delete;
    UserWait& operator=(const UserWait&) = delete;

    // Whether this wait takes the user's input (the main thread of a widget application).
    bool active() const { return m_active; }
    // Whether it was stopped (by the user now, or by a stop earlier in the operation).
    bool stopped() const { return m_stopped; }
    // Whether the user stopped this very wait (not an earlier one of the operation).
    bool stoppedHere() const { return m_stoppedHere; }
    // Runs at the stop; a wait stopped already runs it when it is set.
    void setOnStop(std::function<void()> onStop);
    // The bytes of the answer that have come so far, shown on the panel.
    void received(qint64 bytes);
    // What the panel says instead, for a wait on the program's own work.
    void setText(const QString& text);
    // Stops the wait as the panel's button and Esc do.
    void stop();

    static int panelDelay();
    static void setPanelDelay(int ms);
    // The operation under an hourglass ended (its last ScopedHourglass went): the next
    // operation's waits count the delay afresh.
    static void operationEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void showPanel();
    void showProgress();
    void placePanel(QWidget* window);
    bool onPanel(QObject* watched, QEvent* event) const;

    bool m_active = false;
    bool m_stoppable = true;
    bool m_ending = false;
    int m_pauseMs = 0; // a fixed pause; 0 for a wait on a server
    bool m_stopped = false;
    bool m_stoppedHere = false;
    qint64 m_received = 0;
    QString m_said; // set by setText
    std::function<void()> m_onStop;
    QPointer<QWidget> m_window; // active when the wait began
    QPointer<QFrame> m_panel;
    QPointer<QLabel> m_text;
    QPointer<QProgressBar> m_bar;
    QPointer<QWidget> m_modal; // the modal window up when the wait began
    QElapsedTimer m_clock;
    int m_timer = 0;

    void timerEvent(QTimerEvent* event) override;
};

} // namespace platform
