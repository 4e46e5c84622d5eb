#include "support/FakeHttpService.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <nlohmann/json.hpp>

using testsupport::FakeHttpService;
using testsupport::FakeResponse;
using testsupport::RecordedRequest;

namespace {

// A reply's outcome copied into plain values, so that a test can compare them after the reply
// object itself is gone.
struct Answer
{
    int status = 0; // 0: no HTTP answer
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    // Ignores case by lowering the asked name, which works because finish() stores the names
    // lowered too. A header that did not come gives an empty value, the same as one sent empty.
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QMap<QByteArray, QByteArray> headers; // names in lower case
};

// Waits until the reply is finished and takes its result over. The reply is given up here: a
// caller must not use its pointer afterwards.
Answer finish(QNetworkReply* reply)
{
    // A reply that has finished already will not emit finished() again, so entering the loop for
    // it would wait forever. This happens when another wait has run the event loop in the
    // meantime, as in waitForRequestsRunsTheEventLoop().
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Answer a;
    // Without a status line from the server the attribute is an invalid QVariant, which toInt()
    // turns into 0. That is how a time-out or a dropped connection shows as status 0.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.error = reply->error();
    // A cancelled reply may be closed by now, and reading a closed QIODevice gives a warning and
    // no bytes; the body then stays empty.
    if (reply->isOpen())
        a.body = reply->readAll();
    // rawHeader() finds the name in whatever case the server wrote it.
    a.contentType = reply->rawHeader("Content-Type");
    for (const auto& [name, value] : reply->rawHeaderPairs())
        a.headers.insert(name.toLower(), value);
    // Comes last, after everything needed has been copied out of the reply.
    reply->deleteLater();
    return a;
}

// A synchronous request on a local event loop, as the program's request object makes them.
Answer send(QNetworkAccessManager& nam, const QByteArray& method, const QString& url,
            const QList<QPair<QByteArray, QByteArray>>& headers = {}, const QByteArray& body = {},
            int timeoutMs = 10000)
{
    // The braces matter: with round brackets the line would declare a function that takes a QUrl
    // named url.
    QNetworkRequest request{QUrl(url)};
    // Bounds the wait in finish(): when no bytes move for this long, Qt aborts the reply and it
    // finishes with OperationCanceledError. Without it a server that never answers would hang the
    // test.
    request.setTransferTimeout(timeoutMs);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // sendCustomRequest() takes the method as text, so GET, PATCH and the others all go one way,
    // with or without a body.
    return finish(nam.sendCustomRequest(request, method, body));
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot named with _data fills the rows
// for the slot of the same name without it. Each test makes its own service, so handlers and
// records do not leak from one to the next.
class TestFakeHttp : public QObject
{
    Q_OBJECT
private slots:
    void listensOnLoopback()
    {
        FakeHttpService svc;
        QVERIFY(svc.isListening());
        // The port is not chosen here but asked from the service, so tests must build their
        // addresses from baseUrl().
        QVERIFY(svc.port() > 0);
        QCOMPARE(svc.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(svc.port()));
        QCOMPARE(svc.count(), 0);
        // With nothing recorded, last() is expected to give an empty record, so it may be called
        // before the first request.
        QCOMPARE(svc.last().method, QString());
    }

    void getRecordsQueryAndHeaders()
    {
        FakeHttpService svc;
        // No content type is given here; the check of a.contentType below pins the default,
        // application/json.
        svc.reply(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/auth/key"), 200,
                  R"({"uuid":"5f1b","data":"QUJD"})");
        QNetworkAccessManager nam;
        const Answer a = send(
            nam, "GET",
            svc.baseUrl() +
                QStringLiteral("/api/v3/true-api/auth/key?inn=7701&name=%D0%A2%D0%B5%D1%81%D1%82+1&flag"),
            {{"X-Client-Token", "AbC-123"}, {"accept", "*/*"}});
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, QByteArray(R"({"uuid":"5f1b","data":"QUJD"})"));
        QCOMPARE(a.contentType, QByteArray("application/json"));

        QCOMPARE(svc.count(), 1);
        const RecordedRequest r = svc.last();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, QStringLiteral("/api/v3/true-api/auth/key"));
        // The query is kept exactly as sent, still percent-encoded, while params below holds the
        // decoded pairs in the order sent.
        QCOMPARE(r.query, QStringLiteral("inn=7701&name=%D0%A2%D0%B5%D1%81%D1%82+1&flag"));
        // Decoding turns %D0%A2%D0%B5%D1%81%D1%82 into "Тест" and the plus into a space, giving
        // "Тест 1". A name with no "=", such as flag, stays in the list with an empty value.
        const QList<QPair<QString, QString>> params{{QStringLiteral("inn"), QStringLiteral("7701")},
                                                    {QStringLiteral("name"), QStringLiteral("Тест 1")},
                                                    {QStringLiteral("flag"), QString()}};
        QCOMPARE(r.params, params);
        QCOMPARE(r.param(QStringLiteral("name")), QStringLiteral("Тест 1"));
        QVERIFY(r.body.isEmpty());
        // The name keeps its case as sent; look-up ignores case.
        QVERIFY(r.headers.contains(qMakePair(QByteArray("X-Client-Token"), QByteArray("AbC-123"))));
        QCOMPARE(r.header("x-client-token"), QByteArray("AbC-123"));
        QVERIFY(r.hasHeader("HOST"));
        // The client names the port in Host because it is not the default one for HTTP.
        QCOMPARE(r.header("Host"), QStringLiteral("127.0.0.1:%1").arg(svc.port()).toLatin1());
        // The client sent no header of this name, so the record must not show one.
        QVERIFY(!r.hasHeader("REMOTE_ADDR"));
        QVERIFY(!r.hasHeader("X-Absent"));
    }

    // The body carries the separator in two forms, so any step that parsed and rewrote the JSON,
    // or converted its text, would change the bytes. The handler echoes what it received, which
    // lets one request check both directions: the recorded body and the answer must each equal
    // what was sent.
    void postBodyAndAnswerAreByteExact()
    {
        // UTF-8 Cyrillic, an escaped group separator and a raw one.
        const QByteArray body =
            QStringLiteral("{\"document_format\":\"MANUAL\",\"product_document\":"
                           "\"Ввод в оборот\",\"code\":\"0104\\u001d91\",\"raw\":\"\x1d\"}")
                .toUtf8();
        FakeHttpService svc;
        svc.on(QStringLiteral("POST"), QStringLiteral("/api/v3/lk/documents/create"),
               [](const RecordedRequest& r) {
                   FakeResponse answer;
                   answer.status = 201;
                   answer.body = r.body; // echoed back
                   answer.contentType = QStringLiteral("text/plain;charset=UTF-8");
                   // A header set by the handler must reach the client beside the content type,
                   // which has a field of its own.
                   answer.headers = {{"X-Request-Id", "42"}};
                   return answer;
               });
        QNetworkAccessManager nam;
        const Answer a = send(
            nam, "POST", svc.baseUrl() + QStringLiteral("/api/v3/lk/documents/create?pg=shoes"),
            {{"Content-Type", "application/json;charset=UTF-8"}, {"Authorization", "Bearer eyJhbGciOi.x.y"}},
            body);
        QCOMPARE(a.status, 201);
        QCOMPARE(a.body, body);
        QCOMPARE(a.contentType, QByteArray("text/plain;charset=UTF-8"));
        QCOMPARE(a.header("X-Request-Id"), QByteArray("42"));

        const RecordedRequest r = svc.last();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.body, body);
        QCOMPARE(r.param(QStringLiteral("pg")), QStringLiteral("shoes"));
        QCOMPARE(r.header("content-type"), QByteArray("application/json;charset=UTF-8"));
        QCOMPARE(r.header("AUTHORIZATION"), QByteArray("Bearer eyJhbGciOi.x.y"));
        // The length counts UTF-8 bytes, not characters: each Cyrillic letter counts as two.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(body.size()));
    }

    // Each method reaches its own handler, even where several share a path.
    void methodsReachTheirHandlers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray();
        QTest::newRow("POST") << QByteArray("POST") << QByteArray("{\"a\":1}");
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray("{\"б\":2}");
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray("[3]");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray();
    }
    void methodsReachTheirHandlers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        FakeHttpService svc;
        // All five handlers stand on the same path before the one request is sent, and each
        // answers with its own method's name. A mix-up therefore shows in the body, as "by GET"
        // where "by PUT" was due.
        for (const char* m : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            svc.reply(QString::fromLatin1(m), QStringLiteral("/item"), 200, QByteArray("by ") + m,
                      QStringLiteral("text/plain"));
        QNetworkAccessManager nam;
        const QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
        // The content type goes out just with the rows that have a body; GET and DELETE are sent
        // without extra headers.
        const Answer a = send(nam, method, svc.baseUrl() + QStringLiteral("/item"),
                              body.isEmpty() ? QList<QPair<QByteArray, QByteArray>>{} : headers, body);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, QByteArray("by ") + method);
        QCOMPARE(svc.last().method, QString::fromLatin1(method));
        QCOMPARE(svc.last().body, body);
    }

    // A service that drops the bodies still records and answers every request, its
    // handlers seeing no body, also over one connection kept alive.
    void bodiesDroppedOnRequest()
    {
        FakeHttpService svc;
        QList<qsizetype> seen;
        svc.on(QStringLiteral("POST"), QStringLiteral("/doc"), [&seen](const RecordedRequest& r) {
            // The sizes are noted inside the handler, because the test is about what the handler
            // sees, not just what is recorded. The 201 comes from this handler, so once send()
            // returns it the size has been added.
            seen << r.body.size();
            FakeResponse ok;
            ok.status = 201;
            return ok;
        });
        svc.dropBodies();
        QNetworkAccessManager nam;
        const QList<QPair<QByteArray, QByteArray>> json{{"Content-Type", "application/json"}};
        // 3 << 20 is 3,145,728 bytes, a body too large to arrive with the headers in one piece.
        const QByteArray big(3 << 20, 'x');
        QCOMPARE(send(nam, "POST", svc.baseUrl() + QStringLiteral("/doc"), json, big).status, 201);
        // The small request follows the large one on purpose: if bytes of the first body were left
        // unread on a shared connection, they would be taken for the start of this request.
        QCOMPARE(send(nam, "POST", svc.baseUrl() + QStringLiteral("/doc"), json, "{\"a\":1}").status, 201);
        // The inner brackets keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(seen, (QList<qsizetype>{0, 0}));
        QCOMPARE(svc.count(), 2);
        QCOMPARE(svc.last().path, QStringLiteral("/doc"));
        QVERIFY(svc.last().body.isEmpty());
    }

    void unmatchedRequestsGet404AndAreRecorded()
    {
        FakeHttpService svc;
        // Needed here, for the three 404s below would otherwise fail the test at verifyDone().
        svc.allowUnmatched();
        svc.reply(QStringLiteral("GET"), QStringLiteral("/known"), 200, "{}");
        QNetworkAccessManager nam;
        const Answer unknownPath = send(nam, "GET", svc.baseUrl() + QStringLiteral("/unknown"));
        QCOMPARE(unknownPath.status, 404);
        QCOMPARE(unknownPath.error, QNetworkReply::ContentNotFoundError);
        QVERIFY(unknownPath.body.isEmpty());
        // A known path with the wrong method counts as unmatched as well, giving 404 and not 405,
        // and its body is still recorded.
        const Answer wrongMethod = send(nam, "POST", svc.baseUrl() + QStringLiteral("/known"),
                                        {{"Content-Type", "application/json"}}, "{}");
        QCOMPARE(wrongMethod.status, 404);
        // A path must match as a whole; beginning with a registered one is not enough.
        const Answer prefixOnly = send(nam, "GET", svc.baseUrl() + QStringLiteral("/known/more"));
        QCOMPARE(prefixOnly.status, 404);
        QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/known")).status, 200);

        const auto r = svc.requests();
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0].path, QStringLiteral("/unknown"));
        QCOMPARE(r[1].method, QStringLiteral("POST"));
        QCOMPARE(r[1].body, QByteArray("{}"));
        QCOMPARE(r[2].path, QStringLiteral("/known/more"));
        // Each entry is the method, a space and the path, in the order the requests came. The
        // fourth request, GET /known, found its handler and so is counted in requests() but not
        // listed here.
        QCOMPARE(svc.unmatched(), QStringList({QStringLiteral("GET /unknown"), QStringLiteral("POST /known"),
                                               QStringLiteral("GET /known/more")}));
        QVERIFY(svc.verifyDone()); // allowed: nothing to report
        svc.clearRequests();
        QCOMPARE(svc.count(), 0);
    }

    // An unmatched request fails the test, through verifyDone() or else the destructor,
    // and is reported once.
    void unmatchedRequestFailsTheTest()
    {
        // Stands outside both scopes, so each service ends at its closing brace while the client
        // lives on.
        QNetworkAccessManager nam;
        {
            FakeHttpService svc;
            svc.reply(QStringLiteral("GET"), QStringLiteral("/known"), 200, "{}");
            QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/known")).status, 200);
            QVERIFY(svc.verifyDone());
            QCOMPARE(send(nam, "DELETE", svc.baseUrl() + QStringLiteral("/api/v2/orders/7?x=1")).status, 404);
            // The entry leaves out the query: "?x=1" was sent but does not appear.
            QCOMPARE(svc.unmatched(), QStringList(QStringLiteral("DELETE /api/v2/orders/7")));
            // The expectation is used up by the failing check that verifyDone() makes inside
            // itself; the QVERIFY around it then passes, as the call returns false. If
            // verifyDone() recorded no failure, that outer check would pass against the
            // expectation and fail the test.
            QEXPECT_FAIL("", "an unmatched request must fail verifyDone()", Continue);
            QVERIFY(!svc.verifyDone());
            QVERIFY(svc.unmatched().isEmpty()); // reported once: the destructor stays quiet
        }
        {
            FakeHttpService svc;
            QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/forgotten")).status, 404);
            // Must be the last statement in the scope, so that the next check made is the
            // destructor's. If the destructor made none, Qt Test would report an expectation with
            // no check after it.
            QEXPECT_FAIL("", "the destructor reports what verifyDone() was not asked for", Continue);
        }
    }

    void regexPatterns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Qt Test turns a plain literal into the QString that the path column holds; the body
        // column needs its QByteArray spelled out, or the types would not agree.
        QTest::newRow("id matches") << "/api/v2/orders/15/codes" << 200
                                    << QByteArray("codes of /api/v2/orders/15/codes");
        QTest::newRow("long id") << "/api/v2/orders/123456789/codes" << 200
                                 << QByteArray("codes of /api/v2/orders/123456789/codes");
        QTest::newRow("not a number") << "/api/v2/orders/x1/codes" << 404 << QByteArray();
        QTest::newRow("whole path only") << "/api/v2/orders/15/codes/more" << 404 << QByteArray();
        QTest::newRow("exact path beside a regex") << "/api/v2/orders/status" << 200 << QByteArray("status");
    }
    void regexPatterns()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FakeHttpService svc;
        // Just the rows that expect 404 allow an unmatched request; in the others a request that
        // misses its handler still fails the test.
        svc.allowUnmatched(status == 404);
        // The raw string passes \d+ on as written. "15" matches it and "x1" does not, and
        // "/codes/more" fails because the pattern must cover the whole path.
        svc.on(QStringLiteral("GET"), QStringLiteral(R"(/api/v2/orders/\d+/codes)"),
               [](const RecordedRequest& r) {
                   FakeResponse answer;
                   // Putting the path into the answer proves that the handler saw the actual path
                   // and not the pattern it was registered under.
                   answer.body = "codes of " + r.path.toUtf8();
                   return answer;
               });
        svc.reply(QStringLiteral("GET"), QStringLiteral("/api/v2/orders/status"), 200, "status");
        QNetworkAccessManager nam;
        const Answer a = send(nam, "GET", svc.baseUrl() + path);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body, body);
        QCOMPARE(svc.last().path, path);
    }

    void laterHandlerReplacesEarlier()
    {
        FakeHttpService svc;
        QNetworkAccessManager nam;
        svc.reply(QStringLiteral("GET"), QStringLiteral("/state"), 200, R"({"status":"IN_PROGRESS"})");
        QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/state")).body,
                 QByteArray(R"({"status":"IN_PROGRESS"})"));
        // Registering the same method and path again while the service runs takes effect from the
        // next request, so a test can move a server's state on step by step.
        svc.reply(QStringLiteral("GET"), QStringLiteral("/state"), 200, R"({"status":"READY"})");
        QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/state")).body,
                 QByteArray(R"({"status":"READY"})"));
        // A catch-all registered last wins over the exact path.
        svc.reply(QStringLiteral("GET"), QStringLiteral("/.*"), 503, "down", QStringLiteral("text/plain"));
        // The exact handler for /state still exists and would give 200; the 503 shows that order
        // of registration decides, not how exact a pattern is.
        QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/state")).status, 503);
    }

    // A polling flow: JSON replies in turn, the last one repeating; hits per route.
    void jsonReplySequenceAndHits()
    {
        FakeHttpService svc;
        // [^/]+ matches one path segment, so the paths d0 to d3 below all fall to this one route
        // and share its sequence.
        const QString info = QStringLiteral(R"(/api/v4/true-api/doc/[^/]+/info)");
        // Three replies serve four requests: i = 0 and 1 get IN_PROGRESS, i = 2 gets CHECKED_OK,
        // and i = 3 gets CHECKED_OK again. nlohmann::json sorts its keys, so "a" comes before
        // "status" in the expected bodies although it is written second here.
        svc.replySequence(QStringLiteral("GET"), info,
                          {FakeResponse::json({{"status", "IN_PROGRESS"}}),
                           FakeResponse::json({{"status", "IN_PROGRESS"}}),
                           FakeResponse::json(nlohmann::json{{"status", "CHECKED_OK"}, {"a", "б"}})});
        svc.replyJson(QStringLiteral("POST"), QStringLiteral("/create"),
                      nlohmann::ordered_json{{"z", 1}, {"a", "Ввод\x1d"}}, 201);
        QNetworkAccessManager nam;
        QList<QByteArray> bodies;
        for (int i = 0; i < 4; ++i) {
            const Answer a =
                send(nam, "GET", svc.baseUrl() + QStringLiteral("/api/v4/true-api/doc/d%1/info").arg(i));
            QCOMPARE(a.status, 200);
            QCOMPARE(a.contentType, QByteArray("application/json"));
            bodies << a.body;
        }
        QCOMPARE(bodies, QList<QByteArray>({R"({"status":"IN_PROGRESS"})", R"({"status":"IN_PROGRESS"})",
                                            QStringLiteral(R"({"a":"б","status":"CHECKED_OK"})").toUtf8(),
                                            QStringLiteral(R"({"a":"б","status":"CHECKED_OK"})").toUtf8()}));
        // Hits are asked for by the pattern as it was registered, not by a path that was
        // requested.
        QCOMPARE(svc.hits(QStringLiteral("GET"), info), 4);
        QCOMPARE(svc.hits(QStringLiteral("POST"), QStringLiteral("/create")), 0);
        // A method and path that were never registered together count 0 and raise no error.
        QCOMPARE(svc.hits(QStringLiteral("GET"), QStringLiteral("/create")), 0);

        const Answer created = send(nam, "POST", svc.baseUrl() + QStringLiteral("/create"),
                                    {{"Content-Type", "application/json"}}, "{}");
        QCOMPARE(created.status, 201);
        QCOMPARE(created.body, QStringLiteral("{\"z\":1,\"a\":\"Ввод\\u001d\"}").toUtf8());
        // The method is given in lower case here and must still find the route registered as POST.
        QCOMPARE(svc.hits(QStringLiteral("post"), QStringLiteral("/create")), 1);

        // Registered anew: the sequence and the count start over.
        svc.replySequence(QStringLiteral("GET"), info,
                          {FakeResponse::json({{"status", "CHECKED_NOT_OK"}}, 400)});
        QCOMPARE(svc.hits(QStringLiteral("GET"), info), 0);
        QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/api/v4/true-api/doc/x/info")).status, 400);
        QCOMPARE(svc.hits(QStringLiteral("GET"), info), 1);
    }

    // Both services answer the same path with different bodies, so an answer or a record that
    // reached the wrong one would show. Returning to the first after using the second checks that
    // the client's open connections do not mix them up either.
    void twoServicesAtOnce()
    {
        FakeHttpService operatorApi;
        FakeHttpService catalogue;
        QVERIFY(operatorApi.port() != catalogue.port());
        operatorApi.reply(QStringLiteral("GET"), QStringLiteral("/ping"), 200, "operator");
        catalogue.reply(QStringLiteral("GET"), QStringLiteral("/ping"), 200, "catalogue");
        QNetworkAccessManager nam;
        QCOMPARE(send(nam, "GET", catalogue.baseUrl() + QStringLiteral("/ping")).body,
                 QByteArray("catalogue"));
        QCOMPARE(send(nam, "GET", operatorApi.baseUrl() + QStringLiteral("/ping")).body,
                 QByteArray("operator"));
        QCOMPARE(send(nam, "GET", catalogue.baseUrl() + QStringLiteral("/ping?again=1")).body,
                 QByteArray("catalogue"));
        QCOMPARE(operatorApi.count(), 1);
        QCOMPARE(catalogue.count(), 2);
        QCOMPARE(catalogue.last().query, QStringLiteral("again=1"));
    }

    void waitForRequestsRunsTheEventLoop()
    {
        FakeHttpService svc;
        svc.reply(QStringLiteral("POST"), QStringLiteral("/feed"), 202, "{}");
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(svc.baseUrl() + QStringLiteral("/feed")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // Nothing is sent before the event loop runs: waiting must run it.
        QNetworkReply* first = nam.post(request, QByteArray("[1]"));
        QNetworkReply* second = nam.post(request, QByteArray("[2]"));
        // post() merely queues the two requests, so this wait must both run the loop that sends
        // them and notice their arrival.
        QVERIFY(svc.waitForRequests(2, 10000));
        QCOMPARE(svc.count(), 2);
        // Arrival at the service does not mean that the answer is back, so the reply may or may
        // not be finished here; finish() handles both.
        QCOMPARE(finish(first).status, 202);
        QCOMPARE(finish(second).status, 202);
        QVERIFY(svc.waitForRequests(2, 0)); // already there
        // No third request will come, so the wait must give up after 20 ms and return false.
        QVERIFY(!svc.waitForRequests(3, 20));
    }

    void delayedAnswerArrivesLate()
    {
        FakeHttpService svc;
        svc.replyAfter(300, QStringLiteral("GET"), QStringLiteral("/slow"), 200, "late");
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        clock.start();
        const Answer a = send(nam, "GET", svc.baseUrl() + QStringLiteral("/slow"));
        QCOMPARE(a.body, QByteArray("late"));
        // The bound lies 10 ms under the delay of 300, so that a small difference in how the two
        // sides measure time does not fail the test.
        QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    }

    void clientTimeOutAndQuickShutdown()
    {
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        {
            FakeHttpService svc;
            svc.replyAfter(60000, QStringLiteral("GET"), QStringLiteral("/hang"), 200, "never");
            // The client gives up after 200 ms while the handler holds its answer for 60 s. The
            // request is still counted below, so recording does not wait for the answer.
            const Answer a = send(nam, "GET", svc.baseUrl() + QStringLiteral("/hang"), {}, {}, 200);
            QCOMPARE(a.status, 0);
            QCOMPARE(a.error, QNetworkReply::OperationCanceledError);
            QCOMPARE(svc.count(), 1);
            // A second request keeps its handler blocked while the service goes away.
            nam.get(QNetworkRequest(QUrl(svc.baseUrl() + QStringLiteral("/hang"))));
            // Makes sure the request has reached the service; otherwise the scope could end with
            // no handler blocked and the test would prove nothing.
            QVERIFY(svc.waitForRequests(2, 10000));
            // Started as the last step of the scope, so the time read after it is almost wholly
            // the service's destructor.
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed()))); // not the 60 s held
    }

    void idleKeepAliveConnectionDoesNotHoldShutdown()
    {
        QNetworkAccessManager nam; // outlives the service with its connection open
        QElapsedTimer clock;
        {
            FakeHttpService svc;
            svc.reply(QStringLiteral("GET"), QStringLiteral("/ping"), 200, "{}");
            // The answer has been read in full, so the client keeps the connection open for later
            // use and the service is left with an idle one when the scope ends.
            QCOMPARE(send(nam, "GET", svc.baseUrl() + QStringLiteral("/ping")).status, 200);
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 4000,
                 qPrintable(QString::number(clock.elapsed()))); // the idle connection would hold it 5 s
    }

    void noAnswerGivesNoStatus()
    {
        FakeHttpService svc;
        // The handler takes the request and then gives no HTTP answer at all, unlike an unmatched
        // request, which gets a 404.
        svc.noAnswer(QStringLiteral("POST"), QStringLiteral("/api/v2/order"));
        QNetworkAccessManager nam;
        const Answer a = send(nam, "POST", svc.baseUrl() + QStringLiteral("/api/v2/order"),
                              {{"Content-Type", "application/json"}}, R"({"products":[]})");
        QCOMPARE(a.status, 0);
        // Which error the client reports is left open; what counts is that there is one and that
        // no status came with it.
        QVERIFY(a.error != QNetworkReply::NoError);
        QVERIFY(a.body.isEmpty());
        // More than one is accepted, as the client may send the request again on a new connection
        // when the first closes without an answer.
        QVERIFY(svc.count() >= 1);
        QCOMPARE(svc.last().body, QByteArray(R"({"products":[]})"));
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end, where the class is already known.
TEXTORIAN_TEST_MAIN(TestFakeHttp)
#include "tst_fakehttp.moc"
