/*
 * Sends the True API requests for product cards and words their failures. The four request
 * functions all go through send, which adds the bearer line, picks the form of the log record and
 * returns code 0 with an empty answer when the exchange fails. ProductSearchTrueApi replaces the
 * answer by a message for any code but 200; the other three hand it on as it came, and
 * TrueApiErrorText can turn it into a message.
 */
#include "operator/ProductRequests.h"

#include "common/Hosts.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {

namespace {

const QString kCrLf = u"\r\n"_s;

// The kinds differ only in the text written to the log; the request itself is sent in the same
// way.
enum class Record
{
    Standard,      // method, request, content type, connection, header lines
    HeadersCrLf,   // the same with a CR LF after the header lines
    DocumentFirst, // method, request, content type, connection, document, header lines
};

// The header line and the document are set before the switch, because the log record is put
// together from the same http object. Setting them later would leave them out of the record.
TrueApiAnswer send(const QString& method, const QString& url, const QString& token, const QByteArray& body,
                   Record record)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 300;
    http.Headers << u"Authorization: Bearer "_s + token;
    http.Document = body;
    switch (record) {
    case Record::Standard:
        break;
    case Record::HeadersCrLf:
        http.LogText = http.requestRecord(method, url) + kCrLf;
        break;
    case Record::DocumentFirst:
        http.LogText = u"Method: "_s + method + kCrLf + u"Request: "_s + url + kCrLf + u"Content-Type: "_s +
                       http.MimeType + kCrLf + u"Connection: keep-alive"_s + kCrLf + u"Document: "_s +
                       QString::fromUtf8(body) + kCrLf + u"Headers: "_s + http.HeadersText();
        break;
    }
    TrueApiAnswer a;
    // The default answer already says "no answer": code 0 and an empty text.
    if (!http.HTTPMethod(method, url))
        return a;
    a.code = http.ResultCode;
    a.answer = http.ResponseText();
    return a;
}

// The fallback is used only when the answer is not a JSON object. An object is read for
// "error_message" even if it has none, and the fallback is not used then.
QString errorMessage(const QString& answer, const QString& fallback)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc || !doc->is_object())
        return fallback;
    return platform::jsontext::text(*doc, "error_message");
}

} // namespace

TrueApiAnswer ProductSearchTrueApi(int limit, int offset, int page, const QString& group,
                                   const QString& token)
{
    TrueApiAnswer a =
        send(u"GET"_s,
             Hosts::TrueApi() + u"/api/v3/product/search?limit="_s + QString::number(limit) + u"&offset="_s +
                 QString::number(offset) + u"&page="_s + QString::number(page) + u"&pg="_s + group,
             token, {}, Record::Standard);
    // From here on the answer is a message and not JSON unless the code is 200, so a caller must
    // test the code before parsing. A 403 shows the raw answer; other codes show only its
    // error_message.
    if (a.code == 0)
        a.answer = u"ОШИБКА! Сервер \"Честного знака\" не доступен или отсутствует интернет"_s;
    else if (a.code == 403)
        a.answer = u"ОШИБКА!  Описание: "_s + a.answer;
    else if (a.code != 200)
        a.answer = u"ОШИБКА!  при получения GTIN. ("_s + QString::number(a.code) + u"). Описание: "_s +
                   errorMessage(a.answer, u"unknown error"_s);
    return a;
}

TrueApiAnswer ProductGtinTrueApi(bool includeSubaccount, int limit, int page, const QString& group,
                                 const QString& token)
{
    return send(u"GET"_s,
                Hosts::TrueApi() + u"/api/v4/true-api/product/gtin?includeSubaccount="_s +
                    (includeSubaccount ? u"true"_s : u"false"_s) + u"&limit="_s + QString::number(limit) +
                    u"&page="_s + QString::number(page) + u"&pg="_s + group,
                token, {}, Record::Standard);
}

TrueApiAnswer ProductInfoTrueApi(const QStringList& gtins, const QString& token)
{
    // Made an array explicitly, so that an empty list goes out as {"gtins":[]} and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& gtin : gtins)
        list.push_back(gtin.toStdString());
    const nlohmann::ordered_json body{{"gtins", list}};
    return send(u"POST"_s, Hosts::TrueApi() + u"/api/v4/true-api/product/info"_s, token,
                QByteArray::fromStdString(body.dump()), Record::DocumentFirst);
}

TrueApiAnswer GetRequestTrueApi(const QString& url, const QString& token)
{
    // The URL is used as given, so it must already contain the host.
    return send(u"GET"_s, url, token, {}, Record::HeadersCrLf);
}

QString TrueApiErrorText(const QString& answer, int code)
{
    if (code == 0)
        return u"Сервер честного знака не отвечает или отсутствует интернет"_s;
    // With no fallback text, an unreadable answer with code 500 gives "Ошибка (500).  " and
    // nothing after it.
    return u"Ошибка ("_s + QString::number(code) + u").  "_s + errorMessage(answer, QString());
}

} // namespace SUZ_Unit
