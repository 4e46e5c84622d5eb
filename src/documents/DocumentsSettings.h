#pragma once
#include "common/AppSettings.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"

// The settings keys of the circulation documents: the last choices of the receipt and
// shipment tabs.
namespace DocumentsSettings {

// [RECEIPT]
inline constexpr AppSettings::Key VidReceipt{"RECEIPT", "VidReceipt", "0"};
inline constexpr AppSettings::Key VidDok{"RECEIPT", "VidDok", "0"};
inline constexpr AppSettings::Key Country{"RECEIPT", "Country", "0"};
inline constexpr AppSettings::Key INN_Cross{"RECEIPT", "INN_Cross", ""};
// The default is defaultPrice(), which follows the system's decimal separator: read
// it through readPrice.
inline constexpr AppSettings::Key Price{"RECEIPT", "Price", ""};
// [Shipment]
inline constexpr AppSettings::Key Recipient{"Shipment", "Recipient", ""};
inline constexpr AppSettings::Key Recipient_INN{"Shipment", "Recipient_INN", ""};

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
