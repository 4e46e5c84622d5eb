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

} // namespace

UserWait::UserWait()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    m_active = app && QThread::currentThread() == app->thread();
    if (!m_active)
        return;
    m_stopped = operationStopped();
    m_window = QApplication::activeWindow();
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
    QCoreApplication::instance()->removeEventFilter(this);
    delete m_panel.data();
    // The keys typed during the wait go to their windows now, in their order; after a
    // stop they belonged to what was stopped.
    if (!m_stopped)
        for (Held& held : m_held)
            if (held.window)
                QCoreApplication::postEvent(held.window, held.event.release());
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
    if (!m_active || m_stopped)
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
    if (m_text)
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
    bar->setRange(0, 0); // busy: how long the answer takes is not known
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    m_text = new QLabel(panel);
    auto* button = new QPushButton(QStringLiteral("Прервать (Esc)"), panel);
    button->setObjectName(QStringLiteral("btnStopWait"));
    // A click on it leaves the focus where it is: the focused field is not left.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(bar);
    row->addWidget(m_text, 1);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, this, guarded([this] { stop(); }));
    m_panel = panel;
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
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stop();
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyRelease:
        // A key comes to its window from the system first; it is held there, and the
        // copy a window hands on to its widget never comes.
        if (watched->isWindowType() && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            m_held.push_back(
                {QPointer<QWindow>(static_cast<QWindow*>(watched)), std::unique_ptr<QEvent>(event->clone())});
        return true;
    case QEvent::ShortcutOverride:
        // Taken, so that no shortcut of a window fires.
        event->accept();
        return true;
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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return !onPanel(watched, event);
    case QEvent::Close:
        // The user closing a window while it waits; the wait's own end closes nothing.
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace platform
