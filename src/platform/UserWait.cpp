#include "platform/UserWait.h"

#include "platform/Guarded.h"
#include "platform/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> g_panelDelay{700};
// How often a shown panel checks it is still on the active window and in front.
constexpr int kKeepMs = 250;
// When the operation under an hourglass began to wait (the main thread's alone);
// invalid while none has.
QElapsedTimer g_operationWaiting;

bool showing(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// The window the panel goes on: the active one; without one the window that was active
// when the wait began, a modal dialog, or any window shown.
QWidget* waitingWindow(QWidget* began)
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (showing(began))
        return began;
    if (QWidget* modal = QApplication::activeModalWidget(); showing(modal))
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup)
            return w;
    return nullptr;
}

// The mouse's presses, releases and moves, on a window or on its frame.
bool isMouse(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// The user's own doing: what a wait takes from the windows.
bool isUserInput(QEvent::Type type)
{
    if (isMouse(type))
        return true;
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Whether the event goes to a box opened since `modalBefore` was the modal window:
// such a box is the program asking, and Qt keeps the windows under it from the input.
bool toNewBox(QObject* watched, const QWidget* modalBefore)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == modalBefore)
        return false;
    if (QWidget* popup = QApplication::activePopupWidget())
        modal = popup;
    if (watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        return w->window() == modal;
    }
    return watched->isWindowType() && modal->windowHandle() == watched;
}

// Input posted to the windows that they have not had yet goes without being delivered.
void removeQueuedInput()
{
    for (int type = QEvent::None + 1; type < QEvent::User; ++type)
        if (isUserInput(QEvent::Type(type)))
            QCoreApplication::removePostedEvents(nullptr, type);
}

} // namespace

UserWait::UserWait()
{
    start();
}

UserWait::UserWait(int pauseMs, bool stoppable) : m_stoppable(stoppable), m_pauseMs(std::max(1, pauseMs))
{
    start();
    if (m_active)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void UserWait::start()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    m_active = app && QThread::currentThread() == app->thread();
    if (!m_active)
        return;
    m_clock.start();
    // A pause runs its time whatever was stopped before it.
    m_stopped = m_pauseMs == 0 && operationStopped();
    m_window = QApplication::activeWindow();
    m_modal = QApplication::activeModalWidget();
    app->installEventFilter(this);
    qint64 delay = panelDelay();
    if (isBusy()) {
        // One operation's waits count from its first: each of many short requests
        // would end before a delay of its own and the user would never see the stop.
        if (!g_operationWaiting.isValid())
            g_operationWaiting.start();
        else
            delay = std::max<qint64>(0, delay - g_operationWaiting.elapsed());
    }
    if (delay <= 0)
        showPanel();
    else
        m_timer = startTimer(int(delay));
}

UserWait::~UserWait()
{
    if (!m_active)
        return;
    m_ending = true;
    m_onStop = nullptr; // what it would stop has ended with the wait
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    delete m_panel.data();
    // What is still queued for the windows is dropped with the rest, not handed to them
    // now that they take input again.
    removeQueuedInput();
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_pauseMs > 0)
        QGuiApplication::restoreOverrideCursor();
}

int UserWait::panelDelay()
{
    return g_panelDelay.load();
}

void UserWait::setPanelDelay(int ms)
{
    g_panelDelay = ms;
}

void UserWait::operationEnded()
{
    g_operationWaiting.invalidate();
}

void UserWait::setOnStop(std::function<void()> onStop)
{
    m_onStop = std::move(onStop);
    if (m_stopped && m_onStop)
        m_onStop();
}

void UserWait::stop()
{
    if (!m_active || m_stopped || m_ending || !m_stoppable)
        return;
    m_stopped = true;
    m_stoppedHere = true;
    setOperationStopped();
    if (m_onStop)
        m_onStop();
}

void UserWait::received(qint64 bytes)
{
    m_received = bytes;
    if (m_text && m_pauseMs == 0)
        m_text->setText(m_said.isEmpty()
                            ? QStringLiteral("Ожидание ответа сервера… получено байт: %1").arg(bytes)
                            : m_said);
}

void UserWait::setText(const QString& text)
{
    m_said = text;
    received(m_received);
}

void UserWait::timerEvent(QTimerEvent*)
{
    if (m_ending)
        return;
    if (!m_panel) {
        killTimer(m_timer);
        m_timer = 0;
        showPanel();
        return;
    }
    // The user may have gone to another window of the program, and a window may have
    // raised a child of its own over the panel.
    QWidget* active = QApplication::activeWindow();
    if (active && active != m_panel->window() && !m_panel->isAncestorOf(active)) {
        m_panel->setParent(active);
        placePanel(active);
    }
    m_panel->raise();
    showProgress();
}

void UserWait::showProgress()
{
    if (m_pauseMs == 0 || !m_text)
        return;
    const qint64 left = std::max<qint64>(0, m_pauseMs - m_clock.elapsed());
    m_text->setText(QStringLiteral("Ожидание… осталось %1 с").arg((left + 999) / 1000));
    if (m_bar)
        m_bar->setValue(int(std::min<qint64>(m_pauseMs, m_clock.elapsed())));
}

void UserWait::showPanel()
{
    if (m_panel)
        return;
    QWidget* window = waitingWindow(m_window);
    if (!window) {
        // No window shows yet: looked for again, so the stop comes as soon as one does.
        m_timer = startTimer(kKeepMs);
        return;
    }
    auto* panel = new QFrame(window);
    panel->setObjectName(QStringLiteral("pStopWait"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(panel);
    auto* bar = new QProgressBar(panel);
    // A pause fills its time; how long an answer takes is not known.
    bar->setRange(0, m_pauseMs);
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    m_bar = bar;
    m_text = new QLabel(panel);
    row->addWidget(bar);
    row->addWidget(m_text, 1);
    if (m_stoppable) {
        auto* button = new QPushButton(QStringLiteral("Прервать (Esc)"), panel);
        button->setObjectName(QStringLiteral("btnStopWait"));
        // A click on it leaves the focus where it is: the focused field is not left.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, guarded([this] { stop(); }));
    }
    m_panel = panel;
    if (m_pauseMs > 0)
        showProgress();
    else
        received(m_received);
    panel->adjustSize();
    panel->resize(std::max(panel->width(), 420), panel->height());
    placePanel(window);
    m_timer = startTimer(kKeepMs);
}

void UserWait::placePanel(QWidget* window)
{
    m_panel->move(std::max(0, (window->width() - m_panel->width()) / 2),
                  std::max(0, (window->height() - m_panel->height()) / 2));
    m_panel->raise();
    m_panel->show();
}

bool UserWait::onPanel(QObject* watched, QEvent* event) const
{
    if (!m_panel || !m_panel->isVisible())
        return false;
    if (watched->isWidgetType())
        return watched == m_panel || m_panel->isAncestorOf(static_cast<QWidget*>(watched));
    if (!watched->isWindowType() || m_panel->window()->windowHandle() != watched)
        return false;
    const auto* mouse = dynamic_cast<const QSinglePointEvent*>(event);
    const QRect area(m_panel->mapTo(m_panel->window(), QPoint(0, 0)), m_panel->size());
    return mouse && area.contains(mouse->position().toPoint());
}

bool UserWait::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()) && event->type() != QEvent::Close)
        return false;
    if (toNewBox(watched, m_modal))
        return false;
    // The panel's stop button takes the mouse; Esc stops the wait.
    if (isMouse(event->type()))
        return !onPanel(watched, event);
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            stop();
        return true;
    }
    // A shortcut override is taken, so that no shortcut of a window fires; the user
    // closing a window is refused (a program's own close is kept).
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return event->type() != QEvent::Close || event->spontaneous();
}

} // namespace platform
