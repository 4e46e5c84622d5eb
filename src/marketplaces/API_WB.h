#pragma once
#include <QString>

// The Wildberries request with an explicit token and the marketplace log writer,
// shared by the marketplace window and the access checks.
namespace API_WB {

// The marketplace logs in the home folder: "LogOzon.txt" (OZON's requests and the
// code-information answers) and "LogWB.txt" (Wildberries'); any other marketplace
// name writes to the operator exchange log "GridLog.txt". The request routines write a
// log only while its file exists: the user switches a log on by creating the file.
QString MarketplaceLogPath(const QString& marketplace);
bool MarketplaceLogExists(const QString& marketplace);

// Appends one record in the exchange log's layout (time, " --> " or " <-- ", the
// text with its secrets masked, 33 "=" or "-", an empty line), creating the file
// readable by the user alone when missing. A failure is swallowed: the request goes on.
void WriteMarketplaceLog(const QString& text, const QString& marketplace, bool isRequest);

// A Wildberries request: `method` ("GET", "POST", "PUT", "PATCH", "DELETE") to
// baseAddress + path (a root ending in "/" and a relative path), the header line
// "Authorization: " + token, the body trimmed and sent as UTF-8, 10 s without progress
// at most (the exchange's deadline and answer cap from [Hosts] as for every request).
// Returns the answer decoded from UTF-8 and sets `code` to its HTTP status, or 0 and an
// empty answer when none came (also one over [Hosts] MaxAnswerMB, cut off or late, or a
// success that is no JSON: FbsUnit::NoteUnreadable).
// `retryHint` receives the decimal wait of a 429 answer's "X-Ratelimit-Retry" (0 when
// it is no number), empty otherwise. With `log` and "LogWB.txt" present the request is
// logged; the answer is logged whenever that file exists, a long one by its head and
// size as the exchange log takes it (platform::answerLogText).
QString WbApiRequest(const QString& method, const QString& baseAddress, const QString& path,
                     const QString& body, const QString& token, int& code, bool log,
                     QString* retryHint = nullptr);

} // namespace API_WB
