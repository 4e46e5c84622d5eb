/*
 * Asks the True API about marking codes by POST and writes what it answers into the grids.
 * Requests go through postTo, directly or by way of post or fetchRange, and fetchRange also parses
 * a good answer. InfoRangeCISTrueApi handles one block of rows: it gets the answer, matches
 * elements to rows with RowFinder and fills them with writeStatusRow. A RangeFetcher may run
 * fetchRange on a worker thread, so that the next block is on its way while the current one is
 * written. The two threads share one mutex-guarded state, and the grids stay with the calling
 * thread.
 */
#include "operator/CisQueries.h"

#include "common/Hosts.h"
#include "common/SuzUnit.h"
#include "operator/CisInfoList.h"
#include "operator/TokenState.h"
#include "operator/Vocabularies.h"
#include "platform/HttpRequest.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <set>

namespace SUZ_Unit {

// Picks the parts by position, so "2024-03-05T10:00" gives "05.03.2024"; a longer text's time part
// is ignored. Only the length is checked, not that the characters form a date.
QString IsoDateToStr(const QString& text)
{
    if (text.size() < 10)
        return {};
    return text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
}

QByteArray CodeArray(const QStringList& codes)
{
    // The JSON library escapes quotes, backslashes and control characters, so a code holding a
    // group separator still makes a valid body. No codes give "[]".
    nlohmann::json array = nlohmann::json::array();
    for (const QString& c : codes)
        array.push_back(c.toStdString());
    return QByteArray::fromStdString(array.dump());
}

} // namespace SUZ_Unit

namespace CisQueries {

namespace {

using json = nlohmann::json;
using platform::jsontext::member;
using platform::jsontext::text;
const QString kCrLf = QStringLiteral("\r\n");
const QString kApi = QStringLiteral("/api/v3/true-api/cises/");

// The exchange's own settings, for a request on another thread (which reads no settings).
struct PostOptions
{
    // False leaves the answer's text empty and saves decoding a large body; the bytes are returned
    // either way.
    bool asText = true;
    // Not owned: the flag must live until the request has ended.
    const std::atomic<bool>* stop = nullptr;
    // Without a value the request keeps the deadline and size limit it was created with.
    std::optional<platform::HttpRequest::Limits> limits;
};

TrueApiAnswer postTo(const QString& url, const QByteArray* body, int keepAlive, const QString& token,
                     bool log, const PostOptions& options)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = keepAlive;
    http.Log = log;
    http.StopFlag = options.stop;
    if (options.limits) {
        http.Deadline = options.limits->deadlineMs;
        http.MaxAnswerBytes = options.limits->maxAnswerBytes;
    }
    http.Headers << QStringLiteral("Authorization: Bearer ") + token;
    // A null body sends no document at all, which differs from sending an empty list.
    if (body)
        http.Document = *body;
    if (log) // a long walk of requests without the log does not decode every body for it
        http.LogText = QStringLiteral("Method: POST") + kCrLf + QStringLiteral("Request: ") + url + kCrLf +
                       QStringLiteral("Content-Type: ") + http.MimeType + kCrLf +
                       QStringLiteral("Connection: keep-alive") + kCrLf +
                       (body ? QStringLiteral("Document: ") + QString::fromUtf8(*body) + kCrLf : QString()) +
                       QStringLiteral("Headers: ") + http.HeadersText();
    http.HTTPMethod(QStringLiteral("POST"), url);
    return {http.ResultCode, options.asText ? http.ResponseText() : QString(), http.ResponseBody};
}

TrueApiAnswer post(const QString& path, const QByteArray* body, int keepAlive, const QString& token, bool log,
                   bool asText = true)
{
    // Neither a stop flag nor limits are passed on here, so this path suits requests made on the
    // caller's own thread.
    PostOptions options;
    options.asText = asText;
    return postTo(Hosts::TrueApi() + kApi + path, body, keepAlive, token, log, options);
}

// cises/info of a block of codes; the answer's bytes only (an error answer's message is
// decoded where it is shown), read when it is a 200 answer with a body.
RangeAnswer fetchRange(const QString& url, const QStringList& codes, const QString& token, bool log,
                       PostOptions options)
{
    const QByteArray body = SUZ_Unit::CodeArray(codes);
    // The options came by value, so this does not reach the caller's copy.
    options.asText = false;
    RangeAnswer a;
    a.answer = postTo(url, &body, 300, token, log, options);
    // The list stays unset for an error answer as well as for an unreadable one, so a caller has
    // to look at the code and the bytes before it judges the list. Parsing here puts that work on
    // the worker thread too when a RangeFetcher makes the call.
    if (a.answer.code == 200 && !a.answer.bytes.isEmpty()) {
        QElapsedTimer clock;
        clock.start();
        a.list = readCisInfoList(a.answer.bytes);
        a.parseMs = clock.elapsed();
    }
    return a;
}

// The trimmed non-empty codes of column 1 in rows first..last.
QStringList rangeCodes(const platform::StringGrid& g, int first, int last)
{
    // Blank rows are left out, so a position in this list is no row number. RangeFetcher also
    // compares these lists to recognise a block, so the same rows have to give the same list when
    // it is started and when it is taken.
    QStringList codes;
    for (int row = first; row <= last; ++row) {
        const QString c = g.Cells(1, row).trimmed();
        if (!c.isEmpty())
            codes << c;
    }
    return codes;
}

// The elements of an answer that is a list; nullopt for anything else.
std::optional<json> answerList(const QByteArray& answer)
{
    json j = platform::jsontext::parseOrDiscarded(answer);
    if (!j.is_array())
        return std::nullopt;
    return j;
}

// The first row of first..last whose column-1 text occurs within `code`; -1 without
// one. Looks up the code's substrings of the lengths the cells have, so a block of
// a thousand rows is matched without comparing every cell with every code.
class RowFinder
{
public:
    RowFinder(const platform::StringGrid& grid, int first, int last)
    {
        // An empty range, with last below first, must not ask for a negative capacity.
        m_rows.reserve(std::max(0, last - first + 1));
        for (int row = first; row <= last; ++row) {
            const QString cell = grid.Cells(1, row);
            // An empty text occurs in every code and would match them all.
            if (cell.isEmpty())
                continue;
            if (!m_rows.contains(cell)) // two rows of one code: the first receives the answer
                m_rows.insert(cell, row);
            m_lengths.insert(int(cell.size()));
        }
    }
    int find(const QString& code) const
    {
        // All substrings are tried because a later hit may lie in an earlier row. With "ABC" in
        // row 4 and "BCDE" in row 2, the code "ABCDE" first hits row 4 by length 3, then row 2 by
        // length 4, and 2 is returned.
        int best = INT_MAX;
        for (int length : m_lengths)
            for (qsizetype pos = 0; pos + length <= code.size(); ++pos) {
                const auto it = m_rows.constFind(code.mid(pos, length));
                if (it != m_rows.cend())
                    best = std::min(best, it.value());
            }
        return best == INT_MAX ? -1 : best;
    }

private:
    QHash<QString, int> m_rows;
    std::set<int> m_lengths;
};

// The text a routine last made of a code, kept for the next row with the same code:
// the rows of one answer mostly repeat their statuses, types and dates.
class Recent
{
public:
    explicit Recent(QString (*make)(const QString&)) : m_make(make) {}
    // The reference points at the kept text and holds only until a call with another code.
    const QString& operator()(const QString& code)
    {
        // m_code starts empty, so without m_made a first empty code would pass for a repeat and
        // its text would never be made.
        if (!m_made || code != m_code) {
            m_code = code;
            m_text = m_make(code);
            m_made = true;
        }
        return m_text;
    }

private:
    QString (*m_make)(const QString&);
    bool m_made = false;
    QString m_code, m_text;
};

// The vocabulary texts and dates of the rows of one answer.
struct RowTexts
{
    // The three dates use the same routine but keep a memory each; sharing one, the different
    // dates of a single row would push each other out.
    Recent status{Vocab::StatusKM}, statusEx{Vocab::StatusExtKM}, reason{Vocab::LK_Prichina},
        emission{Vocab::EmissionType}, package{Vocab::TipUpak}, permit{SUZ_Unit::PermitDocName},
        yesNo{SUZ_Unit::BoolToRus}, emitted{SUZ_Unit::IsoDateToStr}, expires{SUZ_Unit::IsoDateToStr},
        permitDate{SUZ_Unit::IsoDateToStr};
};

void writeStatusRow(platform::StringGrid& g, int row, const CisInfo& info, bool marketplace, RowTexts& t)
{
    g.setCells(3, row, t.status(info.status));

    // Later assignments win. Outside the marketplace layout a RETIRED code with a parent shows its
    // withdrawal reason, not the package; in the marketplace layout any parent overrides both.
    QString col4 = t.statusEx(info.statusEx);
    if (!info.parent.isEmpty())
        col4 = info.parent.size() == 25 ? QStringLiteral("УПАКОВАН! ATK=") + info.parent
                                        : QStringLiteral("В УПАКОВКЕ (") + info.parent + u')';
    if (info.status == QStringLiteral("RETIRED") || info.status == QStringLiteral("WRITTEN_OFF"))
        col4 = t.reason(info.withdrawReason);
    if (marketplace && !info.parent.isEmpty())
        col4 = QStringLiteral("УПАКОВАН");
    g.setCells(4, row, col4);

    if (marketplace) {
        g.setCells(10, row, info.ownerInn);
        g.setCells(11, row, info.productName);
        g.setCells(12, row, info.productGroup);
        g.setCells(13, row, info.agentInn);
        return;
    }
    g.setCells(5, row, info.errorMessage.isEmpty() ? info.productName : info.errorMessage);
    g.setCells(6, row, info.brand);
    g.setCells(7, row, info.gtin);
    g.setCells(8, row, t.emission(info.emissionType));
    g.setCells(9, row, info.turnoverType);
    g.setCells(10, row, t.package(info.packageType));
    g.setCells(11, row, info.ownerName);
    g.setCells(12, row, info.ownerInn);
    g.setCells(13, row, info.producerName);
    g.setCells(14, row, info.producerInn);
    g.setCells(15, row, t.emitted(info.emissionDate));
    g.setCells(16, row, info.tnVedEaes);
    // Without a permit document columns 17 to 19 are not written, so they keep what they held;
    // columns 22 and 24 behave alike when there is no child or quantity.
    if (info.hasCertDoc) {
        g.setCells(17, row, t.permit(info.certType));
        g.setCells(18, row, info.certNumber);
        g.setCells(19, row, t.permitDate(info.certDate));
    }
    g.setCells(20, row, info.productGroup);
    g.setCells(21, row, t.expires(info.expirationDate));
    if (info.children > 0)
        g.setCells(22, row, QString::number(info.children) + QStringLiteral(" шт"));
    g.setCells(23, row, t.yesNo(info.markWithdraw));
    if (!info.quantityInPack.isEmpty())
        g.setCells(24, row, info.quantityInPack + QStringLiteral(" шт"));
}

} // namespace

TrueApiAnswer InfoCIS_Short(const QByteArray& body, const QString& token, bool log)
{
    return post(QStringLiteral("short/list"), &body, 120, token, log);
}

TrueApiAnswer InfoCIS_History(const QString& encodedCis, const QString& token, bool log)
{
    // The code goes into the URL as given, so the caller must have percent-encoded it. The request
    // is a POST without a body.
    return post(QStringLiteral("history?cis=") + encodedCis, nullptr, 120, token, log);
}

TrueApiAnswer InfoCIS_Full(const QByteArray& body, const QString& token, bool log)
{
    return post(QStringLiteral("info"), &body, 120, token, log);
}

TrueApiAnswer GetInfoCIS(const QByteArray& body, const QString& token, bool log)
{
    // Same query as InfoCIS_Full, with a keep-alive of 300 in place of 120.
    return post(QStringLiteral("info"), &body, 300, token, log);
}

RangeTimes& rangeTimes()
{
    // One object for the whole program, to which InfoRangeCISTrueApi adds block by block. The
    // worker does not touch it but hands its parse time over in the answer.
    static RangeTimes times;
    return times;
}

void InfoStatusAllCIS(Grids grids, int first, int last, const QString& token, bool log)
{
    QStringList codes;
    for (int row = first; row <= last; ++row)
        codes << grids.sgKod.Cells(1, row);
    const QByteArray body = SUZ_Unit::CodeArray(codes) + "\r\n";
    const TrueApiAnswer a = post(QStringLiteral("short/list"), &body, 300, token, log);
    if (a.code != 200 || a.bytes.isEmpty())
        return;
    const auto list = answerList(a.bytes);
    if (!list)
        return;
    // Widens a narrow grid only, so columns from a fuller check survive.
    for (platform::StringGrid* g : {&grids.sgKod, &grids.sgKodZ})
        if (g->ColCount() < 4)
            g->setColCount(4);
    grids.sgKodZ.setCells(3, 0, QStringLiteral("Статус"));
    for (const json& element : *list) {
        const json& result = member(element, "result");
        const QString cis = text(result, "cis");
        // The cell must equal the code exactly here, and only the first such row gets the status.
        for (int row = first; row <= last; ++row)
            if (grids.sgKod.Cells(1, row) == cis) {
                grids.sgKod.setCells(3, row, Vocab::StatusKM(text(result, "status")));
                break;
            }
    }
}

bool InfoRangeCISTrueApi(Grids grids, int first, int last, bool marketplace, int& code, const QString& token,
                         bool log, RangeFetcher* ahead, int nextLast)
{
    // Returns true only when a 200 answer held a non-empty list. The code parameter then tells the
    // failures apart: 0 and error codes as received, 998 for a 200 without a body, 999 for a 200
    // whose list is unreadable or empty.
    platform::StringGrid& g = grids.sgKod;
    const QStringList codes = rangeCodes(g, first, last);
    QElapsedTimer clock;
    clock.start();
    RangeAnswer range =
        ahead ? ahead->take(first, codes)
              : fetchRange(Hosts::TrueApi() + kApi + QStringLiteral("info"), codes, token, log, {});
    // Without a fetcher this span includes the parsing, so requestMs and parseMs overlap. With one
    // it is only the time spent waiting in take. The restart also begins the span for fillMs.
    rangeTimes().requestMs += clock.restart();
    rangeTimes().parseMs += range.parseMs;
    const TrueApiAnswer& a = range.answer;
    code = a.code;
    if (a.code == 0)
        return false;

    if (a.code == 200) {
        if (a.bytes.isEmpty()) {
            code = 998;
            return false;
        }
        const auto& list = range.list;
        if (!list || list->empty()) {
            code = 999;
            return false;
        }
        // Answered well: the next block goes out while this one is written.
        if (ahead && nextLast > last)
            ahead->start(last + 1, rangeCodes(g, last + 1, nextLast));
        // The highest columns writeStatusRow fills are 13 and 24, hence 14 and 25.
        g.setColCount(marketplace ? 14 : 25);
        const RowFinder finder(g, first, last);
        RowTexts texts;
        g.beginUpdate();
        for (const CisInfo& info : *list) {
            const int row = finder.find(info.code());
            if (row >= 0)
                writeStatusRow(g, row, info, marketplace, texts);
        }
        g.endUpdate();
        rangeTimes().fillMs += clock.restart();
        return true;
    }

    // The operator refused the token: it is dropped to be renewed, and the caller's
    // message for the failed check is the only one.
    if (a.code == 401) {
        TokenState::tokenRefused(token);
        return false;
    }
    const QString error =
        text(platform::jsontext::parseOrDiscarded(QString::fromUtf8(a.bytes)), "error_message");
    if (!error.isEmpty()) {
        platform::prompt().showMessage(QStringLiteral("Ошибка (") + QString::number(a.code) +
                                       QStringLiteral("): ") + error);
        return false;
    }
    // fetchRange parses only 200 answers, so an error answer's list, with a message per element,
    // is read here.
    const auto list = readCisInfoList(a.bytes);
    if (!list || list->empty())
        return false;
    for (platform::StringGrid* grid : {&grids.sgKod, &grids.sgKodZ})
        grid->setColCount(5);
    grids.sgKodZ.setCells(3, 0, QStringLiteral("Статус"));
    grids.sgKodZ.setCells(4, 0, QStringLiteral("Описание ошибки"));
    for (const CisInfo& info : *list) {
        const QString& elCode = info.code();
        if (elCode.isEmpty()) // would match any row
            continue;
        // The test runs the other way from RowFinder: the cell has to contain the element's code.
        for (int row = first; row <= last; ++row)
            if (g.Cells(1, row).contains(elCode)) {
                g.setCells(3, row, QStringLiteral("ERROR"));
                g.setCells(4, row, info.errorMessage + u' ' + info.productGroup);
                break;
            }
    }
    return false;
}

struct RangeFetcher::Shared
{
    // Guards first, codes, ready and answer. The stop flag is atomic instead, as a running request
    // reads it without the lock.
    std::mutex mutex;
    std::atomic<bool> stop{false};
    int first = -1; // the block asked for last; -1: none
    QStringList codes;
    // True only while answer holds a result for first and codes that nobody has taken.
    bool ready = false;
    RangeAnswer answer;
    QEventLoop* waiting = nullptr; // the main thread's wait, touched on that thread only
};

RangeFetcher::RangeFetcher(const QString& token, bool log)
    : m_shared(std::make_shared<Shared>()), m_url(Hosts::TrueApi() + kApi + QStringLiteral("info")),
      m_token(token), m_log(log), m_limits(platform::HttpRequest::limits()),
      m_thread(std::make_unique<QThread>()), m_worker(std::make_unique<QObject>()),
      m_here(std::make_unique<QObject>())
{
    // Calls queued to m_worker now run on the new thread, while m_here stays on the creating
    // thread to receive the notices. The URL and limits were read above, before any work reaches
    // the worker.
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

RangeFetcher::~RangeFetcher()
{
    // The order matters: the flag lets a running request end early, quit then ends the event loop,
    // and wait keeps the members alive until the worker can no longer use them.
    m_shared->stop = true;
    m_thread->quit();
    m_thread->wait();
}

void RangeFetcher::start(int first, const QStringList& codes)
{
    {
        std::lock_guard lock(m_shared->mutex);
        // Replacing the block does not cancel an earlier request. That one runs to its end, finds
        // another block here and drops its answer.
        m_shared->first = first;
        m_shared->codes = codes;
        m_shared->ready = false;
        m_shared->answer = {};
    }
    PostOptions options;
    // The pointer stays good because the queued call below holds its own share of the state.
    options.stop = &m_shared->stop;
    options.limits = m_limits;
    QMetaObject::invokeMethod(
        m_worker.get(),
        [shared = m_shared, here = m_here.get(), url = m_url, token = m_token, log = m_log, first, codes,
         options] {
            RangeAnswer answer = fetchRange(url, codes, token, log, options);
            {
                std::lock_guard lock(shared->mutex);
                if (shared->first != first || shared->codes != codes)
                    return; // asked for again since: this answer is nobody's
                shared->answer = std::move(answer);
                shared->ready = true;
            }
            // Posted to m_here's thread, since the waiting loop may be touched only there.
            QMetaObject::invokeMethod(
                here,
                [shared] {
                    if (shared->waiting)
                        shared->waiting->quit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

RangeAnswer RangeFetcher::take(int first, const QStringList& codes)
{
    bool started = false;
    {
        std::lock_guard lock(m_shared->mutex);
        // The codes are compared as well as the row, so a block whose cells changed after the
        // early start is requested afresh.
        started = m_shared->first == first && m_shared->codes == codes;
    }
    if (!started)
        start(first, codes);
    const auto takeReady = [this]() -> std::optional<RangeAnswer> {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->ready)
            return std::nullopt;
        m_shared->ready = false;
        // Forgetting the block makes a second take of it start a new request; otherwise it would
        // wait for an answer already handed out.
        m_shared->first = -1;
        m_shared->codes.clear();
        return std::move(m_shared->answer);
    };
    // An answer that came in early is returned without entering a wait.
    if (auto answer = takeReady())
        return std::move(*answer);
    platform::UserWait wait;
    // The flag is not cleared again, so a stop also holds for later requests of this fetcher.
    wait.setOnStop([shared = m_shared] { shared->stop = true; });
    QEventLoop loop;
    m_shared->waiting = &loop;
    // The loop lives on this stack frame; a notice delivered after the return must find null, not
    // a dead loop.
    const auto unhook = qScopeGuard([this] { m_shared->waiting = nullptr; });
    // An answer that becomes ready between the look and exec is not missed: its notice is queued
    // to this thread and is delivered once the loop runs, ending it.
    std::optional<RangeAnswer> answer;
    // A notice of an earlier block may end a round early: the answer is looked for again.
    while (!(answer = takeReady()))
        loop.exec(wait.active() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (wait.stoppedHere())
        platform::HttpRequest::noteUserStop();
    return std::move(*answer);
}

} // namespace CisQueries
