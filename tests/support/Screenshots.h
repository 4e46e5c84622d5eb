#pragma once
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

namespace testsupport {

// Saves a grab of `w` as `name` into the folder the environment variable
// TEXTORIAN_SCREENSHOTS names, once the layouts of panels just shown or hidden are
// applied; without the variable nothing is grabbed.
inline void screenshot(QWidget* w, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name));
    }
}

// Runs `act` on the next modal window of type W once it is shown.
template <typename W, typename F> void whenModal(F act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

} // namespace testsupport
