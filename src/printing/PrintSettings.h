#pragma once
#include "common/AppSettings.h"

// The settings keys of label printing: the print tab's [Sticker] choices, the EAN-13
// series of [Codexan] and the batch label runs.
namespace PrintSettings {

// [Sticker]
inline constexpr AppSettings::Key TipLabel{"Sticker", "TipLabel", "0"};
inline constexpr AppSettings::Key PrintCZ{"Sticker", "PrintCZ", "1"};
inline constexpr AppSettings::Key PrintNom{"Sticker", "PrintNom", "1"};
inline constexpr AppSettings::Key Preview{"Sticker", "Preview", "1"};
inline constexpr AppSettings::Key PathMaket{"Sticker", "PathMaket", ""};
inline constexpr AppSettings::Key StickerPath{"Sticker", "Path", ""};
inline constexpr AppSettings::Key Printer{"Sticker", "Printer", ""};
// [Codexan]: EAN-13 settings without a participant INN; the same names serve the participant's section.
inline constexpr AppSettings::Key EAN13{"Codexan", "EAN13", "2900000000018"};
inline constexpr AppSettings::Key PriznakEAN{"Codexan", "PriznakEAN", "0"};
inline constexpr AppSettings::Key EAN_Col{"Codexan", "EAN_Col", "0"};

// [Codexan] or the participant's section, beside the EAN-13 series: print no EAN-13.
inline constexpr AppSettings::Key NotEan{"Codexan", "NotEan", "0"};

// [Sticker] the folder of the last label template file.
inline constexpr AppSettings::Key PathDIR{"Sticker", "PathDIR", ""};
// The same key under the spelling that the print of a template of the folder
// "Шаблоны" writes it with: keys compare without regard to case, and a key new to
// the file keeps the spelling it was first written with.
inline constexpr AppSettings::Key PathDir{"Sticker", "PathDir", ""};

// [Sticker] the extra label lines, one key per product group: the prefix followed by
// the group's code ("Purpose" + "shoes"), read through AppSettings::readGroup.
inline constexpr AppSettings::Key Purpose{"Sticker", "Purpose", ""};
inline constexpr AppSettings::Key Manufacture{"Sticker", "Manufacture", ""};
inline constexpr AppSettings::Key Ds3{"Sticker", "Ds3", ""};
inline constexpr AppSettings::Key Ds4{"Sticker", "Ds4", ""};

// The batch label PDFs, in the section "Mark" followed by the product group's code
// (markSection): the folder of code files, the GTIN description workbook and the
// label template of the last run.
inline constexpr char kMarkSection[] = "Mark";
inline constexpr AppSettings::Key Pathcsv{"", "Pathcsv", ""};
inline constexpr AppSettings::Key Pathgtin{"", "Pathgtin", ""};
inline constexpr AppSettings::Key Pathmaket{"", "Pathmaket", ""};
inline QString markSection(const QString& groupCode)
{
    return QLatin1String(kMarkSection) + groupCode;
}

} // namespace PrintSettings

// The keys of a GTIN description store "Gtin_<group>_<INN>.ini": one section per GTIN
// (14 digits), read and written through the store routines of OpisanieGtin.
namespace GtinKeys {
using AppSettings::Key;
inline constexpr Key nameprint{"", "nameprint", ""};
inline constexpr Key brandprint{"", "brandprint", ""};
inline constexpr Key country{"", "country", ""};
inline constexpr Key produser{"", "produser", ""};
inline constexpr Key inn{"", "inn", ""};
inline constexpr Key adres{"", "adres", ""};
inline constexpr Key telefon{"", "telefon", ""};
inline constexpr Key email{"", "email", ""};
inline constexpr Key www{"", "www", ""};
inline constexpr Key ean{"", "ean", ""};
inline constexpr Key OzonId{"", "OzonId", ""};
inline constexpr Key OzonArt{"", "OzonArt", ""};
inline constexpr Key quantity{"", "quantity", ""};
inline constexpr Key picture{"", "picture", ""};
inline constexpr Key deskription{"", "deskription", ""};
inline constexpr Key price{"", "price", ""};
inline constexpr Key sno{"", "sno", ""};
inline constexpr Key dp1Name{"", "dp1Name", ""};
inline constexpr Key dp1Value{"", "dp1Value", ""};
inline constexpr Key dp2Name{"", "dp2Name", ""};
inline constexpr Key dp2Value{"", "dp2Value", ""};
inline constexpr Key dp3Name{"", "dp3Name", ""};
inline constexpr Key dp3Value{"", "dp3Value", ""};
inline constexpr Key dp4Name{"", "dp4Name", ""};
inline constexpr Key dp4Value{"", "dp4Value", ""};
inline constexpr Key dp5Name{"", "dp5Name", ""};
inline constexpr Key dp5Value{"", "dp5Value", ""};
// Not written by this program; removed together with price and sno.
inline constexpr Key pNDC{"", "pNDC", ""};
} // namespace GtinKeys
