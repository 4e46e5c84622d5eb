#pragma once
#include "common/AppSettings.h"

// The settings keys of the marketplace documents, with their sections and defaults.
namespace MarketplacesSettings {

using Key = AppSettings::Key;

// [Application] PathWB: the folder of the last Wildberries document opened.
inline constexpr Key PathWB{"Application", "PathWB", ""};

} // namespace MarketplacesSettings
