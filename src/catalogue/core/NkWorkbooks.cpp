/*
 * Reads the first sheet of a workbook into rows of text, decides which kind of table it is, and
 * writes tables back as styled workbooks. open drives the reading: rowsOf cuts the sheet to the
 * allowed columns, then the is... tests and the row cleaning depend on each other's order. Rows
 * may be shorter than the table is wide, so the code reads cells through at or checks the row's
 * size first. technicalCards and orderList reshape rows that a caller already has.
 */
#include "catalogue/core/NkWorkbooks.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkWorkbooks {

namespace {

// A cell past the end of a short row reads as empty; rowsOf produces such rows.
QString at(const QStringList& row, int col)
{
    return col < row.size() ? row.at(col) : QString();
}

// With no columns given the answer is true, so a caller that removes blank rows must rule that
// case out first.
template <class Columns> bool blank(const QStringList& row, const Columns& cols)
{
    for (int c : cols)
        if (!at(row, c).trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QList<QStringList> rowsOf(const platform::XlsxSheet& sheet, int maxColumns)
{
    // A negative limit counts as 0: the rows are still made, but all of them stay empty.
    const int columns = std::min(std::max(maxColumns, 0), sheet.columnCount);
    // Rows hold their cells up to the last one present: a sheet of a million mostly
    // empty rows costs a million empty lists, not a million full ones.
    QList<QStringList> rows(sheet.rowCount);
    for (const platform::XlsxCell& cell : sheet.cells)
        if (cell.col < columns && cell.row < rows.size()) {
            QStringList& row = rows[cell.row];
            if (row.size() <= cell.col)
                row.resize(cell.col + 1);
            row[cell.col] = cell.text;
        }
    return rows;
}

bool isSetTable(const QList<QStringList>& rows)
{
    return !rows.isEmpty() && at(rows.at(0), 0) == u"ГТИН набора"_s &&
           at(rows.at(0), 1) == u"Название набора"_s;
}

bool isSiteTemplate(const QList<QStringList>& rows, int column)
{
    return rows.size() > 2 && at(rows.at(1), column) == "Tnved"_L1 && at(rows.at(2), column) == "value"_L1;
}

bool isOrderList(const QList<QStringList>& rows, int columns)
{
    // columns is the width of the sheet itself, not of the trimmed rows, so a wider table that
    // happens to begin with the same title is not taken for an order list.
    return !rows.isEmpty() && columns <= 3 && at(rows.at(0), 0) == u"Кол-во"_s;
}

void dropEmptySetRows(QList<QStringList>& rows)
{
    // Runs from the end so that a removal does not shift rows still to be visited. A row goes only
    // if both columns are blank, and the title row is tested like the others.
    for (qsizetype r = rows.size() - 1; r >= 0; --r)
        if (blank(rows.at(r), std::initializer_list<int>{5, 6}))
            rows.removeAt(r);
}

void dropEmptyCardRows(QList<QStringList>& rows, const QList<int>& columns)
{
    // No column named: no row is blank by them.
    if (columns.isEmpty())
        return;
    for (qsizetype r = rows.size() - 1; r >= 0; --r)
        if (blank(rows.at(r), columns))
            rows.removeAt(r);
}

void rewriteDates(QList<QStringList>& rows, const QList<int>& dates)
{
    // Row 0 holds the titles and is left alone.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QStringList& row = rows[r];
        // Also leaves every row unchanged when no date columns are named, since blank is true for
        // an empty list.
        if (blank(row, dates))
            continue;
        for (int c : dates) {
            if (c >= row.size())
                continue;
            const QString t = row.at(c).trimmed();
            // Nineteen characters is a full date and time: "2001-02-03 04:05:06" becomes
            // "03.02.2001", and "03.02.2001 04:05:06" keeps its first ten. A date without a time
            // has another length and stays as it is.
            if (t.size() != 19)
                continue;
            // A date and time as the catalogue writes it (yyyy-mm-dd), or a date cell
            // with a time as the sheet gives it (dd.mm.yyyy): either keeps its date alone.
            static const QRegularExpression ymd(u"^\\d{4}-\\d{2}-\\d{2}[T ]"_s);
            static const QRegularExpression dmy(u"^\\d{2}\\.\\d{2}\\.\\d{4} "_s);
            if (ymd.match(t).hasMatch())
                row[c] = t.mid(8, 2) + u'.' + t.mid(5, 2) + u'.' + t.left(4);
            else if (dmy.match(t).hasMatch())
                row[c] = t.left(10);
        }
    }
}

void technicalCards(QList<QStringList>& rows, const QMap<int, QString>& titles, const QList<int>& emptied,
                    int kindCol, const QString& kind)
{
    // Removes the three rows under the titles, last one first so that the remaining indexes still
    // hold. In a shorter table only those present go.
    for (qsizetype r = 3; r >= 1; --r)
        if (r < rows.size())
            rows.removeAt(r);
    // Without a card row left there is nothing to mark, and the titles are not rewritten either.
    if (rows.size() < 2)
        return;
    // Widens a short row up to the column it writes; a negative column means the value has no
    // place and is skipped.
    const auto put = [](QStringList& row, int col, const QString& text) {
        if (col < 0)
            return;
        if (row.size() <= col)
            row.resize(col + 1);
        row[col] = text;
    };
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        put(rows[0], it.key(), it.value());
    for (qsizetype r = 1; r < rows.size(); ++r) {
        for (int c : emptied)
            if (c < rows[r].size())
                rows[r][c].clear();
        // Written after the clearing, so the kind survives even when its column is among the
        // emptied ones.
        put(rows[r], kindCol, kind);
    }
}

bool open(const QString& path, const Rules& rules, Opened& out, QString* error)
{
    platform::XlsxSheet sheet;
    if (!platform::readXlsxFirstSheet(path, sheet, error))
        return false;
    // Filled locally and moved to out at the very end, so a failed open leaves the caller's value
    // untouched.
    Opened o;
    // With maxColumns 30 and overColumns 50, a sheet of 40 columns gets the cap 50 and keeps all
    // 40, while a sheet of 25 gets the cap 30 and keeps its 25.
    const int cap =
        rules.overColumns > 0 && sheet.columnCount > rules.maxColumns ? rules.overColumns : rules.maxColumns;
    o.rows = rowsOf(sheet, cap);
    o.columns = std::min(std::max(cap, 0), sheet.columnCount);
    // Sets are recognised before any row is dropped, because their blank rows are judged by other
    // columns than those of cards.
    if (rules.sets && isSetTable(o.rows)) {
        o.kind = Kind::Sets;
        dropEmptySetRows(o.rows);
    } else {
        // Comes before the two tests below, which look at rows by position: what is dropped here
        // decides which rows they see as 0, 1 and 2.
        dropEmptyCardRows(o.rows, rules.blankColumns);
        if (rules.siteTemplate && isSiteTemplate(o.rows, rules.siteTemplateColumn)) {
            o.kind = Kind::SiteTemplate;
        } else if (isOrderList(o.rows, sheet.columnCount)) {
            o.kind = Kind::OrderList;
        } else {
            o.kind = Kind::Cards;
            rewriteDates(o.rows, rules.dateColumns);
        }
    }
    // Checked after the cleaning, so a sheet whose rows were all blank fails just like one without
    // rows.
    if (o.rows.isEmpty()) {
        if (error)
            *error = platform::xlsxNoRows(path);
        return false;
    }
    out = std::move(o);
    return true;
}

bool open(const QString& path, int maxColumns, Opened& out, QString* error)
{
    Rules rules;
    rules.maxColumns = maxColumns;
    return open(path, rules, out, error);
}

bool write(const QString& path, const Sheet& sheet, QString* error)
{
    platform::XlsxWriter book;
    platform::XlsxStyle title;
    title.bold = true;
    title.centred = true;
    title.thinBorder = sheet.borderedTitles;
    platform::XlsxStyle data;
    data.thinBorder = true;
    const int titleStyle = book.addStyle(title);
    const int dataStyle = book.addStyle(data);
    book.addSheet(sheet.name);
    // The longest row sets the width for all: shorter rows are filled with empty cells below, so
    // that their borders reach the same column.
    int columns = 0;
    for (const QStringList& row : sheet.rows)
        columns = std::max(columns, int(row.size()));
    for (int c = 0; c < columns && c < sheet.widths.size(); ++c)
        book.setColumnWidthPixels(c, std::max(0, sheet.widths.at(c)));
    // Applied after the list of widths, so it overrides the list's first entry; a negative value
    // leaves that entry in force.
    if (sheet.firstColumnWidth >= 0)
        book.setColumnWidthPixels(0, sheet.firstColumnWidth);
    book.setPaperSize(9);
    book.setLandscape();
    book.setCompany(QString::fromLatin1(kCompany));
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& row = sheet.rows.at(r);
        for (int c = 0; c < columns; ++c)
            book.setCell(int(r), c, at(row, c), r == 0 ? titleStyle : dataStyle);
    }
    return book.save(path, error);
}

// Keeps columns 1 and 2 of the grid behind a quantity column that is left blank for data rows.
// Each code gets a leading zero, so "1234567890123" becomes "01234567890123"; the title row is
// copied without one.
QList<QStringList> orderList(const QList<QStringList>& grid)
{
    QList<QStringList> out;
    for (qsizetype r = 0; r < grid.size(); ++r) {
        const QStringList& row = grid.at(r);
        if (r == 0)
            out.append({u"Кол-во"_s, at(row, 1), at(row, 2)});
        else
            out.append({QString(), u"0"_s + at(row, 1), at(row, 2)});
    }
    return out;
}

} // namespace NkWorkbooks
