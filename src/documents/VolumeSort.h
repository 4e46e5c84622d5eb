#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {
class StringGrid;
struct XlsxSheet;
} // namespace platform

// Volume-sort accounting without a window: the grid of GTINs and quantities (row 0
// the titles, column 0 the row number, column 1 the quantity, column 2 the GTIN,
// further columns descriptive), filled from the virtual warehouse with the product
// information, from the own GTIN list, from a workbook or from marking codes.
namespace VolumeSort {

inline constexpr int kQuantity = 1, kGtin = 2, kFirstInfo = 3, kLastInfo = 17;
// The warehouse grid's width: the number, the quantity, the GTIN and the product
// information.
inline constexpr int kWarehouseCols = kLastInfo + 1;
// A workbook fills at most this many columns; a GTIN list row this many.
inline constexpr int kWorkbookCols = 30;
inline constexpr int kGtinListCols = 21;

// The reasons of withdrawal while the mode is on, for the group code.
QStringList reasonsOf(const QString& kodTG);

// "true" as "ДА", "false" as "НЕТ", any other text unchanged.
QString BoolToRus(const QString& text);

// The product information keys of columns 3 to 17 and their titles.
struct InfoColumn
{
    const char* key;
    QString title;
    bool yesNo;
};
const std::vector<InfoColumn>& infoColumns();

// POST /api/v3/true-api/warehouse/balance with an empty body; the answer's header
// lines and body go to the exchange log while it is on.
struct Answer
{
    int code = 0; // 0: no answer
    QString text;
    QStringList headers;
};
Answer RequestWarehouseBalance(const QString& token);

// The balances of a warehouse answer, quantity and GTIN each, in order. `readable`
// is false for an answer that is not a JSON object; an object without the array
// "balances" is readable and has none.
struct Balance
{
    QString quantity;
    QString gtin;
};
struct Balances
{
    bool readable = false;
    std::vector<Balance> rows;
};
Balances ParseBalances(const QString& answer);

// The answer's "error_message", empty when it has none.
QString ErrorMessage(const QString& answer);

// The GTINs of the grid's data rows as product/info takes them.
QStringList gtinsOf(const platform::StringGrid& grid);

// The result of the merge of the product information into the warehouse rows.
enum class Merge
{
    Merged,    // rows of the group are left, with their information and titles
    NoResults, // the answer has no (or an empty) "results": the rows stay as they were
    NoneLeft,  // no row of the group is left: the grid must be emptied
};
// Empties column 3 of every data row; fills columns 3 to 17 of the rows whose GTIN
// matches a product of the group `kodTG`; keeps the rows whose name is now filled;
// numbers them, fits the columns (`fit`), hides those narrower than 20 pixels and
// titles the ones shown.
Merge FillSkladOsu(platform::StringGrid& grid, const QString& answer, const QString& kodTG,
                   const std::function<void(int col)>& fit);

// The GTIN of a marking code for counting: the whole code for 18 and 20 characters
// (a package), otherwise the 14 characters from the third on.
QString CountKey(const QString& code);
// The codes as GTIN rows: the codes without "xxxx", sorted, without repeats; each run
// of equal keys one row (count, key).
struct Count
{
    int count;
    QString key;
};
std::vector<Count> CountCodes(QStringList codes);

// A workbook's first sheet as grid rows: at most 30 columns, an empty column 0 in
// front titled "№", the rows after the first without a GTIN (column 2, trimmed)
// dropped, the rows numbered from 1 and "”" turned into a double quote in columns
// 2 and 3. Empty when fewer than 2 rows are left.
QList<QStringList> WorkbookRows(const platform::XlsxSheet& sheet);

// The GTIN list file's text (windows-1251, or UTF-8 after a byte-order mark); empty
// lines dropped. `ok` false when the file cannot be read or is larger than the cap.
QStringList ReadGtinList(const QString& path, bool& ok);
inline constexpr qint64 kMaxGtinListBytes = 64LL * 1024 * 1024;

// The sheet "Список ГТИН" of the grid: column c from 1 on as sheet column c - 1, row
// by row, titles bold and centred, every cell with a thin border, column widths
// in pixels, A4 landscape.
bool SaveWorkbook(const platform::StringGrid& grid, const QString& path, QString* error = nullptr);
// The empty-grid template: 21 rows, columns "Количество" and "GTIN" of 90 pixels.
bool SaveTemplate(const QString& path, QString* error = nullptr);

} // namespace VolumeSort
