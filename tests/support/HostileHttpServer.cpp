/*
 * Speaks just enough HTTP over loopback sockets to answer in one chosen broken way. An acceptor
 * thread starts a thread for each connection, which reads a request, records its body and answers
 * until its behaviour or the client ends the connection. Descriptors stay open until the
 * destructor has joined their threads. One mutex guards the connection list, the other the
 * recorded bodies and the count of closed connections.
 */
#include "support/HostileHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

// send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return; otherwise SIGPIPE could end the whole test program.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool readRequest(int fd, QByteArray* body)
{
    QByteArray in;
    char buf[4096];
    qsizetype headerEnd = -1;
    qint64 length = 0;
    for (;;) {
        // The 4 is the blank line that ends the headers. Without a Content-Length the length stays
        // 0 and the request is complete there. Bytes beyond the body are dropped with the buffer,
        // so a client must wait for the answer before it sends its next request.
        if (headerEnd >= 0 && in.size() >= headerEnd + 4 + length) {
            if (body)
                *body = in.mid(headerEnd + 4, length);
            return true;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        in.append(buf, n);
        // Searches all that has come in so far, since the blank line may be split between two
        // reads.
        if (headerEnd < 0 && (headerEnd = in.indexOf("\r\n\r\n")) >= 0) {
            // Header names are case-insensitive, so the search runs on a lower-case copy; the body
            // keeps its bytes.
            const QByteArray head = in.left(headerEnd).toLower();
            const qsizetype at = head.indexOf("\r\ncontent-length:");
            if (at >= 0) {
                // Starts past the line break that was matched at the front. When the header is the
                // last one, no line break follows and end is -1, so mid() takes the rest: 17
                // characters after at, " 12" is left and gives 12.
                const qsizetype end = head.indexOf("\r\n", at + 2);
                length = head.mid(at + 17, end < 0 ? -1 : end - at - 17).trimmed().toLongLong();
            }
        }
    }
}

// The size is in hexadecimal: 11 bytes are announced as "b". Empty data gives "0" and a blank
// line, which is itself the closing chunk.
QByteArray chunk(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

HostileHttpServer::HostileHttpServer(Behaviour behaviour, QByteArray body)
    : m_behaviour(behaviour), m_body(std::move(body))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() reads back below for url().
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        qFatal("hostile server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, when the socket already listens, so a client can connect as soon as the
    // constructor returns.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

HostileHttpServer::~HostileHttpServer()
{
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    // Once the acceptor has ended, no connection can be added, and the loop below reaches them
    // all.
    m_acceptor.join();
    ::close(m_listen);
    std::lock_guard lock(m_mutex);
    // A descriptor is closed only after its thread is joined; closed earlier, its number could be
    // reused while the thread still works with it.
    for (auto& [fd, thread] : m_connections) {
        ::shutdown(fd, SHUT_RDWR); // wakes a connection waiting for the next request
        thread.join();
        ::close(fd);
    }
}

QString HostileHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void HostileHttpServer::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 50 ms limit makes the loop look at m_stop again even when nobody connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back(fd, std::thread([this, fd] {
                                       serve(fd);
                                       ::shutdown(fd, SHUT_RDWR);
                                       // Must not be m_mutex: the destructor holds that one while
                                       // it joins this thread, and both would wait forever. The
                                       // count goes up after the shutdown, so a waiter that sees
                                       // it knows the connection has ended.
                                       std::lock_guard seen(m_seenMutex);
                                       ++m_closed;
                                       m_closedChanged.notify_all();
                                   }));
    }
}

QList<QByteArray> HostileHttpServer::bodies() const
{
    std::lock_guard lock(m_seenMutex);
    return m_bodies;
}

// Counts all connections closed since the start, so it returns true at once if enough have closed
// already, and false when the time runs out.
bool HostileHttpServer::waitForClosed(int count, int ms) const
{
    std::unique_lock lock(m_seenMutex);
    return m_closedChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_closed >= count; });
}

// In the switch, continue waits for another request on the same connection, while return ends it.
void HostileHttpServer::serve(int fd)
{
    int onThisConnection = 0;
    QByteArray body;
    while (!m_stop && readRequest(fd, &body)) {
        ++m_requests;
        ++onThisConnection;
        {
            std::lock_guard lock(m_seenMutex);
            m_bodies << body;
        }
        switch (m_behaviour) {
        case Behaviour::Whole:
            // The body goes as it is held, not joined to the head: a copy of a large one
            // would weigh in the peak memory of the program reading it.
            if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                 QByteArray::number(m_body.size()) + "\r\n\r\n") ||
                !sendAll(fd, m_body))
                return;
            continue; // kept alive for the next request
        case Behaviour::Drip:
            if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n"))
                return;
            // At 20 ms a byte the full answer would take over five hours, so in practice it ends
            // when the client leaves or the server stops.
            for (int i = 0; i < 1000000 && !m_stop; ++i) {
                if (!sendAll(fd, "x"))
                    return;
                if (i == 0 && m_firstDrip)
                    m_firstDrip();
                std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the drip itself
            }
            return;
        case Behaviour::Endless: {
            if (!sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                return;
            const QByteArray block = chunk(QByteArray(64 * 1024, 'y'));
            while (!m_stop && sendAll(fd, block)) {
            }
            return;
        }
        case Behaviour::DropMidBody:
            // With an 11-byte body 22 bytes are announced, so the client is still waiting for 11
            // when the connection ends.
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(2 * m_body.size()) +
                            "\r\n\r\n" + m_body);
            return;
        case Behaviour::ChunkedNoLast:
            sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk(m_body));
            return;
        case Behaviour::DropSecond:
        case Behaviour::CloseAfterAnswer:
            // The dropped request has been read and recorded by now, so it counts in requests()
            // and bodies() though it gets no answer.
            if (m_behaviour == Behaviour::DropSecond && onThisConnection > 1)
                return;
            if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                                 "\r\n\r\n" + m_body) ||
                m_behaviour == Behaviour::CloseAfterAnswer)
                return;
            continue;
        }
    }
}

} // namespace testsupport
