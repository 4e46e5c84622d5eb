#pragma once
#include "operator/SessionGridMode.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
struct XlsxSheet;
} // namespace platform

// The order table's files without the window: order lists read from a workbook or
// a ";" text into the new-order grid's rows, the marks and names they take from the
// card list, the line deletion, the card-list search and the workbook export of the
// order grid.
namespace OrderTableFiles {

// ---- order lists

// The three shapes of an imported list: the standard one (6 columns), the card-owner
// list of the group "toys" with the owner's INN in column 5 (7 columns) and the milk
// list with package, volume and fat (9 columns).
enum class ListKind
{
    Standard,
    CardOwner,
    Milk
};

int ListColumns(ListKind kind);

struct OrderRows
{
    ListKind kind = ListKind::Standard;
    // Row 0 the titles, then one row per line; empty when the list has no line.
    QList<QStringList> rows;
};

// At most this many sheet columns are read.
inline constexpr int kSheetColumns = 25;

// The new-order grid's rows of a workbook order list (its first row holds titles):
// one line per sheet row whose column A is not blank, with the GTIN of column B, the
// quantity of column A, the release method and code type given, and the name of
// column C. The group "toys" with the method "Вне производства, импорта" gives the
// card-owner list when column D holds at least one INN (10 or 12 digits); "milk"
// adds columns F, H and N. The GTIN and the quantity are the first word of their
// cells; every other cell keeps its text whole, quotes included. An empty cell is a
// single blank, as in every grid filled from a list.
OrderRows OrderRowsFromSheet(const platform::XlsxSheet& sheet, const QString& group, const QString& method,
                             const QString& codeType);

// True when the first line of a text order list starts with a GTIN of 13 or 14
// characters followed by ";".
bool IsTextOrderList(const QString& firstLine);

// The data rows (grid rows 1 on) of a ";" text order list, each line "GTIN;quantity":
// line i gives row i with the number, the GTIN (a 13-character one with "0" in
// front), the method, the quantity and the code type, `columns` cells wide.
QList<QStringList> OrderRowsFromText(const QStringList& lines, const QString& method, const QString& codeType,
                                     int columns);

// ---- the card list (the order grid in mode "GTIN": column 1 GTIN, column 21 the
// order mark)

inline constexpr int kOrderMark = 21;

// A card list narrower than its mark column is widened when a card is marked.

// The first card row (from row 1) whose column 1 is the GTIN; -1 without one.
int FirstCardRow(const platform::StringGrid& cards, const QString& gtin);

// The milk code type of a card row: "Групповая потреб. упаковка" for an inner pack
// (column 18), "Набор" for a set card (column 16), else "Единица товара".
QString MilkCodeType(const platform::StringGrid& cards, int row);

// After a workbook import: marks the card of each line's GTIN and, for milk, sets
// the line's code type by its card.
void MarkSheetLines(platform::StringGrid& sgNew, platform::StringGrid& cards, bool milk);

// After a text import: marks the card of each line's GTIN and takes its name into
// column 5; for milk also the package, volume and fat (card columns 5, 7, 13) into
// columns 6 to 8 and the code type by the card.
void FillTextLinesFromCards(platform::StringGrid& sgNew, platform::StringGrid& cards, bool milk);

// Clears the order mark of the first card row with the GTIN.
void UnmarkZakazRow(platform::StringGrid& cards, const QString& gtin);

// Deletes line `row` of the new-order grid; a set with attachments ("Набор с
// вложениями") takes the lines of its set id (column 9) with it. Renumbers the lines
// left and gives the GTINs of the deleted lines, whose marks the caller clears.
QStringList DeleteOrderLine(platform::StringGrid& sgNew, int row);

// ---- search

// The rows of the unfiltered card list (row 0 its titles) that contain the text,
// compared in lower case as a substring: in any column from 1 on when `column` is
// empty, otherwise in the column titled so (column 0 when no title is).
QList<QStringList> SearchCards(const platform::StringGrid& cards, const QString& text, const QString& column);

// ---- export of the order grid

// The session window's tabs, by index.
enum Tab
{
    TabGis = 0,
    TabSuz = 1,
    TabEdo = 2,
    TabTasks = 3
};

// "Описания товаров" for the card list on the order tab, else "Список документов".
QString ExportSheetName(int tab, SessionGrid::Mode gridMode);

// The name the save dialog proposes; empty where it proposes none.
QString ExportFileName(int tab, SessionGrid::Mode gridMode, const QString& inn, const QString& groupName);

// Saves the grid as a workbook of one sheet: the titles bold and centred, the cells
// bordered with column 0 left empty, each column as wide as in the grid (a hidden one
// hidden), A4 landscape; the card list gets "Количество" in A1 and column A 90
// pixels wide, the order list column B 200 pixels wide.
bool SaveGridXlsx(const platform::StringGrid& grid, const QString& sheetName, SessionGrid::Mode gridMode,
                  const QString& path, QString* error = nullptr);

} // namespace OrderTableFiles
