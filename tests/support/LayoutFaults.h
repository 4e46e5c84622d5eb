#pragma once
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace testsupport {

using namespace Qt::StringLiterals;

// A control as a fault names it: its name and the caption it shows.
inline QString controlName(const QWidget* w)
{
    QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += u" \""_s + b->text() + u'"';
    else if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        name += u" \""_s + l->text() + u'"';
    return name;
}

// Qt's own composite controls lay their parts out themselves (a list's edit, a grid's
// bars, a date editor's field): they are looked at as one control.
inline bool compositeControl(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// Where a group box draws its title.
inline QRect groupBoxTitle(const QGroupBox* box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

// The room a closed list gives its chosen entry.
inline int comboTextRoom(const QComboBox* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.currentText = box->currentText();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
}

// What a look at a window takes as a fault beyond the ones it always does.
struct LayoutChecks
{
    bool closedLists = false; // a closed list narrower than its chosen entry
    bool heights = false;     // a caption, box or button lower than its text
};

// What the user would see wrong in the laid-out controls under `parent`, each fault a
// line in `faults`: a control that reaches beyond its parent's edge, two visible
// siblings over each other, a control over its group box's title, a button that shows
// neither caption nor picture, a button or caption narrower than its text, and what
// `checks` adds.
inline void collectLayoutFaults(const QWidget* parent, const QString& path, QStringList& faults,
                                LayoutChecks checks = {})
{
    QList<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible())
            shown.append(w);
    }
    const auto* group = qobject_cast<const QGroupBox*>(parent);
    const QRect title = group && !group->title().isEmpty() ? groupBoxTitle(group) : QRect();
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* w = shown.at(i);
        const QString here = path + u" / "_s + controlName(w);
        if (!parent->rect().contains(w->geometry()))
            faults << here + u" reaches beyond its parent (%1,%2 %3×%4 in %5×%6)"_s.arg(w->x())
                                 .arg(w->y())
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(parent->width())
                                 .arg(parent->height());
        for (int j = i + 1; j < shown.size(); ++j)
            if (w->geometry().intersects(shown.at(j)->geometry()))
                faults << here + u" overlaps "_s + controlName(shown.at(j));
        if (title.isValid() && w->geometry().intersects(title))
            faults << here + u" covers the title of its group box"_s;
        if ((qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))) {
            const auto* b = static_cast<const QAbstractButton*>(w);
            const auto* tool = qobject_cast<const QToolButton*>(w);
            if (b->text().trimmed().isEmpty() && b->icon().isNull() &&
                !(tool && tool->arrowType() != Qt::NoArrow))
                faults << here + u" shows neither a caption nor a picture"_s;
        }
        QString text;
        int room = w->width();
        if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            text = b->text().trimmed();
            room -= 6; // the button's frame and a little air
        } else if (const auto* l = qobject_cast<const QLabel*>(w);
                   l && !l->wordWrap() && l->textFormat() != Qt::RichText) {
            text = l->text().trimmed();
        } else if (const auto* c = qobject_cast<const QComboBox*>(w);
                   c && checks.closedLists && !c->isEditable()) {
            text = c->currentText().trimmed();
            room = comboTextRoom(c);
        }
        if (!text.isEmpty() && w->fontMetrics().horizontalAdvance(text) > room)
            faults << here + u" does not show its text whole (%1 of %2 px)"_s.arg(room).arg(
                                 w->fontMetrics().horizontalAdvance(text));
        int least = 0;
        if (checks.heights && qobject_cast<const QLabel*>(w))
            least = text.isEmpty() ? 0 : w->fontMetrics().height();
        else if (checks.heights &&
                 (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                  qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPushButton*>(w)))
            least = w->minimumSizeHint().height();
        if (w->height() < least)
            faults << here + u" is cut to %1 of its %2 px height"_s.arg(w->height()).arg(least);
        if (!compositeControl(w))
            collectLayoutFaults(w, here, faults, checks);
        else if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget())
            collectLayoutFaults(area->widget(), here + u" / "_s + controlName(area->widget()), faults,
                                checks); // the pages it holds
    }
}

} // namespace testsupport
