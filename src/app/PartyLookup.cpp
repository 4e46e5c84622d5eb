/*
 * Finds the name for an INN by trying the settings file first and the suggestion service last, and
 * stores what the service gives.
 */
#include "app/PartyLookup.h"

#include "app/ShellSettings.h"
#include "common/MainHelpers.h"
#include "common/Suggestions.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

namespace Shoes {

QString SearchNameFromINN(const QString& inn)
{
    if (inn.trimmed().isEmpty())
        return {};

    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString cached = AppSettings::read(ini, inn, ShellSettings::short_name);
    // A blank cached name is no hit, so that INN is requested again.
    if (!cached.trimmed().isEmpty())
        return cached;

    // Checked after the cache, so a stored name is returned even for an INN that fails here.
    if (!CheckINN(inn))
        return {};

    const Suggestions::Answer a = Suggestions::Request(Suggestions::Service::Party, inn);
    if (a.outcome != Suggestions::Outcome::Hit && a.outcome != Suggestions::Outcome::BadXml)
        return {};
    const QString shortName = a.value(QStringLiteral("data/name/short_with_opf"));
    const QString name =
        shortName.trimmed().isEmpty() ? a.value(QStringLiteral("data/name/full_with_opf")) : shortName;
    AppSettings::write(ini, inn, ShellSettings::short_name, name);
    return name;
}

} // namespace Shoes
