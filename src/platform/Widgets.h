#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace platform {

// Creates a control of a window under its parent with its name as objectName, so
// other windows and tests reach it by that name.
template <class W> W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The common controls of the windows' build routines, each made by `make`.
namespace controls {
QLineEdit* edit(QWidget* parent, const char* name);
QComboBox* list(QWidget* parent, const char* name, const QStringList& items = {}, bool editable = false);
QCheckBox* check(QWidget* parent, const char* name, const QString& text);
QPushButton* button(QWidget* parent, const char* name, const QString& text);
// A label of instructions that wraps its text to the width it is given.
QLabel* wrappedLabel(const QString& text, QWidget* parent);
// A menu item with its name as objectName.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption);
// An open list box that offers, while the user types, every entry of its full list
// holding the typed text anywhere, in any letter case and with Е for Ё ("ГЕРМ" offers
// "276: ГЕРМАНИЯ (DE|DEU)", "ЗЕЛЕН" "ЗЕЛЁНЫЙ"), whatever its own drop-down list holds at the time. The
// full list is asked of `full` as the user types, so a list refilled meanwhile is the
// one offered. Choosing a suggestion puts it into the box.
void suggestWhileTyping(QComboBox* box, std::function<QStringList()> full);
// A typed text that the suggestions match whole: letter case and Е for Ё set aside.
bool sameWhenTyped(const QString& typed, const QString& entry);
} // namespace controls

// A field's background (its palette's Base) in the given colour, as the field
// checks paint missing or wrong values, and back to the style's own colour.
void paintBase(QWidget* w, const QColor& colour);
void paintNormal(QWidget* w);

// A control of a window reached by the name the system gives it: a widget, else a
// menu item, by objectName; a menu item without one by its caption. For tables
// keyed by those names (the command states); parts reach each other's controls as
// typed members instead.
struct NamedControl
{
    QWidget* widget = nullptr;
    QAction* action = nullptr;
    explicit operator bool() const { return widget || action; }
};
NamedControl findNamed(const QWidget* root, const QString& name);

// The same look-up for many names under one root: the window is walked once for the
// names given, and each name answers as findNamed() would while no control is added,
// removed or renamed (a name not given is looked up when asked).
class NamedControls
{
public:
    NamedControls(const QWidget* root, const QSet<QString>& names);
    NamedControl find(const QString& name) const;

private:
    const QWidget* m_root;
    QSet<QString> m_names;
    QHash<QString, QWidget*> m_widgets;
    QHash<QString, QAction*> m_actions;
};

} // namespace platform
