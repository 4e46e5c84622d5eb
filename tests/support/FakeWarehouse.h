#pragma once
#include "support/FakeOperator.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <mutex>

namespace testsupport {

struct ProductData;

// The operator's virtual warehouse on the fake operator:
//   POST /api/v3/true-api/warehouse/balance  (empty body) → {"balances":[{"gtin","quantity"}]}
// for a bearer token the fake operator issued. A refusal answers its status with
// {"error_message"}; a raw answer is sent as it stands with status 200.
struct WarehouseData
{
    mutable std::mutex mutex;
    QList<QPair<QString, qint64>> balances; // GTIN, quantity
    int refusalStatus = 0;                  // 0: no refusal
    QString refusalMessage;
    QByteArray raw;
    QList<QByteArray> bodies; // bodies of the balance requests, as received
};
void addWarehouseRoutes(FakeOperator& op, std::shared_ptr<WarehouseData> data);

// Product information as product/info answers it for a volume-sort product: the group,
// the GTIN, the name and the other keys given (a key left out stays out).
nlohmann::ordered_json productInfo(const QString& group, const QString& gtin, const QString& name,
                                   const nlohmann::ordered_json& more = nlohmann::ordered_json::object());

// Sample balances of three groups (chemistry, bio and softdrinks) with their product
// information, for the standalone fake.
void addWarehouseSamples(WarehouseData& warehouse, ProductData& products);

} // namespace testsupport
