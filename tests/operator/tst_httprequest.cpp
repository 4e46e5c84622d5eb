#include "common/HttpErrors.h"
#include "platform/HttpRequest.h"
#include "support/FakeHttpService.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>

#include <httplib.h>

#include <thread>

using namespace Qt::StringLiterals;
using platform::HttpRequest;
using testsupport::FakeHttpService;
using testsupport::FakeResponse;
using testsupport::RecordedRequest;

namespace {

// An exchange log that keeps its records in memory.
struct RecordedLog
{
    // Pairs of text and direction in the order logged: true marks a request, false a part of the
    // answer.
    QList<QPair<QString, bool>> records;

    // The installed callbacks hold this object's address, so it must stay in place and outlive the
    // exchanges it records; the destructor installs an empty log before the list goes away. Create
    // it before the HttpRequest when the request should take its Log default from it.
    RecordedLog()
    {
        HttpRequest::setExchangeLog({[] { return true; },
                                     [this](const QString& text, bool request) {
                                         records.append({text, request});
                                     }});
    }
    ~RecordedLog() { HttpRequest::setExchangeLog({}); }
};

// A port on 127.0.0.1 on which nothing listens any more.
int closedPort()
{
    // The service picks a port by listening on it, and its destructor gives the port up as the
    // function returns. The number was therefore in use a moment ago and a connection to it should
    // now be refused.
    FakeHttpService gone;
    return gone.port();
}

} // namespace

class TestHttpRequest : public QObject
{
    Q_OBJECT
private slots:
    // The last two columns are expectations: the Connection and Keep-Alive headers the service
    // must see. Keep-Alive is expected only when keepAlive is on and the time-out is above 0, so
    // true with 0 gives "keep-alive" and no second header, while false with 300 gives "close" and
    // the 300 goes unused.
    void sendsRequestAsSet_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<int>("keepAliveTimeout");
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<QByteArray>("keepAliveHeader");

        const QByteArray utf8 = u"{\"name\":\"Обувь «Зима»\",\"gs\":\"\\u001d\"}"_s.toUtf8();
        QTest::newRow("POST json, keep-alive 100")
            << u"POST"_s << utf8 << u"application/json; charset=UTF-8"_s << true << 100
            << QByteArray("keep-alive") << QByteArray("100");
        QTest::newRow("GET without body, keep-alive 300")
            << u"GET"_s << QByteArray() << u"application/json; charset=UTF-8"_s << true << 300
            << QByteArray("keep-alive") << QByteArray("300");
        QTest::newRow("PUT xml, keep-alive off")
            << u"PUT"_s << QByteArray("<req><query>1</query></req>") << u"application/xml"_s << false << 300
            << QByteArray("close") << QByteArray();
        QTest::newRow("PATCH, keep-alive without time-out")
            << u"PATCH"_s << QByteArray("[1]") << u"application/json"_s << true << 0
            << QByteArray("keep-alive") << QByteArray();
        QTest::newRow("DELETE") << u"DELETE"_s << QByteArray() << u"application/json; charset=UTF-8"_s << true
                                << 2 << QByteArray("keep-alive") << QByteArray("2");
    }
    void sendsRequestAsSet()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(QString, mime);
        QFETCH(bool, keepAlive);
        QFETCH(int, keepAliveTimeout);
        QFETCH(QByteArray, connection);
        QFETCH(QByteArray, keepAliveHeader);

        FakeHttpService svc;
        // The reply is registered for the path alone, although the request below adds a query; the
        // service records the two apart, as the checks of path and query show.
        svc.reply(method, u"/api/v3/true-api/lk/documents/create"_s, 200, "{}");

        HttpRequest http;
        http.MimeType = mime;
        http.KeepAlive = keepAlive;
        http.KeepAliveTimeout = keepAliveTimeout;
        // Each entry is a whole "Name: value" line. The last one has no colon and must be dropped
        // without spoiling the headers before it or the request itself.
        http.Headers << u"Authorization: Bearer abc.def"_s << u"X-Signature: MIIB+/=="_s
                     << u"HTTPOptions: [hoKeepOrigProtocol]"_s << u"not a header line"_s;
        http.Document = body;
        QVERIFY(http.HTTPMethod(method, svc.baseUrl() +
                                            u"/api/v3/true-api/lk/documents/create?pg=lp&inn=7707083893"_s));
        QCOMPARE(http.ResultCode, 200);

        QCOMPARE(svc.count(), 1);
        const RecordedRequest r = svc.last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, u"/api/v3/true-api/lk/documents/create"_s);
        QCOMPARE(r.query, u"pg=lp&inn=7707083893"_s);
        QCOMPARE(r.header("Content-Type"), mime.toUtf8());
        QCOMPARE(r.header("Connection").toLower(), connection);
        // Presence is checked apart from the value, because header() gives an empty value for an
        // absent header too, and a Keep-Alive header sent empty would pass the next comparison.
        QCOMPARE(r.hasHeader("Keep-Alive"), !keepAliveHeader.isEmpty());
        QCOMPARE(r.header("Keep-Alive"), keepAliveHeader);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer abc.def"));
        QCOMPARE(r.header("X-Signature"), QByteArray("MIIB+/=="));
        QCOMPARE(r.header("HTTPOptions"), QByteArray("[hoKeepOrigProtocol]"));
        QVERIFY(!r.hasHeader("not a header line"));
        // The services answer their texts in Russian, not in the machine's language.
        QCOMPARE(r.header("Accept-Language"), QByteArray("ru-RU,ru"));
        QCOMPARE(r.body, body);
    }

    // MimeType normally supplies Content-Type, but a line of that name in Headers takes its place.
    // The two values differ by the charset part, so the comparison shows which one was sent.
    void callerLineReplacesContentType()
    {
        FakeHttpService svc;
        svc.reply(u"POST"_s, u"/api/v3/order"_s, 200, "{}");
        HttpRequest http;
        http.MimeType = u"application/json"_s;
        http.Headers << u"Content-Type: application/json;charset=UTF-8"_s;
        QVERIFY(http.HTTPMethod(u"POST"_s, svc.baseUrl() + u"/api/v3/order"_s));
        QCOMPARE(svc.last().header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    }

    // Error statuses are ordinary results here: for 400 and 503 the call must still return true
    // and hand over the reason and the body. The 204 row covers an answer without any body.
    void readsAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("201 with body") << 201 << u"Created"_s << u"{\"ok\":\"Да\"}"_s.toUtf8();
        QTest::newRow("204 empty") << 204 << u"No Content"_s << QByteArray();
        QTest::newRow("400 error text")
            << 400 << u"Bad Request"_s << QByteArray("{\"error_message\":\"bad\"}");
        QTest::newRow("503") << 503 << u"Service Unavailable"_s << QByteArray("down");
    }
    void readsAnswer()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QByteArray, body);

        FakeHttpService svc;
        // The handler refers to the locals instead of copying them. They are declared before the
        // service, so they are destroyed after it and stay valid for as long as it can call the
        // handler.
        svc.on(u"GET"_s, u"/x"_s, [&](const RecordedRequest&) {
            FakeResponse a;
            a.status = status;
            a.body = body;
            a.headers = {{"X-Ratelimit-Retry", "7"}};
            return a;
        });
        HttpRequest http;
        QVERIFY(http.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QCOMPARE(http.ResultCode, status);
        QCOMPARE(http.ResultString, reason);
        QCOMPARE(http.ResponseBody, body);
        QCOMPARE(http.ResponseText(), QString::fromUtf8(body));
        // The lookup ignores case: the service sends X-Ratelimit-Retry, the test asks in lower
        // case and gets "7" without the space after the colon. An absent name gives an empty
        // string.
        QCOMPARE(http.ResultHeader(u"x-ratelimit-retry"_s), u"7"_s);
        QVERIFY(http.ResultHeaders.contains(u"X-Ratelimit-Retry: 7"_s, Qt::CaseInsensitive));
        QCOMPARE(http.ResultHeader(u"absent"_s), QString());
    }

    // A redirect is handed to the caller, not followed. The target /new does exist, so following
    // it would show up as status 200 and a second recorded request.
    void redirectIsTheResult()
    {
        FakeHttpService svc;
        svc.on(u"GET"_s, u"/old"_s, [&](const RecordedRequest&) {
            FakeResponse a;
            a.status = 302;
            a.headers = {{"Location", (svc.baseUrl() + u"/new"_s).toUtf8()}};
            return a;
        });
        svc.reply(u"GET"_s, u"/new"_s, 200, "moved");
        HttpRequest http;
        QVERIFY(http.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/old"_s));
        QCOMPARE(http.ResultCode, 302);
        QCOMPARE(svc.count(), 1);
    }

    // Four ways to end without an answer, all with the same outcome: false, ResultCode 0 and empty
    // results. The malformed address has to fail in this way too, after its request record has
    // been logged.
    void noAnswerGivesZero_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("closed port") << u"closed"_s;
        QTest::newRow("time-out") << u"timeout"_s;
        QTest::newRow("connection dropped") << u"dropped"_s;
        QTest::newRow("not a URL") << u"invalid"_s;
    }
    void noAnswerGivesZero()
    {
        QFETCH(QString, kind);
        RecordedLog log;
        FakeHttpService svc;
        // The delay is far longer than the request's Timeout of 300, and the limit of 15000 ms
        // checked below lies between the two. Sitting out the late reply would therefore fail the
        // test, while a slow machine still has plenty of room.
        svc.replyAfter(30000, u"POST"_s, u"/slow"_s, 200, "late");
        svc.noAnswer(u"POST"_s, u"/drop"_s);
        QString url;
        if (kind == u"closed")
            url = u"http://127.0.0.1:%1/x"_s.arg(closedPort());
        else if (kind == u"timeout")
            url = svc.baseUrl() + u"/slow"_s;
        else if (kind == u"dropped")
            url = svc.baseUrl() + u"/drop"_s;
        else
            url = u"127.0.0.1 no scheme"_s;

        HttpRequest http;
        http.Log = true;
        http.Timeout = 300;
        http.Document = "{}";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!http.HTTPMethod(u"POST"_s, url));
        QVERIFY2(clock.elapsed() < 15000, "the time-out must end the wait");
        QCOMPARE(http.ResultCode, 0);
        QVERIFY(http.ResponseBody.isEmpty());
        QVERIFY(http.ResultHeaders.isEmpty());
        // The request record only: nothing is logged for an answer that did not come.
        QCOMPARE(log.records.size(), 1);
        QVERIFY(log.records[0].second);
    }

    // One object is used twice, first with an answer and then against a closed port. Without a
    // reset at the start of the exchange, the 200 and "body" of the first call would pass for
    // results of the second.
    void resultsOfAnEarlierExchangeAreCleared()
    {
        FakeHttpService svc;
        svc.reply(u"GET"_s, u"/x"_s, 200, "body");
        HttpRequest http;
        QVERIFY(http.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QVERIFY(!http.HTTPMethod(u"GET"_s, u"http://127.0.0.1:%1/x"_s.arg(closedPort())));
        QCOMPARE(http.ResultCode, 0);
        QVERIFY(http.ResponseBody.isEmpty());
        QVERIFY(http.ResultHeaders.isEmpty());
    }

    // The requests of one thread reuse one kept-alive connection, also across request
    // objects; another thread has connections of its own and its requests work too.
    void requestsOfOneThreadShareAConnection()
    {
        FakeHttpService svc;
        svc.reply(u"GET"_s, u"/api/v4/true-api/doc/1/info"_s, 200, R"({"status":"IN_PROGRESS"})");
        const QString url = svc.baseUrl() + u"/api/v4/true-api/doc/1/info"_s;
        // A new HttpRequest is made in each round, so a connection shared between rounds cannot
        // belong to the object. The count of 200 answers is returned because the checks must run
        // on the test's own thread.
        const auto poll = [&url](int times) {
            int answered = 0;
            for (int i = 0; i < times; ++i) {
                HttpRequest http;
                if (http.HTTPMethod(u"GET"_s, url) && http.ResultCode == 200)
                    ++answered;
            }
            return answered;
        };
        QCOMPARE(poll(2), 2);
        int workerAnswered = 0;
        // wait() returns true only after the worker has ended, so workerAnswered can be read next
        // without a lock. The time limit turns a hanging request into a failure.
        std::unique_ptr<QThread> worker(QThread::create([&] { workerAnswered = poll(2); }));
        worker->start();
        QVERIFY(worker->wait(QDeadlineTimer(20000)));
        QCOMPARE(workerAnswered, 2);
        QCOMPARE(poll(1), 1);

        // The requests arrive in a fixed order because the polls run one after another: 0 and 1
        // from this thread, 2 and 3 from the worker, 4 from this thread again.
        const QList<RecordedRequest> r = svc.requests();
        QCOMPARE(r.size(), 5);
        // The client's port identifies the connection: the same port means the same connection. An
        // unrecorded port of 0 would make the comparisons meaningless, so it is ruled out first.
        QVERIFY(r[0].remotePort > 0);
        QCOMPARE(r[1].remotePort, r[0].remotePort);
        QCOMPARE(r[3].remotePort, r[2].remotePort);
        QVERIFY(r[2].remotePort != r[0].remotePort);
        // The first connection outlives the worker: after the worker's two requests and its end,
        // this thread goes on with the port it started with.
        QCOMPARE(r[4].remotePort, r[0].remotePort);
    }

    void logsRequestAndAnswerRecords()
    {
        RecordedLog log;
        FakeHttpService svc;
        svc.reply(u"POST"_s, u"/api/v3/true-api/doc"_s, 200, u"{\"статус\":1}"_s.toUtf8());
        HttpRequest http;
        QVERIFY(http.Log); // starts as the installed log's option
        http.Headers << u"Authorization: Bearer tok"_s;
        http.Document = u"{\"a\":\"б\"}"_s.toUtf8();
        const QString url = svc.baseUrl() + u"/api/v3/true-api/doc?pg=lp"_s;
        QVERIFY(http.HTTPMethod(u"POST"_s, url));

        // One exchange gives three records in this order: the request, the header lines of the
        // answer, the body of the answer.
        QCOMPARE(log.records.size(), 3);
        // The record is compared in full, so its layout is fixed: CRLF after each part, the
        // address with its query, the default content type, the caller's header lines and the
        // document decoded from UTF-8.
        QCOMPARE(log.records[0].first, u"Method: POST\r\nRequest: "_s + url +
                                           u"\r\nContent-Type: application/json; charset=UTF-8\r\n"
                                           u"Connection: keep-alive\r\nHeaders: Authorization: Bearer tok\r\n"
                                           u"Document: {\"a\":\"б\"}\r\n"_s);
        QVERIFY(log.records[0].second);
        QCOMPARE(log.records[1], qMakePair(http.ResultHeaders.join(u"\r\n"_s), false));
        QVERIFY(log.records[1].first.contains(u"Content-Type: application/json"_s));
        QCOMPARE(log.records[2], qMakePair(u"{\"статус\":1}"_s, false));
    }

    void logTextAndLogSwitch()
    {
        RecordedLog log;
        FakeHttpService svc;
        svc.reply(u"GET"_s, u"/x"_s, 204, "");

        HttpRequest own;
        // LogText replaces the text that would be built from the fields and is logged as it
        // stands; the address requested below is not the one it names. The two records of the
        // answer are unaffected.
        own.LogText = u"Method: GET\r\nRequest: own order\r\n"_s;
        QVERIFY(own.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QCOMPARE(log.records.size(), 3);
        QCOMPARE(log.records[0].first, own.LogText);
        // An empty answer still gives its (empty) record after the header record.
        QCOMPARE(log.records[2], qMakePair(QString(), false));

        log.records.clear();
        HttpRequest quiet;
        // The installed log still says it is on, yet switching off the object's own Log must
        // suppress all three records. The list was cleared first, so anything in it would come
        // from this request.
        quiet.Log = false;
        QVERIFY(quiet.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QVERIFY(log.records.isEmpty());
    }

    // Over TLS: an answer from a server whose certificate the machine trusts, two
    // requests on one kept connection; no answer, with the reason, from one it does not
    // trust or that names another host.
    void httpsTrustsOnlyTheRightCertificate()
    {
        QTemporaryDir dir;
        const QString key = dir.filePath(u"key.pem"_s), cert = dir.filePath(u"cert.pem"_s);
        QProcess openssl;
        // Makes a self-signed certificate that is its own issuer. Its only alternative name is
        // DNS:localhost, which the last check relies on, and -nodes leaves the key without a
        // passphrase. The test needs the openssl program and fails here if it cannot be run.
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                     u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=localhost"_s, u"-addext"_s,
                                     u"subjectAltName=DNS:localhost"_s, u"-keyout"_s, key, u"-out"_s, cert});
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);

        httplib::SSLServer server(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
        QVERIFY(server.is_valid());
        // Counted on the server's threads and read on the test's thread, hence atomic.
        std::atomic<int> served{0};
        server.Get("/x", [&](const httplib::Request&, httplib::Response& res) {
            ++served;
            res.set_content("{\"tls\":true}", "application/json");
        });
        // Binding happens before the thread starts, so the port is already known when the
        // addresses are put together.
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { server.listen_after_bind(); });
        // A failed check leaves the function early, and destroying a std::thread that was not
        // joined ends the program. The server has to be stopped first, or listen_after_bind()
        // would not return and join() would wait for good.
        const auto stop = qScopeGuard([&] {
            server.stop();
            serving.join();
        });

        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
        {
            // This must run before the certificate is added below. The handshake is refused, so
            // there is no HTTP status at all, only ErrorText with the reason.
            HttpRequest untrusted;
            untrusted.Timeout = 10000;
            QVERIFY(!untrusted.HTTPMethod(u"GET"_s, u"https://localhost:%1/x"_s.arg(port)));
            QCOMPARE(untrusted.ResultCode, 0);
            QVERIFY(!untrusted.ErrorText.isEmpty());
        }
        QSslConfiguration trusting = before;
        // The self-signed certificate is added as an authority, and the default configuration is
        // how this reaches HttpRequest, which has no setting for it in these tests. The guard
        // above restores the old default on every way out.
        trusting.addCaCertificates(cert);
        QSslConfiguration::setDefaultConfiguration(trusting);
        for (int i = 0; i < 2; ++i) {
            HttpRequest http;
            QVERIFY2(http.HTTPMethod(u"GET"_s, u"https://localhost:%1/x"_s.arg(port)),
                     qPrintable(http.ErrorText));
            QCOMPARE(http.ResultCode, 200);
            QCOMPARE(http.ResponseBody, QByteArray("{\"tls\":true}"));
        }
        // Two successes and no more: the refused attempt ended in the handshake and did not get as
        // far as the handler.
        QCOMPARE(served.load(), 2);
        // The same server and certificate, now accepted as an authority, but addressed as
        // 127.0.0.1. The certificate names just localhost, so the host check must refuse it and
        // the count stays at 2.
        HttpRequest otherName;
        QVERIFY(!otherName.HTTPMethod(u"GET"_s, u"https://127.0.0.1:%1/x"_s.arg(port)));
        QVERIFY(!otherName.ErrorText.isEmpty());
        QCOMPARE(served.load(), 2);
    }

    // The host is converted label by label to Punycode: in api.пример.рф "api" stays, "пример"
    // becomes xn--e1afmkfd and "рф" becomes xn--p1ai. Scheme, port, path and query come through
    // unchanged.
    void asciiUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Cyrillic host") << u"https://пример.испытание/v3/feed?gtin=0460"_s
                                       << u"https://xn--e1afmkfd.xn--80akhbyknj4f/v3/feed?gtin=0460"_s;
        QTest::newRow("mixed labels")
            << u"https://api.пример.рф:8443/x"_s << u"https://api.xn--e1afmkfd.xn--p1ai:8443/x"_s;
        QTest::newRow("ASCII unchanged")
            << u"http://127.0.0.1:8080/api/v3/ping"_s << u"http://127.0.0.1:8080/api/v3/ping"_s;
    }
    void asciiUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(HttpRequest::asciiUrl(url), expected);
    }

    // The last three rows share the fallback text. Even 200 gets it, so a caller has to look at
    // the code before asking for a text.
    void httpTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("400") << 400 << u"Ошибка в параметрах запроса"_s;
        QTest::newRow("401") << 401 << u"Не авторизован, в запросе отсутствует apikey/token"_s;
        QTest::newRow("403") << 403 << u"Нет доступа к запрашиваемой информации"_s;
        QTest::newRow("404") << 404 << u"Запрашиваемая информация не найдена"_s;
        QTest::newRow("413") << 413 << u"Размер запроса превышает лимит"_s;
        QTest::newRow("429") << 429 << u"Превышен лимит запросов к API"_s;
        QTest::newRow("500") << 500 << u"Внутренняя ошибка сервера"_s;
        QTest::newRow("501") << 501 << u"Метод не существует"_s;
        QTest::newRow("503") << 503 << u"Сервис недоступен, техническое обслуживание"_s;
        QTest::newRow("418") << 418 << u"Неизвестный ответ"_s;
        QTest::newRow("200") << 200 << u"Неизвестный ответ"_s;
        QTest::newRow("502") << 502 << u"Неизвестный ответ"_s;
    }
    void httpTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(SUZ_Unit::HttpErrorText(code), text);
        QCOMPARE(SUZ_Unit::HttpResultText(code), text);
    }
};

TEXTORIAN_TEST_MAIN(TestHttpRequest)
#include "tst_httprequest.moc"
