/*
 * Feeds literal bytes and texts to the functions that turn input from scanners, phones and
 * terminals into marking codes, and compares the results exactly. No device or connection is
 * involved. Assembling is the one step that carries state between calls, in a pending text owned
 * by the caller, so the order of calls within those tests matters. The remaining tests cover
 * splitting a code from its tail, phone messages, typed text, pairing, comparing lists of codes,
 * and the scanner log, which is written to a temporary home.
 */
#include "app/ScanCodes.h"
#include "platform/Home.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using ScanCodes::PhoneMessage;

namespace {

// Character 29 is the ASCII group separator, 0x1D, which ends a field of variable length inside a
// marking code.
const QString GS = QString(QChar(29));

// A text of `length` characters with `two` placed at 1-based position `pos`.
QString textWith(int length, QList<QPair<int, QString>> marks)
{
    // The filler is letters only, so digits occur just where a mark puts them and no 91, 92 or 93
    // turns up by chance. A mark overwrites as many characters as it has, which keeps the length:
    // textWith(30, {{25, "93"}}) is A to X, then 93, then ABCD.
    QString t;
    for (int i = 0; i < length; ++i)
        t.append(QChar(u'A' + i % 26));
    for (const auto& [pos, two] : marks)
        t.replace(pos - 1, two.size(), two);
    return t;
}

} // namespace

class TestScanCodes : public QObject
{
    Q_OBJECT

private slots:
    void assemblesCodesAcrossDeliveries()
    {
        // The first delivery leaves 0104600 pending, without the bytes 0x02 and 0xE8. The second
        // adds 12, the separator and 93ab, drops 0x03, and CR ends the code. LF then finds nothing
        // pending and adds no empty code.
        QString pending;
        // Dropped bytes, a code split over two deliveries, CR LF ending it once.
        ScanCodes::Assembly a = ScanCodes::assemble(pending, QByteArray("\x02"
                                                                        "0104\xE8"
                                                                        "600",
                                                                        9));
        QVERIFY(a.codes.isEmpty());
        QCOMPARE(pending, u"0104600"_s);
        // The literal is broken after \x1d because a hex escape takes in every hex digit that
        // follows; 93ab would otherwise become part of it.
        a = ScanCodes::assemble(pending, QByteArray("12\x1d"
                                                    "93ab\x03\r\n",
                                                    10));
        QCOMPARE(a.codes, QStringList{u"010460012"_s + GS + u"93ab"_s});
        QVERIFY(pending.isEmpty());
        QVERIFY(!a.overflow);
        // Two codes and the start of a third in one delivery: both ended codes come out.
        a = ScanCodes::assemble(pending, QByteArray("AAA\rBBB\nCC"));
        // The outer parentheses keep the macro from taking the comma inside the braces as the end
        // of an argument.
        QCOMPARE(a.codes, (QStringList{u"AAA"_s, u"BBB"_s}));
        QCOMPARE(pending, u"CC"_s);
        // A line end with nothing pending ends nothing.
        pending.clear();
        QVERIFY(ScanCodes::assemble(pending, "\r\n\r\n").codes.isEmpty());
    }

    // The limit is 200 characters: the 201st raises the flag but is kept. The flag only reports,
    // nothing is cut, and it is down again once a line end has taken the pending text.
    void overflowKeepsThePendingText()
    {
        QString pending;
        ScanCodes::Assembly a = ScanCodes::assemble(pending, QByteArray(200, 'x'));
        QVERIFY(!a.overflow);
        a = ScanCodes::assemble(pending, "y");
        QVERIFY(a.overflow);
        QCOMPARE(pending.size(), 201);
        // The line end makes the whole pending text one code.
        a = ScanCodes::assemble(pending, "\r");
        QCOMPARE(a.codes.size(), 1);
        QCOMPARE(a.codes.first().size(), 201);
        QVERIFY(!a.overflow);
    }

    // The length selects where the code should end, and the marks at fixed places must confirm it.
    // With 30 characters and 93 at position 25, the code is the first 24 and the tail the last 6.
    // With 91 and 92 the tail has two parts: 76 characters split into 24, 6 and 46. A separator is
    // put before each part of the tail.
    void splitsCodeAndTail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("with37");
        QTest::addColumn<int>("codeLength");
        QTest::addColumn<QString>("tail");

        const QString t30 = textWith(30, {{25, u"93"_s}});
        QTest::newRow("30") << t30 << false << 24 << GS + t30.mid(24);
        const QString t31 = textWith(31, {{26, u"93"_s}});
        QTest::newRow("31") << t31 << false << 25 << GS + t31.mid(25);
        const QString t32 = textWith(32, {{27, u"93"_s}});
        QTest::newRow("32") << t32 << false << 26 << GS + t32.mid(26);
        const QString t44 = textWith(44, {{39, u"93"_s}});
        QTest::newRow("44") << t44 << false << 38 << GS + t44.mid(38);
        const QString t76 = textWith(76, {{25, u"91"_s}, {31, u"92"_s}});
        QTest::newRow("76") << t76 << false << 24 << GS + t76.mid(24, 6) + GS + t76.mid(30);
        const QString t83 = textWith(83, {{32, u"91"_s}, {38, u"92"_s}});
        QTest::newRow("83") << t83 << false << 31 << GS + t83.mid(31, 6) + GS + t83.mid(37);
        const QString t127 = textWith(127, {{32, u"91"_s}, {38, u"92"_s}});
        QTest::newRow("127") << t127 << false << 31 << GS + t127.mid(31, 6) + GS + t127.mid(37);
        const QString t90 = textWith(90, {{39, u"91"_s}, {45, u"92"_s}});
        QTest::newRow("90") << t90 << false << 38 << GS + t90.mid(38, 6) + GS + t90.mid(44);
        // The same text is split or left whole depending on the flag alone, because a length of 37
        // counts only when the caller asks for it.
        const QString t37 = textWith(37, {{32, u"93"_s}});
        QTest::newRow("37 keyboard") << t37 << true << 31 << GS + t37.mid(31);
        QTest::newRow("37 serial") << t37 << false << 37 << QString();
        // A failed test of its row, a length of no row: the whole text is the code.
        QTest::newRow("30 no 93") << textWith(30, {}) << false << 30 << QString();
        // Both marks are needed: 91 in its place without 92 at position 31 leaves the text whole.
        QTest::newRow("76 no 92") << textWith(76, {{25, u"91"_s}}) << false << 76 << QString();
        QTest::newRow("29") << textWith(29, {{25, u"93"_s}}) << false << 29 << QString();
        // A separator decides before any length.
        QTest::newRow("separator") << u"0104600000000001215ABC"_s + GS + u"93xyz"_s + GS + u"92"_s << false
                                   << 22 << GS + u"93xyz"_s + GS + u"92"_s;
    }

    void splitsCodeAndTail()
    {
        QFETCH(QString, text);
        QFETCH(bool, with37);
        QFETCH(int, codeLength);
        QFETCH(QString, tail);
        const ScanCodes::CodeTail ct = ScanCodes::splitCodeTail(text, with37);
        QCOMPARE(ct.code, text.left(codeLength));
        QCOMPARE(ct.tail, tail);
        // Apart from separators, code and tail together must give back the input, so no character
        // is lost or doubled.
        QCOMPARE(QString(ct.whole()).remove(GS), QString(text).remove(GS));
    }

    // Of CR LF only the CR stays with its message, and the LF left over makes no message of its
    // own. A last piece without a line end still counts.
    void phoneDeliveriesAndMessages()
    {
        // Two codes in one delivery are two messages; each keeps its line end.
        QCOMPARE(ScanCodes::splitPhoneDelivery("AAA\r\nBBB\r\n"), (QList<QByteArray>{"AAA\r", "BBB\r"}));
        QCOMPARE(ScanCodes::splitPhoneDelivery("AAA\nBBB"), (QList<QByteArray>{"AAA\n", "BBB"}));
        QCOMPARE(ScanCodes::splitPhoneDelivery("\r\n"), QList<QByteArray>{});

        PhoneMessage m = ScanCodes::parsePhoneMessage("\x1dTASK_KM_15");
        QCOMPARE(m.kind, PhoneMessage::Kind::BatchStart);
        QCOMPARE(m.count, 15);
        // Blanks and the line end around the number are ignored. A count that cannot be read, as
        // in TASK_KM_many, still starts a batch, with 2 as the count.
        m = ScanCodes::parsePhoneMessage("TASK_KM_ 7 \r");
        QCOMPARE(m.count, 7);
        QCOMPARE(ScanCodes::parsePhoneMessage("TASK_KM_END").kind, PhoneMessage::Kind::BatchEnd);
        m = ScanCodes::parsePhoneMessage("TASK_KM_many");
        QCOMPARE(m.kind, PhoneMessage::Kind::BatchStart);
        QCOMPARE(m.count, 2);
        QCOMPARE(ScanCodes::parsePhoneMessage("\xE8").kind, PhoneMessage::Kind::Nothing);
        m = ScanCodes::parsePhoneMessage("\xE8"
                                         "0104\x1d\x1d"
                                         "93ab\r");
        QCOMPARE(m.kind, PhoneMessage::Kind::Code);
        // The text of a message still holds its separators and line end; phoneCode takes them out.
        QCOMPARE(ScanCodes::phoneCode(m.text), u"010493ab"_s);
    }

    // Here the separator stays, unlike in phoneCode, and so does the CR after a code, while the LF
    // goes.
    void keyboardModeTypesOnlyCodeCharacters()
    {
        QCOMPARE(ScanCodes::keyboardText("0104\x1d"
                                         "93ab\r\n"),
                 u"0104"_s + GS + u"93ab\r"_s);
        // Control characters, blanks and other bytes are not typed; nothing but a
        // line end types nothing.
        QCOMPARE(ScanCodes::keyboardText("a\x1b[b c\x7f\x04\xE8"), u"a[bc"_s);
        QCOMPARE(ScanCodes::keyboardText("\r\n"), QString());
    }

    void pairingTextAndAddressChoice()
    {
        QCOMPARE(ScanCodes::pairingText(u"7778"_s, u"Office-PC"_s, u"192.168.1.7"_s),
                 u"_ACS_CFG_ 7778,office-pc,192.168.1.7"_s);
        QCOMPARE(ScanCodes::preselectedAddress({u"10.0.0.5"_s, u"192.168.1.7"_s}), 1);
        QCOMPARE(ScanCodes::preselectedAddress({u"192.168.1.7"_s, u"192.168.0.2"_s}), 1);
        QCOMPARE(ScanCodes::preselectedAddress({u"10.0.0.5"_s, u"172.16.0.1"_s}), 0);
        QCOMPARE(ScanCodes::preselectedAddress({}), -1);
    }

    // Each code is reduced to its first 31 characters, without quotes, brackets or tail. The blank
    // line gives nothing, and the last line repeats the first code behind 0xE8 and a separator, so
    // it is not listed twice. The result is in sorted order, not in that of the file.
    void readsTerminalUnload()
    {
        const QString serial = u"0104600000000001215AAAAAAAAAAAA"_s;
        const QByteArray quoted = "\"0104600000000002215BBBBBBBBBBBB93ab\"xyz";
        QCOMPARE(quoted.size(), 40);
        const QByteArray file = "\xEF\xBB\xBF" + serial.toLatin1() +
                                "\x1d"
                                "93abcd\r\n" +
                                "(01)04600000000003(21)5CCCCCCCCCCCC\r\n" + quoted + "\r\n   \r\n\xE8\x1d" +
                                serial.toLatin1() + "\n";
        QCOMPARE(ScanCodes::terminalCodes(file), (QStringList{serial, u"0104600000000002215BBBBBBBBBBBB"_s,
                                                              u"0104600000000003215CCCCCCCCCCCC"_s}));
    }

    // The lists are compared as sets and the results come out sorted: A stands twice in the grid
    // but matches once. The empty grid entry is not skipped and is reported as missing.
    void comparesGridWithTerminal()
    {
        const ScanCodes::TerminalComparison c =
            ScanCodes::compareWithTerminal({u"C"_s, u"A"_s, u"B"_s, u"A"_s, u""_s}, {u"D"_s, u"B"_s, u"A"_s});
        QCOMPARE(c.missing, (QStringList{u""_s, u"C"_s}));
        QCOMPARE(c.extra, QStringList{u"D"_s});
        QCOMPARE(c.matched, (QStringList{u"A"_s, u"B"_s}));
    }

    void scannerLogAppendsAndCopies()
    {
        testsupport::TempHome home;
        const QDate day(2026, 3, 9);
        // The day is passed in and gives the file name, so the result does not depend on the
        // clock. Each call appends one line ended by CR LF, and the separator is stored as the raw
        // byte.
        ScanCodes::writeScannerLog(u"first"_s, day);
        ScanCodes::writeScannerLog(u"second"_s + GS + u"93"_s, day);
        QCOMPARE(home.read(u"Logs/Scaner_09.03.2026.txt"_s), QByteArray("first\r\nsecond\x1d"
                                                                        "93\r\n"));
        ScanCodes::copyScannerLog(QDateTime(day, QTime(14, 5, 7)));
        QCOMPARE(home.read(u"Logs/Scaner_09.03.2026_14.05.07.txt"_s),
                 home.read(u"Logs/Scaner_09.03.2026.txt"_s));
        // No log of the day: an empty copy.
        ScanCodes::copyScannerLog(QDateTime(day.addDays(1), QTime(8, 0, 0)));
        QVERIFY(QFile::exists(home.file(u"Logs/Scaner_10.03.2026_08.00.00.txt"_s)));
        QVERIFY(home.read(u"Logs/Scaner_10.03.2026_08.00.00.txt"_s).isEmpty());
        // A file where the folder should be: nothing is written, nothing thrown.
        QDir(home.file(u"Logs"_s)).removeRecursively();
        home.write(u"Logs"_s, "not a folder");
        ScanCodes::writeScannerLog(u"lost"_s, day);
        QCOMPARE(home.read(u"Logs"_s), QByteArray("not a folder"));
    }
};

TEXTORIAN_TEST_MAIN(TestScanCodes)
#include "tst_scancodes.moc"
