#include "app/ComScanner.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/ScanCodes.h"
#include "app/ScanLookups.h"
#include "app/Skan.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/RecordingTray.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSerialPort>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString GS = QString(QChar(29));
// Codes of 30 characters with a "93" key: the grid keeps 24 and the tail.
const QByteArray A = "0104600000000001215AAAAA93abcd";
const QByteArray B = "0104600000000002215BBBBB93abcd";
const QByteArray C = "0104600000000003215CCCCC93abcd";
QString codeOf(const QByteArray& scanned)
{
    return QString::fromLatin1(scanned.left(24));
}

// Two pseudo-terminals joined by socat: what is written to one is read from the other.
class PtyPair
{
public:
    bool start()
    {
        m_socat.setProcessChannelMode(QProcess::MergedChannels);
        m_socat.start(u"socat"_s, {u"-d"_s, u"-d"_s, u"pty,raw,echo=0"_s, u"pty,raw,echo=0"_s});
        if (!m_socat.waitForStarted(5000))
            return false;
        QByteArray err;
        while (paths.size() < 2 && m_socat.waitForReadyRead(5000)) {
            err += m_socat.readAll();
            paths.clear();
            for (const QByteArray& line : err.split('\n')) {
                const int at = line.indexOf("PTY is ");
                if (at >= 0)
                    paths.append(QString::fromLatin1(line.mid(at + 7).trimmed()));
            }
        }
        return paths.size() == 2;
    }
    ~PtyPair()
    {
        m_socat.kill();
        m_socat.waitForFinished(5000);
    }
    QStringList paths;

private:
    QProcess m_socat;
};

// Lookups of the tests: records what the information and print modes ask for.
class RecordingLookups : public ScanLookups
{
public:
    RecordingLookups() { setScanLookups(this); }
    ~RecordingLookups() override { setScanLookups(nullptr); }
    void showCodeInformation(const QString& code, const QString& scanned) override
    {
        calls.append(u"info "_s + code + u" "_s + scanned);
        if (whileShowing)
            std::exchange(whileShowing, nullptr)();
    }
    // Runs while the information "window" is open, as a real one runs its own loop.
    std::function<void()> whileShowing;
    void fillProductColumns(int how) override { calls.append(u"fill "_s + QString::number(how)); }
    void printSelectedLabel() override { calls.append(u"print"_s); }
    QStringList calls;
};

} // namespace

class TestComScanner : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::RecordingTray> tray;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<QFile> scanner; // the scanner's end of the pair

    // The program with COM7 linked to one end of a pty pair and opened at start-up.
    void startWithScanner(const QString& extraSettings = {})
    {
        pty = std::make_unique<PtyPair>();
        QVERIFY2(pty->start(), "socat did not make a pty pair");
        QDir().mkpath(home->file(u"dosdevices"_s));
        QVERIFY(QFile::link(pty->paths[0], home->file(u"dosdevices/com7"_s)));
        home->write(u"Textorian.ini"_s,
                    platform::toCp1251(u"[Skaner]\r\nUseCOMSkaner=1\r\nCOM=COM7 сканер на столе\r\n"_s +
                                       extraSettings));
        createForms();
        Markirovka->tmrShowTimer();
        QVERIFY(Shoes::ComSkanerOn);
        QVERIFY(Shoes::ComSkaner && Shoes::ComSkaner->IsOpen());
        scanner = std::make_unique<QFile>(pty->paths[1]);
        QVERIFY(scanner->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    }

    int logLines() const
    {
        return int(home->read(u"Logs/Scaner_"_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u".txt"_s)
                       .count('\n'));
    }

    // Sends bytes from the scanner and waits until the program has logged `codes` more codes.
    void scan(const QByteArray& bytes, int codes = 1)
    {
        const int before = logLines();
        QCOMPARE(scanner->write(bytes), bytes.size());
        QTRY_COMPARE(logLines(), before + codes);
    }

    platform::StringGrid* grid() const { return Markirovka->sgKod; }

private slots:
    void init()
    {
        startSession();
        tray = std::make_unique<testsupport::RecordingTray>();
    }

    void cleanup()
    {
        scanner.reset();
        endSession();
        pty.reset();
        tray.reset();
    }

    void portNamesMapToDevices()
    {
        QDir().mkpath(home->file(u"dosdevices"_s));
        QVERIFY(QFile::link(u"/dev/null"_s, home->file(u"dosdevices/com12"_s)));
        QCOMPARE(ComPorts::devicePath(12), home->file(u"dosdevices/com12"_s));
        QVERIFY(ComPorts::devicePath(256).isEmpty());
        const QList<ComPorts::Port> ports = ComPorts::existing();
        QVERIFY(
            std::any_of(ports.begin(), ports.end(), [](const ComPorts::Port& p) { return p.number == 12; }));
        QCOMPARE(ComPorts::portName(u"COM12 /dev/ttyUSB0"_s), u"COM12"_s);
        QCOMPARE(ComPorts::portNumber(u"COM12"_s), 12);
        QCOMPARE(ComPorts::portNumber(u"COMx"_s), -1);

        // A port without a device does not open, and says which.
        QString error;
        QVERIFY(!ComScanner::open(200, 9600, error));
        QCOMPARE(error, u"Error opening port \\\\.\\COM200"_s);
        QVERIFY(!ComScanner::open(9, 9600, error));
        QCOMPARE(error, u"Error opening port COM9"_s);
    }

    void startUpLeavesAMissingPortOff()
    {
        home->write(u"Textorian.ini"_s, "[Skaner]\r\nUseCOMSkaner=1\r\nCOM=COM201 none\r\nSkanerMode=2\r\n");
        createForms();
        Markirovka->tmrShowTimer();
        QVERIFY(!Shoes::ComSkanerOn);
        QVERIFY(!Shoes::ComSkaner);
        // The mode is read only with an open port.
        QCOMPARE(Shoes::SkanerMode, 0);
    }

    void addsCodesAsTheyArrive()
    {
        startWithScanner(u"SkanerMode=7\r\nPrintMode=3\r\n"_s);
        QCOMPARE(Shoes::SkanerMode, 0);
        QCOMPARE(Shoes::SkanerPrint, 0);
        // A code split over two reads is handled once, at its line end.
        QCOMPARE(scanner->write(A.left(10)), 10);
        QTRY_COMPARE(Shoes::SkanBuf, QString::fromLatin1(A.left(10)));
        QCOMPARE(grid()->Cells(1, 0), QString());
        scan(A.mid(10) + "\r\n");
        QCOMPARE(grid()->Rows(0), (QStringList{u"1"_s, codeOf(A), GS + u"93abcd"_s}));
        // Two codes in one read are both added, with a leading separator dropped.
        scan("\x1d" + B + "\r" + C + "\r", 2);
        QCOMPARE(grid()->RowCount(), 3);
        QCOMPARE(grid()->Cells(1, 1), codeOf(B));
        QCOMPARE(grid()->Cells(0, 2), u"3"_s);
        QCOMPARE(grid()->Row(), 2);
        QCOMPARE(Markirovka->edK->text(), u"3"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        // A code already in the grid is refused, the balloon names its row.
        scan(B + "\n");
        QCOMPARE(grid()->RowCount(), 3);
        QCOMPARE(tray->lastBalloon().text,
                 u"Код уже присутствует в таблице (строка 2), он не будет добавлен"_s);
        QCOMPARE(tray->lastBalloon().title, u"Textorian предупреждение!!!"_s);
        QCOMPARE(tray->lastBalloon().timeoutMs, 10000);
        // Every handled code is in the day's log with its tail.
        const QByteArray log =
            home->read(u"Logs/Scaner_"_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u".txt"_s);
        // The serial scanner's log keeps the text as it came, without its leading separator.
        QCOMPARE(log, A + "\r\n" + B + "\r\n" + C + "\r\n" + B + "\r\n");
    }

    void eanBarcodeNeedsTheScanWindowsConsent()
    {
        startWithScanner();
        QCOMPARE(scanner->write("4600000000018\r"), 14);
        QTRY_COMPARE(tray->balloons().size(), 1);
        QCOMPARE(tray->lastBalloon().text, u"Вы отсканировали EAN, вместо DataMatrix"_s);
        QCOMPARE(tray->lastBalloon().timeoutMs, 5000);
        QCOMPARE(grid()->Cells(1, 0), QString());
        frmSkan->cbEanYes->setChecked(true);
        scan("4600000000018\r");
        QCOMPARE(grid()->Rows(0), (QStringList{u"1"_s, u"4600000000018"_s, QString()}));
    }

    void tooLongWithoutLineEndAsksToSetTheScannerUp()
    {
        startWithScanner();
        QCOMPARE(scanner->write(QByteArray(201, '7')), 201);
        QTRY_COMPARE(prompt->texts().size(), 1);
        QCOMPARE(prompt->lastText(),
                 u"Ошибка! Сканер не настроен. Установите суффикс перевода строки сканированием "
                 u"настроечных кодов"_s);
        scan("\r");
        QCOMPARE(grid()->Cells(1, 0).size(), 201);
    }

    void verifyMarksTheFirstRowOnly()
    {
        startWithScanner(u"SkanerMode=1\r\n"_s);
        QCOMPARE(Shoes::SkanerMode, 1);
        grid()->setRowCount(3);
        grid()->setRows(0, {u"1"_s, codeOf(A), QString()});
        grid()->setRows(1, {u"2"_s, codeOf(B), QString()});
        grid()->setRows(2, {u"3"_s, codeOf(B), QString()});
        scan(B + "\r");
        QCOMPARE(grid()->Cells(3, 1), u"НАЙДЕН"_s);
        QCOMPARE(grid()->Cells(3, 2), QString());
        QCOMPARE(grid()->Row(), 1);
        scan(C + "\r");
        QCOMPARE(prompt->lastText(),
                 u"Считанный код не найден в таблице. Попробуйте отсканировать его снова"_s);
    }

    void deleteRemovesTheRow()
    {
        startWithScanner(u"SkanerMode=2\r\n"_s);
        grid()->setRowCount(2);
        grid()->setRows(0, {u"1"_s, codeOf(A), QString()});
        grid()->setRows(1, {u"2"_s, codeOf(B), QString()});
        scan(A + "\r");
        QCOMPARE(grid()->RowCount(), 1);
        QCOMPARE(grid()->Rows(0).mid(0, 2), (QStringList{u"1"_s, codeOf(B)}));
        QCOMPARE(Markirovka->edK->text(), u"1"_s);
        scan(C + "\r");
        QCOMPARE(grid()->RowCount(), 1);
        QCOMPARE(tray->lastBalloon().text, u"Отсканированный код не найден в таблице"_s);
    }

    void informationAndPrintAskTheLookups()
    {
        RecordingLookups lookups;
        startWithScanner(u"SkanerMode=3\r\n"_s);
        scan(A + "\r");
        QCOMPARE(lookups.calls, QStringList{u"info "_s + codeOf(A) + u" "_s + codeOf(A) + GS + u"93abcd"_s});
        QCOMPARE(grid()->Cells(1, 0), QString());

        // Print mode: the grid holds only the scanned code, filled as PrintMode says, then printed.
        lookups.calls.clear();
        Shoes::SkanerMode = 4;
        Shoes::SkanerPrint = 2;
        grid()->setRowCount(2);
        grid()->setRows(0, {u"1"_s, codeOf(B), QString()});
        grid()->setRows(1, {u"2"_s, codeOf(C), QString()});
        scan(A + "\r");
        QCOMPARE(grid()->RowCount(), 1);
        QCOMPARE(grid()->Rows(0).mid(0, 3), (QStringList{u"1"_s, codeOf(A), GS + u"93abcd"_s}));
        QCOMPARE(lookups.calls, (QStringList{u"fill 2"_s, u"print"_s}));
    }

    // A code read while the window of the previous scan is still open is handled when
    // that window closes, not one scan late.
    void codeScannedDuringAWindowIsNotLate()
    {
        RecordingLookups lookups;
        startWithScanner(u"SkanerMode=3\r\n"_s);
        auto* port = Shoes::ComSkaner->findChild<QSerialPort*>();
        QVERIFY(port);
        lookups.whileShowing = [&] {
            QCOMPARE(scanner->write(B + "\r"), B.size() + 1);
            // The window's own loop reads the bytes into the port's buffer.
            QTRY_VERIFY(port->bytesAvailable() > 0);
        };
        scan(A + "\r", 2);
        QCOMPARE(lookups.calls,
                 (QStringList{u"info "_s + codeOf(A) + u" "_s + codeOf(A) + GS + u"93abcd"_s,
                              u"info "_s + codeOf(B) + u" "_s + codeOf(B) + GS + u"93abcd"_s}));
    }

    void exitClosesThePort()
    {
        startWithScanner();
        destroyForms();
        QVERIFY(!Shoes::ComSkaner);
        QVERIFY(!Shoes::ComSkanerOn);
        // The device is free again.
        QString error;
        std::unique_ptr<ComScanner> again = ComScanner::open(7, 9600, error);
        QVERIFY2(again && again->IsOpen(), qPrintable(error));
    }
};

TEXTORIAN_TEST_MAIN(TestComScanner)
#include "tst_comscanner.moc"
