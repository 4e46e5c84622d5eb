#pragma once
#include "common/AppSettings.h"

// The tyre card form's own key, in the section named by the group code: the text the
// composed name begins with (a blank one is never saved).
namespace TiresSettings {

inline constexpr AppSettings::Key PrefixNK{"tires", "PrefixNK", "Автошина"};

} // namespace TiresSettings
