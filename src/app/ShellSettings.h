#pragma once
#include "common/AppSettings.h"

// The settings keys that only the app shell's own windows and helpers use; the keys
// the whole program reads are in AppSettings.
namespace ShellSettings {

// [Application] PathCIS: the folder of the last opened code file.
inline constexpr AppSettings::Key PathCIS{"Application", "PathCIS", ""};
// [Application] PathTSD: the folder of the last terminal unload file.
inline constexpr AppSettings::Key PathTSD{"Application", "PathTSD", ""};

// In the participant's section, named by the INN.
inline constexpr AppSettings::Key short_name{"", "short_name", ""}; // the party's short name, cached

} // namespace ShellSettings
