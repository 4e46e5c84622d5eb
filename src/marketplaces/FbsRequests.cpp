/*
 * Sends the marketplace window's requests and hands back the answer text, with its status in
 * `code`. Both POSTs take the same path: the body goes in as UTF-8, `code` is zeroed, the request
 * is sent, NoteNoAnswer is given the outcome, and only then is the status copied, so a failed send
 * leaves zero and an empty text. The places-of-activity query goes through PlacesOfActivity
 * instead and takes the operator token from Shoes::TokenCRPT, while the POSTs get their
 * credentials as parameters.
 */
#include "marketplaces/FbsRequests.h"

#include "common/Hosts.h"
#include "common/Shoes.h"
#include "documents/PlacesOfActivity.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsErrors.h"
#include "platform/AnswerLogText.h"
#include "platform/HttpRequest.h"

using namespace Qt::StringLiterals;

namespace FbsUnit {

QString OzonApiRequest(const QString& path, const QString& body, const QString& clientId,
                       const QString& apiKey, int& code, bool log)
{
    const QString url = Hosts::Ozon() + path;
    platform::HttpRequest http;
    http.KeepAliveTimeout = 300;
    http.Log = false; // the marketplace logs below, not the operator's
    http.MimeType.clear();
    http.Headers << u"Content-Type: application/json; charset=UTF-8"_s;
    const QStringList credentials{u"Client-Id: "_s + clientId, u"Api-Key: "_s + apiKey};
    http.Headers << credentials;
    if (!body.isEmpty())
        http.Document = body.toUtf8();
    if (log && API_WB::MarketplaceLogExists(u"OZON"_s)) {
        API_WB::WriteMarketplaceLog(credentials.join(u"\r\n"_s), u"OZON"_s, true);
        API_WB::WriteMarketplaceLog(u"POST  "_s + url, u"OZON"_s, true);
        API_WB::WriteMarketplaceLog(QString::fromUtf8(http.Document), u"OZON"_s, true);
    }
    // Zeroed before the send, so the early return below cannot leave the caller with the status of
    // an earlier call.
    code = 0;
    const bool answered = http.HTTPMethod(u"POST"_s, url);
    NoteNoAnswer(http);
    if (!answered)
        return {};
    code = http.ResultCode;
    const QString answer = http.ResponseText();
    if (API_WB::MarketplaceLogExists(u"OZON"_s)) {
        API_WB::WriteMarketplaceLog(http.ResultHeaders.join(u"\r\n"_s), u"OZON"_s, false);
        API_WB::WriteMarketplaceLog(platform::answerLogText(http.ResponseBody), u"OZON"_s, false);
    }
    // Comes after the logging, so the log still shows an answer that is dropped here.
    if (NoteUnreadable(code, http.ResponseBody)) {
        code = 0;
        return {};
    }
    return answer;
}

QString CisesInfoRequest(const QString& body, const QString& token, int& code)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 120;
    http.Log = false;
    http.Headers << u"Authorization: Bearer "_s + token;
    http.Document = body.toUtf8();
    code = 0;
    const bool answered = http.HTTPMethod(u"POST"_s, Hosts::TrueApi() + u"/api/v3/true-api/cises/info"_s);
    NoteNoAnswer(http);
    if (!answered)
        return {};
    code = http.ResultCode;
    if (API_WB::MarketplaceLogExists(u"OZON"_s))
        API_WB::WriteMarketplaceLog(platform::answerLogText(http.ResponseBody), u"OZON"_s, false);
    // There is no NoteUnreadable step as in OzonApiRequest: the text goes back with its status
    // whatever it holds, and the reader decides whether it is JSON.
    return http.ResponseText();
}

ModsAnswer GetModsTrueApi(const QString& productGroups)
{
    const PlacesOfActivity::Answer answer =
        PlacesOfActivity::GetModList(Shoes::TokenCRPT, productGroups, false);
    return {answer.code, answer.code == 0 ? QString() : answer.text};
}

} // namespace FbsUnit
