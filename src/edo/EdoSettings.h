#pragma once
#include "common/AppSettings.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QHash>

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

} // namespace EdoSettings
