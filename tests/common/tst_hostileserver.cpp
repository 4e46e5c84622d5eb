#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "platform/HttpRequest.h"
#include "support/Bounded.h"
#include "support/HostileHttpServer.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;
using platform::HttpRequest;
using testsupport::HostileHttpServer;
using Behaviour = testsupport::HostileHttpServer::Behaviour;

Q_DECLARE_METATYPE(testsupport::HostileHttpServer::Behaviour)

// Every request against a server that drips, streams without end or drops the
// connection mid-body ends within its deadline, holds no more than the answer cap and
// reports no answer (code 0) with the reason. The limits come from the settings, set
// small here, so nothing waits long.
class TestHostileServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

private slots:
    void init()
    {
        home = std::make_unique<testsupport::TempHome>();
        AppSettings::write(AppSettings::HostRequestDeadline, u"1"_s);
        AppSettings::write(AppSettings::HostMaxAnswerMB, u"1"_s);
        SUZ_Unit::installExchangeLog();
    }
    void cleanup()
    {
        HttpRequest::setLimits({});
        home.reset();
    }

    void endsEveryExchange_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("deadline"); // seconds
        QTest::newRow("whole answer") << Behaviour::Whole << 200 << QString() << u"1"_s;
        QTest::newRow("one byte every 20 ms")
            << Behaviour::Drip << 0 << u"не ответил полностью за 1 с"_s << u"1"_s;
        // The cap ends it long before the deadline.
        QTest::newRow("endless body") << Behaviour::Endless << 0 << u"больше 1048576 байт"_s << u"60"_s;
        QTest::newRow("dropped mid-body") << Behaviour::DropMidBody << 0 << u"прервано"_s << u"1"_s;
        QTest::newRow("chunked without its last chunk")
            << Behaviour::ChunkedNoLast << 0 << u"прервано"_s << u"1"_s;
    }
    void endsEveryExchange()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(int, code);
        QFETCH(QString, why);
        QFETCH(QString, deadline);
        AppSettings::write(AppSettings::HostRequestDeadline, deadline);
        HostileHttpServer server(behaviour);
        HttpRequest http;
        testsupport::BoundedRun run;
        QCOMPARE(http.HTTPMethod(u"GET"_s, server.url() + u"/api/v3/codes"_s), code != 0);
        TEXTORIAN_VERIFY_BOUNDED(run, 30000, 48);
        QCOMPARE(http.ResultCode, code);
        if (code == 0) {
            QVERIFY2(http.ErrorText.contains(why), qPrintable(http.ErrorText));
            QVERIFY(http.ResponseBody.isEmpty());
        } else {
            QCOMPARE(http.ResponseBody, QByteArray("{\"ok\":true}"));
            QVERIFY(http.ErrorText.isEmpty());
        }
    }

    // A request that names its own limits keeps them over the settings.
    void ownLimitsOverTheSettings()
    {
        AppSettings::write(AppSettings::HostRequestDeadline, u"600"_s);
        AppSettings::write(AppSettings::HostMaxAnswerMB, u"1024"_s);
        HostileHttpServer drip(Behaviour::Drip);
        HttpRequest http;
        http.Deadline = 200;
        testsupport::BoundedRun run;
        QVERIFY(!http.HTTPMethod(u"GET"_s, drip.url()));
        TEXTORIAN_VERIFY_BOUNDED(run, 3000, 16);

        HostileHttpServer whole(Behaviour::Whole, QByteArray(2000, 'z'));
        http.MaxAnswerBytes = 1000;
        QVERIFY(!http.HTTPMethod(u"GET"_s, whole.url()));
        QVERIFY2(http.ErrorText.contains(u"больше 1000 байт"_s), qPrintable(http.ErrorText));
        http.MaxAnswerBytes = 2000;
        QVERIFY(http.HTTPMethod(u"GET"_s, whole.url()));
        QCOMPARE(http.ResponseBody.size(), 2000);
    }
};

TEXTORIAN_TEST_MAIN(TestHostileServer)
#include "tst_hostileserver.moc"
