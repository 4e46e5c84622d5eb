#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QUrl;

namespace platform {

namespace http1 {
struct Request;
}

// Why an exchange ended without a whole answer, for the messages that tell the user
// the cause in words of their own rather than the socket's.
enum class HttpFailure
{
    None,       // an answer came
    Connection, // no connection: refused, unknown host, TLS failure, invalid address
    Timeout,    // the server fell silent for longer than Timeout
    Deadline,   // the whole exchange took longer than its deadline, bytes coming or not
    TooLarge,   // the answer's body is beyond the size cap
    Broken,     // the answer broke off or is no HTTP
    Stopped     // the user (or the caller's stop flag) ended the wait
};

// One synchronous HTTP exchange, in the shape of the client object every request
// routine of the system creates, fills, runs and releases:
//
//     platform::HttpRequest http;
//     http.KeepAliveTimeout = 100;
//     http.Headers << u"Authorization: Bearer "_s + token;
//     http.Document = body.toUtf8();
//     http.HTTPMethod(u"POST"_s, url);
//     if (http.ResultCode == 200) ... http.ResponseText() ...
//
// HTTPMethod waits on a local event loop, so the windows keep painting. On the main
// thread the user may stop the wait (UserWait: Esc or the button of the panel that shows
// when the wait lasts): the exchange ends at once as no answer, ErrorText says it was
// stopped and "Запрос остановлен: ответ сервера не получен" heads the next message the
// caller shows (or shows alone when the caller shows none); the rest of the user's
// input waits or is dropped meanwhile. Elsewhere the loop leaves out
// user input. It may be used on any
// thread that has no event loop of its own running the exchange. The requests of one
// thread share its connections (kept until the thread ends), so a loop of requests to
// one service reuses a kept-alive connection. A connection sends at once (no-delay) and
// each request goes out in one piece, so no request waits on the peer's delayed
// acknowledgement.
//
// What is sent:
// - HTTP/1.1 only (Protocol is informational; no HTTP/2, no upgrade).
// - "Content-Type: " + MimeType when MimeType is not empty.
// - "Connection: keep-alive" and, when KeepAliveTimeout > 0, "Keep-Alive: <seconds>"
//   while KeepAlive is on; "Connection: close" otherwise.
// - Every line of Headers ("Name: value", split at the first colon; a line without a
//   colon is not sent). A line naming Content-Type or Connection replaces the one above.
// - Document as the body, byte for byte (callers encode text as UTF-8 themselves).
// Redirects are not followed: a 3xx answer is the result. No cookies are kept or sent,
// no cache is used. A host name outside ASCII is sent in its Punycode form (asciiUrl).
// Unless Headers name an Accept-Encoding of their own, the answer may come compressed
// (gzip, deflate); ResponseBody is then already decompressed while ResultHeaders
// still show the Content-Encoding received.
//
// Limits. Timeout ends an exchange in which no byte moved for that long; Deadline ends
// it when the whole exchange took longer, however steadily bytes keep coming; an
// answer body beyond MaxAnswerBytes ends it too. Each left at -1 takes the installed
// default (setLimits; without one, 10 minutes and 1 GiB).
//
// Results: ResultCode is the HTTP status, or 0 when no whole answer came (refused
// connection, unknown host, TLS failure, time-out, deadline, an answer beyond the size
// cap, a connection lost before the body's end, invalid URL, a stop), with ErrorText saying
// why and Failure the kind of cause; ResultString the reason phrase; ResultHeaders the answer's header lines
// as "Name: value"; ResponseBody the bytes.
//
// Exchange log. An exchange log (installed once by the operator layer through
// setExchangeLog) receives, while Log is set: before sending, one request record (LogText,
// or the standard record built by requestRecord()); after an answer, two answer records
// (the answer's header lines, then the body decoded from UTF-8). A body longer than
// kLoggedAnswerBytes is logged by its head alone, cut before a broken character or word,
// after a line "[ответ сокращён: в протоколе первые <n> байт из <size>]", so a large answer
// neither fills the log nor costs memory beyond its one copy. Nothing is logged for the
// answer when none came. Log starts as the installed log's option on the
// application's main thread and false on other threads.
class HttpRequest
{
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // ---- settings
    QString Protocol = QStringLiteral("1.1");
    bool KeepAlive = true;
    int KeepAliveTimeout = 300; // seconds
    QString MimeType = QStringLiteral("application/json; charset=UTF-8");
    QStringList Headers;        // raw "Name: value" lines
    QByteArray Document;        // the body
    int Timeout = 90000;        // ms without progress after which the exchange counts as unanswered
    int Deadline = -1;          // ms the whole exchange may take; -1: the installed default
    qint64 MaxAnswerBytes = -1; // largest answer body taken; -1: the installed default
    bool Log = false;
    bool LogRequest = true; // false: only the answer's records go to the log
    // For an exchange on a worker thread that the main thread waits for: setting the
    // flag there ends the exchange as the user's stop would (no answer, ErrorText says so).
    const std::atomic<bool>* StopFlag = nullptr;
    static constexpr qsizetype kLoggedAnswerBytes = 60 * 1024;
    QString LogText; // request record; empty: requestRecord(method, url)

    // Runs the exchange; true when an answer came (ResultCode != 0).
    bool HTTPMethod(const QString& method, const QString& url);

    // ---- results
    int ResultCode = 0;
    QString ResultString;
    QStringList ResultHeaders;
    QByteArray ResponseBody;
    QString ErrorText;                       // why no whole answer came (ResultCode 0); empty otherwise
    HttpFailure Failure = HttpFailure::None; // the kind of that cause
    // The limit the exchange ran into: ms for Timeout and Deadline, bytes for TooLarge; 0 otherwise.
    qint64 FailureLimit = 0;

    // The value of the first answer header of that name (case-insensitive); empty when absent.
    QString ResultHeader(const QString& name) const;
    // ResponseBody decoded from UTF-8.
    QString ResponseText() const;
    // Headers as one text, each line followed by CR LF (as the log records show them).
    QString HeadersText() const;

    // The standard request record: "Method: ", "Request: ", "Content-Type: ",
    // "Connection: keep-alive", "Headers: " + HeadersText() (CR LF alone without
    // header lines), and, for a body,
    // "Document: " + the body decoded from UTF-8; each line ends with CR LF.
    QString requestRecord(const QString& method, const QString& url) const;

    // The URL with its host converted to ASCII label by label (PunyCode::HostToPunycode,
    // which maps no case); the text unchanged when it is no valid URL.
    static QString asciiUrl(const QString& url);

    // ---- limits
    struct Limits
    {
        int deadlineMs = 600000;
        qint64 maxAnswerBytes = qint64(1) << 30;
    };
    // Installs where requests take their default limits from; it is asked at each
    // request, so a changed setting counts from the next one. An empty function
    // restores the built-in defaults.
    static void setLimits(std::function<Limits()> limits);
    static Limits limits();

    // ---- exchange log hook
    struct ExchangeLog
    {
        std::function<bool()> enabled;                                // the log option
        std::function<void(const QString& text, bool request)> write; // appends one record
    };
    // Installs the log (an empty one removes it). Call before requests run on other threads.
    static void setExchangeLog(ExchangeLog log);
    // Appends one record through the installed log; nothing happens without one.
    static void writeLog(const QString& text, bool request);
    // Says, before the next message the user sees, that the user stopped a request and
    // no answer came (as a request the user stops on the main thread does itself).
    static void noteUserStop();

private:
    void clearResults();
    QByteArray requestHead(const QByteArray& verb, const QUrl& target, const http1::Request& request,
                           bool sendBody) const;
};

} // namespace platform
