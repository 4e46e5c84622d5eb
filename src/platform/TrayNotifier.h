#pragma once
#include <QIcon>
#include <QPointer>
#include <QString>

class QSystemTrayIcon;

namespace platform {

// Icon of a balloon notice; the values are the system's own icon kinds.
enum class BalloonKind
{
    None = 0,
    Info = 1,
    Warning = 2,
    Error = 3
};

// The main window's notification-area icon and its balloon notices. The program
// installs the Qt one; tests install a recording one.
class TrayNotifier
{
public:
    virtual ~TrayNotifier() = default;

    // Shows the icon with its tool tip.
    virtual void show(const QIcon& icon, const QString& tip) = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // Shows a balloon notice; the current one, if any, goes first.
    virtual void balloon(const QString& title, const QString& text, BalloonKind kind, int timeoutMs) = 0;
    // Takes the current balloon notice away.
    virtual void hideBalloon() = 0;
};

// QSystemTrayIcon. Where the desktop has no notification area (headless runs) it only
// keeps its state.
class QtTrayNotifier : public TrayNotifier
{
public:
    // The longest title and text a notice shows; longer ones are cut.
    static constexpr int MaxTitle = 63;
    static constexpr int MaxText = 255;

    QtTrayNotifier();
    ~QtTrayNotifier() override;

    void show(const QIcon& icon, const QString& tip) override;
    void hide() override;
    bool visible() const override { return m_visible; }
    void balloon(const QString& title, const QString& text, BalloonKind kind, int timeoutMs) override;
    void hideBalloon() override;

private:
    QSystemTrayIcon* icon();

    // Owned by the application object and deleted when it quits, so that it never
    // outlives the window system.
    QPointer<QSystemTrayIcon> m_icon;
    bool m_visible = false;
};

// The installed notifier. Without one installed, the Qt one is used.
TrayNotifier& trayNotifier();
// Installs a notifier (not owned); nullptr restores the Qt one.
void setTrayNotifier(TrayNotifier* notifier);

} // namespace platform
