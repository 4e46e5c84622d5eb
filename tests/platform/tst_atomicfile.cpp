#include "platform/AtomicFile.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <sys/file.h>

class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { platform::testing::clearWriteFailure(); }

    void createsAndReplaces()
    {
        testsupport::TempHome home;
        const QString path = home.file("a.txt");
        QVERIFY(platform::writeFileAtomically(path, "first"));
        QCOMPARE(home.read("a.txt"), QByteArray("first"));
        QVERIFY(platform::writeFileAtomically(path, "second, longer"));
        QCOMPARE(home.read("a.txt"), QByteArray("second, longer"));
        QVERIFY(platform::writeFileAtomically(path, QByteArray()));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(home.read("a.txt"), QByteArray());
    }

    void failedWriteLeavesOldFile_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("part written") << qint64(3);
        QTest::newRow("all but the rename") << qint64(1000);
    }
    void failedWriteLeavesOldFile()
    {
        QFETCH(qint64, after);
        testsupport::TempHome home;
        const QString path = home.write("a.txt", "old contents\r\n");
        platform::testing::failWritesAfter(after);
        QString error;
        QVERIFY(!platform::writeFileAtomically(path, "new contents\r\n", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!platform::writeFileAtomically(path, "again"));
        QCOMPARE(home.read("a.txt"), QByteArray("old contents\r\n"));
        QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});

        platform::testing::clearWriteFailure();
        QVERIFY(platform::writeFileAtomically(path, "new contents\r\n"));
        QCOMPARE(home.read("a.txt"), QByteArray("new contents\r\n"));
    }

    // A save into a folder of the user's: one killed mid-way leaves only its hidden
    // copy, which the next save into the folder removes; a copy that a writer still
    // holds, and the user's own files, stay.
    void userFileSaveLeavesNoCopy()
    {
        testsupport::TempHome home;
        const QString folder = home.path() + "/docs";
        QVERIFY(QDir().mkpath(folder));
        const auto entries = [&folder] {
            QStringList names =
                QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
            names.sort();
            return names;
        };
        const QString upd = folder + "/UPD.xml";
        QVERIFY(platform::writeUserFile(upd, "old"));
        QFile::setPermissions(upd, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(entries(), QStringList{"UPD.xml"});

        platform::testing::abandonNextUserWriteAfter(2);
        QString error;
        QVERIFY(!platform::writeUserFile(upd, "new draft", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(home.read("docs/UPD.xml"), QByteArray("old"));
        const QStringList left = entries();
        QCOMPARE(left.size(), 2);
        QVERIFY2(left[0].startsWith(".UPD.xml.") && left[0].endsWith(".textorian-part"), qPrintable(left[0]));

        QFile held(folder + "/.other.xml.1-1.textorian-part");
        QVERIFY(held.open(QIODevice::WriteOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX), 0);
        for (const char* own : {"UPD.xml.AbC123", ".UPD.xml.tmp", "notes.textorian-part"})
            home.write(QString("docs/") + own, "the user's");

        QVERIFY(platform::writeUserFile(upd, "new draft"));
        QCOMPARE(home.read("docs/UPD.xml"), QByteArray("new draft"));
        QCOMPARE(QFile::permissions(upd) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(entries(), (QStringList{".UPD.xml.tmp", ".other.xml.1-1.textorian-part", "UPD.xml",
                                         "UPD.xml.AbC123", "notes.textorian-part"}));
        held.close();
        QVERIFY(platform::writeUserFile(folder + "/other.xml", "x"));
        QVERIFY(!QFile::exists(held.fileName()));
    }

    void failedWriteCreatesNothing()
    {
        testsupport::TempHome home;
        platform::testing::failWritesAfter(2);
        QVERIFY(!platform::writeFileAtomically(home.file("b.txt"), "abcdef"));
        QVERIFY(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void missingFolderFails()
    {
        testsupport::TempHome home;
        QString error;
        QVERIFY(!platform::writeFileAtomically(home.file("no/such/folder/c.txt"), "x", &error));
        QVERIFY(!error.isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
