#include "platform/TrayNotifier.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace platform {

namespace {
TrayNotifier* g_notifier = nullptr;

QSystemTrayIcon::MessageIcon messageIcon(BalloonKind kind)
{
    switch (kind) {
    case BalloonKind::Info:
        return QSystemTrayIcon::Information;
    case BalloonKind::Warning:
        return QSystemTrayIcon::Warning;
    case BalloonKind::Error:
        return QSystemTrayIcon::Critical;
    case BalloonKind::None:
        break;
    }
    return QSystemTrayIcon::NoIcon;
}
} // namespace

QtTrayNotifier::QtTrayNotifier() = default;
QtTrayNotifier::~QtTrayNotifier()
{
    delete m_icon.data();
}

QSystemTrayIcon* QtTrayNotifier::icon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(QCoreApplication::instance());
        // Gone before the application object tears the window system down: as its
        // child alone the icon would be deleted after that, and crash the exit.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_icon,
                         &QObject::deleteLater);
    }
    return m_icon.data();
}

void QtTrayNotifier::show(const QIcon& icon, const QString& tip)
{
    m_visible = true;
    if (auto* i = this->icon()) {
        i->setIcon(icon);
        i->setToolTip(tip);
        i->show();
    }
}

void QtTrayNotifier::hide()
{
    m_visible = false;
    if (m_icon)
        m_icon->hide();
}

void QtTrayNotifier::balloon(const QString& title, const QString& text, BalloonKind kind, int timeoutMs)
{
    hideBalloon();
    // A notice needs its icon in the notification area.
    if (!m_visible || !m_icon || !QSystemTrayIcon::supportsMessages())
        return;
    m_icon->showMessage(title.left(MaxTitle), text.left(MaxText), messageIcon(kind), timeoutMs);
}

void QtTrayNotifier::hideBalloon()
{
    // Qt has no call to withdraw a notice; a new one replaces the current one.
}

TrayNotifier& trayNotifier()
{
    static QtTrayNotifier qtNotifier;
    return g_notifier ? *g_notifier : qtNotifier;
}

void setTrayNotifier(TrayNotifier* notifier)
{
    g_notifier = notifier;
}

} // namespace platform
