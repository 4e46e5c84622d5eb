#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsRequests.h"
#include "platform/Cp1251.h"
#include "support/Bounded.h"
#include "support/FakeMarketplaces.h"
#include "support/HostileHttpServer.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;
using testsupport::FakeOzon;
using testsupport::FakeWildberries;
using testsupport::HostileHttpServer;

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 20, 30));

// A log record as the user reads it: time, arrow, text, the rule, an empty line.
QString record(const QString& text, bool request)
{
    return u"05.03.2026  10:20:30"_s + (request ? u" --> "_s : u" <-- "_s) + text + u"\r\n"_s +
           QString(33, request ? u'=' : u'-') + u"\r\n\r\n"_s;
}

// Nobody but the user may read or write the file.
bool usersAlone(const QString& path)
{
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    return QFile::exists(path) && !(QFile::permissions(path) & others);
}

// A list of tasks at least `bytes` long, the members before it in `head`.
QByteArray taskList(qsizetype bytes, const QByteArray& head = QByteArray())
{
    QByteArray body = "{" + head + R"("orders":[)";
    while (body.size() < bytes)
        body += R"({"id":13833711,"article":"PL-42"},)";
    body.chop(1);
    body += "]}";
    return body;
}

// The request of a routine ("wb", "ozon" or "cises") to a server answering every path.
QString askServer(const QString& routine, const HostileHttpServer& server, int& code, bool log)
{
    AppSettings::write(AppSettings::HostOzon, server.url() + u"/"_s);
    AppSettings::write(AppSettings::HostTrueApi, server.url());
    if (routine == u"wb"_s)
        return API_WB::WbApiRequest(u"GET"_s, server.url() + u"/"_s, u"v3/orders"_s, QString(),
                                    FakeWildberries::sampleToken(), code, log);
    if (routine == u"ozon"_s)
        return FbsUnit::OzonApiRequest(u"v3/posting/fbs/list"_s, u"{}"_s, FakeOzon::sampleClientId(),
                                       FakeOzon::sampleApiKey(), code, log);
    return FbsUnit::CisesInfoRequest(u"[]"_s, u"operator-token-0123456789"_s, code);
}

} // namespace

// The marketplace requests against the fake marketplaces over loopback: what each
// sends, what it returns without an answer, the 429 hint and the three logs.
class TestFbsRequests : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeOzon> ozon;
    std::unique_ptr<FakeWildberries> wb;

    QString logFile(const QString& name) const { return home->file(name); }
    void touch(const QString& name) const { home->write(name, QByteArray()); }
    QByteArray read(const QString& name) const { return home->read(name); }

private slots:
    void init()
    {
        startSession();
        SUZ_Unit::installExchangeLog();
        SUZ_Unit::setLogClock([] { return kNow; });
        http = std::make_unique<testsupport::FakeHttpService>();
        ozon = std::make_unique<FakeOzon>(*http);
        wb = std::make_unique<FakeWildberries>(*http);
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        home->pointHostAt(u"TrueApi"_s, *http);
    }
    void cleanup()
    {
        wb.reset();
        ozon.reset();
        http.reset();
        SUZ_Unit::setLogClock({});
        endSession();
    }

    // Each Wildberries root answers its routes; the token goes as it is, the body
    // trimmed, the answer comes decoded.
    void wildberriesRequests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("answerHolds");
        QTest::newRow("marketplace") << u"GET"_s << u"marketplace"_s << u"v3/orders/new"_s << QString()
                                     << QByteArray() << u"PL-42-BLACK"_s;
        QTest::newRow("supplies") << u"GET"_s << u"marketplace"_s << u"v3/supplies"_s << u"  \r\n"_s
                                  << QByteArray() << u"Поставка 5 марта"_s;
        QTest::newRow("content") << u"POST"_s << u"content"_s << u"content/v2/get/cards/list"_s
                                 << u"  {\"settings\":{\"filter\":{\"textSearch\":\"Платье\"}}}\r\n"_s
                                 << u"{\"settings\":{\"filter\":{\"textSearch\":\"Платье\"}}}"_s.toUtf8()
                                 << u"Северянка"_s;
        QTest::newRow("common") << u"GET"_s << u"common"_s << u"v1/seller-info"_s << QString() << QByteArray()
                                << u"ИП Иванов"_s;
        QTest::newRow("analytics") << u"POST"_s << u"analytics"_s << u"v1/analytics/excise-report"_s
                                   << u"\t{\"countries\":[\"AM\"]} "_s
                                   << QByteArray(R"({"countries":["AM"]})") << u"response"_s;
    }
    void wildberriesRequests()
    {
        QFETCH(QString, method);
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QByteArray, sent);
        QFETCH(QString, answerHolds);
        const QHash<QString, QString> roots{{u"marketplace"_s, wb->marketplaceRoot()},
                                            {u"content"_s, wb->contentRoot()},
                                            {u"common"_s, wb->commonRoot()},
                                            {u"analytics"_s, wb->analyticsRoot()}};
        int code = -1;
        QString hint = u"stale"_s;
        const QString answer = API_WB::WbApiRequest(method, roots.value(root), path, body,
                                                    FakeWildberries::sampleToken(), code, true, &hint);
        QCOMPARE(code, 200);
        QVERIFY2(answer.contains(answerHolds), qPrintable(answer));
        QVERIFY(hint.isEmpty());
        QCOMPARE(http->count(), 1);
        const auto r = http->last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, u"/wb-"_s + root + u"/"_s + path);
        QCOMPARE(r.header("Authorization"), FakeWildberries::sampleToken().toUtf8());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(r.body, sent);
        // No log file: nothing written even with the log asked for.
        QVERIFY(!QFile::exists(logFile(u"LogWB.txt"_s)));
        QVERIFY(!QFile::exists(logFile(u"GridLog.txt"_s)));
    }

    // OZON: a POST with the credentials as header lines, the body exactly as given.
    void ozonRequest()
    {
        const QString body =
            u"  {\"dir\":\"ASC\",\"filter\":{\"status\":\"awaiting_packaging\"},\"limit\":100}\n"_s;
        int code = -1;
        const QString answer = FbsUnit::OzonApiRequest(
            u"v3/posting/fbs/list"_s, body, FakeOzon::sampleClientId(), FakeOzon::sampleApiKey(), code, true);
        QCOMPARE(code, 200);
        QVERIFY(answer.contains(u"Платье женское, чёрное, 42"_s));
        const auto r = http->last();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.path, u"/ozon/v3/posting/fbs/list"_s);
        QCOMPARE(r.header("Client-Id"), FakeOzon::sampleClientId().toUtf8());
        QCOMPARE(r.header("Api-Key"), FakeOzon::sampleApiKey().toUtf8());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(r.body, body.toUtf8());

        // Wrong credentials: the fake's refusal comes back with its code for the display.
        const QString refused = FbsUnit::OzonApiRequest(u"v1/warehouse/list"_s, u"{}"_s,
                                                        FakeOzon::sampleClientId(), u"wrong"_s, code, false);
        QCOMPARE(code, 401);
        QCOMPARE(FbsUnit::OzonErrorText(refused, code),
                 u"ОШИБКА 16: Не авторизован, в запросе отсутствует apikey/token\r\n"
                 u"Ответ сервера OZON: Client-Id and Api-Key headers are required"_s);

        // A 429 of the gateway, with no code or message of OZON's: the status tells it.
        http->reply(u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s, 429, "{}");
        const QString limited =
            FbsUnit::OzonApiRequest(u"v2/posting/fbs/package-label/get"_s, u"{}"_s,
                                    FakeOzon::sampleClientId(), FakeOzon::sampleApiKey(), code, false);
        QCOMPARE(code, 429);
        QCOMPARE(FbsUnit::OzonErrorText(limited, code), u"ОШИБКА 429: Превышен лимит запросов к API"_s);
    }

    // The code information: the operator token as a bearer, the body as given.
    void cisesInfoRequest()
    {
        http->reply(u"POST"_s, u"/api/v3/true-api/cises/info"_s, 200,
                    R"([{"cisInfo":{"cis":"0104601234567890215abc","status":"INTRODUCED"}}])");
        int code = -1;
        const QString answer = FbsUnit::CisesInfoRequest(u"[\"0104601234567890215abc\"]"_s,
                                                         u"operator-token-0123456789"_s, code);
        QCOMPARE(code, 200);
        QVERIFY(answer.contains(u"INTRODUCED"_s));
        const auto r = http->last();
        QCOMPARE(r.path, u"/api/v3/true-api/cises/info"_s);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token-0123456789"));
        QCOMPARE(r.body, QByteArray("[\"0104601234567890215abc\"]"));
    }

    // No answer, a dropped connection, an answer over [Hosts] MaxAnswerMB, one cut off
    // or later than the deadline: code 0 and an empty answer, for every routine.
    void noAnswerIsCodeZero_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("failure");
        for (const QString& routine : {u"wb"_s, u"ozon"_s, u"cises"_s})
            for (const QString& failure :
                 {u"dropped"_s, u"oversized"_s, u"cut off"_s, u"late"_s, u"refused"_s})
                QTest::addRow("%s %s", qPrintable(routine), qPrintable(failure)) << routine << failure;
    }
    void noAnswerIsCodeZero()
    {
        QFETCH(QString, routine);
        QFETCH(QString, failure);
        std::unique_ptr<HostileHttpServer> hostile;
        QString base = http->baseUrl();
        const QHash<QString, QString> paths{{u"wb"_s, u"/wb-marketplace/v3/orders/new"_s},
                                            {u"ozon"_s, u"/ozon/v3/posting/fbs/list"_s},
                                            {u"cises"_s, u"/api/v3/true-api/cises/info"_s}};
        const QString method = routine == u"wb"_s ? u"GET"_s : u"POST"_s;
        if (failure == u"dropped"_s) {
            http->noAnswer(method, paths.value(routine));
        } else if (failure == u"oversized"_s) {
            AppSettings::write(AppSettings::HostMaxAnswerMB, u"1"_s);
            http->reply(method, paths.value(routine), 200, "[\"" + QByteArray(1200 * 1024, 'x') + "\"]");
        } else if (failure == u"refused"_s) {
            base = u"http://127.0.0.1:1"_s;
        } else {
            AppSettings::write(AppSettings::HostRequestDeadline, u"1"_s);
            hostile = std::make_unique<HostileHttpServer>(failure == u"late"_s
                                                              ? HostileHttpServer::Behaviour::Drip
                                                              : HostileHttpServer::Behaviour::DropMidBody);
            base = hostile->url();
        }
        touch(u"LogWB.txt"_s);
        touch(u"LogOzon.txt"_s);
        int code = -1;
        QString answer = u"stale"_s;
        if (routine == u"wb"_s) {
            answer = API_WB::WbApiRequest(u"GET"_s, base + u"/wb-marketplace/"_s, u"v3/orders/new"_s,
                                          QString(), FakeWildberries::sampleToken(), code, false);
        } else if (routine == u"ozon"_s) {
            AppSettings::write(AppSettings::HostOzon, base + u"/ozon/"_s);
            answer = FbsUnit::OzonApiRequest(u"v3/posting/fbs/list"_s, u"{}"_s, FakeOzon::sampleClientId(),
                                             FakeOzon::sampleApiKey(), code, false);
        } else {
            AppSettings::write(AppSettings::HostTrueApi, base);
            answer = FbsUnit::CisesInfoRequest(u"[]"_s, u"token"_s, code);
        }
        QCOMPARE(code, 0);
        QVERIFY(answer.isEmpty());
        // Nothing came, so no answer is logged.
        QVERIFY(read(u"LogWB.txt"_s).isEmpty());
        QVERIFY(read(u"LogOzon.txt"_s).isEmpty());
    }

    // A 429 leaves the announced wait as the hint; the next request starts without one.
    void rateLimitHint_data()
    {
        QTest::addColumn<QString>("retry");
        QTest::addColumn<QString>("hint");
        QTest::newRow("number") << u"12"_s << u"12"_s;
        QTest::newRow("blanks") << u" 1500 "_s << u"1500"_s;
        QTest::newRow("no number") << u"soon"_s << u"0"_s;
        QTest::newRow("no header") << QString() << QString();
    }
    void rateLimitHint()
    {
        QFETCH(QString, retry);
        QFETCH(QString, hint);
        wb->limitNext(retry);
        int code = -1;
        QString got;
        const QString answer =
            API_WB::WbApiRequest(u"GET"_s, wb->marketplaceRoot(), u"v3/orders/new"_s, QString(),
                                 FakeWildberries::sampleToken(), code, false, &got);
        QCOMPARE(code, 429);
        QCOMPARE(got, hint);
        const QString shown = FbsUnit::WbErrorText(answer, got, code);
        QVERIFY(shown.startsWith(u"ОШИБКА (429): Превышен лимит запросов к API\r\nОтвет сервера Wildberries: "
                                 u"too many requests\r\nLimited by global limiter"_s));
        QCOMPARE(shown.endsWith(u"Следующий запрос можно выполнить через "_s + hint + u" ms"_s),
                 !hint.isEmpty());
        API_WB::WbApiRequest(u"GET"_s, wb->marketplaceRoot(), u"v3/orders/new"_s, QString(),
                             FakeWildberries::sampleToken(), code, false, &got);
        QCOMPARE(code, 200);
        QVERIFY(got.isEmpty());
    }

    // The Wildberries log byte for byte: three request records (the header lines with
    // the token masked, the request line, the trimmed body) and two answer records.
    void wildberriesLog()
    {
        HostileHttpServer server(HostileHttpServer::Behaviour::Whole, R"({"orders":[{"article":"Платье"}]})");
        touch(u"LogWB.txt"_s);
        const QString token = FakeWildberries::sampleToken();
        int code = -1;
        API_WB::WbApiRequest(u"PATCH"_s, server.url() + u"/"_s, u"v3/orders/13833711/confirm"_s,
                             u"  {\"sgtins\":[\"Ёлка\"]}\r\n"_s, token, code, true);
        QCOMPARE(code, 200);
        const QByteArray body = u"{\"orders\":[{\"article\":\"Платье\"}]}"_s.toUtf8();
        const QString expected =
            record(u"Authorization: "_s + token.left(6) + u"***"_s, true) +
            record(u"PATCH  "_s + server.url() + u"/v3/orders/13833711/confirm"_s, true) +
            record(u"{\"sgtins\":[\"Ёлка\"]}"_s, true) +
            record(u"Content-Type: application/json\r\nContent-Length: "_s + QString::number(body.size()),
                   false) +
            record(QString::fromUtf8(body), false);
        QCOMPARE(read(u"LogWB.txt"_s), platform::toCp1251(expected));
        QVERIFY(!read(u"LogWB.txt"_s).contains(token.mid(6).toLatin1()));

        // Log off: the answer is logged all the same while the file exists.
        QFile::resize(logFile(u"LogWB.txt"_s), 0);
        API_WB::WbApiRequest(u"GET"_s, server.url() + u"/"_s, u"v3/orders/new"_s, QString(), token, code,
                             false);
        QCOMPARE(read(u"LogWB.txt"_s),
                 platform::toCp1251(record(u"Content-Type: application/json\r\nContent-Length: "_s +
                                               QString::number(body.size()),
                                           false) +
                                    record(QString::fromUtf8(body), false)));
        QVERIFY(!QFile::exists(logFile(u"LogOzon.txt"_s)));
    }

    // The OZON log: the client id and the key masked as every account header is, the
    // body untrimmed; the code information's answer goes there too, as one record.
    void ozonLog()
    {
        HostileHttpServer server(HostileHttpServer::Behaviour::Whole, R"({"result":[]})");
        AppSettings::write(AppSettings::HostOzon, server.url() + u"/"_s);
        AppSettings::write(AppSettings::HostTrueApi, server.url());
        touch(u"LogOzon.txt"_s);
        int code = -1;
        FbsUnit::OzonApiRequest(u"v1/warehouse/list"_s, u" {} "_s, u"123456"_s, FakeOzon::sampleApiKey(),
                                code, true);
        QCOMPARE(code, 200);
        FbsUnit::CisesInfoRequest(u"[\"010460\"]"_s, u"operator-token-0123456789"_s, code);
        QCOMPARE(code, 200);
        const QString head = u"Content-Type: application/json\r\nContent-Length: 13"_s;
        const QString expected =
            record(u"Client-Id: ***\r\nApi-Key: "_s + FakeOzon::sampleApiKey().left(6) + u"***"_s, true) +
            record(u"POST  "_s + server.url() + u"/v1/warehouse/list"_s, true) + record(u" {} "_s, true) +
            record(head, false) + record(u"{\"result\":[]}"_s, false) + record(u"{\"result\":[]}"_s, false);
        QCOMPARE(read(u"LogOzon.txt"_s), platform::toCp1251(expected));
        QVERIFY(!QFile::exists(logFile(u"LogWB.txt"_s)));
        QVERIFY(!QFile::exists(logFile(u"GridLog.txt"_s)));
    }

    // A large answer is logged by its head and size, masked as any record, and the
    // caller still gets it whole; the log grows by the head alone.
    void largeAnswerLoggedByItsHead_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("log");
        QTest::newRow("Wildberries") << u"wb"_s << u"LogWB.txt"_s;
        QTest::newRow("OZON") << u"ozon"_s << u"LogOzon.txt"_s;
        QTest::newRow("code information") << u"cises"_s << u"LogOzon.txt"_s;
    }
    void largeAnswerLoggedByItsHead()
    {
        QFETCH(QString, routine);
        QFETCH(QString, log);
        const QByteArray body = taskList(4 << 20, R"("token":"eyJhbGciOiJSUzI1NiJ9.secret-token-tail",)");
        HostileHttpServer server(HostileHttpServer::Behaviour::Whole, body);
        touch(log);
        int code = -1;
        const QString answer = askServer(routine, server, code, true);
        QCOMPARE(code, 200);
        QCOMPARE(answer.size(), body.size());
        const QByteArray written = read(log);
        QVERIFY2(written.size() < 100 * 1024, QByteArray::number(written.size()).constData());
        QVERIFY(written.contains(platform::toCp1251(u" байт из "_s + QString::number(body.size()) + u"]"_s)));
        QVERIFY(written.contains("\"token\":\"eyJhbG***\""));
        QVERIFY(!written.contains("secret-token-tail"));
    }

    // A large answer of success is checked from the bytes received: the request keeps
    // them and hands back their text, three times the answer's size and a little more
    // for the buffers, and the check that the answer reads makes no further copy of it
    // (which took the peak past four times the size).
    void largeAnswerReadWithoutACopy_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::newRow("Wildberries") << u"wb"_s;
        QTest::newRow("OZON") << u"ozon"_s;
    }
    void largeAnswerReadWithoutACopy()
    {
        QFETCH(QString, routine);
        const QByteArray body = taskList(40 << 20);
        HostileHttpServer server(HostileHttpServer::Behaviour::Whole, body);
        int code = -1;
        const qint64 before = testsupport::restartPeakResident();
        if (before < 0)
            QSKIP("the system cannot restart the peak of resident memory");
        const QString answer = askServer(routine, server, code, false);
        const qint64 added = testsupport::peakResidentSinceRestart() - before;
        QCOMPARE(code, 200);
        QCOMPARE(answer.size(), body.size());
        QVERIFY2(added < body.size() * 19 / 5, qPrintable(u"peak %1 times the answer's size"_s.arg(
                                                   double(added) / double(body.size()), 0, 'f', 2)));
    }

    // The writer itself: other names go to the operator log; a file it creates, or
    // one the user made readable by others, is the user's alone.
    void logWriterFiles()
    {
        API_WB::WriteMarketplaceLog(u"Authorization: Bearer operator-token-0123456789"_s, u"CRPT"_s, true);
        QCOMPARE(read(u"GridLog.txt"_s),
                 platform::toCp1251(record(u"Authorization: Bearer operat***"_s, true)));
        API_WB::WriteMarketplaceLog(u"ответ"_s, u"WB"_s, false);
        QCOMPARE(read(u"LogWB.txt"_s), platform::toCp1251(record(u"ответ"_s, false)));
        QVERIFY(usersAlone(logFile(u"LogWB.txt"_s)));
        touch(u"LogOzon.txt"_s);
        QVERIFY(QFile::setPermissions(logFile(u"LogOzon.txt"_s), QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ReadGroup | QFile::ReadOther));
        API_WB::WriteMarketplaceLog(u"x"_s, u"OZON"_s, false);
        QVERIFY(usersAlone(logFile(u"LogOzon.txt"_s)));
    }
};

TEXTORIAN_TEST_MAIN(TestFbsRequests)
#include "tst_fbsrequests.moc"
