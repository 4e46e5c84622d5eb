/*
 * Switches a widget's updates off for the lifetime of an object and lets a paint through from
 * tick(). m_owner records whether updates were on at construction; only then does the object touch
 * them, so an inner pause leaves the switching to the outer one.
 */
#include "platform/PaintPause.h"

namespace platform {

namespace {
int g_defaultIntervalMs = 300;
} // namespace

int PaintPause::defaultInterval()
{
    return g_defaultIntervalMs;
}

void PaintPause::setDefaultInterval(int ms)
{
    g_defaultIntervalMs = ms;
}

PaintPause::PaintPause(QWidget& widget, int intervalMs)
    : m_widget(&widget), m_intervalMs(intervalMs < 0 ? g_defaultIntervalMs : intervalMs),
      m_owner(widget.updatesEnabled())
{
    if (m_owner)
        widget.setUpdatesEnabled(false);
    m_sincePaint.start();
}

PaintPause::~PaintPause()
{
    // Switching updates on schedules one paint of the whole widget.
    if (m_owner && m_widget)
        m_widget->setUpdatesEnabled(true);
}

void PaintPause::tick()
{
    if (!m_owner || !m_widget)
        return;
    if (m_sincePaint.elapsed() >= m_intervalMs) {
        m_widget->setUpdatesEnabled(true);
        // repaint() paints at once, before updates go off again below.
        m_widget->repaint();
        m_sincePaint.restart();
    }
    m_widget->setUpdatesEnabled(false);
}

} // namespace platform
