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

} // namespace platform
