#include "platform/IniFile.h"
#include "platform/TempFolders.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// What killed runs leave behind is found and removed at the next start: temporary
// folders under the program's own root, and a settings write cut short.
class TestTempFolders : public QObject
{
    Q_OBJECT

private slots:
    void staleFoldersRemovedLiveOnesKept()
    {
        testsupport::TempHome home;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(home.path()));
        const QString root = platform::tempRoot();
        QVERIFY(root.startsWith(home.path() + u"/textorian-"_s));
        QCOMPARE(QFile::permissions(root) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QTemporaryDir mine(platform::tempTemplate());
        QVERIFY(mine.isValid());
        QVERIFY(mine.path().startsWith(root + u"/run-%1-"_s.arg(QCoreApplication::applicationPid())));
        // pid 4194304 is past the kernel's largest pid: no process has it.
        const QString stale = root + u"/run-4194304-abcdef"_s;
        QVERIFY(QDir().mkpath(stale + u"/inner"_s));

        platform::removeStaleTempFolders();
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(mine.path()));
        qputenv("TMPDIR", oldTmp);
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
    }

    void settingsWriteLeftoversRemoved()
    {
        testsupport::TempHome home;
        const QString ini = home.write(u"Textorian.ini"_s, "[A]\r\nB=1\r\n");
        home.write(u"Textorian.ini.tmp"_s, "[A]\r\nB=");
        home.write(u"Textorian.ini.lock"_s, "");
        platform::removeWriteLeftovers(ini);
        QVERIFY(!QFile::exists(ini + u".tmp"_s));
        QVERIFY(!QFile::exists(ini + u".lock"_s));
        QCOMPARE(home.read(u"Textorian.ini"_s), QByteArray("[A]\r\nB=1\r\n"));
    }
};

TEXTORIAN_TEST_MAIN(TestTempFolders)
#include "tst_tempfolders.moc"
