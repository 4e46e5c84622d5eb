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

inline QString ozonFile(const QString& inn)
{
    return platform::homePath(QStringLiteral("!OZON!_") + inn.trimmed() + QStringLiteral(".ini"));
}

// The OZON product id of each GTIN, empty when the file has none.
inline QHash<QString, QString> readOzonIds(const QString& inn, const QStringList& gtins)
{
    MyIniFiles::TIniFile ini(ozonFile(inn));
    QHash<QString, QString> ids;
    for (const QString& gtin : gtins)
        ids.insert(gtin, AppSettings::read(ini, gtin, OzonId));
    return ids;
}

// The participant's section: the VAT rate of the participant's goods.
inline constexpr AppSettings::Key SnoWB{"", "SnoWB", "без НДС"};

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

// The participant's section: the position of the EDO signer as last confirmed.
inline constexpr AppSettings::Key Post{"", "Post", ""};

// The folder of the last UPD file opened from another EDO operator.
inline constexpr AppSettings::Key PathEDO{"Application", "PathEDO", ""};

} // namespace EdoSettings
