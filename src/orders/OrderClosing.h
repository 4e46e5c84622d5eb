#pragma once
#include "orders/OrderStation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
}

// Closing orders and the order station's document requests without the window.
// Every routine takes the session values (order-station id, client token) and, for
// the signed requests, the signature the caller made over the body.
namespace SUZ_Unit {

// {"orderId":…,"gtin":…}; {"orderId":…} alone when the GTIN is blank.
QByteArray CloseSubOrderBody(const QString& orderId, const QString& gtin);
// {"orderId":…}.
QByteArray CloseOrderBody(const QString& orderId);

// POST /api/v3/order/close with the body given; "X-Signature" when signature is not
// empty.
SuzAnswer CloseSubOrder(const QString& omsId, const QString& clientToken, const QByteArray& body,
                        const QString& signature);
// The same for a whole order; its log record keeps the method and the address on one line.
SuzAnswer CloseOrder(const QString& omsId, const QString& clientToken, const QByteArray& body,
                     const QString& signature);
// DELETE /api/v3/documents/delete?omsId&docId.
SuzAnswer DeleteDocumentSuz(const QString& omsId, const QString& clientToken, const QString& docId);
// POST /api/v3/documents/sign?omsId with the body given, unsigned.
SuzAnswer SignDocumentSuz(const QString& omsId, const QString& clientToken, const QByteArray& body);
// GET /api/v3/documents/content?omsId&docId: the answer's "content" (empty when
// missing or without an answer).
QString GetDocumentContentSuz(const QString& omsId, const QString& clientToken, const QString& docId);

// The "error" of the first element of "globalErrors" (that element read again as
// JSON); the whole answer when it has no "globalErrors".
QString CloseErrorText(const QString& answer);

// The order ids of the grid rows whose status is not "Закрыт", each once, in the order
// of their first such row.
QStringList OrdersToClose(const platform::StringGrid& grid);

// Erases the journal section orderId + "_" + GTIN when it exists; true when it did.
bool EraseJournalSection(const QString& journal, const QString& orderId, const QString& gtin);

} // namespace SUZ_Unit
