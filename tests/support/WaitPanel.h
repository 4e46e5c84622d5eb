#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

// What the user does during a wait: presses the wait panel's stop button as soon as
// the panel shows, looking again every millisecond until it does.
inline void pressStopWhenShown()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(w);
            button && button->objectName() == QLatin1String("btnStopWait") && button->isVisible()) {
            button->click();
            return;
        }
    QTimer::singleShot(1, &pressStopWhenShown);
}

} // namespace testsupport
