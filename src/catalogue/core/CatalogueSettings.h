#pragma once
#include "common/AppSettings.h"

// The settings keys of the national catalogue's client, with their sections and
// defaults.
namespace CatalogueSettings {

using Key = AppSettings::Key;

// Keys of the participant's own section, named by the INN.
// The participant's apikey of the catalogue; blank: requests carry the bearer token.
inline constexpr Key apikeyGS{"", "apikeyGS", ""};
// The number of GTINs asked in one card request of the permit-document fill.
inline constexpr Key CountNK{"", "CountNK", "25"};

// The card forms' keys (a group's profile names those it keeps and may give them
// defaults of its own): the creation-date window of card-list requests, technical
// cards first, and the name-part switches (stored "1" and "0").
inline constexpr Key dateStartGS{"", "dateStartGS", "01.01.2020"};
inline constexpr Key dateStopGS{"", "dateStopGS", ""}; // empty: today
// The same window of a group that keeps its own (the fourth clothing wave).
inline constexpr Key dateStartGS4{"", "dateStartGS4", "01.02.2026"};
inline constexpr Key dateStopGS4{"", "dateStopGS4", ""};
// Cards without the personal-protection sign are not refused (stored "1" and "0").
inline constexpr Key ControlNK{"", "ControlNK", "0"};
inline constexpr Key techgtin{"", "techgtin", "0"};
inline constexpr Key PolNK{"", "PolNK", "1"};
inline constexpr Key BrandNK{"", "BrandNK", "1"};
inline constexpr Key ColorNK{"", "ColorNK", "1"};
inline constexpr Key SizeNK{"", "SizeNK", "1"};
inline constexpr Key ArtikulNK{"", "ArtikulNK", "1"};
inline constexpr Key MaterialNK{"", "MaterialNK", "0"};
inline constexpr Key CountryNK{"", "CountryNK", "0"};
inline constexpr Key RostNK{"", "RostNK", "0"};
// The computers form's name parts: processor, screen, built-in memory and RAM.
inline constexpr Key CpuNK{"", "CpuNK", "1"};
inline constexpr Key DisplayNK{"", "DisplayNK", "1"};
inline constexpr Key PzuNK{"", "PzuNK", "1"};
inline constexpr Key OzuNK{"", "OzuNK", "1"};
// [Application]: the folder of the last opened card table.
inline constexpr Key PathNC{"Application", "PathNC", ""};

// The card-form key of that name; null for a name the table does not hold.
const Key* cardKey(const QString& name);

// "feed.ini" in the home folder: one key per accepted feed in the section
// "active feed", the key the local time of writing + "__feed_id", the value the id.
inline constexpr const char* FeedFile = "feed.ini";
inline constexpr const char* ActiveFeed = "active feed";
inline constexpr const char* FeedKeySuffix = "__feed_id";
bool WriteFeedKey(const QString& key, const QString& feedId);

} // namespace CatalogueSettings
