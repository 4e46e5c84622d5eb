/*
 * Drives the program's update from the menu command to the replaced executable, with a fake site
 * in place of the real one. The command reads the published version, and a newer one opens the
 * window whose button fetches the program and then its hash. Only a matching hash lets the files
 * be swapped and the program be asked to quit. The executable path and the quit action are static
 * settings of the window's class, so they are set before each test and cleared after it.
 */
#include "app/About.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/NewVersForm.h"
#include "app/SelfUpdate.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "support/FakeHttpService.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using SelfUpdate::Outcome;

// Lets QVariant carry the enum, which is how a data column hands it to QFETCH. It has to stand at
// global scope, ahead of the first use.
Q_DECLARE_METATYPE(SelfUpdate::Outcome)

namespace {

// A file that cannot be opened reads as empty, so a comparison with non-empty contents also proves
// that the file exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSelfUpdate : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    // The maker's site, serving a small real program (/usr/bin/true) as the new version.
    testsupport::FakeHttpService site;
    QByteArray program;
    QString exe; // a copy of this built test program, standing for the installed one
    // Counts the requests to quit, which would otherwise end the test run itself.
    int quits = 0;

    // The version is served exactly as given, since a line end after it would make it unusable.
    // The hash is followed by two blanks and the file name, as sha256sum writes it. Publishing
    // again within a test replaces the version served before.
    void publish(const QByteArray& version, const QByteArray& hash)
    {
        site.reply(u"GET"_s, u"/files/VersionTextorian.txt"_s, 200, version, u"text/plain"_s);
        site.reply(u"GET"_s, u"/files/Textorian"_s, 200, program, u"application/octet-stream"_s);
        site.reply(u"GET"_s, u"/files/Textorian.sha256"_s, 200, hash + "  Textorian\n", u"text/plain"_s);
    }

private slots:
    void init()
    {
        startSession();
        home->pointHostAt(u"UpdateSite"_s, site);
        program = readAll(u"/usr/bin/true"_s);
        // An unreadable program would come back empty and make the later comparisons of contents
        // meaningless.
        QVERIFY(program.size() > 1000);
        QVERIFY(QDir().mkpath(home->file(u"bin"_s)));
        exe = home->file(u"bin/textorian"_s);
        // The swap works on a copy in the temporary home, so the running test program is never
        // renamed or overwritten.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), exe));
        TNewVers::setExecutablePath(exe);
        quits = 0;
        TNewVers::setQuit([this] { ++quits; });
        createForms();
    }
    // The update window can outlive the test that opened it, and one left over would spoil the
    // next test's check that no window is open. The quit action captures this object, so it must
    // not stay set.
    void cleanup()
    {
        if (NewVers)
            delete NewVers.data();
        TNewVers::setExecutablePath({});
        TNewVers::setQuit({});
        site.verifyDone();
        endSession();
    }

    void versionOutcomes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("equal") << 200 << QByteArray("58.0.0.1") << Outcome::Current;
        QTest::newRow("newer build") << 200 << QByteArray("58.0.0.2") << Outcome::Newer;
        QTest::newRow("newer by number, not text") << 200 << QByteArray("58.0.0.10") << Outcome::Newer;
        QTest::newRow("older") << 200 << QByteArray("58.0.0.0") << Outcome::Older;
        // The text is not trimmed: a single line end after a valid version makes it unusable.
        QTest::newRow("line end") << 200 << QByteArray("58.0.0.2\n") << Outcome::Unusable;
        QTest::newRow("letters") << 200 << QByteArray("58.0b") << Outcome::Unusable;
        QTest::newRow("dots only") << 200 << QByteArray("..") << Outcome::Unusable;
        QTest::newRow("empty") << 200 << QByteArray() << Outcome::Unusable;
        // The body names a newer version, but the status decides first. Code 0 below stands for no
        // reply at all.
        QTest::newRow("not found") << 404 << QByteArray("58.0.0.2") << Outcome::NoAnswer;
        QTest::newRow("no answer") << 0 << QByteArray() << Outcome::NoAnswer;
    }
    void versionOutcomes()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, published);
        QFETCH(Outcome, outcome);
        QCOMPARE(SelfUpdate::ReadVersion(code, published, u"58.0.0.1"_s).outcome, outcome);
    }

    // The menu command: the current version is named, an older or unusable one shows
    // nothing, a newer one opens the update window, a missing site is said.
    void menuCheck()
    {
        const QString own = Shoes::GetFileVersion();
        publish(own.toLatin1(), {});
        Markirovka->nUpdate->trigger();
        QCOMPARE(prompt->lastText(), u"Bы используете актуальную версию "_s + own);
        QVERIFY(!NewVers);

        // Without this the message from the first check would still be on record, and the older
        // version would seem to have shown something.
        prompt->clearRecord();
        publish("0.0.0.1", {});
        Markirovka->nUpdate->trigger();
        QVERIFY(prompt->texts().isEmpty());
        QVERIFY(!NewVers);

        publish("999.0.0.0", {});
        Markirovka->nUpdate->trigger();
        QVERIFY(NewVers);
        QCOMPARE(NewVers->windowTitle(), u"Обновление Textorian"_s);
        QCOMPARE(NewVers->BitBtn1->text(), u"Обновить Textorian"_s);
        QCOMPARE(NewVers->lbNewVers->text(), u"999.0.0.0"_s);
        QCOMPARE(NewVers->lbMyVers->text(), own);
        QVERIFY(NewVers->isVisible());
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            NewVers->grab().save(QDir(dir).filePath(u"NewVers.png"_s));

        // An empty address must lead to a message that names the setting to fill in.
        AppSettings::write(AppSettings::HostUpdateSite, QString());
        Markirovka->nUpdate->trigger();
        QCOMPARE(prompt->lastText(), u"Адрес сайта обновлений не задан в настройках ([Hosts] UpdateSite)"_s);
    }

    // The download shows its progress, is checked against the published hash and
    // takes the executable's place; the previous one stays as TextorianOld.
    void downloadsAndSwaps()
    {
        // The published hash is computed from the very bytes the site serves, so the comparison
        // after the download succeeds.
        publish("999.0.0.0", SelfUpdate::Sha256Hex(program).toLatin1());
        // Kept to show later that TextorianOld holds the previous program and not the empty file
        // created below.
        const QByteArray before = readAll(exe);
        QFile::remove(QFileInfo(exe).dir().filePath(u"TextorianOld"_s));
        QVERIFY(QFile(home->file(u"bin/TextorianOld"_s))
                    .open(QIODevice::WriteOnly)); // left from an earlier update
        Markirovka->nUpdate->trigger();
        QVERIFY(NewVers);
        // The spy has to exist before the click. Its wait counts only signals that arrive after it
        // begins, so the update must finish from the event loop and not inside the click.
        QSignalSpy done(NewVers.data(), &TNewVers::UpdateDone);
        QList<int> positions;
        connect(NewVers->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { positions << v; });
        NewVers->BitBtn1->click();
        QVERIFY(done.wait(30000));
        QCOMPARE(prompt->lastText(), u"Программа будет закрыта. Для обновления запустите ее заново"_s);
        QCOMPARE(quits, 1);
        // The bar counts in hundreds of bytes, rounded down: a program of 35208 bytes ends at 352.
        QVERIFY(positions.contains(int(program.size() / 100)));
        // The hash is requested last, after the program has been fetched.
        QCOMPARE(site.requests().last().path, u"/files/Textorian.sha256"_s);

        QCOMPARE(readAll(exe), program);
        QCOMPARE(readAll(home->file(u"bin/TextorianOld"_s)), before);
        QVERIFY(!QFile::exists(home->file(u"bin/TextorianNew"_s)));
        // Running the new file shows more than equal bytes do: a download carries no permissions,
        // so the file must also have been made executable.
        QProcess run;
        run.start(exe, {});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
    }

    // One row is a well-formed hash of other bytes; the other is too short, as a SHA-256 has 64
    // hex digits. Both must end in the same refusal.
    void hashMismatchRefused_data()
    {
        QTest::addColumn<QByteArray>("hash");
        QTest::newRow("other file") << SelfUpdate::Sha256Hex("something else").toLatin1();
        QTest::newRow("not a hash") << QByteArray("0123");
    }
    void hashMismatchRefused()
    {
        QFETCH(QByteArray, hash);
        publish("999.0.0.0", hash);
        const QByteArray before = readAll(exe);
        Markirovka->nUpdate->trigger();
        QSignalSpy done(NewVers.data(), &TNewVers::UpdateDone);
        NewVers->BitBtn1->click();
        QVERIFY(done.wait(30000));
        QVERIFY(prompt->lastText().startsWith(
            u"He удалось обновить Textorian автоматически. Обновите программу самостоятельно"_s));
        QCOMPARE(quits, 0);
        // The refusal has to come before anything is renamed: the executable is unchanged, there
        // is no TextorianOld, and the download is not left behind as TextorianNew.
        QCOMPARE(readAll(exe), before);
        QVERIFY(!QFile::exists(home->file(u"bin/TextorianOld"_s)));
        QVERIFY(!QFile::exists(home->file(u"bin/TextorianNew"_s)));
    }

    // A hash that does not come over HTTPS (nor from this computer) is not trusted.
    void hashSources()
    {
        QVERIFY(SelfUpdate::TrustedHashSource(u"https://textorian.example/files/Textorian.sha256"_s));
        QVERIFY(SelfUpdate::TrustedHashSource(u"http://127.0.0.1:8080/files/Textorian.sha256"_s));
        QVERIFY(!SelfUpdate::TrustedHashSource(u"http://textorian.example/files/Textorian.sha256"_s));
        QVERIFY(!SelfUpdate::TrustedHashSource(u"ftp://127.0.0.1/files/Textorian.sha256"_s));
    }

    void aboutBox()
    {
        // The box lives on the stack although it has a parent. It is destroyed at the end of the
        // test and leaves its parent's list of children then, so it is not deleted twice.
        TAboutBox box(Markirovka);
        QCOMPARE(box.windowTitle(), u"О программе"_s);
        QStringList texts;
        for (QLabel* l : box.findChildren<QLabel*>())
            texts << l->text();
        // The comparison depends on order, so the labels must also be found in this sequence.
        QCOMPARE(texts, QStringList({u"Textorian (Тексорн)"_s, u"Версия 58 от 02.12.2026"_s,
                                     u"Программа для работы с маркировкой одежды и белья"_s}));
        box.show();
        box.FormActivate();
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            box.grab().save(QDir(dir).filePath(u"AboutBox.png"_s));
        box.BitBtn1->click();
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

TEXTORIAN_TEST_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
