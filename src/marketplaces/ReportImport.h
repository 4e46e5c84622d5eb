#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
struct XlsxBook;
struct XlsxSheet;
} // namespace platform

// The sales reports Wildberries and OZON give a seller, read into the rows of the
// main window's code grid: one row per sold code with its receipt (number, date,
// cash register), price and operation. Works on plain tables; the report panel puts
// the rows into the grid.
namespace ReportImport {

// A sheet as rows of cell texts, every row as wide as the sheet.
using Table = QList<QStringList>;

// The widest sheet taken: the reports have a dozen columns; cells beyond this are
// not read, so a sheet that claims thousands of columns costs no more than this.
inline constexpr int kMaxColumns = 64;

// The sheet as a dense table of at most kMaxColumns columns.
Table sheetTable(const platform::XlsxSheet& sheet);

// The sheet list: each sheet's name, or for a sheet without one the text of its
// third cell of the first row.
QStringList sheetTitles(const platform::XlsxBook& book);
// The sheet opened first: the one titled "КИЗ", else the second of several, else
// the first; -1 for none.
int chosenSheet(const QStringList& titles);
// The supply's QR code: the second cell of the second row of the first sheet whose
// first row says "QR-код поставки" in its second cell; empty without one.
QString supplyQr(const platform::XlsxBook& book);

// How a Wildberries report lays out its columns, told by their count alone (and for
// 10 or 11 columns by the first cell).
enum class WbLayout
{
    Other,      // read as the sheet has it
    Eight,      // 8 columns
    Nine,       // 9 columns
    TaskReport, // 10 or 11 columns starting with "№ задания"
    TenEleven,  // 10 or 11 columns, any other
    Wide        // more than 12 columns
};
WbLayout wbLayout(int columnCount, const QString& firstCell);

// The columns of a report in the code grid.
inline constexpr int kWbColumns = 12;
enum Column
{
    Number = 0,
    Code = 1,
    Tail = 2,
    Status = 3,
    Receipt = 5,
    ReceiptDate = 6,
    Kkt = 7,
    Price = 8,
    Operation = 9,
    Country = 10,
    Currency = 11
};

// A Wildberries report's sheet (title row first, `columnCount` columns as the sheet
// has them) as the grid's rows: 12 columns, the title row and the rows without a
// code dropped, codes normalised and cut by the product group into code and tail,
// prices with two decimals after a comma. Rows the grid cannot take are named by their
// row number in the report (the title row is 1); rows it takes by their number in the
// grid (column "№"), as the user sees them there.
struct WbReport
{
    Table rows;
    // Left out: the code has a written group separator ("?91", "-92" ...) but none
    // where the group's code ends, so code and tail cannot be told apart. Report rows.
    QList<int> unplacedCodes;
    // Kept with the price as the report wrote it: empty or no number. Grid rows.
    QList<int> withoutPrice;
};
WbReport wbReport(const Table& sheet, int columnCount, const QString& group);

// The code cell's spellings of escaped characters made plain; "{GS}" and "{FNC1}"
// marks and blanks removed.
QString cleanWbCode(QString code);
// The length of a code of the product group without its tail: "01", GTIN, "21" and
// the serial.
int codeLength(const QString& group);
// A code (already with its "01") whose group separators may be written as "?" or "-"
// before 91, 92 or 93: such a spelling becomes the separator only where one belongs,
// after the group's code length and after the four characters of a 91 or 93 element
// of the tail, so a serial that holds "-91" stays whole. nullopt when the code holds
// such a spelling but the text goes on past the code's length without a separator
// there: where its code ends is not known.
std::optional<QString> placeSeparators(const QString& code, const QString& group);
// A code split into the code and its tail: at the first group separator, else by the
// group's code length.
struct CodeAndTail
{
    QString code;
    QString tail;
};
CodeAndTail cutCode(const QString& code, const QString& group);
// A price as roubles, a comma and two digits, rounded to whole kopecks half away from
// zero: "250" -> "250,00", "199.5" -> "199,50", "99.999" -> "100,00"; blanks (thousands
// separators) go. A text that is no price stays as it is, trimmed (an empty one
// empty).
QString wbPrice(const QString& price);

// An OZON report's first sheet as the grid's rows; empty when it holds no code. The
// rows have the sheet's columns, at least ten so that each has its operation.
Table ozonReport(const Table& sheet, int columnCount);

// The titles of the report grid's columns (empty ones stay untitled).
QStringList wbTitles();
QStringList ozonTitles(int columns);

// A receipt date of a report: "yyyy-mm-dd" (with anything after it) or "dd.mm.yyyy";
// invalid when it is neither.
QDate receiptDate(const QString& text);

} // namespace ReportImport
