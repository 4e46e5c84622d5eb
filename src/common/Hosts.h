#pragma once
#include <QString>

// The base addresses of the remote services, each a key of the settings file's section
// [Hosts] with the production address as default, so that a test or a private
// installation can point a service elsewhere ("http://127.0.0.1:8080" will do).
//
// Every accessor reads the settings file anew, trims the value and gives the address
// with its host in ASCII (an internationalised host name in its Punycode form). The
// operator's and the other addresses to which paths beginning with "/" are appended
// come without a trailing "/"; the marketplace roots, to which relative paths such as
// "v3/orders" are appended, always end in "/".
namespace Hosts {

QString TrueApi();           // [Hosts] TrueApi: the operator's True API
QString OrderStation();      // [Hosts] SUZ: the operator's order station
QString NationalCatalogue(); // [Hosts] NationalCatalog: the national catalogue API
QString EdoLite();           // [Hosts] EDO: the operator's EDO lite API
QString OperatorSite();      // [Hosts] OperatorSite: the operator's personal-account web site
QString Suggestions();       // [Hosts] DaData: the suggestion service
QString SuggestionsToken();  // [Hosts] DaDataToken: the suggestion service's API token (no default)
QString WbMarketplace();     // [Hosts] WbMarketplace: Wildberries marketplace API root
QString WbContent();         // [Hosts] WbContent: Wildberries content API root
QString WbCommon();          // [Hosts] WbCommon: Wildberries common API root
QString WbAnalytics();       // [Hosts] WbAnalytics: Wildberries analytics API root
QString Ozon();              // [Hosts] Ozon: OZON seller API root
QString MedicalRegistry();   // [Hosts] MedRegistry: the medical-device registry service
QString Maps();              // [Hosts] Maps: the web map service
QString UpdateSite();        // [Hosts] UpdateSite: the maker's site (update check, downloads, help)

} // namespace Hosts
