#include "platform/KeyFilter.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace platform {

namespace {

class LeaveFilter : public QObject
{
public:
    LeaveFilter(QWidget* control, std::function<void()> leave, bool windowSwitchIsLeave)
        : QObject(control), m_leave(std::move(leave)), m_windowSwitchIsLeave(windowSwitchIsLeave)
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut)
            return false;
        // A window that closes (or is destroyed) takes the focus with it: that is no
        // leaving of the field, and the handler's owner may be half torn down by then.
        const auto* control = static_cast<QWidget*>(parent());
        if (control->window()->testAttribute(Qt::WA_WState_Hidden))
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (m_windowSwitchIsLeave ||
            (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason))
            m_leave();
        return false;
    }

private:
    std::function<void()> m_leave;
    bool m_windowSwitchIsLeave;
};

// Whether a key press types a character the field's filter decides on: a printable
// character or backspace. Navigation and editing keys (Tab, Enter, Escape, Delete)
// and shortcuts (Ctrl+A, Ctrl+X, Ctrl+Z, Ctrl+C, Ctrl+V; Ctrl with Alt is AltGr and
// types) always pass.
bool offered(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier))
        return false;
    const QChar c = text.at(0);
    return c.isPrint() || c == QChar(u'\b');
}

class TypedKeyFilter : public QObject
{
public:
    TypedKeyFilter(QWidget* control, std::function<bool(QChar)> accept)
        : QObject(control), m_accept(std::move(accept))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (offered(*key) && !m_accept(text.at(0)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> m_accept;
};
} // namespace

void filterTypedKeys(QWidget* control, std::function<bool(QChar)> accept)
{
    control->installEventFilter(new TypedKeyFilter(control, std::move(accept)));
}

void routeTypedKeys(QWidget* control, std::function<void(QChar& key)> handler)
{
    filterTypedKeys(control, [handler = std::move(handler)](QChar key) {
        if (!key.isPrint() && key != QChar(u'\b'))
            return true;
        handler(key);
        return !key.isNull();
    });
}

bool isDigitOrBackspace(QChar key)
{
    return (key >= u'0' && key <= u'9') || key == QChar(u'\b');
}

bool isDigitBackspaceOrCopyPaste(QChar key)
{
    return isDigitOrBackspace(key) || key == QChar(3) || key == QChar(22);
}

void onLeave(QWidget* control, std::function<void()> leave, bool windowSwitchIsLeave)
{
    new LeaveFilter(control, std::move(leave), windowSwitchIsLeave);
}

} // namespace platform
