#include "app/AndroidFRM.h"
#include "app/ComScanner.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/ScanCodes.h"
#include "app/ScanLookups.h"
#include "app/Skan.h"
#include "common/Shoes.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/RecordingKeyboard.h"
#include "support/RecordingTray.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTimer>
#include <pty.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Character 29 is the GS1 group separator. The scanned strings below come without it, and the
// window puts it in front of the tail.
const QString GS = QString(QChar(29));
// Each of these three codes has 30 characters: 01 with 14 digits, 21 with six characters, then the
// tail 93abcd. So left(24) is the code without its tail.
const QString A = u"0104600000000001215AAAAA93abcd"_s;
const QString B = u"0104600000000002215BBBBB93abcd"_s;
const QString C = u"0104600000000003215CCCCC93abcd"_s;

// Installs itself as the program's lookups for as long as it lives and turns each call into a line
// of text, so one list comparison checks the calls, their arguments and their order. Only one
// should exist at a time, since the destructor clears the pointer whichever object is installed.
class RecordingLookups : public ScanLookups
{
public:
    RecordingLookups() { setScanLookups(this); }
    ~RecordingLookups() override { setScanLookups(nullptr); }
    void showCodeInformation(const QString& code, const QString& scanned) override
    {
        calls.append(u"info "_s + code + u" "_s + scanned);
    }
    void fillProductColumns(int how) override { calls.append(u"fill "_s + QString::number(how)); }
    void printSelectedLabel() override { calls.append(u"print"_s); }
    QStringList calls;
};

// A pseudo-terminal standing in for a serial device.
struct Pty
{
    // Descriptor 0 is valid, so -1 marks an end that is not open, and the destructor closes just
    // what openpty has opened.
    int master = -1, slave = -1;
    QString path;
    bool open()
    {
        char name[256] = {};
        // openpty also writes the device path of the slave end into name; tests link a port name
        // to that path so that the window can open it.
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        path = QString::fromLatin1(name);
        return true;
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

} // namespace

class TestSkanWindow : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::RecordingTray> tray;
    std::unique_ptr<testsupport::RecordingKeyboard> keyboard;
    std::unique_ptr<RecordingLookups> lookups;

    void start()
    {
        createForms();
        // Both handlers are called by hand, so a test depends neither on the event loop nor on the
        // desktop activating the window.
        Markirovka->tmrShowTimer();
        frmSkan->show();
        frmSkan->FormActivate();
    }

    // A keyboard scanner: the code typed into the input field, then Enter.
    void type(const QString& code)
    {
        frmSkan->edStringScaner->setText(code);
        QTest::keyClick(frmSkan->edStringScaner, Qt::Key_Return);
    }

    platform::StringGrid* grid() const { return Markirovka->sgKod; }
    QString setting(const char* key) const
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(u"Skaner"_s, QString::fromLatin1(key), u"<none>"_s);
    }

private slots:
    void init()
    {
        startSession();
        tray = std::make_unique<testsupport::RecordingTray>();
        keyboard = std::make_unique<testsupport::RecordingKeyboard>();
        lookups = std::make_unique<RecordingLookups>();
    }

    void cleanup()
    {
        endSession();
        lookups.reset();
        keyboard.reset();
        tray.reset();
    }

    void addsVerifiesAndDeletesTypedCodes()
    {
        start();
        QVERIFY(frmSkan->rbAdd->isChecked());
        type(A);
        // A row holds its number, the code without the tail, and the tail with the separator put
        // in front. Here 30 characters split into 24 and 6.
        QCOMPARE(grid()->Rows(0).mid(0, 3), (QStringList{u"1"_s, A.left(24), GS + u"93abcd"_s}));
        QVERIFY(frmSkan->edStringScaner->text().isEmpty());
        QVERIFY(frmSkan->ready());
        // The keyboard scanners' length 37 splits after 31 characters.
        const QString long37 = u"0104600000000003215CCCCCCCCCCCC93abcd"_s;
        type(long37);
        QCOMPARE(grid()->Cells(1, 1), long37.left(31));
        QCOMPARE(grid()->Cells(2, 1), GS + u"93abcd"_s);
        // A duplicate is refused, and the next code is handled.
        type(A);
        // The message counts rows from 1, the grid from 0: the first A sits in row 0.
        QCOMPARE(tray->lastBalloon().text,
                 u"Код уже присутствует в таблице (строка 1), он не будет добавлен"_s);
        type(B);
        // A, the long code and B make three; the refused duplicate is not counted, and edK shows
        // the same number.
        QCOMPARE(grid()->RowCount(), 3);
        QCOMPARE(Markirovka->edK->text(), u"3"_s);

        // Verify: chosen, it is saved at once and the status column is set up hidden.
        frmSkan->rbVerify->click();
        QCOMPARE(setting("SkanerMode"), u"1"_s);
        QCOMPARE(Shoes::SkanerMode, 1);
        QCOMPARE(grid()->ColWidths(3), 0);
        type(B);
        // B is in row 2. Only the matching row gets a status, and the selection moves to it.
        QCOMPARE(grid()->Cells(3, 2), u"НАЙДЕН"_s);
        QCOMPARE(grid()->Cells(3, 0), QString());
        QCOMPARE(grid()->Row(), 2);
        // The first 24 characters of C are also the beginning of the long code in row 1, so this
        // passes only if whole codes are compared and not their beginnings.
        type(C);
        QCOMPARE(prompt->lastText(),
                 u"Считанный код не найден в таблице. Попробуйте отсканировать его снова"_s);

        // Delete.
        frmSkan->rbDell->click();
        type(A);
        QCOMPARE(grid()->RowCount(), 2);
        // Deleting A moves the long code up from row 1 to row 0.
        QCOMPARE(grid()->Cells(1, 0), long37.left(31));
        type(A);
        QCOMPARE(tray->lastBalloon().text, u"Отсканированный код не найден в таблице"_s);

        // Information.
        frmSkan->rbInfo->click();
        type(C);
        // The lookup gets the code without its tail and then the whole code with the separator put
        // in. The single entry also shows that adding, verifying and deleting made no recorded
        // call.
        QCOMPARE(lookups->calls,
                 QStringList{u"info "_s + C.left(24) + u" "_s + C.left(24) + GS + u"93abcd"_s});
        // Every handled code is in the day's log.
        const QByteArray log =
            home->read(u"Logs/Scaner_"_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u".txt"_s);
        // Four scans while adding, two while verifying, two while deleting and one for information
        // make nine; the refused and unfound codes count as well.
        QCOMPARE(log.count('\n'), 9);
    }

    void printModeCollectsDuplicatesAndOffersThemAtClose()
    {
        start();
        type(A);
        frmSkan->rbPrint->click();
        // The grid is not empty: the warning.
        QCOMPARE(prompt->lastText(),
                 u"Внимание! Все данные в таблице будут очищены\nСохраните их до первого сканирования"_s);
        QVERIFY(frmSkan->cbPrintStiker->isVisible());
        frmSkan->cbPrintStiker->setCurrentIndex(1);
        type(B);
        type(C);
        // The first scan clears A, and C then replaces B: while printing, the grid keeps only the
        // latest code.
        QCOMPARE(grid()->RowCount(), 1);
        QCOMPARE(grid()->Cells(1, 0), C.left(24));
        // For each of the two scans the product columns are filled before the label is printed.
        QCOMPARE(lookups->calls, (QStringList{u"fill 1"_s, u"print"_s, u"fill 1"_s, u"print"_s}));
        QCOMPARE(frmSkan->sgPrint->RowCount(), 2);
        QCOMPARE(frmSkan->sgPrint->Rows(0), (QStringList{u"1"_s, B.left(24), GS + u"93abcd"_s}));
        QCOMPARE(frmSkan->sgPrint->Cells(0, 1), u"2"_s);
        // Saved, the print choice becomes the COM scanner's.
        frmSkan->BitBtn1->click();
        QCOMPARE(setting("SkanerMode"), u"4"_s);
        QCOMPARE(setting("PrintMode"), u"1"_s);
        QCOMPARE(Shoes::SkanerPrint, 1);

        // The answer has to be queued before the click, as closing asks the question at once. Yes
        // replaces C in the main grid with both codes kept in sgPrint.
        prompt->expectAnswer(platform::ModalResult::Yes);
        frmSkan->bbCloseForm->click();
        QCOMPARE(prompt->requests().last().caption, u"Просмотр отсканированных кодов"_s);
        QCOMPARE(prompt->requests().last().text,
                 u"Вы распечатали 2 шт. этикеток\nПоказать дублированные коды?"_s);
        QCOMPARE(grid()->RowCount(), 2);
        QCOMPARE(grid()->Cells(1, 0), B.left(24));
        QCOMPARE(grid()->Cells(1, 1), C.left(24));
        // An emptied grid still reports one row, so the blank cell is what shows that nothing is
        // left.
        QCOMPARE(frmSkan->sgPrint->RowCount(), 1);
        QVERIFY(frmSkan->sgPrint->Cells(1, 0).isEmpty());
        // A copy of the day's log is kept at closing.
        QCOMPARE(QDir(home->file(u"Logs"_s)).entryList(QDir::Files).size(), 2);
    }

    void refusesCodesTypedWithCapsLockOrRussianLayout()
    {
        start();
        keyboard->capsLock = true;
        type(A);
        QCOMPARE(prompt->lastText(), u"У Вас нажата клавиша CapsLock. Считанные данные не корректны\n"
                                     u"Отключите ее и повторите сканирование"_s);
        keyboard->capsLock = false;
        keyboard->russian = true;
        type(A);
        QCOMPARE(prompt->lastText(),
                 u"У Вас включена русская расклыдка клавиатуры. Считанные данные не корректны\n"
                 u"Переключите раскладку на английскую и повторите сканирование"_s);
        QCOMPARE(grid()->Cells(1, 0), QString());
        // After a refusal the window has to be ready for the next scan, or the user could not
        // repeat it.
        QVERIFY(frmSkan->ready());
        // A phone batch is not checked.
        Shoes::AndBatch = true;
        // The Russian layout is still switched on here, so the code can reach the grid only
        // because the check is skipped for a batch.
        frmSkan->ReadNewDM(A);
        QCOMPARE(grid()->Cells(1, 0), A.left(24));
    }

    void eanBarcodesOnlyWhenAllowed()
    {
        start();
        type(u"4600000000018"_s);
        QCOMPARE(tray->lastBalloon().text, u"Вы отсканировали EAN, вместо DataMatrix"_s);
        QCOMPARE(tray->lastBalloon().timeoutMs, 10000);
        QCOMPARE(grid()->Cells(1, 0), QString());
        // Switching to deleting first makes the return to adding visible when the box is ticked.
        frmSkan->rbDell->click();
        frmSkan->cbEanYes->click();
        // Ticking it goes back to adding.
        QVERIFY(frmSkan->rbAdd->isChecked());
        type(u"46000018"_s);
        // An eight-digit barcode is taken too. It is stored whole, and its tail column stays
        // empty.
        QCOMPARE(grid()->Rows(0).mid(0, 3), (QStringList{u"1"_s, u"46000018"_s, QString()}));
    }

    void comparesWithTerminalUnload()
    {
        start();
        type(A);
        type(B);
        const QString file =
            home->write(u"tsd/unload.txt"_s,
                        "\xEF\xBB\xBF" + B.toLatin1() + "\r\n(01)04600000000003(21)5CCCCC93ab\r\n\r\n");
        prompt->expectFile(file);
        frmSkan->sbCheckTSD->click();
        // B is in both places but in different forms, so it counts once as missing and once as
        // extra: 0 matches, 2 missing, 2 extra.
        QCOMPARE(prompt->lastText(), u"Сверка кодов с ТСД проведена успешно: \nСовпадений : \t\t\t\t0\n"
                                     u"Отсутствуют: \t\t\t\t2\nЛишние в ТСД:\t\t\t\t2"_s);
        // The grid keeps the code without its tail, the terminal has it whole.
        QCOMPARE(grid()->RowCount(), 4);
        QCOMPARE(grid()->Rows(0), (QStringList{u"1"_s, A.left(24), QString(), u"НЕ НАЙДЕН"_s}));
        QCOMPARE(grid()->Rows(2),
                 (QStringList{u"3"_s, u"0104600000000002215BBBBB93abcd"_s, QString(), u"ЛИШНИЙ"_s}));
        QCOMPARE(grid()->Rows(3).mid(1),
                 (QStringList{u"0104600000000003215CCCCC93ab"_s, QString(), u"ЛИШНИЙ"_s}));
        QCOMPARE(Markirovka->sgKodZ->Cells(3, 0), u"Статус"_s);
        QCOMPARE(grid()->ColWidths(2), -1);
        QVERIFY(!frmSkan->isVisible());
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        // The folder of the chosen file is remembered, not the file itself.
        QCOMPARE(ini.ReadString(u"Application"_s, u"PathTSD"_s, {}), home->file(u"tsd"_s));
    }

    void connectsTheComScanner()
    {
        Pty pty;
        QVERIFY(pty.open());
        QDir().mkpath(home->file(u"dosdevices"_s));
        QVERIFY(QFile::link(pty.path, home->file(u"dosdevices/com4"_s)));
        // /dev/null can be opened like any file but has no terminal settings, so it is listed as a
        // port and then fails to open as one.
        QVERIFY(QFile::link(u"/dev/null"_s, home->file(u"dosdevices/com5"_s)));
        start();
        frmSkan->UseCOMSkan->click();
        QVERIFY(frmSkan->Panel2->isVisible());
        const int com4 = frmSkan->SkanerCOM->findText(u"COM4 "_s + home->file(u"dosdevices/com4"_s));
        QVERIFY(com4 >= 0);
        QCOMPARE(frmSkan->SkanerCOM->itemText(com4 + 1), u"COM5 "_s + home->file(u"dosdevices/com5"_s));
        // A device that is no serial port does not open; the failure's text is shown.
        frmSkan->SkanerCOM->setCurrentIndex(com4 + 1);
        frmSkan->bbOpen->click();
        QCOMPARE(prompt->lastText(), u"Error opening port COM5"_s);
        QVERIFY(!Shoes::ComSkanerOn);
        // The list offers only existing ports, so the box is made editable for a while to enter a
        // bad name and an empty one.
        frmSkan->SkanerCOM->setEditable(true);
        frmSkan->SkanerCOM->setEditText(u"COMx"_s);
        frmSkan->bbOpen->click();
        QCOMPARE(prompt->lastText(), u"Порта x не существует"_s);
        frmSkan->SkanerCOM->setEditText(QString());
        frmSkan->bbOpen->click();
        QCOMPARE(prompt->lastText(), u"Вы не выбрали порт подключения сканера ШК"_s);
        frmSkan->SkanerCOM->setEditable(false);

        frmSkan->SkanerCOM->setCurrentIndex(com4);
        frmSkan->bbOpen->click();
        QVERIFY(Shoes::ComSkanerOn);
        QVERIFY(!frmSkan->isVisible());
        QCOMPARE(setting("UseCOMSkaner"), u"1"_s);
        // The whole item text, port name and path, is stored, and the box finds its entry again by
        // it.
        QCOMPARE(setting("COM"), frmSkan->SkanerCOM->currentText());
        // Shown again: the open port is offered for closing.
        frmSkan->show();
        frmSkan->FormActivate();
        QVERIFY(frmSkan->bbClose->isVisible());
        QVERIFY(!frmSkan->SkanerCOM->isEnabled());
        QCOMPARE(frmSkan->SkanerCOM->currentText(), setting("COM"));
        // Saving without the COM scanner closes it and forgets the port.
        frmSkan->UseCOMSkan->click();
        frmSkan->BitBtn1->click();
        QVERIFY(!Shoes::ComSkanerOn);
        QVERIFY(!Shoes::ComSkaner);
        QCOMPARE(setting("UseCOMSkaner"), u"0"_s);
        QCOMPARE(setting("COM"), u"<none>"_s);
    }

    void showingVerifyModeKeepsTheComScanner()
    {
        Pty pty;
        QVERIFY(pty.open());
        QDir().mkpath(home->file(u"dosdevices"_s));
        QVERIFY(QFile::link(pty.path, home->file(u"dosdevices/com4"_s)));
        // The stored text matches no list entry literally, as those have the form COM4 with a
        // path, so the port has to be found by its name and the text left as it was. Clicking
        // verify saves at once, and a save without the COM scanner forgets the port; restoring the
        // mode from the file must not set that off.
        home->write(u"Textorian.ini"_s, "[Skaner]\r\nUseCOMSkaner=1\r\nCOM=COM4 scanner\r\nSkanerMode=1\r\n");
        start();
        QVERIFY(frmSkan->rbVerify->isChecked());
        QVERIFY(Shoes::ComSkanerOn);
        QVERIFY(frmSkan->isVisible());
        QCOMPARE(setting("COM"), u"COM4 scanner"_s);
        QCOMPARE(setting("UseCOMSkaner"), u"1"_s);
    }

    void pairsThePhone()
    {
        start();
        if (ScanCodes::localAddresses().isEmpty())
            QSKIP("this machine has no network interface besides loopback");
        frmSkan->cbAndr->click();
        QVERIFY(frmSkan->pAndr->isVisible());
        const QStringList addresses = ScanCodes::localAddresses();
        QCOMPARE(frmSkan->cbIpMy->count(), addresses.size());
        QCOMPARE(frmSkan->cbIpMy->currentIndex(), ScanCodes::preselectedAddress(addresses));
        QTcpServer probe;
        // Port 0 lets the system pick a free port. Its number is noted and the probe closed, so
        // that the window's own listener can take it.
        probe.listen(QHostAddress(frmSkan->cbIpMy->currentText()), 0);
        const QString port = QString::number(probe.serverPort());
        probe.close();
        frmSkan->edPort->setText(port);
        // The click on bbOpenAndro does not return until the pairing window is answered, so the
        // answer is queued beforehand and runs from that window's event loop.
        QTimer::singleShot(0, AndroidFRM, [] {
            AndroidFRM->cbServer->setChecked(true);
            AndroidFRM->BitBtn1->click();
        });
        frmSkan->bbOpenAndro->click();
        QVERIFY(AndroidFRM->edQR->text().startsWith(u"_ACS_CFG_ "_s + port + u","_s));
        QVERIFY(AndroidFRM->edQR->text().endsWith(u","_s + frmSkan->cbIpMy->currentText()));
        QVERIFY(Markirovka->phoneListenerActive());
        QCOMPARE(Markirovka->ServerSocket1->serverAddress().toString(), frmSkan->cbIpMy->currentText());
        QCOMPARE(setting("UseAndroid"), u"1"_s);
        QCOMPARE(setting("AndPort"), port);
        QCOMPARE(setting("AndIP"), frmSkan->cbIpMy->currentText());
        QVERIFY(Shoes::AndServer);
        QVERIFY(!frmSkan->isVisible());

        // Cancelled, the pairing closes the listener and turns the phone off.
        frmSkan->show();
        // Queued before the click for the same reason, this time with the cancelling button.
        QTimer::singleShot(0, AndroidFRM, [] { AndroidFRM->BitBtn2->click(); });
        frmSkan->bbOpenAndro->click();
        QVERIFY(!Markirovka->phoneListenerActive());
        QCOMPARE(setting("UseAndroid"), u"0"_s);
        QVERIFY(!Shoes::AndServer);
    }

    void looksRight()
    {
        start();
        frmSkan->rbPrint->click();
        frmSkan->UseCOMSkan->setChecked(true);
        frmSkan->cbAndr->setChecked(true);
        // Nothing is compared with a reference picture; only the saving is verified. Without the
        // variable the pictures go to the temporary folder.
        const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS", QDir::tempPath());
        QVERIFY(frmSkan->grab().save(dir + u"/frmSkan.png"_s));
        // A fixed text keeps this machine's own address out of the picture, and the code is
        // redrawn by hand to match it.
        AndroidFRM->edQR->setText(u"_ACS_CFG_ 7778,host,192.168.1.7"_s);
        AndroidFRM->RefreshQRCode();
        QVERIFY(AndroidFRM->grab().save(dir + u"/AndroidFRM.png"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestSkanWindow)
#include "tst_skanwindow.moc"
