/*
 * Serves the registered mode slots to the grid. The mode's number indexes modeSlots, and the
 * slot's entries decide the columns, titles, buttons and cell alignment; a missing column count or
 * buttons entry makes that step do nothing. statusPaint needs no slot: it colours a cell from the
 * texts of its own row.
 */
#include "operator/SessionGrid.h"

#include "operator/SessionHelpers.h"

#include <QAction>
#include <QMenu>
#include <QMetaEnum>
#include <QPalette>

namespace SessionGrid {

ModeSlot& slot(Mode mode)
{
    // The index is not range-checked, so a value added to Mode needs kModes raised with it.
    return modeSlots[size_t(mode)];
}

QString name(Mode mode)
{
    return QString::fromLatin1(QMetaEnum::fromType<Mode>().valueToKey(int(mode)));
}

void layOut(Mode mode, platform::StringGrid& grid)
{
    const ModeSlot& s = slot(mode);
    if (s.columns <= 0)
        return;
    grid.setColCount(s.columns);
    grid.setRowCount(2);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < s.titles.size() && c < s.columns; ++c)
        grid.setCells(c, 0, s.titles[c]);
}

void showButtons(Mode mode)
{
    if (const auto& buttons = slot(mode).buttons)
        buttons();
}

void hideMenuItems()
{
    for (const ModeSlot& s : modeSlots)
        if (s.menu)
            for (QAction* item : s.menu->actions())
                item->setVisible(false);
}

int alignment(const ModeSlot& s, int col, int row)
{
    if (row == 0)
        return int(Qt::AlignCenter);
    return int((s.rightAligned.contains(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
}

QVariant statusPaint(const platform::StringGrid& grid, int col, int row, int role)
{
    if (row == 0)
        return role == Qt::ForegroundRole ? QVariant(QColor(0, 0, 128)) : QVariant();
    if (col < 1)
        return {};
    const QPalette palette = grid.palette();
    // The current row returns before RowColour is asked, so the highlight wins over the status
    // colour.
    if (row == grid.Row()) {
        if (role == Qt::BackgroundRole)
            return palette.color(QPalette::Highlight);
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::white)) : QVariant();
    }
    bool shaded = false;
    // Column 21 exists from a column count of 22 on; a narrower grid passes an empty mark.
    const QColor c = SUZ_Unit::RowColour(grid.Cells(6, row),
                                         grid.ColCount() > 21 ? grid.Cells(21, row) : QString(), &shaded);
    if (role == Qt::BackgroundRole) {
        if (shaded)
            return palette.color(QPalette::Button);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::ForegroundRole)
        return shaded ? palette.color(QPalette::Dark) : QColor(Qt::black);
    return {};
}

} // namespace SessionGrid
