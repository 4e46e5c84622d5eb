#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TMainParts;

namespace platform {
class StringGrid;
struct XlsxSheet;
} // namespace platform

// The code grid to and from files other than code files: xlsx workbooks, the unload
// files of a data-collection terminal (TSD) and UPD files. Everything here works on
// texts, files and the grids it is given.
namespace GridExchange {

// Writes the whole grid as one sheet "Описания товаров": the titles of `titles`
// (row 0) bold and centred, then the cells of `grid` row for row with a thin border,
// each column as wide as in the grid (hidden columns 0), A4 landscape.
bool saveGridXlsx(const QString& fileName, const platform::StringGrid& titles,
                  const platform::StringGrid& grid, QString* error = nullptr);

// What an imported sheet becomes: the grid's titles (empty = keep them), its column
// count and rows.
struct SheetImport
{
    bool table = false;      // a table: titles from row 0, other columns as read
    QStringList titles;      // table: the titles of the columns
    int colCount = 3;        // codes: number, code, tail
    QList<QStringList> rows; // each colCount cells
};

// Decides from column 0 whether the sheet's cells are a column of codes, a column
// of codes with escaped group separators or a table, and lays them out for the grid.
SheetImport importSheet(const QList<QStringList>& cells);

// The rows of a grid of codes: row number from 1, the code up to its first group
// separator, the rest from that separator on.
QList<QStringList> codeRows(const QStringList& codes);

// The entries of a TSD unload file, in file order.
QStringList tsdEntries(const QByteArray& fileBytes);
// One TSD entry as the grid's code and tail columns.
QStringList splitTsdEntry(const QString& entry);

// The text of a UPD file: UTF-8 when it says so (or starts with the UTF-8
// byte-order mark), windows-1251 otherwise.
QString updText(const QByteArray& fileBytes);

} // namespace GridExchange

namespace Shoes {
// Reads the first sheet of a workbook into the code grid of `main` (cleared first; at
// most 100 columns). False when the file cannot be read; a reading error is shown
// as "Ошибка: " and its text.
bool LoadXlsxToGrid(const QString& fileName, TMainParts& main);
} // namespace Shoes
