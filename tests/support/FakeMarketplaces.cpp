#include "support/FakeMarketplaces.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <optional>

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {

struct Route
{
    QString service;
    QString method;
    QString path;
    QByteArray body;
    int status = 200;
    std::optional<std::string> cursor; // answers only the requests with this "cursor"
};

QList<Route> routesOf(const QString& folder)
{
    const QDir dir(QStringLiteral(TEST_DATA_DIR "/marketplaces/") + folder);
    QFile index(dir.filePath(QStringLiteral("routes.json")));
    QList<Route> out;
    if (!index.open(QIODevice::ReadOnly))
        return out;
    const auto routes = nlohmann::json::parse(index.readAll().toStdString(), nullptr, false);
    if (!routes.is_array())
        return out;
    for (const auto& r : routes) {
        Route route;
        route.service = QString::fromStdString(r.value("service", std::string()));
        route.method = QString::fromStdString(r.value("method", std::string("GET")));
        route.path = QString::fromStdString(r.value("path", std::string()));
        route.status = r.value("status", 200);
        if (r.contains("cursor"))
            route.cursor = r.value("cursor", std::string());
        QFile file(dir.filePath(QString::fromStdString(r.value("file", std::string()))));
        if (file.open(QIODevice::ReadOnly))
            route.body = file.readAll();
        out << route;
    }
    return out;
}

FakeResponse jsonAnswer(int status, const QByteArray& body)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.contentType = QStringLiteral("application/json; charset=utf-8");
    return r;
}

} // namespace

FakeOzon::FakeOzon(FakeHttpService& http, const QString& clientId, const QString& apiKey) : m_http(http)
{
    // A path may have several routes, one per page: the request's "cursor" picks it.
    QMap<QString, QList<Route>> byPath;
    QStringList order;
    for (const Route& route : routesOf(QStringLiteral("ozon"))) {
        const QString key = route.method + QLatin1Char(' ') + route.path;
        if (!byPath.contains(key))
            order << key;
        byPath[key] << route;
    }
    for (const QString& key : order) {
        const QList<Route> routes = byPath.value(key);
        m_http.on(
            routes.front().method, QStringLiteral("/ozon/") + routes.front().path,
            [routes, clientId, apiKey](const RecordedRequest& r) {
                if (r.header("Client-Id") != clientId.toUtf8() || r.header("Api-Key") != apiKey.toUtf8())
                    return jsonAnswer(
                        401,
                        R"({"code":16,"message":"Client-Id and Api-Key headers are required","details":[]})");
                const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                const std::string cursor =
                    body.is_object() && body.contains("cursor") && body["cursor"].is_string()
                        ? body["cursor"].get<std::string>()
                        : std::string();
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
                  auto body = nlohmann::ordered_json::parse(r.body.toStdString(), nullptr, false);
                  if (!body.is_object() || !body.contains("products") || !body["products"].is_array())
                      return jsonAnswer(400, R"({"code":3,"message":"products are required","details":[]})");
                  std::lock_guard lock(rejected->mutex);
                  for (auto& product : body["products"])
                      for (auto& exemplar : product["exemplars"])
                          for (auto& mark : exemplar["marks"]) {
                              const QString text = QString::fromStdString(mark.value("mark", std::string()));
                              mark["valid"] = !rejected->marks.contains(text);
                          }
                  return FakeResponse::json(body);
              });
}

FakeCodeInfo::FakeCodeInfo(FakeHttpService& http, const QString& token)
{
    const std::shared_ptr<Codes> codes = m_codes;
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
            [codes, token](const RecordedRequest& r) {
                if (r.header("Authorization") != "Bearer " + token.toUtf8())
                    return jsonAnswer(401, R"({"error_message":"Доступ запрещен"})");
                const auto asked = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                if (!asked.is_array())
                    return jsonAnswer(400, R"({"error_message":"Неверный формат запроса"})");
                nlohmann::ordered_json out = nlohmann::ordered_json::array();
                std::lock_guard lock(codes->mutex);
                for (const auto& code : asked) {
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

void FakeCodeInfo::setCode(const QString& code, const QString& status, const QString& ownerInn,
                           const QString& withdrawReason, const QString& ownerName,
                           const QString& productGroup)
{
    nlohmann::ordered_json info{
        {"requestedCis", code.toStdString()},          {"cis", code.toStdString()},
        {"gtin", code.mid(2, 14).toStdString()},       {"status", status.toStdString()},
        {"ownerInn", ownerInn.toStdString()},          {"ownerName", ownerName.toStdString()},
        {"productGroup", productGroup.toStdString()},  {"productName", "Платье женское"},
        {"expirationDate", "2030-01-31T00:00:00.000Z"}};
    if (!withdrawReason.isEmpty())
        info["withdrawReason"] = withdrawReason.toStdString();
    std::lock_guard lock(m_codes->mutex);
    m_codes->info.insert(code, info);
}

void FakeOzon::rejectMarks(const QStringList& marks)
{
    std::lock_guard lock(m_rejected->mutex);
    m_rejected->marks = marks;
}

QString FakeOzon::root() const
{
    return m_http.baseUrl() + QStringLiteral("/ozon/");
}

FakeWildberries::FakeWildberries(FakeHttpService& http, const QString& token) : m_http(http)
{
    for (const Route& route : routesOf(QStringLiteral("wb"))) {
        const std::shared_ptr<Limit> limit = m_limit;
        m_http.on(
            route.method, QStringLiteral("/wb-") + route.service + QLatin1Char('/') + route.path,
            [route, token, limit](const RecordedRequest& r) {
                {
                    std::lock_guard lock(limit->mutex);
                    if (limit->armed) {
                        limit->armed = false;
                        FakeResponse refused = jsonAnswer(
                            429,
                            R"({"title":"too many requests","detail":"Limited by global limiter","status":429})");
                        if (!limit->retry.isNull())
                            refused.headers.append({"X-Ratelimit-Retry", limit->retry.toUtf8()});
                        return refused;
                    }
                }
                if (r.header("Authorization") != token.toUtf8())
                    return jsonAnswer(
                        401,
                        R"({"title":"unauthorized","detail":"token is malformed: could not parse","status":401})");
                return jsonAnswer(route.status, route.body);
            });
    }
}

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

void FakeWildberries::limitNext(const QString& retry)
{
    std::lock_guard lock(m_limit->mutex);
    m_limit->armed = true;
    m_limit->retry = retry;
}

} // namespace testsupport
