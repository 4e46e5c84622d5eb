#include "platform/DateBox.h"
#include "support/TestMain.h"
#include "support/Wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

using testsupport::wheel;

// What the box shows.
QString shown(const QWidget* box)
{
    if (auto* list = qobject_cast<const QComboBox*>(box))
        return list->currentText();
    return qobject_cast<const QAbstractSpinBox*>(box)->text();
}

} // namespace

// The wheel changes a list, number or date box only while the box holds the focus: a
// notch over a box the user never went into scrolls the page under it, as it would
// anywhere else on the page.
class TestBoxWheel : public QObject
{
    Q_OBJECT

private slots:
    void wheelChangesOnlyTheFocusedBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("list") << u"list"_s;
        QTest::newRow("open list") << u"open list"_s;
        QTest::newRow("number") << u"number"_s;
        QTest::newRow("date") << u"date"_s;
    }
    void wheelChangesOnlyTheFocusedBox()
    {
        QFETCH(QString, kind);
        QWidget window;
        window.resize(300, 200);
        auto* area = new QScrollArea(&window);
        area->setGeometry(0, 0, 300, 200);
        auto* page = new QWidget;
        page->setMinimumHeight(2000);
        auto* column = new QVBoxLayout(page);
        auto* before = new QLineEdit(page);
        QWidget* box = nullptr;
        if (kind.endsWith("list"_L1)) {
            auto* list = new QComboBox(page);
            list->addItems({u"Групповая упаковка"_s, u"Транспортная упаковка (SSCC)"_s, u"Комплект"_s});
            list->setEditable(kind == "open list"_L1);
            box = list;
        } else if (kind == "number"_L1) {
            auto* number = new QSpinBox(page);
            number->setRange(0, 100);
            number->setValue(50);
            box = number;
        } else {
            auto* date = new platform::DateBox(page);
            date->setDate(QDate(2025, 2, 14));
            box = date;
        }
        column->addWidget(before);
        // Far enough down that the box still shows once the page has scrolled a notch.
        column->addSpacing(100);
        column->addWidget(box);
        column->addStretch(1);
        area->setWidget(page);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        const QString was = shown(box);
        QScrollBar* bar = area->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        wheel(box, -1);
        QCOMPARE(shown(box), was);
        QVERIFY2(bar->value() > 0, "the page under the box did not scroll");
        // On a desktop the notch itself would first give the box the focus.
        QVERIFY((box->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
        QVERIFY(!box->hasFocus());

        // Gone into with Tab, the box takes the wheel, and the page stays.
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(box->hasFocus());
        const int scrolled = bar->value();
        wheel(box, -1);
        QVERIFY2(shown(box) != was, qPrintable(shown(box)));
        QCOMPARE(bar->value(), scrolled);
    }
};

TEXTORIAN_TEST_MAIN(TestBoxWheel)
#include "tst_boxwheel.moc"
