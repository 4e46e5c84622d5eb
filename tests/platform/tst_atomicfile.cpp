#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/TempFolders.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QIODevice>

#include <cerrno>
#include <functional>
#include <sys/file.h>

namespace {

// Every way the program replaces a file, the INI class's included.
enum class Writer
{
    Atomically,
    Through,
    With,
    UserFile,
    UserFileWith,
    Ini
};

// What the file holds before and after a write of `Writer`.
QByteArray oldContent(Writer w)
{
    return w == Writer::Ini ? QByteArray("[A]\r\nk=old\r\n") : QByteArray("old");
}
QByteArray newContent(Writer w)
{
    return w == Writer::Ini ? QByteArray("[A]\r\nk=new\r\n") : QByteArray("new");
}

// Writes the new content through `w` to the file named `path`.
bool writeNew(Writer w, const QString& path, QString* error)
{
    const QByteArray bytes = newContent(w);
    const auto put = [&bytes](QIODevice& d) { return d.write(bytes) == bytes.size(); };
    switch (w) {
    case Writer::Atomically:
        return platform::writeFileAtomically(path, bytes, error);
    case Writer::Through:
        return platform::writeFileThrough(path, path + ".tmp", bytes, error);
    case Writer::With:
        return platform::writeFileWith(path, put, error);
    case Writer::UserFile:
        return platform::writeUserFile(path, bytes, error);
    case Writer::UserFileWith:
        return platform::writeUserFileWith(path, put, error);
    case Writer::Ini: {
        IniFiles::TIniFile ini(path);
        ini.ShowWriteErrors = false;
        const bool ok = ini.WriteString("A", "k", "new");
        *error = ini.lastError();
        return ok;
    }
    }
    return false;
}

void addWriterRows()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("atomically") << Writer::Atomically;
    QTest::newRow("through a temporary file") << Writer::Through;
    QTest::newRow("with a writer routine") << Writer::With;
    QTest::newRow("user file") << Writer::UserFile;
    QTest::newRow("user file with a writer routine") << Writer::UserFileWith;
    QTest::newRow("INI") << Writer::Ini;
}

QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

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

    // A file made read-only (for everybody: the tests may run as root, who may write
    // any file) is refused by every writer in the words of a failed write, and stays
    // as it was, permissions and all.
    void readOnlyFileIsRefused_data() { addWriterRows(); }
    void readOnlyFileIsRefused()
    {
        QFETCH(Writer, writer);
        testsupport::TempHome home;
        const QString path = home.write("settings.ini", oldContent(writer));
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        // The file's own bits: the "user" ones say what the one running the test may do.
        const auto fileBits = [&path] {
            return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        QVERIFY(QFile::setPermissions(path, readOnly));
        QString error;
        QVERIFY(!writeNew(writer, path, &error));
        QVERIFY2(error.endsWith(
                     QStringLiteral("Не удалось сохранить файл \"%1\": нет прав на изменение этого файла")
                         .arg(path)),
                 qPrintable(error));
        QCOMPARE(home.read("settings.ini"), oldContent(writer));
        QCOMPARE(fileBits(), readOnly);
        QCOMPARE(entries(home.path()), QStringList{"settings.ini"});
    }

    // A file name that is a symbolic link, through a second link, into a folder of its
    // own (a shared file): the file it names takes the new content and keeps its
    // permissions; the links stay links and nothing is left beside them.
    void symbolicLinkIsWrittenThrough_data() { addWriterRows(); }
    void symbolicLinkIsWrittenThrough()
    {
        QFETCH(Writer, writer);
        testsupport::TempHome home;
        QVERIFY(QDir(home.path()).mkdir("shared"));
        QVERIFY(QDir(home.path()).mkdir("mine"));
        const QString shared = home.write("shared/settings.ini", oldContent(writer));
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                          QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(shared, mode));
        QVERIFY(QFile::link("settings.ini", home.file("shared/current.ini")));
        const QString link = home.file("mine/settings.ini");
        QVERIFY(QFile::link("../shared/current.ini", link));

        QString error;
        QVERIFY2(writeNew(writer, link, &error), qPrintable(error));
        QCOMPARE(home.read("shared/settings.ini"), newContent(writer));
        QCOMPARE(QFile::permissions(shared), mode);
        QCOMPARE(QFileInfo(link).symLinkTarget(), home.file("shared/current.ini"));
        QCOMPARE(QFileInfo(home.file("shared/current.ini")).symLinkTarget(), shared);
        QCOMPARE(entries(home.file("mine")), QStringList{"settings.ini"});
        QCOMPARE(entries(home.file("shared")), (QStringList{"current.ini", "settings.ini"}));
    }

    // A save the program was killed in leaves its copy in the user's folder, which it
    // may never save into again; the next start removes the copy there, while a save
    // still at work keeps its own. A finished save leaves nothing anywhere.
    void killedSaveIsCleanedAtTheNextStart()
    {
        testsupport::TempHome home;
        QVERIFY(QDir(home.path()).mkdir("docs"));
        const QString docs = home.file("docs");
        const auto everything = [&home] {
            QStringList names;
            QDirIterator it(home.path(),
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                names << QDir(home.path()).relativeFilePath(it.next());
            names.sort();
            return names;
        };
        QVERIFY(platform::writeUserFile(docs + "/upd-out.xml", "<Файл/>"));
        QCOMPARE(everything(), (QStringList{".config", "docs", "docs/upd-out.xml"}));

        platform::testing::abandonNextUserWriteAfter(3);
        QVERIFY(!platform::writeUserFile(docs + "/upd-out.xml", "<Файл Ид=\"2\"/>"));
        QCOMPARE(entries(docs).size(), 2);

        // A save into another folder runs the start's cleaning while it writes.
        QVERIFY(QDir(home.path()).mkdir("other"));
        QStringList docsSeen, otherSeen;
        QVERIFY(platform::writeUserFileWith(home.file("other/other.xml"), [&](QIODevice& d) {
            platform::removeUnfinishedUserWrites();
            docsSeen = entries(docs);
            otherSeen = entries(home.file("other"));
            return d.write("x") == 1;
        }));
        QCOMPARE(docsSeen, QStringList{"upd-out.xml"});
        QCOMPARE(otherSeen.size(), 1);
        QVERIFY2(otherSeen[0].startsWith(".other.xml.") && otherSeen[0].endsWith(".textorian-part"),
                 qPrintable(otherSeen[0]));
        QCOMPARE(home.read("docs/upd-out.xml"), QByteArray("<Файл/>"));
        QCOMPARE(everything(),
                 (QStringList{".config", "docs", "docs/upd-out.xml", "other", "other/other.xml"}));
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
