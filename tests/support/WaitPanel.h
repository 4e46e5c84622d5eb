#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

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

// What the user does once a wait shows (its panel, with the panel delay set to 0):
// `act` runs once, as soon as the panel is up on some window (and, where `saying` is
// given, its text starts so: a pause, not the requests before it), looked for every
// millisecond; the timer belongs to `owner`, so nothing runs once it is gone.
inline void whenTheWaitShows(QObject* owner, std::function<void()> act, const QString& saying = {})
{
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act), saying] {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("pStopWait") && w->isVisible() &&
                (saying.isEmpty() || w->findChild<QLabel*>()->text().startsWith(saying))) {
                poll->stop();
                poll->deleteLater();
                act();
                return;
            }
    });
    poll->start(1);
}

} // namespace testsupport
