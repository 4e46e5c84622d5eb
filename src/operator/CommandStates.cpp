/*
 * Carries a table of desired control states over to the live controls of a window. A first pass
 * applies the states written in the table, with separate handling for widgets and for menu
 * actions; a second pass copies the enabled state from one widget to another. The second pass
 * reads what the first has set, so the two cannot be merged.
 */
#include "operator/CommandStates.h"

#include "platform/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

namespace TokenState {

namespace {

// A page of a tab widget: its tab is shown or hidden, not the page.
QTabWidget* tabsOf(QWidget* page, int* index)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A page of a plain stack yields null here and is shown or hidden itself.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs)
        *index = tabs->indexOf(page);
    return tabs && *index >= 0 ? tabs : nullptr;
}

void applyTo(QWidget* w, const ControlState& s)
{
    if (s.visible) {
        int index = -1;
        if (QTabWidget* tabs = tabsOf(w, &index))
            tabs->setTabVisible(index, *s.visible);
        else
            w->setVisible(*s.visible);
    }
    if (s.enabled)
        w->setEnabled(*s.enabled);
    if (s.checked)
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setChecked(*s.checked);
    if (s.left)
        w->move(*s.left, w->y());
    if (s.width)
        w->resize(*s.width, w->height());
    if (s.text) {
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(*s.text);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(*s.text);
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The selection goes first: clearing it also empties an editable box's text, and a
            // placeholder is displayed only while nothing is selected.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(*s.text);
            else
                c->setPlaceholderText(*s.text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(*s.text);
    }
}

void applyTo(QAction* a, const ControlState& s)
{
    if (s.visible)
        a->setVisible(*s.visible);
    if (s.enabled)
        a->setEnabled(*s.enabled);
    if (s.checked)
        a->setChecked(*s.checked);
}

} // namespace

void applyCommands(QWidget* root, const Commands& commands)
{
    if (!root)
        return;
    // The controls are looked up in one walk of the window: a command table names dozens.
    QSet<QString> names;
    for (const ControlState& s : commands.controls) {
        names.insert(s.name);
        if (s.enabledLike)
            names.insert(*s.enabledLike);
    }
    const platform::NamedControls controls(root, names);
    for (const ControlState& s : commands.controls) {
        const platform::NamedControl c = controls.find(s.name);
        if (c.widget)
            applyTo(c.widget, s);
        else if (c.action)
            applyTo(c.action, s);
    }
    // A source may stand later in the table than its target, hence the separate loop. These
    // entries run in table order, so a source that has its own enabledLike must precede its
    // target.
    for (const ControlState& s : commands.controls) {
        if (!s.enabledLike)
            continue;
        QWidget* target = controls.find(s.name).widget;
        QWidget* source = controls.find(*s.enabledLike).widget;
        if (target && source)
            target->setEnabled(source->isEnabled());
    }
}

} // namespace TokenState
