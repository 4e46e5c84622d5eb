#include "platform/AtomicFile.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>

#include <cerrno>
#include <functional>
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

    // Every way to write a file fails with one Russian text per cause, naming the path:
    // the system's own words ("No such file or directory") never reach the user.
    void failuresSayWhyInRussian_data()
    {
        QTest::addColumn<QString>("target"); // in the home; "" = the home itself
        QTest::addColumn<int>("simulated");  // errno of a simulated failure, 0 = none
        QTest::addColumn<QString>("expectedTail");
        QTest::newRow("no folder") << "no such folder/c.txt" << 0
                                   << QStringLiteral("папки \"%1/no such folder\" нет");
        QTest::newRow("name is a folder") << "sub" << 0 << QStringLiteral("под этим именем уже есть папка");
        QTest::newRow("disk full") << "c.txt" << int(ENOSPC)
                                   << QStringLiteral("на диске нет свободного места");
        QTest::newRow("no rights") << "c.txt" << int(EACCES)
                                   << QStringLiteral("нет прав на запись в папку \"%1\"");
        QTest::newRow("other") << "c.txt" << int(EIO) << QStringLiteral("ошибка системы %1").arg(EIO);
    }
    void failuresSayWhyInRussian()
    {
        QFETCH(QString, target);
        QFETCH(int, simulated);
        QFETCH(QString, expectedTail);
        testsupport::TempHome home;
        QVERIFY(QDir(home.path()).mkdir("sub"));
        const QString path = home.file(target);
        const QString expected = QStringLiteral("Не удалось сохранить файл \"%1\": ").arg(path) +
                                 QString(expectedTail).replace(QStringLiteral("%1"), home.path());
        if (simulated)
            platform::testing::failWritesAfter(0, simulated);
        using Writer = std::function<bool(QString*)>;
        const QList<std::pair<const char*, Writer>> writers{
            {"atomically", [&](QString* e) { return platform::writeFileAtomically(path, "abc", e); }},
            {"through",
             [&](QString* e) { return platform::writeFileThrough(path, home.file("t.tmp"), "abc", e); }},
        };
        for (const auto& [name, write] : writers) {
            QString error;
            QVERIFY2(!write(&error), name);
            QCOMPARE(error, expected);
        }
        if (!simulated) {
            QString error;
            QVERIFY(!platform::writeFileWith(
                path, [](QIODevice& d) { return d.write("abc") == 3; }, &error));
            QCOMPARE(error, expected);
        }
    }
};

TEXTORIAN_TEST_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
