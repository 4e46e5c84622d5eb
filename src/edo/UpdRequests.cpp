/*
 * Sends three bearer-authorised requests for the outgoing UPD window, each on its own HttpRequest,
 * so no header or answer carries over between calls. An answer other than 200 comes back without
 * content, and the two name answers go straight to the UpdSources parsers, which turn malformed
 * JSON into an empty result.
 */
#include "edo/UpdRequests.h"

#include "common/Hosts.h"
#include "edo/UpdSources.h"
#include "platform/HttpRequest.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace EDO_OUT {

namespace {
const QString kCrLf = u"\r\n"_s;
}

QList<QPair<QString, QString>> GetNamesCisInfo(const QByteArray& body, const QString& token)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 60;
    http.Headers << u"Authorization: Bearer "_s + token;
    http.Document = body;
    const QString url = Hosts::TrueApi() + u"/api/v3/true-api/cises/info"_s;
    http.LogText = u"Method: POST"_s + kCrLf + u"Request: "_s + url + kCrLf + u"Content-Type: "_s +
                   http.MimeType + kCrLf + u"Connection: keep-alive"_s + kCrLf + u"Document: "_s +
                   QString::fromUtf8(body) + kCrLf + u"Headers: "_s + http.HeadersText();
    http.HTTPMethod(u"POST"_s, url);
    if (http.ResultCode != 200)
        return {};
    return UpdSources::ParseCisInfoNames(http.ResponseBody);
}

QString GetNameNK(const QString& gtin, const QString& token)
{
    platform::HttpRequest http;
    http.Log = false;
    http.KeepAliveTimeout = 300;
    http.Headers << u"Authorization: Bearer "_s + token;
    // Percent-encoding keeps a character such as & or # in the value from altering the query.
    http.HTTPMethod(u"GET"_s, Hosts::NationalCatalogue() + u"/v3/product?gtin="_s +
                                  QString::fromLatin1(QUrl::toPercentEncoding(gtin)));
    // A bare "{}" means no product; any other 200 body goes to the parser.
    if (http.ResultCode != 200 || http.ResponseBody.trimmed() == "{}")
        return {};
    return UpdSources::ParseNkName(http.ResponseBody);
}

HeldContent GetHeldContent(const QString& id, const QString& token)
{
    platform::HttpRequest http;
    http.Log = false;
    http.KeepAliveTimeout = 300;
    http.Headers << u"Authorization: Bearer "_s + token;
    http.HTTPMethod(u"GET"_s, Hosts::TrueApi() + u"/api/v3/true-api/elk/outgoing-documents/"_s +
                                  QString::fromLatin1(QUrl::toPercentEncoding(id)) + u"/content"_s);
    // The code is passed on even on failure, so the caller can tell no answer (0) from a refusal
    // such as 404.
    return {http.ResultCode, http.ResultCode == 200 ? http.ResponseBody : QByteArray()};
}

} // namespace EDO_OUT
