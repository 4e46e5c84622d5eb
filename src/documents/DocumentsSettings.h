#pragma once
#include "common/AppSettings.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"

// The settings keys of the circulation documents: the last choices of the receipt,
// shipment and introduction tabs and the folders of the utilisation tabs.
namespace DocumentsSettings {

// [RECEIPT]
inline constexpr AppSettings::Key VidReceipt{"RECEIPT", "VidReceipt", "0"};
inline constexpr AppSettings::Key VidDok{"RECEIPT", "VidDok", "0"};
inline constexpr AppSettings::Key Country{"RECEIPT", "Country", "0"};
inline constexpr AppSettings::Key INN_Cross{"RECEIPT", "INN_Cross", ""};
// The default is defaultPrice(), which follows the system's decimal separator: read
// it through readPrice.
inline constexpr AppSettings::Key Price{"RECEIPT", "Price", ""};
// [Application] the folders last chosen: of the utilisation template read, and of the
// divided goods' code file.
inline constexpr AppSettings::Key PathUtilXls{"Application", "PathUtilXls", ""};
inline constexpr AppSettings::Key PathPX{"Application", "PathPX", ""};
// [Application] the folder of the last file of previous codes of the re-marking.
inline constexpr AppSettings::Key PathRemark{"Application", "PathRemark", ""};
// [Application] the folders last chosen: of the volume-sort workbook, of the permit
// document template and of the marketplace's discrepancy act.
inline constexpr AppSettings::Key PathOSU{"Application", "PathOSU", ""};
inline constexpr AppSettings::Key PathRD{"Application", "PathRD", ""};
inline constexpr AppSettings::Key PathLamoda{"Application", "PathLamoda", ""};
// [Shipment]
inline constexpr AppSettings::Key Recipient{"Shipment", "Recipient", ""};
inline constexpr AppSettings::Key Recipient_INN{"Shipment", "Recipient_INN", ""};
inline constexpr AppSettings::Key NumberDok{"Shipment", "NumberDok", ""};
// [ShipEAES]: the last EAEU shipment's country (its position), GLN and buyer id.
inline constexpr AppSettings::Key EaesCountry{"ShipEAES", "Country", "0"};
inline constexpr AppSettings::Key EaesGLN{"ShipEAES", "GLN", ""};
inline constexpr AppSettings::Key EaesINN_Resiver{"ShipEAES", "INN_Resiver", ""};
inline constexpr AppSettings::Key EaesEAES{"ShipEAES", "EAES", ""};

// [Entering]: the introduction tab, the same for every group and participant.
inline constexpr AppSettings::Key VidVvod{"Entering", "VidVvod", "0"};
inline constexpr AppSettings::Key VidS{"Entering", "VidS", ""};
inline constexpr AppSettings::Key TNVED{"Entering", "TNVED", ""};
inline constexpr AppSettings::Key INN_Contract{"Entering", "INN_Contract", ""};
inline constexpr AppSettings::Key Name_Contract{"Entering", "Name_Contract", "ИНН собственника"};
inline constexpr AppSettings::Key Tip_Contrakt{"Entering", "Tip_Contrakt", "0"};
inline constexpr AppSettings::Key Sert_N{"Entering", "Sert_N", ""};
inline constexpr AppSettings::Key Sert_D{"Entering", "Sert_D", ""};
inline constexpr AppSettings::Key Sert_T{"Entering", "Sert_T", "1"};
inline constexpr AppSettings::Key INN_CrossVvod{"Entering", "INN_Cross", ""};
inline constexpr AppSettings::Key Name_Cross{"Entering", "Name_Cross", ""};
inline constexpr AppSettings::Key TNVED_Cross{"Entering", "TNVED_Cross", ""};
inline constexpr AppSettings::Key Country_Cross{"Entering", "Country_Cross", "0"};

// The file of sent reports in the home folder: one section, the report id as key and
// the sending time as value.
inline constexpr const char* ReportsFile = "reports.ini";
inline constexpr AppSettings::Key ActiveReport{"active report", "", ""};

inline bool addReport(platform::TCustomIniFile& ini, const QString& reportId, const QString& time)
{
    return ini.WriteString(AppSettings::sectionOf(ActiveReport), reportId, time);
}

// The place of activity last used, in the participant's section by product group:
// "fias_", "kpp_" and "adres_" + group code; a marketplace report's place under
// "fiasWB_", "kppWB_" and "adresWB_" + group code.
enum class PlaceKey
{
    Fias,
    Kpp,
    Adres
};

inline QString placeKeyName(PlaceKey key, const QString& group, bool marketplace)
{
    const char* names[] = {"fias", "kpp", "adres"};
    return QString::fromLatin1(names[int(key)]) +
           (marketplace ? QStringLiteral("WB_") : QStringLiteral("_")) + group;
}

inline QString readPlace(const platform::TCustomIniFile& ini, const QString& inn, PlaceKey key,
                         const QString& group, bool marketplace = false)
{
    return ini.ReadString(inn, placeKeyName(key, group, marketplace), QString());
}

inline bool writePlace(platform::TCustomIniFile& ini, const QString& inn, PlaceKey key, const QString& group,
                       const QString& value)
{
    return ini.WriteString(inn, placeKeyName(key, group, false), value);
}

// Price default: "0", the decimal separator, "00".
inline QString defaultPrice()
{
    return QStringLiteral("0") + platform::systemFormats().decimalSeparator + QStringLiteral("00");
}

// [RECEIPT] Price, with defaultPrice() when unset.
inline QString readPrice(const platform::TCustomIniFile& ini)
{
    return ini.ReadString(AppSettings::sectionOf(Price), AppSettings::nameOf(Price), defaultPrice());
}

} // namespace DocumentsSettings
