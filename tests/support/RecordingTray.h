#pragma once
#include "platform/TrayNotifier.h"

#include <QList>

namespace testsupport {

// The tray of the tests: installs itself as the program's notifier while it lives and
// records the icon's state and every balloon notice.
class RecordingTray : public platform::TrayNotifier
{
public:
    struct Balloon
    {
        QString title;
        QString text;
        platform::BalloonKind kind = platform::BalloonKind::None;
        int timeoutMs = 0;
    };

    RecordingTray();
    ~RecordingTray() override;
    RecordingTray(const RecordingTray&) = delete;
    RecordingTray& operator=(const RecordingTray&) = delete;

    void show(const QIcon& icon, const QString& tip) override;
    void hide() override;
    bool visible() const override { return m_visible; }
    void balloon(const QString& title, const QString& text, platform::BalloonKind kind,
                 int timeoutMs) override;
    void hideBalloon() override;

    QString tip() const { return m_tip; }
    QIcon icon() const { return m_icon; }
    // Every notice shown, in order.
    QList<Balloon> balloons() const { return m_balloons; }
    Balloon lastBalloon() const { return m_balloons.isEmpty() ? Balloon() : m_balloons.last(); }
    // Whether a notice is up: shown and not taken away since.
    bool balloonShown() const { return m_balloonShown; }
    // How often the current notice was taken away explicitly.
    int balloonHides() const { return m_balloonHides; }
    void clear();

private:
    bool m_visible = false;
    QString m_tip;
    QIcon m_icon;
    QList<Balloon> m_balloons;
    bool m_balloonShown = false;
    int m_balloonHides = 0;
};

} // namespace testsupport
