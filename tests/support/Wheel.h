#pragma once

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>

namespace testsupport {

// Turns the mouse wheel by `notches` (down for a negative count) with the mouse at `at`
// in `over`, as the window system delivers it.
inline void wheel(QWidget* over, int notches, QPoint at)
{
    QWheelEvent e(at, over->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
}

// The same with the mouse over the middle of `over`.
inline void wheel(QWidget* over, int notches)
{
    wheel(over, notches, over->rect().center());
}

} // namespace testsupport
