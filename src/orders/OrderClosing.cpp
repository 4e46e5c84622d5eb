/*
 * Closes orders at the order station, handles its documents and removes closed entries from the
 * local journal. Closing takes two steps: a body function makes the JSON, then the caller hands
 * those bytes and their signature to CloseSubOrder or CloseOrder. The requests all pass through
 * send, which fills one SuzRequest for SendSuz. OrdersToClose supplies order ids from a grid, and
 * CloseErrorText pulls a readable reason out of an answer.
 */
#include "orders/OrderClosing.h"
#include "orders/OrderStation.h"
#include "orders/OrdersSettings.h"

#include "common/Hosts.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {

namespace {

SuzAnswer send(const QString& method, const QString& pathAndQuery, const QString& clientToken,
               const QByteArray& body, const QString& signature, int keepAlive, bool oneLineRecord)
{
    SuzRequest r;
    r.method = method;
    r.pathAndQuery = pathAndQuery;
    r.clientToken = clientToken;
    r.body = body;
    r.signature = signature;
    r.keepAliveTimeout = keepAlive;
    r.oneLineRecord = oneLineRecord;
    return SendSuz(r);
}

} // namespace

QByteArray CloseSubOrderBody(const QString& orderId, const QString& gtin)
{
    // ordered_json keeps the order of insertion, so orderId stays ahead of gtin; plain json would
    // sort the keys and put gtin first.
    nlohmann::ordered_json body;
    body["orderId"] = orderId.toStdString();
    // A gtin of blanks only is left out, which makes the body the same as that of CloseOrderBody.
    if (!gtin.trimmed().isEmpty())
        body["gtin"] = gtin.toStdString();
    return QByteArray::fromStdString(body.dump());
}

QByteArray CloseOrderBody(const QString& orderId)
{
    nlohmann::ordered_json body;
    body["orderId"] = orderId.toStdString();
    return QByteArray::fromStdString(body.dump());
}

SuzAnswer CloseSubOrder(const QString& omsId, const QString& clientToken, const QByteArray& body,
                        const QString& signature)
{
    return send(u"POST"_s, u"/api/v3/order/close?omsId="_s + omsId, clientToken, body, signature, 300, false);
}

// Differs from CloseSubOrder only in the oneLineRecord flag; what gets closed is decided by the
// body.
SuzAnswer CloseOrder(const QString& omsId, const QString& clientToken, const QByteArray& body,
                     const QString& signature)
{
    return send(u"POST"_s, u"/api/v3/order/close?omsId="_s + omsId, clientToken, body, signature, 300, true);
}

SuzAnswer DeleteDocumentSuz(const QString& omsId, const QString& clientToken, const QString& docId)
{
    return send(u"DELETE"_s, u"/api/v3/documents/delete?omsId="_s + omsId + u"&docId="_s + docId, clientToken,
                {}, {}, 100, false);
}

SuzAnswer SignDocumentSuz(const QString& omsId, const QString& clientToken, const QByteArray& body)
{
    return send(u"POST"_s, u"/api/v3/documents/sign?omsId="_s + omsId, clientToken, body, {}, 100, false);
}

QString GetDocumentContentSuz(const QString& omsId, const QString& clientToken, const QString& docId)
{
    const SuzAnswer a = send(u"GET"_s, u"/api/v3/documents/content?omsId="_s + omsId + u"&docId="_s + docId,
                             clientToken, {}, {}, 100, false);
    if (a.code == 0)
        return {};
    const auto doc = platform::jsontext::parse(a.text);
    return doc ? platform::jsontext::text(*doc, "content") : QString();
}

QString CloseErrorText(const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    // The key must be known to exist before the lookup below, since operator[] on a const json may
    // not be given a missing one. Answers of another shape come back whole.
    if (!doc || !doc->is_object() || !doc->contains("globalErrors"))
        return answer;
    const nlohmann::json& list = (*doc)["globalErrors"];
    if (!list.is_array() || list.empty())
        return {};
    const auto first = platform::jsontext::parse(platform::jsontext::text(list.front()));
    return first ? platform::jsontext::text(*first, "error") : QString();
}

// Row 0 is skipped. An order with several rows is listed once if at least one row is not "Закрыт":
// rows A closed, A open, A open, B closed give just A.
QStringList OrdersToClose(const platform::StringGrid& grid)
{
    QStringList ids;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.Cells(6, row) != u"Закрыт"_s && !ids.contains(grid.Cells(1, row)))
            ids << grid.Cells(1, row);
    return ids;
}

bool EraseJournalSection(const QString& journal, const QString& orderId, const QString& gtin)
{
    if (journal.isEmpty())
        return false;
    IniFiles::TIniFile ini(journal);
    const QString section = OrdersSettings::JournalSection(orderId, gtin);
    // Checked first, so an order without a journal section gives false and nothing is erased.
    if (!ini.SectionExists(section))
        return false;
    return ini.EraseSection(section);
}

} // namespace SUZ_Unit
