#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <thread>
#include <vector>

class QEventLoop;

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the fake service received it.
struct RecordedRequest
{
    QString method;
    QString path;                          // percent-decoded, without the query
    QString query;                         // raw, as sent, without '?'
    QList<QPair<QString, QString>> params; // the query decoded, in order ('+' is a blank)
    HeaderList headers;                    // names as sent (grouped by name, not in wire order)
    QByteArray body;                       // form data is put together again from its parts (see toRecord)
    int remotePort = 0;                    // the client's port: requests on one connection share it

    // First value of a header, name compared without case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // First value of a query parameter; empty when absent.
    QString param(const QString& name) const;
};

struct FakeResponse
{
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json");
    HeaderList headers;
    // Holds the answer back this long (the handler's thread blocks); cut short when the
    // service is destroyed. For time-out tests.
    int delayMs = 0;
    // Closes the connection without sending anything back. A Qt client may then send
    // the request again on a new connection (it retries a connection that closed before
    // any answer), so the request can be recorded more than once.
    bool noAnswer = false;

    // The value written compactly, as Content-Type application/json. A nlohmann::json
    // converts too (its members then come in key order).
    static FakeResponse json(const nlohmann::ordered_json& value, int status = 200);
};

// A fake HTTP service on 127.0.0.1 with a free port, for the tests of the API clients.
// It listens from construction until destruction on a thread of its own; handlers run
// on the server's worker threads, so they must only touch data that is safe to share.
//
// Every request is recorded, matched or not. A request is answered by the most recently
// registered handler whose method matches and whose pattern equals the path or matches
// all of it as a regular expression; without one the answer is 404 with an empty body.
// HEAD requests reach the GET handlers (and are recorded as HEAD).
//
// A request without a route is a fault of the test or of the code under test, as an
// unexpected dialog is: it is listed in unmatched(), and verifyDone() fails the running
// test naming it. The destructor checks too, so a fake that is a local of the test
// function needs no call; a test that sends such requests on purpose says so with
// allowUnmatched().
class FakeHttpService
{
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    FakeHttpService();
    // Listens on the given port of 127.0.0.1 (0: any free one); isListening() tells
    // whether the port could be taken.
    explicit FakeHttpService(int port);
    ~FakeHttpService();
    FakeHttpService(const FakeHttpService&) = delete;
    FakeHttpService& operator=(const FakeHttpService&) = delete;

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void on(const QString& method, const QString& pathPattern, Handler handler);
    void reply(const QString& method, const QString& pathPattern, int status, const QByteArray& body,
               const QString& contentType = QStringLiteral("application/json"));
    // Answers the matching requests only after the given delay.
    void replyAfter(int delayMs, const QString& method, const QString& pathPattern, int status,
                    const QByteArray& body, const QString& contentType = QStringLiteral("application/json"));
    // Drops the matching requests' connections without an answer.
    void noAnswer(const QString& method, const QString& pathPattern);
    // Answers with the JSON value (see FakeResponse::json).
    void replyJson(const QString& method, const QString& pathPattern, const nlohmann::ordered_json& value,
                   int status = 200);
    // Answers the route's first request with the first reply, the second with the second
    // and so on; once they are used up the last one repeats (a polling flow:
    // IN_PROGRESS, IN_PROGRESS, CHECKED_OK, CHECKED_OK …).
    void replySequence(const QString& method, const QString& pathPattern, QList<FakeResponse> replies);
    // How many requests the route registered for exactly this method and pattern has
    // answered (0 when there is none); a route registered anew counts from 0.
    int hits(const QString& method, const QString& pathPattern) const;

    // "METHOD path" of every request that found no route, in order.
    QStringList unmatched() const;
    // Requests without a route are answered 404 and listed, but fail no test.
    void allowUnmatched(bool allow = true);
    // From then on reads every POST body as it arrives and keeps none of it: the record
    // and the handlers see no body. A benchmark posting hundreds of megabytes would
    // otherwise time the fake's own copies of each body and keep every one of them.
    // Called before the first request.
    void dropBodies();
    // Fails the running test when requests found no route (unless allowed), naming each
    // by method and path; then forgets them, so it reports each only once. Returns true
    // when there was nothing to report.
    bool verifyDone(std::source_location where = std::source_location::current());

    QList<RecordedRequest> requests() const;
    RecordedRequest last() const; // an empty record when there was none
    int count() const;
    void clearRequests();
    // Keeps the Qt event loop running until at least n requests are recorded in all or
    // the time is up; true when they arrived.
    bool waitForRequests(int n, int timeoutMs);

private:
    struct Route
    {
        QString method;
        QString pattern;
        Handler handler;
        std::shared_ptr<std::atomic<int>> hits;
    };

    FakeResponse dispatch(RecordedRequest& request);
    QString problems() const;
    void record(const RecordedRequest& request);
    void holdBack(int delayMs);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopping = false;
    bool m_running = false;
    std::vector<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QStringList m_unmatched;
    bool m_allowUnmatched = false;
    std::atomic<bool> m_keepBodies{true};
    std::function<void(const httplib::Request&, httplib::Response&)> m_serve;
    std::vector<QEventLoop*> m_waiters;
};

} // namespace testsupport
