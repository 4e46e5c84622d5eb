/*
 * Turns a suggestion answer into ordered lists of control names and texts for the buyer or the
 * seller, and obtains and stores EDO ids. The fill functions touch no window: they only return
 * lists for the caller to apply, and share one table of address parts that differs only in the
 * root path. The id lookup and the card writer meet in the settings file, where both write into
 * the section named by the INN. Message boxes are left to GetEdoIdTrueApi, so EdoIdTrueApi can run
 * without a user.
 */
#include "edo/EdoParties.h"

#include "common/Hosts.h"
#include "edo/EdoSettings.h"
#include "platform/HttpRequest.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace EDO_OUT {

namespace {

const QString kCrLf = u"\r\n"_s;

// The address parts of the answer paths below `root` and their controls (the buyer's
// with the suffix B).
struct AddressPart
{
    const char* path;
    const char* control;
};
constexpr AddressPart kAddressParts[] = {
    {"postal_code", "edIndex"},
    {"region_kladr_id", "edRegionKod"},
    {"region_with_type", "edRegion"},
    {"area", "edRayon"},
    {"city", "edGorod"},
    {"settlement", "edPunkt"},
    {"street", "edUlica"},
    {"house", "edDom"},
    {"block", "edKorp"},
    {"flat", "edKvart"},
};

// The seller's control has the bare name, the buyer's the same with B: "edDom" becomes "edDomB".
// Controls that break this pattern, such as edClient and edSeller, are named in full where they
// are filled.
QString control(const char* name, bool buyer)
{
    return QString::fromLatin1(name) + (buyer ? u"B"_s : QString());
}

// Adds a fill for every table row, even when the value is empty, so an old text in that control is
// replaced too.
QList<Fill> addressParts(const Suggestions::Answer& a, const QString& root, bool buyer)
{
    QList<Fill> out;
    for (const AddressPart& p : kAddressParts) {
        QString v = a.value(root + QString::fromLatin1(p.path));
        // A KLADR id starts with the two-digit region code, and the control takes just that:
        // "7700000000000" gives "77". The paths are C strings, so == would compare addresses
        // instead of text.
        if (qstrcmp(p.path, "region_kladr_id") == 0)
            v = v.left(2);
        out << Fill{control(p.control, buyer), v};
    }
    return out;
}

// Latitude comes first, as in "55.75,37.61". An empty latitude alone makes the result empty, which
// the callers take as no coordinates.
QString geo(const Suggestions::Answer& a, const QString& root)
{
    const QString lat = a.value(root + u"geo_lat"_s);
    return lat.isEmpty() ? QString() : lat + u","_s + a.value(root + u"geo_lon"_s);
}

} // namespace

QList<Fill> PartyFills(const Suggestions::Answer& a, const QString& inn, bool buyer)
{
    QList<Fill> out;
    out << Fill{buyer ? u"edClient"_s : u"edSeller"_s, a.value(u"data/name/full_with_opf"_s)};
    if (!buyer)
        out << Fill{u"edOGRN"_s, a.value(u"data/ogrn"_s)};
    out << Fill{buyer ? u"edClientKPP"_s : u"edSellerKPP"_s, a.value(u"data/kpp"_s)};
    // A 12-digit INN belongs to a person, whose name the answer holds in parts. A shorter one
    // belongs to a company: the seller gets its director's name split up, while the buyer gets no
    // name fills. The length is that of the text as passed, so blanks around the INN would change
    // the branch.
    if (inn.size() == 12) {
        out << Fill{control("edSurname", buyer), a.value(u"data/fio/surname"_s)}
            << Fill{control("edName", buyer), a.value(u"data/fio/name"_s)}
            << Fill{control("edPatronymic", buyer), a.value(u"data/fio/patronymic"_s)};
    } else if (!buyer) {
        const auto parts = SplitDirector(a.value(u"data/management/name"_s));
        out << Fill{u"edSurname"_s, parts[0]} << Fill{u"edName"_s, parts[1]}
            << Fill{u"edPatronymic"_s, parts[2]};
    }
    out << Fill{buyer ? u"edClientAdres"_s : u"edSellerAdres"_s,
                a.value(u"data/address/unrestricted_value"_s)};
    out << Fill{control("edCountry", buyer), a.value(u"data/address/data/country"_s)};
    out << addressParts(a, u"data/address/data/"_s, buyer);
    const QString g = geo(a, u"data/address/data/"_s);
    // Without coordinates no fill is added, so applying the list leaves the control's former text
    // in place.
    if (!g.isEmpty())
        out << Fill{control("lbGeo", buyer), g};
    out << Fill{control("lbStatus", buyer), a.value(u"data/state/status"_s)};
    return out;
}

// To be applied before AddressFills. For the buyer it includes lbGeoB, because AddressFills adds
// no fill for it when the suggestion has no coordinates, and those of the previous address would
// remain. The seller's coordinates are neither cleared nor filled here.
QStringList AddressClears(bool buyer)
{
    QStringList out;
    for (const AddressPart& p : kAddressParts)
        out << control(p.control, buyer);
    if (buyer)
        out << u"lbGeoB"_s;
    return out;
}

QList<Fill> AddressFills(const Suggestions::Answer& a, bool buyer)
{
    QList<Fill> out = addressParts(a, u"data/"_s, buyer);
    if (buyer) {
        const QString g = geo(a, u"data/"_s);
        if (!g.isEmpty())
            out << Fill{u"lbGeoB"_s, g};
    }
    return out;
}

std::array<QString, 3> SplitDirector(const QString& name)
{
    std::array<QString, 3> out;
    QString rest = name;
    for (int i = 0; i < 2; ++i) {
        const qsizetype blank = rest.indexOf(u' ');
        // With no blank left the part stays empty and the rest is kept for the last one. "Иванов
        // Петр Сергеевич" fills all three parts; a single word ends up in the third. Two blanks in
        // a row give an empty second part.
        if (blank < 0)
            continue;
        out[size_t(i)] = rest.left(blank);
        rest = rest.mid(blank + 1);
    }
    out[2] = rest;
    return out;
}

// Expects the service's code, not the word from StateWord: "Ликвидирована" gives false. The
// comparison is exact, without trimming.
bool StateIsLiquidated(const QString& status)
{
    return status == u"LIQUIDATED";
}

QString StateWord(const QString& status)
{
    static const std::pair<const char16_t*, const char16_t*> kWords[] = {
        {u"ACTIVE", u"Действующая"},
        {u"LIQUIDATING", u"Ликвидируется"},
        {u"LIQUIDATED", u"Ликвидирована"},
        {u"BANKRUPT", u"Банкротство"},
        {u"REORGANIZING", u"В процессе присоединения к другому юрлицу"},
    };
    const QString code = status.trimmed();
    for (const auto& [c, word] : kWords)
        if (code == QStringView(c))
            return QString::fromUtf16(word);
    return {};
}

QString PlaceWord(const QString& coordinates)
{
    return coordinates.trimmed().isEmpty() ? QString() : u"На карте"_s;
}

EdoIdAnswer EdoIdTrueApi(const QString& inn, const QString& token)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 60;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.Headers << u"Authorization: Bearer "_s + token;
    const QString url =
        Hosts::TrueApi() + u"/api/v4/true-api/edo/inn/"_s + QString::fromLatin1(QUrl::toPercentEncoding(inn));
    http.LogText = u"Method: GET"_s + kCrLf + u"Request: "_s + url + kCrLf + u"Content-Type: "_s +
                   http.MimeType + kCrLf + u"Connection: keep-alive"_s + kCrLf + u"Headers: "_s +
                   http.HeadersText();
    // Caps the answer at 1 MiB (1 << 20 bytes).
    http.MaxAnswerBytes = 1 << 20;
    http.HTTPMethod(u"GET"_s, url);
    // Parsed before the status is tested, since both branches read from it: "id" on success,
    // "error_message" otherwise.
    const nlohmann::json answer = platform::jsontext::parseOrDiscarded(http.ResponseBody);
    if (http.ResultCode == 200) {
        EdoIdAnswer out;
        out.id = platform::jsontext::text(answer, "id");
        MyIniFiles::TIniFile ini(platform::settingsFile());
        AppSettings::write(ini, inn, EdoSettings::EDO_ID, out.id);
        return out;
    }
    return {{},
            u"Не удалось получить идентификатор ЭДО для ИНН "_s + inn + kCrLf +
                platform::jsontext::text(answer, "error_message") + kCrLf + u"Введите его самостоятельно"_s};
}

bool EdoIdAbsent(const QString& id, bool buyer)
{
    if (id.trimmed().isEmpty() || id == u"УОТ использует другого оператора ЭДО")
        return true;
    return buyer && id.trimmed() == u"Организация не зарегистрирована";
}

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. The INN has to match exactly; nullptr means an ordinary buyer.
const MarketplaceBuyer* FindMarketplaceBuyer(const QString& inn)
{
    for (const MarketplaceBuyer& b : kMarketplaceBuyers)
        if (inn == QLatin1String(b.inn))
            return &b;
    return nullptr;
}

QString MarketplaceEdoId(const QString& inn, int item)
{
    const MarketplaceBuyer* b = FindMarketplaceBuyer(inn);
    // Items outside 0 and 1 must stop here, otherwise the choice below would give them the tensor
    // id.
    if (!b || item < 0 || item > 1)
        return {};
    return QString::fromLatin1(item == 0 ? b->kontur : b->tensor);
}

QStringList PartyCardKeys(bool buyer)
{
    QStringList keys;
    // Keys are told apart by address, not by name. This works because the inline constexpr keys
    // are single objects across the program. The seller gets all 22 keys, the buyer 21.
    for (const AppSettings::Key* k : EdoSettings::kPartyCard)
        if (!buyer || k != &EdoSettings::ogrn)
            keys << QString::fromUtf8(k->name);
    return keys;
}

bool WritePartyCard(const QString& inn, const PartyCard& card)
{
    IniFiles::TIniFile ini(platform::settingsFile());
    QList<std::pair<QString, QString>> values;
    for (const auto& [k, v] : card)
        values.append({k, v});
    // The outcome of the write is handed on; nothing here reports a failure to the user.
    return ini.WriteStrings(inn, values);
}

} // namespace EDO_OUT

#include "platform/Prompt.h"

namespace EDO_OUT {

QString GetEdoIdTrueApi(const QString& inn, const QString& token)
{
    const EdoIdAnswer a = EdoIdTrueApi(inn, token);
    // The error text, not an empty id, decides whether the user sees a message.
    if (!a.error.isEmpty())
        platform::prompt().showMessage(a.error);
    return a.id;
}

} // namespace EDO_OUT
