#include "platform/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace platform::controls {

QLineEdit* edit(QWidget* parent, const char* name)
{
    return make<QLineEdit>(parent, name);
}

QComboBox* list(QWidget* parent, const char* name, const QStringList& items, bool editable)
{
    auto* c = make<QComboBox>(parent, name);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text)
{
    auto* c = make<QCheckBox>(parent, name);
    c->setText(text);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = make<QPushButton>(parent, name);
    b->setText(text);
    return b;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}
} // namespace platform::controls

namespace platform {

void paintBase(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

void paintNormal(QWidget* w)
{
    paintBase(w, w->style()->standardPalette().color(QPalette::Base));
}

NamedControl findNamed(const QWidget* root, const QString& name)
{
    NamedControl found;
    if (!root || name.isEmpty())
        return found;
    if ((found.widget = root->findChild<QWidget*>(name)))
        return found;
    if ((found.action = root->findChild<QAction*>(name)))
        return found;
    const auto actions = root->findChildren<QAction*>();
    for (QAction* a : actions)
        if (a->objectName().isEmpty() && a->text() == name)
            return {nullptr, a};
    return found;
}

namespace {

// Records each name's first widget and first menu item in findChild()'s order: a
// parent's own children first, then each child's subtree in turn.
void indexChildren(const QObject* parent, QHash<QString, QWidget*>& widgets,
                   QHash<QString, QAction*>& actions)
{
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        const QString name = child->objectName();
        if (name.isEmpty())
            continue;
        if (auto* w = qobject_cast<QWidget*>(child)) {
            if (!widgets.contains(name))
                widgets.insert(name, w);
        } else if (auto* a = qobject_cast<QAction*>(child)) {
            if (!actions.contains(name))
                actions.insert(name, a);
        }
    }
    for (QObject* child : children)
        indexChildren(child, widgets, actions);
}

} // namespace

NamedControls::NamedControls(const QWidget* root) : m_root(root)
{
    if (!root)
        return;
    indexChildren(root, m_widgets, m_actions);
    for (QAction* a : root->findChildren<QAction*>())
        if (a->objectName().isEmpty())
            m_unnamed.append(a);
}

NamedControl NamedControls::find(const QString& name) const
{
    NamedControl found;
    if (!m_root || name.isEmpty())
        return found;
    if ((found.widget = m_widgets.value(name)))
        return found;
    if ((found.action = m_actions.value(name)))
        return found;
    for (QAction* a : m_unnamed)
        if (a->text() == name)
            return {nullptr, a};
    return found;
}

} // namespace platform
