/*
 * Checks that setPrivilege succeeds exactly when the user counts as administrator, first with that
 * answer simulated, then with the real effective user.
 */
#include "platform/Privileges.h"
#include "support/TestMain.h"

#include <unistd.h>

class TestPrivileges : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each data row as well, so realCheckIsTheEffectiveUser starts without an override
    // left by simulated.
    void cleanup() { platform::testing::setAdminOverride(std::nullopt); }

    void simulated_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("enable");
        QTest::newRow("admin, enable") << true << true;
        QTest::newRow("admin, disable") << true << false;
        QTest::newRow("user, enable") << false << true;
        QTest::newRow("user, disable") << false << false;
    }
    void simulated()
    {
        QFETCH(bool, admin);
        QFETCH(bool, enable);
        platform::testing::setAdminOverride(admin);
        // The result follows admin alone: a plain user is refused even when disabling.
        QCOMPARE(platform::setPrivilege(enable, QStringLiteral("SeDebugPrivilege")), admin);
    }

    void realCheckIsTheEffectiveUser()
    {
        QCOMPARE(platform::setPrivilege(true, QStringLiteral("SeDebugPrivilege")), geteuid() == 0);
    }
};

TEXTORIAN_TEST_MAIN(TestPrivileges)
#include "tst_privileges.moc"
