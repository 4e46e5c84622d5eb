#include "platform/BoxWheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace platform {

namespace {

// A box whose value the wheel steps through.
bool stepsUnderWheel(const QObject* o)
{
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

bool holdsFocus(const QWidget* box)
{
    const QWidget* focused = QApplication::focusWidget();
    return box->hasFocus() || (focused && box->isAncestorOf(focused));
}

class BoxWheel : public QObject
{
public:
    explicit BoxWheel(QApplication* app) : QObject(app) { app->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // Qt gives a box of the wheel-focus policy the focus at the first notch over
            // it, before the box sees the notch: such a box takes the focus by a click or
            // Tab alone.
            if (stepsUnderWheel(watched)) {
                auto* box = static_cast<QWidget*>(watched);
                if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                    box->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (event->type() != QEvent::Wheel || !stepsUnderWheel(watched))
            return false;
        auto* box = static_cast<QWidget*>(watched);
        if (holdsFocus(box))
            return false;
        passOn(box, *static_cast<QWheelEvent*>(event));
        // Taken here: the box is passed over whether or not something under it scrolled.
        event->accept();
        return true;
    }

private:
    // The notch goes to the box's parents, nearest first, until one takes it, as Qt
    // passes on a notch that a control leaves.
    static void passOn(QWidget* box, const QWheelEvent& notch)
    {
        QPointer<QWidget> under = box->parentWidget();
        QPointF at = box->mapToParent(notch.position());
        while (under) {
            QWheelEvent passed(at, notch.globalPosition(), notch.pixelDelta(), notch.angleDelta(),
                               notch.buttons(), notch.modifiers(), notch.phase(), notch.inverted(),
                               notch.source(), notch.pointingDevice());
            passed.setTimestamp(notch.timestamp());
            passed.setAccepted(true);
            QApplication::sendEvent(under, &passed);
            if (passed.isAccepted() || !under || under->isWindow() ||
                under->testAttribute(Qt::WA_NoMousePropagation))
                return;
            at = under->mapToParent(at);
            under = under->parentWidget();
        }
    }
};

} // namespace

void wheelOnlyForFocusedBoxes()
{
    static QPointer<BoxWheel> rule;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && !rule)
        rule = new BoxWheel(app);
}

} // namespace platform
