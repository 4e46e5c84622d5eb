/*
 * Drives the extended settings window and the administrator window through their widgets, then
 * checks what reached the ini file, the registry and the Shoes globals. Each test runs between
 * init and cleanup, which open and close a session and force the answer to the administrator
 * rights check. No test runs a modal loop: it builds the form, calls FormActivate itself, fills
 * fields, clicks buttons and reads result(). Messages raised by the windows land in the session's
 * prompt, so their exact texts can be compared.
 */
#include "app/AdminForm.h"
#include "app/SettingsForm.h"
#include "common/Shoes.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/Privileges.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// QObject has to stay the first base, since moc requires it; the fixture comes second and supplies
// home and prompt.
class TestSettingsWindows : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    QString setting(const QString& key)
    {
        return IniFiles::TIniFile(home->file(u"Textorian.ini"_s))
            .ReadString(u"Application"_s, key, u"<none>"_s);
    }
    QString registryValue(const QString& name)
    {
        platform::TRegistry reg;
        // A key that cannot be opened gives an empty string, so the isEmpty checks also hold when
        // nothing has created the key yet.
        return reg.OpenKeyReadOnly(AdminRegistryKey()) ? reg.ReadString(name) : QString();
    }

private slots:
    void init()
    {
        startSession();
        // Rights are forced on so that results do not depend on the account running the tests. A
        // test that needs the opposite overrides this after init.
        platform::testing::setAdminOverride(true);
    }
    void cleanup()
    {
        // The override is set through a free function and would outlive the test, so it is emptied
        // here rather than set to another answer.
        platform::testing::setAdminOverride(std::nullopt);
        endSession();
    }

    // ---- extended settings window

    void showsStoredSettings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("progress");
        // An empty array means that no file is written at all, so this row pins the defaults: 200
        // dpi, text format, progress on.
        QTest::newRow("no file") << QByteArray() << u"200"_s << false << true;
        QTest::newRow("stored") << QByteArray("[Application]\r\nPdfDpi=300\r\nSavePdf=csv\r\nProgress=0\r\n")
                                << u"300"_s << true << false;
        // SavePdf is compared with its case, so "CSV" does not select csv, and "yes" leaves
        // progress switched on.
        QTest::newRow("word is default")
            << QByteArray("[Application]\r\nProgress=yes\r\nSavePdf=CSV\r\n") << u"200"_s << false << true;
        // The value is not cut down to its leading digits: 30x gives the default 200, not 30.
        QTest::newRow("letters in dpi")
            << QByteArray("[Application]\r\nPdfDpi=30x\r\n") << u"200"_s << false << true;
    }
    void showsStoredSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, dpi);
        QFETCH(bool, csv);
        QFETCH(bool, progress);
        if (!file.isEmpty())
            home->write(u"Textorian.ini"_s, file);
        TSettingsForm f;
        f.FormActivate();
        // Every data row writes the same picture name, so the last row's window is the one that
        // remains.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            f.grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"SettingsForm.png"_s));
        QCOMPARE(f.cbPdfDpi->currentText(), dpi);
        QCOMPARE(f.rbCsv->isChecked(), csv);
        QCOMPARE(f.pbTxt->isChecked(), !csv);
        QCOMPARE(f.cbPrintProgress->isChecked(), progress);
    }

    void resolutionTakesOnlyDigitsFromKeyboard()
    {
        TSettingsForm f;
        f.FormActivate();
        f.show();
        QLineEdit* e = f.cbPdfDpi->lineEdit();
        e->clear();
        // Single key presses pass through the keyboard filter: from 1a5,0 the letter and the comma
        // are dropped and 150 remains.
        QTest::keyClicks(e, u"1a5,0"_s);
        QCOMPARE(f.cbPdfDpi->currentText(), u"150"_s);
        // Backspace is no digit, yet the filter has to let it through: 150 becomes 15.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(f.cbPdfDpi->currentText(), u"15"_s);
        // Typing into the focused window reaches the combo box, which hands the keys
        // to its line edit itself.
        e->clear();
        QTest::keyClicks(f.cbPdfDpi, u"3b0 0"_s);
        QCOMPARE(f.cbPdfDpi->currentText(), u"300"_s);
        QTest::keyClick(f.cbPdfDpi, Qt::Key_Backspace);
        QCOMPARE(f.cbPdfDpi->currentText(), u"30"_s);
    }

    void pastedLetterIsRefusedOnSave()
    {
        TSettingsForm f;
        f.FormActivate();
        // Setting the text sends no key events, so the letter o gets past the filter, as it would
        // from the clipboard, and only the save can catch it.
        f.cbPdfDpi->setEditText(u"30o"_s);
        f.sbSave->click();
        QCOMPARE(prompt->texts(), QStringList{u"Разрешение должно быть целым числом"_s});
        QCOMPARE(f.cbPdfDpi->currentText(), u"200"_s);
        // Rejected is 0, which is also the result of a dialog that has not finished, so this shows
        // that the save was not accepted, not that the window closed.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(setting(u"PdfDpi"_s), u"<none>"_s);
    }

    void savesAndEmptyResolutionStaysEmpty()
    {
        TSettingsForm f;
        f.FormActivate();
        f.cbPdfDpi->setEditText(QString());
        f.rbCsv->setChecked(true);
        f.cbPrintProgress->setChecked(false);
        f.sbSave->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(setting(u"PdfDpi"_s), QString());
        QCOMPARE(setting(u"SavePdf"_s), u"csv"_s);
        QCOMPARE(setting(u"Progress"_s), u"0"_s);
    }

    // "Запомнить" puts the window's settings into the file in one replacement: a run
    // killed after the first replacement has stored all of them, never a part.
    void savesInOneReplacement()
    {
        // Each starting value differs from the one set below, so a setting left out of the first
        // replacement would show its old value.
        home->write(u"Textorian.ini"_s, "[Application]\r\nPdfDpi=200\r\nSavePdf=txt\r\nProgress=1\r\n");
        TSettingsForm f;
        f.FormActivate();
        f.cbPdfDpi->setEditText(u"300"_s);
        f.rbCsv->setChecked(true);
        f.cbPrintProgress->setChecked(false);
        platform::testing::failWritesAfterReplacements(1);
        f.sbSave->click();
        // Disarmed before the first QCOMPARE, because a failed comparison returns from the test at
        // once and would leave the write failure armed for later tests.
        platform::testing::clearWriteFailure();
        QCOMPARE(setting(u"PdfDpi"_s), u"300"_s);
        QCOMPARE(setting(u"SavePdf"_s), u"csv"_s);
        QCOMPARE(setting(u"Progress"_s), u"0"_s);
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    void closeSavesNothing()
    {
        TSettingsForm f;
        f.FormActivate();
        f.cbPdfDpi->setEditText(u"600"_s);
        f.csClose->click();
        // The session starts without this file, so its absence shows that neither activating nor
        // closing the window wrote anything.
        QVERIFY(!QFile::exists(home->file(u"Textorian.ini"_s)));
    }

    // ---- administrator window

    void firstSetupStoresHashedPasswordAndPath()
    {
        TAdminForm f;
        f.FormActivate();
        // The form is not shown here, so isVisible would be false for every panel; isVisibleTo
        // asks whether the panel would appear along with the form. BitBtn1 serves all the steps:
        // Panel1 takes the password, Panel3 its repetition, Panel4 the path.
        QVERIFY(f.Panel1->isVisibleTo(&f));
        f.edParol->setText(u"Пароль1"_s);
        f.BitBtn1->click();
        QVERIFY(f.Panel3->isVisibleTo(&f));
        QVERIFY(!f.Panel1->isVisibleTo(&f));
        f.edParolDuble->setText(u"Пароль1"_s);
        f.BitBtn1->click();
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            f.grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"AdminForm.png"_s));
        // Without a path the window waits on the path panel.
        QVERIFY(f.Panel4->isVisibleTo(&f));
        // Two matching passwords alone store nothing; the hash is written only once the path is
        // given too.
        QVERIFY(registryValue(u"ID_v"_s).isEmpty());
        f.Edit1->setText(u"/srv/print/history.log"_s);
        f.BitBtn1->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));

        const QString stored = registryValue(u"ID_v"_s);
        QVERIFY(platform::isPasswordHash(stored));
        QVERIFY(!stored.contains(u"Пароль1"_s));
        QVERIFY(platform::verifyPassword(u"Пароль1"_s, stored));
        // Only the case of the first letter differs, and that has to be enough to fail.
        QVERIFY(!platform::verifyPassword(u"пароль1"_s, stored));
        QCOMPARE(registryValue(u"ID_Path"_s), u"/srv/print/history.log"_s);
        // The running program gets the new values together with the registry, and the global holds
        // the hash, not the password.
        QCOMPARE(Shoes::AdminPass, stored);
        QCOMPARE(Shoes::PathLog, u"/srv/print/history.log"_s);
    }

    void firstSetupWithoutAdministratorRightsStoresNothing()
    {
        platform::testing::setAdminOverride(false);
        TAdminForm f;
        f.FormActivate();
        f.edParol->setText(u"Пароль1"_s);
        f.BitBtn1->click();
        f.edParolDuble->setText(u"Пароль1"_s);
        f.Edit1->setText(u"/srv/print/history.log"_s);
        f.BitBtn1->click();
        // The list has exactly one entry, so no second message about ID_Path follows the failure
        // on ID_v.
        QCOMPARE(prompt->texts(), QStringList{u"Failed to set data for 'ID_v'"_s});
        prompt->clearRecord();
        QVERIFY(f.Panel4->isVisibleTo(&f)); // the window stays open
        QCOMPARE(f.result(), 0);
        QVERIFY(Shoes::AdminPass.isEmpty());
        QVERIFY(registryValue(u"ID_v"_s).isEmpty());
        QVERIFY(registryValue(u"ID_Path"_s).isEmpty());
        // Not even the file behind the registry root may appear, so a refused write leaves no
        // empty key behind.
        QVERIFY(!QFileInfo::exists(platform::registryFile(u"HKEY_CURRENT_USER"_s)));
    }

    void firstSetupMismatchIsRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::newRow("different") << u"abc"_s << u"abd"_s;
        // Two empty entries are equal, yet they get the same refusal, so an empty password cannot
        // be set up.
        QTest::newRow("empty first entry") << QString() << QString();
    }
    void firstSetupMismatchIsRefused()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        TAdminForm f;
        f.FormActivate();
        f.edParol->setText(password);
        f.BitBtn1->click();
        f.edParolDuble->setText(repeat);
        f.BitBtn1->click();
        QCOMPARE(prompt->texts(), QStringList{u"Введенные пароли не совпадают!"_s});
        QVERIFY(f.edParol->text().isEmpty());
        QVERIFY(f.edParolDuble->text().isEmpty());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(registryValue(u"ID_v"_s).isEmpty());
    }

    void storedPasswordGuardsThePath()
    {
        // Setting the globals directly imitates a program that already has a password. The
        // registry stays empty, so any ID_Path found there later was written by the form.
        Shoes::AdminPass = platform::hashPassword(u"secret"_s);
        Shoes::PathLog = u"/old.log"_s;
        TAdminForm f;

        // A wrong password closes the window and changes nothing.
        f.FormActivate();
        f.edParol->setText(u"Secret"_s);
        f.BitBtn1->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(registryValue(u"ID_Path"_s).isEmpty());

        // The right one opens the path panel with the stored path.
        f.FormActivate();
        // The form is used a second time after a rejection, so FormActivate has to bring it back
        // to the password step.
        f.edParol->setText(u"secret"_s);
        f.BitBtn1->click();
        QVERIFY(f.Panel4->isVisibleTo(&f));
        QCOMPARE(f.Edit1->text(), u"/old.log"_s);
        f.Edit1->setText(u"/new.log"_s);
        f.BitBtn1->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(registryValue(u"ID_Path"_s), u"/new.log"_s);
        QCOMPARE(Shoes::PathLog, u"/new.log"_s);
    }

    void browseFillsPath()
    {
        TAdminForm f;
        // The answer is queued before the click, because the click asks for the file and needs the
        // reply at once.
        prompt->expectFile(u"/tmp/history.log"_s);
        f.Button1->click();
        QCOMPARE(f.Edit1->text(), u"/tmp/history.log"_s);
        QCOMPARE(prompt->requests().last().caption, u"Выбор файла для ведения лога печати"_s);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
TEXTORIAN_TEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"
