#pragma once
#include "common/AppSettings.h"

// The settings keys that only label printing uses; the keys the whole program reads
// (the [Sticker] choices read at start, the EAN-13 series) are in AppSettings.
namespace PrintSettings {

// [Codexan] or the participant's section, beside the EAN-13 series: print no EAN-13.
inline constexpr AppSettings::Key NotEan{"Codexan", "NotEan", "0"};

} // namespace PrintSettings
