#include "platform/UserWait.h"

#include "platform/Guarded.h"
#include "platform/Wait.h"

#include <QApplication>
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

QWidget* waitingWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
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
    app->installEventFilter(this);
    const int delay = panelDelay();
    if (delay <= 0)
        showPanel();
    else
        m_timer = startTimer(delay);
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
        m_text->setText(QStringLiteral("Ожидание ответа сервера… получено байт: %1").arg(bytes));
}

void UserWait::timerEvent(QTimerEvent*)
{
    killTimer(m_timer);
    m_timer = 0;
    showPanel();
}

void UserWait::showPanel()
{
    QWidget* window = waitingWindow();
    if (!window || m_panel)
        return;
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
    panel->move((window->width() - panel->width()) / 2, (window->height() - panel->height()) / 2);
    panel->raise();
    panel->show();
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
