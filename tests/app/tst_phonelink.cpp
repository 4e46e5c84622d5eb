#include "app/AndroidFRM.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/PhoneLink.h"
#include "app/ScanCodes.h"
#include "app/Skan.h"
#include "common/Shoes.h"
#include "platform/KeyboardInput.h"
#include "platform/StringGrid.h"
#include "support/RecordingKeyboard.h"
#include "support/RecordingTray.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <ZXing/ReadBarcode.h>

using namespace Qt::StringLiterals;

namespace {

const QString GS = QString(QChar(29));
const QByteArray A = "0104600000000001215AAAAA93abcd";
const QByteArray B = "0104600000000002215BBBBB93abcd";

// A port below the system's ephemeral range: the fake services of tests running
// beside this one take ephemeral ports, and one of them could take a port between
// this probe closing and the program's listener opening it.
quint16 freePort()
{
    for (;;) {
        const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
}

// A phone: a TCP client of the listener.
std::unique_ptr<QTcpSocket> connectPhone(quint16 port)
{
    auto phone = std::make_unique<QTcpSocket>();
    phone->connectToHost(QHostAddress::LocalHost, port);
    if (!phone->waitForConnected(5000))
        return nullptr;
    return phone;
}

} // namespace

class TestPhoneLink : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::RecordingTray> tray;
    std::unique_ptr<testsupport::RecordingKeyboard> keyboard;
    quint16 port = 0;

    // The program with the listener opened at start-up on 127.0.0.1.
    void startListening(bool keyboardMode = false)
    {
        port = freePort();
        home->write(
            u"Textorian.ini"_s,
            u"[Skaner]\r\nUseAndroid=1\r\nAndIP=127.0.0.1\r\nAndPort= %1 \r\nAndServer=%2\r\n"_s.arg(port)
                .arg(keyboardMode ? 1 : 0)
                .toLatin1());
        createForms();
        Markirovka->tmrShowTimer();
        QVERIFY(Markirovka->phoneListenerActive());
        QCOMPARE(Markirovka->ServerSocket1->serverAddress(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(Shoes::AndServer, keyboardMode);
    }

    void send(QTcpSocket& phone, const QByteArray& bytes)
    {
        QCOMPARE(phone.write(bytes), bytes.size());
        QVERIFY(phone.waitForBytesWritten(5000));
    }

    platform::StringGrid* grid() const { return Markirovka->sgKod; }

private slots:
    void init()
    {
        startSession();
        tray = std::make_unique<testsupport::RecordingTray>();
        keyboard = std::make_unique<testsupport::RecordingKeyboard>();
    }

    void cleanup()
    {
        endSession();
        keyboard.reset();
        tray.reset();
    }

    void batchAnnouncementsDriveTheProgressBar()
    {
        startListening();
        auto phone = connectPhone(port);
        QVERIFY(phone);
        QProgressBar* bar = Markirovka->ProgressBar1;
        send(*phone, "\x1dTASK_KM_15");
        QTRY_VERIFY(Shoes::AndBatch);
        QVERIFY(bar->isVisibleTo(Markirovka));
        QCOMPARE(bar->maximum(), 15);
        QCOMPARE(bar->value(), 1);
        // During a batch a code already in the grid is added again, and the bar moves on.
        send(*phone, A + "\r\n");
        QTRY_COMPARE(bar->value(), 2);
        send(*phone, A + "\r\n");
        QTRY_COMPARE(bar->value(), 3);
        QCOMPARE(grid()->RowCount(), 2);
        send(*phone, "TASK_KM_END");
        QTRY_VERIFY(!Shoes::AndBatch);
        QVERIFY(!bar->isVisibleTo(Markirovka));
        QCOMPARE(bar->value(), 0);
        send(*phone, "TASK_KM_several");
        QTRY_VERIFY(Shoes::AndBatch);
        QCOMPARE(bar->maximum(), 2);
    }

    void codesReachTheScanWindow()
    {
        startListening();
        auto phone = connectPhone(port);
        QVERIFY(phone);
        // Line ends, the leading 232 and every separator go; the length then splits the code.
        send(*phone, "\xE8" + A.left(24) + "\x1d\x1d" + A.mid(24) + "\r\n");
        QTRY_COMPARE(grid()->Cells(1, 0), QString::fromLatin1(A.left(24)));
        QCOMPARE(grid()->Cells(2, 0), GS + u"93abcd"_s);
        QCOMPARE(Markirovka->edK->text(), u"1"_s);
        // Two codes in one delivery are two codes.
        send(*phone, B + "\r\n" + A.left(20) + "XXXX93abcd\r\n");
        QTRY_COMPARE(grid()->RowCount(), 3);
        QCOMPARE(grid()->Cells(1, 1), QString::fromLatin1(B.left(24)));
        QCOMPARE(grid()->Cells(1, 2), QString::fromLatin1(A.left(20)) + u"XXXX"_s);
        // Outside a batch a code already in the grid is refused.
        send(*phone, B + "\r\n");
        QTRY_COMPARE(tray->balloons().size(), 1);
        QCOMPARE(grid()->RowCount(), 3);
        // The phone app's answer to the pairing is no code.
        send(*phone, "_ACS_CFG_ 7778,host,127.0.0.1\r\n");
        QTRY_COMPARE(tray->balloons().size(), 2);
        QCOMPARE(tray->lastBalloon().text, u"К программе подключен Android сканер"_s);
        QCOMPARE(tray->lastBalloon().title, u"Textorian информация!!!"_s);
        QCOMPARE(grid()->RowCount(), 3);
    }

    // A phone that went silent does not lock out the next one: the new connection
    // replaces it, and its codes reach the grid.
    void aNewPhoneReplacesASilentOne()
    {
        startListening();
        auto first = connectPhone(port);
        QVERIFY(first);
        auto second = connectPhone(port);
        QVERIFY(second);
        QTRY_COMPARE(first->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(second->state(), QAbstractSocket::ConnectedState);
        send(*second, A + "\r\n");
        QTRY_COMPARE(grid()->Cells(1, 0), QString::fromLatin1(A.left(24)));
    }

    // The link's messages, whatever way the network cuts what the phone sent.
    void deliveriesAreCutAtLineEnds_data()
    {
        QTest::addColumn<QByteArrayList>("deliveries");
        QTest::addColumn<QByteArrayList>("messages");
        QTest::newRow("code in two") << QByteArrayList{A.left(10), A.mid(10) + "\r\n"}
                                     << QByteArrayList{A + "\r"};
        QTest::newRow("line end in two")
            << QByteArrayList{A + "\r", "\n" + B + "\r\n"} << QByteArrayList{A + "\r", B + "\r"};
        QTest::newRow("code and a half")
            << QByteArrayList{A + "\r\n" + B.left(5), B.mid(5) + "\n"} << QByteArrayList{A + "\r", B + "\n"};
    }
    void deliveriesAreCutAtLineEnds()
    {
        QFETCH(QByteArrayList, deliveries);
        QFETCH(QByteArrayList, messages);
        QTcpServer server;
        PhoneLink link(&server);
        link.setIdleMs(60000); // no flush by time while the test waits between deliveries
        QByteArrayList got;
        link.onMessage = [&](const QByteArray& m) { got << m; };
        port = freePort();
        QVERIFY(link.open(QHostAddress::LocalHost, port));
        auto phone = connectPhone(port);
        QVERIFY(phone);
        for (const QByteArray& d : deliveries) {
            const int before = int(got.size());
            const qsizetype pending = link.pendingBytes();
            send(*phone, d);
            // The delivery has arrived once a message came or the waiting bytes changed.
            QTRY_VERIFY(got.size() > before || link.pendingBytes() != pending);
        }
        QTRY_COMPARE(got, messages);
        QCOMPARE(link.pendingBytes(), qsizetype(0));
    }

    // Bytes without a line end are one message once the phone falls quiet, or when
    // the listener starts anew they are dropped with the connection it replaced.
    void quietPhoneEndsItsMessage()
    {
        QTcpServer server;
        PhoneLink link(&server);
        link.setIdleMs(10);
        QByteArrayList got;
        link.onMessage = [&](const QByteArray& m) { got << m; };
        port = freePort();
        QVERIFY(link.open(QHostAddress::LocalHost, port));
        auto phone = connectPhone(port);
        QVERIFY(phone);
        send(*phone, "\x1dTASK_KM_15");
        QTRY_COMPARE(got, QByteArrayList{"\x1dTASK_KM_15"});

        // Reopening the listener lets go of the old connection.
        QVERIFY(link.open(QHostAddress::LocalHost, port));
        QTRY_COMPARE(phone->state(), QAbstractSocket::UnconnectedState);
        auto next = connectPhone(port);
        QVERIFY(next);
        send(*next, B + "\r\n");
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got.last(), B + "\r");
    }

    void socketErrorRestartsTheListener()
    {
        startListening();
        auto phone = connectPhone(port);
        QVERIFY(phone);
        send(*phone, A + "\r\n");
        QTRY_COMPARE(grid()->Cells(1, 0), QString::fromLatin1(A.left(24)));
        phone->abort();
        // The listener closes on the error and opens again on the same address and port.
        QTRY_VERIFY(!Markirovka->phoneListenerActive());
        QTRY_VERIFY(Markirovka->phoneListenerActive());
        QCOMPARE(Markirovka->ServerSocket1->serverPort(), port);
        auto again = connectPhone(port);
        QVERIFY(again);
        send(*again, B + "\r\n");
        QTRY_COMPARE(grid()->RowCount(), 2);
    }

    void keyboardModeTypesIntoTheFocusedWindow()
    {
        startListening(true);
        auto phone = connectPhone(port);
        QVERIFY(phone);
        send(*phone, "\xE8" + A.left(24) + "\x1d" + A.mid(24) + "\x07\r\n");
        QTRY_COMPARE(keyboard->typed.size(), 1);
        QCOMPARE(keyboard->typed.first(), QString::fromLatin1(A.left(24)) + GS + u"93abcd\r"_s);
        QCOMPARE(grid()->Cells(1, 0), QString());
        // Batch announcements are no codes to type.
        send(*phone, "TASK_KM_3\r\n");
        QTRY_VERIFY(Shoes::AndBatch);
        QCOMPARE(keyboard->typed.size(), 1);
    }

    void connectionClosesThePairingWindowWithOk()
    {
        startListening();
        AndroidFRM->open();
        QVERIFY(AndroidFRM->isVisible());
        auto phone = connectPhone(port);
        QVERIFY(phone);
        QTRY_VERIFY(!AndroidFRM->isVisible());
        QCOMPARE(AndroidFRM->result(), int(QDialog::Accepted));
    }

    void exitClosesTheListener()
    {
        startListening();
        destroyForms();
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
    }

    void pairingCodeDecodes()
    {
        createForms();
        const QString text = ScanCodes::pairingText(u"7778"_s, u"Office-PC"_s, u"192.168.1.7"_s);
        AndroidFRM->edQR->setText(text);
        AndroidFRM->RefreshQRCode();
        QImage image(1000, 1000, QImage::Format_Grayscale8);
        {
            QPainter p(&image);
            AndroidFRM->paintSymbol(p, QRectF(0, 0, 1000, 1000));
        }
        const ZXing::Result r =
            ZXing::ReadBarcode({image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine())},
                               ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        QVERIFY(r.isValid());
        QCOMPARE(QString::fromStdString(r.text()), u"_ACS_CFG_ 7778,office-pc,192.168.1.7"_s);
        QCOMPARE(QString::fromStdString(r.ecLevel()), u"H"_s);
        // A quiet zone of 4 modules: the finder pattern's top edge is 7 modules of dark.
        int top = -1, left = -1, run = 0;
        for (int y = 0; y < image.height() && top < 0; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] < 128) {
                    top = y;
                    left = x;
                    while (x < image.width() && line[x] < 128) {
                        ++run;
                        ++x;
                    }
                    break;
                }
            }
        }
        const double module = run / 7.0;
        QVERIFY(module > 5);
        QVERIFY(qAbs(left / module - 4) < 0.2);
        QVERIFY(qAbs(top / module - 4) < 0.2);
    }

    void xtestTypesIntoOurOwnLineEdit()
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs an X11 display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        keyboard.reset();
        QLineEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
        QStringList keyTexts;
        struct Spy : QObject
        {
            QStringList* texts;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress)
                    texts->append(static_cast<QKeyEvent*>(e)->text());
                return false;
            }
        } spy;
        spy.texts = &keyTexts;
        edit.installEventFilter(&spy);
        QVERIFY(platform::keyboardInput().typeText(u"0104600:AZ"_s + GS + u"93ab\r"_s));
        QTRY_COMPARE(edit.text(), u"0104600:AZ93ab"_s);
        // The group separator arrives as its own character, Enter as a line end.
        QTRY_VERIFY(keyTexts.contains(GS));
        QTRY_VERIFY(keyTexts.contains(u"\r"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestPhoneLink)
#include "tst_phonelink.moc"
