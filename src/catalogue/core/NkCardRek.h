#pragma once
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkProfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The full attributes of the participant's listed cards: the request of a portion
// of GTINs, a card's attributes written into a working-table row by the profile's
// table, and the GTIN-list lines of the rows.
namespace NkCardRek {

// The most GTINs one request carries.
inline constexpr int kMaxPortion = 25;

// GET /v3/feed-product?gtins=a;b;c with the bearer line (never the apikey).
NK_ALL::Answer RequestOwnCardsByGtins(const QString& base, const QString& gtins, const QString& token);

// The country list's entry a country value names, upper-cased and trimmed: the entry
// itself, its two-letter code as "(XX|", its three-letter code as "|XXX)", or its name
// exactly, under the list's own name where the catalogue words it otherwise (КНР,
// США, and the group's `aliases`). Never an entry that merely holds the text: "RU"
// is not НАУРУ (NR|NRU). Empty when none.
QString CountryEntryOf(const QString& value, const QHash<QString, QString>& aliases = {});
// The alpha-2 code of a country value by CountryEntryOf; empty when none.
QString CountryCodeOf(const NkProfile::Rek& rek, const QString& text);

// A card's attributes into a working-table row (the profile's attribute columns): the card id and
// status text, the listed GTIN moved to the GTIN column, name, brand, card type,
// category, heading and every attribute of the profile's table.
void ApplyCard(const NkProfile::Profile& profile, const NkCardAnswers::Card& card, const QString& statusText,
               QStringList& row);

// The header line of a new GTIN list, without its line break.
QString ListHeader(const NkProfile::Rek& rek);
// The GTIN-list line of a working-table row, without its line break.
QString ListLine(const NkProfile::Rek& rek, const QStringList& row, const QString& inn);

} // namespace NkCardRek
