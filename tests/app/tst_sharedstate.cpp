/*
 * Checks that a single resetAll call restores the namespace-level state of several units. The test
 * first moves each value off its default, then resets and compares, so a unit that had not joined
 * the reset would show its changed value.
 */
#include "app/CodeListTools.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "platform/ResetRegistry.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

// Every unit that keeps state at namespace scope joins the one reset of the tests.
class TestSharedState : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT
private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void resetAllPutsEveryUnitBack()
    {
        Shoes::KodTG = u"shoes"_s;
        CodeGridKind::hold(CodeGridKind::Kind::TASK);
        Shoes::XmlGrupp = false;
        Shoes::TokenCRPT = u"eyJhbGciOi.x.y"_s;
        Shoes::SharedList = new QStringList{u"010460"_s};
        Shoes::DiapBegin = 3;
        Shoes::DiapEnd = 9;
        Shoes::CountParts = 2;
        Drop::SplitFolder = home->path();
        SUZ_Unit::setLogEnabled(true);
        // The clock cannot be read back directly, so it is pinned to a date that would be
        // recognisable in a log record.
        SUZ_Unit::setLogClock([] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)); });

        platform::ResetRegistry::resetAll();

        QCOMPARE(Shoes::KodTG, u"lp"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(Shoes::XmlGrupp);
        QVERIFY(Shoes::TokenCRPT.isEmpty());
        QVERIFY(!Shoes::SharedList);
        QCOMPARE(Shoes::DiapBegin, 0);
        QCOMPARE(Shoes::DiapEnd, 0);
        QCOMPARE(Shoes::CountParts, 0);
        QVERIFY(Drop::SplitFolder.isEmpty());
        QVERIFY(!SUZ_Unit::LogEnabled());
        // The records take the system clock's time again.
        QVERIFY(SUZ_Unit::printlog(u"ping"_s, true));
        const QByteArray log = home->read(u"GridLog.txt"_s);
        QVERIFY(log.contains("ping"));
        QVERIFY(!log.contains("03.02.2001"));
    }
};

TEXTORIAN_TEST_MAIN(TestSharedState)
#include "tst_sharedstate.moc"
