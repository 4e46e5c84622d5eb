#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/HttpRequest.h"

#include <atomic>

// One HTTP/1.1 exchange over a connection of the calling thread's pool: the request
// written in one piece on a no-delay socket, the answer read as it arrives with its
// size capped, time-outs for silence and for the whole exchange, and the body taken by
// Content-Length, by chunks or up to the connection's end. The caller's thread must
// have an event dispatcher (the main thread or a QThread); the wait runs a local event
// loop that leaves out user input, or, with a user's wait, hands it to that wait.
namespace platform {
class UserWait;
}

namespace platform::http1 {

struct Request
{
    bool tls = false;
    QString host; // as in the URL, ASCII
    quint16 port = 80;
    QByteArray verb;
    QByteArray head; // request line and header lines, with the blank line
    QByteArray body;
    bool keepAlive = true;   // the connection may be kept for the next request
    int idleMs = 90000;      // no byte moved for this long ends the exchange (0: no limit)
    int deadlineMs = 600000; // the whole exchange
    qint64 maxBytes = qint64(1) << 30;
    bool decompress = true; // a gzip or deflate body is unpacked
    // The user's wait on the main thread: its stop ends the exchange at once, and it is
    // told what has come; null where nobody waits (another thread).
    platform::UserWait* wait = nullptr;
    // A stop raised on another thread (the user's wait of an exchange run for the main
    // thread elsewhere): once set, the exchange ends as the user's stop ends it.
    const std::atomic<bool>* stop = nullptr;
};

// The failure text of an exchange the user stopped.
extern const QString kStoppedText;

struct Answer
{
    int code = 0; // 0: no whole answer
    QString reason;
    QStringList headers; // "Name: value"
    QByteArray body;
    QString failure; // why no whole answer came; empty otherwise
    HttpFailure kind = HttpFailure::None;
};

Answer exchange(const Request& request);

// ---- the parts, open to the tests and the fuzz target

// Reads an answer from bytes as they arrive.
class AnswerReader
{
public:
    AnswerReader(const QByteArray& verb, qint64 maxBytes, bool decompress);

    // Takes the next bytes; false when the answer cannot be read (failure() says why).
    bool feed(const char* data, qint64 size);
    // The connection ended; true when that completes the answer (a body up to the end).
    bool endOfStream();
    bool complete() const { return m_state == State::Done; }
    bool started() const { return m_started; }
    // The connection may carry another request after this answer.
    bool reusable() const { return m_reusable; }
    const QString& failure() const { return m_failure; }
    HttpFailure failureKind() const { return m_failureKind; }
    // The answer; call once, after complete().
    Answer take();

    static constexpr qint64 kMaxHead = 64 * 1024;

private:
    enum class State
    {
        Head,
        Length,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Close,
        Done,
        Failed
    };
    bool fail(const QString& why, HttpFailure kind = HttpFailure::Broken);
    bool parseHead(qsizetype end);
    bool appendBody(const char* data, qint64 size);
    bool finish();

    QByteArray m_verb;
    qint64 m_maxBytes;
    bool m_decompress;
    State m_state = State::Head;
    QByteArray m_pending; // bytes not yet parsed (head, chunk lines)
    qint64 m_remaining = 0;
    bool m_started = false;
    bool m_reusable = false;
    QString m_failure;
    HttpFailure m_failureKind = HttpFailure::Broken;
    Answer m_answer;
    QByteArray m_encoding;
};

// Unpacks a gzip, zlib or raw deflate body; empty with `ok` false when it is broken or
// grows beyond maxBytes (`tooLarge`, when given, then says so).
QByteArray inflateBody(const QByteArray& packed, qint64 maxBytes, bool& ok, bool* tooLarge = nullptr);

} // namespace platform::http1
