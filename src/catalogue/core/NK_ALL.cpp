/*
 * Builds and sends the requests to the national catalogue and puts its answers into words for the
 * user. A caller fills a Request and Send does the rest: it adds the key or the bearer token as
 * the auth mode asks, prepares the log record and returns an Answer. GenerateGtinsNK, PostFeed and
 * FeedStatusText are ready-made requests on top of Send, while the text functions work on a code
 * or an answer alone and need no network. The one lasting state is the replaceable clock that
 * dates the stored feed ids.
 */
#include "catalogue/core/NK_ALL.h"

#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkCardFeed.h"
#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"

using namespace Qt::StringLiterals;

namespace NK_ALL {

namespace {

const QString kCrLf = u"\r\n"_s;

// The holder is a static returned by reference, so setFeedClock can replace what WriteFeedId later
// reads. An empty holder stands for the system time.
std::function<QDateTime()>& feedClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// A key of blanks counts as no key, and one filled in for a request of another auth mode is
// ignored.
bool hasApiKey(const Request& r)
{
    return (r.auth == Auth::ApiKeyElseBearer || r.auth == Auth::ApiKeyAndBearer) &&
           !r.apikey.trimmed().isEmpty();
}

bool sendsBearer(const Request& r)
{
    // ApiKeyElseBearer sends one of the two, with the token as the fallback for a blank key.
    // ApiKeyAndBearer sends the token in any case and the key when there is one.
    switch (r.auth) {
    case Auth::Bearer:
    case Auth::ApiKeyAndBearer:
        return true;
    case Auth::ApiKeyElseBearer:
        return !hasApiKey(r);
    case Auth::None:
        return false;
    }
    return false;
}

// The headers and the content type are read from http, so it must be filled before this call; the
// record would otherwise lack them.
QString logText(const Request& r, const QString& url, const platform::HttpRequest& http)
{
    const QString method = u"Method: "_s + r.method;
    const QString request = u"Request: "_s + url;
    const QString type = u"Content-Type: "_s + http.MimeType;
    const QString connection = u"Connection: keep-alive"_s;
    const QString headers = u"Headers: "_s + http.HeadersText();
    const QString document = u"Document: "_s + QString::fromUtf8(r.body);
    switch (r.log) {
    // The body stands before the headers and is left out when empty. Joining the list leaves no
    // line break at the end, unlike the fixed records further down.
    case LogRecord::Catalogue: {
        QStringList lines{method, request, type, connection};
        if (!r.body.isEmpty())
            lines << document;
        lines << headers;
        return lines.join(kCrLf);
    }
    case LogRecord::Publication: {
        QStringList lines{method, request, type, connection};
        if (!r.body.isEmpty())
            lines << u"Document"_s + QString::fromUtf8(r.body);
        lines << headers;
        return lines.join(kCrLf);
    }
    case LogRecord::CardRequest:
        return method + kCrLf + request + kCrLf + type + kCrLf + connection + kCrLf + headers + kCrLf;
    // The body comes right after the address, and its line is kept even when the body is empty.
    case LogRecord::Lookup:
        return method + kCrLf + request + kCrLf + document + kCrLf + type + kCrLf + connection + kCrLf +
               headers + kCrLf;
    case LogRecord::HeadersThenBody:
        return method + kCrLf + request + kCrLf + type + kCrLf + connection + kCrLf + headers + kCrLf +
               QString::fromUtf8(r.body);
    // These two records have no request text; Send switches the logging off for them instead of
    // calling this function.
    case LogRecord::AnswerOnly:
    case LogRecord::None:
        break;
    }
    return {};
}

// result of an answer: an object, or a text that holds one.
nlohmann::json resultOf(const QString& answer)
{
    // The result is returned as a copy because the parsed document is local and ends with this
    // call; a reference into it would be left dangling.
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return {};
    const nlohmann::json& result = platform::jsontext::member(*doc, "result");
    // A text is parsed a second time, so "{\"errors\":[]}" in quotes gives the same object as one
    // written directly. A text that cannot be parsed gives null.
    if (result.is_string()) {
        const auto inner = platform::jsontext::parse(platform::jsontext::text(result));
        return inner ? *inner : nlohmann::json();
    }
    return result;
}

} // namespace

QString Answer::header(const QString& name) const
{
    // The colon is part of the prefix, so asking for "Retry" does not match "Retry-After: 30",
    // while "retry-after" does and gives "30". The first matching line wins.
    const QString prefix = name + u':';
    for (const QString& line : headers)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size()).trimmed();
    return {};
}

bool LogRecordNamed(const QString& name, LogRecord fallback, LogRecord& record)
{
    static const QHash<QString, LogRecord> names{
        {u"catalogue"_s, LogRecord::Catalogue},
        {u"cardRequest"_s, LogRecord::CardRequest},
        {u"lookup"_s, LogRecord::Lookup},
        {u"publication"_s, LogRecord::Publication},
        {u"headersThenBody"_s, LogRecord::HeadersThenBody},
        {u"answerOnly"_s, LogRecord::AnswerOnly},
        {u"none"_s, LogRecord::None},
    };
    // An empty name is not an error: it selects the caller's fallback.
    if (name.isEmpty()) {
        record = fallback;
        return true;
    }
    // Names are matched with their case. An unknown one returns false and leaves the caller's
    // record as it was.
    const auto it = names.constFind(name);
    if (it == names.constEnd())
        return false;
    record = *it;
    return true;
}

QString RequestUrl(const Request& r)
{
    if (!hasApiKey(r))
        return r.url;
    // An address that already has a query, such as one ending in "?quantity=5", gets "&apikey=", a
    // plain one "?apikey=". The key is trimmed here because hasApiKey tests it trimmed too.
    return r.url + (r.url.contains(u'?') ? u"&apikey="_s : u"?apikey="_s) + r.apikey.trimmed();
}

Answer Send(const Request& r)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = r.keepAliveTimeout;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.Headers << r.headers;
    if (sendsBearer(r))
        http.Headers << u"Authorization: Bearer "_s + r.token;
    http.Document = r.body;
    http.MaxAnswerBytes = r.maxAnswerBytes;
    // The address is built once, so the one logged is the one requested. The log text comes last,
    // after the headers are complete.
    const QString url = RequestUrl(r);
    if (r.log == LogRecord::None)
        http.Log = false;
    else if (r.log == LogRecord::AnswerOnly)
        http.LogRequest = false;
    else
        http.LogText = logText(r, url, http);

    Answer a;
    // When the call fails, the answer goes back as it was constructed, with no code, headers or
    // body taken over.
    if (!http.HTTPMethod(r.method, url))
        return a;
    a.code = http.ResultCode;
    a.headers = http.ResultHeaders;
    // The body lands in one of the two fields: a caller that sets keepBytes must read bytes, since
    // text is not filled. The bytes are moved to spare a copy, so http's body must not be used
    // afterwards.
    if (r.keepBytes)
        a.bytes = std::move(http.ResponseBody);
    else
        a.text = http.ResponseText();
    return a;
}

QString HttpResultText(int code)
{
    switch (code) {
    // 0 is no HTTP code; it stands for a request that got no answer.
    case 0:
        return u"Запрос не отправлен. Проверьте доступность интернета"_s;
    case 200:
        return u"ОК"_s;
    case 304:
        return u"Страница не изменилась"_s;
    case 400:
        return u"Ошибка в параметрах запроса"_s;
    case 401:
        return u"Не авторизован, в запросе отсутствует apikey/token"_s;
    case 403:
        return u"Нет доступа к запрашиваемой информации"_s;
    case 404:
        return u"Запрашиваемая информация не найдена"_s;
    case 413:
        return u"Размер запроса превышает лимит"_s;
    case 429:
        return u"Превышен лимит запросов к API"_s;
    case 500:
        return u"Внутренняя ошибка сервера"_s;
    case 501:
        return u"Метод не существует"_s;
    case 503:
        return u"Сервис недоступен. Повторите запрос позже"_s;
    default:
        return u"Не известная ошибка"_s;
    }
}

// The names are matched with their case, and an unknown or empty one is shown as waiting.
// FeedStatusMessage recognises a refusal by the caption returned here, so the wording for
// "Rejected" must be changed in both places together.
QString FeedStatusCaption(const QString& status)
{
    if (status == u"Received"_s)
        return u"На модерации"_s;
    if (status == u"Moderated"_s)
        return u"Прошел модерацию"_s;
    if (status == u"Signed"_s)
        return u"Подписан"_s;
    if (status == u"Rejected"_s)
        return u"Запрос отклонен"_s;
    return u"Ожидает обработки"_s;
}

QString ResultErrorsText(const QString& answer)
{
    const nlohmann::json result = resultOf(answer);
    const nlohmann::json& errors = platform::jsontext::member(result, "errors");
    // Empty text means that no list of errors was found, which is also the outcome for an
    // unreadable answer, so it does not prove success. A message that is found ends with a line
    // break, the last one included.
    if (!errors.is_array())
        return {};
    QString text;
    for (const nlohmann::json& e : errors)
        text += platform::jsontext::text(e, "message") + kCrLf;
    return text;
}

Answer GenerateGtinsNK(int quantity, const QString& inn, const QString& token)
{
    Request r;
    r.method = u"POST"_s;
    r.url = Hosts::NationalCatalogue() + u"/v3/generate-gtins?quantity="_s + QString::number(quantity);
    // The participant's own key is preferred. With a blank INN there is no section to read it
    // from, the key stays empty and the token is sent instead.
    r.auth = Auth::ApiKeyElseBearer;
    r.token = token;
    if (!inn.trimmed().isEmpty())
        r.apikey = AppSettings::read(inn.trimmed(), CatalogueSettings::apikeyGS);
    r.keepAliveTimeout = 300;
    return Send(r);
}

Answer PostFeed(const QString& feed, const QString& token)
{
    Request r;
    r.method = u"POST"_s;
    r.url = Hosts::NationalCatalogue() + u"/v3/feed"_s;
    r.token = token;
    // The packaging levels' feeds leave as every card feed does, their texts cleaned.
    r.body = NkCardFeed::Outgoing(feed).toUtf8();
    r.keepAliveTimeout = 120;
    return Send(r);
}

// The checks run from the outside in: no connection, a refused request, an unreadable answer, and
// then the feed's own status. The later steps rely on code 200 and on a result that holds a
// status.
QString FeedStatusMessage(int code, const QString& answer)
{
    if (code == 0)
        return u"Не удалось получить статус фида. Национальный каталог не доступен"_s;
    if (code != 200)
        return u"Не удалось получить статус фида, ошибка ("_s + QString::number(code) + u")"_s + kCrLf +
               u"Возможно этот фид создавался другой организацией"_s;
    const auto doc = platform::jsontext::parse(answer);
    const nlohmann::json result = doc ? platform::jsontext::member(*doc, "result") : nlohmann::json();
    // A feed's status is the text "status" of the answer's object "result": an answer
    // without one (a page of text, a cut or empty body, a result with no status) says
    // nothing of the feed, and showing it as waiting would tell the user something the
    // catalogue never said.
    if (!platform::jsontext::member(result, "status").is_string())
        return u"Не удалось получить статус фида, ошибка ("_s + QString::number(code) + u")"_s + kCrLf +
               u"Ответ национального каталога не прочитан"_s;
    const QString caption = FeedStatusCaption(platform::jsontext::text(result, "status"));
    if (caption != u"Запрос отклонен"_s)
        return u"Статус фида: "_s + caption;
    const nlohmann::json& details = platform::jsontext::member(result, "error_details");
    QString lines;
    const nlohmann::json& items = platform::jsontext::member(details, "items");
    if (items.is_array()) {
        // A line is written per error, not per item: an item with two errors gives two lines that
        // both begin with its GTIN. Items without an error list are skipped.
        for (const nlohmann::json& item : items) {
            const nlohmann::json& errors = platform::jsontext::member(item, "errors");
            if (!errors.is_array())
                continue;
            for (const nlohmann::json& e : errors)
                lines += platform::jsontext::text(item, "gtin") + u"  "_s +
                         platform::jsontext::text(e, "text") + kCrLf;
        }
    }
    // The general reason stands on a line of its own, before the lines of the single cards.
    return u"Запрос отклонен по причине: "_s + kCrLf + platform::jsontext::text(details, "commonError") +
           kCrLf + lines;
}

// Failures come back as text like the status itself, so the caller can show the result without
// looking at a code.
QString FeedStatusText(const QString& feedId, const QString& token)
{
    Request r;
    // The "&" right after "?" is the catalogue's own form of this query.
    r.url = Hosts::NationalCatalogue() + u"/v3/feed-status?&feed_id="_s + feedId + u"&verbose=true"_s;
    r.token = token;
    r.keepAliveTimeout = 300;
    const Answer a = Send(r);
    return FeedStatusMessage(a.code, a.text);
}

QString FeedKey(const QDateTime& when)
{
    // In Qt "hh" without an AM/PM mark runs from 00 to 23, so seven minutes and nine seconds past
    // two in the afternoon ends the key with "_14:07:09__feed_id".
    return when.toString(u"dd.MM.yyyy_hh:mm:ss"_s) + QString::fromLatin1(CatalogueSettings::FeedKeySuffix);
}

bool WriteFeedId(const QString& feedId)
{
    // The first pair of brackets fetches the holder and the second runs the clock in it; calling
    // an empty std::function would throw, hence the test before.
    const QDateTime now = feedClock() ? feedClock()() : QDateTime::currentDateTime();
    return CatalogueSettings::WriteFeedKey(FeedKey(now), feedId);
}

// Passing an empty function brings back the system time.
void setFeedClock(std::function<QDateTime()> clock)
{
    feedClock() = std::move(clock);
}

} // namespace NK_ALL
