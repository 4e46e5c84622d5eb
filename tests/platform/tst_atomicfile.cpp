#include "platform/AtomicFile.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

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
