#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// Pieces of a server written by hand on a socket, as this one and the benchmarks' are.
// Sends all bytes; false once the client is gone.
bool sendAll(int fd, const QByteArray& bytes);
// Reads a request up to the end of its headers and a body of the announced length
// (into `body` when given); false when the client closed first.
bool readRequest(int fd, QByteArray* body = nullptr);
// One chunk of a chunked body.
QByteArray chunk(const QByteArray& data);

// An HTTP server on 127.0.0.1 that misbehaves on purpose, one behaviour per server,
// for the failure paths of the request object. It answers every request the same way
// and serves until it is destroyed.
class HostileHttpServer
{
public:
    enum class Behaviour
    {
        Whole,         // a complete 200 answer of `body` (the control case)
        Drip,          // a 200 answer of 1,000,000 bytes announced, one byte every 20 ms
        Endless,       // a chunked 200 answer that never ends, 64 KiB a chunk as fast as it goes
        DropMidBody,   // Content-Length of twice `body`, `body`, then the connection closed
        ChunkedNoLast, // a chunked answer of `body` whose closing chunk never comes
        // A whole answer to the first request of a connection; the second is read and
        // the connection dropped unanswered (a server or a proxy restarting).
        DropSecond,
        // A whole answer, with nothing said against keeping the connection, which the
        // server then closes (its idle time-out run out at once).
        CloseAfterAnswer,
    };

    explicit HostileHttpServer(Behaviour behaviour, QByteArray body = "{\"ok\":true}");
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    QString url() const; // "http://127.0.0.1:<port>"
    int requests() const { return m_requests.load(); }
    // The bodies of the requests read, in the order they came.
    QList<QByteArray> bodies() const;
    // Waits (up to ms) until the server has closed this many connections.
    bool waitForClosed(int count, int ms) const;
    // Called on the server's thread once the first byte of a drip has gone out; set
    // before the first request.
    void onFirstDrip(std::function<void()> then) { m_firstDrip = std::move(then); }

private:
    void acceptLoop();
    void serve(int fd);

    Behaviour m_behaviour;
    QByteArray m_body;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::function<void()> m_firstDrip;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::pair<int, std::thread>> m_connections; // closed when the server ends
    mutable std::mutex m_seenMutex;
    mutable std::condition_variable m_closedChanged;
    QList<QByteArray> m_bodies;
    int m_closed = 0;
};

} // namespace testsupport
