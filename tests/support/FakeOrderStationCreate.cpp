/*
 * Serves order creation for tests: a POST route takes a signed order, records it in a shared
 * OrderCreation and, if accepted, puts it on the station's order list. The route's handler and the
 * test work on the same object, so its mutex guards the received orders, the refusal index and the
 * expected time. The routes must be added before setCard can have an effect, as that is when the
 * card store is attached.
 */
#include "support/FakeOrderStationCreate.h"

#include "support/CmsCheck.h"

#include <QDateTime>

namespace testsupport {

using json = nlohmann::ordered_json;

QList<OrderCreation::Order> OrderCreation::orders() const
{
    std::lock_guard lock(mutex);
    return received;
}

void OrderCreation::refuseOrder(int index)
{
    std::lock_guard lock(mutex);
    // Turns an index counted from now into a position in received. With 3 orders received, index 0
    // stores 3, which the handler matches against the size before it appends the next order.
    refuse = index < 0 ? -1 : int(received.size()) + index;
}

void OrderCreation::setExpected(qint64 milliseconds)
{
    std::lock_guard lock(mutex);
    expected = milliseconds;
}

void OrderCreation::setCard(const QString& gtin, const json& card)
{
    // Until addOrderCreateRoutes has run there is no store, and the card is silently dropped.
    if (catalogue)
        catalogue->set(gtin, card);
}

void addOrderCreateRoutes(FakeOrderStation& station, FakeHttpService& http,
                          std::shared_ptr<OrderCreation> data)
{
    data->catalogue = station.catalogue().sharedStore();
    http.on(
        QStringLiteral("POST"), QStringLiteral("/api/v3/order"), [&station, data](const RecordedRequest& r) {
            // Answered before anything is recorded, so a request with an unknown token does not
            // use up a refusal index.
            if (!station.knows(r))
                return FakeResponse::json(
                    json{{"success", false}, {"globalErrors", json::array({"Неверный токен"})}}, 401);
            OrderCreation::Order order;
            order.body = r.body;
            order.signedOk =
                r.hasHeader("X-Signature") && cms::verifyDetached(r.header("X-Signature"), r.body);
            // Held to the end of the handler, so comparing, numbering and appending are one step
            // and two orders cannot share an id. The mutex is not recursive: nothing called below
            // may use orders() or the setters.
            std::lock_guard lock(data->mutex);
            // An order is signed: one without a signature that verifies is refused.
            const bool refused = int(data->received.size()) == data->refuse || !order.signedOk;
            // The number is the order's place among all received, padded to 12 digits: if the
            // first is refused, the second ends in 000000000002. A refused order keeps an empty
            // id.
            if (!refused)
                order.orderId = QStringLiteral("c0ffee00-0000-4000-8000-%1")
                                    .arg(data->received.size() + 1, 12, 10, QLatin1Char('0'));
            // Appended before the refusal returns, so tests see refused orders too, but after the
            // index check and the id, which need the old size.
            data->received << order;
            if (refused)
                return FakeResponse::json(
                    json{{"success", false},
                         {"fieldErrors",
                          json::array({json{{"fieldName", "products"},
                                            {"fieldError", order.signedOk ? "Заказ отклонен"
                                                                          : "Подпись не прошла проверку"}}})},
                         {"globalErrors", json::array()}},
                    400);
            // The order list shows the order from now on, its codes ready.
            const json body = json::parse(r.body.toStdString(), nullptr, false);
            // A body that does not parse gives a discarded value, not an exception; the order is
            // then still accepted, with no buffers.
            json buffers = json::array();
            if (body.is_object() && body.contains("products") && body["products"].is_array())
                for (const json& p : body["products"]) {
                    const json quantity = p.is_object() ? p.value("quantity", json(0)) : json(0);
                    buffers.push_back(json{{"gtin", p.is_object() ? p.value("gtin", json("")) : json("")},
                                           {"bufferStatus", "ACTIVE"},
                                           {"totalCodes", quantity},
                                           {"totalPassed", 0},
                                           {"availableCodes", quantity},
                                           {"productionOrderId", ""}});
                }
            station.addTakenOrder(
                json{{"orderId", order.orderId.toStdString()},
                     {"orderStatus", "READY"},
                     {"createdTimestamp", QDateTime::currentMSecsSinceEpoch()},
                     {"productGroup", body.is_object() ? body.value("productGroup", json("")) : json("")},
                     {"buffers", buffers}});
            return FakeResponse::json(json{{"omsId", station.omsId().toStdString()},
                                           {"orderId", order.orderId.toStdString()},
                                           {"expectedCompleteTimestamp", data->expected}});
        });
}

} // namespace testsupport
