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

    // Every INI file of the home leaves the same remains when its writer is killed,
    // not only the settings file; files of other kinds are not the INI writer's.
    void everyIniWritesLeftoversRemoved()
    {
        testsupport::TempHome home;
        const QStringList inis = {u"Textorian.ini"_s, u"feed.ini"_s, u"reports.ini"_s,
                                  u"Orders_lp_7707083893.ini"_s};
        for (const QString& ini : inis) {
            home.write(ini, "[A]\r\nB=1\r\n");
            home.write(ini + u".tmp"_s, "[A]\r\nB=");
            home.write(ini + u".lock"_s, "");
        }
        home.write(u"Gtin_lp_7707083893.ini.lock"_s, ""); // a lock without its file
        const QStringList others = {u"codes.csv.tmp"_s, u"notes.lock"_s, u"feed.ini.bak"_s};
        for (const QString& other : others)
            home.write(other, "kept");

        platform::removeIniWriteLeftovers(home.path());
        for (const QString& ini : inis) {
            QVERIFY2(!QFile::exists(home.file(ini + u".tmp"_s)), qPrintable(ini));
            QVERIFY2(!QFile::exists(home.file(ini + u".lock"_s)), qPrintable(ini));
            QCOMPARE(home.read(ini), QByteArray("[A]\r\nB=1\r\n"));
        }
        QVERIFY(!QFile::exists(home.file(u"Gtin_lp_7707083893.ini.lock"_s)));
        for (const QString& other : others)
            QCOMPARE(home.read(other), QByteArray("kept"));
    }
};

TEXTORIAN_TEST_MAIN(TestTempFolders)
#include "tst_tempfolders.moc"
