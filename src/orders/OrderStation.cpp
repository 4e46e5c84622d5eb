/*
 * Sends requests to the order station and the national catalogue and explains the station's
 * answers to the user. Requests go out through run(), which reduces each to a code and a text;
 * those with a client token are assembled by SendSuz first. The Read functions do no network work:
 * they take such a code and text and return the ids, states and messages the caller needs. Code 0
 * means that no answer came, and they test it before looking at the text.
 */
#include "orders/OrderStation.h"

#include "common/Hosts.h"
#include "operator/Vocabularies.h"
#include "platform/HttpRequest.h"

#include "platform/JsonNumber.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <optional>

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace SUZ_Unit {

namespace {

const QString kCrLf = u"\r\n"_s;

// "<name>" of each element of the array `list`, each followed by a line break; a
// malformed element ends the list.
QString eachLine(const json& doc, const char* list, const char* name)
{
    // The elements "a" and "b" give "a", a line break, "b" and a line break, so results can be
    // joined without a separator. A missing list gives an empty text.
    QString out;
    if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array())
        return out;
    for (const json& e : doc[list]) {
        // Lines gathered before the malformed element are kept.
        if (!e.is_object() || !e.contains(name))
            break;
        out += platform::jsontext::text(e[name]) + kCrLf;
    }
    return out;
}

// The order station's ids are UUIDs. A report id becomes a key of the report list and
// part of a file name, so an id of any other characters (a "../", a line break, an
// "=") or of a length no id has is refused, never written.
constexpr qsizetype kMaxReportId = 64;

bool plainId(const QString& id)
{
    if (id.isEmpty() || id.size() > kMaxReportId)
        return false;
    // The ranges are spelled out because QChar's own letter test would let other alphabets
    // through. A UUID of 36 characters with its hyphens passes.
    for (const QChar c : id)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    return true;
}

SuzAnswer run(platform::HttpRequest& http, const QString& method, const QString& url)
{
    http.HTTPMethod(method, url);
    SuzAnswer a;
    a.code = http.ResultCode;
    // Without an answer the text stays empty, so callers tell a lost connection from an empty
    // reply by the code.
    if (a.code != 0)
        a.text = http.ResponseText();
    return a;
}

} // namespace

// The client token goes with every request sent here, the signature just when there is one.
// Requests with a bearer token therefore do not pass through this function.
SuzAnswer SendSuz(const SuzRequest& request)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = request.keepAliveTimeout;
    http.MimeType = request.mimeType;
    http.Headers << request.headers << u"clientToken: "_s + request.clientToken;
    if (!request.signature.isEmpty())
        http.Headers << u"X-Signature: "_s + request.signature;
    http.Document = request.body;
    // Host and path are joined as they are, so pathAndQuery has to bring its leading slash.
    const QString url = Hosts::OrderStation() + request.pathAndQuery;
    // The log record is taken once headers and body are in place and before the request goes out.
    // The replacement joins the "Method:" and "Request:" lines into one; if the record does not
    // hold that exact pair, it stays unchanged.
    if (request.oneLineRecord) {
        QString record = http.requestRecord(request.method, url);
        record.replace(u"Method: "_s + request.method + u"\r\nRequest: "_s,
                       u"Method: "_s + request.method + u"     Request: "_s);
        http.LogText = record;
    }
    return run(http, request.method, url);
}

// Gives the first field error as plain text, followed directly by the global errors as raw JSON.
// An answer that is no JSON object gives an empty text, so the caller needs wording of its own for
// that case.
QString SuzErrorDescription(const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc || !doc->is_object())
        return {};
    QString out;
    if (const auto it = doc->find("fieldErrors"); it != doc->end() && it->is_array() && !it->empty())
        out = platform::jsontext::text(it->front(), "fieldError");
    if (const auto it = doc->find("globalErrors"); it != doc->end())
        out += QString::fromStdString(it->dump());
    return out;
}

// The id is trimmed because a stray blank around it would end up in the URL.
SuzAnswer PingSuz(const QString& omsId, const QString& clientToken)
{
    SuzRequest r;
    r.pathAndQuery = u"/api/v3/ping?omsId="_s + omsId.trimmed();
    r.clientToken = clientToken;
    r.keepAliveTimeout = 100;
    return SendSuz(r);
}

// Authorises with the bearer token, not a client token, and so builds its request without SendSuz.
// omsId stays empty when the answer does not parse; the code is passed on so that the caller can
// tell why.
OmsIdAnswer GetOmsIdTrueApi(const QString& tokenCRPT)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Headers << u"Authorization: Bearer "_s + tokenCRPT;
    const SuzAnswer a = run(http, u"GET"_s, Hosts::OrderStation() + u"/api/v3/integration/profile"_s);
    OmsIdAnswer out;
    out.code = a.code;
    if (const auto doc = platform::jsontext::parse(a.text))
        out.omsId = platform::jsontext::text(*doc, "omsId");
    return out;
}

// Both ids enter the query as given, without the trimming that PingSuz does.
SuzAnswer GetOrderProductSuz(const QString& omsId, const QString& clientToken, const QString& orderId)
{
    SuzRequest r;
    r.pathAndQuery = u"/api/v3/order/product?omsId="_s + omsId + u"&orderId="_s + orderId;
    r.clientToken = clientToken;
    return SendSuz(r);
}

SuzAnswer GetProductNK(const QString& gtin, const QString& tokenCRPT)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 300;
    http.Headers << u"Authorization: Bearer "_s + tokenCRPT;
    return run(http, u"GET"_s, Hosts::NationalCatalogue() + u"/v3/product?gtin="_s + gtin);
}

// Ten hours are added and the seconds are written as 00, not rounded: 18:25:40 gives 04:25:00 of
// the next day, up to 59 seconds short of the full ten hours.
QString SuzTokenDate(const QDateTime& now)
{
    return now.addSecs(10 * 3600).toString(u"dd.MM.yyyy hh:mm:00"_s);
}

QString ReportPath(ReportKind kind, const QString& omsId)
{
    return (kind == ReportKind::Utilisation ? u"/api/v3/utilisation?omsId="_s : u"/api/v3/dropout?omsId="_s) +
           omsId;
}

// Global errors come before field errors, one per line, as readable text and not as the JSON that
// SuzErrorDescription appends.
QString ReportErrorText(const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return {};
    return eachLine(*doc, "globalErrors", "error") + eachLine(*doc, "fieldErrors", "fieldError");
}

// On return exactly one of reportId and message is filled, so a non-empty reportId alone means
// that the report was accepted and can be followed.
ReportSent ReadReportAnswer(ReportKind kind, int code, const QString& answer)
{
    // The title ends inside an open bracket; each use below adds the code and closes it.
    const QString title = kind == ReportKind::Utilisation ? u"Ошибка создания отчета о нанесении ("_s
                                                          : u"Ошибка создания отчета о отбраковке ("_s;
    ReportSent out;
    if (code == 0) {
        out.message = kSuzNoAnswer;
        return out;
    }
    if (code == 200) {
        if (const auto doc = platform::jsontext::parse(answer))
            out.reportId = platform::jsontext::text(*doc, "reportId");
        // An accepted answer without the id leaves the caller nothing to follow: it
        // is told, not taken as sent.
        if (out.reportId.isEmpty()) {
            out.message = title + u"200):"_s + kCrLf + u"В ответе нет идентификатора отчета (reportId)"_s;
        } else if (!plainId(out.reportId)) {
            // Cleared so that a caller testing reportId does not go on with the refused id.
            out.reportId.clear();
            out.message =
                title + u"200):"_s + kCrLf + u"В ответе недопустимый идентификатор отчета (reportId)"_s;
        }
        return out;
    }
    out.message = title + QString::number(code) + u"):"_s + kCrLf + ReportErrorText(answer);
    return out;
}

// Status and message do not exclude each other: a report that was read but carries an error reason
// returns both.
ReportState ReadReportInfo(int code, const QString& answer)
{
    ReportState out;
    if (code == 0) {
        out.message = kSuzNoAnswer;
        return out;
    }
    const auto doc = platform::jsontext::parse(answer);
    const QString title = u"Ошибка при проверке статуса отчета ("_s + QString::number(code) + u')';
    if (code == 200) {
        if (doc)
            out.status = platform::jsontext::text(*doc, "reportStatus");
        // Covers an unreadable answer as well as one without a status. Past this check doc is
        // known to hold a value, which the access to "errorReason" below relies on.
        if (out.status.isEmpty()) {
            out.message = title + u". Попробуйте позже"_s;
            return out;
        }
        const QString reason = platform::jsontext::text(*doc, "errorReason");
        if (!reason.isEmpty())
            out.message = Vocab::ReportStatus(out.status) + kCrLf + reason;
        return out;
    }
    // An empty error list counts as none; the user is then asked to try later instead of seeing a
    // title with nothing under it.
    const bool listed = doc && doc->is_object() && doc->contains("globalErrors") &&
                        (*doc)["globalErrors"].is_array() && !(*doc)["globalErrors"].empty();
    out.message =
        listed ? title + kCrLf + eachLine(*doc, "globalErrors", "error") : title + u". Попробуйте позже"_s;
    return out;
}

// The message tells of a failed request, the explanation of what a 200 answer says. docId starts
// as the id passed in and changes only if a processed operation is found.
Receipt ReadReceipts(int code, const QString& answer, const QString& docId)
{
    Receipt out;
    out.docId = docId;
    if (code == 0) {
        out.message = kSuzNoAnswer;
        return out;
    }
    const auto doc = platform::jsontext::parse(answer);
    if (code != 200) {
        // Global errors are listed line by line, field errors follow as raw JSON after two blanks.
        QString text = doc ? eachLine(*doc, "globalErrors", "error") : QString();
        text += u"  "_s;
        if (doc && doc->is_object() && doc->contains("fieldErrors"))
            text += QString::fromStdString((*doc)["fieldErrors"].dump());
        out.message = u"Ошибка получения квитанции отчета о нанесении ("_s + QString::number(code) + u"):"_s +
                      kCrLf + text;
        return out;
    }
    const QString unreadable = u"Ошибка обработки ответа"_s;
    // Without the list of results there is no receipt to explain: said as an
    // unreadable answer.
    if (!doc || !doc->is_object() || !doc->contains("results") || !(*doc)["results"].is_array()) {
        out.explanation = unreadable;
        return out;
    }
    try {
        // Each result overwrites the explanation, so the last one is shown. An empty list leaves
        // the explanation empty and docId unchanged.
        for (const json& result : (*doc)["results"]) {
            // A code that is no whole number of its type (a fraction, 1e300) makes the
            // receipt unreadable rather than a code it never was.
            int number = 0;
            // at() throws when the code is missing, and the handler below turns that into the same
            // unreadable answer as a code of the wrong type.
            if (!platform::jsontext::wholeNumber(result.at("code"), number)) {
                out.explanation = unreadable;
                return out;
            }
            out.explanation = Vocab::KvitStatus(number, platform::jsontext::text(result, "description"));
            // Operations are optional. When several are marked as processed, the docId of the last
            // one stays.
            if (const auto ops = result.find("operations"); ops != result.end() && ops->is_array())
                for (const json& op : *ops)
                    if (platform::jsontext::text(op, "operationType") == u"RNMS_GIS_PROCESSED"_s)
                        out.docId = platform::jsontext::text(op, "docId");
        }
    } catch (const std::exception&) {
        // By now an earlier result may already have replaced docId, so an unreadable receipt does
        // not guarantee the id passed in.
        out.explanation = unreadable;
    }
    return out;
}

} // namespace SUZ_Unit
