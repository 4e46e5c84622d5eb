#pragma once
#include "operator/CisInfoList.h"
#include "operator/OperatorToken.h"
#include "platform/HttpRequest.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QObject;
class QThread;

namespace platform {
class StringGrid;
}

namespace SUZ_Unit {

// "yyyy-mm-dd…" → "dd.mm.yyyy"; a text of fewer than 10 characters gives "". The
// characters between the fields are not examined.
QString IsoDateToStr(const QString& text);

// The codes as a JSON array of strings, written without blanks by the JSON writer
// (so a quote, a backslash or a group separator in a code is escaped); "[]" for none.
QByteArray CodeArray(const QStringList& codes);

} // namespace SUZ_Unit

// The operator's code queries: status, owner, product and packaging of marking codes,
// and a code's history. The request routines only exchange; the range routines read
// the answers into the main window's code grid (sgKod, titles in sgKodZ).
namespace CisQueries {

using SUZ_Unit::TrueApiAnswer;

// POST cises/short/list with the body unchanged (keep-alive 120 s).
TrueApiAnswer InfoCIS_Short(const QByteArray& body, const QString& token, bool log);
// POST cises/history?cis=<code already percent-encoded>, no body (keep-alive 120 s).
TrueApiAnswer InfoCIS_History(const QString& encodedCis, const QString& token, bool log);
// POST cises/info with the body unchanged (keep-alive 120 s).
TrueApiAnswer InfoCIS_Full(const QByteArray& body, const QString& token, bool log);
// POST cises/info with the body unchanged (keep-alive 300 s).
TrueApiAnswer GetInfoCIS(const QByteArray& body, const QString& token, bool log);

struct Grids
{
    platform::StringGrid& sgKod;
    platform::StringGrid& sgKodZ;
};

// Short status of rows first..last (inclusive) of column 1, untrimmed, into column 3
// of the rows whose code equals the answer's; nothing is shown.
void InfoStatusAllCIS(Grids grids, int first, int last, const QString& token, bool log);

// Status and data of rows first..last into the columns of the status layout (25
// columns, 14 for a marketplace grid). True when the grid was filled from a 200
// answer; code is the result code, 0 without an answer, 998 for an empty 200 answer,
// 999 for one without elements (or not JSON). An error answer with "error_message"
// shows "Ошибка (<code>): <text>"; one with a list of per-code errors marks their
// rows "ERROR". An answer that cannot be read leaves the grid as it was. A 401 shows
// nothing (the caller reports the failed check) and drops the refused token
// (TokenState::tokenRefused).
//
// In a walk over many blocks `ahead` asks for the next block (rows last+1..nextLast)
// as soon as this one is answered well, so that it is on its way while this one is
// written; its token and log are then the ones used.
class RangeFetcher;
bool InfoRangeCISTrueApi(Grids grids, int first, int last, bool marketplace, int& code, const QString& token,
                         bool log, RangeFetcher* ahead = nullptr, int nextLast = -1);

// One block's exchange and its reading, without the grid (any thread may run it): the
// answer, and its elements when it is a 200 answer with a body.
struct RangeAnswer
{
    TrueApiAnswer answer;
    std::optional<std::vector<CisInfo>> list;
    qint64 parseMs = 0;
};

// The blocks of a long check asked for on a thread of their own, one block ahead of
// the grid: while the main thread writes one block's answer, the next one is on its
// way. The main thread waits for a block under the user's wait; its stop ends the
// exchange as it ends one of the main thread, and every later one of the walk.
class RangeFetcher
{
public:
    RangeFetcher(const QString& token, bool log);
    ~RangeFetcher();
    RangeFetcher(const RangeFetcher&) = delete;
    RangeFetcher& operator=(const RangeFetcher&) = delete;

    // Starts asking for the block of these codes, which begins at row `first`.
    void start(int first, const QStringList& codes);
    // The answer for the block at `first`: the one started, if it was started with
    // the same codes, or asked for now; waited for under the user's wait.
    RangeAnswer take(int first, const QStringList& codes);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QString m_url;
    QString m_token;
    bool m_log;
    platform::HttpRequest::Limits m_limits;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_worker; // lives on m_thread
    std::unique_ptr<QObject> m_here;   // receives the worker's notices on this thread
};

// Time InfoRangeCISTrueApi spent in its phases since the caller last zeroed it, in
// ms: waiting for answers, parsing them, writing the grid (read by the benchmark).
struct RangeTimes
{
    qint64 requestMs = 0;
    qint64 parseMs = 0;
    qint64 fillMs = 0;
};
RangeTimes& rangeTimes();

} // namespace CisQueries
