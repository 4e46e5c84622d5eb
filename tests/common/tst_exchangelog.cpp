#include "common/ExchangeLog.h"
#include "platform/Cp1251.h"
#include "platform/HttpRequest.h"
#include "support/FakeHttpService.h"
#include "support/HostileHttpServer.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;
using platform::HttpRequest;
using testsupport::FakeHttpService;
using testsupport::HostileHttpServer;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));

QByteArray record(const QString& text, bool request)
{
    return platform::toCp1251(u"05.03.2024  07:08:09"_s + (request ? u" --> "_s : u" <-- "_s) + text +
                              u"\r\n"_s + QString(33, request ? u'=' : u'-') + u"\r\n\r\n"_s);
}

} // namespace

class TestExchangeLog : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

private slots:
    void init()
    {
        home = std::make_unique<testsupport::TempHome>();
        SUZ_Unit::setLogClock([] { return kNow; });
        SUZ_Unit::setLogEnabled(false);
    }
    void cleanup()
    {
        SUZ_Unit::setLogEnabled(false);
        SUZ_Unit::setLogClock({});
        home.reset();
    }

    void recordsAreAppendedInTheirFormat()
    {
        const QString request = u"Method: POST\r\nRequest: https://host/api\r\nЗаказ №1\r\n"_s;
        QVERIFY(SUZ_Unit::printlog(request, true));
        QVERIFY(SUZ_Unit::printlog(u"{\"ответ\":\"да\"}"_s, false));
        QVERIFY(SUZ_Unit::printlog(QString(), false));

        const QByteArray expected =
            QByteArray("05.03.2024  07:08:09 --> Method: POST\r\nRequest: https://host/api\r\n") +
            platform::toCp1251(u"Заказ №1"_s) + "\r\n\r\n" + QByteArray(33, '=') + "\r\n\r\n" +
            "05.03.2024  07:08:09 <-- " + platform::toCp1251(u"{\"ответ\":\"да\"}"_s) + "\r\n" +
            QByteArray(33, '-') + "\r\n\r\n" + "05.03.2024  07:08:09 <-- \r\n" + QByteArray(33, '-') +
            "\r\n\r\n";
        QCOMPARE(home->read(u"GridLog.txt"_s), expected);
    }

    void existingLogIsKept()
    {
        home->write(u"GridLog.txt"_s, "earlier\r\n");
        QVERIFY(SUZ_Unit::printlog(u"x"_s, true));
        QCOMPARE(home->read(u"GridLog.txt"_s), QByteArray("earlier\r\n") + record(u"x"_s, true));
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bearer header")
            << u"Headers: Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.payload.sig\r\nDocument: x\r\n"_s
            << u"Headers: Authorization: Bearer eyJhbG***\r\nDocument: x\r\n"_s;
        QTest::newRow("client token header")
            << u"clientToken: 0f4e9c1a-5b7d-4a43-9a5e-1f2c3d4e5f60\r\n"_s << u"clientToken: 0f4e9c***\r\n"_s;
        QTest::newRow("signature header")
            << u"X-Signature: MIIGxQYJKoZIhvcNAQcCoIIGtjCCBrICAQ=="_s << u"X-Signature: MIIGxQ***"_s;
        QTest::newRow("suggestion-service key hidden whole")
            << u"Authorization: Token 0123456789abcdef0123456789abcdef01234567"_s
            << u"Authorization: Token ***"_s;
        QTest::newRow("token without scheme")
            << u"Authorization: AbCdEfGhIjKlMnOpQrSt"_s << u"Authorization: AbCdEf***"_s;
        QTest::newRow("short secret") << u"Api-Key: 12345678"_s << u"Api-Key: ***"_s;
        QTest::newRow("json signature and token")
            << u"{\"document_format\":\"MANUAL\",\"product_document\":\"eyJkb2MiOjF9\","
               u"\"signature\":\"MIIGxQYJKoZIhvcNAQcCoIIGtjCCBrICAQ==\",\"type\":\"LP_INTRODUCE_GOODS\"}"_s
            << u"{\"document_format\":\"MANUAL\",\"product_document\":\"eyJkb2MiOjF9\","
               u"\"signature\":\"MIIGxQ***\",\"type\":\"LP_INTRODUCE_GOODS\"}"_s;
        QTest::newRow("json token answer, spaced")
            << u"{ \"token\" : \"abcdefghijklmnopqrstuvwxyz\" , \"uuid\":\"5f1b\"}"_s
            << u"{ \"token\" : \"abcdef***\" , \"uuid\":\"5f1b\"}"_s;
        QTest::newRow("json uuid token answer")
            << u"{\"uuidToken\":\"3fa85f64-5717-4562-b3fc-2c963f66afa6\",\"expireDate\":\"2024-03-05T17:45:12Z\"}"_s
            << u"{\"uuidToken\":\"3fa85f***\",\"expireDate\":\"2024-03-05T17:45:12Z\"}"_s;
        QTest::newRow("json client token")
            << u"{\"clientToken\":\"0f4e9c1a-5b7d-4a43\"}"_s << u"{\"clientToken\":\"0f4e9c***\"}"_s;
        QTest::newRow("key in the query")
            << u"Request: https://host/v3/generate-gtins?exist=1&apikey=SECRETSECRETSECRET\r\n"_s
            << u"Request: https://host/v3/generate-gtins?exist=1&apikey=SECRET***\r\n"_s;
        const QString sig =
            u"MIIGxQYJKoZIhvcNAQcCoIIGtjCCBrICAQExDjAMBggqhQMHAQECAgUAMAsGCSqGSIb3DQEHAaCCBEow"
            u"ggRGMIID86ADAgECAhQ+aQ=="_s;
        QTest::newRow("signature in the sign-in's data member")
            << u"Headers: \r\nBody: {\"uuid\":\"5f1b\",\"data\":\""_s + sig + u"\",\"inn\":\"7707083893\"}"_s
            << u"Headers: \r\nBody: {\"uuid\":\"5f1b\",\"data\":\"MIIGxQ***\",\"inn\":\"7707083893\"}"_s;
        QTest::newRow("bare signature line") << sig + u"\r\n"_s << u"MIIGxQ***\r\n"_s;
        QTest::newRow("answer cookies")
            << u"Content-Type: application/json\r\nSet-Cookie: SESSION=0f4e9c1a5b7d4a439a5e; Path=/; HttpOnly"_s
            << u"Content-Type: application/json\r\nSet-Cookie: SESSION=***"_s;
        QTest::newRow("request cookies") << u"Headers: Cookie: a=0123456789abcdef; b=zzzzzzzzzzzzzz\r\n"_s
                                         << u"Headers: Cookie: a=***; b=***\r\n"_s;
        QTest::newRow("json password kept whole")
            << u"{\"login\":\"ivanov\",\"password\":\"correct-horse-battery\"}"_s
            << u"{\"login\":\"ivanov\",\"password\":\"***\"}"_s;
        QTest::newRow("form password") << u"Document: login=ivanov&password=correct-horse-battery\r\n"_s
                                       << u"Document: login=ivanov&password=***\r\n"_s;
        QTest::newRow("key in a marketplace URL")
            << u"Request: https://host/api/v1?key=0123456789abcdef0123\r\n"_s
            << u"Request: https://host/api/v1?key=012345***\r\n"_s;
        const QString pemBody = u"MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj\\n"
                                u"MzEfYyjiWA4R4/M2bS1GB4t7NXp98C3SC6dVMvDuictGeurT8jNbvJZHtCSuYEvu\\n"_s;
        QTest::newRow("private key member with its PEM block")
            << u"{\"client_id\":\"7707083893\",\"private_key\":\"-----BEGIN PRIVATE KEY-----\\n"_s + pemBody +
                   u"-----END PRIVATE KEY-----\\n\",\"kid\":\"k1\"}"_s
            << u"{\"client_id\":\"7707083893\",\"private_key\":\"***\",\"kid\":\"k1\"}"_s;
        QTest::newRow("key-like member names")
            << u"{\"privateKey\":\"abcdefghijklmnopqrstuvwxyz\",\"secretKey\":\"0123456789abcdef0123\","
               u"\"signingKey\":\"zyxwvutsrqponmlkjihgfedcba\"}"_s
            << u"{\"privateKey\":\"***\",\"secretKey\":\"***\",\"signingKey\":\"zyxwvu***\"}"_s;
        QTest::newRow("PEM block in a member of another name")
            << u"{\"pem\":\"-----BEGIN EC PRIVATE KEY-----\\n"_s + pemBody +
                   u"-----END EC PRIVATE KEY-----\"}"_s
            << u"{\"pem\":\"-----BEGIN EC PRIVATE KEY-----***-----END EC PRIVATE KEY-----\"}"_s;
        QTest::newRow("bare PEM lines")
            << u"Ключ:\r\n-----BEGIN RSA PRIVATE "
               u"KEY-----\r\nMIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lgOEePzNm0tRgeLezV6ffAt0gunVTLw\r\n"
               u"7onLRnrq0/"
               u"IzW7yWR7QkrmBL7jTKEn5u+qKhbwKfBstIs+bMY2Zkp18gnTxKLxoS2tFczGkPLPgizskuemMghRniWaoLcyeh\r\n"
               u"-----END RSA PRIVATE KEY-----\r\nконец"_s
            << u"Ключ:\r\n-----BEGIN RSA PRIVATE KEY-----***-----END RSA PRIVATE KEY-----\r\nконец"_s;
        // A record cut short ends inside a secret: what is left of it is masked all the same.
        QTest::newRow("member value cut short")
            << u"{\"uuid\":\"5f1b\",\"token\":\"eyJhbGciOiJSUzI1NiJ9.eyJz"_s
            << u"{\"uuid\":\"5f1b\",\"token\":\"eyJhbG***"_s;
        QTest::newRow("PEM block cut short") << u"{\"x\":\"-----BEGIN PRIVATE KEY-----\\n"_s + pemBody
                                             << u"{\"x\":\"-----BEGIN PRIVATE KEY-----***"_s;
        QTest::newRow("nothing secret")
            << u"Method: GET\r\nRequest: https://host/api/v3/true-api/cises/info\r\n{\"tokens\":\"a\",\"uuid\":\"b\"}"_s
            << u"Method: GET\r\nRequest: https://host/api/v3/true-api/cises/info\r\n{\"tokens\":\"a\",\"uuid\":\"b\"}"_s;
    }
    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SUZ_Unit::maskSecrets(text), expected);
        QVERIFY(SUZ_Unit::printlog(text, false));
        QCOMPARE(home->read(u"GridLog.txt"_s), record(expected, false));
    }

    void exchangeIsLoggedExactly()
    {
        SUZ_Unit::setLogEnabled(true);
        FakeHttpService svc;
        svc.reply(u"POST"_s, u"/api/v3/true-api/auth/simpleSignIn"_s, 200,
                  u"{\"token\":\"eyJhbGciOiJSUzI1NiJ9.тело\"}"_s.toUtf8());

        HttpRequest http;
        http.KeepAliveTimeout = 100;
        http.Headers << u"Authorization: Bearer eyJhbGciOiJSUzI1NiJ9.old"_s;
        http.Document = "{\"uuid\":\"5f1b\",\"data\":\"QUJD\",\"signature\":\"MIIGxQYJKoZIhvcNAQ\"}";
        const QString url = svc.baseUrl() + u"/api/v3/true-api/auth/simpleSignIn"_s;
        QVERIFY(http.HTTPMethod(u"POST"_s, url));
        // The request itself carries the secrets unmasked.
        QCOMPARE(svc.last().header("Authorization"), QByteArray("Bearer eyJhbGciOiJSUzI1NiJ9.old"));

        const QByteArray expected =
            record(u"Method: POST\r\nRequest: "_s + url +
                       u"\r\nContent-Type: application/json; charset=UTF-8\r\nConnection: keep-alive\r\n"
                       u"Headers: Authorization: Bearer eyJhbG***\r\n"
                       u"Document: {\"uuid\":\"5f1b\",\"data\":\"QUJD\",\"signature\":\"MIIGxQ***\"}\r\n"_s,
                   true) +
            record(http.ResultHeaders.join(u"\r\n"_s), false) + record(u"{\"token\":\"eyJhbG***\"}"_s, false);
        QCOMPARE(home->read(u"GridLog.txt"_s), expected);
    }

    // The log is the user's alone, also when an earlier one was readable by others.
    void logIsTheUsersAlone()
    {
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(SUZ_Unit::printlog(u"x"_s, true));
        QCOMPARE(QFile::permissions(home->file(u"GridLog.txt"_s)) & ~(QFile::ReadUser | QFile::WriteUser),
                 owner);
        QVERIFY(
            QFile::setPermissions(home->file(u"GridLog.txt"_s), owner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(SUZ_Unit::printlog(u"y"_s, true));
        QCOMPARE(QFile::permissions(home->file(u"GridLog.txt"_s)) & ~(QFile::ReadUser | QFile::WriteUser),
                 owner);
    }

    // No record kind carries a secret into the file: the standard request record, a
    // record of the caller's own (the order station's sign-in), the answer's header
    // lines and its body.
    void noRecordKindCarriesASecret()
    {
        SUZ_Unit::setLogEnabled(true);
        const QByteArray signature =
            "MIIGxQYJKoZIhvcNAQcCoIIGtjCCBrICAQExDjAMBggqhQMHAQECAgUAMAsGCSqGSIb3DQEHAa"
            "CCBEowggRGMIID86ADAgECAhQ+aQ==";
        FakeHttpService svc;
        svc.on(u"POST"_s, u"/api/v3/true-api/auth/simpleSignIn"_s, [](const testsupport::RecordedRequest&) {
            testsupport::FakeResponse r;
            r.body = "{\"token\":\"eyJhbGciOiJSUzI1NiJ9.secret-token-body\",\"password\":\"pw-in-answer\"}";
            r.headers.append(
                qMakePair(QByteArray("Set-Cookie"), QByteArray("SESSION=cookie-secret-value; Path=/")));
            return r;
        });
        HttpRequest http;
        http.Headers << u"clientToken: client-token-secret-value"_s
                     << u"Cookie: JSESSIONID=cookie-in-request"_s;
        http.Document = "{\"uuid\":\"5f1b\",\"data\":\"" + signature + "\"}";
        http.LogText = u"Headers: "_s + http.HeadersText() + u"Body: "_s + QString::fromUtf8(http.Document);
        const QString url = svc.baseUrl() + u"/api/v3/true-api/auth/simpleSignIn?apikey=url-api-key-secret"_s;
        QVERIFY(http.HTTPMethod(u"POST"_s, url));
        http.LogText.clear();
        QVERIFY(http.HTTPMethod(u"POST"_s, url));
        const QByteArray log = home->read(u"GridLog.txt"_s);
        QCOMPARE(log.count(" --> "), 2);
        QCOMPARE(log.count(" <-- "), 4);
        for (const QByteArray& secret :
             {QByteArray("secret-token-body"), QByteArray("pw-in-answer"), QByteArray("cookie-secret-value"),
              QByteArray("client-token-secret"), QByteArray("cookie-in-request"),
              QByteArray("url-api-key-secret"), signature.mid(8, 40)})
            QVERIFY2(!log.contains(secret), secret.constData());
    }

    // A large answer adds its head and its size to the log, not its whole text, and a
    // secret the cut falls into is left out rather than logged in part.
    void largeAnswerIsLoggedByItsHead()
    {
        SUZ_Unit::setLogEnabled(true);
        const QByteArray secret = "S3cr3tT0k3nV4lu3" + QByteArray(200, 'Q') + "EndOfTheSecret";
        QByteArray body =
            "{\"pad\":\"" + QByteArray(HttpRequest::kLoggedAnswerBytes - 100, 'a') + "\",\"token\":\"";
        const qsizetype secretAt = body.size();
        body += secret + "\",\"items\":[";
        while (body.size() < (1 << 20) - 64)
            body += "\"\xD0\x96\xD0\x96\",";
        body += "\"end\"]}";
        body += QByteArray((1 << 20) - body.size() - 1, ' ') + '}';
        QCOMPARE(body.size(), 1 << 20);
        QVERIFY(secretAt < HttpRequest::kLoggedAnswerBytes &&
                secretAt + secret.size() > HttpRequest::kLoggedAnswerBytes);

        HostileHttpServer server(HostileHttpServer::Behaviour::Whole, body);
        HttpRequest http;
        QVERIFY(http.HTTPMethod(u"GET"_s, server.url() + u"/api/v3/big"_s));
        QCOMPARE(http.ResponseBody, body);

        const QByteArray log = home->read(u"GridLog.txt"_s);
        QVERIFY2(log.size() <= 64 * 1024, QByteArray::number(log.size()).constData());
        const QByteArray head =
            platform::toCp1251(
                u"[ответ сокращён: в протоколе первые %1 байт из 1048576]\r\n"_s.arg(secretAt)) +
            body.left(secretAt) + "\r\n---";
        QVERIFY(log.contains(" <-- " + head));
        QVERIFY(!log.contains(secret.left(8)));
        QVERIFY(!log.contains("QQQQ"));
    }

    void noAnswerLogsTheRequestOnly()
    {
        SUZ_Unit::setLogEnabled(true);
        int port = 0;
        {
            FakeHttpService gone;
            port = gone.port();
        }
        HttpRequest http;
        http.Timeout = 2000;
        const QString url = u"http://127.0.0.1:%1/api/v3/ping"_s.arg(port);
        QVERIFY(!http.HTTPMethod(u"GET"_s, url));
        QCOMPARE(home->read(u"GridLog.txt"_s), "05.03.2024  07:08:09 --> Method: GET\r\n"
                                               "Request: " +
                                                   url.toLatin1() +
                                                   "\r\n"
                                                   "Content-Type: application/json; charset=UTF-8\r\n"
                                                   "Connection: keep-alive\r\n"
                                                   "Headers: \r\n"
                                                   "\r\n"
                                                   "=================================\r\n"
                                                   "\r\n");
    }

    void requestWithoutHeaderLinesKeepsItsLines()
    {
        SUZ_Unit::setLogEnabled(true);
        FakeHttpService svc;
        svc.reply(u"POST"_s, u"/api/v3/true-api/doc"_s, 201, "ok");
        HttpRequest http;
        http.Document = "{\"a\":\"б\"}";
        const QString url = svc.baseUrl() + u"/api/v3/true-api/doc"_s;
        QVERIFY(http.HTTPMethod(u"POST"_s, url));
        const QByteArray log = home->read(u"GridLog.txt"_s);
        const QByteArray request = "05.03.2024  07:08:09 --> Method: POST\r\n"
                                   "Request: " +
                                   url.toLatin1() +
                                   "\r\n"
                                   "Content-Type: application/json; charset=UTF-8\r\n"
                                   "Connection: keep-alive\r\n"
                                   "Headers: \r\n"
                                   "Document: {\"a\":\"\xE1\"}\r\n"
                                   "\r\n"
                                   "=================================\r\n"
                                   "\r\n";
        QVERIFY2(log.startsWith(request), log.constData());
        QVERIFY(log.endsWith("05.03.2024  07:08:09 <-- ok\r\n"
                             "---------------------------------\r\n"
                             "\r\n"));
    }

    void optionFollowsTheFileAtStart()
    {
        FakeHttpService svc;
        svc.reply(u"GET"_s, u"/x"_s, 200, "{}");

        SUZ_Unit::initLogOption();
        QVERIFY(!SUZ_Unit::LogEnabled());
        HttpRequest off;
        QVERIFY(off.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QVERIFY(!QFile::exists(home->file(u"GridLog.txt"_s)));

        home->write(u"GridLog.txt"_s, "");
        SUZ_Unit::initLogOption();
        QVERIFY(SUZ_Unit::LogEnabled());
        HttpRequest on;
        QVERIFY(on.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QVERIFY(
            home->read(u"GridLog.txt"_s)
                .startsWith("05.03.2024  07:08:09 --> Method: GET\r\nRequest: " + svc.baseUrl().toLatin1() +
                            "/x\r\nContent-Type: application/json; charset=UTF-8\r\n"
                            "Connection: keep-alive\r\nHeaders: \r\n\r\n"
                            "=================================\r\n\r\n"));

        // Ticking the option with no file creates it at the next logged request.
        QVERIFY(QFile::remove(home->file(u"GridLog.txt"_s)));
        SUZ_Unit::setLogEnabled(true);
        HttpRequest again;
        QVERIFY(again.HTTPMethod(u"GET"_s, svc.baseUrl() + u"/x"_s));
        QVERIFY(QFile::exists(home->file(u"GridLog.txt"_s)));
    }

    void unwritableLogDoesNotStopTheExchange()
    {
        // A folder where the file should be: it cannot be opened for appending.
        QVERIFY(QDir(home->path()).mkdir(u"GridLog.txt"_s));
        QVERIFY(!SUZ_Unit::printlog(u"x"_s, true));

        SUZ_Unit::setLogEnabled(true);
        FakeHttpService svc;
        svc.reply(u"POST"_s, u"/x"_s, 200, "answer");
        HttpRequest http;
        http.Document = "{}";
        QVERIFY(http.HTTPMethod(u"POST"_s, svc.baseUrl() + u"/x"_s));
        QCOMPARE(http.ResultCode, 200);
        QCOMPARE(http.ResponseBody, QByteArray("answer"));
        QCOMPARE(svc.count(), 1);
    }
};

TEXTORIAN_TEST_MAIN(TestExchangeLog)
#include "tst_exchangelog.moc"
