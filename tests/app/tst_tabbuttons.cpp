#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Whether a signal of an object has a receiver: QObject keeps that question to itself
// and its subclasses, so it is asked through one.
struct SignalPeek : QObject
{
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&SignalPeek::isSignalConnected))(signal);
    }
};

bool hasHandler(const QAbstractButton* button)
{
    for (const QMetaMethod& signal : {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                      QMetaMethod::fromSignal(&QAbstractButton::pressed),
                                      QMetaMethod::fromSignal(&QAbstractButton::released)})
        if (SignalPeek::connected(button, signal))
            return true;
    if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
        return true;
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->menu())
            return true;
        if (const QAction* action = tool->defaultAction())
            return action->menu() ||
                   SignalPeek::connected(action, QMetaMethod::fromSignal(&QAction::triggered));
    }
    return false;
}

// The push and tool buttons `root` shows (check boxes, radio and toggle buttons hold
// a choice that other commands read) that do nothing when clicked.
QStringList deadButtons(QWidget* root, const QString& where)
{
    QStringList dead;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
            continue;
        if (button->isCheckable() || !button->isVisibleTo(root) || hasHandler(button))
            continue;
        dead << where + u": "_s + button->objectName() + u" \""_s + button->text() + u'"';
    }
    return dead;
}

} // namespace

// Every button the main window's tabs show does something when clicked: a control
// without a handler is hidden, not offered.
class TestTabButtons : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void everyShownButtonHasAHandler_data()
    {
        QTest::addColumn<bool>("tokenHeld");
        QTest::addColumn<bool>("permitTable");
        QTest::newRow("as started") << false << false;
        QTest::newRow("codes in the grid, token held") << true << false;
        QTest::newRow("the permit table open") << false << true;
    }
    void everyShownButtonHasAHandler()
    {
        QFETCH(bool, tokenHeld);
        QFETCH(bool, permitTable);
        createForms();
        TMarkirovka* m = Markirovka;
        QVERIFY(m);
        if (permitTable)
            m->pTabGtin->show();
        if (tokenHeld) {
            m->sgKod->setRowCount(2);
            m->sgKod->setCells(1, 0, u"0104600000000017215AAAAAAAAAAAA"_s);
            m->sgKod->setCells(1, 1, u"0104600000000017215BBBBBBBBBBBB"_s);
            Shoes::XmlGrupp = true;
            m->EnableButton();
            m->GoodToken();
        }
        QStringList dead;
        QTabWidget* tabs = m->PageControl1;
        for (int i = 0; i < tabs->count(); ++i)
            dead << deadButtons(tabs->widget(i), tabs->tabText(i));
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(u"\n"_s)));
    }
};

TEXTORIAN_TEST_MAIN(TestTabButtons)
#include "tst_tabbuttons.moc"
