#pragma once
#include "platform/StringGrid.h"

namespace platform {

// The longest count a whole-number cell takes, in digits.
inline constexpr int kWholeNumberDigits = 9;

// Makes the cells of `grid` that `cells` names (grid coordinates) hold a count: their
// editor takes digits only, at most kWholeNumberDigits of them, typed or pasted, and
// what it leaves is the number without leading zeros; a zero or nothing leaves the
// cell empty. The other cells keep the plain editor. Replaces the grid's item delegate.
void setWholeNumberCells(StringGrid& grid, CellEditFilter cells);

// The text a whole-number cell keeps of `typed`: the count without leading zeros, or
// nothing for a zero or an empty text.
QString wholeNumberText(const QString& typed);

} // namespace platform
