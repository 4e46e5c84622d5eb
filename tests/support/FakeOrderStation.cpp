/*
 * Answers an order station's HTTP API from state held in memory. The constructor registers the
 * route handlers on the given service; the setters change what they serve, and the handlers record
 * tokens and reports for later routes and for the getters. A report goes through report(), which
 * stores its codes under a new id, then the info route, which steps it through the statuses, and
 * the document route, which lists its codes. One mutex guards this state between the test and the
 * server's threads. Since known() and omsId() lock it themselves, handlers call them only while
 * not holding it.
 */
#include "support/FakeOrderStation.h"

#include "support/CmsCheck.h"

#include <memory>

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

// Puts the message into "globalErrors" as a plain string. A bad report signature is answered in
// another shape, an object holding "error" and no "success", so a client of this station meets
// both.
FakeResponse globalError(int status, const std::string& text)
{
    return FakeResponse::json(json{{"success", false}, {"globalErrors", json::array({text})}}, status);
}

std::string text(const QString& s)
{
    return s.toStdString();
}

} // namespace

// The handlers capture `this`, so the station has to outlive every request the service may still
// pass to them.
FakeOrderStation::FakeOrderStation(FakeHttpService& http) : m_http(http), m_catalogue(http)
{
    m_catalogue.store().fallback = [](const QString& gtin) {
        return json{{"gtin", gtin.toStdString()}, {"name", "Платье женское"}, {"productGroup", "lp"}};
    };
    const QString get = QStringLiteral("GET");
    m_http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/auth/simpleSignIn/.+"),
              [this](const RecordedRequest& r) {
                  // With exceptions off, malformed JSON becomes a discarded value, which is not an
                  // object. The data is then empty and goes on to the signature check instead of
                  // the parser throwing inside the handler.
                  const json body = json::parse(r.body.toStdString(), nullptr, false);
                  const std::string data =
                      body.is_object() ? body.value("data", std::string()) : std::string();
                  if (!cms::attachedContent(QByteArray::fromStdString(data)))
                      return globalError(401, "Подпись не прошла проверку");
                  std::lock_guard lock(m_mutex);
                  // The number comes from m_issued, which forgetTokens() leaves alone, so numbers
                  // are not reused: after one token was issued and forgotten, the next is
                  // suz-token-2. The lock covers both the count and the append, or two sign-ins at
                  // once could get the same number.
                  const QString token = QStringLiteral("suz-token-%1").arg(m_issued.size() + 1);
                  m_issued << token;
                  m_tokens << token;
                  return FakeResponse::json(json{{"token", text(token)}});
              });
    m_http.on(get, QStringLiteral("/api/v3/ping"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        return FakeResponse::json(json{{"omsId", text(omsId())}});
    });
    m_http.on(get, QStringLiteral("/api/v3/integration/profile"), [this](const RecordedRequest& r) {
        // The prefix with its space is 7 characters, so at least one more must follow. Neither the
        // token's value nor m_refuseAll is looked at, so this route still answers after
        // setRefuseAll(true).
        if (!r.header("Authorization").startsWith("Bearer ") || r.header("Authorization").size() <= 7)
            return globalError(401, "Не авторизован");
        return FakeResponse::json(json{{"omsId", text(omsId())}});
    });
    m_http.on(get, QStringLiteral("/api/v3/order/list"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        std::lock_guard lock(m_mutex);
        // Null means no list was set. The sample is built anew for each request, so its orders'
        // ages count from that moment. `list` is a copy, which keeps the orders appended below
        // from piling up in m_list.
        json list = m_list.is_null() ? sampleOrderList(QDateTime::currentDateTime()) : m_list;
        if (!m_taken.empty() && list.is_object()) {
            if (!list.contains("orderInfos") || !list["orderInfos"].is_array())
                list["orderInfos"] = json::array();
            for (const json& o : m_taken)
                list["orderInfos"].push_back(o);
        }
        return FakeResponse::json(list);
    });
    m_http.on(get, QStringLiteral("/api/v3/order/product"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        std::lock_guard lock(m_mutex);
        // An order without products of its own gets the whole sample, where the status route
        // refuses an unknown one.
        return FakeResponse::json(m_products.value(r.param(QStringLiteral("orderId")), sampleProducts()));
    });
    m_http.on(get, QStringLiteral("/api/v3/order/status"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        // Must be built the same way as in setStatus(): order ord-active with GTIN 04600000000017
        // gives ord-active_04600000000017.
        const QString key = r.param(QStringLiteral("orderId")) + u'_' + r.param(QStringLiteral("gtin"));
        std::lock_guard lock(m_mutex);
        if (!m_status.contains(key))
            return globalError(400, "Идентификатор заказа не найден");
        return FakeResponse::json(json::array({m_status.value(key)}));
    });
    const QString post = QStringLiteral("POST");
    // Both kinds of report share one handler, so their ids come from one counter and reports()
    // holds them mixed, in order of arrival.
    m_http.on(post, QStringLiteral("/api/v3/utilisation"),
              [this](const RecordedRequest& r) { return report(r); });
    m_http.on(post, QStringLiteral("/api/v3/dropout"),
              [this](const RecordedRequest& r) { return report(r); });
    m_http.on(get, QStringLiteral("/api/v3/report/info"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        const QString id = r.param(QStringLiteral("reportId"));
        std::string status = "SUCCESS";
        {
            // The block ends the lock before omsId() below takes the same mutex, which one thread
            // may not lock twice.
            std::lock_guard lock(m_mutex);
            if (!m_statuses.isEmpty()) {
                // Each id has its own position, moved on by every request and capped at the last
                // status. With two statuses set, three requests read positions 0, 1 and 2 and get
                // the first, the second and the second again.
                const int pos = m_statusPos.value(id, 0);
                m_statusPos.insert(id, pos + 1);
                status = text(m_statuses.at(std::min<qsizetype>(pos, m_statuses.size() - 1)));
            }
        }
        // The empty status has already used up its step: an empty one followed by SUCCESS fails
        // once and then succeeds, while an empty one in last place keeps failing.
        if (status.empty())
            return FakeResponse::json(json{{"globalErrors", json::array()}}, 503);
        return FakeResponse::json(
            json{{"omsId", text(omsId())}, {"reportId", text(id)}, {"reportStatus", status}});
    });
    m_http.on(get, QStringLiteral("/api/v3/mod"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        std::lock_guard lock(m_mutex);
        return FakeResponse::json(m_vetis.is_null() ? json{{"manufactureInfo", json::array()}} : m_vetis);
    });
    m_http.on(get, QStringLiteral("/api/v3/receipts/receipt"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        const std::string id = text(r.param(QStringLiteral("resultDocId")));
        return FakeResponse::json(
            json{{"results",
                  json::array({json{{"code", 0},
                                    {"description", "Обработан успешно"},
                                    {"operations", json::array({json{{"operationType", "RNMS_GIS_PROCESSED"},
                                                                     {"docId", "doc-" + id}}})}}})}});
    });
    m_http.on(get, QStringLiteral("/api/v3/receipts/document"), [this](const RecordedRequest& r) {
        if (!known(r))
            return globalError(401, "Неверный токен");
        json list = json::array();
        {
            std::lock_guard lock(m_mutex);
            // Content that was set wins even for an id the station never gave out. As the field is
            // optional, an empty string counts as set too.
            if (m_receiptContent)
                return FakeResponse::json(json{{"content", text(*m_receiptContent)}});
            const QString id = r.param(QStringLiteral("resultDocId"));
            // A report taken without codes still has an entry and yields an empty list; only an id
            // without an entry gets the single fixed code.
            if (m_reportCodes.contains(id)) {
                // The receipt names each code of the report without its tail.
                for (const QString& code : m_reportCodes.value(id)) {
                    // Keeps what stands before the first group separator (character 29), or the
                    // whole code if it has none. The result is also the key into m_descriptions.
                    const QString cis = code.section(QChar(29), 0, 0);
                    list.push_back(json{{"cis", text(cis)},
                                        {"description", text(m_descriptions.value(
                                                            cis, QStringLiteral("Обработан успешно")))}});
                }
            } else {
                list.push_back(json{{"cis", "0104600000000017215abc"}, {"description", "Обработан успешно"}});
            }
        }
        const json content{{"cisList", list}};
        // The list is dumped to text first, so "content" is a string that the reader has to parse
        // a second time.
        return FakeResponse::json(json{{"content", content.dump()}});
    });
}

void FakeOrderStation::setReceiptContent(const QString& content)
{
    std::lock_guard lock(m_mutex);
    m_receiptContent = content;
}

void FakeOrderStation::setOmsId(const QString& omsId)
{
    std::lock_guard lock(m_mutex);
    m_omsId = omsId;
}

QString FakeOrderStation::omsId() const
{
    std::lock_guard lock(m_mutex);
    return m_omsId;
}

void FakeOrderStation::acceptToken(const QString& token)
{
    std::lock_guard lock(m_mutex);
    m_tokens << token;
}

// Drops the accept check along with the tokens, but keeps m_issued, which numbers the next token,
// and m_refuseAll.
void FakeOrderStation::forgetTokens()
{
    std::lock_guard lock(m_mutex);
    m_tokens.clear();
    m_check = nullptr;
}

// Acts through known() alone: sign-in still issues tokens meanwhile, and they are accepted once
// the flag is off again.
void FakeOrderStation::setRefuseAll(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refuseAll = refuse;
}

QStringList FakeOrderStation::issuedTokens() const
{
    std::lock_guard lock(m_mutex);
    return m_issued;
}

// known() runs the check while holding m_mutex, so it must not call back into station methods that
// lock. An empty function removes the check.
void FakeOrderStation::acceptTokensWhere(std::function<bool(const QString&)> check)
{
    std::lock_guard lock(m_mutex);
    m_check = std::move(check);
}

void FakeOrderStation::setOrderList(const json& answer)
{
    std::lock_guard lock(m_mutex);
    m_list = answer;
}

// Shows up in the order list only; the status route refuses its sub-orders until setStatus() is
// called for them.
void FakeOrderStation::addTakenOrder(const json& orderInfo)
{
    std::lock_guard lock(m_mutex);
    m_taken.push_back(orderInfo);
}

void FakeOrderStation::setProducts(const QString& orderId, const json& answer)
{
    std::lock_guard lock(m_mutex);
    m_products.insert(orderId, answer);
}

void FakeOrderStation::setStatus(const QString& orderId, const QString& gtin, const json& buffer)
{
    std::lock_guard lock(m_mutex);
    m_status.insert(orderId + u'_' + gtin, buffer);
}

void FakeOrderStation::setReportStatuses(const QStringList& statuses)
{
    std::lock_guard lock(m_mutex);
    m_statuses = statuses;
    // Without this, a report already asked about three times would start at position 3 of the new
    // list.
    m_statusPos.clear();
}

// `cis` has to be given without the tail, since the document route looks it up after cutting the
// code.
void FakeOrderStation::setReceiptDescription(const QString& cis, const QString& description)
{
    std::lock_guard lock(m_mutex);
    m_descriptions.insert(cis, description);
}

void FakeOrderStation::setVetisPlaces(const nlohmann::ordered_json& answer)
{
    std::lock_guard lock(m_mutex);
    m_vetis = answer;
}

QList<QByteArray> FakeOrderStation::reports() const
{
    std::lock_guard lock(m_mutex);
    return m_reports;
}

// Call it without holding m_mutex. m_check is asked last, and only about a non-empty token missing
// from m_tokens. A good token with another omsId is refused like an unknown one.
bool FakeOrderStation::known(const RecordedRequest& request) const
{
    const QString token = QString::fromUtf8(request.header("clientToken"));
    std::lock_guard lock(m_mutex);
    return !m_refuseAll && (m_tokens.contains(token) || (m_check && !token.isEmpty() && m_check(token))) &&
           request.param(QStringLiteral("omsId")) == m_omsId;
}

FakeResponse FakeOrderStation::report(const RecordedRequest& request)
{
    if (!known(request))
        return globalError(401, "Неверный токен");
    // Checked before anything is stored, so a refused report leaves no body, no codes and no
    // used-up id.
    if (!cms::verifyDetached(request.header("X-Signature"), request.body))
        return FakeResponse::json(
            json{{"globalErrors", json::array({json{{"error", "Подпись не прошла проверку"}}})}}, 400);
    std::lock_guard lock(m_mutex);
    m_reports << request.body;
    // The counter is padded with zeros to 12 digits, so the first report's id ends in
    // 000000000001.
    const std::string id =
        "b7a8c0de-0000-4000-8000-" + QString::number(m_nextReport++).rightJustified(12, u'0').toStdString();
    QStringList codes;
    const json body = json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_object() && body.contains("sntins") && body["sntins"].is_array())
        for (const json& c : body["sntins"])
            if (c.is_string())
                codes << QString::fromStdString(c.get<std::string>());
    // Stored even when the body was not JSON or had no "sntins": the report is accepted, and its
    // receipt then lists no codes.
    m_reportCodes.insert(QString::fromStdString(id), codes);
    // Reads m_omsId directly because the mutex is held here and omsId() would lock it again.
    return FakeResponse::json(json{{"omsId", text(m_omsId)}, {"reportId", id}});
}

json FakeOrderStation::sampleOrderList(const QDateTime& now)
{
    // Milliseconds with a fixed 123 at the end: at 1700000000 seconds, an hour before gives
    // 1699996400123. order() parses this text, so "createdTimestamp" becomes a JSON number and not
    // a string.
    const auto stamp = [&now](qint64 secondsBefore) {
        return QString::number((now.toSecsSinceEpoch() - secondsBefore) * 1000 + 123).toStdString();
    };
    const auto buffer = [](const char* gtin, const char* status, int total, int passed, int available,
                           const char* reason, const char* production) {
        json b{{"gtin", gtin},          {"bufferStatus", status},      {"totalCodes", total},
               {"totalPassed", passed}, {"availableCodes", available}, {"productionOrderId", production}};
        // The key is left out, not sent empty, when there is no reason.
        if (*reason)
            b["rejectionReason"] = reason;
        return b;
    };
    const auto order = [](const char* id, const char* group, const char* status, const std::string& created,
                          json buffers) {
        return json{{"orderId", id},
                    {"orderStatus", status},
                    {"createdTimestamp", json::parse(created)},
                    {"productGroup", group},
                    {"buffers", std::move(buffers)}};
    };
    json infos = json::array();
    infos.push_back(order("ord-active", "lp", "READY", stamp(3 * 3600),
                          json::array({buffer("04600000000017", "ACTIVE", 100, 20, 80, "", "p-1"),
                                       buffer("04600000000024", "PENDING", 50, 0, 0, "", "p-1")})));
    infos.push_back(order("ord-new-rejected", "lp", "REJECTED", stamp(3600),
                          json::array({buffer("04600000000031", "REJECTED", 10, 0, 0,
                                              "Карточка \"не\" опубликована", "p-2")})));
    infos.push_back(
        order("ord-old-rejected", "lp", "DECLINED", stamp(2 * 86400),
              json::array({buffer("04600000000048", "REJECTED", 5, 0, 0, "Старый отказ", "p-3")})));
    infos.push_back(order("ord-milk", "milk", "READY", stamp(600),
                          json::array({buffer("04600000000055", "ACTIVE", 30, 0, 30, "", "p-4")})));
    // The omsId here is fixed and does not follow setOmsId().
    return json{{"omsId", "oms-42"}, {"orderInfos", infos}};
}

// Keyed by the GTINs of sampleOrderList(), except 04600000000048, which has no entry. The flags
// are the text "true", not JSON booleans.
json FakeOrderStation::sampleProducts()
{
    return json{{"04600000000017",
                 json{{"name", "Платье женское"}, {"color", "синий"}, {"size", "44"}, {"isKit", "true"}}},
                {"04600000000024", json{{"name", "Блузка"}, {"color", "белый"}, {"size", "46"}}},
                {"04600000000031",
                 json{{"name", "Юбка"}, {"color", "черный"}, {"size", "42"}, {"isTechGtin", "true"}}},
                {"04600000000055", json{{"name", "Молоко 3,2%"},
                                        {"packageType", "тетрапак"},
                                        {"volumeWeight", "1 л"},
                                        {"fat", "3,2"}}}};
}

} // namespace testsupport
