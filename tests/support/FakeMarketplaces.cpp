/*
 * Answers marketplace and code-information requests with canned or generated JSON, so tests can
 * run clients without the real services. The FakeOzon and FakeWildberries constructors read route
 * lists from disk through routesOf(), group them by method and path, and register one handler a
 * group; the handler checks the credentials and then picks the page by the request's cursor. State
 * a test changes later (rejected marks, known codes, the armed limit) sits in a mutex-guarded
 * struct held by shared_ptr, which the handlers copy instead of capturing the fake. A change made
 * between requests therefore shows in the next answer. setProducts() and setCards() register
 * handlers that compute their pages from a count.
 */
#include "support/FakeMarketplaces.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <optional>

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {

// One entry of routes.json with its answer already loaded, so handlers touch no files while
// serving.
struct Route
{
    QString service;
    QString method;
    QString path;
    QByteArray body;
    int status = 200;
    std::optional<std::string> cursor; // answers only the requests with this "cursor"
};

// Yields an empty list when routes.json cannot be opened or is not a JSON array, and the
// constructors then register no file-based routes.
QList<Route> routesOf(const QString& folder)
{
    const QDir dir(QStringLiteral(TEST_DATA_DIR "/marketplaces/") + folder);
    QFile index(dir.filePath(QStringLiteral("routes.json")));
    QList<Route> out;
    if (!index.open(QIODevice::ReadOnly))
        return out;
    // With exceptions turned off, malformed text gives a discarded value, which the is_array()
    // test below turns away.
    const auto routes = nlohmann::json::parse(index.readAll().toStdString(), nullptr, false);
    if (!routes.is_array())
        return out;
    for (const auto& r : routes) {
        Route route;
        route.service = QString::fromStdString(r.value("service", std::string()));
        route.method = QString::fromStdString(r.value("method", std::string("GET")));
        route.path = QString::fromStdString(r.value("path", std::string()));
        route.status = r.value("status", 200);
        // An absent "cursor" and an empty one differ: without the key the route matches whatever
        // page is asked for, while "" matches only a request that names no page.
        if (r.contains("cursor"))
            route.cursor = r.value("cursor", std::string());
        // A file that cannot be opened leaves the body empty, and the route still answers with its
        // status.
        QFile file(dir.filePath(QString::fromStdString(r.value("file", std::string()))));
        if (file.open(QIODevice::ReadOnly))
            route.body = file.readAll();
        out << route;
    }
    return out;
}

// Sends the bytes as they are, so a stored file reaches the client without being parsed and
// written again.
FakeResponse jsonAnswer(int status, const QByteArray& body)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.contentType = QStringLiteral("application/json; charset=utf-8");
    return r;
}

// The "nmID" of a card list request's cursor as text; empty when there is none.
std::string cardCursor(const QByteArray& body)
{
    // A body that is not JSON, such as the empty one of a GET, ends up as "no cursor" and not as
    // an error.
    const auto j = nlohmann::json::parse(body.toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains("settings") || !j["settings"].is_object())
        return {};
    const auto& settings = j["settings"];
    if (!settings.contains("cursor") || !settings["cursor"].is_object())
        return {};
    const auto& cursor = settings["cursor"];
    // dump() turns the number 100000100 into the text "100000100", which is the form a route's
    // "cursor" must have to match. A string value would keep its quotes.
    return cursor.contains("nmID") ? cursor["nmID"].dump() : std::string();
}

} // namespace

// Nothing here captures this: the handlers own copies of the routes and credentials and a share of
// m_rejected, so they do not depend on the lifetime of the FakeOzon object.
FakeOzon::FakeOzon(FakeHttpService& http, const QString& clientId, const QString& apiKey) : m_http(http)
{
    // A path may have several routes, one per page: the request's "cursor" picks it.
    QMap<QString, QList<Route>> byPath;
    // QMap sorts its keys, so this list keeps the order of routes.json for the registration below.
    QStringList order;
    for (const Route& route : routesOf(QStringLiteral("ozon"))) {
        const QString key = route.method + QLatin1Char(' ') + route.path;
        if (!byPath.contains(key))
            order << key;
        byPath[key] << route;
    }
    for (const QString& key : order) {
        // The pages of one path must share a single handler, because only the request's body tells
        // them apart. The group has at least one route, as its key was added together with one, so
        // front() is valid.
        const QList<Route> routes = byPath.value(key);
        m_http.on(
            routes.front().method, QStringLiteral("/ozon/") + routes.front().path,
            [routes, clientId, apiKey](const RecordedRequest& r) {
                if (r.header("Client-Id") != clientId.toUtf8() || r.header("Api-Key") != apiKey.toUtf8())
                    return jsonAnswer(
                        401,
                        R"({"code":16,"message":"Client-Id and Api-Key headers are required","details":[]})");
                // A request without a JSON object in its body keeps the empty cursor and gets the
                // first page.
                const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                // The postings' pages go by "cursor", the products' by "last_id".
                std::string cursor;
                // If both keys hold strings, "last_id" wins because it is read second. Values of
                // other types are passed over.
                for (const char* key : {"cursor", "last_id"})
                    if (body.is_object() && body.contains(key) && body[key].is_string())
                        cursor = body[key].get<std::string>();
                // The first match wins, so a route without a cursor hides those listed after it.
                // With routes for "" and "page-2", a body with "page-2" skips the first and gets
                // the second, while "page-3" matches neither and falls through to the 400.
                for (const Route& route : routes)
                    if (!route.cursor || *route.cursor == cursor)
                        return jsonAnswer(route.status, route.body);
                return jsonAnswer(400, R"({"code":3,"message":"unknown cursor","details":[]})");
            });
    }
    // The validation answers the request's products back, each mark with its verdict.
    const std::shared_ptr<Rejected> rejected = m_rejected;
    m_http.on(QStringLiteral("POST"), QStringLiteral("/ozon/v5/fbs/posting/product/exemplar/validate"),
              [rejected, clientId, apiKey](const RecordedRequest& r) {
                  if (r.header("Client-Id") != clientId.toUtf8() || r.header("Api-Key") != apiKey.toUtf8())
                      return jsonAnswer(
                          401, R"({"code":16,"message":"Client-Id and Api-Key headers are required"})");
                  // The ordered type keeps the members in the order the client sent them, since
                  // the request itself is edited and returned as the answer.
                  auto body = nlohmann::ordered_json::parse(r.body.toStdString(), nullptr, false);
                  if (!body.is_object() || !body.contains("products") || !body["products"].is_array())
                      return jsonAnswer(400, R"({"code":3,"message":"products are required","details":[]})");
                  // Held until the answer is built, so all marks of one request are judged against
                  // the same list.
                  std::lock_guard lock(rejected->mutex);
                  // A product without "exemplars", or an exemplar without "marks", gets a null
                  // member from operator[], and looping over null does nothing.
                  for (auto& product : body["products"])
                      for (auto& exemplar : product["exemplars"])
                          for (auto& mark : exemplar["marks"]) {
                              // A mark without text is looked up as the empty string and is valid
                              // unless that string was rejected.
                              const QString text = QString::fromStdString(mark.value("mark", std::string()));
                              mark["valid"] = !rejected->marks.contains(text);
                          }
                  return FakeResponse::json(body);
              });
}

// The service is used only to register the route and is not kept; later changes go through the
// shared m_codes.
FakeCodeInfo::FakeCodeInfo(FakeHttpService& http, const QString& token)
{
    const std::shared_ptr<Codes> codes = m_codes;
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
            [codes, token](const RecordedRequest& r) {
                if (r.header("Authorization") != "Bearer " + token.toUtf8())
                    return jsonAnswer(401, R"({"error_message":"Доступ запрещен"})");
                // The body is a bare array of codes, not an object with a list inside.
                const auto asked = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                if (!asked.is_array())
                    return jsonAnswer(400, R"({"error_message":"Неверный формат запроса"})");
                nlohmann::ordered_json out = nlohmann::ordered_json::array();
                // The lock covers the whole loop because the iterator below points into the map,
                // which setCode() may change from another thread.
                std::lock_guard lock(codes->mutex);
                for (const auto& code : asked) {
                    // A non-string element is treated as an empty code and still gets its own
                    // element in the answer, so answers keep the order and number of the codes
                    // asked.
                    const QString cis =
                        QString::fromStdString(code.is_string() ? code.get<std::string>() : "");
                    const auto it = codes->info.constFind(cis);
                    if (it == codes->info.constEnd())
                        out.push_back({{"cisInfo", {{"requestedCis", cis.toStdString()}}},
                                       {"errorMessage", "Код не найден"}});
                    else
                        out.push_back({{"cisInfo", *it}});
                }
                return FakeResponse::json(out);
            });
}

// Setting the same code again replaces its earlier record whole, including a withdrawal reason
// that the new call leaves out.
void FakeCodeInfo::setCode(const QString& code, const QString& status, const QString& ownerInn,
                           const QString& withdrawReason, const QString& ownerName,
                           const QString& productGroup)
{
    // The GTIN is cut from the code by position: two characters are skipped and the next 14 taken,
    // so "0104601234567893215" gives "04601234567893". Codes passed here should start with "01"
    // and the GTIN for that field to make sense.
    nlohmann::ordered_json info{
        {"requestedCis", code.toStdString()},          {"cis", code.toStdString()},
        {"gtin", code.mid(2, 14).toStdString()},       {"status", status.toStdString()},
        {"ownerInn", ownerInn.toStdString()},          {"ownerName", ownerName.toStdString()},
        {"productGroup", productGroup.toStdString()},  {"productName", "Платье женское"},
        {"expirationDate", "2030-01-31T00:00:00.000Z"}};
    // Without a reason the member is left out altogether, not sent as an empty string.
    if (!withdrawReason.isEmpty())
        info["withdrawReason"] = withdrawReason.toStdString();
    // The record is built before locking, so the mutex is held only for the insertion.
    std::lock_guard lock(m_codes->mutex);
    m_codes->info.insert(code, info);
}

// Replies depend only on the count, captured by value, and on the request, so these handlers share
// no state and need no lock.
void FakeOzon::setProducts(int count)
{
    m_http.on(
        QStringLiteral("POST"), QStringLiteral("/ozon/v3/product/list"), [count](const RecordedRequest& r) {
            const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
            const std::string after = body.is_object() ? body.value("last_id", std::string()) : std::string();
            // "last_id" is the plain number of the last product already sent, so it must be
            // decimal text; a missing or empty one starts from the beginning.
            const int from = after.empty() ? 0 : std::stoi(after);
            // With a count of 2500 the pages cover 1 to 1000, 1001 to 2000 and 2001 to 2500, with
            // "last_id" 1000, 2000 and 2500. Asking after 2500 makes from and to equal, which
            // gives no items and an empty "last_id" to end the paging.
            const int to = std::min(count, from + 1000);
            nlohmann::ordered_json items = nlohmann::ordered_json::array();
            // Ids follow from the number: product 7 is 300000007, "OF-7" and sku 1000007. Even
            // numbers have FBS stocks and odd ones have not, so a list of two or more holds both
            // kinds.
            for (int i = from + 1; i <= to; ++i)
                items.push_back({{"product_id", 300000000 + i},
                                 {"offer_id", "OF-" + std::to_string(i)},
                                 {"sku", 1000000 + i},
                                 {"archived", false},
                                 {"has_fbs_stocks", i % 2 == 0}});
            return FakeResponse::json({{"result",
                                        {{"items", items},
                                         {"total_items", count},
                                         {"last_id", to > from ? std::to_string(to) : ""}}}});
        });
    m_http.on(QStringLiteral("POST"), QStringLiteral("/ozon/v3/product/info/list"),
              [](const RecordedRequest& r) {
                  const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                  nlohmann::ordered_json items = nlohmann::ordered_json::array();
                  // Without an array of ids the answer is an empty item list, not an error.
                  if (body.is_object() && body.contains("product_id") && body["product_id"].is_array())
                      for (const auto& id : body["product_id"]) {
                          // Ids may come as strings or numbers. Both give the same text, as dump()
                          // is used only for non-strings and so adds no quotes to a string.
                          const std::string text = id.is_string() ? id.get<std::string>() : id.dump();
                          items.push_back({{"id", text},
                                           {"name", "Товар " + text},
                                           {"price", "100.00"},
                                           {"barcodes", {"46" + text}}});
                      }
                  return FakeResponse::json({{"items", items}});
              });
}

// Replaces the previous list instead of adding to it; an empty list makes the marks valid again.
void FakeOzon::rejectMarks(const QStringList& marks)
{
    std::lock_guard lock(m_rejected->mutex);
    m_rejected->marks = marks;
}

// Ends with a slash, so paths are appended without a leading one, as in routes.json.
QString FakeOzon::root() const
{
    return m_http.baseUrl() + QStringLiteral("/ozon/");
}

// Grouping works as in FakeOzon, but the service is part of the key, so equal paths of two
// services stay separate routes.
FakeWildberries::FakeWildberries(FakeHttpService& http, const QString& token) : m_http(http)
{
    // A path may have several routes, one per page: the card list's request picks its
    // page by the "nmID" of its cursor (none for the first).
    QMap<QString, QList<Route>> byPath;
    QStringList order;
    for (const Route& route : routesOf(QStringLiteral("wb"))) {
        const QString key = route.method + QLatin1Char(' ') + route.service + QLatin1Char('/') + route.path;
        if (!byPath.contains(key))
            order << key;
        byPath[key] << route;
    }
    for (const QString& key : order) {
        const QList<Route> routes = byPath.value(key);
        // Each handler copies the same pointer, so one limit is shared by these routes and is
        // spent by whichever of them is called first.
        const std::shared_ptr<Limit> limit = m_limit;
        m_http.on(
            routes.front().method,
            QStringLiteral("/wb-") + routes.front().service + QLatin1Char('/') + routes.front().path,
            [routes, token, limit](const RecordedRequest& r) {
                {
                    // The limit comes before the token check, so a request with a wrong token also
                    // gets the 429 and uses it up. Testing and clearing the flag under one lock
                    // lets a single request take it, even when several arrive together.
                    std::lock_guard lock(limit->mutex);
                    if (limit->armed) {
                        limit->armed = false;
                        FakeResponse refused = jsonAnswer(
                            429,
                            R"({"title":"too many requests","detail":"Limited by global limiter","status":429})");
                        // Null and empty differ here: an empty but non-null text still sends the
                        // header, with an empty value.
                        if (!limit->retry.isNull())
                            refused.headers.append({"X-Ratelimit-Retry", limit->retry.toUtf8()});
                        return refused;
                    }
                }
                // The header must be the bare token, without a "Bearer " prefix.
                if (r.header("Authorization") != token.toUtf8())
                    return jsonAnswer(
                        401,
                        R"({"title":"unauthorized","detail":"token is malformed: could not parse","status":401})");
                // Requests without a card cursor give an empty page, which matches routes with no
                // cursor or with "".
                const std::string page = cardCursor(r.body);
                for (const Route& route : routes)
                    if (!route.cursor || *route.cursor == page)
                        return jsonAnswer(route.status, route.body);
                return jsonAnswer(400, R"({"title":"unknown cursor","detail":"no such page","status":400})");
            });
    }
}

// The cursor handed out is the last card's "nmID", and subtracting 100000000 from it gives back
// the card's number.
void FakeWildberries::setCards(int count, int perPage, bool repeatCursor)
{
    m_http.on(
        QStringLiteral("POST"), QStringLiteral("/wb-content/content/v2/get/cards/list"),
        [count, perPage, repeatCursor](const RecordedRequest& r) {
            // Cards are numbered from 1; a page follows the card of its cursor.
            const std::string after = cardCursor(r.body);
            const int from = after.empty() ? 0 : std::stoi(after) - 100000000;
            // With 250 cards, 100 a page, a cursor of 100000100 gives from 100 and to 200, so
            // cards 101 to 200 are sent. The page after that holds 201 to 250 and its "total" is
            // 50, since that field counts the cards of the page and not of the whole list.
            const int to = std::min(count, from + perPage);
            nlohmann::ordered_json cards = nlohmann::ordered_json::array();
            for (int i = from + 1; i <= to; ++i)
                cards.push_back({{"nmID", 100000000 + i},
                                 {"imtID", 500000 + i},
                                 {"nmUUID", "uuid-" + std::to_string(i)},
                                 {"subjectID", 69},
                                 {"subjectName", "Платья"},
                                 {"vendorCode", "ART-" + std::to_string(i)},
                                 {"brand", "Северянка"},
                                 {"title", "Платье " + std::to_string(i)},
                                 {"description", "Описание " + std::to_string(i)}});
            // With repeatCursor and 100 a page, the cursor is 100000100 on each answer, so a
            // client that follows it receives the second page again and again.
            const int last = repeatCursor ? 100000000 + perPage : 100000000 + to;
            return FakeResponse::json(
                {{"cards", cards},
                 {"cursor",
                  {{"updatedAt", "2026-03-01T10:00:00Z"}, {"nmID", last}, {"total", int(cards.size())}}}});
        });
}

// The name after "/wb-" in this and the other roots must equal the "service" in routes.json, since
// the constructor builds its paths from that.
QString FakeWildberries::marketplaceRoot() const
{
    return m_http.baseUrl() + QStringLiteral("/wb-marketplace/");
}

QString FakeWildberries::contentRoot() const
{
    return m_http.baseUrl() + QStringLiteral("/wb-content/");
}

QString FakeWildberries::commonRoot() const
{
    return m_http.baseUrl() + QStringLiteral("/wb-common/");
}

QString FakeWildberries::analyticsRoot() const
{
    return m_http.baseUrl() + QStringLiteral("/wb-analytics/");
}

// Arms one refusal, not a count: two calls before a request still refuse one request, with the
// retry value of the later call.
void FakeWildberries::limitNext(const QString& retry)
{
    std::lock_guard lock(m_limit->mutex);
    m_limit->armed = true;
    m_limit->retry = retry;
}

} // namespace testsupport
