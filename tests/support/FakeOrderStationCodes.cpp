/*
 * Adds the routes for fetching codes, closing orders and handling documents to a fake order
 * station. A request first passes the station's token and omsId check and then reaches a handler
 * working on the shared OrderCodesData. Tests fill that data to choose the answers and read back
 * what came in, holding its mutex while requests may be running, as the handlers do. Codes and
 * blocks are found by order and GTIN together, and a sub-order without codes gets generated ones.
 */
#include "support/FakeOrderStationCodes.h"

#include "support/CmsCheck.h"
#include "support/FakeOrderStation.h"

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

// Wraps the message in an object under "error", whereas the station's own token refusals carry it
// as a plain string.
FakeResponse refused(int status, const std::string& text)
{
    return FakeResponse::json(
        json{{"success", false}, {"globalErrors", json::array({json{{"error", text}}})}}, status);
}

json codeArray(const QStringList& codes)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    json list = json::array();
    for (const QString& c : codes)
        list.push_back(c.toStdString());
    return list;
}

std::string s(const QString& text)
{
    return text.toStdString();
}

} // namespace

// The result depends on the arguments alone, so a test can compute the codes it expects. Serial 1
// gives 0000000000001 and the tail AAA1. The remainder keeps the tail at four characters: serial
// 12345 ends in 2345, and serial 10000 in AAA0.
QStringList sampleCodes(const QString& gtin, int count, int firstSerial)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString serial = QString::number(firstSerial + i).rightJustified(13, u'0');
        out << QStringLiteral("01") + gtin + QStringLiteral("21") + serial + QChar(29) +
                   QStringLiteral("93") + QString::number((firstSerial + i) % 10000).rightJustified(4, u'A');
    }
    return out;
}

void addOrderCodeRoutes(FakeOrderStation& station, FakeHttpService& http,
                        std::shared_ptr<OrderCodesData> data)
{
    // Wraps a handler so that it runs only for requests the station knows. The station is held by
    // reference and must outlive the routes' use, while `data` is kept alive by the handlers'
    // shared pointers. knows() has released the station's mutex before the route locks the data's,
    // so the two are never held together here.
    const auto withToken = [&station](auto route) {
        return [&station, route](const RecordedRequest& r) {
            if (!station.knows(r))
                return refused(401, "Неверный токен");
            return route(r);
        };
    };
    const auto key = [](const RecordedRequest& r) {
        return r.param(QStringLiteral("orderId")) + u'_' + r.param(QStringLiteral("gtin"));
    };
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/codes"),
            withToken([data, key](const RecordedRequest& r) {
                // toInt() gives 0 for a missing or non-numeric quantity, which the range check
                // then refuses.
                const int quantity = r.param(QStringLiteral("quantity")).toInt();
                if (quantity < 1 || quantity > 150000)
                    return refused(400, "Неверное количество");
                std::lock_guard lock(data->mutex);
                if (data->refuseCodes.contains(key(r)))
                    return refused(400, "Заказ не найден");
                // An entry with an empty list is not the same as no entry: it serves no codes,
                // while a missing one serves generated codes. Nothing is used up, so a repeated
                // request gets the same codes from the start; with 3 codes stored, asking for 10
                // returns 3.
                const auto it = data->codes.constFind(key(r));
                const QStringList codes = it == data->codes.constEnd()
                                              ? sampleCodes(r.param(QStringLiteral("gtin")), quantity)
                                              : it->mid(0, quantity);
                return FakeResponse::json(json{{"omsId", s(r.param(QStringLiteral("omsId")))},
                                               {"codes", codeArray(codes)},
                                               {"blockId", s(QStringLiteral("block-") + key(r))}});
            }));
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/order/codes/blocks"),
            withToken([data, key](const RecordedRequest& r) {
                std::lock_guard lock(data->mutex);
                json answer{{"omsId", s(r.param(QStringLiteral("omsId")))},
                            {"gtin", s(r.param(QStringLiteral("gtin")))},
                            {"orderId", s(r.param(QStringLiteral("orderId")))}};
                const QList<QStringList> blocks = data->blocks.value(key(r));
                if (blocks.isEmpty())
                    return FakeResponse::json(answer);
                json list = json::array();
                // Block ids count from 1, and the retry route relies on this form to find the
                // block again.
                for (int i = 0; i < blocks.size(); ++i)
                    list.push_back(json{{"blockId", s(QStringLiteral("b%1").arg(i + 1))},
                                        {"quantity", blocks[i].size()}});
                answer["blocks"] = list;
                return FakeResponse::json(answer);
            }));
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/order/codes/retry"),
            withToken([data, key](const RecordedRequest& r) {
                std::lock_guard lock(data->mutex);
                const QList<QStringList> blocks = data->blocks.value(key(r));
                // Drops the leading letter and goes back to counting from 0: b2 becomes index 1.
                // Text that is not a number parses as 0, giving index -1, which is refused.
                const int index = r.param(QStringLiteral("blockId")).mid(1).toInt() - 1;
                if (index < 0 || index >= blocks.size())
                    return refused(400, "Блок не найден");
                return FakeResponse::json(json{{"omsId", s(r.param(QStringLiteral("omsId")))},
                                               {"codes", codeArray(blocks[index])},
                                               {"blockId", s(r.param(QStringLiteral("blockId")))}});
            }));
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/order/close"),
            withToken([data](const RecordedRequest& r) {
                const json body = json::parse(r.body.toStdString(), nullptr, false);
                if (!body.is_object() || !body.contains("orderId"))
                    return refused(400, "Не указан orderId");
                const bool verified = cms::verifyDetached(r.header("X-Signature"), r.body);
                std::lock_guard lock(data->mutex);
                // Recorded before the verdict, so closes refused for their signature or by
                // refuseClose show up too; only bodies without an orderId do not. Both lists grow
                // under one lock, so equal indexes belong to the same request.
                data->closeBodies << r.body;
                data->closeSigned << verified;
                if (!verified)
                    return refused(400, "Подпись не прошла проверку");
                // Looked up by the order id alone, unlike refuseCodes, whose keys include the
                // GTIN.
                if (data->refuseClose.contains(QString::fromStdString(body["orderId"].get<std::string>())))
                    return refused(400, "Заказ нельзя закрыть");
                return FakeResponse::json(json{{"omsId", s(r.param(QStringLiteral("omsId")))}});
            }));
    http.on(QStringLiteral("DELETE"), QStringLiteral("/api/v3/documents/delete"),
            withToken([data](const RecordedRequest& r) {
                std::lock_guard lock(data->mutex);
                // Only notes the id: it need not exist, and an entry in `contents` is still served
                // afterwards.
                data->deletedDocs << r.param(QStringLiteral("docId"));
                return FakeResponse::json(json{{"omsId", s(r.param(QStringLiteral("omsId")))}});
            }));
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/documents/sign"),
            withToken([data](const RecordedRequest& r) {
                std::lock_guard lock(data->mutex);
                // The body is kept as received, without being parsed or having a signature
                // checked.
                data->signBodies << r.body;
                return FakeResponse::json(json{{"omsId", s(r.param(QStringLiteral("omsId")))}});
            }));
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/documents/content"),
            withToken([data](const RecordedRequest& r) {
                std::lock_guard lock(data->mutex);
                const QString docId = r.param(QStringLiteral("docId"));
                if (!data->contents.contains(docId))
                    return refused(404, "Документ не найден");
                return FakeResponse::json(json{{"content", s(data->contents.value(docId))}});
            }));
}

} // namespace testsupport
