#pragma once
#include "support/FakeHttpService.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace testsupport {

class FakeOrderStation;

// What the order station's code and closing routes serve and what they received. A
// sub-order is keyed "<orderId>_<gtin>". Each route needs a client token the station
// knows and its omsId (FakeOrderStation::knows), as the station's other routes do.
//   GET    /api/v3/codes?orderId&gtin&quantity&lastBlockId&omsId
//          {"omsId","codes":[…],"blockId"}: the first `quantity` codes of the sub-order
//          (generated ones, sampleCodes, for a sub-order without codes of its own); 400
//          with "globalErrors" for a sub-order in refuseCodes
//   GET    /api/v3/order/codes/blocks?omsId&orderId&gtin
//          {"omsId","gtin","orderId","blocks":[{"blockId","quantity"}]}, or the bare
//          three ids when the sub-order has no blocks
//   GET    /api/v3/order/codes/retry?omsId&orderId&gtin&blockId   {"omsId","codes","blockId"}
//   POST   /api/v3/order/close?omsId    {"omsId"} for a body {"orderId"[,"gtin"]} with an
//          "X-Signature" that verifies over it; an unsigned close, or an order in
//          refuseClose, is answered 400 with "globalErrors"
//   DELETE /api/v3/documents/delete?omsId&docId   {"omsId"}
//   POST   /api/v3/documents/sign?omsId           {"omsId"}
//   GET    /api/v3/documents/content?omsId&docId  {"content"} of contents[docId]
struct OrderCodesData
{
    std::mutex mutex;
    QMap<QString, QStringList> codes;
    QMap<QString, QList<QStringList>> blocks;
    QSet<QString> refuseCodes;
    QSet<QString> refuseClose;
    QMap<QString, QString> contents;

    // What came in: close bodies with whether their X-Signature verified over the body.
    QList<QByteArray> closeBodies;
    QList<bool> closeSigned;
    QStringList deletedDocs;
    QList<QByteArray> signBodies;
};

// Adds the routes to the order station's service (one call per station).
void addOrderCodeRoutes(FakeOrderStation& station, FakeHttpService& http,
                        std::shared_ptr<OrderCodesData> data);

// Generated codes of a GTIN: "01" + GTIN + "21" + a 13-character serial, then the
// group separator and "93" + a four-character check tail.
QStringList sampleCodes(const QString& gtin, int count, int firstSerial = 1);

} // namespace testsupport
