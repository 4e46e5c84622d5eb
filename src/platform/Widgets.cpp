#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

} // namespace platform::controls
