#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Cell texts pass through both directions unchanged: a character that XML cannot
// carry (such as the group separator) is stored in the file as its "_xHHHH_" escape
// and comes back as the character, and a cell whose text itself reads like such an
// escape is stored so that it comes back as that text, never as the character.

// One sheet as text, sparse: only the cells that hold text are kept, so memory
// follows the cells present, not the extent of the sheet. Missing cells and rows
// of the file are empty texts.
struct XlsxCell
{
    int row = 0;
    int col = 0;
    QString text;
};

struct XlsxSheet
{
    QString name;
    int rowCount = 0;            // one past the last row holding a cell
    int columnCount = 0;         // one past the last column holding a cell
    std::vector<XlsxCell> cells; // by row, then column; no empty texts, no duplicates

    QString cell(int row, int col) const;
    // A row as columnCount texts (at most maxColumns).
    QStringList row(int r, int maxColumns = kMaxColumns) const;
    // Every row as row() gives it: for callers that want the whole table dense.
    QList<QStringList> denseRows(int maxColumns = kMaxColumns) const;
    // A sheet of these rows (cells sorted, empty texts left out).
    static XlsxSheet fromRows(const QList<QStringList>& rows);

    // Excel's limits: a reference beyond them makes the file unreadable.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384; // "XFD"
};

struct XlsxBook
{
    QList<XlsxSheet> sheets; // in the workbook's order
};

// What a caller can use of a sheet, so that a sheet beyond it is refused while it is
// read, in memory that follows what the caller keeps rather than the file. The read
// keeps no cell from column `columns` on, and refuses a sheet with more than `rows`
// rows that hold data: a text that is not blank in one of `countedColumns`, or in any
// column kept when none are named. The refusal's reason is `rowsWhy` when given.
// `heading`, when given, hears row 0 (the cells the file gave it so far) as soon as a
// later row begins, or at the end; answering false ends the read there with the
// sheet's row 0 alone, for the caller to refuse in its own words.
struct XlsxLimits
{
    int columns = XlsxSheet::kMaxColumns;
    int rows = XlsxSheet::kMaxRows;
    QList<int> countedColumns;
    QString rowsWhy;
    std::function<bool(const QStringList& heading)> heading;
};

// Reads every sheet of an xlsx file. Shared and inline strings, rich text runs,
// numbers (as their stored text), booleans ("TRUE"/"FALSE") and dates (cells with a
// date format: "dd.MM.yyyy", with " hh:mm:ss" when the value has a time) become
// texts. Returns false and sets error (when given) for a file that is not a
// readable workbook, one whose parts are damaged or unpack far beyond the file's size,
// or one with a cell or row beyond Excel's limits. On the main thread of the program
// the read shows its progress on the wait's panel once it lasts, and Esc stops it
// (false, "чтение прервано"). Every reason is the reader's own Russian text, naming the
// part and what is wrong with it.
bool readXlsx(const QString& path, XlsxBook& book, QString* error = nullptr);

// Reads the first sheet; false when the file is not readable, has no sheet, or its
// first sheet holds no cell (a window opens no empty table without a word).
bool readXlsxFirstSheet(const QString& path, XlsxSheet& sheet, QString* error = nullptr);
// The first sheet within the caller's limits: only that sheet's parts are read.
bool readXlsxFirstSheet(const QString& path, XlsxSheet& sheet, QString* error, const XlsxLimits& limits);
// Why a window opens nothing of a workbook whose sheet gives no row.
QString xlsxNoRows(const QString& path);
// What a window that could not open a workbook says: its message ("Не удалось
// прочитать xlsx-файл" unless it has its own) and, on the next line, why.
QString xlsxReadFailure(const QString& why,
                        const QString& message = QStringLiteral("Не удалось прочитать xlsx-файл"));

struct XlsxStyle
{
    bool bold = false;
    bool centred = false;    // horizontal alignment
    bool thinBorder = false; // a thin continuous line on all four sides
};

// Builds one workbook of text cells and saves it as xlsx. Sheets are filled one
// after another: cells go to the sheet added last, row after row (within a row in
// any order); a cell of a row above one already written fails the save. Saving
// replaces the target only when the whole file was written.
class XlsxWriter
{
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // A style for cells; returns its index for setCell/appendRow.
    int addStyle(const XlsxStyle& style);

    void addSheet(const QString& name);
    // Width of a column in pixels; 0 hides the column.
    void setColumnWidthPixels(int col, int pixels);
    // Width of a column in characters of the default font.
    void setColumnWidthChars(int col, double chars);
    void setLandscape();
    void setPaperSize(int paper); // 9 = A4
    // style -1 = default style
    void setCell(int row, int col, const QString& text, int style = -1);
    // A number cell.
    void setNumber(int row, int col, double value, int style = -1);
    // The cells of the range merged into one that shows the text.
    void mergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                    int style = -1);
    // Writes texts into the row after the last one written (row 0 on a new sheet).
    void appendRow(const QStringList& texts, int style = -1);

    void setCompany(const QString& company);

    // Writes the workbook to path; false and error (when given) on failure.
    bool save(const QString& path, QString* error = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace platform
