/*
 * Appends exchange records to a log file chosen by marketplace name, and sends Wildberries
 * requests that record themselves through the same writer. A request goes out through
 * platform::HttpRequest, then FbsUnit notes a missing or unreadable answer before the caller gets
 * the text. Whether "LogWB.txt" exists is tested once before sending and again after the answer,
 * so a file created in between holds the answer without its request.
 */
#include "marketplaces/API_WB.h"

#include "common/ExchangeLog.h"
#include "marketplaces/FbsErrors.h"
#include "platform/AnswerLogText.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace API_WB {

QString MarketplaceLogPath(const QString& marketplace)
{
    if (marketplace == u"OZON"_s)
        return platform::homePath(u"LogOzon.txt"_s);
    if (marketplace == u"WB"_s)
        return platform::homePath(u"LogWB.txt"_s);
    return SUZ_Unit::LogFilePath();
}

bool MarketplaceLogExists(const QString& marketplace)
{
    return QFile::exists(MarketplaceLogPath(marketplace));
}

void WriteMarketplaceLog(const QString& text, const QString& marketplace, bool isRequest)
{
    if (marketplace != u"OZON"_s && marketplace != u"WB"_s) {
        SUZ_Unit::printlog(text, isRequest);
        return;
    }
    const QByteArray bytes = platform::toCp1251(SUZ_Unit::logRecord(text, isRequest));
    QFile file(MarketplaceLogPath(marketplace));
    // The log holds what was exchanged with the seller's credentials: the user's alone,
    // also when the user made the file with wider rights.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // The rights given to open() apply only when it creates the file. One that already exists
    // keeps its own, which the next step narrows.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, owner))
        return;
    // ReadUser and WriteUser are tolerated because Qt reports them for the current user beside the
    // owner bits. Without them in the mask the rights would be reset on each record.
    if ((file.permissions() & ~(owner | QFile::ReadUser | QFile::WriteUser)) != 0)
        file.setPermissions(owner);
    file.write(bytes);
}

QString WbApiRequest(const QString& method, const QString& baseAddress, const QString& path,
                     const QString& body, const QString& token, int& code, bool log, QString* retryHint)
{
    if (retryHint)
        retryHint->clear();
    const QString url = baseAddress + path;
    platform::HttpRequest http;
    http.KeepAliveTimeout = 300;
    http.Timeout = 10000;
    http.Log = false; // the marketplace logs below, not the operator's
    http.Headers << u"Authorization: "_s + token;
    const QString sent = body.trimmed();
    if (!sent.isEmpty())
        http.Document = sent.toUtf8();
    if (log && MarketplaceLogExists(u"WB"_s)) {
        WriteMarketplaceLog(http.Headers.join(u"\r\n"_s), u"WB"_s, true);
        WriteMarketplaceLog(method + u"  "_s + url, u"WB"_s, true);
        WriteMarketplaceLog(QString::fromUtf8(http.Document), u"WB"_s, true);
    }
    // Zeroed before sending, so the early return below cannot leave a code from the caller's
    // previous request.
    code = 0;
    const bool answered = http.HTTPMethod(method, url);
    FbsUnit::NoteNoAnswer(http);
    if (!answered)
        return {};
    code = http.ResultCode;
    const QString answer = http.ResponseText();
    // Logged before the readability check, so an answer rejected there still reaches the log.
    if (MarketplaceLogExists(u"WB"_s)) {
        WriteMarketplaceLog(http.ResultHeaders.join(u"\r\n"_s), u"WB"_s, false);
        WriteMarketplaceLog(platform::answerLogText(http.ResponseBody), u"WB"_s, false);
    }
    if (FbsUnit::NoteUnreadable(code, http.ResponseBody)) {
        code = 0;
        return {};
    }
    if (code == 429 && retryHint) {
        static const QString name = u"X-Ratelimit-Retry:"_s;
        for (const QString& line : http.ResultHeaders)
            if (line.startsWith(name, Qt::CaseInsensitive)) {
                *retryHint = QString::number(line.mid(name.size()).trimmed().toInt());
                // The first matching header wins. For example "x-ratelimit-retry: 12" gives "12".
                break;
            }
    }
    return answer;
}

} // namespace API_WB
