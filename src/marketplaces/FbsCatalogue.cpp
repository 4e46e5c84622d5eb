/*
 * Builds the request bodies and paths for the Ozon and WB catalogues, reference lists and reports,
 * and reads the catalogue and reference answers into plain structures. It sends nothing and stores
 * nothing itself. Paged reads form a loop: the position returned by a page reader (lastId, or nmID
 * with updatedAt) goes into the body of the next request. Readers whose result has a readable flag
 * set it only once the answer has parsed as an object, which tells an unreadable answer from an
 * empty one. Bodies are built as ordered_json, so their keys keep the order written here.
 */
#include "marketplaces/FbsCatalogue.h"

#include "marketplaces/FbsWbJson.h"
#include "marketplaces/FbsWbTasks.h"
#include "platform/JsonNumber.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace FbsUnit {

namespace {

using answer::flag;
using wbjson::arrayOf;
using wbjson::readObject;

// Gives 0 for a missing member, a null, a fraction or a number sent as text, so callers cannot
// tell these from a real 0. That is why a card's key is not read with it.
qint64 integer(const json& object, const char* key)
{
    const json& value = jt::member(object, key);
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned())
        return qint64(std::min<quint64>(value.get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    return 0;
}

QString dump(const ojson& value)
{
    return QString::fromStdString(value.dump());
}

QString day(const QDate& date)
{
    // An invalid QDate gives an empty text, which would leave the parameter or timestamp without
    // its day; callers must pass valid dates.
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

// Asks for up to 1000 products of any visibility, continuing after lastId. A catalogue of 2500
// products therefore takes three such pages: 1000, 1000 and 500.
QString OzonProductListBody(const QString& lastId)
{
    return dump(ojson{{"filter",
                       {{"offer_id", ojson::array()},
                        {"product_id", ojson::array()},
                        {"skus", ojson::array()},
                        {"visibility", "ALL"}}},
                      {"last_id", lastId.toStdString()},
                      {"limit", 1000}});
}

OzonProductsPage ReadOzonProducts(const QString& answer)
{
    OzonProductsPage page;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return page;
    page.readable = true;
    const json& result = jt::member(*j, "result");
    page.total = jt::text(result, "total_items");
    page.lastId = jt::text(result, "last_id");
    for (const json& item : arrayOf(result, "items"))
        page.items << OzonProduct{jt::text(item, "product_id"), jt::text(item, "offer_id"),
                                  jt::text(item, "sku"),        flag(item, "archived"),
                                  flag(item, "is_discounted"),  flag(item, "has_fbo_stocks"),
                                  flag(item, "has_fbs_stocks")};
    return page;
}

// Encodes one id as a JSON string with its quotes, so 123 becomes "123". The results, joined by
// commas, are what OzonProductInfoBody() expects.
QString QuotedProductId(const QString& id)
{
    return dump(ojson(id.toStdString()));
}

QString OzonProductInfoBody(const QString& quotedIds)
{
    // quotedIds is pasted in as it stands, without escaping, so it must already be a valid
    // comma-separated list of JSON strings. An empty text gives an empty array.
    return u"{\"offer_id\":[],\"product_id\":["_s + quotedIds + u"],\"sku\":[]}"_s;
}

// An unreadable answer and one without items both give an empty list; there is no flag here to
// tell them apart.
QList<OzonProductInfo> ReadOzonProductInfo(const QString& answer)
{
    QList<OzonProductInfo> out;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return out;
    for (const json& item : arrayOf(*j, "items")) {
        OzonProductInfo info{jt::text(item, "id"),
                             jt::text(item, "name"),
                             jt::text(item, "min_price"),
                             jt::text(item, "old_price"),
                             jt::text(item, "price"),
                             jt::text(item, "created_at"),
                             jt::text(item, "volume_weight"),
                             jt::text(item, "primary_image"),
                             {}};
        for (const json& barcode : arrayOf(item, "barcodes")) {
            const QString text = jt::text(barcode);
            // Empty barcodes are dropped here, so the list holds only texts that can serve as a
            // barcode.
            if (!text.isEmpty())
                info.barcodes << text;
        }
        out << info;
    }
    return out;
}

QString WbCardsBody(bool first, qint64 nmId, const QString& updatedAt)
{
    ojson cursor{{"limit", 100}};
    // The first request carries the limit alone. Later ones must carry both values from the cursor
    // of the page just read, since together they mark the place to go on from.
    if (!first) {
        cursor["nmID"] = nmId;
        cursor["updatedAt"] = updatedAt.toStdString();
    }
    return dump(
        ojson{{"settings",
               {{"sort", {{"ascending", true}}}, {"cursor", cursor}, {"filter", {{"withPhoto", -1}}}}}});
}

WbCardsPage ReadWbCards(const QString& answer)
{
    WbCardsPage page;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return page;
    page.readable = true;
    const json& cards = arrayOf(*j, "cards");
    page.cards.reserve(qsizetype(cards.size()));
    for (const json& c : cards) {
        // The card's id is the row's key: a card without one, or with one no card has,
        // would be stored as card 0 or over another.
        qint64 nmID = 0;
        if (!platform::jsontext::wholeNumber(jt::member(c, "nmID"), nmID) || nmID <= 0) {
            // Refused cards are counted, so cards.size() + refused still equals the number of
            // elements received: 100 elements with 2 refused give 98 cards.
            ++page.refused;
            continue;
        }
        page.cards << WbCard{nmID,
                             integer(c, "imtID"),
                             integer(c, "subjectID"),
                             answer::text(c, "nmUUID"),
                             answer::text(c, "subjectName"),
                             answer::text(c, "vendorCode"),
                             answer::text(c, "brand"),
                             answer::text(c, "title"),
                             answer::text(c, "description")};
    }
    // The cursor is read whatever happened to the cards, so a page with refused ones still yields
    // the position for the next request. A missing cursor gives nmID 0 and total 0.
    const json& cursor = jt::member(*j, "cursor");
    page.nmID = integer(cursor, "nmID");
    page.updatedAt = jt::text(cursor, "updatedAt");
    page.total = integer(cursor, "total");
    return page;
}

WbReferenceList ReadWbReference(const QString& answer, WbReferenceKind kind)
{
    WbReferenceList out;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return out;
    out.readable = true;
    // An error text can come in a readable answer, so readable alone does not mean the list was
    // delivered; the caller has both to look at.
    out.errorText = jt::text(*j, "errorText");
    for (const json& e : arrayOf(*j, "data")) {
        WbReference r;
        r.name = jt::text(e, "name");
        // The kind decides which fields are filled; the others keep their defaults. The field
        // second holds the parent's name for colours and the full name for countries, while
        // colours get no id and only categories set visible.
        switch (kind) {
        case WbReferenceKind::Colours:
            r.second = jt::text(e, "parentName");
            break;
        case WbReferenceKind::Countries:
            r.id = integer(e, "id");
            r.second = jt::text(e, "fullName");
            break;
        case WbReferenceKind::Categories:
            r.id = integer(e, "id");
            r.visible = flag(e, "isVisible");
            break;
        }
        out.data << r;
    }
    return out;
}

QString WbExciseReportPath(const QDate& from, const QDate& to)
{
    return u"v1/analytics/excise-report?dateFrom="_s + day(from) + u"&dateTo="_s + day(to);
}

QString WbExciseReportBody()
{
    return u"{\"countries\":[\"RU\"]}"_s;
}

QString WbReturnsPath(const QDate& from, const QDate& to)
{
    return u"analytics/v1/item-returns?dateFrom="_s + day(from) + u"&dateTo="_s + day(to);
}

QString WbOrderFeedBody(const QDate& from, const QDate& to)
{
    // The period takes in both end days, from 00:00:00 to 23:59:59, so equal dates still cover one
    // day. The +03:00 offset is fixed and does not follow the workstation's time zone. The offset
    // is always 0, so this body asks for the first 10000 rows at most.
    return dump(ojson{{"selectedPeriod",
                       {{"start", (day(from) + u"T00:00:00.00000+03:00"_s).toStdString()},
                        {"end", (day(to) + u"T23:59:59.00000+03:00"_s).toStdString()}}},
                      {"nmIds", ojson::array()},
                      {"subjectIds", ojson::array()},
                      {"brandNames", ojson::array()},
                      {"tagIds", ojson::array()},
                      {"pagination", {{"offset", 0}, {"limit", 10000}}}});
}

} // namespace FbsUnit
