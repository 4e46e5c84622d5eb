#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/Wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

using testsupport::wheel;

// The notch that would move the list to another item.
int notchThatChanges(const QComboBox* box)
{
    return box->currentIndex() + 1 < box->count() ? -1 : 1;
}

} // namespace

// The main window's list boxes under the wheel: a notch over a box the user never went
// into, while scrolling the window, leaves the box and what hangs on it as they were
// (the product group, the package type and the package codes loaded for it, the
// correction's document kind, the re-marking's reason); once the user is in the box,
// the wheel moves it.
class TestMainWheel : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    static TMarkirovka* m() { return Markirovka; }

    QComboBox* box(const QString& name) { return m()->findChild<QComboBox*>(name); }

    // The tab page holding `w` made the current one (none for the window's own boxes).
    static void turnTo(QWidget* w)
    {
        for (; w && w->parentWidget(); w = w->parentWidget())
            if (qobject_cast<QStackedWidget*>(w->parentWidget()) && m()->PageControl1->indexOf(w) >= 0) {
                m()->PageControl1->setCurrentWidget(w);
                return;
            }
    }

private slots:
    void init()
    {
        startSession();
        createForms();
        QVERIFY(Markirovka);
        Shoes::KodTG = u"lp"_s;
        m()->INN_CZ->setText(u"7707083893"_s);
    }
    void cleanup() { endSession(); }

    void theWheelMovesOnlyTheBoxTheUserIsIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("product group") << u"cbGrupp"_s;
        QTest::newRow("package type") << u"cbTypeUpak"_s;
        QTest::newRow("correction's document kind") << u"cbVidDocKorr"_s;
        QTest::newRow("re-marking's reason") << u"cbReasonRemark"_s;
    }
    void theWheelMovesOnlyTheBoxTheUserIsIn()
    {
        QFETCH(QString, name);
        QComboBox* list = box(name);
        QVERIFY(list);
        QVERIFY2(list->count() > 1, qPrintable(name));
        turnTo(list);
        // Package codes loaded for the package type chosen.
        QByteArray codes = "\xEF\xBB\xBF";
        for (int i = 0; i < 3; ++i)
            codes +=
                "0104600000000029215p100" + QByteArray::number(i) + "93p" + QByteArray::number(i) + "bb\r\n";
        prompt->expectFiles({home->write(u"codes.csv"_s, codes)});
        m()->sbOpenUpakClick();
        QCOMPARE(m()->sgKitu->RowCount(), 3);
        m()->show();
        m()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m()));
        QVERIFY(list->isVisible());
        m()->sgKod->setFocus();
        QTRY_VERIFY(m()->sgKod->hasFocus());
        prompt->clearRecord();

        const QString was = list->currentText();
        const QString group = Shoes::KodTG;
        const int notch = notchThatChanges(list);
        wheel(list, notch);
        QCOMPARE(list->currentText(), was);
        QCOMPARE(Shoes::KodTG, group);
        QCOMPARE(m()->sgKitu->RowCount(), 3);
        QVERIFY(!list->hasFocus());

        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        wheel(list, notch);
        QVERIFY2(list->currentText() != was, qPrintable(list->currentText()));
    }
};

TEXTORIAN_TEST_MAIN(TestMainWheel)
#include "tst_mainwheel.moc"
