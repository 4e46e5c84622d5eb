#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "platform/HttpRequest.h"
#include "platform/UserWait.h"
#include "platform/Wait.h"
#include "support/Bounded.h"
#include "support/FakeHttpService.h"
#include "support/HostileHttpServer.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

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
        platform::UserWait::setPanelDelay(700);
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

    // A kept connection the server drops after reading a request, before any answer
    // byte: a request that changes nothing goes again on a new connection; any other
    // may have been carried out, so it ends unanswered, told, and the server has it once.
    void droppedRequestGoesAgainOnlyWhenItChangesNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("repeated");
        QTest::newRow("POST") << u"POST"_s << false;
        QTest::newRow("PUT") << u"PUT"_s << false;
        QTest::newRow("DELETE") << u"DELETE"_s << false;
        QTest::newRow("GET") << u"GET"_s << true;
    }
    void droppedRequestGoesAgainOnlyWhenItChangesNothing()
    {
        QFETCH(QString, method);
        QFETCH(bool, repeated);
        HostileHttpServer server(Behaviour::DropSecond);
        const QString url = server.url() + u"/api/v3/true-api/lk/documents/create"_s;
        HttpRequest http;
        http.Document = "DOC-A";
        QVERIFY2(http.HTTPMethod(method, url), qPrintable(http.ErrorText));
        http.Document = "DOC-B";
        QCOMPARE(http.HTTPMethod(method, url), repeated);
        if (repeated) {
            QCOMPARE(http.ResultCode, 200);
            QCOMPARE(server.bodies(), (QList<QByteArray>{"DOC-A", "DOC-B", "DOC-B"}));
        } else {
            QCOMPARE(http.ResultCode, 0);
            QCOMPARE(http.Failure, platform::HttpFailure::Broken);
            QVERIFY2(http.ErrorText.contains(u"не повторён"_s), qPrintable(http.ErrorText));
            QCOMPARE(server.bodies(), (QList<QByteArray>{"DOC-A", "DOC-B"}));
        }
    }

    // A kept connection the server closed while it lay idle, with no event loop run
    // since: the next request, whatever its method, goes out on a new connection and
    // reaches the server once.
    void connectionClosedWhileIdleIsReplaced_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("POST") << u"POST"_s;
        QTest::newRow("GET") << u"GET"_s;
    }
    void connectionClosedWhileIdleIsReplaced()
    {
        QFETCH(QString, method);
        HostileHttpServer server(Behaviour::CloseAfterAnswer);
        const QString url = server.url() + u"/api/v3/true-api/lk/documents/create"_s;
        HttpRequest http;
        http.Document = "DOC-A";
        QVERIFY2(http.HTTPMethod(method, url), qPrintable(http.ErrorText));
        QVERIFY(server.waitForClosed(1, 10000));
        http.Document = "DOC-B";
        QVERIFY2(http.HTTPMethod(method, url), qPrintable(http.ErrorText));
        QCOMPARE(http.ResultCode, 200);
        QCOMPARE(server.bodies(), (QList<QByteArray>{"DOC-A", "DOC-B"}));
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

    // The user stops a request that drips its answer, under the default deadline of ten
    // minutes: the stop ends it at once as no answer and says so. The stop comes when
    // the first drip has been sent.
    void stopEndsADrippingRequest_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("underHourglass");
        QTest::newRow("the panel's button") << true << false;
        QTest::newRow("Esc") << false << false;
        QTest::newRow("Esc in an operation of several requests") << false << true;
    }
    void stopEndsADrippingRequest()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, underHourglass);
        AppSettings::write(AppSettings::HostRequestDeadline, u"600"_s);
        platform::UserWait::setPanelDelay(0);
        testsupport::ScriptedPrompt prompt;
        QWidget window;
        window.resize(640, 480);
        window.show();

        HostileHttpServer drip(Behaviour::Drip);
        bool panelShown = false;
        drip.onFirstDrip([&] {
            // The user acts on the window's own thread.
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    auto* button = window.findChild<QPushButton*>(u"btnStopWait"_s);
                    panelShown = button && button->isVisible();
                    if (byButton && button)
                        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                                          button->mapTo(&window, button->rect().center()));
                    else
                        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
                },
                Qt::QueuedConnection);
        });
        std::optional<platform::ScopedHourglass> busy;
        if (underHourglass)
            busy.emplace();
        HttpRequest http;
        testsupport::BoundedRun run;
        QVERIFY(!http.HTTPMethod(u"GET"_s, drip.url() + u"/api/v3/codes"_s));
        TEXTORIAN_VERIFY_BOUNDED(run, 10000, 16);
        QVERIFY(panelShown);
        QCOMPARE(http.ResultCode, 0);
        QCOMPARE(http.ErrorText, u"Запрос остановлен пользователем"_s);
        QVERIFY(http.ResponseBody.isEmpty());
        // One box: the stop heads the caller's own message about the missing answer,
        // or shows alone once the event loop runs when the caller has none.
        const QString stopped = u"Запрос остановлен: ответ сервера не получен"_s;
        const QString own = u"Сервер не доступен или отсутствует интернет"_s;
        if (byButton)
            platform::prompt().showMessage(own);
        QCOMPARE(prompt.texts(), byButton ? QStringList{stopped + u"\r\n"_s + own} : QStringList{});
        QCoreApplication::processEvents();
        QCOMPARE(prompt.texts(), QStringList{byButton ? stopped + u"\r\n"_s + own : stopped});
        QVERIFY(!window.findChild<QWidget*>(u"pStopWait"_s));

        // The operation's next request ends as stopped without asking the server; once
        // the operation is over, requests go out again.
        HostileHttpServer whole(Behaviour::Whole);
        HttpRequest next;
        QCOMPARE(next.HTTPMethod(u"GET"_s, whole.url()), !underHourglass);
        QCOMPARE(whole.requests(), underHourglass ? 0 : 1);
        busy.reset();
        QVERIFY(next.HTTPMethod(u"GET"_s, whole.url()));
        QCOMPARE(prompt.texts().size(), 1);
        QVERIFY(prompt.verifyDone());
    }

    // While a request waits, the window takes none of the user's clicks and keys (a
    // shortcut among them), then or once the request is over: nothing typed blind
    // lands later in whatever has the focus then.
    void waitTakesNoneOfTheUsersInput()
    {
        platform::UserWait::setPanelDelay(0);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* button = new QPushButton(u"Отправить"_s, &window);
        layout->addWidget(edit);
        layout->addWidget(button);
        int clicks = 0;
        int shortcuts = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        auto* save = new QShortcut(QKeySequence(u"Ctrl+S"_s), &window);
        QObject::connect(save, &QShortcut::activated, [&] { ++shortcuts; });
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();

        HostileHttpServer drip(Behaviour::Drip);
        drip.onFirstDrip([&] {
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                                      button->mapTo(&window, button->rect().center()));
                    QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
                    QTest::keyClick(window.windowHandle(), Qt::Key_A);
                    QTest::keyClick(window.windowHandle(), Qt::Key_B);
                },
                Qt::QueuedConnection);
        });
        HttpRequest http;
        http.Deadline = 300; // no stop: the request ends by its deadline
        QVERIFY(!http.HTTPMethod(u"GET"_s, drip.url()));
        QVERIFY2(http.ErrorText.contains(u"не ответил полностью"_s), qPrintable(http.ErrorText));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 0);
        QCOMPARE(shortcuts, 0);
        QCOMPARE(edit->text(), QString());
        // The window takes the user's input again.
        QTest::keyClick(window.windowHandle(), Qt::Key_C);
        QCOMPARE(edit->text(), u"c"_s);
    }

    // An operation of many short requests, each ending before the panel's delay (a
    // check of codes block by block against a quick server): the stop shows within a
    // second or two of the operation all the same, and the next operation starts its
    // delay afresh.
    void panelShowsInAnOperationOfShortRequests()
    {
        QWidget window;
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
        testsupport::FakeHttpService http;
        QElapsedTimer clock;
        qint64 seenAt = -1;
        http.on(u"GET"_s, u"/api/v3/codes"_s, [&](const testsupport::RecordedRequest&) {
            // Looked at on the window's thread while the request waits for this answer.
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    auto* button = window.findChild<QPushButton*>(u"btnStopWait"_s);
                    if (seenAt < 0 && button && button->isVisible())
                        seenAt = clock.elapsed();
                },
                Qt::QueuedConnection);
            testsupport::FakeResponse answer =
                testsupport::FakeResponse::json(nlohmann::ordered_json{{"ok", true}});
            answer.delayMs = 150;
            return answer;
        });
        const auto operation = [&] {
            platform::ScopedHourglass busy;
            seenAt = -1;
            clock.start();
            int requests = 0;
            while (seenAt < 0 && clock.elapsed() < 15000) {
                HttpRequest request;
                if (!request.HTTPMethod(u"GET"_s, http.baseUrl() + u"/api/v3/codes"_s))
                    return -1;
                ++requests;
            }
            return requests;
        };
        QVERIFY(operation() > 1);
        QVERIFY2(seenAt >= 0, qPrintable(QString::number(seenAt)));
        QVERIFY(!window.findChild<QWidget*>(u"pStopWait"_s));

        // A new operation: its first short request shows nothing.
        platform::ScopedHourglass busy;
        seenAt = -1;
        clock.start();
        HttpRequest request;
        QVERIFY(request.HTTPMethod(u"GET"_s, http.baseUrl() + u"/api/v3/codes"_s));
        QCOMPARE(seenAt, -1);
    }
};

TEXTORIAN_TEST_MAIN(TestHostileServer)
#include "tst_hostileserver.moc"
