/*
 * Feeds raw HTTP/1.x answers to AnswerReader and checks what it makes of them. The rows of
 * readsAnswers_data hold the request verb, the wire bytes and the expected outcome, and
 * readsAnswers replays them against a fresh reader for both ways of cutting the bytes. The order
 * of calls is feed until the bytes run out or one is refused, endOfStream if the connection
 * closes, then complete, and take for the finished answer. gzipped builds the packed bodies, so
 * their lengths are computed and not written by hand.
 */
#include "platform/Http1Exchange.h"
#include "support/TestMain.h"

#include <zlib.h>

using namespace Qt::StringLiterals;
using platform::http1::AnswerReader;

namespace {

// Packs the whole input in one deflate call, which works because the output buffer is sized for
// the worst case beforehand.
QByteArray gzipped(const QByteArray& plain)
{
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer in place of
    // its own, to match Content-Encoding: gzip.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(plain.size()))) + 32, Qt::Uninitialized);
    // zlib's next_in is not const by default, hence the cast; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out is what was really written; the spare room of the bound would otherwise go out as
    // part of the body.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

// The connections' answer reader: every way an answer marks its body's end, the interim
// answers it passes over, unpacking, and the answers it refuses; each fed at once and
// one byte at a time, which must read the same.
class TestHttp1Reader : public QObject
{
    Q_OBJECT
private slots:
    void readsAnswers_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("closes"); // the connection ends after the wire bytes
        QTest::addColumn<int>("code");    // 0: refused
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reusable");

        // 11 bytes, the Content-Length of the first row; the chunked row splits the same text into
        // 4 and 7.
        const QByteArray json = R"({"ok":true})";
        QTest::newRow("length") << QByteArray("GET")
                                << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n") + json << false
                                << 200 << json << true;
        QTest::newRow("chunked with extension and trailer")
            << QByteArray("POST")
            << QByteArray("HTTP/1.1 201 Created\r\nTransfer-Encoding: "
                          "chunked\r\n\r\n4;a=b\r\n{\"ok\r\n7\r\n\":true}\r\n"
                          "0\r\nX-Sum: 1\r\n\r\n")
            << false << 201 << json << true;
        // With neither a length nor chunks the body runs until the connection closes, so that
        // connection cannot be used again.
        QTest::newRow("to the connection's end, 1.0")
            << QByteArray("GET") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nnot here") << true << 404
            << QByteArray("not here") << false;
        QTest::newRow("interim answer passed over")
            << QByteArray("POST")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n") << false << 204
            << QByteArray() << true;
        // Complete as soon as the headers end: waiting for the announced 500 bytes would hang the
        // connection.
        QTest::newRow("HEAD has no body despite its length")
            << QByteArray("HEAD") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n") << false
            << 200 << QByteArray() << true;
        QTest::newRow("server closes")
            << QByteArray("GET")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok") << false
            << 200 << QByteArray("ok") << false;
        // Content-Length counts the packed bytes, while the expected body is the unpacked text.
        QTest::newRow("gzip unpacked")
            << QByteArray("GET")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: ") +
                   QByteArray::number(gzipped(json).size()) + "\r\n\r\n" + gzipped(json)
            << false << 200 << json << true;
        // 5 of the 11 announced bytes arrive before the close, so endOfStream has to turn the
        // answer into a refusal.
        QTest::newRow("body cut short")
            << QByteArray("GET") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"ok\"") << true
            << 0 << QByteArray() << false;
        QTest::newRow("chunked without its last chunk")
            << QByteArray("GET")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n") << true << 0
            << QByteArray() << false;
        QTest::newRow("lengths that disagree")
            << QByteArray("GET")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok") << false << 0
            << QByteArray() << false;
        QTest::newRow("not HTTP") << QByteArray("GET") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << 0
                                  << QByteArray() << false;
        QTest::newRow("a bad chunk size")
            << QByteArray("GET") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
            << false << 0 << QByteArray() << false;
        // 100000 exceeds the reader's cap of 65536. No body byte follows and the connection stays
        // open, so the refusal must come from the header alone.
        QTest::newRow("beyond the cap by its length")
            << QByteArray("GET") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n") << false
            << 0 << QByteArray() << false;
        // 200,000 equal letters pack far below 65536, so the announced length passes and the cap
        // has to be applied to the unpacked size.
        QTest::newRow("a packed body that unpacks beyond the cap")
            << QByteArray("GET")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: ") +
                   QByteArray::number(gzipped(QByteArray(200000, 'a')).size()) + "\r\n\r\n" +
                   gzipped(QByteArray(200000, 'a'))
            << false << 0 << QByteArray() << false;
    }
    void readsAnswers()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, wire);
        QFETCH(bool, closes);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(bool, reusable);
        // The first pass hands over the wire in one piece, the second byte by byte, which cuts
        // through header names, line ends and chunk sizes.
        for (const qsizetype piece : {wire.size(), qsizetype(1)}) {
            AnswerReader reader(verb, 65536, true);
            bool ok = true;
            // Stops at the first refused piece, since feeding on could hide the refusal; min keeps
            // the last piece within the wire.
            for (qsizetype at = 0; ok && at < wire.size(); at += piece)
                ok = reader.feed(wire.constData() + at, std::min(piece, wire.size() - at));
            if (ok && closes)
                ok = reader.endOfStream();
            // An answer counts as read when nothing was refused and it is complete; code 0 expects
            // the opposite, and then a reason in failure().
            QCOMPARE(ok && reader.complete(), code != 0);
            if (code == 0) {
                QVERIFY(!reader.failure().isEmpty());
                continue;
            }
            QCOMPARE(reader.reusable(), reusable);
            const auto answer = reader.take();
            QCOMPARE(answer.code, code);
            QCOMPARE(answer.body, body);
        }
    }

    // Headers keep their order and letters; the reason phrase and the received
    // Content-Encoding are kept while the body is unpacked.
    void keepsHeadersAsReceived()
    {
        // Two Cyrillic letters, four bytes in UTF-8, so a body cut or decoded wrongly shows up in
        // the comparison.
        const QByteArray packed = gzipped("Да");
        const QByteArray wire =
            "HTTP/1.1 503 Service Unavailable\r\nX-Ratelimit-Retry: 7\r\nContent-Encoding: gzip\r\n"
            "Content-Length: " +
            QByteArray::number(packed.size()) + "\r\n\r\n" + packed;
        AnswerReader reader("GET", 65536, true);
        QVERIFY(reader.feed(wire.constData(), wire.size()));
        QVERIFY(reader.complete());
        const auto answer = reader.take();
        QCOMPARE(answer.reason, u"Service Unavailable"_s);
        QCOMPARE(answer.headers.value(0), u"X-Ratelimit-Retry: 7"_s);
        QCOMPARE(answer.headers.value(1), u"Content-Encoding: gzip"_s);
        QCOMPARE(QString::fromUtf8(answer.body), u"Да"_s);

        // A caller that asked for the packed form gets it as it came.
        AnswerReader raw("GET", 65536, false);
        QVERIFY(raw.feed(wire.constData(), wire.size()));
        QCOMPARE(raw.take().body, packed);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file,
// not in a header.
TEXTORIAN_TEST_MAIN(TestHttp1Reader)
#include "tst_http1reader.moc"
