#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The requests of the outgoing UPD window: product names from the operator and the
// national catalogue, and the content of a document held by EDO lite. Each takes the
// operator token as a parameter.
namespace EDO_OUT {

// POST cises/info on the True API host with `body` (a JSON array of codes), logged
// while the exchange log is on: the GTIN and product name of each answered code;
// none when the request was not answered with 200.
QList<QPair<QString, QString>> GetNamesCisInfo(const QByteArray& body, const QString& token);

// GET "/v3/product?gtin=" on the national catalogue host, not logged: the product name,
// empty when none was found.
QString GetNameNK(const QString& gtin, const QString& token);

// GET the content of an outgoing document held by EDO lite, not logged: the result
// code (0 without an answer) and the document's bytes as received.
struct HeldContent
{
    int resultCode = 0;
    QByteArray bytes;
};
HeldContent GetHeldContent(const QString& id, const QString& token);

} // namespace EDO_OUT
