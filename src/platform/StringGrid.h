#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

namespace platform {

// Three-way text comparison: negative, zero or positive.
using CellComparer = std::function<int(const QString&, const QString&)>;
// Decides whether the cell (grid coordinates) may be edited in place.
using CellEditFilter = std::function<bool(int col, int row)>;
// Gives BackgroundRole, ForegroundRole, FontRole or TextAlignmentRole for a cell
// (grid coordinates; the title row 0 is asked for its text colour and alignment);
// an invalid QVariant keeps the grid's own look.
using CellStyleHook = std::function<QVariant(int col, int row, int role)>;

// The texts of a string grid, kept column by column. A column's store is allocated
// only when one of its cells is first written, and only as far down as the lowest
// written row, so wide grids with mostly empty columns cost next to nothing. The
// row and column counts are independent of the stores.
//
// The public calls address cells in grid coordinates: row 0 is the first fixed row.
// Item views see only the rows below the fixed ones; fixed row 0 is their
// horizontal header.
//
// Change notification: a cell write never emits a signal on its own. Writes
// outside a batch widen one dirty rectangle, and a single queued call emits one
// dataChanged for it when the event loop next runs, so filling 100,000 rows costs
// one signal. Count changes outside a batch are announced at once with the exact
// insert/remove signals. Inside beginUpdate()/endUpdate() nothing is announced;
// endUpdate() brings the views' row and column counts up to date with inserts or
// removals at the end and then emits one dataChanged over everything, which keeps
// the views' column widths, unlike a model reset.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int gridRowCount() const { return m_rows; }
    int gridColCount() const { return m_cols; }
    // At least 1 each. A count at or below the fixed count lowers the fixed count
    // to one less. Shrinking drops the texts of the removed rows or columns.
    void setGridRowCount(int count);
    void setGridColCount(int count);

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // Ignored unless 0 <= count < the row (column) count.
    void setFixedRows(int count);
    void setFixedCols(int count);

    // Empty outside the counts or where never written.
    QString cell(int col, int row) const;
    // Ignored outside the counts.
    void setCell(int col, int row, const QString& text);
    QStringList rowTexts(int row) const;
    // Cells beyond the list are emptied, items beyond the column count ignored.
    void setRowTexts(int row, const QStringList& texts);
    QStringList colTexts(int col) const;

    // Removes rows, moving the rows below up. The row count keeps at least 1 (the
    // cells of a last remaining row are then emptied) and the fixed rows stay
    // fewer than the rows.
    void deleteRows(int first, int count);
    // Inserts one empty row before `row` (row == count appends).
    void insertRow(int row);
    // Empties every cell, fixed ones included; the counts stay.
    void clearCells();
    // Empties every cell and leaves the fixed rows plus one row.
    void clear();

    // Reorders rows fromRow..toRow (inclusive, clipped to the grid) by the cell of
    // `col` using `compare`. Rows whose keys compare equal are ordered by their
    // whole row: cells compared column by column from column 0 by character codes,
    // which orders them like their texts joined with line breaks. The row indices
    // are sorted (stable) and every column is then permuted once. The texts move;
    // the rows of the views stay, so the current row number does not change.
    void sortRows(int col, const CellComparer& compare, int fromRow, int toRow);

    // Batches may nest; the outermost endUpdate() announces the changes.
    void beginUpdate();
    void endUpdate();

    bool editable() const { return m_editable; }
    void setEditable(bool on);
    void setCanEdit(CellEditFilter filter);
    void setCellStyle(CellStyleHook hook);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A cell was changed through the item view (in-place editing), grid coordinates.
    void cellEdited(int col, int row);
    // The number of fixed rows the views work with has changed.
    void fixedRowsChanged();

private:
    struct Dirty
    {
        bool any = false;
        int top = 0, bottom = 0, left = 0, right = 0; // grid coordinates
    };

    bool inBatch() const { return m_updateDepth > 0; }
    const QString& at(int col, int row) const;
    void store(int col, int row, const QString& text);
    void markDirty(int top, int bottom, int left, int right);
    void markAllDirty();
    void flushPendingChanges();
    void publishBatch();
    void publishFixedRows();
    void truncateRows(int count);
    template <class Mutate> void resetWith(Mutate&& mutate);

    std::vector<std::vector<QString>> m_store; // one per column, sized lazily
    int m_rows = 5;
    int m_cols = 5;
    int m_fixedRows = 1;
    int m_fixedCols = 1;

    // What the attached views have been told.
    int m_pubRows = 4;
    int m_pubCols = 5;
    int m_pubFixedRows = 1;

    Dirty m_dirty;
    bool m_flushQueued = false;
    int m_updateDepth = 0;
    bool m_batchDirty = false;

    bool m_editable = false;
    CellEditFilter m_canEdit;
    CellStyleHook m_cellStyle;
};

// The string grid the windows use: a table view over a StringGridModel with the
// cell-addressing API of the classic string grid. Rows are addressed including the
// fixed rows; fixed row 0 is shown as the column header (hidden when there are no
// fixed rows), fixed columns are drawn in the header colour and cannot be selected
// or edited. Rows have one fixed height, so scrolling never measures rows.
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    StringGridModel* gridModel() const { return m_model; }

    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    int RowCount() const;
    void setRowCount(int count);
    int ColCount() const;
    void setColCount(int count);
    int FixedRows() const;
    void setFixedRows(int count);
    int FixedCols() const;
    void setFixedCols(int count);

    // -1 means hidden; a hidden column keeps its cells.
    int ColWidths(int col) const;
    void setColWidths(int col, int width);
    int DefaultColWidth() const;
    // Gives every column the new width (hidden ones become visible again).
    void setDefaultColWidth(int width);
    int DefaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // The current cell in grid coordinates; moving it outside the non-fixed cells
    // is ignored.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // The selected rows as one range; the current row when nothing is selected.
    int SelTop() const;
    int SelBottom() const;
    void setSelection(int top, int bottom);

    QStringList Rows(int row) const;
    void setRows(int row, const QStringList& texts);
    QStringList Cols(int col) const;

    void deleteRow(int row);
    void deleteRows(int first, int count);
    void insertRow(int row);
    void clearCells();
    void clear();

    // See StringGridModel::sortRows.
    void sortRows(int col, const CellComparer& compare, int fromRow, int toRow);
    // All non-fixed rows by plain character-code comparison of the column; when
    // descending, equal keys still keep their rows in ascending row-text order.
    void sortRows(int col, bool ascending);

    void beginUpdate();
    void endUpdate();

    bool Editable() const;
    void setEditable(bool on);
    // Ends the editing of the current cell, keeping what was typed.
    void closeCellEditor();
    void setCanEdit(CellEditFilter filter);
    void setCellStyle(CellStyleHook hook);

signals:
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);
    void headerClicked(int col);
    void cellEdited(int col, int row);

protected:
    using QTableView::setSelection;

private:
    void syncHeader();

    StringGridModel* m_model;
};

} // namespace platform
