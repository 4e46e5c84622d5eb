#pragma once

class QCheckBox;
class QLabel;

namespace platform {
class StringGrid;
} // namespace platform

// The code grid and its titles: the grid sgKod with its header grid sgKodZ, the
// count and the symbol of the current code beside them, and the main window's
// routines that lay the grids out and remove rows. TMarkirovka builds the controls
// and implements the routines.
class TCodeGridHost
{
public:
    TCodeGridHost() = default;
    TCodeGridHost(const TCodeGridHost&) = delete;
    TCodeGridHost& operator=(const TCodeGridHost&) = delete;
    virtual ~TCodeGridHost() = default;

    // Fits and aligns both code grids: widths, hidden empty columns, titles row.
    virtual void CorrektColumn() = 0;
    // Fits one column of any string grid to its widest cell.
    virtual void AutoSizeGridColumn(platform::StringGrid* grid, int col) = 0;
    // Clears the code grid and the fields that depend on it.
    virtual void btnClearClick() = 0;
    // Finds the repeated texts of a column of `grid`, adding one to `count` for each,
    // and deletes the repeats (asking about each when `ask`).
    virtual void SortKode(platform::StringGrid* grid, int col, bool ask, int& count) = 0;
    // Removes one row (0-based) of any string grid.
    virtual void DeleteARow(platform::StringGrid* grid, int row) = 0;

    // Code grid and its header.
    platform::StringGrid* sgKodZ = nullptr;
    platform::StringGrid* sgKod = nullptr;
    // The number of codes in the grid.
    QLabel* lbItog = nullptr;
    // Beside the tabs: the symbol of the current code, the tail switch.
    QLabel* imgBarcode = nullptr;
    QCheckBox* cbTail = nullptr;
};
