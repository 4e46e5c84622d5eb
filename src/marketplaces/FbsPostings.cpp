/*
 * Builds the JSON bodies of the Ozon requests and turns the answers into plain rows for the grid.
 * OzonListOf supplies the statuses that OzonPostingsBody asks for, and ReadOzonPostings converts
 * the answer, replacing status codes with Russian names on the way. OzonRowColour later works on
 * those names, so the name tables and its literals have to agree. The only state kept is static:
 * the list kinds and the two name tables, each built on first use.
 */
#include "marketplaces/FbsPostings.h"

#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsText.h"
#include "platform/JsonText.h"

#include <QFile>
#include <QHash>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using ojson = nlohmann::ordered_json;

// The resources are compiled into a static library; registering them here keeps the
// linker from dropping them from programs that use the names only.
static void registerMarketplaceResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands
    // before FbsUnit.
    Q_INIT_RESOURCE(marketplaces);
}

namespace FbsUnit {

namespace {

// A built-in name table {"value": "Russian text", ...}.
QHash<QString, QString> loadNames(const QString& resource)
{
    // Registration has to come before the file is opened. A resource that cannot be opened or is
    // not a JSON object gives an empty table, not an error.
    registerMarketplaceResources();
    QHash<QString, QString> out;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const nlohmann::json names = jt::parseOrDiscarded(file.readAll());
    if (!names.is_object())
        return out;
    for (const auto& [key, value] : names.items())
        out.insert(QString::fromStdString(key), jt::text(value));
    return out;
}

// A value missing from the table comes back unchanged, so a status without a name shows its raw
// code.
QString named(const QHash<QString, QString>& names, const QString& value)
{
    const auto it = names.constFind(value);
    return it == names.constEnd() ? value : *it;
}

// An id the marketplace takes unquoted: a number when the text is one, else the text,
// which keeps the body JSON whatever the field holds.
ojson bareNumber(const QString& text)
{
    // "12345" becomes the number 12345, while "12a" stays a quoted string. So does a digit string
    // too large for 64 bits, because the conversion reports failure.
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok);
    if (ok && !text.isEmpty() && IsDigitsOnly(text))
        return n;
    return text.toStdString();
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// ordered_json keeps the keys in the order they were added, so the text follows the order of the
// assignments in each builder.
QString compact(const ojson& body)
{
    return QString::fromStdString(body.dump());
}

// The answer as a JSON object holding what the reader needs.
std::optional<nlohmann::json> readObject(const QString& answer, answer::Needs needs = {})
{
    return answer::read(answer, needs, kMaxPostingsAnswerBytes);
}

// Returns a reference into the array, so the parsed document must outlive it. A missing or empty
// array gives a shared null value, which lets callers chain lookups without a test at each level.
const nlohmann::json& firstOf(const nlohmann::json& array)
{
    static const nlohmann::json none;
    return array.is_array() && !array.empty() ? array.front() : none;
}

// Two texts joined by the gap, each left out when empty as the grid shows them.
QString joined(const QString& a, const QString& gap, const QString& b)
{
    // The gap is dropped only when both texts are empty; with one of them empty it still stands
    // beside the other.
    return a.isEmpty() && b.isEmpty() ? QString() : a + gap + b;
}

} // namespace

// The enum value is the index and is not range-checked, so the entries must stay in the order of
// OzonList. New and Ready are the two lists with both flags set.
const OzonListKind& OzonListOf(OzonList list)
{
    static const OzonListKind kinds[] = {
        {{u"awaiting_registration"_s, u"acceptance_in_progress"_s, u"awaiting_packaging"_s,
          u"awaiting_approve"_s},
         u"Новых заданий не найдено"_s,
         Grid::ZakazNew,
         true,
         true},
        {{u"awaiting_deliver"_s}, u"Собранных заказов не найдено"_s, Grid::Zakaz, true, true},
        {{u"delivering"_s}, u"Заданий в доставке не найдено"_s, Grid::ZakazAuto, false, false},
        {{u"delivered"_s}, u"Новых заданий и заданий в сборке не найдено"_s, Grid::ZakazEnd, false, false},
        {{u"cancelled"_s}, u"Отмененные заказы отсутствуют"_s, Grid::ZakazStop, false, false},
    };
    return kinds[static_cast<int>(list)];
}

QString OzonStatusText(const QString& status)
{
    // Loaded on the first call and kept for the whole run; a failed load is kept too, and the
    // codes are then shown as they came.
    static const QHash<QString, QString> names = loadNames(u":/marketplaces/ozon_statuses.json"_s);
    return named(names, status);
}

QString OzonSubstatusText(const QString& substatus)
{
    static const QHash<QString, QString> names = loadNames(u":/marketplaces/ozon_substatuses.json"_s);
    return named(names, substatus);
}

// The first matching test wins, so the order sets the priority: a posting in state "Ожидает
// отгрузки" with substatus "Создано" turns pink, not yellow.
QColor OzonRowColour(const QString& state, const QString& substatus, const QString& codeStatus)
{
    if (substatus == u"Создано"_s || substatus == u"В работе"_s || codeStatus == u"ВЫБЫЛ"_s)
        return QColor(255, 221, 221);
    if (state == u"Ожидает отгрузки"_s || codeStatus == u"НАНЕСЕН"_s)
        return QColor(255, 255, 170);
    if (substatus == u"Получено"_s || substatus == u"Получен"_s || codeStatus == u"В ОБОРОТЕ"_s)
        return QColor(204, 255, 204);
    if (substatus == u"В пункте выдачи"_s)
        return QColor(253, 236, 199);
    if (substatus == u"В пути в Ваш город"_s || substatus == u"Отсортирован"_s)
        return QColor(168, 247, 253);
    // contains also catches longer wordings that begin or end with more text, unlike the exact
    // comparisons above.
    if (substatus.contains(u"Отменен"_s) || codeStatus == u"СПИСАН"_s)
        return QColor(240, 128, 128);
    return QColor(Qt::white);
}

QString OzonPostingsBody(const QStringList& statuses, const QDate& since, const QDate& to,
                         const QString& warehouseId, const QString& cursor)
{
    ojson filter = ojson::object();
    // The range runs from the first second of since to the last second of to, so the same day in
    // both covers that whole day.
    filter["since"] = utf8(since.toString(u"yyyy-MM-dd"_s) + u"T00:00:00Z"_s);
    filter["to"] = utf8(to.toString(u"yyyy-MM-dd"_s) + u"T23:59:59Z"_s);
    // An empty warehouse leaves the key out altogether, which puts no warehouse condition in the
    // filter.
    if (!warehouseId.isEmpty())
        filter["warehouse_ids"] = ojson::array({bareNumber(warehouseId)});
    ojson list = ojson::array();
    for (const QString& s : statuses)
        list.push_back(utf8(s));
    filter["statuses"] = list;
    ojson body = ojson::object();
    body["sort_dir"] = "DESC";
    body["filter"] = filter;
    body["limit"] = 100;
    body["cursor"] = utf8(cursor);
    // The inner pair starts with a string, so nlohmann builds an object, {"barcodes":true}, not an
    // array.
    body["with"] = ojson{{"barcodes", true}};
    return compact(body);
}

OzonPostingsPage ReadOzonPostings(const QString& answer)
{
    OzonPostingsPage page;
    const std::optional<nlohmann::json> j = readObject(answer);
    if (!j)
        return page;
    // Set only after parsing succeeded; this is how the caller tells an unreadable answer from a
    // page with no postings.
    page.readable = true;
    page.hasNext = answer::flag(*j, "has_next");
    page.cursor = jt::text(*j, "cursor");
    const nlohmann::json& postings = answer::list(*j, "postings");
    page.postings.reserve(qsizetype(postings.size()));
    for (const nlohmann::json& p : postings) {
        OzonPosting row;
        row.number = jt::text(p, "posting_number");
        // The row describes the first product of the posting. Without products it is still added,
        // with article, quantity, SKU and price left empty.
        const nlohmann::json& product = firstOf(jt::member(p, "products"));
        if (product.is_object()) {
            row.article = joined(jt::text(product, "offer_id"), u"   "_s, jt::text(product, "name"));
            row.quantity = jt::text(product, "quantity");
            row.sku = jt::text(product, "sku");
            const nlohmann::json& price = jt::member(product, "price");
            if (price.is_object() && !price.empty())
                row.price = joined(jt::text(price, "amount"), u"  "_s, jt::text(price, "currency"));
        }
        row.shipmentDate = DateTimeRu(jt::text(p, "shipment_date_without_delay"));
        // Translated here, so the grid and the comparisons made on its cells see names, not codes.
        row.status = OzonStatusText(jt::text(p, "status"));
        row.substatus = OzonSubstatusText(jt::text(p, "substatus"));
        const nlohmann::json& delivery = jt::member(p, "delivery_method");
        if (delivery.is_object())
            row.warehouse = jt::text(delivery, "warehouse");
        row.scanit = jt::text(p, "scanit");
        page.postings << row;
    }
    return page;
}

// Turns the quantity text into a package count: "3" gives 3, while "0", "-2", an empty text or
// "abc" gives 0.
int OzonShipPackages(const QString& quantity)
{
    if (quantity == u"1"_s)
        return 1;
    bool ok = false;
    const int n = quantity.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Puts each piece in a package of its own: packages 3 gives three entries, each with quantity 1. A
// count of 0 gives an empty package list.
QString OzonShipBody(const QString& postingNumber, const QString& sku, int packages)
{
    ojson list = ojson::array();
    for (int i = 0; i < packages; ++i) {
        ojson product = ojson::object();
        product["product_id"] = bareNumber(sku);
        product["quantity"] = 1;
        list.push_back(ojson{{"products", ojson::array({product})}});
    }
    ojson body = ojson::object();
    body["packages"] = list;
    body["posting_number"] = utf8(postingNumber);
    return compact(body);
}

// Accepted means a result array with at least one entry; an unreadable answer and an empty array
// both count as refused.
bool OzonShipAccepted(const QString& answer)
{
    const std::optional<nlohmann::json> j = readObject(answer, {{"result", answer::Kind::Array}});
    if (!j)
        return false;
    const nlohmann::json& result = jt::member(*j, "result");
    return result.is_array() && !result.empty();
}

QString CarriageCreateBody(const QDateTime& local)
{
    ojson body = ojson::object();
    body["all_blr_traceable"] = false;
    body["departure_date"] = utf8(local.toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s));
    return compact(body);
}

QString CarriageIdBody(const QString& carriage)
{
    ojson body = ojson::object();
    body["carriage_id"] = bareNumber(carriage);
    return compact(body);
}

// nullopt means the answer was rejected by readObject, which is distinct from an empty text found
// in the member.
std::optional<QString> OzonAnswerText(const QString& answer, const char* member, answer::Kind kind)
{
    const std::optional<nlohmann::json> j = readObject(answer, {{member, kind}});
    if (!j)
        return std::nullopt;
    return jt::text(*j, member);
}

QString AssemblyListBody(const QDate& from, const QDate& to)
{
    ojson filter = ojson::object();
    filter["cutoff_from"] = utf8(from.toString(u"yyyy-MM-dd"_s) + u"T00:00:00Z"_s);
    filter["cutoff_to"] = utf8(to.toString(u"yyyy-MM-dd"_s) + u"T23:59:59Z"_s);
    ojson body = ojson::object();
    body["sort_dir"] = "DESC";
    body["filter"] = filter;
    body["limit"] = 1000;
    // The cursor is fixed as empty, so the body asks for the start of the list, with up to 1000
    // entries.
    body["cursor"] = "";
    return compact(body);
}

QString ExemplarBody(const QString& postingNumber)
{
    ojson body = ojson::object();
    body["posting_number"] = utf8(postingNumber);
    return compact(body);
}

QString ReadFirstMark(const QString& answer)
{
    const std::optional<nlohmann::json> j = readObject(answer);
    if (!j)
        return {};
    // Follows products, exemplars and marks, taking the first entry of each. The references point
    // into j, which lives until the text has been copied out.
    const nlohmann::json& product = firstOf(jt::member(*j, "products"));
    const nlohmann::json& exemplar = firstOf(jt::member(product, "exemplars"));
    const nlohmann::json& mark = firstOf(jt::member(exemplar, "marks"));
    return jt::text(mark, "mark");
}

} // namespace FbsUnit
