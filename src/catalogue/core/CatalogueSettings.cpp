/*
 * Finds a card-form key by its exact, case-sensitive name and stores the id of an accepted feed in
 * the feed file.
 */
#include "catalogue/core/CatalogueSettings.h"

#include "platform/Home.h"
#include "platform/IniFile.h"

namespace CatalogueSettings {

const Key* cardKey(const QString& name)
{
    // The table points at constants that live as long as the program, so a returned pointer stays
    // valid.
    static const Key* const keys[] = {
        &apikeyGS, &CountNK, &dateStartGS, &dateStopGS, &dateStartGS4, &dateStopGS4, &ControlNK, &techgtin,
        &PolNK,    &BrandNK, &ColorNK,     &SizeNK,     &ArtikulNK,    &MaterialNK,  &CountryNK, &RostNK};
    for (const Key* k : keys)
        if (name == QLatin1String(k->name))
            return k;
    return nullptr;
}

bool WriteFeedKey(const QString& key, const QString& feedId)
{
    MyIniFiles::TIniFile ini(platform::homePath(QString::fromLatin1(FeedFile)));
    return ini.WriteString(QString::fromUtf8(ActiveFeed), key, feedId);
}

} // namespace CatalogueSettings
