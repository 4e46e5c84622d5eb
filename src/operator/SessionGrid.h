#pragma once
#include "operator/SessionGridMode.h"
#include "platform/StringGrid.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QMenu;

// The session window's one multi-purpose grid (sgZakaz) shows one kind of list at a
// time. Each kind is a mode; the subsystem that fills the grid with that list
// registers what the list needs in the mode's slot, and the grid's handlers (click,
// double-click, pop-up menu, painting) run the active mode's entries without naming
// any subsystem. A slot's entries stay empty until their subsystem registers them;
// the grid then does nothing of its own for that mode.
namespace SessionGrid {

// What a mode registers. Every entry may stay empty.
struct ModeSlot
{
    // The column count and the title row the mode's list is laid out with.
    int columns = 0;
    QStringList titles;
    // Painting of a cell (see platform::CellStyleHook); empty: the status colours
    // (statusPaint).
    platform::CellStyleHook paint;
    // The columns whose cells are right-aligned (numbers and counts); the others are
    // left-aligned and the title row centred.
    QList<int> rightAligned{0, 7, 8, 9};
    // A click on a data row (row >= 1), after the grid has put its menus away.
    std::function<void(int row)> click;
    // A double-click on a cell.
    std::function<void(int col, int row)> doubleClick;
    // The pop-up menu; it opens when the click left an item of it visible.
    QMenu* menu = nullptr;
    // Shows the buttons below the grid that the mode's list offers.
    std::function<void()> buttons;
};

// One slot per mode, by the mode's value. The parts fill their modes' entries when
// the session window is composed and empty them when they go.
inline std::array<ModeSlot, kModes> modeSlots{};

ModeSlot& slot(Mode mode);

// Lays the grid out as the mode registers: its column count, one fixed row and
// column, and its titles (none when it registers none).
void layOut(Mode mode, platform::StringGrid& grid);
// Runs the mode's buttons entry, when it registers one.
void showButtons(Mode mode);

// Hides every item of every registered menu: the items a row allows are shown again
// by the click on that row.
void hideMenuItems();

// The grid's own painting: the title row in navy, the current row highlighted, the
// other rows coloured by their status (column 6) and order mark (column 21) as
// SUZ_Unit::RowColour gives.
QVariant statusPaint(const platform::StringGrid& grid, int col, int row, int role);

// The alignment of a cell in the mode's list.
int alignment(const ModeSlot& s, int col, int row);

} // namespace SessionGrid
