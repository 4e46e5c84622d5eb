#pragma once
#include "common/AppSettings.h"

// The supplements form's own settings keys, kept in the section named by the group code
// beside its name-part switches: the texts a composed card name begins and ends with.
namespace BioSettings {

inline constexpr AppSettings::Key PrefixNK{"", "PrefixNK", ""};
inline constexpr AppSettings::Key EndNK{"", "EndNK", ""};

} // namespace BioSettings
