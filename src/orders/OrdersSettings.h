#pragma once
#include "common/AppSettings.h"

// The settings keys of the order work, with their sections and defaults.
namespace OrdersSettings {

using Key = AppSettings::Key;

// [Application]: the extended order options.
inline constexpr Key SuzDialog{"Application", "Suz_dialog", "0"};
inline constexpr Key SuzMyDir{"Application", "Suz_myDir", "0"};
inline constexpr Key SuzMyFolder{"Application", "Suz_myFolder", "1"};
inline constexpr Key SuzFileName{"Application", "Suz_fileName", "0"};
inline constexpr Key SuzFileInn{"Application", "Suz_fileInn", "0"};
inline constexpr Key SuzFileDate{"Application", "Suz_fileDate", "1"};
inline constexpr Key FileDateTime{"Application", "File_DateTime", "0"};
// [Application]: the folders of the last order list and the last unload file opened.
inline constexpr Key PathSuz{"Application", "PathSuz", ""};
inline constexpr Key PathTask{"Application", "PathTask", ""};

// [SUZ]: renaming of the downloaded code files, and the parts of their names per group.
inline constexpr Key NewNameFile{"SUZ", "NewNameFile", "1"};
inline constexpr Key Namelp{"SUZ", "Namelp", "1"};
inline constexpr Key Colorlp{"SUZ", "Colorlp", "1"};
inline constexpr Key Sizelp{"SUZ", "Sizelp", "1"};
inline constexpr Key Nameshoes{"SUZ", "Nameshoes", "1"};
inline constexpr Key Colorshoes{"SUZ", "Colorshoes", "1"};
inline constexpr Key Sizeshoes{"SUZ", "Sizeshoes", "1"};
inline constexpr Key NameToys{"SUZ", "NameToys", "1"};
inline constexpr Key ArtikulToys{"SUZ", "ArtikulToys", "1"};
inline constexpr Key MaterialToys{"SUZ", "MaterialToys", "1"};
inline constexpr Key NamePerf{"SUZ", "NamePerf", "1"};
inline constexpr Key BrandPerf{"SUZ", "BrandPerf", "1"};
inline constexpr Key VolumePerf{"SUZ", "VolumePerf", "1"};
inline constexpr Key NameRadio{"SUZ", "NameRadio", "1"};
inline constexpr Key BrandRadio{"SUZ", "BrandRadio", "1"};
inline constexpr Key ArtikulRadio{"SUZ", "ArtikulRadio", "1"};
inline constexpr Key NameFile{"SUZ", "Name_File", "0"};
inline constexpr Key POne{"SUZ", "P_one", "0"};
inline constexpr Key PTwo{"SUZ", "P_two", "0"};
inline constexpr Key PTree{"SUZ", "P_tree", "0"};

// [Application] as the code download reads them: without the key no subfolder and no
// date, and the save dialog starts in the program folder.
inline constexpr Key DownloadMyFolder{"Application", "Suz_myFolder", "0"};
inline constexpr Key DownloadFileDate{"Application", "Suz_fileDate", "0"};
inline constexpr Key SuzInitialDir{"Application", "Suz_initialDir", ""};

// Keys of the order journal's sections (one per sub-order: order id + "_" + GTIN).
inline constexpr const char* JournalStatus = "orderStatus";
inline constexpr const char* JournalTotal = "totalCodes";
inline constexpr const char* JournalPassed = "totalPassed";
inline constexpr const char* JournalAvailable = "availableCodes";
inline constexpr const char* JournalReason = "rejectionReason";
// The journal's section of one order line: the order's id and the line's GTIN.
inline QString JournalSection(const QString& orderId, const QString& gtin)
{
    return orderId + QStringLiteral("_") + gtin;
}

} // namespace OrdersSettings
