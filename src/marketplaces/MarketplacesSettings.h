#pragma once
#include "common/AppSettings.h"

// The settings keys of the marketplace documents, with their sections and defaults.
namespace MarketplacesSettings {

using Key = AppSettings::Key;

// [Application] PathWB: the folder of the last Wildberries document opened.
inline constexpr Key PathWB{"Application", "PathWB", ""};
// [Application] PathFBS: the folder of the last assembly template or sticker file.
inline constexpr Key PathFBS{"Application", "PathFBS", ""};

} // namespace MarketplacesSettings

namespace MarketplacesSettings {

// The participant's section (named by the main window's INN): the marketplace the
// window last showed, "Wildberries" or "OZON".
inline constexpr Key Cabinet{"", "Cabinet", "Wildberries"};

// "!WB!/WB.ini" and "!OZON!/OZON.ini": the seller's API access and name ...
inline constexpr Key ApiKey{"API", "ApiKey", ""};
inline constexpr Key ClientId{"API", "ClientId", ""}; // OZON only
inline constexpr Key Seller{"API", "Seller", ""};
inline constexpr Key Inn{"API", "Inn", ""};
// ... and, in the section named by the seller's INN, the place of activity of
// withdrawals.
inline constexpr Key ModFias{"", "ModFias", ""};
inline constexpr Key ModAdres{"", "ModAdres", ""};
inline constexpr Key ModKpp{"", "ModKpp", ""};

} // namespace MarketplacesSettings
