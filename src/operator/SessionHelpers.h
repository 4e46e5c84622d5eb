#pragma once
#include "common/SuzUnit.h"

class QAction;
class QColor;
class QComboBox;
class QWidget;

namespace platform {
class StringGrid;
}

// The routines that reset, sort and size the session window's grids.
namespace SUZ_Unit {

// ---- grids of the session window

// Sorts the rows below the title row (row 0). Mode 1 ascending, 2 descending, by
// the key column's text compared as CompareStrAsc does; equal keys keep their rows
// in the order of the rows' texts (reversed when descending). Mode 0, and key
// column 0 in any mode, sorts by column 0 left-padded with "0" to 8 characters, so
// row numbers sort as numbers; mode 0 compares these keys case-insensitively in
// the system locale. Rows move whole.
void SortGrid(platform::StringGrid& grid, int keyCol, int mode);

// Empties the result grid and its shadow copy and leaves the result grid with one
// hidden cell: no fixed rows or columns, one row, one column, no grid lines.
void ClearSgZakaz(platform::StringGrid& sgZakaz, platform::StringGrid& sgZakazShad);

// Empties the new-order grid (one row, no fixed rows or columns, no grid lines),
// hides the buttons "Очистить таблицу" and "Удалить строку", enables the action
// "Добавить ГТИН в заказ (F2)" and, when the order grid has 20 or more columns,
// clears the order marks of its column 21. Null controls are skipped.
void ClearSgNew(platform::StringGrid& sgNew, QWidget* sbClearZ, QWidget* sbDelString, QAction* AddGtinZakaz,
                platform::StringGrid& sgZakaz);

// Fits a column to its widest text (all rows, the grid's font) plus the grid line
// and 4 pixels; a column whose cells are all empty is hidden.
void AutoSizeZakazGridColumn(platform::StringGrid& grid, int col);

// Refills the order-status filter with "Любой" and, in their fixed order, the
// statuses that column 6 of the order grid's data rows holds; selects "Любой".
// The combo box's signals stay quiet while it is refilled.
void FillStatusZakaz(const platform::StringGrid& sgZakaz, QComboBox& cbStatusZakaz);

// Background of a data row of the session grid by its status (column 6) and order
// mark (column 21); an invalid colour keeps the grid's own. `shaded` is set for the
// statuses shown in the button face with the button-shadow text.
QColor RowColour(const QString& status, const QString& mark, bool* shaded = nullptr);

} // namespace SUZ_Unit
