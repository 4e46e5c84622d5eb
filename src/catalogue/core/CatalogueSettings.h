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

// "feed.ini" in the home folder: one key per accepted feed in the section
// "active feed", the key the local time of writing + "__feed_id", the value the id.
inline constexpr const char* FeedFile = "feed.ini";
inline constexpr const char* ActiveFeed = "active feed";
inline constexpr const char* FeedKeySuffix = "__feed_id";
bool WriteFeedKey(const QString& key, const QString& feedId);

} // namespace CatalogueSettings
