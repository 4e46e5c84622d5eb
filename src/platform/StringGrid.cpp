/*
 * Holds a table of texts column by column and shows it through Qt's model and view classes. Grid
 * rows count from the top with the fixed ones included, while the model's rows start after them,
 * so the code converts by the number of fixed rows; the first fixed row appears as the horizontal
 * header. Changed texts are gathered into one rectangle and announced from the event loop, while
 * changes of size are announced at once. Within a batch the grid's own calls just note their
 * changes, and publishBatch brings the views up to date at the end. StringGrid forwards to its
 * model and adds widths, selection and editing.
 */
#include "platform/StringGrid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <algorithm>
#include <numeric>

namespace platform {

namespace {
// Gives at() and the sort something to return by reference for cells that are not stored.
const QString& emptyText()
{
    static const QString empty;
    return empty;
}
} // namespace

// ---------------------------------------------------------------------------
// StringGridModel

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_store.resize(m_cols);
}

// Needs valid indexes. A column's vector may be shorter than the row count, and rows past its end
// read as empty.
const QString& StringGridModel::at(int col, int row) const
{
    const auto& column = m_store[size_t(col)];
    return size_t(row) < column.size() ? column[size_t(row)] : emptyText();
}

// The checked form of at(), giving an empty text outside the grid. data() relies on that in a
// batch, when the views may still ask for rows already removed.
QString StringGridModel::cell(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return {};
    return at(col, row);
}

// Writes without notifying: the caller checks the range and announces the change.
void StringGridModel::store(int col, int row, const QString& text)
{
    auto& column = m_store[size_t(col)];
    const size_t need = size_t(row) + 1;
    // For row 100 in a full column of capacity 100, in a grid of 1000 rows, need is 101 and 200
    // cells are reserved; from 800 the next step stops at 1000.
    if (need > column.size()) {
        // Clearing a cell that was never stored takes no memory.
        if (text.isEmpty())
            return;
        // Grow geometrically for top-down filling, but never past the row count.
        if (need > column.capacity())
            column.reserve(std::min(size_t(m_rows), std::max(need, column.capacity() * 2)));
        column.resize(need);
    }
    column[size_t(row)] = text;
}

void StringGridModel::setCell(int col, int row, const QString& text)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return;
    store(col, row, text);
    markDirty(row, row, col, col);
}

QStringList StringGridModel::rowTexts(int row) const
{
    QStringList texts;
    if (row < 0 || row >= m_rows)
        return texts;
    texts.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        texts.append(at(c, row));
    return texts;
}

void StringGridModel::setRowTexts(int row, const QStringList& texts)
{
    if (row < 0 || row >= m_rows)
        return;
    // Replaces the whole row: columns beyond the list are emptied, and texts beyond the last
    // column are ignored.
    for (int c = 0; c < m_cols; ++c)
        store(c, row, c < texts.size() ? texts.at(c) : QString());
    markDirty(row, row, 0, m_cols - 1);
}

QStringList StringGridModel::colTexts(int col) const
{
    QStringList texts;
    if (col < 0 || col >= m_cols)
        return texts;
    texts.reserve(m_rows);
    for (const QString& text : m_store[size_t(col)])
        texts.append(text);
    // The stored part may be shorter than the grid, so the list is padded to one text for each
    // row.
    while (texts.size() < m_rows)
        texts.append(QString());
    return texts;
}

// --- change notification ---------------------------------------------------

void StringGridModel::markDirty(int top, int bottom, int left, int right)
{
    // A batch ends with a refresh of the whole table, so a flag is enough and no rectangle is
    // kept.
    if (inBatch()) {
        m_batchDirty = true;
        return;
    }
    if (!m_dirty.any) {
        m_dirty = {true, top, bottom, left, right};
    } else {
        // The rectangle grows to cover both changes: cells in rows 2 and 9 are announced as rows 2
        // to 9. Filling many cells in a loop thus costs one signal.
        m_dirty.top = std::min(m_dirty.top, top);
        m_dirty.bottom = std::max(m_dirty.bottom, bottom);
        m_dirty.left = std::min(m_dirty.left, left);
        m_dirty.right = std::max(m_dirty.right, right);
    }
    // One queued call serves the changes that come in before it runs.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &StringGridModel::flushPendingChanges, Qt::QueuedConnection);
    }
}

void StringGridModel::markAllDirty()
{
    markDirty(0, m_rows - 1, 0, m_cols - 1);
}

void StringGridModel::flushPendingChanges()
{
    m_flushQueued = false;
    if (!m_dirty.any || inBatch())
        return;
    // Copied and cleared before emitting, since a slot may change cells and so start a new
    // rectangle.
    const Dirty d = m_dirty;
    m_dirty.any = false;

    // Clipped to the published counts, which are the ones the views know.
    const int left = std::max(d.left, 0);
    const int right = std::min(d.right, m_pubCols - 1);
    if (left > right)
        return;
    if (m_pubFixedRows > 0 && d.top == 0)
        emit headerDataChanged(Qt::Horizontal, left, right);
    // With one fixed row, a change of grid rows 0 to 3 gives a header signal and model rows 0 to
    // 2. If just fixed rows changed, bottom ends up below top and no cell signal is sent.
    const int top = std::max(d.top - m_pubFixedRows, 0);
    const int bottom = std::min(d.bottom - m_pubFixedRows, m_pubRows - 1);
    if (top <= bottom)
        emit dataChanged(index(top, left), index(bottom, right));
}

void StringGridModel::publishFixedRows()
{
    // Callers come here after the row signals, so that listeners find counts that agree with each
    // other.
    if (m_pubFixedRows == m_fixedRows)
        return;
    m_pubFixedRows = m_fixedRows;
    emit fixedRowsChanged();
}

void StringGridModel::beginUpdate()
{
    if (m_updateDepth++ == 0) {
        flushPendingChanges();
        m_batchDirty = false;
    }
}

void StringGridModel::endUpdate()
{
    // Calls nest: the outermost end publishes, and an end without a begin is ignored.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    publishBatch();
}

void StringGridModel::publishBatch()
{
    // The views learn the net change of size as columns or rows added or removed at the far end,
    // wherever it really happened. Each published count changes between the begin and end calls,
    // as Qt requires of columnCount() and rowCount().
    if (m_cols > m_pubCols) {
        beginInsertColumns({}, m_pubCols, m_cols - 1);
        m_pubCols = m_cols;
        endInsertColumns();
    } else if (m_cols < m_pubCols) {
        beginRemoveColumns({}, m_cols, m_pubCols - 1);
        m_pubCols = m_cols;
        endRemoveColumns();
    }
    const int rows = m_rows - m_fixedRows;
    const bool fixedMoved = m_pubFixedRows != m_fixedRows;
    if (rows > m_pubRows) {
        beginInsertRows({}, m_pubRows, rows - 1);
        m_pubRows = rows;
        endInsertRows();
    } else if (rows < m_pubRows) {
        beginRemoveRows({}, rows, m_pubRows - 1);
        m_pubRows = rows;
        endRemoveRows();
    }
    // Deleting a middle row in a batch reaches the views as the last row vanishing, so the texts
    // that moved up need this refresh of the whole table. The setters keep at least one column and
    // one row that is not fixed, hence the last index is valid.
    if (m_batchDirty || fixedMoved) {
        m_batchDirty = false;
        emit dataChanged(index(0, 0), index(m_pubRows - 1, m_pubCols - 1));
        emit headerDataChanged(Qt::Horizontal, 0, m_pubCols - 1);
    }
    publishFixedRows();
}

template <class Mutate> void StringGridModel::resetWith(Mutate&& mutate)
{
    // Serves changes that insert and remove signals cannot describe. The passed function alters
    // storage and counts but sends nothing itself; in a batch publishBatch does the telling.
    if (inBatch()) {
        mutate();
        m_batchDirty = true;
        return;
    }
    // The pending rectangle has to go out while its row numbers still fit the published counts.
    flushPendingChanges();
    beginResetModel();
    mutate();
    m_pubRows = m_rows - m_fixedRows;
    m_pubCols = m_cols;
    endResetModel();
    publishFixedRows();
}

// --- counts ------------------------------------------------------------------

void StringGridModel::truncateRows(int count)
{
    // Texts past the new end have to go, or they would reappear when the grid grows again.
    for (auto& column : m_store) {
        if (column.size() > size_t(count)) {
            column.erase(column.begin() + count, column.end());
            // Memory is given back when much of it is spare: with 1000 cells left, a capacity of
            // 4000 exceeds 3024 and is shrunk, while one of 3000 is kept.
            if (column.capacity() > 2 * column.size() + 1024)
                column.shrink_to_fit();
        }
    }
}

void StringGridModel::setGridRowCount(int count)
{
    count = std::max(count, 1);
    if (count == m_rows)
        return;
    // At least one row stays outside the fixed ones. Going to 2 rows with 2 fixed first lowers the
    // fixed count to 1, because the model row numbers below depend on it.
    if (count <= m_fixedRows)
        setFixedRows(count - 1);
    if (inBatch()) {
        truncateRows(count);
        m_rows = count;
        m_batchDirty = true;
        return;
    }
    flushPendingChanges();
    if (count > m_rows) {
        // From 5 to 8 rows with one fixed, model rows 4 to 6 are new. They take no storage until a
        // text is written.
        beginInsertRows({}, m_rows - m_fixedRows, count - m_fixedRows - 1);
        m_rows = count;
        m_pubRows = m_rows - m_fixedRows;
        endInsertRows();
    } else {
        beginRemoveRows({}, count - m_fixedRows, m_rows - m_fixedRows - 1);
        truncateRows(count);
        m_rows = count;
        m_pubRows = m_rows - m_fixedRows;
        endRemoveRows();
    }
}

void StringGridModel::setGridColCount(int count)
{
    count = std::max(count, 1);
    if (count == m_cols)
        return;
    // As with the rows, one column stays outside the fixed ones.
    if (count <= m_fixedCols)
        setFixedCols(count - 1);
    if (inBatch()) {
        m_store.resize(size_t(count));
        m_cols = count;
        m_batchDirty = true;
        return;
    }
    flushPendingChanges();
    if (count > m_cols) {
        beginInsertColumns({}, m_cols, count - 1);
        m_store.resize(size_t(count));
        m_cols = m_pubCols = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, m_cols - 1);
        // Columns cut off lose their texts; growing again brings back empty ones.
        m_store.resize(size_t(count));
        m_cols = m_pubCols = count;
        endRemoveColumns();
    }
}

void StringGridModel::setFixedRows(int count)
{
    // A count that would leave no ordinary row is ignored, not clamped.
    if (count < 0 || count >= m_rows || count == m_fixedRows)
        return;
    if (inBatch()) {
        m_fixedRows = count;
        m_batchDirty = true;
        return;
    }
    flushPendingChanges();
    // The rows that change sides are at the top of what the views see.
    if (count > m_fixedRows) {
        // From 1 to 3 fixed rows, model rows 0 and 1 leave the views. Their texts stay where they
        // are stored, since just the border between the two kinds of rows moves.
        beginRemoveRows({}, 0, count - m_fixedRows - 1);
        m_fixedRows = count;
        m_pubRows = m_rows - m_fixedRows;
        endRemoveRows();
    } else {
        beginInsertRows({}, 0, m_fixedRows - count - 1);
        m_fixedRows = count;
        m_pubRows = m_rows - m_fixedRows;
        endInsertRows();
    }
    // Grid row 0 may have just become the title or stopped being it.
    emit headerDataChanged(Qt::Horizontal, 0, m_pubCols - 1);
    publishFixedRows();
}

void StringGridModel::setFixedCols(int count)
{
    if (count < 0 || count >= m_cols || count == m_fixedCols)
        return;
    // Fixed columns remain model columns, so none are inserted or removed; it is their flags and
    // background that differ.
    m_fixedCols = count;
    markAllDirty();
}

// --- row operations ------------------------------------------------------------

void StringGridModel::deleteRows(int first, int count)
{
    if (first < 0 || first >= m_rows || count <= 0)
        return;
    count = std::min(count, m_rows - first);
    const int left = m_rows - count;
    auto mutate = [this, first, count, left] {
        // Cuts just the stored part of a column; one that ends before the first deleted row has
        // nothing to lose.
        for (auto& column : m_store) {
            if (column.size() > size_t(first)) {
                const size_t end = std::min(column.size(), size_t(first) + size_t(count));
                column.erase(column.begin() + first, column.begin() + ptrdiff_t(end));
            }
        }
        // Deleting everything leaves one blank row, and the fixed count shrinks where needed to
        // stay below the row count.
        m_rows = std::max(left, 1);
        m_fixedRows = std::min(m_fixedRows, m_rows - 1);
    };
    if (inBatch() || first < m_fixedRows || left <= m_fixedRows) {
        // Fixed rows change content or number: the views start over.
        resetWith(mutate);
        return;
    }
    flushPendingChanges();
    beginRemoveRows({}, first - m_fixedRows, first - m_fixedRows + count - 1);
    mutate();
    m_pubRows = m_rows - m_fixedRows;
    endRemoveRows();
}

void StringGridModel::insertRow(int row)
{
    // A row equal to the row count is allowed and appends.
    if (row < 0 || row > m_rows)
        return;
    auto mutate = [this, row] {
        // A column that ends at or before the row needs no change, as its cells there read as
        // empty anyway.
        for (auto& column : m_store) {
            if (column.size() > size_t(row))
                column.insert(column.begin() + row, QString());
        }
        ++m_rows;
    };
    // A row put among the fixed ones pushes the last of them into the ordinary rows, so the views
    // start over.
    if (inBatch() || row < m_fixedRows) {
        resetWith(mutate);
        return;
    }
    flushPendingChanges();
    beginInsertRows({}, row - m_fixedRows, row - m_fixedRows);
    mutate();
    m_pubRows = m_rows - m_fixedRows;
    endInsertRows();
}

void StringGridModel::clearCells()
{
    // Swapping with an empty vector also frees the memory, which the vector's clear() would keep.
    for (auto& column : m_store)
        std::vector<QString>().swap(column);
    markAllDirty();
}

void StringGridModel::clear()
{
    // The batch joins both steps into one refresh. The column and fixed counts stay, and one blank
    // row is left below the fixed ones.
    beginUpdate();
    clearCells();
    setGridRowCount(m_fixedRows + 1);
    endUpdate();
}

void StringGridModel::sortRows(int col, const CellComparer& compare, int fromRow, int toRow)
{
    if (col < 0 || col >= m_cols || !compare)
        return;
    // The range is clamped to the grid but may include fixed rows, so a caller that wants the
    // title kept in place has to start below it.
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, m_rows - 1);
    if (toRow <= fromRow)
        return;

    const auto& keys = m_store[size_t(col)];
    auto key = [&keys](int row) -> const QString& {
        return size_t(row) < keys.size() ? keys[size_t(row)] : emptyText();
    };
    // Breaks ties by comparing whole rows from the left, so rows with equal keys get a definite
    // order that does not depend on how they stood before.
    auto rowOrder = [this](int a, int b) {
        for (int c = 0; c < m_cols; ++c) {
            if (const int r = QString::compare(at(c, a), at(c, b)))
                return r;
        }
        return 0;
    };

    // Row numbers are sorted first and texts moved afterwards, because the comparisons read the
    // stored cells.
    std::vector<int> order(size_t(toRow - fromRow + 1));
    std::iota(order.begin(), order.end(), fromRow);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (const int r = compare(key(a), key(b)))
            return r < 0;
        return rowOrder(a, b) < 0;
    });

    std::vector<QString> moved(order.size());
    for (auto& column : m_store) {
        // The column is empty throughout the range, so there is nothing to move.
        if (column.size() <= size_t(fromRow))
            continue;
        // Empty cells may move up and stored ones down, so the vector must reach the end of the
        // range.
        if (column.size() <= size_t(toRow))
            column.resize(size_t(toRow) + 1);
        // For rows 1 to 3 with keys b, a, c the order is 2, 1, 3, so the text of row 2 goes to row
        // 1 in each column handled here.
        for (size_t i = 0; i < order.size(); ++i)
            moved[i] = std::move(column[size_t(order[i])]);
        std::move(moved.begin(), moved.end(), column.begin() + fromRow);
    }
    // Just the texts are announced as changed: the current cell and the selection keep their
    // positions and do not follow the rows.
    markDirty(fromRow, toRow, 0, m_cols - 1);
}

// --- editing and style ---------------------------------------------------------

void StringGridModel::setEditable(bool on)
{
    if (m_editable == on)
        return;
    m_editable = on;
    markAllDirty();
}

void StringGridModel::setCanEdit(CellEditFilter filter)
{
    m_canEdit = std::move(filter);
    markAllDirty();
}

void StringGridModel::setCellStyle(CellStyleHook hook)
{
    m_cellStyle = std::move(hook);
    markAllDirty();
}

// --- QAbstractItemModel --------------------------------------------------------

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no children. The published count is given, as the
    // current one may differ from it within a batch.
    return parent.isValid() ? 0 : m_pubRows;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pubCols;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = index.row() + m_fixedRows;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell(col, row);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole:
        // The hook has the first say; an invalid answer leaves the cell its default look.
        if (m_cellStyle) {
            QVariant style = m_cellStyle(col, row, role);
            if (style.isValid())
                return style;
        }
        if (role == Qt::BackgroundRole && col < m_fixedCols)
            return QGuiApplication::palette().button();
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int col = index.column();
    // Cells of fixed columns can be neither selected nor edited.
    if (col < m_fixedCols)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_editable && (!m_canEdit || m_canEdit(col, index.row() + m_fixedRows)))
        f |= Qt::ItemIsEditable;
    return f;
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int col = index.column();
    const int row = index.row() + m_fixedRows;
    // Within a batch an index held by a view may lie outside a grid that has since shrunk.
    if (col >= m_cols || row >= m_rows)
        return false;
    store(col, row, value.toString());
    // Sent at once and not queued. cellEdited marks an edit that came through the view; setCell()
    // does not emit it.
    emit dataChanged(index, index);
    emit cellEdited(col, row);
    return true;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles come from grid row 0 alone; the model does not show further fixed rows.
    if (orientation != Qt::Horizontal || m_fixedRows == 0)
        return {};
    if (role == Qt::DisplayRole)
        return cell(section, 0);
    // The title row is row 0 of the grid: its text colour and alignment come from
    // the same hook as the cells'.
    if ((role == Qt::ForegroundRole || role == Qt::TextAlignmentRole) && m_cellStyle)
        return m_cellStyle(section, 0, role);
    return {};
}

// ---------------------------------------------------------------------------
// StringGrid

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), m_model(new StringGridModel(this))
{
    setModel(m_model);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Lets sections shrink to nothing, which the style's own minimum would prevent.
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(20);

    QHeaderView* cols = horizontalHeader();
    cols->setMinimumSectionSize(0);
    cols->setDefaultSectionSize(64);
    cols->setSectionResizeMode(QHeaderView::Interactive);
    cols->setStretchLastSection(false);
    cols->setHighlightSections(false);
    cols->setSectionsClickable(true);
    // A click on a title is the window's business (it sorts); it does not select
    // the column.
    disconnect(cols, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(cols, &QHeaderView::sectionEntered, this, nullptr);
    connect(cols, &QHeaderView::sectionClicked, this, &StringGrid::headerClicked);

    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The fixed rows are added at the time of the click, so the number stays right after their
    // count changes.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit cellClicked(index.column(), index.row() + FixedRows());
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        emit cellDoubleClicked(index.column(), index.row() + FixedRows());
    });
    connect(m_model, &StringGridModel::cellEdited, this, &StringGrid::cellEdited);
    connect(m_model, &StringGridModel::fixedRowsChanged, this, &StringGrid::syncHeader);
    connect(m_model, &QAbstractItemModel::modelReset, this, &StringGrid::syncHeader);
    // The signals above report later changes, so the starting state is set by hand.
    syncHeader();
}

StringGrid::~StringGrid() = default;

void StringGrid::syncHeader()
{
    horizontalHeader()->setVisible(m_model->fixedRows() > 0);
}

QString StringGrid::Cells(int col, int row) const
{
    return m_model->cell(col, row);
}
void StringGrid::setCells(int col, int row, const QString& text)
{
    m_model->setCell(col, row, text);
}

int StringGrid::RowCount() const
{
    return m_model->gridRowCount();
}
void StringGrid::setRowCount(int count)
{
    m_model->setGridRowCount(count);
}
int StringGrid::ColCount() const
{
    return m_model->gridColCount();
}
void StringGrid::setColCount(int count)
{
    m_model->setGridColCount(count);
}
int StringGrid::FixedRows() const
{
    return m_model->fixedRows();
}
void StringGrid::setFixedRows(int count)
{
    m_model->setFixedRows(count);
}
int StringGrid::FixedCols() const
{
    return m_model->fixedCols();
}
void StringGrid::setFixedCols(int count)
{
    m_model->setFixedCols(count);
}

int StringGrid::ColWidths(int col) const
{
    if (col < 0 || col >= ColCount())
        return DefaultColWidth();
    // Minus one stands for a hidden column, matching setColWidths(), where a negative width hides.
    return isColumnHidden(col) ? -1 : columnWidth(col);
}

void StringGrid::setColWidths(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    if (width < 0) {
        setColumnHidden(col, true);
        return;
    }
    // A width of 0 or more also brings a hidden column back.
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

int StringGrid::DefaultColWidth() const
{
    return horizontalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultColWidth(int width)
{
    if (width < 0)
        return;
    horizontalHeader()->setDefaultSectionSize(width);
    // Replaces widths set for single columns and shows hidden ones again, as each column goes
    // through setColWidths().
    for (int c = 0; c < ColCount(); ++c)
        setColWidths(c, width);
}

int StringGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultRowHeight(int height)
{
    if (height >= 0)
        verticalHeader()->setDefaultSectionSize(height);
}

int StringGrid::Row() const
{
    // Without a current cell the first row below the fixed ones is given.
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FixedRows() : FixedRows();
}

void StringGrid::setRow(int row)
{
    // Fixed rows cannot be current, as the model has no index for them.
    if (row < FixedRows() || row >= RowCount())
        return;
    setCurrentIndex(m_model->index(row - FixedRows(), Col()));
}

int StringGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : FixedCols();
}

void StringGrid::setCol(int col)
{
    if (col < FixedCols() || col >= ColCount())
        return;
    setCurrentIndex(m_model->index(Row() - FixedRows(), col));
}

int StringGrid::SelTop() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return Row();
    // A selection may consist of several ranges, and the first need not be the topmost, so the
    // smallest top is searched for.
    int top = selection.first().top();
    for (const QItemSelectionRange& range : selection)
        top = std::min(top, range.top());
    return top + FixedRows();
}

int StringGrid::SelBottom() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return Row();
    int bottom = selection.first().bottom();
    for (const QItemSelectionRange& range : selection)
        bottom = std::max(bottom, range.bottom());
    return bottom + FixedRows();
}

void StringGrid::setSelection(int top, int bottom)
{
    const int fixed = FixedRows();
    if (top < fixed || bottom < top || bottom >= RowCount())
        return;
    // NoUpdate moves the current cell without touching the selection, which the next call replaces
    // with whole rows.
    selectionModel()->setCurrentIndex(m_model->index(top - fixed, Col()), QItemSelectionModel::NoUpdate);
    selectionModel()->select(
        QItemSelection(m_model->index(top - fixed, 0), m_model->index(bottom - fixed, ColCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
}

QStringList StringGrid::Rows(int row) const
{
    return m_model->rowTexts(row);
}
void StringGrid::setRows(int row, const QStringList& texts)
{
    m_model->setRowTexts(row, texts);
}
QStringList StringGrid::Cols(int col) const
{
    return m_model->colTexts(col);
}

void StringGrid::deleteRow(int row)
{
    m_model->deleteRows(row, 1);
}
void StringGrid::deleteRows(int first, int count)
{
    m_model->deleteRows(first, count);
}
void StringGrid::insertRow(int row)
{
    m_model->insertRow(row);
}
void StringGrid::clearCells()
{
    m_model->clearCells();
}
void StringGrid::clear()
{
    m_model->clear();
}

void StringGrid::sortRows(int col, const CellComparer& compare, int fromRow, int toRow)
{
    m_model->sortRows(col, compare, fromRow, toRow);
}

void StringGrid::sortRows(int col, bool ascending)
{
    // Texts are compared by character code, so "10" comes before "9". Descending order swaps the
    // arguments, and rows with equal keys still follow the ascending tie order of the model's
    // sort.
    const CellComparer compare =
        ascending ? CellComparer([](const QString& a, const QString& b) { return QString::compare(a, b); })
                  : CellComparer([](const QString& a, const QString& b) { return QString::compare(b, a); });
    m_model->sortRows(col, compare, FixedRows(), RowCount() - 1);
}

void StringGrid::beginUpdate()
{
    m_model->beginUpdate();
}
void StringGrid::endUpdate()
{
    m_model->endUpdate();
}

bool StringGrid::Editable() const
{
    return m_model->editable();
}

void StringGrid::setEditable(bool on)
{
    // Both settings are needed: the model's flags permit editing, and the triggers let the user
    // start it.
    m_model->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void StringGrid::closeCellEditor()
{
    // indexWidget() gives the open editor of a cell as well.
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Committing first stores the typed text through setData(); closing alone would drop it.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::setCanEdit(CellEditFilter filter)
{
    m_model->setCanEdit(std::move(filter));
}
void StringGrid::setCellStyle(CellStyleHook hook)
{
    m_model->setCellStyle(std::move(hook));
}

} // namespace platform
