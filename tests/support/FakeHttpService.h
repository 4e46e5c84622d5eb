#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QEventLoop;

namespace httplib {
class Server;
}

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
    QByteArray body;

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
};

// A fake HTTP service on 127.0.0.1 with a free port, for the tests of the API clients.
// It listens from construction until destruction on a thread of its own; handlers run
// on the server's worker threads, so they must only touch data that is safe to share.
//
// Every request is recorded, matched or not. A request is answered by the most recently
// registered handler whose method matches and whose pattern equals the path or matches
// all of it as a regular expression; without one the answer is 404 with an empty body.
// HEAD requests reach the GET handlers (and are recorded as HEAD).
class FakeHttpService
{
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    FakeHttpService();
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
    };

    FakeResponse dispatch(RecordedRequest& request);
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
    std::vector<QEventLoop*> m_waiters;
};

} // namespace testsupport
