#pragma once
#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

namespace platform {
class StringGrid;
}

// The marking code as the program holds it, and the mechanics of the code grid that
// need no window: sorting by a column, row numbers, the row marks and their colours,
// and the two code checks that mark faulty rows.
namespace Shoes {

// The group separator between the identification code and the parts of its tail.
inline constexpr QChar GS = QChar(29);

// A full code cut into the identification code ("01", GTIN, "21", serial number)
// and its tail, which begins with the group separator ("91" key, "92" crypto code,
// or the short "93" check code). A code without a separator has an empty tail.
struct KodParts
{
    QString ki;
    QString tail;
};
KodParts SplitKod(const QString& fullKod);

// An SSCC (18 or 20 characters) stands in the code column of package rows.
bool IsSscc(const QString& kod);

// The grid counts as empty when the code cell of its first row, trimmed, is empty.
bool GridEmpty(const platform::StringGrid& grid);

// Writes the row numbers "1", "2", ... into column 0 of every row.
void NumberRows(platform::StringGrid& grid);

// The column titles whose cells sort as dates.
bool IsDateTitle(const QString& title);

// Sorts the rows below the fixed ones by the cells of one column. Under a date
// title ("Дата эмиссии", "Срок годности") the cells compare as dates (short or empty
// ones as 01.01.2100, unreadable ones as the earliest date); under any other title
// as windows-1251 texts. Rows with equal keys keep the order of their whole row
// texts. Row indices are sorted, so no cell text can confuse the order.
void SortGrid(platform::StringGrid& grid, int col, const QString& title);

// Background and text colour of a code row by its marks in columns 3 and 4; none
// when no mark has a colour.
struct RowColours
{
    QColor background;
    QColor text;
};
std::optional<RowColours> MarkColours(const QString& mark3, const QString& mark4);

// The colours of the grid's current row.
RowColours CurrentRowColours();

// A date cell of a marketplace report: "yyyy-mm-dd..." or "dd.mm.yyyy". Invalid
// when it does not convert.
QDate ReportDate(const QString& cell);

// Tail check after a PDF import: gives both grids five columns and marks "ERROR" in
// column 3 (reason in column 4) of every row whose code is not an SSCC and whose tail
// is missing, does not start with the group separator, or, being longer than 8
// characters, has no separator as its eighth character. Returns the row numbers
// (from 1) of the faults, each followed by ", "; a row with two faults is listed
// twice.
QString CheckKM(platform::StringGrid& grid, platform::StringGrid& header);

// Character check: marks "ERROR" in column 3 of every row whose code holds a
// character that IsKodChar (common/MainHelpers.h) refuses and returns their row numbers (from 1), each
// followed by ", ".
QString CheckCharsKod(platform::StringGrid& grid);

} // namespace Shoes
