#pragma once
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsUnit.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The OZON FBS postings: the five lists' requests and the reading of their pages, the
// assembly and carriage requests, and the Russian names of the posting states. Pure
// functions, no window; the answers they read are outside input and are bounded.
namespace FbsUnit {

// The five OZON posting lists of the tab "Заказы".
enum class OzonList
{
    New,
    Ready,
    Delivering,
    Delivered,
    Cancelled
};

struct OzonListKind
{
    QStringList statuses;    // the request's "statuses"
    QString emptyMessage;    // shown when the first page holds no posting
    Grid mode;               // the grid's mode once the list is complete
    bool checks = false;     // rows offered with check marks, all marked
    bool allColumns = false; // quantity, SKU and warehouse filled too
};
const OzonListKind& OzonListOf(OzonList list);

// A posting's "status" and "substatus" in Russian; any other value comes back as it is.
QString OzonStatusText(const QString& status);
QString OzonSubstatusText(const QString& substatus);

// A list row's background by the first rule that holds: created or in work (or a code
// withdrawn), awaiting shipment (or a code applied), received (or a code in
// circulation), in the pick-up point, on the way to the city, cancelled (or a code
// written off); white otherwise. `state`, `substatus` and `codeStatus` are columns 5, 6
// and 10.
QColor OzonRowColour(const QString& state, const QString& substatus, const QString& codeStatus);

// The "v4/posting/fbs/list" body of one page: "sort_dir", "filter" ("since", "to",
// "warehouse_ids" when a warehouse is chosen, "statuses"), "limit" 100, "cursor" and
// "with". The warehouse id goes as a number; an id that is no number goes as a text,
// so the body stays JSON and OZON's refusal is shown.
QString OzonPostingsBody(const QStringList& statuses, const QDate& since, const QDate& to,
                         const QString& warehouseId, const QString& cursor);

// One posting as the grid shows it.
struct OzonPosting
{
    QString number;       // "posting_number"
    QString article;      // first product's "offer_id", three blanks, its "name"
    QString price;        // first product's price "amount", two blanks, "currency"
    QString shipmentDate; // "shipment_date_without_delay" as dd.mm.yyyy  hh:nn
    QString status;       // in Russian
    QString substatus;    // in Russian
    QString quantity;     // first product's "quantity"
    QString sku;          // first product's "sku"
    QString warehouse;    // "delivery_method" "warehouse"
    QString scanit;       // the sticker's QR code
};

// Answers longer than this are not read (5,000 postings take a few megabytes).
inline constexpr qsizetype kMaxPostingsAnswerBytes = 64 * 1024 * 1024;

struct OzonPostingsPage
{
    bool readable = false; // the answer was a JSON object
    QList<OzonPosting> postings;
    bool hasNext = false;
    QString cursor;
};
// A page of the list answer. A missing or unreadable "postings", "products", "has_next"
// or member reads as empty or false; an answer that is no JSON object (or too long) is
// not readable.
OzonPostingsPage ReadOzonPostings(const QString& answer);

// The packages one posting is shipped in: 1 for the quantity text "1", else the text
// as an integer, 0 when it is none (or negative): such a posting is not shipped.
int OzonShipPackages(const QString& quantity);
// The "v4/posting/fbs/ship" body: `packages` packages of one unit each of the product
// `sku` (a number; a text when it is none), then "posting_number".
QString OzonShipBody(const QString& postingNumber, const QString& sku, int packages);
// Whether a ship answer's "result" holds at least one element.
bool OzonShipAccepted(const QString& answer);

// The "v1/carriage/create" body: "all_blr_traceable" false and the departure at the
// given local time, written yyyy-mm-ddThh:nn:ssZ.
QString CarriageCreateBody(const QDateTime& local);
// {"carriage_id":N} for "v1/carriage/approve" and "v1/carriage/cancel": the number
// unquoted; a text that is no number goes quoted, so the body stays JSON.
QString CarriageIdBody(const QString& carriage);
// An answer's member as text ("carriage_id" of a created carriage, "error" of a
// cancellation); nothing when the answer holds no such member of that kind.
std::optional<QString> OzonAnswerText(const QString& answer, const char* member, answer::Kind kind);
// The "v1/assembly/fbs/posting/list" body of the period.
QString AssemblyListBody(const QDate& from, const QDate& to);

// The "v6/fbs/posting/product/exemplar/create-or-get" body of a posting, and the first
// mark of its answer (first product, first exemplar, first mark); empty when any of
// them is missing.
QString ExemplarBody(const QString& postingNumber);
QString ReadFirstMark(const QString& answer);

} // namespace FbsUnit
