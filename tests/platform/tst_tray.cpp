/*
 * Checks the two tray notifiers behind platform::trayNotifier(): the Qt one that is in place by
 * default, and the recording one that takes its place for as long as it lives. The first test
 * drives a Qt notifier of its own through show, balloon and hide and watches the visible state.
 * The second calls through the global accessor and reads back what the recorder kept, then checks
 * that leaving the scope ends the replacement.
 */
#include "platform/TrayNotifier.h"
#include "support/RecordingTray.h"
#include "support/TestMain.h"

using platform::BalloonKind;
using testsupport::RecordingTray;

class TestTray : public QObject
{
    Q_OBJECT
private slots:
    void qtNotifierKeepsStateWithoutNotificationArea()
    {
        // This holds while no RecordingTray is alive, since one would be returned by the accessor
        // instead.
        QVERIFY(dynamic_cast<platform::QtTrayNotifier*>(&platform::trayNotifier()) != nullptr);
        platform::QtTrayNotifier tray;
        QVERIFY(!tray.visible());
        // A balloon may be asked for before any icon is shown; the call has to return normally.
        tray.balloon(QStringLiteral("Textorian информация!!!"), QStringLiteral("До показа значка"),
                     BalloonKind::Info, 1000);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        tray.show(QIcon(pixmap), QStringLiteral("Textorian"));
        QVERIFY(tray.visible());
        tray.hideBalloon();
        // Long texts on purpose: a title of 27 characters four times over, 108 in all, and a body
        // of 300.
        tray.balloon(QStringLiteral("Textorian предупреждение!!!").repeated(4), QString(300, QChar(u'ж')),
                     BalloonKind::Warning, 10000);
        tray.hide();
        QVERIFY(!tray.visible());
        // A null icon and an empty tip still count as shown: visible() follows the calls, not what
        // can be seen.
        tray.show(QIcon(), QString());
        QVERIFY(tray.visible());
    }

    void recordingTrayRecordsWhileInstalled()
    {
        {
            RecordingTray rt;
            auto& tray = platform::trayNotifier();
            // Creating the recorder is enough to install it: the accessor now returns that very
            // object.
            QCOMPARE(&tray, static_cast<platform::TrayNotifier*>(&rt));
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::blue);
            tray.show(QIcon(pixmap), QStringLiteral("Подсказка"));
            QVERIFY(rt.visible());
            QCOMPARE(rt.tip(), QStringLiteral("Подсказка"));
            QVERIFY(!rt.icon().isNull());

            tray.hideBalloon();
            tray.balloon(QStringLiteral("Textorian предупреждение!!!"),
                         QStringLiteral("Отсканированный код не найден в таблице"), BalloonKind::Warning,
                         10000);
            QVERIFY(rt.balloonShown());
            tray.balloon(QStringLiteral("Textorian сообщение!"), QStringLiteral("Заказ 7 готов к получению"),
                         BalloonKind::Info, 10000);
            tray.hideBalloon();
            tray.hide();

            QVERIFY(!rt.visible());
            QVERIFY(!rt.balloonShown());
            // Both hideBalloon() calls count, the first one made with no balloon up; hide() adds
            // none.
            QCOMPARE(rt.balloonHides(), 2);
            const auto b = rt.balloons();
            QCOMPARE(b.size(), 2);
            QCOMPARE(b[0].title, QStringLiteral("Textorian предупреждение!!!"));
            QCOMPARE(b[0].text, QStringLiteral("Отсканированный код не найден в таблице"));
            QCOMPARE(b[0].kind, BalloonKind::Warning);
            QCOMPARE(b[0].timeoutMs, 10000);
            QCOMPARE(rt.lastBalloon().text, QStringLiteral("Заказ 7 готов к получению"));
            QCOMPARE(rt.lastBalloon().kind, BalloonKind::Info);

            rt.clear();
            QVERIFY(rt.balloons().isEmpty());
            QCOMPARE(rt.balloonHides(), 0);
        }
        QVERIFY(dynamic_cast<RecordingTray*>(&platform::trayNotifier()) == nullptr);
    }
};

TEXTORIAN_TEST_MAIN(TestTray)
#include "tst_tray.moc"
