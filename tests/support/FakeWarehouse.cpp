/*
 * Serves warehouse balances on a route of the fake operator and supplies sample goods for it. The
 * route and the test share one WarehouseData: the test changes it under its mutex, and the next
 * request is answered from what it then holds. The samples go into the balances and the product
 * information under the same GTIN, so the two can be matched.
 */
#include "support/FakeWarehouse.h"

#include "support/FakeCatalogue.h"

namespace testsupport {

using json = nlohmann::ordered_json;

// The handler holds its own share of data, which therefore lives as long as the route; op is held
// by reference and must outlive the requests.
void addWarehouseRoutes(FakeOperator& op, std::shared_ptr<WarehouseData> data)
{
    op.http().on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/warehouse/balance"),
                 [&op, data](const RecordedRequest& r) {
                     const QByteArray header = r.header("Authorization");
                     // 7 is the length of "Bearer ", so mid(7) is the bare token. A request
                     // refused here is not recorded in bodies.
                     if (!header.startsWith("Bearer ") ||
                         !op.issuedTokens().contains(QString::fromLatin1(header.mid(7))))
                         return FakeResponse::json(json{{"error_message", "Доступ запрещен"}}, 401);
                     std::lock_guard lock(data->mutex);
                     data->bodies << r.body;
                     // The order sets the precedence: a refusal wins over a raw answer, and a raw
                     // answer over the balances. The body is already recorded by now, so refused
                     // requests with a good token are counted too.
                     if (data->refusalStatus != 0)
                         return FakeResponse::json(
                             json{{"error_message", data->refusalMessage.toStdString()}},
                             data->refusalStatus);
                     if (!data->raw.isEmpty()) {
                         FakeResponse raw;
                         raw.body = data->raw;
                         return raw;
                     }
                     // Starts as an array so that no balances give "[]"; a default json value
                     // would be written as null.
                     json balances = json::array();
                     for (const auto& [gtin, quantity] : data->balances)
                         balances.push_back(json{{"gtin", gtin.toStdString()}, {"quantity", quantity}});
                     return FakeResponse::json(json{{"balances", balances}});
                 });
}

// The extra keys are set last, so one named like a fixed key, such as "name", replaces its value.
// The others follow in the order given.
json productInfo(const QString& group, const QString& gtin, const QString& name, const json& more)
{
    json info{
        {"productGroup", group.toStdString()}, {"gtin", gtin.toStdString()}, {"name", name.toStdString()}};
    for (const auto& [key, value] : more.items())
        info[key] = value;
    return info;
}

void addWarehouseSamples(WarehouseData& warehouse, ProductData& products)
{
    const struct
    {
        const char* group;
        const char* gtin;
        const char* name;
        qint64 quantity;
        json more;
    } samples[] = {
        {"chemistry", "04600000000011", "Средство для мытья посуды 500 мл", 120,
         json{{"brand", "Чистота"},
              {"packageType", "Бутылка"},
              {"volumeWeight", "500"},
              {"country", "РОССИЯ"}}},
        {"chemistry", "04600000000028", "Порошок стиральный 3 кг", 40,
         json{{"brand", "Чистота"},
              {"packageType", "Коробка"},
              {"volumeWeight", "3000"},
              {"country", "РОССИЯ"}}},
        {"bio", "04600000000035", "Биодобавка \"Витамин С\"", 75,
         json{{"brand", "Здоровье"}, {"packageType", "Банка"}, {"tnVedCode10", "2106909200"}}},
        {"softdrinks", "04600000000042", "Напиток газированный 0,5 л", 300,
         json{{"brand", "Родник"},
              {"babyFoodProduct", false},
              {"isTonicDrink", true},
              {"carbohydratesAmount", "10.6"}}},
    };
    // Takes both mutexes at once without the risk of deadlock that locking them one by one in
    // differing orders would bring.
    std::scoped_lock lock(warehouse.mutex, products.mutex);
    for (const auto& s : samples) {
        const QString gtin = QString::fromLatin1(s.gtin);
        // Appends without looking for the GTIN, so a second call would list each sample balance
        // twice.
        warehouse.balances.append({gtin, s.quantity});
        products.infos.insert(
            gtin, productInfo(QString::fromLatin1(s.group), gtin, QString::fromUtf8(s.name), s.more));
    }
}

} // namespace testsupport
