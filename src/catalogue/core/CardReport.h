#pragma once
#include "operator/CisReport.h"

#include <QList>
#include <QString>

namespace platform {
class StringGrid;
}

// The product card of the national catalogue as a printable report, and as the card
// columns of a code-grid row. Logic only: the session window's catalogue part asks
// the catalogue and shows the outcome.
namespace CardReport {

// A report line: the label padded with blanks to 40 characters (a longer one stays
// whole), then the value; a wrapped line goes through SUZ_Unit::WrapReportLine.
QString Line(const QString& label, const QString& value, bool wrapped);

// The GTIN as the report shows it: 14 characters beginning with "0" lose that zero.
QString ShownGtin(const QString& gtin);

// The links of one card: its page on the catalogue site and its picture, each only
// when the card holds it (present and not empty).
struct Links
{
    QString goodUrl;
    QString goodImg;
    bool hasUrl = false;
    bool hasImg = false;
};

// Appends the report of a catalogue answer of code 200 for `gtin` (as shown): the
// title, then for "{}" the unregistered GTIN, for an answer without cards the
// structure error, otherwise every card. The links of each card, in card order.
QList<Links> Append(CisReport::Report& report, const QString& answer, const QString& gtin);

// The rate-limit line of the report: in red, with the seconds to wait.
void AppendRateLimit(CisReport::Report& report, int seconds);

// Writes the cards of a catalogue answer into a code-grid row: column 5 the name,
// column 4 the detailed status, from column 6 the attribute values (as far as the
// grid has columns); on row 0 also the attribute titles of the header grid, name +
// " (" + column - 2 + ")". A later card overwrites an earlier one. False when the
// answer cannot be read (the row keeps what was written before the failure).
bool FillRow(platform::StringGrid& sgKod, platform::StringGrid& sgKodZ, int row, const QString& answer);

// The value of the attribute "Код ТНВЭД" (the last one over all cards); empty when the
// answer holds none or cannot be read.
QString TnvedOf(const QString& answer);

// The whole seconds of a "retry-after" value; 0 when it is no number.
int RetryAfterSeconds(const QString& value);

} // namespace CardReport
