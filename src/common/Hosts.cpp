/*
 * Turns settings keys into the base addresses that requests are built on. Each address accessor
 * only picks a key and says whether the result is a root; address() then applies the fallback, the
 * ASCII form of the host and the slash rule, so the accessors cannot drift apart. The token
 * bypasses address(), being no URL.
 */
#include "common/Hosts.h"

#include "common/AppSettings.h"
#include "platform/HttpRequest.h"

namespace Hosts {

namespace {

// A root, to which relative paths are appended, ends in "/"; any other address
// comes without a trailing "/".
QString address(const AppSettings::Key& k, bool root)
{
    const QString production = AppSettings::defaultOf(k);
    QString value = AppSettings::read(k).trimmed();
    // A value left blank after trimming falls back to the default, so emptying the entry restores
    // the production address.
    if (value.isEmpty())
        value = production;
    value = platform::HttpRequest::asciiUrl(value);
    if (root) {
        if (!value.endsWith(u'/'))
            value += u'/';
    } else {
        while (value.endsWith(u'/'))
            value.chop(1);
    }
    return value;
}

} // namespace

QString TrueApi()
{
    return address(AppSettings::HostTrueApi, false);
}

QString OrderStation()
{
    return address(AppSettings::HostSUZ, false);
}

QString NationalCatalogue()
{
    return address(AppSettings::HostNationalCatalog, false);
}

QString EdoLite()
{
    return address(AppSettings::HostEDO, false);
}

QString OperatorSite()
{
    return address(AppSettings::HostOperatorSite, false);
}

QString Suggestions()
{
    return address(AppSettings::HostDaData, false);
}

QString SuggestionsToken()
{
    return AppSettings::read(AppSettings::HostDaDataToken).trimmed();
}

QString WbMarketplace()
{
    return address(AppSettings::HostWbMarketplace, true);
}

QString WbContent()
{
    return address(AppSettings::HostWbContent, true);
}

QString WbCommon()
{
    return address(AppSettings::HostWbCommon, true);
}

QString WbAnalytics()
{
    return address(AppSettings::HostWbAnalytics, true);
}

QString Ozon()
{
    return address(AppSettings::HostOzon, true);
}

QString MedicalRegistry()
{
    return address(AppSettings::HostMedRegistry, false);
}

QString Maps()
{
    return address(AppSettings::HostMaps, false);
}

QString UpdateSite()
{
    return address(AppSettings::HostUpdateSite, false);
}

} // namespace Hosts
