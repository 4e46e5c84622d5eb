/*
 * Carries an outgoing UPD through EDO lite: upload, fetch of the held content, signature post and
 * print form, and checks the lines and codes around those steps. The id returned by the upload is
 * what the later requests put into their paths. Each request starts with the same prepared
 * settings and then sets its own MIME type, answer limit and logging. The checks and question
 * texts use no network and work on the lines or lists they are given.
 */
#include "edo/UpdSend.h"

#include "common/Hosts.h"
#include "edo/UpdLines.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"

#include <QUrl>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace EDO_OUT {

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kOzonInn = u"7704217370"_s;

// An id inside a URL path: percent-encoded, so an id never changes the path.
QString pathPart(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Common settings of the requests here. It has to run before a caller's own settings, because it
// sets the answer limit that the content and print requests then lift with -1.
void prepare(platform::HttpRequest& http, const QString& token)
{
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MaxAnswerBytes = kMaxAnswerBytes;
    http.Headers << u"Authorization: Bearer "_s + token;
}

QString outgoingUrl(const QString& tail)
{
    return Hosts::TrueApi() + u"/api/v3/true-api/edo/outgoing-documents"_s + tail;
}

// The message of one element of the bare-array form: its "err_message", replaced by a
// blank and the inner message when that text is itself a JSON object carrying one.
QString bareMessage(const nlohmann::json& element)
{
    const QString message = platform::jsontext::text(element, "err_message");
    const nlohmann::json inner = platform::jsontext::parseOrDiscarded(message);
    if (inner.is_object()) {
        QString nested = platform::jsontext::text(inner, "err_message");
        // The inner object may name its text either way; "err_message" wins when both are filled.
        if (nested.isEmpty())
            nested = platform::jsontext::text(inner, "error_message");
        if (!nested.isEmpty())
            return u" "_s + nested;
    }
    // A message that is plain text, or JSON without a usable inner message, is returned unchanged.
    return message;
}

} // namespace

QString FormFileName(const QString& fileName)
{
    QString out = fileName;
    out.remove(u'"');
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

// The empty line ends the part's header, and the CR LF before the closing delimiter belongs to the
// delimiter, so the document's bytes arrive exactly as given. The 256 extra bytes only spare
// reallocation; a long file name still fits because the array grows.
QByteArray MultipartBody(const QByteArray& document, const QString& fileName)
{
    const QByteArray crlf = "\r\n";
    const QByteArray delimiter = QByteArray("--") + kBoundary;
    QByteArray body;
    body.reserve(document.size() + 256);
    body += delimiter + crlf;
    body += "Content-Disposition: form-data; name=\"content\"; filename=\"" +
            FormFileName(fileName).toUtf8() + "\"" + crlf;
    body += "content-type: application/xml" + crlf;
    body += crlf;
    body += document;
    body += crlf + delimiter + "--" + crlf;
    return body;
}

// Success and failure share one return string, so the caller tells them apart by the "Ошибка ("
// beginning. Code 0 stands for no answer and is handled before the body is looked at.
QString UploadAnswer(int code, const QByteArray& answer)
{
    if (code == 200 || code == 201)
        return platform::jsontext::text(platform::jsontext::parseOrDiscarded(answer), "id");
    QString out = u"Ошибка ("_s + QString::number(code) + u")! "_s;
    if (code == 0)
        return out + u" Нет ответа от сервера ЭДО лайт. Проверьте доступность интернета"_s;
    // Two error shapes are read: a bare array of objects, recognised by its first two characters,
    // and an object with an "errors" array. The shape also decides which message field is read
    // below.
    const bool bare = answer.startsWith("[{");
    const nlohmann::json doc = platform::jsontext::parseOrDiscarded(answer);
    const nlohmann::json& errors = bare ? doc : platform::jsontext::member(doc, "errors");
    // Covers an answer that is not JSON as well as an object without the array; the raw text is
    // shown so the reason is not lost.
    if (!errors.is_array()) {
        const QString text = QString::fromUtf8(answer);
        return out + u" Не удалось расшифровать содержание ошибки"_s + kCrLf + text;
    }
    for (const nlohmann::json& element : errors)
        out += (bare ? bareMessage(element) : platform::jsontext::text(element, "error_message")) + kCrLf;
    return out;
}

QString PostOutgoingEDO(const QByteArray& document, const QString& fileName, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    // Must name the same boundary that MultipartBody writes, or the server cannot find the part.
    http.MimeType = u"multipart/form-data; boundary="_s + QLatin1String(kBoundary);
    http.Document = MultipartBody(document, fileName);
    const QString url = outgoingUrl({});
    // Built after the MIME type and body are set, since it quotes both.
    http.LogText = u"Method: POST\r\nRequest: "_s + url + u"\r\nContent-Type: "_s + http.MimeType + kCrLf +
                   u"Connection: keep-alive"_s + kCrLf + u"Document: "_s + QString::fromUtf8(http.Document) +
                   kCrLf + u"Headers: "_s + http.HeadersText() + kCrLf;
    http.HTTPMethod(u"POST"_s, url);
    return UploadAnswer(http.ResultCode, http.ResponseBody);
}

QByteArray GetOutgoingContentEDO(const QString& id, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    // The document may be large; it is taken whole up to the general answer limit.
    http.MaxAnswerBytes = -1;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    // Only the answer is recorded.
    const bool log = http.Log;
    // The setting is saved first, because it decides below whether the answer is written by hand.
    http.Log = false;
    http.HTTPMethod(u"GET"_s, Hosts::TrueApi() + u"/api/v3/true-api/elk/outgoing-documents/"_s +
                                  pathPart(id) + u"/content"_s);
    if (http.ResultCode != 200)
        return {};
    if (log) {
        platform::HttpRequest::writeLog(http.ResultHeaders.join(kCrLf), false);
        platform::HttpRequest::writeLog(http.ResponseText(), false);
    }
    return http.ResponseBody;
}

QString SignatureRefusal(const QByteArray& answer)
{
    const nlohmann::json doc = platform::jsontext::parseOrDiscarded(answer);
    const nlohmann::json& errors = platform::jsontext::member(doc, "errors");
    QString collected;
    if (errors.is_array())
        for (const nlohmann::json& element : errors)
            collected += platform::jsontext::text(element, "error_message") + kCrLf;
    // An empty array, or elements without a message, leaves nothing but line breaks, so the raw
    // answer is used instead.
    if (!collected.trimmed().isEmpty())
        return u"Документ отклонен по причине: \r\n"_s + collected;
    return u"Документ отклонен по причине: "_s + QString::fromUtf8(answer);
}

bool PostOutgoingSignature(const QString& id, const QString& base64, const QString& token, QString& message)
{
    platform::HttpRequest http;
    prepare(http, token);
    http.MimeType = u"text/plain"_s;
    // Tells the server that the text/plain body is Base64 rather than the raw signature.
    http.Headers << u"Content-encoding:base64"_s;
    http.Document = base64.toLatin1();
    const bool log = http.Log;
    http.Log = false;
    http.HTTPMethod(u"POST"_s, outgoingUrl(u"/"_s + pathPart(id) + u"/signature"_s));
    // Without an answer there are no headers or text to record.
    if (log && http.ResultCode != 0) {
        platform::HttpRequest::writeLog(http.ResultHeaders.join(kCrLf), false);
        platform::HttpRequest::writeLog(http.ResponseText(), false);
    }
    // Cleared first, so that a success leaves no text from an earlier attempt.
    message.clear();
    if (http.ResultCode == 0) {
        message = u"Не удалось подписать документ. Сервер ЭДО не доступен"_s;
        return false;
    }
    // Even a 200 counts as a refusal here, unlike in the upload.
    if (http.ResultCode == 201)
        return true;
    message = SignatureRefusal(http.ResponseBody);
    return false;
}

QByteArray GetOutgoingPrint(const QString& id, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    http.MaxAnswerBytes = -1;
    http.MimeType = u"application/pdf"_s;
    http.Log = false;
    http.HTTPMethod(u"GET"_s, outgoingUrl(u"/"_s + pathPart(id) + u"/print"_s));
    return http.ResultCode == 200 ? http.ResponseBody : QByteArray();
}

// Lines without codes are counted on their own and kept out of the mismatches, so one line never
// raises both questions. The row number shown is the position in the vector from 1, not the line's
// own number field.
KizQuantity CheckKizLines(const std::vector<UpdLine>& lines, QChar decimalSeparator)
{
    KizQuantity out;
    const auto noCodes = [](const QString& kiz) { return kiz.isEmpty() || kiz == u"0"; };
    for (const UpdLine& line : lines)
        if (noCodes(line[colKiz]))
            ++out.withoutCodes;
    for (size_t i = 0; i < lines.size(); ++i) {
        const UpdLine& line = lines[i];
        if (noCodes(line[colKiz]))
            continue;
        const auto qty = UpdLines::number(line[colQty], decimalSeparator);
        const auto kiz = UpdLines::number(line[colKiz], decimalSeparator);
        // With a comma separator "2,000" against "2" passes and against "3" is a mismatch. A value
        // that is not a number on either side is a mismatch too.
        if (qty && kiz && *qty == *kiz)
            continue;
        ++out.mismatches;
        if (out.mismatches <= 10)
            out.list += u"Строка "_s + QString::number(i + 1) + u"\tКоличество "_s + line[colQty] +
                        u"\tКодов "_s + line[colKiz] + kCrLf;
    }
    // With 12 mismatches the list holds ten rows and then "и еще в 2 строках".
    if (out.mismatches > 10)
        out.list += u"и еще в "_s + QString::number(out.mismatches - 10) + u" строках"_s;
    return out;
}

QString WithoutCodesQuestion(int count)
{
    return u"ВНИМАНИЕ!\r\nНе для всех товаров (всего "_s + QString::number(count) +
           u") указаны коды маркировки\r\nОтправить УПД без кодов маркировки?"_s;
}

QString MismatchQuestion(const QString& list)
{
    return u"ВНИМАНИЕ!\r\nКоличество кодов маркировки не соответствует количеству товаров\r\n\r\n"_s + list +
           u"\r\n\r\nОтправить УПД c несоответствиями?"_s;
}

QString OzonCheckQuestion()
{
    return u"ВНИМАНИЕ!\r\nВы подписываете готовый УПД от OZON, в котором могут быть ошибки \r\n\r\n"
           u"Проверить документ на наличие выбывших кодов и их дубликатов?"_s;
}

// The two lists are paired by position. Owner and status are judged separately, so a retired code
// owned by OZON raises both ozon and retired, and the sum of the counters can exceed the number of
// codes.
CodeReasons CountReasons(const QStringList& statuses, const QStringList& owners,
                         const QString& participantInn)
{
    CodeReasons out;
    const QString inn = participantInn.trimmed();
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        // A list of owners that is too short gives an empty owner instead of an out-of-range
        // access.
        const QString owner = owners.value(i);
        const QString status = statuses.at(i);
        if (owner == kOzonInn)
            ++out.ozon;
        else if (owner != inn)
            ++out.owner;
        if (status != u"В ОБОРОТЕ" && status != u"ВЫБЫЛ")
            ++out.status;
        if (status == u"ВЫБЫЛ")
            ++out.retired;
    }
    return out;
}

// Entries follow the order of the lines, and a GTIN on several lines gives several entries. The
// price is compared as text, so with a comma separator "0,00" is skipped.
std::vector<StoredPrice> PricesToStore(const std::vector<UpdLine>& lines, QChar decimalSeparator)
{
    std::vector<StoredPrice> out;
    const QString zero = u"0"_s + decimalSeparator + u"00"_s;
    for (const UpdLine& line : lines) {
        const QString price = line[colPrice];
        if (price.isEmpty() || price == zero || line[colGtin].trimmed().isEmpty())
            continue;
        out.push_back({line[colGtin], price, line[colRate]});
    }
    return out;
}

} // namespace EDO_OUT
