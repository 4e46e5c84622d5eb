#include "platform/Home.h"
#include "platform/UserWait.h"
#include "platform/Wait.h"
#include "support/Screenshots.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A window the user types into: a line, a button and a list beside it.
struct Window
{
    QWidget widget;
    QLineEdit* edit = new QLineEdit(&widget);
    QPushButton* button = new QPushButton(QStringLiteral("Запросить"), &widget);
    QComboBox* list = new QComboBox(&widget);
    int clicks = 0;

    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(list);
        list->addItems({QStringLiteral("Все"), QStringLiteral("Черновик"), QStringLiteral("Опубликована")});
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        widget.resize(640, 480);
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
    QWindow* handle() const { return widget.windowHandle(); }
    QPoint centre(const QWidget* w) const { return w->mapTo(&widget, w->rect().center()); }
};

} // namespace

Q_DECLARE_METATYPE(platform::Pause)

class TestWait : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        platform::setWaitScale(0);
        platform::UserWait::setPanelDelay(700);
    }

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

    // A pause shows that the window waits and how long is left (the busy cursor, and the
    // panel once the pause has lasted a moment), and what the user types or clicks
    // meanwhile, at the window or queued for it, starts and changes nothing, then or
    // later; Esc ends only a pause that may be stopped. A pause that keeps pace with the
    // program's own keystrokes shows nothing and lets them through.
    void pauseTakesNoInput_data()
    {
        QTest::addColumn<platform::Pause>("kind");
        QTest::addColumn<bool>("esc");
        QTest::addColumn<bool>("takesInput");
        QTest::newRow("pause") << platform::Pause::Waits << false << false;
        QTest::newRow("pause, Esc pressed") << platform::Pause::Waits << true << false;
        QTest::newRow("stoppable pause waited out") << platform::Pause::Stoppable << false << false;
        QTest::newRow("stoppable pause, Esc pressed") << platform::Pause::Stoppable << true << false;
        QTest::newRow("pacing keystrokes") << platform::Pause::TakesInput << false << true;
    }
    void pauseTakesNoInput()
    {
        QFETCH(platform::Pause, kind);
        QFETCH(bool, esc);
        QFETCH(bool, takesInput);
        platform::UserWait::setPanelDelay(0);
        platform::setWaitScale(0.001); // 400 s become 400 ms
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        window.edit->setFocus();
        QString shown;
        bool stopButton = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool typed = false;
        // The user types at whatever has the focus and clicks the button once the pause
        // began; the last keys are still queued when it ends.
        QTimer::singleShot(0, &window.widget, [&] {
            typed = true;
            if (auto* panel = window.widget.findChild<QWidget*>(u"pStopWait"_s)) {
                testsupport::screenshot(&window.widget, u"pause.png"_s);
                shown = panel->findChild<QLabel*>()->text();
                stopButton = panel->findChild<QPushButton*>(u"btnStopWait"_s) != nullptr;
            }
            if (QGuiApplication::overrideCursor())
                cursor = QGuiApplication::overrideCursor()->shape();
            QTest::keyClicks(window.edit, u"B1234"_s);
            QTest::keyClick(window.handle(), Qt::Key_5);
            QTest::mouseClick(window.handle(), Qt::LeftButton, {}, window.centre(window.button));
            if (esc)
                QTest::keyClick(window.handle(), Qt::Key_Escape);
            for (const Qt::Key key : {Qt::Key_6, Qt::Key_7})
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(
                        window.edit, new QKeyEvent(type, key, Qt::NoModifier, QString(QChar(key))));
        });
        QElapsedTimer clock;
        clock.start();
        const bool waitedOut = platform::pumpWait(400000, kind);
        const qint64 took = clock.elapsed();
        QCoreApplication::processEvents();
        QVERIFY(typed);
        QCOMPARE(window.edit->text(), takesInput ? u"B1234567"_s : QString());
        QCOMPARE(window.clicks, takesInput ? 1 : 0);
        const bool stopped = esc && kind == platform::Pause::Stoppable;
        QCOMPARE(waitedOut, !stopped);
        if (!stopped)
            QVERIFY2(took >= 350, qPrintable(QString::number(took)));
        QVERIFY(!window.widget.findChild<QWidget*>(u"pStopWait"_s));
        QVERIFY(!QGuiApplication::overrideCursor());
        if (takesInput) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown, u"Ожидание… осталось 1 с"_s);
        QCOMPARE(cursor, Qt::WaitCursor);
        QCOMPARE(stopButton, kind == platform::Pause::Stoppable);
    }

    // A box the program opens during a pause (a timer's question) is answered as usual,
    // and the pause's window takes nothing meanwhile.
    void aBoxOpenedDuringAPauseTakesInput()
    {
        platform::setWaitScale(0.001);
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        window.edit->setFocus();
        QString answered;
        QTimer::singleShot(0, &window.widget, [&] {
            QDialog box(&window.widget);
            auto* layout = new QVBoxLayout(&box);
            auto* line = new QLineEdit(&box);
            auto* ok = new QPushButton(u"OK"_s, &box);
            layout->addWidget(line);
            layout->addWidget(ok);
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
            QTimer::singleShot(0, &box, [&] {
                if (QTest::qWaitForWindowActive(&box)) {
                    line->setFocus();
                    QTest::keyClicks(line, u"42"_s);
                    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
                }
                // A box that took no key is closed all the same, and the test fails below.
                if (box.isVisible())
                    box.reject();
            });
            if (box.exec() == QDialog::Accepted)
                answered = line->text();
        });
        platform::pumpWait(100000);
        QCOMPARE(answered, u"42"_s);
        QCOMPARE(window.edit->text(), QString());
    }

    // A button disabled while its run lasts hands the focus to no neighbour: the keys
    // typed meanwhile neither open nor change the list beside it, and the button has
    // the focus back when enabled again. The focus the user moves meanwhile stays
    // where the user put it.
    void aDisabledButtonKeepsItsFocus_data()
    {
        QTest::addColumn<bool>("userMoves");
        QTest::newRow("left alone") << false;
        QTest::newRow("the user moves on") << true;
    }
    void aDisabledButtonKeepsItsFocus()
    {
        QFETCH(bool, userMoves);
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        window.button->setFocus();
        window.button->setEnabled(false);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Space, Qt::Key_O, Qt::Key_F4})
            QTest::keyClick(window.handle(), key);
        QCOMPARE(window.list->currentIndex(), 0);
        QVERIFY(!window.list->view()->isVisible());
        QVERIFY(!window.list->hasFocus());
        if (userMoves)
            QTest::mouseClick(window.handle(), Qt::LeftButton, {}, window.centre(window.edit));
        window.button->setEnabled(true);
        QCOMPARE(QApplication::focusWidget(), userMoves ? static_cast<QWidget*>(window.edit) : window.button);
        // The user's own Tab from an enabled control moves the focus as ever.
        window.edit->setFocus();
        QTest::keyClick(window.handle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.button);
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
