#include "common/Hosts.h"

#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/IniFile.h"

namespace Hosts {

namespace {

struct Address
{
    const char* key;
    const char* production; // UTF-8
    bool root;              // relative paths are appended: ends in "/"
};

QString read(const QString& key, const QString& def)
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    return ini.ReadString(QStringLiteral("Hosts"), key, def).trimmed();
}

QString address(const Address& a)
{
    const QString production = QString::fromUtf8(a.production);
    QString value = read(QString::fromLatin1(a.key), production);
    if (value.isEmpty())
        value = production;
    value = platform::HttpRequest::asciiUrl(value);
    if (a.root) {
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
    return address({"TrueApi", "https://markirovka.crpt.ru", false});
}

QString OrderStation()
{
    return address({"SUZ", "https://suzgrid.crpt.ru", false});
}

QString NationalCatalogue()
{
    return address({"NationalCatalog", "https://апи.национальный-каталог.рф", false});
}

QString EdoLite()
{
    return address({"EDO", "https://elk.edo.crpt.tech", false});
}

QString OperatorSite()
{
    return address({"OperatorSite", "https://markirovka.crpt.ru", false});
}

QString Suggestions()
{
    return address({"DaData", "https://suggestions.dadata.ru", false});
}

QString SuggestionsToken()
{
    return read(QStringLiteral("DaDataToken"), QString());
}

QString WbMarketplace()
{
    return address({"WbMarketplace", "https://marketplace-api.wildberries.ru/api/", true});
}

QString WbContent()
{
    return address({"WbContent", "https://content-api.wildberries.ru/", true});
}

QString WbCommon()
{
    return address({"WbCommon", "https://common-api.wildberries.ru/api/", true});
}

QString WbAnalytics()
{
    return address({"WbAnalytics", "https://seller-analytics-api.wildberries.ru/api/", true});
}

QString Ozon()
{
    return address({"Ozon", "https://api-seller.ozon.ru/", true});
}

QString MedicalRegistry()
{
    return address({"MedRegistry", "https://nsi.rosminzdrav.ru", false});
}

QString Maps()
{
    return address({"Maps", "https://yandex.ru", false});
}

QString UpdateSite()
{
    return address({"UpdateSite", "https://textorian.example", false});
}

} // namespace Hosts
