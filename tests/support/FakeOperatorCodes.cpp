/*
 * Gives the fake operator its handlers for submitted documents and code queries, together with
 * builders for the JSON they answer with. A submission passes a token check, a shape check and a
 * signature check, is stored in the FakeOperator, and is then found again by the info handlers
 * through takenDocumentInfo. Two of the code queries share a wrapper that turns a JSON array of
 * codes into one element per code. The handlers hold a reference to the operator, which must
 * therefore outlive them; the state they share is kept there, not here.
 */
#include "support/FakeOperatorCodes.h"

#include "support/CmsCheck.h"

#include "support/FakeOperator.h"

#include <QFile>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <functional>

#include <optional>

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

FakeResponse refusal(int status, const QString& message)
{
    return FakeResponse::json(json{{"error_message", message.toStdString()}}, status);
}

// The prefix is matched with its exact case and single space, and 7 is its length. The rest must
// equal an issued token, so a made-up one is refused, unlike in the journal routes.
bool authorised(const FakeOperator& op, const RecordedRequest& r)
{
    const QByteArray header = r.header("Authorization");
    return header.startsWith("Bearer ") && op.issuedTokens().contains(QString::fromLatin1(header.mid(7)));
}

// The codes of a request body that is a JSON array of strings; nullopt otherwise.
std::optional<std::vector<std::string>> codesOf(const QByteArray& body)
{
    // With exceptions off, malformed text parses to a discarded value, which is not an array and
    // so ends as nullopt. An empty array gives an empty vector instead, which perCode answers with
    // [] and not with 400.
    const json j = json::parse(body.toStdString(), nullptr, false);
    if (!j.is_array())
        return std::nullopt;
    std::vector<std::string> codes;
    for (const json& c : j) {
        if (!c.is_string())
            return std::nullopt;
        codes.push_back(c.get<std::string>());
    }
    return codes;
}

} // namespace

std::optional<FakeResponse> takenDocumentInfo(const FakeOperator& op, const QString& id)
{
    // The list is returned by value, so a document recorded meanwhile on another server thread
    // does not disturb this loop.
    for (const FakeOperator::TakenDocument& taken : op.takenDocuments()) {
        if (taken.id != id)
            continue;
        // A submission without "type" is stored with an empty one; the lookup still has to name a
        // type.
        const QString type = taken.type.isEmpty() ? QStringLiteral("LP_INTRODUCE_GOODS") : taken.type;
        return FakeResponse::json(json::array(
            {json{{"number", id.toStdString()}, {"status", "CHECKED_OK"}, {"type", type.toStdString()}}}));
    }
    return std::nullopt;
}

json defaultCisInfo(const QString& code)
{
    // Skips the two characters in front of the GTIN: "010460000000000121abc" gives
    // "04600000000001". A shorter code gives a shorter or empty GTIN, not an error.
    const std::string gtin = code.mid(2, 14).toStdString();
    return json{{"cisInfo",
                 {{"requestedCis", code.toStdString()},
                  {"cis", code.toStdString()},
                  {"gtin", gtin},
                  {"productName", "Товар " + gtin},
                  {"brand", "Марка"},
                  {"status", "INTRODUCED"},
                  {"emissionType", "LOCAL"},
                  {"turnoverType", "SELLING"},
                  {"packageType", "UNIT"},
                  {"ownerName", "ООО Ромашка"},
                  {"ownerInn", "7700000001"},
                  {"producerName", "ООО Ромашка"},
                  {"producerInn", "7700000001"},
                  {"emissionDate", "2024-03-05T10:11:12.000Z"},
                  {"productGroup", "lp"}}},
                {"errorMessage", ""}};
}

json setCisInfo(const QString& code, const QString& status, const QStringList& children)
{
    json element = defaultCisInfo(code);
    // A reference into element, so the writes below change the value returned. "packageType" and
    // "status" replace the defaults in place, while "child" is added only when there are units, so
    // its absence marks a set not formed yet.
    json& info = element["cisInfo"];
    info["packageType"] = "SET";
    info["status"] = status.toStdString();
    if (!children.isEmpty()) {
        json child = json::array();
        for (const QString& c : children)
            child.push_back(c.toStdString());
        info["child"] = child;
    }
    return element;
}

QByteArray cisesFixture(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/cises/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

FakeResponse tooManyRequests()
{
    FakeResponse r;
    r.status = 429;
    r.body = cisesFixture(QStringLiteral("too_many.json"));
    r.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
    return r;
}

void addCodeRoutes(FakeOperator& op)
{
    FakeHttpService& http = op.http();

    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/lk/documents/create"),
            [&op](const RecordedRequest& r) {
                if (!authorised(op, r))
                    return refusal(401, QStringLiteral("Доступ запрещен"));
                const json body = json::parse(r.body.toStdString(), nullptr, false);
                if (!body.is_object() || !body.contains("product_document") || !body.contains("signature"))
                    return refusal(400, QStringLiteral("Неверный формат запроса"));
                // The signature covers the decoded bytes, so the document is decoded before the
                // check; the signature itself is handed over as the text it arrived in.
                const QByteArray document =
                    QByteArray::fromBase64(QByteArray::fromStdString(body.value("product_document", "")));
                if (!cms::verifyDetached(QByteArray::fromStdString(body.value("signature", "")), document))
                    return refusal(400, QStringLiteral("Подпись документа не прошла проверку"));
                // The id becomes a path segment of the info routes, hence no braces.
                const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                // Stored only after the signature has verified, and before the answer leaves, so a
                // client that looks the id up at once finds it.
                op.recordDocument({document, QString::fromStdString(body.value("type", "")),
                                   r.param(QStringLiteral("pg")), QString::fromStdString(id)});
                // The body is the bare id as plain text, not a JSON string.
                FakeResponse created;
                created.status = 201;
                created.body = QByteArray::fromStdString(id);
                created.contentType = QStringLiteral("text/plain");
                return created;
            });
    const auto info = [&op](const RecordedRequest& r) {
        if (!authorised(op, r))
            return refusal(401, QStringLiteral("Доступ запрещен"));
        // The id is the segment before the last: "/api/v4/true-api/doc/abc/info" gives "abc". With
        // "doc//info" it is empty, matches no generated id and ends in the 404 below.
        if (auto taken = takenDocumentInfo(op, r.path.section(u'/', -2, -2)))
            return *taken;
        return refusal(404, QStringLiteral("Документ не найден в ГИС МТ"));
    };
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/doc/[^/]*/info"), info);
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/receipt/[^/]*/info"), info);

    // A request naming codes, answered with one element per code.
    const auto perCode = [&op](std::function<json(const std::string&)> element) {
        // element is captured by copy because perCode's parameter is gone by the time a request
        // arrives.
        return [&op, element](const RecordedRequest& r) {
            if (!authorised(op, r))
                return refusal(401, QStringLiteral("Доступ запрещен"));
            const auto codes = codesOf(r.body);
            if (!codes)
                return refusal(400, QStringLiteral("Неверный формат запроса"));
            // Starts as an array so that no codes give [] and not null. Elements keep the order of
            // the request, and a repeated code is answered each time.
            json answer = json::array();
            for (const std::string& code : *codes)
                answer.push_back(element(code));
            return FakeResponse::json(answer);
        };
    };
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
            perCode([&op](const std::string& code) {
                const QString cis = QString::fromStdString(code);
                return op.isSetGtin(cis.mid(2, 14)) ? setCisInfo(cis) : defaultCisInfo(cis);
            }));
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/short/list"),
            perCode([](const std::string& code) {
                return json{{"result", {{"cis", code}, {"status", "INTRODUCED"}}}};
            }));
    // The body is not looked at: with an issued token, even a malformed request gets the empty
    // list.
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/history"),
            [&op](const RecordedRequest& r) {
                if (!authorised(op, r))
                    return refusal(401, QStringLiteral("Доступ запрещен"));
                return FakeResponse::json(json::array());
            });
}

} // namespace testsupport
