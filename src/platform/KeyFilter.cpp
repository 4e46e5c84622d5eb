#include "platform/KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace platform {

namespace {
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
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && !m_accept(text.at(0)))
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

} // namespace platform
