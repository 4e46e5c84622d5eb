#include "platform/HttpRequest.h"

#include "platform/PunyCode.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace platform {

namespace {

std::mutex g_logMutex;
HttpRequest::ExchangeLog g_log;
std::function<HttpRequest::Limits()> g_limits;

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

// One access manager per thread, made on the thread's first request and deleted when
// the thread ends (the main thread's with the application object): the requests of a
// loop then keep their connections open between them instead of connecting anew.
QNetworkAccessManager& threadManager()
{
    static QThreadStorage<QNetworkAccessManager*> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return *managers.localData();
}

} // namespace

HttpRequest::HttpRequest()
{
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
        source = g_limits;
    }
    return source ? source() : Limits{};
}

void HttpRequest::setExchangeLog(ExchangeLog log)
{
    std::lock_guard lock(g_logMutex);
    g_log = std::move(log);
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
    if (scheme <= 0)
        return url;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    const QString authority = url.mid(start, end - start);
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

QString HttpRequest::ResultHeader(const QString& name) const
{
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

void HttpRequest::clearResults()
{
    ResultCode = 0;
    ResultString.clear();
    ResultHeaders.clear();
    ResponseBody.clear();
    ErrorText.clear();
}

bool HttpRequest::HTTPMethod(const QString& method, const QString& url)
{
    clearResults();
    const ExchangeLog log = Log ? currentLog() : ExchangeLog{};
    if (log.write)
        log.write(LogText.isEmpty() ? requestRecord(method, url) : LogText, true);

    const QUrl target(asciiUrl(url), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(qMax(0, Timeout));

    if (!MimeType.isEmpty())
        request.setRawHeader("Content-Type", MimeType.toUtf8());
    // Qt would name the machine's language (often "en"); the services' messages are
    // shown to the user as they come, so they are asked for in Russian.
    request.setRawHeader("Accept-Language", "ru-RU,ru");
    if (KeepAlive) {
        request.setRawHeader("Connection", "keep-alive");
        if (KeepAliveTimeout > 0)
            request.setRawHeader("Keep-Alive", QByteArray::number(KeepAliveTimeout));
    } else {
        request.setRawHeader("Connection", "close");
    }
    for (const QString& line : Headers) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toUtf8();
        if (name.isEmpty())
            continue;
        request.setRawHeader(name, line.mid(colon + 1).trimmed().toUtf8());
    }

    QNetworkAccessManager& nam = threadManager();
    const QByteArray verb = method.toUpper().toLatin1();
    const bool sendBody = !Document.isEmpty() || (verb != "GET" && verb != "HEAD" && verb != "DELETE");
    QNetworkReply* reply =
        sendBody ? nam.sendCustomRequest(request, verb, Document) : nam.sendCustomRequest(request, verb);
    const Limits defaults = (Deadline < 0 || MaxAnswerBytes < 0) ? limits() : Limits{};
    const int deadlineMs = Deadline >= 0 ? Deadline : defaults.deadlineMs;
    const qint64 maxBytes = MaxAnswerBytes >= 0 ? MaxAnswerBytes : defaults.maxAnswerBytes;

    // The body is taken as it arrives, so that its size is known before it is all held.
    QByteArray body;
    QString failure;
    auto take = [&] {
        if (!failure.isEmpty())
            return;
        body += reply->readAll();
        if (body.size() > maxBytes) {
            failure = QStringLiteral("Ответ сервера больше %1 байт").arg(maxBytes);
            reply->abort();
        }
    };
    // A bounded read buffer makes the network thread wait for this one instead of
    // queuing the whole answer ahead of it, so the size cap acts while bytes arrive.
    reply->setReadBufferSize(qint64(4) << 20);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            failure = QStringLiteral("Сервер не ответил полностью за %1 с").arg(deadlineMs / 1000.0);
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(std::max(0, deadlineMs));
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    take();

    const QNetworkReply::NetworkError error = reply->error();
    // Errors of the connection, not of an HTTP status: the answer did not come whole.
    const bool broken = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                        error == QNetworkReply::ProtocolUnknownError ||
                        error == QNetworkReply::ProtocolFailure;
    ResultCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (ResultCode != 0) {
        ResultString = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            ResultHeaders << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(value);
        ResponseBody = std::move(body);
    }
    // A body shorter than it said it would be (when it came as sent, not compressed).
    const QString encoding = ResultHeader(QStringLiteral("Content-Encoding"));
    bool lengthOk = false;
    const qint64 announced = ResultHeader(QStringLiteral("Content-Length")).toLongLong(&lengthOk);
    const bool shortBody =
        ResultCode != 0 && lengthOk && ResponseBody.size() < announced &&
        (encoding.isEmpty() || encoding.compare(QLatin1String("identity"), Qt::CaseInsensitive) == 0) &&
        verb != "HEAD" && ResultCode != 204 && ResultCode != 304;
    const QString errorString = reply->errorString();
    if (failure.isEmpty() && (broken || shortBody))
        failure = QStringLiteral("Соединение с сервером прервано до конца ответа (%1)").arg(errorString);
    delete reply;
    if (ResultCode != 0 && !failure.isEmpty()) {
        const QString why = failure;
        clearResults();
        ErrorText = why;
    } else if (ResultCode == 0) {
        ErrorText = failure.isEmpty() ? errorString : failure;
    }

    if (ResultCode != 0 && log.write) {
        log.write(ResultHeaders.join(kCrLf), false);
        log.write(ResponseText(), false);
    }
    return ResultCode != 0;
}

} // namespace platform
