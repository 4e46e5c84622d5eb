/*
 * Turns a request object's fields into one HTTP exchange and the answer back into fields.
 * HTTPMethod() clears the old results, logs the request, checks address and verb, has
 * requestHead() build the head and runs http1::exchange() under a user's wait; then it fills
 * either the result fields or the error fields. The log and the source of limits are shared by the
 * whole process: they are copied out under one mutex and called after it is released, so requests
 * on several threads can use them.
 */
#include "platform/HttpRequest.h"

#include "platform/AnswerLogText.h"
#include "platform/Prompt.h"
#include "platform/PunyCode.h"
#include "platform/UserWait.h"

#include "platform/Http1Exchange.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Guards both g_log and g_limits.
std::mutex g_logMutex;
HttpRequest::ExchangeLog g_log;
std::function<HttpRequest::Limits()> g_limits;

// Returns a copy, so the log's functions run without the lock and may themselves call back into
// the setters here.
HttpRequest::ExchangeLog currentLog()
{
    std::lock_guard lock(g_logMutex);
    return g_log;
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

const QString kCrLf = QStringLiteral("\r\n");
const QString kStoppedMessage = QStringLiteral("Запрос остановлен: ответ сервера не получен");

bool namesHeader(const QStringList& headers, const char* name)
{
    for (const QString& line : headers) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

HttpRequest::HttpRequest()
{
    // enabled() is asked on the main thread only; an object made on another thread keeps the value
    // Log is declared with.
    if (onMainThread()) {
        const ExchangeLog log = currentLog();
        Log = log.enabled && log.write && log.enabled();
    }
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::setLimits(std::function<Limits()> limits)
{
    std::lock_guard lock(g_logMutex);
    g_limits = std::move(limits);
}

HttpRequest::Limits HttpRequest::limits()
{
    std::function<Limits()> source;
    {
        std::lock_guard lock(g_logMutex);
        // Only the copy is made under the lock; the source is called after the block, so it cannot
        // deadlock on this mutex. Without a source the defaults of Limits apply.
        source = g_limits;
    }
    return source ? source() : Limits{};
}

void HttpRequest::setExchangeLog(ExchangeLog log)
{
    std::lock_guard lock(g_logMutex);
    g_log = std::move(log);
}

void HttpRequest::noteUserStop()
{
    noteBeforeNextMessage(kStoppedMessage);
}

void HttpRequest::writeLog(const QString& text, bool request)
{
    const ExchangeLog log = currentLog();
    if (log.write)
        log.write(text, request);
}

QString HttpRequest::asciiUrl(const QString& url)
{
    // The host is converted as written, before the URL is parsed: the parser's own
    // IDNA conversion would map its letters to lower case first.
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    // Text without a scheme is returned unchanged; HTTPMethod() refuses it later with its own
    // message.
    if (scheme <= 0)
        return url;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    const QString authority = url.mid(start, end - start);
    // In "u:p@host:80" the last @ is at 3, so the host starts at 4 and the port's colon is
    // searched from there, past the one in "u:p". Without an @ the index is -1 and the host starts
    // at 0.
    const qsizetype at = authority.lastIndexOf(u'@');
    qsizetype hostStart = at + 1;
    qsizetype hostEnd = authority.size();
    if (!authority.mid(hostStart).startsWith(u'[')) { // an IPv6 address is ASCII already
        const qsizetype colon = authority.indexOf(u':', hostStart);
        if (colon >= 0)
            hostEnd = colon;
    }
    const QString ascii = url.left(start) + authority.left(hostStart) +
                          PunyCode::HostToPunycode(authority.mid(hostStart, hostEnd - hostStart)) +
                          authority.mid(hostEnd) + url.mid(end);
    // If the converted text is still no valid URL, the caller gets its own text back rather than a
    // half-converted one.
    const QUrl u(ascii, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return url;
    return u.toString(QUrl::FullyEncoded);
}

QString HttpRequest::HeadersText() const
{
    QString text;
    for (const QString& line : Headers)
        text += line + kCrLf;
    return text;
}

QString HttpRequest::requestRecord(const QString& method, const QString& url) const
{
    QString text =
        QStringLiteral("Method: ") + method + kCrLf + QStringLiteral("Request: ") + url + kCrLf +
        QStringLiteral("Content-Type: ") + MimeType + kCrLf + QStringLiteral("Connection: keep-alive") +
        kCrLf + QStringLiteral("Headers: ") +
        (Headers.isEmpty() ? kCrLf : HeadersText()); // the item ends its line without header lines too
    if (!Document.isEmpty())
        text += QStringLiteral("Document: ") + QString::fromUtf8(Document) + kCrLf;
    return text;
}

QString answerLogText(const QByteArray& body)
{
    if (body.size() <= HttpRequest::kLoggedAnswerBytes)
        return QString::fromUtf8(body);
    // body[cut] is the first byte left out, and it exists because the body is longer than the
    // limit. If it continues a UTF-8 character, the cut moves back to that character's first byte,
    // leaving it out whole.
    qsizetype cut = HttpRequest::kLoggedAnswerBytes;
    // Not in the middle of a character...
    while (cut > 0 && (uchar(body[cut]) & 0xC0) == 0x80)
        --cut;
    // ...nor of a word: the cut piece of a token or a signature is left out whole, so
    // no part of a secret goes in unmasked for being too short to be recognised.
    const auto wordChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/' || c == '=' || c == '-' || c == '_' || c == '.';
    };
    // Moves back only while the cut has word characters on both sides. A body that is one long
    // word up to the limit ends with a cut of 0, so only the size line is logged.
    while (cut > 0 && wordChar(body[cut]) && wordChar(body[cut - 1]))
        --cut;
    // The size line goes first: the masking takes a value the text ends in as running to
    // the end, and would take the line with it.
    return QStringLiteral("[ответ сокращён: в протоколе первые %1 байт из %2]\r\n")
               .arg(cut)
               .arg(body.size()) +
           QString::fromUtf8(QByteArrayView(body).first(cut));
}

QString HttpRequest::ResultHeader(const QString& name) const
{
    // The first line of that name wins. The split is at the first colon, so colons inside the
    // value, as in a Location address, stay.
    for (const QString& line : ResultHeaders) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QString HttpRequest::ResponseText() const
{
    return QString::fromUtf8(ResponseBody);
}

// Run at the start of each request, so an object used again never shows an earlier answer beside a
// new error.
void HttpRequest::clearResults()
{
    ResultCode = 0;
    ResultString.clear();
    ResultHeaders.clear();
    ResponseBody.clear();
    ErrorText.clear();
    Failure = HttpFailure::None;
    FailureLimit = 0;
}

bool HttpRequest::HTTPMethod(const QString& method, const QString& url)
{
    clearResults();
    // With Log off this copy is empty, and testing log.write is enough everywhere below. One copy
    // serves the whole call, so request and answer go to the same log even if it is replaced
    // meanwhile.
    const ExchangeLog log = Log ? currentLog() : ExchangeLog{};
    // Logged before the checks, so a request refused for its address or method is in the log as
    // well.
    if (log.write && LogRequest)
        log.write(LogText.isEmpty() ? requestRecord(method, url) : LogText, true);

    const QUrl target(asciiUrl(url), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ErrorText = QStringLiteral("Неверный адрес: ") + url;
        Failure = HttpFailure::Connection;
        return false;
    }

    // The verb goes straight into the request line, where a space or line break would change the
    // head's meaning; hence letters only.
    const QByteArray verb = method.toUpper().toLatin1();
    if (verb.isEmpty() ||
        !std::all_of(verb.begin(), verb.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        ErrorText = QStringLiteral("Неверный метод запроса: ") + method;
        Failure = HttpFailure::Connection;
        return false;
    }
    // A POST without a document still counts as having a body and sends "Content-Length: 0", while
    // GET, HEAD and DELETE send a body only when there is a document.
    const bool sendBody = !Document.isEmpty() || (verb != "GET" && verb != "HEAD" && verb != "DELETE");
    // A negative field means "not set"; the shared limits are asked for only when one of the two
    // is needed.
    const Limits defaults = (Deadline < 0 || MaxAnswerBytes < 0) ? limits() : Limits{};

    http1::Request request;
    request.tls = scheme == QLatin1String("https");
    request.host = target.host(QUrl::FullyEncoded);
    request.port = quint16(target.port(request.tls ? 443 : 80));
    request.verb = verb;
    request.head = requestHead(verb, target, request, sendBody);
    request.body = sendBody ? Document : QByteArray();
    request.keepAlive = KeepAlive;
    // Zero means different things in these two: no silence limit here, but an exchange that ends
    // at once for the deadline.
    request.idleMs = qMax(0, Timeout);
    request.deadlineMs = std::max(0, Deadline >= 0 ? Deadline : defaults.deadlineMs);
    request.maxBytes = MaxAnswerBytes >= 0 ? MaxAnswerBytes : defaults.maxAnswerBytes;
    // A caller that names Accept-Encoding itself gets the body exactly as the server packed it.
    request.decompress = !namesHeader(Headers, "Accept-Encoding");

    http1::Answer answer;
    bool stoppedHere = false;
    {
        // The wait lives only for the exchange. stoppedHere() has to be read inside the block, and
        // the logging below runs after the wait has ended.
        UserWait wait;
        request.wait = &wait;
        request.stop = StopFlag;
        answer = http1::exchange(request);
        stoppedHere = wait.stoppedHere();
    }
    if (stoppedHere)
        noteUserStop();
    if (answer.code != 0 && answer.failure.isEmpty()) {
        ResultCode = answer.code;
        ResultString = answer.reason;
        ResultHeaders = answer.headers;
        ResponseBody = answer.body;
    } else {
        ErrorText = answer.failure;
        Failure = answer.kind == HttpFailure::None ? HttpFailure::Broken : answer.kind;
        // The unit follows the failure: milliseconds for the two time-outs, bytes for an answer
        // too large.
        if (Failure == HttpFailure::Timeout)
            FailureLimit = request.idleMs;
        else if (Failure == HttpFailure::Deadline)
            FailureLimit = request.deadlineMs;
        else if (Failure == HttpFailure::TooLarge)
            FailureLimit = request.maxBytes;
    }

    if (ResultCode != 0 && log.write) {
        log.write(ResultHeaders.join(kCrLf), false);
        log.write(answerLogText(ResponseBody), false);
    }
    return ResultCode != 0;
}

QByteArray HttpRequest::requestHead(const QByteArray& verb, const QUrl& target, const http1::Request& request,
                                    bool sendBody) const
{
    // The header lines in the order they go out; a caller's line replaces one of the
    // same name above it.
    QList<QPair<QByteArray, QByteArray>> lines;
    // A replaced line keeps its place but takes the new spelling: "accept-encoding: identity" from
    // the caller goes out where "Accept-Encoding" stood.
    const auto set = [&lines](const QByteArray& name, const QByteArray& value) {
        for (auto& line : lines)
            if (line.first.compare(name, Qt::CaseInsensitive) == 0) {
                line = {name, value};
                return;
            }
        lines.append({name, value});
    };
    // The default port is left out of Host: 443 under https adds nothing, 8443 adds ":8443". An
    // IPv6 host, known by its colons, gets its brackets back first.
    const bool defaultPort = target.port() < 0 || target.port() == (request.tls ? 443 : 80);
    QByteArray host =
        request.host.contains(u':') ? "[" + request.host.toLatin1() + "]" : request.host.toLatin1();
    if (!defaultPort)
        host += ':' + QByteArray::number(target.port());
    set("Host", host);
    if (!MimeType.isEmpty())
        set("Content-Type", MimeType.toUtf8());
    // The services' messages are shown to the user as they come, so they are asked
    // for in Russian rather than in the machine's language.
    set("Accept-Language", "ru-RU,ru");
    set("Accept-Encoding", "gzip, deflate");
    set("User-Agent", "Mozilla/5.0");
    if (KeepAlive) {
        set("Connection", "keep-alive");
        if (KeepAliveTimeout > 0)
            set("Keep-Alive", QByteArray::number(KeepAliveTimeout));
    } else {
        set("Connection", "close");
    }
    for (const QString& line : Headers) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toUtf8();
        const QByteArray value = line.mid(colon + 1).trimmed().toUtf8();
        // A line break in a name or value would start a header or a request of its own.
        if (name.isEmpty() || name.contains('\r') || name.contains('\n') || name.contains(' ') ||
            value.contains('\r') || value.contains('\n'))
            continue;
        set(name, value);
    }
    // Set after the caller's lines, so that a Content-Length among them cannot disagree with the
    // body really sent.
    if (sendBody)
        set("Content-Length", QByteArray::number(Document.size()));

    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    // The request line needs a path even when the address ends at the host. A fragment after # is
    // not sent.
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    QByteArray head = verb + ' ' + path + " HTTP/1.1\r\n";
    for (const auto& [name, value] : lines)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    return head;
}

} // namespace platform
