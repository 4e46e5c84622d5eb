#pragma once
#include "common/AppSettings.h"
#include "common/MainHelpers.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QHash>
#include <QPair>

// The settings keys of the document flow.
namespace EdoSettings {

// The OZON id file "!OZON!_" + participant INN + ".ini": one section per GTIN.
inline constexpr AppSettings::Key OzonId{"", "OzonId", ""};

// Empty when the trimmed INN fails the INN check, so that no typed text names a file
// elsewhere.
inline QString ozonFile(const QString& inn)
{
    if (!Shoes::CheckINN(inn.trimmed()))
        return {};
    return platform::homePath(QStringLiteral("!OZON!_") + inn.trimmed() + QStringLiteral(".ini"));
}

// The OZON product id of each GTIN, empty when the file has none (or there is no file).
inline QHash<QString, QString> readOzonIds(const QString& inn, const QStringList& gtins)
{
    QHash<QString, QString> ids;
    const QString path = ozonFile(inn);
    if (path.isEmpty()) {
        for (const QString& gtin : gtins)
            ids.insert(gtin, QString());
        return ids;
    }
    MyIniFiles::TIniFile ini(path);
    for (const QString& gtin : gtins)
        ids.insert(gtin, AppSettings::read(ini, gtin, OzonId));
    return ids;
}

// The participant's section: the VAT rate of the participant's goods.
inline constexpr AppSettings::Key SnoWB{"", "SnoWB", "без НДС"};
// ... and whether that VAT is included in the prices ("1" or "0"), both written by
// the price editor when it sets the rate of all lines.
inline constexpr AppSettings::Key SnoWBvkl{"", "SnoWBvkl", "0"};
// Whether saving a UPD warns about a seller's EDO id that is not an EDO lite id: "YES"
// until the user chose not to be reminded ("NO").
inline constexpr AppSettings::Key SFWarning{"", "SFWarning", "YES"};
// The seller's last document kind and transaction kind of the outgoing UPD.
inline constexpr AppSettings::Key SFVid{"", "SFVid", "1"};
inline constexpr AppSettings::Key SFOborot{"", "SFOborot", "0"};
// The signer's position (or an entrepreneur's OGRNIP) as last confirmed.
inline constexpr AppSettings::Key Post{"", "Post", ""};
// [Application]: the folder a price file was last opened from.
inline constexpr AppSettings::Key PathUPD{"Application", "PathUPD", ""};

// The party card: what the outgoing UPD window knows of a party, in the section named
// by the party's INN, in this order (the buyer's card has no ogrn). EDO_ID is also
// written by every EDO id lookup.
inline constexpr AppSettings::Key full_name{"", "full_name", ""};
inline constexpr AppSettings::Key full_adress{"", "full_adress", ""};
inline constexpr AppSettings::Key my_adress{"", "my_adress", "0"};
inline constexpr AppSettings::Key kpp{"", "kpp", ""};
inline constexpr AppSettings::Key ogrn{"", "ogrn", ""};
inline constexpr AppSettings::Key EDO_ID{"", "EDO_ID", ""};
inline constexpr AppSettings::Key country{"", "country", "РОССИЯ"};
inline constexpr AppSettings::Key postal_code{"", "postal_code", ""};
inline constexpr AppSettings::Key region_code{"", "region_code", ""};
inline constexpr AppSettings::Key region{"", "region", ""};
inline constexpr AppSettings::Key area{"", "area", ""};
inline constexpr AppSettings::Key city{"", "city", ""};
inline constexpr AppSettings::Key settlement{"", "settlement", ""};
inline constexpr AppSettings::Key street{"", "street", ""};
inline constexpr AppSettings::Key house{"", "house", ""};
inline constexpr AppSettings::Key block{"", "block", ""};
inline constexpr AppSettings::Key flat{"", "flat", ""};
inline constexpr AppSettings::Key geo{"", "geo", ""};
inline constexpr AppSettings::Key Status{"", "Status", ""};
inline constexpr AppSettings::Key Surname{"", "Surname", ""};
inline constexpr AppSettings::Key Name{"", "Name", ""};
inline constexpr AppSettings::Key Patronymic{"", "Patronymic", ""};
inline constexpr const AppSettings::Key* kPartyCard[] = {
    &full_name,   &full_adress, &my_adress, &kpp,     &ogrn,       &EDO_ID,    &country, &postal_code,
    &region_code, &region,      &area,      &city,    &settlement, &street,    &house,   &block,
    &flat,        &geo,         &Status,    &Surname, &Name,       &Patronymic};

// The GTIN description store "Gtin_" + group word + "_" + INN + ".ini", one section per
// GTIN: what the outgoing UPD takes of a product. The description editor keeps the
// label name under nameprint; name is read first, nameprint when name is blank.
inline constexpr AppSettings::Key StoreName{"", "name", ""};
inline constexpr AppSettings::Key StoreNamePrint{"", "nameprint", ""};
inline constexpr AppSettings::Key StorePrice{"", "price", "0,00"};
inline constexpr AppSettings::Key StoreSno{"", "sno", ""}; // default: SnoWB
inline constexpr AppSettings::Key StoreOzonId{"", "OzonId", ""};
inline constexpr AppSettings::Key StoreOzonArt{"", "OzonArt", ""};
inline constexpr AppSettings::Key OzonArt{"", "OzonArt", ""};

// What the store gives one product.
struct StoreEntry
{
    QString name;
    QString price;
    QString sno;
    QString ozonId;
    QString ozonArt;
};
inline StoreEntry readStore(MyIniFiles::TIniFile& ini, const QString& gtin, const QString& defaultSno)
{
    StoreEntry e;
    e.name = AppSettings::read(ini, gtin, StoreName);
    if (e.name.trimmed().isEmpty())
        e.name = AppSettings::read(ini, gtin, StoreNamePrint);
    e.price = AppSettings::read(ini, gtin, StorePrice);
    e.sno = ini.ReadString(gtin, AppSettings::nameOf(StoreSno), defaultSno);
    e.ozonId = AppSettings::read(ini, gtin, StoreOzonId);
    e.ozonArt = AppSettings::read(ini, gtin, StoreOzonArt);
    return e;
}

// The participant's default VAT rate; empty without a participant.
inline QString defaultSno(const QString& inn)
{
    if (inn.trimmed().isEmpty())
        return {};
    return AppSettings::read(inn.trimmed(), SnoWB);
}

// The OZON product id and article of a GTIN from the OZON id file.
inline QPair<QString, QString> readOzon(MyIniFiles::TIniFile& ini, const QString& gtin)
{
    return {AppSettings::read(ini, gtin, OzonId), AppSettings::read(ini, gtin, OzonArt)};
}

// The folder of the last UPD file opened from another EDO operator.
inline constexpr AppSettings::Key PathEDO{"Application", "PathEDO", ""};

} // namespace EdoSettings
