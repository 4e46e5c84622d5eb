#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The national catalogue's client that every card form shares: the one request
// routine all catalogue requests go through, the fixed texts of result codes, GTIN
// generation, feed posting, the feed-id file and the feed status report. Everything
// runs on the calling (GUI) thread and reports by result code and answer; only
// FeedStatusText turns an answer into a finished message.
namespace NK_ALL {

// How a request is authorised.
enum class Auth
{
    Bearer,           // "Authorization: Bearer " + token
    ApiKeyElseBearer, // a non-blank apikey as the query parameter "apikey" and no
                      // Authorization line; a blank (or all-blank) apikey: the bearer line
    ApiKeyAndBearer,  // the bearer line, and a non-blank apikey in the query too
    None,             // no Authorization line (a plain page fetch)
};

// Which record the exchange log gets for the request (while the log option is on).
enum class LogRecord
{
    // "Method", "Request", "Content-Type", "Connection: keep-alive", "Document" (with a
    // body), "Headers" + the header lines each ending in CR LF, joined by CR LF.
    Catalogue,
    // The card requests of the permit fill: "Method", "Request", "Content-Type",
    // "Connection: keep-alive", "Headers" + the header lines, each followed by CR LF.
    CardRequest,
    // The permit lookup: "Method", "Request", "Document", "Content-Type",
    // "Connection: keep-alive", "Headers" + the header lines, each followed by CR LF.
    Lookup,
    // The publication requests: as Catalogue, but the body line is "Document" directly
    // followed by the body.
    Publication,
    // As CardRequest, with the body after the header lines' closing CR LF.
    HeadersThenBody,
    // No request record; the answer's two records alone.
    AnswerOnly,
    None,
};

// The record named in a group's profile ("catalogue", "cardRequest", "lookup",
// "publication", "headersThenBody", "answerOnly", "none"); an empty name gives the
// fallback. False for a name not in that list.
bool LogRecordNamed(const QString& name, LogRecord fallback, LogRecord& record);

struct Request
{
    QString method = QStringLiteral("GET");
    // The whole address: a base address (Hosts::) + path and query.
    QString url;
    QByteArray body;     // sent as given (UTF-8 text)
    QStringList headers; // further header lines, before the Authorization line
    Auth auth = Auth::Bearer;
    QString token;
    QString apikey;
    int keepAliveTimeout = 300;
    LogRecord log = LogRecord::Catalogue;
    // An answer of bytes (a picture): not decoded into text.
    bool keepBytes = false;
    // The largest answer taken; -1: the exchange's default.
    qint64 maxAnswerBytes = -1;
};

struct Answer
{
    int code = 0;        // the HTTP status; 0 when no answer came
    QString text;        // the answer decoded from UTF-8 (empty with keepBytes)
    QByteArray bytes;    // the answer as received (with keepBytes only)
    QStringList headers; // the answer's header lines "Name: value"
    // The first header of that name (case ignored); empty when absent.
    QString header(const QString& name) const;
};

// One exchange by the catalogue's conventions: a new client, HTTP 1.1 with keep-alive
// and the given keep-alive time-out, "application/json; charset=UTF-8", the
// authorisation asked for. The apikey goes last into the query ("?apikey=" when the
// URL has no query yet, "&apikey=" otherwise).
Answer Send(const Request& request);

// The request's URL as sent (the apikey added as Send adds it).
QString RequestUrl(const Request& request);

// ---- texts

// The catalogue's fixed text of a result code ("Не известная ошибка" for others).
QString HttpResultText(int code);
// The caption of a feed status word (exact, case-sensitive).
QString FeedStatusCaption(const QString& status);
// The "message" of each element of result.errors[] of an answer, each followed by
// CR LF; empty when the answer is no JSON or holds no such list. `result` may be an
// object or a text that holds one.
QString ResultErrorsText(const QString& answer);

// ---- operations (the operator token is passed as `token`)

// POST /v3/generate-gtins?quantity=<n>: with the participant's non-blank apikey
// (key apikeyGS of the section `inn`; none for a blank INN) in the query and no
// Authorization line, else with the bearer line. Keep-alive 300.
Answer GenerateGtinsNK(int quantity, const QString& inn, const QString& token);
// POST /v3/feed with the feed JSON (text) as UTF-8, bearer line, keep-alive 120.
Answer PostFeed(const QString& feed, const QString& token);
// GET /v3/feed-status?&feed_id=<id>&verbose=true and the message for the user.
QString FeedStatusText(const QString& feedId, const QString& token);
// The message for a feed-status answer (code and text): what FeedStatusText returns.
QString FeedStatusMessage(int code, const QString& answer);

// ---- feed-id file

// The key of a feed written at `when`: "dd.mm.yyyy_hh:nn:ss__feed_id".
QString FeedKey(const QDateTime& when);
// Writes the id of an accepted feed into "feed.ini" under the key of the clock's
// present time. Two feeds within one second share the key; the later id stays.
bool WriteFeedId(const QString& feedId);
// The clock of the feed-id file; an empty function restores the system clock.
void setFeedClock(std::function<QDateTime()> clock);

} // namespace NK_ALL
