#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The order station's client without a window: the common request shape, the
// requests of the session guard, the product lookups and the reading of the report
// transport's answers. Every routine takes the session values as parameters.
namespace SUZ_Unit {

// What an exchange gave: the HTTP status (0 when no answer came) and the answer text.
struct SuzAnswer
{
    int code = 0;
    QString text;
};

// One order-station request in the common shape: a new client, HTTP 1.1 with
// keep-alive, "application/json; charset=UTF-8", the header "clientToken", the body
// as the UTF-8 bytes given and, when `signature` is not empty, "X-Signature". The
// URL is the order station's base address + `pathAndQuery`. Logged while the
// exchange log is on.
struct SuzRequest
{
    QString method = QStringLiteral("GET");
    QString pathAndQuery;
    QString clientToken;
    QByteArray body;
    QString signature;
    int keepAliveTimeout = 300;
    // The client's MIME type and header lines sent before "clientToken" (the order
    // POST names its content type in a header line of its own).
    QString mimeType = QStringLiteral("application/json; charset=UTF-8");
    QStringList headers;
    // The log record keeps the method and the address on one line.
    bool oneLineRecord = false;
};
SuzAnswer SendSuz(const SuzRequest& request);

// The description of a refused answer: the "fieldError" of the first element of
// "fieldErrors" (when present and not empty), followed directly by the JSON text of
// "globalErrors". Either part is empty when missing; an unreadable answer gives "".
QString SuzErrorDescription(const QString& answer);

// GET /api/v3/ping?omsId=<trimmed omsId> with the client token.
SuzAnswer PingSuz(const QString& omsId, const QString& clientToken);

// GET /api/v3/integration/profile with the operator token as bearer; the "omsId" of
// the answer (empty when missing or unreadable) and the HTTP status.
struct OmsIdAnswer
{
    int code = 0;
    QString omsId;
};
OmsIdAnswer GetOmsIdTrueApi(const QString& tokenCRPT);

// GET /api/v3/order/product?omsId=…&orderId=…: the products of an order by GTIN.
SuzAnswer GetOrderProductSuz(const QString& omsId, const QString& clientToken, const QString& orderId);

// GET <national catalogue>/v3/product?gtin=… with the operator token as bearer.
SuzAnswer GetProductNK(const QString& gtin, const QString& tokenCRPT);

// The moment a stored client token runs out: `now` + 10 hours as "dd.mm.yyyy hh:nn:00".
QString SuzTokenDate(const QDateTime& now);

// ---- report transport

enum class ReportKind
{
    Utilisation,
    Dropout
};

QString ReportPath(ReportKind kind, const QString& omsId);

// The answer to a sent report: the report id, or the message to show.
struct ReportSent
{
    QString reportId;
    QString message;
};
ReportSent ReadReportAnswer(ReportKind kind, int code, const QString& answer);

// The "error" of each element of "globalErrors", then the "fieldError" of each
// element of "fieldErrors", each followed by a line break. A malformed element ends
// its list.
QString ReportErrorText(const QString& answer);

// The answer to a report status request: the status word (empty on failure) and the
// message to show (empty when none).
struct ReportState
{
    QString status;
    QString message;
};
ReportState ReadReportInfo(int code, const QString& answer);

// The answer to a receipt request: the explanation of the last result, the receipt
// document id (the "docId" of the last "RNMS_GIS_PROCESSED" operation, else the
// one passed in) and the message to show.
struct Receipt
{
    QString explanation;
    QString docId;
    QString message;
};
Receipt ReadReceipts(int code, const QString& answer, const QString& docId);

// The texts every transport routine shows.
inline const QString kSuzNoAnswer = QStringLiteral("Сервер СУЗ не отвечает или отсутствует интернет");
inline const QString kNoSuzToken = QStringLiteral("Не удалось получить динамический токен. Попробуйте позже");

} // namespace SUZ_Unit
