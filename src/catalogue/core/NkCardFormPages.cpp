// The editor pages laid out from the group's profile: rows of a caption and controls,
// group boxes, grids and the frame's own panels, top to bottom on each page.
#include "catalogue/core/NkCardForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Buttons and check boxes keep their own width in a row; the rest share the room.
int stretchOf(const QWidget* w)
{
    return w->inherits("QAbstractButton") ? 0 : 1;
}

// Installs a vertical layout on the holder, which must not have a layout yet, as Qt keeps the
// first one and ignores a second. A negative spacing means the profile gave none, so the style's
// default stays; 0 is a real value and packs the rows tight.
QVBoxLayout* column(QWidget* holder, int spacing)
{
    auto* v = new QVBoxLayout(holder);
    if (spacing >= 0)
        v->setSpacing(spacing);
    return v;
}

// The controls a layout holds that Tab stops at, as the page shows them: a grid row by
// row, each row left to right, a panel's own controls where the panel stands.
void focusablesLaidOut(const QLayout* layout, QList<QWidget*>& out)
{
    QList<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    const auto* grid = qobject_cast<const QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        // Outside a grid the index serves as the row and the column stays 0, so the sort below
        // leaves a box layout in its own order.
        int row = i, col = 0, rowSpan = 1, colSpan = 1;
        if (grid)
            grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
        items.append({{row, col}, layout->itemAt(i)});
    }
    // A grid returns its items in the order they were added, not by position. Cells added at
    // (1,0), (0,1), (0,0) come out as (0,0), (0,1), (1,0).
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, item] : items) {
        if (const QLayout* inner = item->layout()) {
            focusablesLaidOut(inner, out);
        } else if (QWidget* w = item->widget()) {
            // A widget that takes Tab itself is listed whole and not searched inside; only one
            // that doesn't is opened for the controls in its layout.
            if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLabel*>(w))
                out << w;
            else if (w->layout())
                focusablesLaidOut(w->layout(), out);
        }
    }
}

} // namespace

// Needs the pages laid out first: a page without a layout gives an empty list and keeps its tab
// order.
void TNkCardForm::tabOrderAsLaidOut()
{
    for (QWidget* page : {TabSheet1, tsDop}) {
        QList<QWidget*> laid;
        if (page && page->layout())
            focusablesLaidOut(page->layout(), laid);
        // Each call puts the second widget right after the first, so going front to back links A
        // to B, then B to C, into one chain.
        for (qsizetype i = 1; i < laid.size(); ++i)
            QWidget::setTabOrder(laid.at(i - 1), laid.at(i));
    }
}

void TNkCardForm::layPages()
{
    const NkProfile::Pages& pages = m_profile.pages;
    for (auto it = pages.items.cbegin(); it != pages.items.cend(); ++it) {
        // Any key other than "tsDop" lands on the first page.
        QWidget* page = it.key() == "tsDop"_L1 ? tsDop : TabSheet1;
        QVBoxLayout* v = column(page, pages.spacing.value(it.key(), -1));
        for (const NkProfile::PageItem& item : it.value()) {
            if (item.kind == "stretch"_L1)
                v->addStretch(1);
            else if (QWidget* w = layItem(item, page))
                v->addWidget(w);
        }
    }
    // Done after the items, because the check looks at the last thing on each page.
    for (QWidget* page : {TabSheet1, tsDop})
        leaveRoomUnder(page);
    for (auto it = pages.heights.cbegin(); it != pages.heights.cend(); ++it)
        if (QWidget* w = control(it.key()))
            w->setFixedHeight(it.value());
    for (auto it = pages.widths.cbegin(); it != pages.widths.cend(); ++it)
        if (QWidget* w = control(it.key()))
            w->setFixedWidth(it.value());
    // Long items (the TN VED headings) must not widen the page.
    if (pages.compactLists > 0)
        for (QComboBox* box : findChildren<QComboBox*>()) {
            // Under this policy the size hint follows the minimum contents length instead of the
            // longest entry. It reaches every combo box of the form, not only those laid out
            // above.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(pages.compactLists);
        }
    // Runs after the common length so that a box's own length wins: with 10 for all and 25 for
    // one, that one ends at 25.
    for (auto it = pages.listLengths.cbegin(); it != pages.listLengths.cend(); ++it)
        if (auto* box = qobject_cast<QComboBox*>(control(it.key())))
            box->setMinimumContentsLength(it.value());
}

void TNkCardForm::leaveRoomUnder(QWidget* page)
{
    // A page the profile gave no items has no layout and is left alone. One that already ends in a
    // stretch gets no second, which would split the free height between them.
    auto* v = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr;
    // What the page's editors leave of its height lies under them.
    if (v && (v->count() == 0 || !v->itemAt(v->count() - 1)->spacerItem()))
        v->addStretch(1);
}

// Builds one item and returns the widget for the caller to add to its column, calling itself for
// nested items. Null means the named control doesn't exist, and the caller then skips the item.
QWidget* TNkCardForm::layItem(const NkProfile::PageItem& item, QWidget* parent)
{
    const int captionWidth = m_profile.pages.captionWidth;
    const auto layChildren = [&](QWidget* holder) {
        QVBoxLayout* v = column(holder, item.spacing);
        for (const NkProfile::PageItem& child : item.items) {
            if (child.kind == "stretch"_L1)
                v->addStretch(1);
            else if (QWidget* w = layItem(child, holder))
                v->addWidget(w);
        }
    };
    // An "into" item with controls fills an existing panel as a row; without controls it goes on
    // below, where its child items are stacked in the panel.
    if (item.kind == "row"_L1 || (item.kind == "into"_L1 && !item.controls.isEmpty())) {
        QWidget* w = nullptr;
        if (item.kind == "into"_L1) {
            w = control(item.name);
            if (!w)
                return nullptr;
            w->setParent(parent);
        } else {
            w = new QWidget(parent);
            if (!item.name.isEmpty())
                w->setObjectName(item.name);
        }
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        if (item.kind == "row"_L1)
            h->setSpacing(4);
        // A named label is an existing control moved into the row; if it isn't found, the row
        // simply has no caption.
        QWidget* caption = item.label.isEmpty() ? new QLabel(item.caption, w) : control(item.label);
        if (caption) {
            caption->setParent(w);
            if (item.kind == "into"_L1)
                caption->setFixedWidth(captionWidth);
            else
                caption->setMinimumWidth(captionWidth);
            h->addWidget(caption);
        }
        for (const QString& name : item.controls)
            if (QWidget* c = control(name)) {
                c->setParent(w);
                h->addWidget(c, item.kind == "into"_L1 ? 1 : stretchOf(c));
            }
        // The spacer has stretch 0, so it yields to controls that have a stretch of 1 and takes
        // the spare width only in a row without them, keeping buttons to the left.
        if (item.stretchEnd)
            h->addStretch(0);
        return w;
    }
    if (item.kind == "group"_L1) {
        auto* box = new QGroupBox(item.caption, parent);
        if (!item.name.isEmpty())
            box->setObjectName(item.name);
        layChildren(box);
        return box;
    }
    // Any remaining kind that is neither "into" nor "grid" places the named control as it is.
    QWidget* existing = control(item.name);
    if (!existing)
        return nullptr;
    existing->setParent(parent);
    if (item.kind == "into"_L1) {
        layChildren(existing);
    } else if (item.kind == "grid"_L1) {
        auto* g = new QGridLayout(existing);
        if (item.spacing >= 0)
            g->setVerticalSpacing(item.spacing);
        if (item.margin >= 0)
            g->setContentsMargins(item.margin, item.margin, item.margin, item.margin);
        for (const NkProfile::PageCell& cell : item.cells) {
            // A cell naming no control becomes a text label; one whose control isn't found stays
            // empty, and the other cells keep their positions.
            QWidget* w = cell.control.isEmpty() ? new QLabel(cell.text, existing) : control(cell.control);
            if (w)
                g->addWidget(w, cell.row, cell.col, cell.rowSpan, cell.colSpan);
        }
    }
    return existing;
}
