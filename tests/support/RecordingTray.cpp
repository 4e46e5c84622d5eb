/*
 * Keeps the tray calls of the program in plain members for a test to read back; construction
 * registers the object as notifier and destruction unregisters it.
 */
#include "support/RecordingTray.h"

namespace testsupport {

RecordingTray::RecordingTray()
{
    platform::setTrayNotifier(this);
}

RecordingTray::~RecordingTray()
{
    platform::setTrayNotifier(nullptr);
}

void RecordingTray::show(const QIcon& icon, const QString& tip)
{
    m_visible = true;
    m_icon = icon;
    m_tip = tip;
}

void RecordingTray::hide()
{
    m_visible = false;
}

void RecordingTray::balloon(const QString& title, const QString& text, platform::BalloonKind kind,
                            int timeoutMs)
{
    m_balloons.append({title, text, kind, timeoutMs});
    m_balloonShown = true;
}

void RecordingTray::hideBalloon()
{
    ++m_balloonHides;
    m_balloonShown = false;
}

void RecordingTray::clear()
{
    // The icon, its tip and its visibility stay as last set.
    m_balloons.clear();
    m_balloonShown = false;
    m_balloonHides = 0;
}

} // namespace testsupport
