#pragma once
#include "support/FakeOrderStation.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

namespace testsupport {

// Order creation at the fake order station, and the national catalogue's cards of
// sets with attachments:
//   POST /api/v3/order?omsId   {"omsId","orderId","expectedCompleteTimestamp"} for a
//        known client token; a body without an "X-Signature" that verifies over the
//        received bytes, or one the test refuses, is answered 400 with a field error.
//        A created order is added to the station's order list (all its codes ready).
// The cards of the national catalogue's fake beside the station (setCard).
struct OrderCreation
{
    struct Order
    {
        QByteArray body;
        bool signedOk = false; // an "X-Signature" came and verified
        QString orderId;
    };

    // The orders received, accepted or not, in order.
    QList<Order> orders() const;
    // Refuses the n-th order (from 0) received from now on; -1 accepts all.
    void refuseOrder(int index);
    void setExpected(qint64 milliseconds);
    // The catalogue's answer {"result":[card]} for a GTIN.
    void setCard(const QString& gtin, const nlohmann::ordered_json& card);
    // The catalogue's store of cards, set by addOrderCreateRoutes.
    std::shared_ptr<CardStore> catalogue;

    mutable std::mutex mutex;
    QList<Order> received;
    int refuse = -1;
    qint64 expected = 45000;
};

void addOrderCreateRoutes(FakeOrderStation& station, FakeHttpService& http,
                          std::shared_ptr<OrderCreation> data);

} // namespace testsupport
