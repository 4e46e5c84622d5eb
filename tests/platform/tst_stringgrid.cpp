/*
 * Tests a table widget whose cells are addressed as (column, row), together with the free
 * functions that split delimited text into rows, measure text widths and limit cells to whole
 * numbers. Grid rows count from the top including the fixed ones, while the item model leaves the
 * fixed rows out, so a test that looks at both sides shifts by FixedRows: grid row 3 is model row
 * 2 when one row is fixed. Columns have the same number on both sides. Many tests are table
 * driven: a slot ending in _data supplies rows of input and expected output, and the slot of the
 * same name runs once per row on objects it builds itself. Small helpers fill a grid and read it
 * back as string lists, which are compared whole.
 */
#include "platform/DelimitedText.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "platform/WholeNumberCells.h"
#include "support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <memory>

using namespace Qt::StringLiterals;
using platform::CellComparer;
using platform::StringGrid;

namespace {

using Table = QList<QStringList>;

// A grid whose model is checked by the model tester on every change.
struct CheckedGrid
{
    // The grid has to be declared before the tester: the tester's initialiser asks it for its
    // model, and members are destroyed in reverse, so the tester goes first. In Fatal mode a
    // broken model rule aborts the run at the change that caused it.
    StringGrid grid;
    QAbstractItemModelTester tester{grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Column `col` from `from` down to the last row.
QStringList column(const StringGrid& grid, int col, int from = 0)
{
    // Row numbers are grid rows, so with the default `from` the fixed rows come first in the list.
    return grid.Cols(col).mid(from);
}

// Snapshot of the grid, fixed rows included. Each list is as long as the grid is wide, so expected
// tables with short rows must be padded before they are compared.
Table rows(const StringGrid& grid)
{
    Table t;
    for (int r = 0; r < grid.RowCount(); ++r)
        t.append(grid.Rows(r));
    return t;
}

// The row count is set first because writes beyond the counts are ignored. An empty table would
// still leave one row, since the count does not go below 1.
void fill(StringGrid& grid, const Table& t)
{
    grid.setRowCount(int(t.size()));
    for (int r = 0; r < t.size(); ++r)
        grid.setRows(r, t.at(r));
}

// Turns the comparer name held in a test data row into a callback. Any name other than "text" and
// "number" gets the comparer that calls all keys equal, so a misspelt name tests ties instead of
// failing.
CellComparer comparerNamed(const QString& name)
{
    if (name == "text")
        return [](const QString& a, const QString& b) { return QString::compare(a, b); };
    // The sign of the difference is the order: 9 - 100 = -91 puts "9" before "100", the reverse of
    // their text order. Keys must stay small enough for the subtraction to fit an int.
    if (name == "number")
        return [](const QString& a, const QString& b) { return a.toInt() - b.toInt(); };
    // Says every key is equal: the order then comes from the rows alone.
    return [](const QString&, const QString&) { return 0; };
}

// Fixed row 0 holds titles; column 1 has keys k1..k6, column 2 is never written,
// column 3 only in rows 2 and 5, so row moves must also shift short column stores.
void fillRowFixture(StringGrid& grid)
{
    // Both counts are raised before any cell is written, since column 3 is the last of four and
    // row 6 lies outside the default five rows.
    grid.setColCount(4);
    grid.setRowCount(7);
    grid.setCells(1, 0, "Title");
    for (int r = 1; r < 7; ++r)
        grid.setCells(1, r, QString("k%1").arg(r));
    grid.setCells(3, 2, "s2");
    grid.setCells(3, 5, "s5");
}

} // namespace

// Qt Test calls the private slots as tests, running a matching _data slot beforehand to fill the
// table that QFETCH reads by column name. The class has no data members, so nothing carries over
// from one test or data row to the next.
class TestStringGrid : public QObject
{
    Q_OBJECT
private slots:
    // Follows one title and one data cell through 1, 0 and 2 fixed rows, to show that the mapping
    // between grid rows and model rows moves with the fixed count while the cells stay where they
    // are.
    void fixedRowsAreTheHeader()
    {
        CheckedGrid g;
        StringGrid& grid = g.grid;
        // The defaults are pinned here because later tests count on them: 5 by 5 cells, one fixed
        // row and column, columns 64 wide.
        QCOMPARE(grid.RowCount(), 5);
        QCOMPARE(grid.ColCount(), 5);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 1);
        QCOMPARE(grid.ColWidths(3), 64);
        QCOMPARE(grid.rowHeight(2), 20);
        QVERIFY(grid.verticalHeader()->isHidden());
        QVERIFY(!grid.horizontalHeader()->isHidden());

        grid.setCells(2, 0, "Title");
        grid.setCells(2, 1, "first");
        QAbstractItemModel* model = grid.gridModel();
        // Five grid rows less one fixed row leave four, and grid cell (2, 1) turns up at model row
        // 0, column 2.
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), "Title");
        QCOMPARE(model->index(0, 2).data().toString(), "first");

        // Fixed column: header colour, neither selectable nor editable.
        grid.setEditable(true);
        // The fixed column stays in the model as column 0, unlike the fixed row. Editing was
        // switched on just before, so the missing flags come from the column being fixed and not
        // from a read-only grid.
        QVERIFY(model->index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!(model->flags(model->index(0, 0)) & (Qt::ItemIsSelectable | Qt::ItemIsEditable)));
        QVERIFY(!model->index(0, 1).data(Qt::BackgroundRole).isValid());

        // With nothing fixed the header hides and the titles become ordinary data in model row 0,
        // pushing "first" down to row 1.
        grid.setFixedRows(0);
        QVERIFY(grid.horizontalHeader()->isHidden());
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->index(0, 2).data().toString(), "Title");
        QCOMPARE(model->index(1, 2).data().toString(), "first");

        // With two fixed rows the header text still comes from grid row 0, not from row 1 directly
        // above the data.
        grid.setFixedRows(2);
        QVERIFY(!grid.horizontalHeader()->isHidden());
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), "Title");
    }

    // Each row changes one property of a fresh 5 by 5 grid with one fixed row and column, then
    // lists all four counts, so side effects on the other three show up as well.
    void countsKeepTheirLimits_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("expected"); // rows, cols, fixed rows, fixed cols
        // A count below 1 is raised to 1, and the fixed count drops to 0 with it: at least one row
        // must remain that is not fixed.
        QTest::newRow("no rows") << "RowCount" << 0 << QList<int>{1, 5, 0, 1};
        QTest::newRow("rows down to fixed") << "RowCount" << 1 << QList<int>{1, 5, 0, 1};
        QTest::newRow("no columns") << "ColCount" << -3 << QList<int>{5, 1, 1, 0};
        // Too large a fixed count is refused, not clamped: asking for 5 of 5 leaves the old value
        // 1, although 4 would have been allowed.
        QTest::newRow("fixed rows = rows") << "FixedRows" << 5 << QList<int>{5, 5, 1, 1};
        QTest::newRow("fixed rows negative") << "FixedRows" << -1 << QList<int>{5, 5, 1, 1};
        QTest::newRow("fixed rows 4") << "FixedRows" << 4 << QList<int>{5, 5, 4, 1};
        QTest::newRow("fixed cols = cols") << "FixedCols" << 5 << QList<int>{5, 5, 1, 1};
        QTest::newRow("fixed cols 0") << "FixedCols" << 0 << QList<int>{5, 5, 1, 0};
    }
    void countsKeepTheirLimits()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(QList<int>, expected);
        CheckedGrid g;
        StringGrid& grid = g.grid;
        if (property == "RowCount")
            grid.setRowCount(value);
        else if (property == "ColCount")
            grid.setColCount(value);
        else if (property == "FixedRows")
            grid.setFixedRows(value);
        else
            grid.setFixedCols(value);
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE((QList<int>{grid.RowCount(), grid.ColCount(), grid.FixedRows(), grid.FixedCols()}),
                 expected);
        // Two rules that must hold after any of these changes: the model has exactly the rows that
        // are not fixed, and the header shows only while some row is fixed.
        QCOMPARE(grid.gridModel()->rowCount(), grid.RowCount() - grid.FixedRows());
        QCOMPARE(grid.horizontalHeader()->isHidden(), grid.FixedRows() == 0);
    }

    // One coordinate at a time is just outside the 5 by 5 grid, on either side, while the other is
    // valid.
    void writesOutsideCountsAreIgnored_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("column -1") << -1 << 1;
        QTest::newRow("column = count") << 5 << 1;
        QTest::newRow("row = count") << 1 << 5;
        QTest::newRow("row -1") << 1 << -1;
    }
    void writesOutsideCountsAreIgnored()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        StringGrid grid;
        grid.setCells(col, row, "lost");
        // Reading outside the counts gives an empty string, so the read alone cannot tell whether
        // the write was stored somewhere.
        QCOMPARE(grid.Cells(col, row), QString());
        // Growing to 7 by 7 makes column 5 and row 5 real. Had the write been kept out of sight,
        // or landed in another cell, it would appear now.
        grid.setColCount(7);
        grid.setRowCount(7);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(grid.Cols(c), QStringList(7, QString()));
    }

    void shrinkingDropsData()
    {
        CheckedGrid g;
        StringGrid& grid = g.grid;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 5; ++r)
                grid.setCells(c, r, QString("%1,%2").arg(c).arg(r));
        // Shrinking and then growing again tells deleted data from hidden data. Cell (1, 4) loses
        // its row while its column stays, and cell (4, 1) loses its whole column; both must come
        // back empty.
        grid.setRowCount(3);
        grid.setColCount(3);
        grid.setRowCount(5);
        grid.setColCount(5);
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 5; ++r)
                QCOMPARE(grid.Cells(c, r), c < 3 && r < 3 ? QString("%1,%2").arg(c).arg(r) : QString());
    }

    // A width of -1 hides a column without touching its cells, and the width reads back as -1
    // until a positive one shows the column again.
    void hiddenColumnsKeepCellsAndWidths()
    {
        CheckedGrid g;
        StringGrid& grid = g.grid;
        grid.setCells(2, 3, "kept");
        grid.setColWidths(2, -1);
        grid.setColWidths(3, 120);
        QCOMPARE(grid.ColWidths(2), -1);
        QVERIFY(grid.isColumnHidden(2));
        QCOMPARE(grid.Cells(2, 3), "kept");

        // Neither a batch, nor a restart of the views, nor fixed rows reset widths.
        grid.beginUpdate();
        // Rows and columns both grow inside one batch, so the views learn of the new shape only at
        // endUpdate.
        grid.setRowCount(50);
        grid.setColCount(6);
        grid.endUpdate();
        // Takes away the title row together with the first data row, which leaves 48 rows.
        grid.deleteRows(0, 2);
        grid.setFixedRows(0);
        // Asks for more rows than the 48 that are left, so the grid falls back to its single empty
        // row. Widths belong to columns and must survive even that.
        grid.deleteRows(0, 100);
        QCOMPARE(grid.ColWidths(2), -1);
        QCOMPARE(grid.ColWidths(3), 120);
        // Column 5 was created inside the batch and has the default width.
        QCOMPARE(grid.ColWidths(5), 64);

        grid.setColWidths(2, 80);
        QVERIFY(!grid.isColumnHidden(2));
        QCOMPARE(grid.ColWidths(2), 80);
    }

    // The length of `keys` doubles as the expected row count. In the first case k2 to k6 move up
    // one row, and in the sparse column s2 goes from row 2 to 1 and s5 from row 5 to 4.
    void deleteRows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<QStringList>("keys");   // column 1 from row 0
        QTest::addColumn<QStringList>("sparse"); // column 3 from row 0
        QTest::newRow("first data row") << 1 << 1 << 1 << QStringList{"Title", "k2", "k3", "k4", "k5", "k6"}
                                        << QStringList{"", "s2", "", "", "s5", ""};
        QTest::newRow("middle") << 3 << 1 << 1 << QStringList{"Title", "k1", "k2", "k4", "k5", "k6"}
                                << QStringList{"", "", "s2", "", "s5", ""};
        QTest::newRow("last") << 6 << 1 << 1 << QStringList{"Title", "k1", "k2", "k3", "k4", "k5"}
                              << QStringList{"", "", "s2", "", "", "s5"};
        // The arguments are a start and a count, not a start and an end: 2 and 3 remove rows 2, 3
        // and 4. That takes s2 away and brings s5 from row 5 to row 2.
        QTest::newRow("range") << 2 << 3 << 1 << QStringList{"Title", "k1", "k5", "k6"}
                               << QStringList{"", "", "s5", ""};
        // Only rows 5 and 6 exist from row 5 on, so a count of 10 removes two rows.
        QTest::newRow("clipped at the end") << 5 << 10 << 1 << QStringList{"Title", "k1", "k2", "k3", "k4"}
                                            << QStringList{"", "", "s2", "", ""};
        // Only the title row is left. Since one row must not be fixed, the fixed count goes to 0
        // and the title becomes ordinary data.
        QTest::newRow("every data row") << 1 << 6 << 0 << QStringList{"Title"} << QStringList{""};
        // The grid cannot have zero rows, so deleting all seven leaves one, with its cells
        // emptied.
        QTest::newRow("every row") << 0 << 7 << 0 << QStringList{""} << QStringList{""};
        // A fixed row may be deleted too. The fixed count stays 1, so the k1 row moves up and
        // becomes the header.
        QTest::newRow("title row") << 0 << 1 << 1 << QStringList{"k1", "k2", "k3", "k4", "k5", "k6"}
                                   << QStringList{"", "s2", "", "", "s5", ""};
        // Row 7 equals the row count, so nothing is removed.
        QTest::newRow("out of range")
            << 7 << 1 << 1 << QStringList{"Title", "k1", "k2", "k3", "k4", "k5", "k6"}
            << QStringList{"", "", "s2", "", "", "s5", ""};
    }
    void deleteRows()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, fixedRows);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, sparse);
        CheckedGrid g;
        StringGrid& grid = g.grid;
        fillRowFixture(grid);
        // One table covers both entry points: counts of 1 go through deleteRow, the others through
        // deleteRows.
        if (count == 1)
            grid.deleteRow(first);
        else
            grid.deleteRows(first, count);
        QCOMPARE(grid.RowCount(), keys.size());
        QCOMPARE(grid.FixedRows(), fixedRows);
        QCOMPARE(column(grid, 1), keys);
        QCOMPARE(column(grid, 3), sparse);
        // The column that was never written must still read as one empty string per remaining row.
        QCOMPARE(column(grid, 2), QStringList(keys.size(), QString()));
        // Without a fixed row there is no title to compare, as the header is then hidden.
        if (fixedRows > 0)
            QCOMPARE(grid.gridModel()->headerData(1, Qt::Horizontal).toString(), keys.first());
    }

    // Inserting at a row pushes that row and those below it down by one, so the blank entry in
    // `keys` stands at the index given.
    void insertRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("sparse");
        // In the sparse column both values lie below the new row: s2 moves from row 2 to 3 and s5
        // from row 5 to 6.
        QTest::newRow("first data row") << 1 << QStringList{"Title", "", "k1", "k2", "k3", "k4", "k5", "k6"}
                                        << QStringList{"", "", "", "s2", "", "", "s5", ""};
        // The insertion falls between the two sparse values, so s2 stays at row 2 and only s5
        // moves, to row 6.
        QTest::newRow("middle") << 4 << QStringList{"Title", "k1", "k2", "k3", "", "k4", "k5", "k6"}
                                << QStringList{"", "", "s2", "", "", "", "s5", ""};
        QTest::newRow("before the lowest written cell")
            << 5 << QStringList{"Title", "k1", "k2", "k3", "k4", "", "k5", "k6"}
            << QStringList{"", "", "s2", "", "", "", "s5", ""};
        // A row equal to the count is valid here and appends, whereas deleteRow ignores the same
        // number.
        QTest::newRow("append") << 7 << QStringList{"Title", "k1", "k2", "k3", "k4", "k5", "k6", ""}
                                << QStringList{"", "", "s2", "", "", "s5", "", ""};
        // The new blank row takes over as the fixed row, so the header turns empty and the old
        // title becomes the first data row.
        QTest::newRow("before the title") << 0 << QStringList{"", "Title", "k1", "k2", "k3", "k4", "k5", "k6"}
                                          << QStringList{"", "", "", "s2", "", "", "s5", ""};
    }
    void insertRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, sparse);
        CheckedGrid g;
        StringGrid& grid = g.grid;
        fillRowFixture(grid);
        grid.insertRow(row);
        QCOMPARE(grid.RowCount(), 8);
        QCOMPARE(column(grid, 1), keys);
        QCOMPARE(column(grid, 3), sparse);
        QCOMPARE(grid.gridModel()->headerData(1, Qt::Horizontal).toString(), keys.first());
    }

    // `from` and `to` are both inclusive grid rows. The key column is compared first by the given
    // comparer, and rows it calls equal are ordered by their whole text, cells joined with line
    // breaks.
    void sortRows_data()
    {
        QTest::addColumn<Table>("input");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("comparer");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Table>("expected");

        QTest::newRow("by key text") << Table{{"1", "c", "x"}, {"2", "a", "y"}, {"3", "b", "z"}} << 1
                                     << "text" << 0 << 2
                                     << Table{{"2", "a", "y"}, {"3", "b", "z"}, {"1", "c", "x"}};
        // Gives 9, 10, 100. Plain text order would be "10", "100", "9", so this case fails if the
        // comparer is bypassed.
        QTest::newRow("comparer decides") << Table{{"a", "100"}, {"b", "9"}, {"c", "10"}} << 1 << "number"
                                          << 0 << 2 << Table{{"b", "9"}, {"c", "10"}, {"a", "100"}};
        // Row texts joined with line breaks: "10\n…" < "2\n…" < "3\n…".
        QTest::newRow("ties by the whole row")
            << Table{{"3", "b", "x"}, {"10", "a", "y"}, {"2", "c", "z"}} << 1 << "equal" << 0 << 2
            << Table{{"10", "a", "y"}, {"2", "c", "z"}, {"3", "b", "x"}};
        // Both k rows begin with "1" and "k", so the third cell decides between them. The z row
        // stays last despite its lower first cell, because the key column comes before the row
        // text.
        QTest::newRow("tie decided by a later column")
            << Table{{"1", "k", "b"}, {"1", "k", "a"}, {"0", "z", "c"}} << 1 << "text" << 0 << 2
            << Table{{"1", "k", "a"}, {"1", "k", "b"}, {"0", "z", "c"}};
        // The line break sorts below the letters, so "a" followed by a break precedes "ab". Joined
        // without a separator the rows would be "abd" and "abc", and the order would flip.
        QTest::newRow("shorter cell first in a tie")
            << Table{{"ab", "c"}, {"a", "bd"}} << 1 << "equal" << 0 << 1 << Table{{"a", "bd"}, {"ab", "c"}};
        // Keys and neighbours contain line breaks, control characters and punctuation, which must
        // come through the sort unchanged. A key that is a prefix of another goes first: "a|"
        // before "a|;…". The literals are split after \x1d because a hex escape would otherwise
        // swallow the digits 91.
        QTest::newRow("delimiters in cells") << Table{{"1", "b@x\ny",
                                                       "\x1d"
                                                       "91@@"},
                                                      {"2", "a|;\x1d", "t@2\n"},
                                                      {"3", "a|", "@"}}
                                             << 1 << "text" << 0 << 2
                                             << Table{{"3", "a|", "@"},
                                                      {"2", "a|;\x1d", "t@2\n"},
                                                      {"1", "b@x\ny",
                                                       "\x1d"
                                                       "91@@"}};
        // Rows 1 to 3 are sorted among themselves; "z" above and "0" below stay put although a
        // full sort would move both.
        QTest::newRow("sub-range only") << Table{{"z"}, {"c"}, {"b"}, {"a"}, {"0"}} << 0 << "text" << 1 << 3
                                        << Table{{"z"}, {"a"}, {"b"}, {"c"}, {"0"}};
        QTest::newRow("range clipped")
            << Table{{"b"}, {"a"}} << 0 << "text" << -5 << 99 << Table{{"a"}, {"b"}};
        // Column 2 is written in row 0 only, so its store is shorter than the grid.
        QTest::newRow("short column store")
            << Table{{"1", "a", "z"}, {"2", "b"}, {"3", "c"}} << 2 << "text" << 0 << 2
            << Table{{"2", "b", ""}, {"3", "c", ""}, {"1", "a", "z"}};
    }
    // Runs on a grid without fixed rows or columns, so row 0 takes part in the sort. In the short
    // column case the missing keys count as empty: rows 2 and 3 tie on them, are ordered by row
    // text, and precede "z".
    void sortRows()
    {
        QFETCH(Table, input);
        QFETCH(int, col);
        QFETCH(QString, comparer);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Table, expected);
        CheckedGrid g;
        StringGrid& grid = g.grid;
        grid.setFixedRows(0);
        grid.setFixedCols(0);
        grid.setColCount(3);
        // Rows shorter than three cells leave the rest of their row empty.
        fill(grid, input);
        grid.sortRows(col, comparerNamed(comparer), from, to);
        // The grid returns three cells for each row, so the shorter expected rows are padded with
        // empty strings: {"a"} becomes {"a", "", ""}.
        for (QStringList& row : expected)
            row.resize(3);
        QCOMPARE(rows(grid), expected);
    }

    void sortByColumnKeepsFixedRowsAndCurrentRow_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ascending") << true << QStringList{"Title", "a", "b", "b", "c"};
        QTest::newRow("descending") << false << QStringList{"Title", "c", "b", "b", "a"};
    }
    void sortByColumnKeepsFixedRowsAndCurrentRow()
    {
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        CheckedGrid g;
        StringGrid& grid = g.grid;
        grid.setColCount(3);
        // Column 0 holds the original row number and column 2 repeats key and number, as in {"1",
        // "b", "tb1"}. After sorting, this shows whether a row moved as a whole.
        grid.setRows(0, {"№", "Title", "tail"});
        const QStringList keys{"b", "c", "a", "b"};
        for (int r = 1; r < 5; ++r)
            grid.setRows(r, {QString::number(r), keys[r - 1], "t" + keys[r - 1] + QString::number(r)});
        // The current row is kept by position, not by content: row 2 holds "c" before the sort and
        // a "b" after it, in either direction, yet Row() stays 2.
        grid.setRow(2);
        grid.sortRows(1, ascending);
        QCOMPARE(column(grid, 1), expected);
        QCOMPARE(grid.Row(), 2);
        // Rebuilds the third cell from the other two; a mismatch means cells of different rows
        // were mixed.
        for (int r = 1; r < 5; ++r)
            QCOMPARE(grid.Cells(2, r), "t" + grid.Cells(1, r) + grid.Cells(0, r));
        // Equal keys stay in row-text order either way.
        const int firstB = expected.indexOf("b");
        // Descending order reverses the keys but not the ties: the "b" rows numbered 1 and 4
        // appear in that order both times.
        QCOMPARE(grid.Cells(0, firstB), "1");
        QCOMPARE(grid.Cells(0, firstB + 1), "4");
    }

    void editingGoesThroughTheFilter_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("onlyColumn2");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("editing off") << false << false << 2 << false;
        QTest::newRow("editing on") << true << false << 3 << true;
        QTest::newRow("filter allows") << true << true << 2 << true;
        QTest::newRow("filter refuses") << true << true << 3 << false;
        // Editing is on and no filter is set, so the refusal comes from the column being fixed.
        QTest::newRow("fixed column") << true << false << 0 << false;
    }
    void editingGoesThroughTheFilter()
    {
        QFETCH(bool, editable);
        QFETCH(bool, onlyColumn2);
        QFETCH(int, col);
        QFETCH(bool, accepted);
        CheckedGrid g;
        StringGrid& grid = g.grid;
        // Written before editing is allowed, and also into the fixed column: setCells is not bound
        // by the rules that limit user edits.
        grid.setCells(col, 2, "old");
        grid.setEditable(editable);
        QList<int> rowsAsked;
        if (onlyColumn2) {
            // The filter receives grid coordinates. Recording the rows it was asked about makes it
            // possible to check that a grid row was passed and not a model row.
            grid.setCanEdit([&rowsAsked](int c, int r) {
                rowsAsked.append(r);
                return c == 2;
            });
        }
        // Set up after the cell was filled, so it counts only what the edit below emits.
        QSignalSpy edited(&grid, &StringGrid::cellEdited);
        QAbstractItemModel* model = grid.gridModel();
        const QModelIndex index = model->index(1, col); // grid row 2
        QCOMPARE(bool(model->flags(index) & Qt::ItemIsEditable), accepted);
        // A refused edit has to return false, leave the old text and emit nothing; an accepted one
        // returns true and emits cellEdited once with column and row.
        QCOMPARE(model->setData(index, "new"), accepted);
        QCOMPARE(grid.Cells(col, 2), accepted ? "new" : "old");
        QCOMPARE(edited.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(edited.first(), (QVariantList{col, 2}));
        // The edit addresses model row 1, so a 1 here would mean the row was not translated. The
        // list stays empty in the cases that install no filter.
        if (!rowsAsked.isEmpty())
            QCOMPARE(rowsAsked.last(), 2);
    }

    // Takes the same path as a user: the view opens its editor, Return commits, and the text
    // reaches the cell through the model.
    void editingInPlace()
    {
        StringGrid grid;
        grid.setEditable(true);
        grid.setCells(2, 3, "old");
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy edited(&grid, &StringGrid::cellEdited);
        // Model row 2 is grid row 3, the cell filled above.
        const QModelIndex index = grid.gridModel()->index(2, 2);
        grid.setCurrentIndex(index);
        grid.edit(index);
        // The view creates the editor as a child of its viewport, so it can be found only after
        // edit() has been called.
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), "old");
        editor->setText("typed");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits through a queued call
        QCOMPARE(grid.Cells(2, 3), "typed");
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.first(), (QVariantList{2, 3}));
    }

    // A count typed into its cell as the user types it: the cell chosen, F2, the old
    // count selected and replaced by what is typed, Enter. Letters never enter (typed
    // or pasted), a zero or an emptied cell leaves it empty; the cell beside it keeps
    // any text.
    void wholeNumberCells_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a count") << 1 << u"7"_s << u"7"_s;
        // The letter and the comma are dropped one by one while the digits around them stay: 1, 2,
        // 5 become 125.
        QTest::newRow("letters among digits") << 1 << u"1x2,5"_s << u"125"_s;
        QTest::newRow("leading zeros") << 1 << u"007"_s << u"7"_s;
        // Zero is stored as an empty cell, which makes it the same as having typed nothing.
        QTest::newRow("zero") << 1 << u"0"_s << QString();
        QTest::newRow("emptied") << 1 << QString() << QString();
        // Input stops after nine digits, so the largest count, 999999999, still fits a 32-bit int.
        QTest::newRow("longer than a count") << 1 << u"12345678901"_s << u"123456789"_s;
        // Column 2 is not covered by the predicate, so blanks, letters and the dot are kept as
        // typed.
        QTest::newRow("a text cell") << 2 << u"7 pcs."_s << u"7 pcs."_s;
    }
    void wholeNumberCells()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(3);
        grid.setRows(1, {u"1"_s, u"120"_s, u"шт."_s});
        grid.setEditable(true);
        // The predicate is given column and row and restricts column 1 alone, leaving its
        // neighbour a plain text cell.
        platform::setWholeNumberCells(grid, [](int c, int) { return c == 1; });
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        // Row and column are set before F2 because that key edits the current cell.
        grid.setRow(1);
        grid.setCol(col);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selecting everything and deleting it removes the old "120" even in the "emptied" case,
        // where no characters are typed afterwards.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits through a queued call
        QCOMPARE(grid.Cells(col, 1), kept);
    }

    void changeSignalsAreCoalesced()
    {
        CheckedGrid g;
        StringGrid& grid = g.grid;
        QAbstractItemModel* model = grid.gridModel();
        // The grid gets its size before the spies exist, so these insertions are not counted
        // below.
        grid.setColCount(3);
        grid.setRowCount(1001);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy header(model, &QAbstractItemModel::headerDataChanged);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy colsInserted(model, &QAbstractItemModel::columnsInserted);

        // Two thousand single writes, to columns 1 and 2 of grid rows 1 to 1000.
        for (int r = 1; r <= 1000; ++r)
            for (int c = 1; c < 3; ++c)
                grid.setCells(c, r, "x");
        grid.setCells(2, 0, "Title");
        // Nothing is announced while the writes run; the notice waits for the event loop, so code
        // listening to the model sees no change until control returns there.
        QCOMPARE(changed.size(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);
        // The one signal covers the rectangle around all the writes: model rows 0 to 999, columns
        // 1 to 2. The title write is reported apart, as a single header change.
        QCOMPARE(changed.first().at(0).toModelIndex(), model->index(0, 1));
        QCOMPARE(changed.first().at(1).toModelIndex(), model->index(999, 2));
        QCOMPARE(header.size(), 1);

        // The two insertion spies need no clearing, as the row and column counts have not changed
        // since they were set up.
        changed.clear();
        header.clear();
        grid.beginUpdate();
        grid.setRowCount(2001);
        grid.setColCount(4);
        for (int r = 1; r <= 2000; ++r)
            grid.setCells(3, r, "y");
        // Deleting and then inserting a row leaves the count at 2001, so the batch must end up
        // reporting the net growth and not each step.
        grid.deleteRow(5);
        grid.insertRow(5);
        QCoreApplication::processEvents();
        // Inside a batch even a pass of the event loop emits nothing.
        QCOMPARE(changed.size() + header.size() + inserted.size() + colsInserted.size(), 0);
        grid.endUpdate();
        QCOMPARE(inserted.size(), 1);
        // The model grows from 1000 to 2000 rows, so the net insertion is rows 1000 to 1999, sent
        // as one range.
        QCOMPARE(inserted.first().at(1).toInt(), 1000);
        QCOMPARE(inserted.first().at(2).toInt(), 1999);
        QCOMPARE(colsInserted.size(), 1);
        QCOMPARE(changed.size(), 1);
        // After the batch the whole model is reported as changed, from the first cell to the last,
        // and not just column 3.
        QCOMPARE(changed.first().at(0).toModelIndex(), model->index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), model->index(1999, 3));
        QCoreApplication::processEvents();
        // endUpdate has already reported everything, so no queued notice may follow it.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model->index(1999, 3).data().toString(), "y");
    }

    void clicksReportGridCoordinates()
    {
        StringGrid grid;
        grid.setRowCount(10);
        grid.resize(500, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy clicked(&grid, &StringGrid::cellClicked);
        QSignalSpy doubleClicked(&grid, &StringGrid::cellDoubleClicked);
        QSignalSpy header(&grid, &StringGrid::headerClicked);

        // Model row 2, column 3 is grid row 3, column 3. The position is asked of the shown view,
        // as it depends on the layout.
        const QPoint cell = grid.visualRect(grid.gridModel()->index(2, 3)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first(), (QVariantList{3, 3}));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(doubleClicked.size(), 1);
        QCOMPARE(doubleClicked.first(), (QVariantList{3, 3}));

        // The selection is remembered because a table view would normally select the whole column
        // when its header is clicked, which must not happen here.
        const QItemSelection before = grid.selectionModel()->selection();
        QHeaderView* titles = grid.horizontalHeader();
        // A few pixels into section 2, at half the header's height, so the click lands on the
        // title of column 2.
        const QPoint title(titles->sectionViewportPosition(2) + 5, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(header.size(), 1);
        QCOMPARE(header.first().first().toInt(), 2);
        QCOMPARE(grid.selectionModel()->selection(), before);
    }

    void cellStyleHookSeesGridCoordinates()
    {
        StringGrid grid;
        // The hook is asked once per role with grid coordinates. An empty QVariant means it has no
        // opinion, and the grid's own look applies.
        grid.setCellStyle([](int col, int row, int role) -> QVariant {
            if (role == Qt::BackgroundRole && col == 2 && row == 3)
                return QColor(0xCC, 0xFF, 0xCC);
            if (role == Qt::ForegroundRole && row == 3)
                return QColor(Qt::red);
            if (role == Qt::ForegroundRole && row == 0)
                return QColor(Qt::blue);
            if (role == Qt::TextAlignmentRole)
                return int(col == 1 ? Qt::AlignRight : Qt::AlignLeft);
            return {};
        });
        QAbstractItemModel* model = grid.gridModel();
        // Model index (2, 2) is grid row 3, column 2, the one cell given a background.
        QCOMPARE(model->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xCC, 0xFF, 0xCC));
        QCOMPARE(model->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // The hook returns no background for column 0, so the fixed column's own colour has to
        // show through, while the red text of row 3 applies there too.
        QVERIFY(model->index(2, 0).data(Qt::BackgroundRole).isValid()); // fixed column keeps its colour
        // The neighbours above and to the right stay plain, which would catch a row or column
        // shifted by one.
        QVERIFY(!model->index(1, 2).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model->index(2, 3).data(Qt::BackgroundRole).isValid());
        // The title row (the fixed row 0) is the view's header.
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QCOMPARE(model->index(2, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QCOMPARE(model->index(2, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
    }

    void currentCellAndSelection()
    {
        StringGrid grid;
        // A new grid starts on its first cell that is not fixed, so Row and Col are 1 before
        // anything is set.
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        grid.setRow(3);
        grid.setCol(2);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.currentIndex(), grid.gridModel()->index(2, 2));
        // 0 is the fixed row, 5 is one past the last and -1 is negative. Each is ignored, not
        // clamped, so the current cell stays at row 3, column 2.
        for (int bad : {0, 5, -1})
            grid.setRow(bad);
        grid.setCol(0);
        grid.setCol(5);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 2);

        // Takes the top and bottom grid rows, both inclusive, and moves the current row from 3 to
        // the top of the range.
        grid.setSelection(2, 4);
        QCOMPARE(grid.SelTop(), 2);
        QCOMPARE(grid.SelBottom(), 4);
        QCOMPARE(grid.Row(), 2);
        grid.setSelection(0, 2); // reaches into the fixed row: ignored
        QCOMPARE(grid.SelTop(), 2);
        QCOMPARE(grid.SelBottom(), 4);
    }

    void rowAndColumnLists()
    {
        StringGrid grid;
        grid.setRows(2, {"a", "b", "c", "d", "e"});
        // A shorter list replaces the whole row: the three cells past its end are emptied and do
        // not keep "c", "d" and "e".
        grid.setRows(2, {"x", "y"});
        QCOMPARE(grid.Rows(2), (QStringList{"x", "y", "", "", ""}));
        // Values past the last column are dropped and do not widen the grid.
        grid.setRows(3, {"1", "2", "3", "4", "5", "6", "7"});
        QCOMPARE(grid.Rows(3), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(grid.Cols(1), (QStringList{"", "", "y", "2", ""}));
        // A row outside the grid gives an empty list, not a list of five empty strings.
        QCOMPARE(grid.Rows(5), QStringList());
    }

    void clearingCells()
    {
        CheckedGrid g;
        StringGrid& grid = g.grid;
        grid.setRowCount(8);
        for (int r = 0; r < 8; ++r)
            grid.setRows(r, {"a", "b", "c", "d", "e"});
        // Empties the cells, titles included, but keeps the counts.
        grid.clearCells();
        QCOMPARE(grid.RowCount(), 8);
        QCOMPARE(grid.Cols(2), QStringList(8, QString()));

        grid.setRows(0, {"t"});
        grid.setRows(5, {"x"});
        grid.setFixedRows(2);
        // Goes further than clearCells: the rows shrink to the fixed ones plus one, here 2 + 1 =
        // 3, while the column and fixed counts stay. The text in the fixed rows is dropped as
        // well.
        grid.clear();
        QCOMPARE(grid.RowCount(), 3);
        QCOMPARE(grid.ColCount(), 5);
        QCOMPARE(grid.FixedRows(), 2);
        QCOMPARE(grid.Cols(0), QStringList(3, QString()));
    }

    void hundredThousandRowsFillAndSort()
    {
        StringGrid grid;
        grid.setFixedRows(0);
        grid.setFixedCols(0);
        grid.setColCount(3);
        const int n = 100000;
        // The constant seed gives the same data on each run, so a failure can be repeated.
        QRandomGenerator random(42);
        // Without the batch, growing and filling the grid would be reported to the view as
        // separate changes.
        grid.beginUpdate();
        grid.setRowCount(n);
        for (int r = 0; r < n; ++r) {
            // Few distinct codes, so many rows tie on the key.
            const QString code =
                "0104600000000000" + QString::number(random.bounded(20000)).rightJustified(13, '0');
            grid.setCells(0, r, QString::number(r + 1));
            grid.setCells(1, r, code);
            // Derived from the code and number of the same row, so the tail can later prove that
            // the three cells stayed together.
            grid.setCells(2, r,
                          "\x1d"
                          "91" +
                              code.right(4) + "@" + QString::number(r + 1));
        }
        grid.endUpdate();

        grid.sortRows(1, true);

        // The columns are copied out once, since asking the grid for each cell in the checks below
        // would add many calls.
        const QStringList numbers = grid.Cols(0);
        const QStringList codes = grid.Cols(1);
        const QStringList tails = grid.Cols(2);
        QCOMPARE(codes.size(), n);
        // Has n + 1 entries because the row numbers run from 1 to n.
        std::vector<bool> seen(n + 1, false);
        for (int r = 0; r < n; ++r) {
            QCOMPARE(tails[r], "\x1d"
                               "91" +
                                   codes[r].right(4) + "@" + numbers[r]);
            const int number = numbers[r].toInt();
            // With n rows, all numbers within 1 to n and none repeated, no row can have been lost
            // or doubled by the sort.
            QVERIFY(number >= 1 && number <= n && !seen[number]);
            seen[number] = true;
            if (r > 0) {
                // Rows with equal codes follow their row text, which begins with the number in
                // column 0. That is compared as text, so "10" comes before "2".
                const int order = QString::compare(codes[r - 1], codes[r]);
                QVERIFY2(order < 0 || (order == 0 && QString::compare(numbers[r - 1], numbers[r]) < 0),
                         qPrintable(QString("rows %1 and %2 out of order").arg(r - 1).arg(r)));
            }
        }
    }

    void splitDelimitedRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << u"1;4601234567890;10"_s << u";"_s
                               << QStringList{u"1"_s, u"4601234567890"_s, u"10"_s};
        // Outside quotes a blank separates fields just as the delimiter does, so one delimiter
        // here yields three fields.
        QTest::newRow("a blank ends an unquoted field")
            << u"a b;c"_s << u";"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Blanks next to a delimiter or at either end add no empty fields.
        QTest::newRow("blanks around fields") << u"  a ;  b  "_s << u";"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("quoted keeps blanks and delimiters")
            << u"\"a b;c\";d"_s << u";"_s << QStringList{u"a b;c"_s, u"d"_s};
        // Inside quotes a doubled quote stands for one literal quote and does not end the field.
        QTest::newRow("doubled quote")
            << u"\"say \"\"hi\"\"\";x"_s << u";"_s << QStringList{u"say \"hi\""_s, u"x"_s};
        // A delimiter at the end is followed by one more, empty field, whereas text with nothing
        // in it gives no field at all.
        QTest::newRow("delimiter at the end") << u"a;"_s << u";"_s << QStringList{u"a"_s, QString()};
        QTest::newRow("empty field inside") << u"a;;b"_s << u";"_s << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("byte 135") << u"\"x\"\u2021\"y z\"\u2021\"\""_s << u"\u2021"_s
                                  << QStringList{u"x"_s, u"y z"_s, QString()};
        QTest::newRow("nothing") << QString() << u";"_s << QStringList();
    }
    void splitDelimitedRow()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, fields);
        // Takes the first character of the delimiter string, so each data row must supply a
        // delimiter that is not empty.
        QCOMPARE(platform::SplitDelimitedRow(text, delimiter[0]), fields);
    }

    // A row filled from delimited text: empty fields become a blank, fields past the
    // last column are dropped, cells past the last field are emptied.
    void setDelimitedRow()
    {
        StringGrid grid;
        grid.setColCount(4);
        grid.setRowCount(2);
        // The row starts full, so that cells left untouched by the next call would be noticed.
        grid.setRows(1, {u"a"_s, u"b"_s, u"c"_s, u"keep"_s});
        // Splits into five fields: empty, x, y, empty, empty. The first and fourth become a blank,
        // and the fifth is dropped because the grid has four columns.
        platform::SetDelimitedRow(grid, 1, u",x y,,"_s, u',');
        QCOMPARE(grid.Rows(1), (QStringList{u" "_s, u"x"_s, u"y"_s, u" "_s}));
        platform::SetDelimitedRow(grid, 0, u"1;2"_s, u';');
        // Cells without a field are truly empty, unlike an empty field, which is stored as a
        // blank.
        QCOMPARE(grid.Rows(0), (QStringList{u"1"_s, u"2"_s, QString(), QString()}));
        platform::SetDelimitedRow(grid, 1, u"\"p q\""_s, u';');
        QCOMPARE(grid.Rows(1), (QStringList{u"p q"_s, QString(), QString(), QString()}));
    }

    // Column widths measured in shares on every core find the widest text wherever
    // it stands, as one pass over the whole column does.
    void widestTextInLongColumns()
    {
        QFont font;
        font.setPointSize(11);
        const QFontMetrics metrics(font);
        // Covers an empty list, a very short one, two lengths that differ by one and a long one,
        // each with the wide text at the start, in the middle and at the end.
        for (const int n : {0, 5, 2048, 2049, 20000}) {
            for (const int at : {0, n / 2, n - 1}) {
                QStringList texts(n, u"0460000000001"_s);
                for (int i = 0; i < n; i += 7)
                    texts[i] = QString();
                // Placed after the loop that empties each seventh text, which would otherwise wipe
                // it out at index 0. With no texts there is nowhere to put it, and the expected
                // width is 0.
                if (n > 0)
                    texts[at] = u"Платье женское вечернее, длинное"_s;
                // The reference is one plain pass with the same font, so the test stores no pixel
                // widths and does not depend on the fonts installed.
                int expected = 0;
                for (const QString& t : texts)
                    expected = std::max(expected, t.isEmpty() ? 0 : metrics.horizontalAdvance(t));
                QCOMPARE(platform::widestAdvance(texts, font), expected);
            }
        }
    }

    // Only the texts that can be the widest are measured: whatever the script, kerning
    // or repetition, the result is the widest measured advance.
    void widestTextOfAnyScript_data()
    {
        QTest::addColumn<QStringList>("texts");
        // Pairs such as AV and To may be drawn closer together than their letters measured singly,
        // so adding up letter widths can rank these texts wrongly.
        QTest::newRow("kerning pairs") << QStringList{u"AVAVAVAVAV"_s, u"WAWAWAWAWA"_s, u"ToToToToTo"_s,
                                                      u"iiiiiiiiiiiiii"_s, u"VAVAVAVAVAV"_s};
        QTest::newRow("digits") << QStringList{u"0460000000001"_s, u"1111111111111"_s, u"8888888888888"_s};
        QTest::newRow("cyrillic and latin")
            << QStringList{u"Платье женское"_s, u"Dress, women's"_s, u"ЖЖЖЖЖЖЖ"_s, u"mmmmmmmmm"_s};
        QTest::newRow("other scripts are measured")
            << QStringList{u"abc"_s, u"漢字漢字漢字漢字"_s, u"مرحبا بالعالم"_s, u"a\U0001F600\U0001F600"_s};
        // The wide text is the last of 3001, after 3000 equal short ones, so it must not be lost
        // among repeats.
        QTest::newRow("one wide among many short")
            << QStringList(3000, u"ab"_s) + QStringList{u"Ширина этой строки больше всех"_s};
        // With only empty texts the width is 0.
        QTest::newRow("empty") << QStringList{QString(), QString()};
    }
    void widestTextOfAnyScript()
    {
        QFETCH(QStringList, texts);
        QFont font;
        font.setPointSize(11);
        const QFontMetrics metrics(font);
        int expected = 0;
        for (const QString& t : texts)
            expected = std::max(expected, t.isEmpty() ? 0 : metrics.horizontalAdvance(t));
        QCOMPARE(platform::widestAdvance(texts, font), expected);
    }
};

// The class is declared in a .cpp file, so the code moc generates for its slots has to be included
// here, after the class definition.
TEXTORIAN_TEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
