#include "catalogue/core/CatalogueSettings.h"

#include "platform/Home.h"
#include "platform/IniFile.h"

namespace CatalogueSettings {

bool WriteFeedKey(const QString& key, const QString& feedId)
{
    MyIniFiles::TIniFile ini(platform::homePath(QString::fromLatin1(FeedFile)));
    return ini.WriteString(QString::fromUtf8(ActiveFeed), key, feedId);
}

} // namespace CatalogueSettings
