#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Cell texts pass through both directions unchanged: a character that XML cannot
// carry (such as the group separator) is stored in the file as its "_xHHHH_" escape
// and comes back as the character, and a cell whose text itself reads like such an
// escape is stored so that it comes back as that text, never as the character.

// One sheet as text: rows[r][c]. Every row has columnCount cells; missing cells and
// missing rows of the file are empty texts.
struct XlsxSheet
{
    QString name;
    int columnCount = 0;
    QList<QStringList> rows;

    QString cell(int row, int col) const
    {
        return row >= 0 && row < rows.size() && col >= 0 && col < columnCount ? rows[row][col] : QString();
    }
};

struct XlsxBook
{
    QList<XlsxSheet> sheets; // in the workbook's order
};

// Reads every sheet of an xlsx file. Shared and inline strings, rich text runs,
// numbers (as their stored text), booleans ("TRUE"/"FALSE") and dates (cells with a
// date format: "dd.MM.yyyy", with " hh:mm:ss" when the value has a time) become
// texts. Returns false and sets error (when given) for a file that is not a
// readable workbook.
bool readXlsx(const QString& path, XlsxBook& book, QString* error = nullptr);

// Reads the first sheet; false when the file is not readable or has no sheet.
bool readXlsxFirstSheet(const QString& path, XlsxSheet& sheet, QString* error = nullptr);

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
