#pragma once
#include "common/AppSettings.h"

// The settings keys that only the app shell's own windows and helpers use (the
// scanners' [Skaner] among them); the keys the whole program reads are in AppSettings.
namespace ShellSettings {

// [Application] PathCIS: the folder of the last opened code file.
inline constexpr AppSettings::Key PathCIS{"Application", "PathCIS", ""};
// [Application]: the folders of the last imported workbook, TSD unload file and UPD file.
inline constexpr AppSettings::Key PathReadXls{"Application", "PathReadXls", ""};
inline constexpr AppSettings::Key PathTSD{"Application", "PathTSD", ""};
inline constexpr AppSettings::Key PathDM{"Application", "PathDM", ""};
// [Application] the folders of the last PDF import and the last EPS conversion.
inline constexpr AppSettings::Key PathPDF{"Application", "PathPDF", ""};
inline constexpr AppSettings::Key PathEPS{"Application", "PathEPS", ""};
// [Application] the folders of the last cash-register export, the last OZON file and
// the last saved code file.
inline constexpr AppSettings::Key PathCrpt{"Application", "PathCrpt", ""};
inline constexpr AppSettings::Key PathOZ{"Application", "PathOZ", ""};
inline constexpr AppSettings::Key PathSaveCsv{"Application", "PathSaveCsv", ""};

// [Skaner]
inline constexpr AppSettings::Key UseCOMSkaner{"Skaner", "UseCOMSkaner", "0"};
inline constexpr AppSettings::Key COM{"Skaner", "COM", ""};
inline constexpr AppSettings::Key SkanerMode{"Skaner", "SkanerMode", "0"};
inline constexpr AppSettings::Key PrintMode{"Skaner", "PrintMode", "0"};
inline constexpr AppSettings::Key UseAndroid{"Skaner", "UseAndroid", "0"};
inline constexpr AppSettings::Key AndIP{"Skaner", "AndIP", "0.0.0.0"};
inline constexpr AppSettings::Key AndPort{"Skaner", "AndPort", "7778"};
inline constexpr AppSettings::Key AndServer{"Skaner", "AndServer", "0"};

// In the participant's section, named by the INN.
inline constexpr AppSettings::Key short_name{"", "short_name", ""}; // the party's short name, cached

} // namespace ShellSettings
