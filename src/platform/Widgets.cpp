#include "platform/Widgets.h"
#include "platform/Guarded.h"

#include <QAbstractListModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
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
namespace {

// Letter case and the two spellings of Ё set aside: "ЗЕЛЕНЫЙ" finds "ЗЕЛЁНЫЙ", as a
// user who types Е for Ё means it.
QString folded(const QString& text)
{
    QString out = text.toUpper();
    out.replace(QChar(0x0401), QChar(0x0415));
    return out;
}

// The entries as shown, each with its folded text that the typed text is matched in.
class SuggestionModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_entries.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_entries.at(index.row());
        if (role == Qt::UserRole)
            return m_folded.at(index.row());
        return {};
    }
    const QStringList& entries() const { return m_entries; }
    void setEntries(QStringList entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        m_folded.clear();
        for (const QString& e : std::as_const(m_entries))
            m_folded << folded(e);
        endResetModel();
    }

private:
    QStringList m_entries, m_folded;
};

// Matches the folded typed text in the folded entries and hands the entry as shown.
class FoldingCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;
    QStringList splitPath(const QString& path) const override { return {folded(path)}; }
    QString pathFromIndex(const QModelIndex& index) const override
    {
        return index.data(Qt::DisplayRole).toString();
    }
};

} // namespace

void suggestWhileTyping(QComboBox* box, std::function<QStringList()> full)
{
    if (!box || !box->lineEdit())
        return;
    auto* suggestions = new FoldingCompleter(box);
    auto* model = new SuggestionModel(suggestions);
    model->setEntries(full());
    suggestions->setModel(model);
    suggestions->setCompletionRole(Qt::UserRole);
    suggestions->setFilterMode(Qt::MatchContains);
    suggestions->setCaseSensitivity(Qt::CaseSensitive);
    suggestions->setCompletionMode(QCompleter::PopupCompletion);
    suggestions->setMaxVisibleItems(box->maxVisibleItems());
    if (QCompleter* old = box->completer(); old && old->parent() == box)
        old->deleteLater();
    box->setCompleter(suggestions);
    // The typed text is matched after this (the line edit edits, then completes). A
    // whole entry typed has nothing left to suggest.
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, suggestions,
                     guarded([model, full = std::move(full)](const QString& typed) {
                         QStringList now = full();
                         if (now.contains(typed))
                             now.clear();
                         if (now != model->entries())
                             model->setEntries(std::move(now));
                     }));
    // The box takes the entry chosen even when its own drop-down list lacks it (a list
    // left with the one entry chosen before). Chosen from its own list, the entry is
    // the user's choice there, and the box's choice handlers follow it.
    QObject::connect(suggestions, qOverload<const QString&>(&QCompleter::activated), box,
                     guarded([box](const QString& entry) {
                         const int at = box->findText(entry);
                         if (at < 0) {
                             box->setEditText(entry);
                             return;
                         }
                         box->setCurrentIndex(at);
                         emit box->activated(at);
                         emit box->textActivated(entry);
                     }));
}

bool sameWhenTyped(const QString& typed, const QString& entry)
{
    return folded(typed) == folded(entry);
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

// Records the first widget and the first menu item of each name asked for, in
// findChild()'s order: a parent's own children first, then each child's subtree in turn.
void indexChildren(const QObject* parent, const QSet<QString>& names, QHash<QString, QWidget*>& widgets,
                   QHash<QString, QAction*>& actions)
{
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        const QString name = child->objectName();
        if (name.isEmpty() || !names.contains(name))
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
        indexChildren(child, names, widgets, actions);
}

} // namespace

NamedControls::NamedControls(const QWidget* root, const QSet<QString>& names) : m_root(root), m_names(names)
{
    if (root && !names.isEmpty())
        indexChildren(root, m_names, m_widgets, m_actions);
}

NamedControl NamedControls::find(const QString& name) const
{
    if (!m_root || name.isEmpty())
        return {};
    if (!m_names.contains(name))
        return findNamed(m_root, name);
    if (QWidget* w = m_widgets.value(name))
        return {w, nullptr};
    if (QAction* a = m_actions.value(name))
        return {nullptr, a};
    // A menu item without a name, by its caption: rare, so looked up when asked.
    const auto actions = m_root->findChildren<QAction*>();
    for (QAction* a : actions)
        if (a->objectName().isEmpty() && a->text() == name)
            return {nullptr, a};
    return {};
}

} // namespace platform
