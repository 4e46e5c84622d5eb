#pragma once
#include "platform/Xlsx.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The card form's workbooks, without a window: what an opened first sheet is (a card
// table, a set table or the operator site's upload template), the rows it keeps, and
// the three layouts the form writes (card table, set table, GTINs for code orders).
namespace NkWorkbooks {

enum class Kind
{
    Cards,
    Sets,
    SiteTemplate,   // refused
    TechnicalCards, // the site's template taken as technical cards (technicalCards)
    OrderList,      // the GTIN list for code orders the form writes; refused
};

// The sheet's rows cut to `maxColumns` columns; a row holds its texts up to its last
// cell present, so shorter rows stand for empty cells.
QList<QStringList> rowsOf(const platform::XlsxSheet& sheet, int maxColumns);

// A set table by A1 and B1 (exact, case-sensitive); anything else is a card table.
bool isSetTable(const QList<QStringList>& rows);
// The operator site's template by A2 and A3 (or B2 and B3: `column` 1), once empty
// rows are dropped.
bool isSiteTemplate(const QList<QStringList>& rows, int column = 0);
// The GTIN list for code orders (orderList below) by its title A1 "Кол-во" and its
// three columns at most: no card table begins so.
bool isOrderList(const QList<QStringList>& rows, int columns);

// Set table: the rows whose member GTIN and quantity (columns 5 and 6) are both blank
// go; the title row stays by its own texts.
void dropEmptySetRows(QList<QStringList>& rows);
// Card table: the rows whose columns `blank` (0, 1 and 2) are all blank go.
void dropEmptyCardRows(QList<QStringList>& rows, const QList<int>& blank = {0, 1, 2});
// Card table: in each data row with a declaration or certificate date (columns
// `dates`, 21 and 23), a date cell of exactly 19 characters (yyyy-mm-ddThh:nn:ss)
// becomes dd.mm.yyyy.
void rewriteDates(QList<QStringList>& rows, const QList<int>& dates = {21, 23});

// The operator site's template of technical cards as a card table: its attribute-id,
// "value" and hint rows (1 to 3) go; when cards remain, `titles` are written into row
// 0, the columns `emptied` emptied in every card and `kind` written into `kindCol`.
void technicalCards(QList<QStringList>& rows, const QMap<int, QString>& titles, const QList<int>& emptied,
                    int kindCol, const QString& kind);

// How a group takes a card workbook: its columns at most, the columns whose blank
// rows go, the date columns, and whether the operator site's template is told apart.
struct Rules
{
    int maxColumns = 32;
    int overColumns = 0; // a sheet wider than maxColumns: read with these columns (0: maxColumns)
    QList<int> blankColumns{0, 1, 2};
    QList<int> dateColumns{21, 23};
    bool siteTemplate = true;
    int siteTemplateColumn = 0;
    // A set workbook is known by its titles; a form without the set table reads it as
    // any card table.
    bool sets = true;
};

// Reads and sorts out a workbook: its first sheet's rows cut to `maxColumns`, its kind
// and the rows kept. False, with why, when the file cannot be read, has no sheet, or
// keeps no row.
struct Opened
{
    Kind kind = Kind::Cards;
    QList<QStringList> rows;
    int columns = 0;
};
bool open(const QString& path, const Rules& rules, Opened& out, QString* error = nullptr);
bool open(const QString& path, int maxColumns, Opened& out, QString* error = nullptr);

// One sheet to write: titles in row 0, every cell a text cell.
struct Sheet
{
    QString name;
    QList<QStringList> rows;
    QList<int> widths;           // pixels per column; 0 hides, beyond the columns dropped
    int firstColumnWidth = -1;   // replaces column A's width when set
    bool borderedTitles = false; // the title style with the thin borders too
};

// The title row bold and centred, data cells in thin borders, A4 landscape, the
// company property; the file replaced only when it was written whole.
bool write(const QString& path, const Sheet& sheet, QString* error = nullptr);

// The list for code orders: A "Кол-во" (empty cells), B "0" + column 1, C column 2.
QList<QStringList> orderList(const QList<QStringList>& grid);

// The company property of every workbook the form writes: the program's name.
inline constexpr const char* kCompany = "Textorian";

} // namespace NkWorkbooks
