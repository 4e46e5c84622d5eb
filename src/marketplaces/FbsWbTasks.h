#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Wildberries assembly tasks and supplies: the answers of the task, status, supply and
// metadata requests read into plain rows, the texts the grids show, and the request
// bodies. Pure functions, no window; the answers are outside input and are bounded.
namespace FbsUnit {

// Answers longer than this are not read (a thousand tasks take a few hundred kB).
inline constexpr qsizetype kMaxWbAnswerBytes = 64 * 1024 * 1024;

// 643 gives "RUB", every other code an empty text.
QString CurrencyText(const QString& code);
// Hundredths of the currency unit as whole units, a comma and two digits: 7 → "0,07",
// 123400 → "1234,00"; no thousands separator. A text that is no integer gives "0,00".
QString WbPriceText(const QString& hundredths);
// "2" oversized, "3" large, anything else small.
QString WbCargoTypeName(const QString& code);

struct WbTask
{
    QString id;                   // "id"
    QString article;              // "article"
    QString price;                // "convertedPrice" as WbPriceText
    QString currency;             // "convertedCurrencyCode" as CurrencyText
    QString createdAt;            // "createdAt" as DateTimeRu
    QString cargoType;            // "cargoType" as WbCargoTypeName
    bool needsCode = false;       // "optionalMeta" names "sgtin"
    bool needsExpiration = false; // "optionalMeta" names "expiration"
    QString supplyId;             // "supplyId"
};

// A task's "id" goes into request paths later ("v3/orders/<id>/meta/sgtin"): a list
// holding one that is no task number (IsWbTaskId), or a task without one, is refused
// whole, as unreadable, and `refused` names the id.
struct WbTasksAnswer
{
    bool readable = false;  // a JSON object no longer than kMaxWbAnswerBytes, every id a task number
    QList<WbTask> tasks;    // the "orders"; an answer without that array is not readable
    bool foreignId = false; // refused for an id that is no task number
    QString refused;        // that id
};
WbTasksAnswer ReadWbTasks(const QString& answer);

struct WbTaskStatus
{
    QString id;
    QString supplierStatus; // by WbSupplierStatusName
    QString wbStatus;       // by WbStatusName
};
QList<WbTaskStatus> ReadWbStatuses(const QString& answer);

struct WbSupply
{
    QString id;
    QString name;
    QString createdAt; // as DateTimeRu
    QString closedAt;  // as DateTimeRu
    QString office;    // "destinationOfficeId"
    QString cargoType; // as WbCargoTypeName
    bool done = false; // a missing "done" counts as open
};
// Nothing when the answer holds no "supplies" array.
std::optional<QList<WbSupply>> ReadWbSupplies(const QString& answer);

// The "orderIds" of a supply; `readable` false when the answer or the array is not
// there, or when an id is no task number (`foreignId`, which `refused` then names).
struct WbSupplyOrders
{
    bool readable = false;
    QStringList ids;
    bool foreignId = false;
    QString refused;
};
WbSupplyOrders ReadWbSupplyOrderIds(const QString& answer);

// One task's metadata: the last value of each key.
struct WbTaskMeta
{
    QString id;
    QString code;        // "sgtin"
    QString expiration;  // "expiration"
    QString declaration; // "customsDeclaration"
};
struct WbMetaAnswer
{
    bool readable = false;    // "orders" is a non-empty array
    QList<WbTaskMeta> orders; // those with a non-empty "metaDetails"
};
WbMetaAnswer ReadWbOrdersMeta(const QString& answer);

// Characters 3–16 of a marking code: its GTIN.
QString GtinOfCode(const QString& code);

// A task number goes into a path or body only as digits; a supply number only as
// letters, digits and "-" (Wildberries' "WB-GI-1234567").
bool IsWbTaskId(const QString& id);
bool IsWbSupplyId(const QString& id);
// "Неверный номер задания: " and the id: what the user is told of a refused one.
QString RefusedTaskText(const QString& id);

// {"orders":[n1,n2,...]}: the numbers unquoted in the order given; false (nothing
// built) when one of them is not a task number, which `refused` then names.
bool WbOrdersBody(const QStringList& ids, QString& body, QString* refused = nullptr);

// The supply of a choice text "name WB-GI-1": the number from the first "WB" on, the
// name before it trimmed; a text without "WB" is the number whole.
struct WbSupplyChoice
{
    QString number;
    QString name;
};
WbSupplyChoice SupplyOfChoice(const QString& text);

// {"name":"Поставка от dd.mm.yyyy hh:nn"} and the "id" of the creation answer.
QString WbNewSupplyBody(const QString& when);
QString ReadWbNewSupplyId(const QString& answer);
// The "file" of the supply QR answer (Base64 PNG); empty when the answer holds none.
QString ReadWbSupplyQr(const QString& answer);

} // namespace FbsUnit
