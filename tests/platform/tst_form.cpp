#include "platform/Form.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

using namespace Qt::StringLiterals;

// A window never opens larger than its screen's free area, nor outside it, however
// its controls or its show handler size and place it.
class TestForm : public QObject
{
    Q_OBJECT

    // A window whose show handler puts it where and how large it was told.
    class Placed : public platform::TForm
    {
    public:
        QRect wanted;
        void FormShow() override { setGeometry(wanted); }
    };
    // A window that counts its activation handler's runs.
    class Counted : public platform::TForm
    {
    public:
        int activations = 0;
        void FormActivate() override { ++activations; }
    };

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    // The activation handler runs when the window is shown and again after another
    // window of the program was active, not after the user was in another program.
    void activationComesFromTheProgramsOwnWindows()
    {
        Counted form;
        Placed other;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.activations, 1);
        QApplication::setActiveWindow(nullptr); // another program
        QApplication::setActiveWindow(&form);
        QCOMPARE(form.activations, 1);
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(!form.isActiveWindow());
        QApplication::setActiveWindow(&form);
        QCOMPARE(form.activations, 2);
    }
    void opensInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<int>("controlsWidth"); // the minimum width the controls ask for
        const QRect a = area();
        QTest::newRow("too wide") << QRect(a.left() + 10, a.top() + 10, a.width() + 268, 300) << 0;
        QTest::newRow("too high, off the bottom")
            << QRect(a.left() + 20, a.bottom() - 50, 400, a.height() + 100) << 0;
        QTest::newRow("off the left") << QRect(a.left() - 300, a.top() + 40, 400, 300) << 0;
        QTest::newRow("controls wider than the screen")
            << QRect(a.left(), a.top(), a.width() + 500, 300) << a.width() + 400;
        QTest::newRow("fits") << QRect(a.left() + 30, a.top() + 40, 400, 300) << 0;
    }
    void opensInsideTheScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(int, controlsWidth);
        Placed form;
        form.wanted = wanted;
        auto* row = new QHBoxLayout(&form);
        auto* wide = new QLabel(u"Данные для заказа"_s, &form);
        wide->setMinimumWidth(controlsWidth);
        row->addWidget(wide);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect a = area();
        QVERIFY2(a.contains(form.frameGeometry()), qPrintable(u"%1,%2 %3x%4"_s.arg(form.frameGeometry().x())
                                                                  .arg(form.frameGeometry().y())
                                                                  .arg(form.frameGeometry().width())
                                                                  .arg(form.frameGeometry().height())));
        if (a.contains(wanted)) // a window that fits stays as it was placed
            QCOMPARE(form.geometry(), wanted);
    }

    // The show handler places the window, then shows controls that make it taller: the
    // window is placed by the size it ends with, inside the screen.
    void placedByTheSizeItEndsWith()
    {
        class Growing : public Placed
        {
        public:
            QWidget* more = nullptr;
            void FormShow() override
            {
                Placed::FormShow();
                more->show();
            }
        };
        const QRect a = area();
        Growing form;
        auto* column = new QVBoxLayout(&form);
        column->addWidget(new QLabel(u"Карточка"_s, &form));
        form.more = new QLabel(u"Реквизиты"_s, &form);
        form.more->setMinimumHeight(a.height() * 2 / 3);
        form.more->hide();
        column->addWidget(form.more);
        form.wanted = QRect(a.left() + 20, a.bottom() - a.height() / 2, 400, a.height() / 3);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(form.height() >= a.height() * 2 / 3);
        QVERIFY2(a.contains(form.frameGeometry()), qPrintable(u"%1,%2 %3x%4"_s.arg(form.frameGeometry().x())
                                                                  .arg(form.frameGeometry().y())
                                                                  .arg(form.frameGeometry().width())
                                                                  .arg(form.frameGeometry().height())));
    }

    // A window shown at the foot of the screen whose box grows as the user works in
    // it (a box opened on a click, a panel shown by a switch) keeps its place and size:
    // what grows takes its room inside the window, which neither grows nor leaves the
    // screen.
    void growingWhileShownStaysOnTheScreen()
    {
        const QRect a = area();
        Placed form;
        auto* column = new QVBoxLayout(&form);
        column->addWidget(new QLabel(u"Карточка"_s, &form));
        auto* box = new QLabel(u"Условия хранения"_s, &form);
        box->setMinimumHeight(100);
        column->addWidget(box);
        form.wanted = QRect(a.left() + 20, a.bottom() + 1 - 300, 400, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect opened = form.frameGeometry();
        QVERIFY(a.contains(opened));
        box->setMinimumHeight(400);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(form.frameGeometry(), opened);
    }
};

TEXTORIAN_TEST_MAIN(TestForm)
#include "tst_form.moc"
