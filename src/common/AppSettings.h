#pragma once
#include <QString>

namespace platform {
class TCustomIniFile;
}

// The settings keys that the main window's frame reads and writes, with their
// sections and defaults, and typed access to them. Every access opens the settings
// file anew, as the rest of the program expects.
namespace AppSettings {

struct Key
{
    const char* section;
    const char* name;
    const char* def;
};

// [Application]
inline constexpr Key LastGrupp{"Application", "LastGrupp", ""};
inline constexpr Key PdfDpi{"Application", "PdfDpi", "200"};
inline constexpr Key SavePdf{"Application", "SavePdf", "txt"};
inline constexpr Key Progress{"Application", "Progress", "1"};
inline constexpr Key hOsu{"Application", "hOsu", "180"};
// [Ovner]
inline constexpr Key OvnerINN{"Ovner", "INN", ""};
inline constexpr Key OvnerUser{"Ovner", "User", ""};
inline constexpr Key OvnerPerson{"Ovner", "Person", ""};
// [CRPT]
inline constexpr Key ThumbPrint{"CRPT", "ThumbPrint", ""};
inline constexpr Key TokenCRPT{"CRPT", "TokenCRPT", ""};
inline constexpr Key TokenDate{"CRPT", "TokenDate", ""};
inline constexpr Key MCHdINN{"CRPT", "MCHdINN", ""};

// [Hosts]: the remote services' base addresses, production addresses as defaults
// (read through Hosts::).
inline constexpr Key HostTrueApi{"Hosts", "TrueApi", "https://markirovka.crpt.ru"};
inline constexpr Key HostSUZ{"Hosts", "SUZ", "https://suzgrid.crpt.ru"};
inline constexpr Key HostNationalCatalog{"Hosts", "NationalCatalog", "https://апи.национальный-каталог.рф"};
inline constexpr Key HostEDO{"Hosts", "EDO", "https://elk.edo.crpt.tech"};
inline constexpr Key HostOperatorSite{"Hosts", "OperatorSite", "https://markirovka.crpt.ru"};
inline constexpr Key HostDaData{"Hosts", "DaData", "https://suggestions.dadata.ru"};
inline constexpr Key HostDaDataToken{"Hosts", "DaDataToken", ""};
inline constexpr Key HostWbMarketplace{"Hosts", "WbMarketplace",
                                       "https://marketplace-api.wildberries.ru/api/"};
inline constexpr Key HostWbContent{"Hosts", "WbContent", "https://content-api.wildberries.ru/"};
inline constexpr Key HostWbCommon{"Hosts", "WbCommon", "https://common-api.wildberries.ru/api/"};
inline constexpr Key HostWbAnalytics{"Hosts", "WbAnalytics",
                                     "https://seller-analytics-api.wildberries.ru/api/"};
inline constexpr Key HostOzon{"Hosts", "Ozon", "https://api-seller.ozon.ru/"};
inline constexpr Key HostMedRegistry{"Hosts", "MedRegistry", "https://nsi.rosminzdrav.ru"};
inline constexpr Key HostMaps{"Hosts", "Maps", "https://yandex.ru"};
inline constexpr Key HostUpdateSite{"Hosts", "UpdateSite", "https://textorian.example"};
// The limits of every exchange with a remote service where the request names none of
// its own: the seconds a whole exchange may take, however steadily bytes come, and the
// largest answer taken, in megabytes (well above the largest real answer).
inline constexpr Key HostRequestDeadline{"Hosts", "RequestDeadline", "600"};
inline constexpr Key HostMaxAnswerMB{"Hosts", "MaxAnswerMB", "1024"};

// Registry values under the administrator's key (machine-wide): the password hash
// and the print-history path.
inline constexpr const char* RegAdminKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\Qv";
inline constexpr const char* RegAdminPass = "ID_v";
inline constexpr const char* RegPathLog = "ID_Path";

// Keys of the participant's own section, named by the INN: read and written through
// the accessors that take a section.
inline constexpr Key dateStopGS{"", "dateStopGS", ""};
inline constexpr Key vetisGuid{"", "vetisGuid", ""};
inline constexpr Key SertK_N{"", "SertK_N", ""};
inline constexpr Key SertK_T{"", "SertK_T", "1"};
// Empty when unset: the reader takes today's date.
inline constexpr Key SertK_D{"", "SertK_D", ""};
inline constexpr Key NumberSF{"", "NumberSF", "1"};
inline constexpr Key LastReport{"", "LastReport", ""};
// The use-by settings of the participant's labels: kind, days, production date
// (empty when unset: the reader takes today's date).
inline constexpr Key Ut_vid{"", "Ut_vid", "0"};
inline constexpr Key Ut_srok{"", "Ut_srok", ""};
inline constexpr Key Ut_date{"", "Ut_date", ""};
inline constexpr Key Person{"", "Person", ""}; // the signer

QString read(const Key& k);
int readInt(const Key& k);
bool readBool(const Key& k);
bool write(const Key& k, const QString& value);

// The same key in another section (the participant's, named by the INN).
QString read(const QString& section, const Key& k);
int readInt(const QString& section, const Key& k);

QString read(const QString& section, const QString& name, const QString& def = {});
int readInt(const QString& section, const QString& name, int def);
bool write(const QString& section, const QString& name, const QString& value);

// The same through an INI object the caller holds, whose class sets the limits; a
// section argument replaces the key's own (the participant's, named by the INN).
QString read(const platform::TCustomIniFile& ini, const Key& k);
QString read(const platform::TCustomIniFile& ini, const QString& section, const Key& k);
int readInt(const platform::TCustomIniFile& ini, const Key& k);
int readInt(const platform::TCustomIniFile& ini, const QString& section, const Key& k);
bool readBool(const platform::TCustomIniFile& ini, const Key& k);
bool readBool(const platform::TCustomIniFile& ini, const QString& section, const Key& k);
bool write(platform::TCustomIniFile& ini, const Key& k, const QString& value);
bool write(platform::TCustomIniFile& ini, const QString& section, const Key& k, const QString& value);
bool writeBool(platform::TCustomIniFile& ini, const Key& k, bool value);
bool writeBool(platform::TCustomIniFile& ini, const QString& section, const Key& k, bool value);

QString sectionOf(const Key& k);
QString nameOf(const Key& k);
QString defaultOf(const Key& k);

// Keys named after the product group: "Manufacture" + "lp" and so on.
QString groupKey(const char* prefix, const QString& groupCode);
// A key whose name is the table's name (the prefix) followed by the product group's
// code, in the key's own section.
QString readGroup(const platform::TCustomIniFile& ini, const Key& prefix, const QString& groupCode);
bool writeGroup(platform::TCustomIniFile& ini, const Key& prefix, const QString& groupCode,
                const QString& value);

} // namespace AppSettings
