#include "platform/Home.h"
#include "platform/Wait.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestWait : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { platform::setWaitScale(0); }

    // A scaled-away pause still lets queued work run: windows keep painting.
    void zeroScaleRunsPendingEvents()
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        QElapsedTimer t;
        t.start();
        platform::pumpWait(60000);
        QVERIFY(ran);
        QVERIFY(t.elapsed() < 30000); // ended by the event, not by the 60 s
    }

    // With a real scale the pause runs a local loop for the scaled time, delivering events.
    void scaledPauseRunsItsLoop()
    {
        platform::setWaitScale(0.001); // 20 s become 20 ms
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(1);
        QElapsedTimer t;
        t.start();
        platform::pumpWait(20000);
        QVERIFY(t.elapsed() >= 15);
        QVERIFY(t.elapsed() < 15000); // scaled, not the 20 s asked
        QVERIFY(ticks > 0);
    }

    void hourglassNestsAndMarksBusy()
    {
        QVERIFY(!platform::isBusy());
        {
            platform::ScopedHourglass outer;
            QVERIFY(platform::isBusy());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                platform::ScopedHourglass inner;
                QVERIFY(platform::isBusy());
            }
            QVERIFY(platform::isBusy());
            QVERIFY(QGuiApplication::overrideCursor());
        }
        QVERIFY(!platform::isBusy());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void homeFollowsEnvironment()
    {
        testsupport::TempHome home;
        QCOMPARE(platform::homeDir(), QDir::cleanPath(home.path()));
        QCOMPARE(platform::settingsFile(), QDir(home.path()).filePath(u"Textorian.ini"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestWait)
#include "tst_wait.moc"
