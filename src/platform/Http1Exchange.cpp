/*
 * Runs one HTTP exchange on the calling thread. exchange() takes a kept socket from the thread's
 * pool or makes a new one, attempt() sends the request and turns a local event loop until an
 * answer, a failure, a time-out or a stop ends it, and an AnswerReader parses the bytes as they
 * arrive. The socket returns to the pool only after a whole answer that leaves the connection in
 * step; otherwise it is aborted. When a kept connection closes before the first answer byte, GET
 * and HEAD get a second round on a new socket.
 */
#include "platform/Http1Exchange.h"

#include "platform/UserWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThreadStorage>
#include <QTimer>

#include <zlib.h>

#include <memory>
#include <vector>

#include <cerrno>
#include <sys/socket.h>

namespace platform::http1 {

const QString kStoppedText = QStringLiteral("Запрос остановлен пользователем");

namespace {

const QString kBroken = QStringLiteral("Соединение с сервером прервано до конца ответа");
const QString kMalformed = QStringLiteral("Ответ сервера не по протоколу HTTP");
const QString kNotRepeated = QStringLiteral(
    "Сервер закрыл соединение, не ответив на запрос; запрос не повторён, так как сервер мог его выполнить");
// The stop flag raises no event, so a timer looks at it; this is about the longest a stop from
// another thread goes unnoticed.
constexpr int kStopLookMs = 50;

// The kept-alive connections of one thread, taken out while an exchange uses them, so
// that a request started during another's wait gets a connection of its own.
class Pool
{
    // The kernel's word on a kept connection, not yet seen by the socket object when
    // no event loop ran since: the server's close (or anything it sent) already waits
    // there. Asked before a request goes out, so a connection the server closed while
    // idle is never given a request that cannot be repeated.
    static bool quietAndOpen(const QTcpSocket& socket)
    {
        // The descriptor is -1 when the socket object holds no native socket.
        const qintptr fd = socket.socketDescriptor();
        if (fd < 0)
            return false;
        char byte;
        // MSG_PEEK leaves a waiting byte for the socket object, and MSG_DONTWAIT returns at once.
        // A result of 0 is the server's close and 1 is data nobody asked for; only -1 with "would
        // block" means open and quiet.
        const ssize_t n = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

public:
    std::unique_ptr<QTcpSocket> take(const QString& key)
    {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->key != key)
                continue;
            // The socket is moved out before the erase, which destroys the entry and makes the
            // iterator invalid; that is also why the search starts afresh below instead of going
            // on.
            std::unique_ptr<QTcpSocket> socket = std::move(it->socket);
            m_kept.erase(it);
            // A connection the server has closed or written to since is of no use.
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0 &&
                quietAndOpen(*socket))
                return socket;
            socket->abort();
            // Each call has removed one entry, so the recursion ends after kMaxKept steps at most.
            return take(key);
        }
        return {};
    }
    void put(const QString& key, std::unique_ptr<QTcpSocket> socket)
    {
        // New entries go to the back, so the front one was put in first. Erasing it destroys its
        // socket and closes that connection, whatever host it belongs to.
        if (m_kept.size() >= kMaxKept)
            m_kept.erase(m_kept.begin());
        m_kept.push_back({key, std::move(socket)});
    }

private:
    static constexpr size_t kMaxKept = 8;
    struct Kept
    {
        QString key;
        std::unique_ptr<QTcpSocket> socket;
    };
    std::vector<Kept> m_kept;
};

// Kept until the thread ends; its connections are closed with it.
Pool& threadPool()
{
    // A socket object may be used only in the thread it lives in, hence a pool for each thread.
    // QThreadStorage owns the pointer and deletes the pool when the thread ends.
    static QThreadStorage<Pool*> pools;
    if (!pools.hasLocalData())
        pools.setLocalData(new Pool);
    return *pools.localData();
}

// Compares whole list items, so "close" is found in ",keep-alive, Close" but not in "closed". The
// empty item before a leading comma, which parseHead() produces, matches nothing.
bool hasToken(const QByteArray& list, const char* token)
{
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

enum class Outcome
{
    Answered,
    Failed,
    Retry, // a kept connection closed with no answer byte: the request may go out on a new one
};

// A request the server may take twice without harm: it changes nothing. Any other one
// may have been carried out when the connection closed unanswered (a server or a proxy
// that read it and then dropped the connection), so it never goes out a second time by
// itself: the exchange ends with no answer and says it was not repeated. A connection
// the server closed while it lay idle is left before the request goes out (Pool::take).
bool repeatable(const QByteArray& verb)
{
    return verb == "GET" || verb == "HEAD";
}

// One round on one socket; `connected` marks a kept one, and `total` runs on over both rounds. The
// handlers refer to locals of this call, so they are connected with the loop as context: they
// vanish with it at return, and a socket put back in the pool holds no call into this frame.
Outcome attempt(const Request& r, QTcpSocket& socket, bool connected, const QElapsedTimer& total,
                AnswerReader& reader, QString& failure, HttpFailure& kind)
{
    QEventLoop loop;
    bool finished = false;
    Outcome outcome = Outcome::Failed;
    // The first end wins and later ones are ignored, as when an error and a disconnect both report
    // the same close. quit() does nothing to a loop not yet running, so `finished` must be checked
    // before exec().
    const auto end = [&](Outcome o, const QString& why = {}, HttpFailure k = HttpFailure::Broken) {
        if (finished)
            return;
        finished = true;
        outcome = o;
        failure = why;
        kind = o == Outcome::Failed ? k : HttpFailure::None;
        loop.quit();
    };
    QTimer idle;
    idle.setSingleShot(true);
    // Restarts the silence limit at each sign of movement, in either direction. With idleMs at 0
    // the timer is never started.
    const auto moved = [&] {
        if (r.idleMs > 0)
            idle.start(r.idleMs);
    };
    const auto send = [&] {
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Header and body go into the socket's buffer together, to leave in one flush.
        socket.write(r.head);
        if (!r.body.isEmpty())
            socket.write(r.body);
        moved();
    };
    qint64 received = 0;
    const auto readSome = [&] {
        moved();
        // The socket is drained before complete() is asked, so bytes that follow a finished answer
        // still reach the reader, which then marks the connection as not reusable.
        while (!finished && socket.bytesAvailable() > 0) {
            const QByteArray chunk = socket.read(qint64(1) << 20);
            received += chunk.size();
            if (!reader.feed(chunk.constData(), chunk.size()))
                end(Outcome::Failed, reader.failure(), reader.failureKind());
        }
        // This is the raw count: head, chunk lines and the body as packed, not the size after
        // unpacking.
        if (r.wait && !finished)
            r.wait->received(received);
        if (reader.complete())
            end(Outcome::Answered);
    };
    // Serves both the error and the disconnect signal. The server's last bytes may still lie
    // unread in the socket, so they are read first; they may complete the answer.
    const auto closed = [&] {
        if (finished)
            return;
        readSome();
        if (finished)
            return;
        // The end of the stream is a normal end for a body without a stated length. Otherwise a
        // kept connection that gave no byte asks for another round, an answer already begun counts
        // as broken, and silence on a new connection is a connection failure (refused, host not
        // found, failed handshake).
        if (reader.endOfStream()) {
            end(Outcome::Answered);
        } else if (connected && !reader.started() &&
                   (socket.error() == QAbstractSocket::RemoteHostClosedError ||
                    socket.state() == QAbstractSocket::UnconnectedState)) {
            end(Outcome::Retry);
        } else if (reader.started()) {
            end(Outcome::Failed, reader.failure().isEmpty()
                                     ? kBroken + QStringLiteral(" (") + socket.errorString() + u')'
                                     : reader.failure());
        } else {
            end(Outcome::Failed, socket.errorString(), HttpFailure::Connection);
        }
    };

    QObject::connect(&socket, &QIODevice::readyRead, &loop, readSome);
    QObject::connect(&socket, &QIODevice::bytesWritten, &loop, moved);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, closed);
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, closed);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        end(Outcome::Failed, QStringLiteral("Сервер молчал дольше %1 с").arg(r.idleMs / 1000.0),
            HttpFailure::Timeout);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        end(Outcome::Failed, QStringLiteral("Сервер не ответил полностью за %1 с").arg(r.deadlineMs / 1000.0),
            HttpFailure::Deadline);
    });
    // The second round gets only what the first left over: with a deadline of 600000 ms and 2000
    // ms spent, 598000 remain. A deadline already passed becomes 0 and fires on the loop's first
    // turn.
    deadline.start(int(std::max<qint64>(0, r.deadlineMs - total.elapsed())));
    // Started before connecting, so the name lookup, the connection and the TLS handshake count
    // against the silence limit too.
    moved();
    if (r.wait)
        r.wait->setOnStop([&] { end(Outcome::Failed, kStoppedText, HttpFailure::Stopped); });
    // Another thread's stop is looked at a few times a second: often enough for the
    // user, rarely enough to cost nothing.
    QTimer stopLook;
    if (r.stop) {
        const auto look = [&] {
            if (r.stop->load())
                end(Outcome::Failed, kStoppedText, HttpFailure::Stopped);
        };
        QObject::connect(&stopLook, &QTimer::timeout, &loop, look);
        stopLook.start(kStopLookMs);
        // Looked at once before the first tick, so a stop raised earlier ends the exchange before
        // anything is connected or sent.
        look();
    }
    // The stop handler refers to this frame and the wait outlives it, so it must be taken off on
    // every way out.
    const auto unhook = qScopeGuard([&] {
        if (r.wait)
            r.wait->setOnStop({});
    });
    // Ending here keeps a request already stopped from going out. The same check stands before
    // exec() because connecting or writing may report an error synchronously, and a loop entered
    // after that would miss its quit().
    if (finished)
        return outcome;

    if (connected) {
        send();
    } else if (auto* tls = qobject_cast<QSslSocket*>(&socket)) {
        // For TLS the request waits for `encrypted`, not `connected`, which comes before the
        // handshake.
        QObject::connect(tls, &QSslSocket::encrypted, &loop, send);
        tls->connectToHostEncrypted(r.host, r.port);
    } else {
        QObject::connect(&socket, &QAbstractSocket::connected, &loop, send);
        socket.connectToHost(r.host, r.port);
    }
    // With a user's wait the loop takes the user's input, and the wait keeps it from
    // the windows but for its stop.
    if (!finished)
        loop.exec(r.wait && r.wait->active() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

} // namespace

// Holds the socket for the whole exchange: it is out of the pool, so an exchange nested in this
// one's event loop cannot pick it up. Errors come back in the answer's failure and kind, with code
// 0.
Answer exchange(const Request& r)
{
    if (r.tls && !QSslSocket::supportsSsl()) {
        Answer none;
        none.failure = QStringLiteral("Защищённое соединение недоступно: нет библиотеки TLS");
        none.kind = HttpFailure::Connection;
        return none;
    }
    const QString key = (r.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + r.host + u':' +
                        QString::number(r.port);
    QElapsedTimer total;
    total.start();
    Pool& pool = threadPool();
    std::unique_ptr<QTcpSocket> socket = pool.take(key);
    // Only a kept socket can give Retry, and the retry always makes a new socket rather than
    // asking the pool again, so two rounds are enough.
    for (int round = 0; round < 2; ++round) {
        const bool kept = socket != nullptr;
        if (!kept)
            socket = r.tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
        // A new reader for each round, as a reader that has met the connection's end stays failed.
        AnswerReader reader(r.verb, r.maxBytes, r.decompress);
        QString failure;
        HttpFailure kind = HttpFailure::None;
        const Outcome outcome = attempt(r, *socket, kept, total, reader, failure, kind);
        if (outcome == Outcome::Retry) {
            socket->abort();
            socket.reset();
            if (repeatable(r.verb))
                continue;
            return {0, {}, {}, {}, kNotRepeated, HttpFailure::Broken};
        }
        Answer answer;
        if (outcome == Outcome::Answered) {
            // Decided before the socket is moved away. Unread bytes bar reuse because the next
            // exchange would take them for the start of its own answer.
            const bool reusable = r.keepAlive && reader.reusable() &&
                                  socket->state() == QAbstractSocket::ConnectedState &&
                                  socket->bytesAvailable() == 0;
            answer = reader.take();
            if (reusable) {
                pool.put(key, std::move(socket));
                return answer;
            }
        } else {
            answer.failure = failure.isEmpty() ? kBroken : failure;
            answer.kind = kind == HttpFailure::None ? HttpFailure::Broken : kind;
        }
        socket->abort();
        return answer;
    }
    return {0, {}, {}, {}, kBroken, HttpFailure::Broken};
}

AnswerReader::AnswerReader(const QByteArray& verb, qint64 maxBytes, bool decompress)
    : m_verb(verb), m_maxBytes(maxBytes), m_decompress(decompress)
{
}

// Keeps the first failure, as later ones mostly follow from it. Always returns false, so callers
// can return its result directly.
bool AnswerReader::fail(const QString& why, HttpFailure kind)
{
    if (m_state != State::Failed) {
        m_state = State::Failed;
        m_failure = why;
        m_failureKind = kind;
    }
    return false;
}

// Caps the body as received, before unpacking. The limit itself is allowed: with 100 bytes allowed
// and 60 stored, 40 more are taken and 41 fail.
bool AnswerReader::appendBody(const char* data, qint64 size)
{
    if (m_answer.body.size() + size > m_maxBytes)
        return fail(QStringLiteral("Ответ сервера больше %1 байт").arg(m_maxBytes), HttpFailure::TooLarge);
    m_answer.body.append(data, size);
    return true;
}

// Closes a body once all of it is here, however its end was marked, and unpacks it in one go. It
// can still fail, and feed() does not look at its result but at the state it leaves.
bool AnswerReader::finish()
{
    const QByteArray coding = m_encoding.trimmed().toLower();
    // A coding not listed here is passed on as it came, and so is an empty body, which holds no
    // stream to unpack.
    if (m_decompress && !m_answer.body.isEmpty() &&
        (coding == "gzip" || coding == "x-gzip" || coding == "deflate")) {
        bool ok = false;
        bool tooLarge = false;
        QByteArray plain = inflateBody(m_answer.body, m_maxBytes, ok, &tooLarge);
        if (tooLarge)
            return fail(QStringLiteral("Ответ сервера после распаковки больше %1 байт").arg(m_maxBytes),
                        HttpFailure::TooLarge);
        if (!ok)
            return fail(
                QStringLiteral("Ответ сервера не распакован (больше %1 байт или повреждён)").arg(m_maxBytes));
        m_answer.body = std::move(plain);
    }
    m_state = State::Done;
    return true;
}

// Expects the head at the start of m_pending, `end` bytes long without its blank line, and leaves
// the buffer to feed(). On success the new state says how the body's end will be found.
bool AnswerReader::parseHead(qsizetype end)
{
    const QByteArray head = m_pending.left(end);
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray status = lines.value(0).trimmed();
    // "HTTP/1.1 200 OK": a version of 1.x, three digits, a reason that may be empty.
    if (!status.startsWith("HTTP/1.") || status.size() < 12 || status[8] != ' ')
        return fail(kMalformed);
    // In "HTTP/1.1 404 Not Found" index 7 is the minor version, 9 to 11 the code, 12 a space, and
    // the reason starts at 13.
    const bool http11 = status[7] == '1';
    bool ok = false;
    const int code = status.mid(9, 3).toInt(&ok);
    if (!ok || code < 100 || code > 599 || (status.size() > 12 && status[12] != ' '))
        return fail(kMalformed);

    QStringList headers;
    QByteArray connection, transfer, length, encoding;
    bool lengthSeen = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if ((line[0] == ' ' || line[0] == '\t') && !headers.isEmpty()) { // a folded line continues the last
            headers.last() += u' ' + QString::fromUtf8(line.trimmed());
            continue;
        }
        // A line with no colon, or with nothing before it, spoils the whole answer.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return fail(kMalformed);
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        headers << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(value);
        // Repeated Connection and Transfer-Encoding lines add up to one list: "keep-alive" and
        // then "close" give ",keep-alive,close".
        if (name.compare("Connection", Qt::CaseInsensitive) == 0)
            connection += ',' + value;
        else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            transfer += ',' + value;
        else if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            encoding = value;
        else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Copies that disagree leave the body's end unknown.
            if (lengthSeen && value != length)
                return fail(kMalformed);
            lengthSeen = true;
            length = value;
        }
    }
    if (code < 200) {
        // An interim answer (100 Continue and the like) is passed over; 101 would switch
        // to a protocol never asked for.
        if (code == 101)
            return fail(kMalformed);
        // The state is still Head and m_answer is untouched, so feed() goes on to look for the
        // real head in the bytes behind this one.
        return true;
    }
    m_answer.code = code;
    m_answer.reason = QString::fromUtf8(status.mid(13));
    m_answer.headers = headers;
    m_encoding = encoding;
    // HTTP/1.1 keeps a connection open unless told "close"; HTTP/1.0 closes it unless told
    // "keep-alive".
    m_reusable = http11 ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");

    // These answers have no body even when a Content-Length is given: a HEAD answer may state
    // 5000, and waiting for those bytes would last until the time-out.
    if (m_verb == "HEAD" || code == 204 || code == 304) {
        m_state = State::Done;
        return true;
    }
    // Transfer-Encoding goes before Content-Length, and its last coding decides: "gzip, chunked"
    // is read by chunks, while "gzip" alone runs to the connection's end, which then cannot be
    // used again.
    if (!transfer.isEmpty()) {
        const QList<QByteArray> codings = transfer.split(',');
        QByteArray last;
        for (const QByteArray& c : codings)
            if (!c.trimmed().isEmpty())
                last = c.trimmed();
        if (last.compare("chunked", Qt::CaseInsensitive) == 0) {
            m_state = State::ChunkSize;
        } else {
            m_state = State::Close;
            m_reusable = false;
        }
        return true;
    }
    if (lengthSeen) {
        // Any 18 digits fit a qint64. Checking each character also refuses signs, which
        // toLongLong() would accept.
        bool digits = !length.isEmpty() && length.size() <= 18;
        for (const char ch : length)
            digits = digits && ch >= '0' && ch <= '9';
        if (!digits)
            return fail(kMalformed);
        m_remaining = length.toLongLong();
        // Checked before reserve(), so a huge stated length is refused without allocating memory
        // for it.
        if (m_remaining > m_maxBytes)
            return fail(QStringLiteral("Ответ сервера больше %1 байт").arg(m_maxBytes),
                        HttpFailure::TooLarge);
        m_answer.body.reserve(m_remaining);
        m_state = State::Length;
        // Finished here because feed() takes no step for an empty remainder and would wait for
        // bytes that never come.
        if (m_remaining == 0)
            return finish();
        return true;
    }
    // With neither header, only the connection's end marks the body's end.
    m_state = State::Close;
    m_reusable = false;
    return true;
}

// Collects the bytes in m_pending and steps through the states from `pos` until one needs more
// input. Input may be split anywhere, even inside a line end; what is not consumed stays for the
// next call.
bool AnswerReader::feed(const char* data, qint64 size)
{
    if (m_state == State::Failed)
        return false;
    if (size <= 0)
        return true;
    m_started = true;
    if (m_state == State::Done) {
        m_reusable = false; // bytes after the answer: the connection is out of step
        return true;
    }
    m_pending.append(data, size);
    qsizetype pos = 0;
    bool more = true;
    while (more && m_state != State::Done && m_state != State::Failed) {
        const qsizetype available = m_pending.size() - pos;
        switch (m_state) {
        case State::Head: {
            const qsizetype end = m_pending.indexOf("\r\n\r\n", pos);
            // A blank line not yet found means waiting, but only while the buffered head stays
            // within kMaxHead, so a server cannot make it grow without end.
            if (end < 0 || end - pos > kMaxHead) {
                if (available > kMaxHead)
                    return fail(kMalformed);
                more = false;
                break;
            }
            // parseHead() reads from the buffer's start, so what was consumed is dropped first.
            // After a 25-byte interim answer with the next blank line at 200, the head is 175
            // bytes long and `pos` becomes 179.
            m_pending.remove(0, pos);
            if (!parseHead(end - pos))
                return false;
            pos = end - pos + 4;
            break;
        }
        case State::Length:
        case State::ChunkData: {
            // Takes no more than belongs to this body or chunk: with 10 remaining and 25
            // available, 10 go to the body and 15 stay for the next state.
            const qint64 n = std::min<qint64>(m_remaining, available);
            if (n == 0) {
                more = false;
                break;
            }
            if (!appendBody(m_pending.constData() + pos, n))
                return false;
            pos += n;
            m_remaining -= n;
            if (m_remaining == 0) {
                if (m_state == State::Length)
                    finish();
                else
                    m_state = State::ChunkEnd;
            }
            break;
        }
        // The body takes whatever comes; only endOfStream() can finish it.
        case State::Close:
            if (available > 0 && !appendBody(m_pending.constData() + pos, available))
                return false;
            pos += available;
            more = false;
            break;
        case State::ChunkSize:
        case State::ChunkEnd:
        case State::Trailer: {
            const qsizetype eol = m_pending.indexOf("\r\n", pos);
            if (eol < 0) {
                // An unfinished line waits for more bytes, within a bound: 1024 bytes for a chunk
                // line, kMaxHead for the trailer.
                if (available > 1024 && m_state != State::Trailer)
                    return fail(kMalformed);
                if (m_state == State::Trailer && available > kMaxHead)
                    return fail(kMalformed);
                more = false;
                break;
            }
            const QByteArray line = m_pending.mid(pos, eol - pos);
            pos = eol + 2;
            if (m_state == State::ChunkEnd) {
                // A chunk's data must be followed at once by a line end; anything else means the
                // stated size was wrong.
                if (!line.isEmpty())
                    return fail(kMalformed);
                m_state = State::ChunkSize;
            } else if (m_state == State::Trailer) {
                // Trailer lines are read past and dropped; the blank one ends the answer.
                if (line.isEmpty())
                    finish();
            } else {
                // An extension after the semicolon is ignored: "1a;x=y" gives 1a, which is 26
                // bytes. Fifteen hex digits at most keep the value within a qint64, and the sign
                // is checked below because the conversion accepts a minus.
                const qsizetype semicolon = line.indexOf(';');
                const QByteArray hex = (semicolon >= 0 ? line.left(semicolon) : line).trimmed();
                bool ok = !hex.isEmpty() && hex.size() <= 15;
                const qint64 chunk = ok ? hex.toLongLong(&ok, 16) : 0;
                if (!ok || chunk < 0)
                    return fail(kMalformed);
                if (chunk == 0) {
                    m_state = State::Trailer;
                } else {
                    m_remaining = chunk;
                    m_state = State::ChunkData;
                }
            }
            break;
        }
        case State::Done:
        case State::Failed:
            break;
        }
    }
    // Catches a finish() that failed while unpacking, after the switch had gone on.
    if (m_state == State::Failed)
        return false;
    // Bytes left behind a finished answer belong to no request, so the connection must not be used
    // again.
    if (m_state == State::Done && pos < m_pending.size())
        m_reusable = false;
    m_pending.remove(0, std::min(pos, m_pending.size()));
    return true;
}

// Called when the connection has ended. In any state but Close and Done the answer is cut short;
// an earlier failure keeps its own text.
bool AnswerReader::endOfStream()
{
    if (m_state == State::Close)
        return finish();
    if (m_state == State::Done)
        return true;
    if (m_state != State::Failed)
        fail(m_started ? kBroken : QStringLiteral("Сервер закрыл соединение без ответа"));
    return false;
}

Answer AnswerReader::take()
{
    return std::move(m_answer);
}

// Tries the body with a header first and then as a raw stream, each time from the beginning with
// an empty output. `ok` turns true only when a stream reached its own end mark.
QByteArray inflateBody(const QByteArray& packed, qint64 maxBytes, bool& ok, bool* tooLarge)
{
    ok = false;
    if (tooLarge)
        *tooLarge = false;
    // First as gzip or zlib (the header tells which); "deflate" from some servers is
    // the raw stream without the zlib header.
    for (const int windowBits : {15 + 32, -15}) {
        // In zlib's terms 15 is the largest window (32 KiB), adding 32 turns on the detection of a
        // gzip or zlib header, and a negative value means a raw stream.
        z_stream z{};
        if (inflateInit2(&z, windowBits) != Z_OK)
            return {};
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        z.avail_in = uInt(std::min<qint64>(packed.size(), std::numeric_limits<uInt>::max()));
        QByteArray out;
        char buffer[64 * 1024];
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = inflate(&z, Z_NO_FLUSH);
            const qint64 produced = qint64(sizeof buffer) - z.avail_out;
            // Checked before appending, so a small body that unpacks to a huge one stops within
            // one 64 KiB buffer of the limit.
            if (out.size() + produced > maxBytes) {
                // Borrowed as a mark: the test after the loop then returns without trying the raw
                // form.
                rc = Z_MEM_ERROR;
                if (tooLarge)
                    *tooLarge = true;
                break;
            }
            out.append(buffer, produced);
            if (rc == Z_BUF_ERROR && z.avail_in == 0)
                break; // the stream ends early
        }
        inflateEnd(&z);
        // The stream must be released before any return, so the result is judged only after
        // inflateEnd(). A data error falls through to the next form.
        if (rc == Z_STREAM_END) {
            ok = true;
            return out;
        }
        if (rc == Z_MEM_ERROR)
            return {};
    }
    return {};
}

} // namespace platform::http1
