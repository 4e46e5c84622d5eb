#pragma once
#include "catalogue/core/NK_ALL.h"

#include <QString>
#include <QStringList>

#include <functional>

class QProgressBar;

namespace platform {
class StringGrid;
}

// Permit documents: the fill of the permit-document grid from the catalogue's cards,
// and the lookup of one document in the operator's register.
namespace NK_ALL {

// The permit-document grid: row 0 the titles, rows 1.. one GTIN each in column 0.
inline constexpr int kRdGtin = 0, kRdKind = 1, kRdNumber = 2, kRdDate = 3, kRdTnved = 4, kRdReady = 5,
                     kRdName = 6;
const QStringList& RdTitles();

// The portion size of the fill: [participant] CountNK clamped to 1..25 (25 for a
// blank INN and for a value that is no number).
int CountNK(const QString& inn);

// GET /v3/feed-product?gtins=<list> (own cards) or /v3/product?gtins=<list> (any),
// the list ";"-separated; bearer line, keep-alive 120.
Answer RequestCardsByGtins(const QString& gtinList, bool ownCards, const QString& token);

// Writes the cards of a catalogue answer into the grid: for each card the row whose
// column 0 holds its GTIN (from "identified_by", completed to 14 digits with leading
// zeros) gets the name, the permit document (kind, number, date "dd.mm.yyyy") and the
// TN VED code. A card whose GTIN is in no row changes nothing.
void ParseRdNK(platform::StringGrid& sgRd, const QString& answer);

// What the fill works with: the grid it is handed, the main window's progress bar,
// the column fitting and the session values.
struct RdFill
{
    platform::StringGrid* sgRd = nullptr;
    QProgressBar* progress = nullptr;       // may be null
    std::function<void(int col)> fitColumn; // may be empty
    QString token;
    QString inn;
    int portion = 25;
};

// Requests the GTINs in portions of fill.portion (a request of the own cards, then of
// any card when that fails with an answer); a failed portion asks whether to go on
// (Yes: the portion is dropped; No: false). The last portion's failure is told
// without the question and gives false.
bool GetRdPortion(RdFill& fill, const QStringList& gtins);

// The fill: every distinct GTIN of column 0 in portions, then one by one those whose
// row is not marked ready (column 5); then the titles and the column widths.
void FillSgRd(RdFill fill);
// The same with the main window's progress bar, column fitting and participant INN.
void FillSgRd(platform::StringGrid& sgRd, const QString& token);

// POST /api/v4/true-api/rd/list with {"documents":[{"type","number","dateFrom"}]},
// bearer line, keep-alive 120; code 0 and an empty answer when none came.
Answer RdListTrueApi(const QString& type, const QString& number, const QString& dateFrom,
                     const QString& token);

} // namespace NK_ALL
