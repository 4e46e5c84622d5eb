/*
 * Reads the JSON answers about tasks, statuses, supplies and metadata into plain rows, and builds
 * the bodies of the requests that go back. Each reader first has readObject parse the text and
 * returns its empty or unreadable result when that fails, then picks the fields out one by one.
 * Task numbers pass through IsWbTaskId both on the way in, in the task and supply-order readers,
 * and on the way out, in WbOrdersBody. The functions share no state, so they can be called in any
 * order.
 */
#include "marketplaces/FbsWbTasks.h"

#include "marketplaces/FbsText.h"
#include "marketplaces/FbsWbJson.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using nlohmann::json;

namespace FbsUnit {

using answer::Kind;
using wbjson::arrayOf;
using wbjson::readObject;

QString CurrencyText(const QString& code)
{
    return code == u"643"_s ? u"RUB"_s : QString();
}

QString WbPriceText(const QString& hundredths)
{
    bool ok = false;
    const qlonglong value = hundredths.toLongLong(&ok);
    if (!ok)
        return u"0,00"_s;
    // The negation is done on the unsigned value, because the smallest qlonglong has no positive
    // counterpart and negating it as signed would overflow.
    const qulonglong magnitude = value < 0 ? 0 - qulonglong(value) : qulonglong(value);
    // The sign is written apart, since -5 / 100 is 0 and would lose it: -5 gives "-0,05". The
    // remainder is padded to two digits, so 123405 gives "1234,05".
    return (value < 0 ? u"-"_s : QString()) + QString::number(magnitude / 100) + u","_s +
           u"%1"_s.arg(magnitude % 100, 2, 10, QChar(u'0'));
}

QString WbCargoTypeName(const QString& code)
{
    if (code == u"2"_s)
        return u"Сверхгабаритный товар (СГТ)"_s;
    if (code == u"3"_s)
        return u"Kрупногабаритный товар (КГТ+)"_s;
    return u"Малогабаритный товар (МГТ)"_s;
}

WbTasksAnswer ReadWbTasks(const QString& answer)
{
    WbTasksAnswer out;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return out;
    const json& orders = arrayOf(*j, "orders");
    out.tasks.reserve(qsizetype(orders.size()));
    for (const json& o : orders) {
        WbTask t;
        t.id = jt::text(o, "id");
        // One bad id drops the rows read before it as well: ids 12, 13 and "x" give no tasks, and
        // `refused` holds "x".
        if (!IsWbTaskId(t.id)) {
            out.foreignId = true;
            out.refused = t.id;
            out.tasks.clear();
            return out;
        }
        t.article = jt::text(o, "article");
        t.price = WbPriceText(jt::text(o, "convertedPrice"));
        t.currency = CurrencyText(jt::text(o, "convertedCurrencyCode"));
        t.createdAt = DateTimeRu(jt::text(o, "createdAt"));
        t.cargoType = WbCargoTypeName(jt::text(o, "cargoType"));
        const json& meta = jt::member(o, "optionalMeta");
        if (meta.is_array() && !meta.empty()) {
            // The array is searched as one text, so a longer name containing "sgtin" sets the flag
            // too. Without the array, or with an empty one, both flags stay false.
            const QString text = jt::text(meta);
            t.needsCode = text.contains(u"sgtin"_s);
            t.needsExpiration = text.contains(u"expiration"_s);
        }
        t.supplyId = jt::text(o, "supplyId");
        out.tasks << t;
    }
    // Set only once every id has passed; an empty "orders" array is therefore readable, with no
    // tasks.
    out.readable = true;
    return out;
}

QList<WbTaskStatus> ReadWbStatuses(const QString& answer)
{
    QList<WbTaskStatus> out;
    const std::optional<json> j = readObject(answer);
    // The caller gets the same empty list for an unreadable answer as for one without orders.
    if (!j)
        return out;
    for (const json& o : arrayOf(*j, "orders"))
        out << WbTaskStatus{jt::text(o, "id"), WbSupplierStatusName(jt::text(o, "supplierStatus")),
                            WbStatusName(jt::text(o, "wbStatus"))};
    return out;
}

std::optional<QList<WbSupply>> ReadWbSupplies(const QString& answer)
{
    const std::optional<json> j = readObject(answer);
    if (!j)
        return std::nullopt;
    QList<WbSupply> out;
    for (const json& s : arrayOf(*j, "supplies")) {
        const json& done = jt::member(s, "done");
        out << WbSupply{jt::text(s, "id"),
                        jt::text(s, "name"),
                        DateTimeRu(jt::text(s, "createdAt")),
                        DateTimeRu(jt::text(s, "closedAt")),
                        jt::text(s, "destinationOfficeId"),
                        WbCargoTypeName(jt::text(s, "cargoType")),
                        done.is_boolean() && done.get<bool>()};
    }
    return out;
}

WbSupplyOrders ReadWbSupplyOrderIds(const QString& answer)
{
    WbSupplyOrders out;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return out;
    for (const json& id : arrayOf(*j, "orderIds")) {
        out.ids << jt::text(id);
        if (!IsWbTaskId(out.ids.back())) {
            out.foreignId = true;
            // Copied before the clear, because back() refers into the list that is about to be
            // emptied.
            out.refused = out.ids.back();
            out.ids.clear();
            return out;
        }
    }
    out.readable = true;
    return out;
}

WbMetaAnswer ReadWbOrdersMeta(const QString& answer)
{
    WbMetaAnswer out;
    const std::optional<json> j = readObject(answer);
    if (!j)
        return out;
    const json& orders = arrayOf(*j, "orders");
    if (orders.empty())
        return out;
    // Set before the loop: tasks without details are skipped, so a readable answer can still hold
    // no rows.
    out.readable = true;
    for (const json& o : orders) {
        const json& details = jt::member(o, "metaDetails");
        if (!details.is_array() || details.empty())
            continue;
        WbTaskMeta meta;
        meta.id = jt::text(o, "id");
        for (const json& d : details) {
            const QString key = jt::text(d, "key");
            const QString value = jt::text(d, "value");
            if (key == u"sgtin"_s)
                meta.code = value;
            else if (key == u"expiration"_s)
                meta.expiration = value;
            else if (key == u"customsDeclaration"_s)
                meta.declaration = value;
        }
        out.orders << meta;
    }
    return out;
}

QString GtinOfCode(const QString& code)
{
    // The two leading characters are skipped: "010461234567890121abc" gives "04612345678901". A
    // shorter code gives what is left after them, possibly nothing.
    return code.mid(2, 14);
}

bool IsWbTaskId(const QString& id)
{
    return !id.isEmpty() && id.size() <= 19 && IsDigitsOnly(id);
}

QString RefusedTaskText(const QString& id)
{
    return u"Неверный номер задания: "_s + id;
}

bool IsWbSupplyId(const QString& id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    // The ranges are spelled out so that only Latin letters pass; QChar::isLetter would let
    // Cyrillic ones through.
    for (const QChar c : id)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-'))
            return false;
    return true;
}

bool WbOrdersBody(const QStringList& ids, QString& body, QString* refused)
{
    QString list;
    for (const QString& id : ids) {
        if (!IsWbTaskId(id)) {
            if (refused)
                *refused = id;
            return false;
        }
        if (!list.isEmpty())
            list += u',';
        list += id;
    }
    // Assigned only after the loop, so a refusal leaves the caller's `body` as it was. Ids 12 and
    // 34 give {"orders":[12,34]}; an empty list gives an empty array and true.
    body = u"{\"orders\":["_s + list + u"]}"_s;
    return true;
}

WbSupplyChoice SupplyOfChoice(const QString& text)
{
    const qsizetype at = text.indexOf(u"WB"_s);
    if (at < 0)
        return {text, QString()};
    // For "Склад WB-GI-1" the index is 6: the number is "WB-GI-1" and the name "Склад", its
    // trailing space trimmed.
    return {text.mid(at), text.left(at).trimmed()};
}

QString WbNewSupplyBody(const QString& when)
{
    // dump() escapes quotes and backslashes in `when`; the text goes through UTF-8, which the JSON
    // library expects.
    return QString::fromStdString(json{{"name", (u"Поставка от "_s + when).toStdString()}}.dump());
}

QString ReadWbNewSupplyId(const QString& answer)
{
    const std::optional<json> j = readObject(answer, {{"id", Kind::Text}});
    // An empty text is the only sign of failure here.
    return j ? jt::text(*j, "id") : QString();
}

QString ReadWbSupplyQr(const QString& answer)
{
    const std::optional<json> j = readObject(answer, {{"file", Kind::Text}});
    return j ? jt::text(*j, "file") : QString();
}

} // namespace FbsUnit
