#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace platform {
class StringGrid;
}
namespace GroupForms {
class CardForm;
}

// The status check of the code grid, without its window: the walk over the grid in
// blocks of at most 1000 rows, and the layout the grid takes afterwards.
namespace CodeStatus {

inline constexpr int kBlockRows = 1000;

struct Hooks
{
    // Requests rows first..last (inclusive); false on failure with the result code.
    std::function<bool(int first, int last, int& code)> request;
    // After a failed block (other than no answer / empty answer): true to go on.
    std::function<bool(int code)> continueAfterError;
    // After each block, with the first row of the next block (0 after the last).
    std::function<void(int nextRow)> blockDone;
};

struct Outcome
{
    // Stopped: no answer (0) or an empty answer (998, 999) ended the walk, or the one
    // request of a short grid failed; code says which.
    bool stopped = false;
    int code = 200;
    // Rows not checked: those of the blocks that failed and those never requested
    // after the user or a stop ended the walk, as ranges of row indices (first, last),
    // in order, adjacent ranges joined.
    QList<std::pair<int, int>> unchecked;
    // The same ranges as "first-last" row numbers from 1, for the message.
    QStringList uncheckedRows() const;
    // True when some block was answered.
    bool answeredAny(int rowCount) const;
};

// Walks rows 0..rowCount-1 in blocks (more than kBlockRows rows; one request for
// fewer). The one-request case hands back its failure code for the caller's messages.
Outcome checkBlocks(int rowCount, const Hooks& hooks);
// The last row of the block after the one ending at `last`; -1 when none follows.
int nextBlockLast(int last, int rowCount);

// The layout the check changes before its first answer (the titles, the column counts,
// the widths of the tail and status columns), kept so that a check that got nothing
// can give the grids their layout back.
struct GridBefore
{
    int cols = 0;
    int headerCols = 0;
    QStringList titles;
    QList<int> widths; // columns 2 and 3 of sgKod, then of sgKodZ; 0 where absent
};
GridBefore keepGrid(const platform::StringGrid& sgKod, const platform::StringGrid& sgKodZ);
void restoreGrid(platform::StringGrid& sgKod, platform::StringGrid& sgKodZ, const GridBefore& before);
// True when no row holds a status (column 3): no answer reached the grid.
bool noStatusWritten(const platform::StringGrid& sgKod);

// After the check: rows whose column 3 is empty read "НЕ НАЙДЕН", except the rows
// of the unchecked ranges, which were never answered and stay as they are.
void markNotFound(platform::StringGrid& sgKod, const QList<std::pair<int, int>>& unchecked = {});

// The status titles of the header grid, ordinary or of a marketplace report; a
// hidden header column gets no title.
void setStatusTitles(platform::StringGrid& sgKodZ, bool marketplace);

// The column titles of the product data of the GTIN description store (columns 31
// to 57).
void TitleGtinColumns(platform::StringGrid& sgKodZ);
inline constexpr int kGtinStoreFirstCol = 31;

// ---- product data

// Rows of 60 columns: each row's first five cells, then the fields from the third on
// of the first list line that contains the row's GTIN (characters 3 to 16 of column 1).
QList<QStringList> rowsFromGtinList(const platform::StringGrid& sgKod, const QStringList& listLines);

// The national catalogue's card of a GTIN into a grid row (column 4 status, 5 name, 6
// on attributes) with the result code (0 no connection or no card, 65535 declined,
// 429 too many requests): the session window's catalogue part, installed where the
// windows are created; until then it answers 0 and writes nothing.
extern std::function<int(const QString& gtin, int row)> InfoTovarGS_sgKod;
// The groups whose card form fills the grid itself.
bool hasCardForm(const QString& kodTG);
// The card form that fills the grid for a group code: that of the code's first
// caption (in the group list's order) whose slot holds one, the first-layer form's for
// every clothing caption; null while none does.
GroupForms::CardForm* fetchForm(const QString& kodTG);

// ---- extra label columns

// Adds the csv lines' columns after the grid's last: the first line's fields are the
// titles; each further line fills rows 0, 1, … (lines beyond the last row are left).
void addCsvColumns(platform::StringGrid& sgKod, platform::StringGrid& sgKodZ, const QStringList& lines);

// ---- package contents

struct SortedCodes
{
    QStringList packages; // SSCC and package codes
    QStringList units;    // unit codes
};
SortedCodes sortPackageCodes(const QStringList& codes);

} // namespace CodeStatus

namespace Shoes {

// The contents of a package (cises/info "child") appended to the grid as rows
// (number, code); when the grid has a single row the children replace it. Shows
// why when it fails; code is the result code (0 without an answer). Asked with the
// operator token passed.
bool GetAgregatInfo(platform::StringGrid& sgKod, const QString& packageCode, const QString& token, int& code);

// GET receipt (type "VOUCHER") or document information by id with the operator
// token passed; the answer text and the result code (0 without an answer).
void GetReceiptInfo(const QString& id, const QString& type, bool withBody, const QString& token,
                    QString& answer, int& code);

} // namespace Shoes
