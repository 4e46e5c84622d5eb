#pragma once
#include "common/AppSettings.h"

#include <QString>

// The settings keys of packages, SSCC codes and ATK: the folder of the last
// mass-aggregation workbook, the SSCC generation parameters kept per participant and
// the addresses of the help pages.
namespace AggregationSettings {

// [Application]
inline constexpr AppSettings::Key PathAgr{"Application", "PathAgr", ""};
// The last folders of the package-code files, the terminal unloads and the package
// tables; the tables' default is the folder "SSCC" of the home (empty here, the
// reader fills it in).
inline constexpr AppSettings::Key PathUpak{"Application", "PathUpak", ""};
inline constexpr AppSettings::Key PathTSD{"Application", "PathTSD", ""};
inline constexpr AppSettings::Key PathSSCC{"Application", "PathSSCC", ""};
// The folder of the last set-code file; it is also written as the folder the code
// import starts in (the same key, PathCis, as the import's own table names).
inline constexpr AppSettings::Key PathSet{"Application", "PathSet", ""};
inline constexpr AppSettings::Key PathCis{"Application", "PathCis", ""};

// The participant's SSCC parameters live in the section "Agregation <INN>" (the
// trimmed INN): the company prefix, the extension digit (the position in the list)
// and the next serial number. Namber's default differs by reader, so the readers
// pass it.
inline constexpr AppSettings::Key GCP{"", "GCP", ""};
inline constexpr AppSettings::Key SRN{"", "SRN", "0"};
inline constexpr AppSettings::Key Namber{"", "Namber", ""};

inline QString participantSection(const QString& inn)
{
    return QStringLiteral("Agregation ") + inn.trimmed();
}

// [Help]: the help page of each action of the package tab, and the general one shown
// when no action is chosen.
inline constexpr AppSettings::Key HelpAggregation{"Help", "Aggregation",
                                                  "https://textorian.example/help/aggregation"};
inline constexpr AppSettings::Key HelpSinglePackage{"Help", "SinglePackage",
                                                    "https://textorian.example/help/aggregation/single"};
inline constexpr AppSettings::Key HelpSsccLabels{"Help", "SsccLabels",
                                                 "https://textorian.example/help/aggregation/sscc-labels"};
inline constexpr AppSettings::Key HelpSsccPackages{
    "Help", "SsccPackages", "https://textorian.example/help/aggregation/sscc-packages"};
inline constexpr AppSettings::Key HelpAnyPackages{"Help", "AnyPackages",
                                                  "https://textorian.example/help/aggregation/any-packages"};

} // namespace AggregationSettings
