/*
 * Turns raw scanner bytes and files into codes with plain functions that keep no state of their
 * own. Serial bytes go through assemble, whose unfinished code lives in the caller's buffer, and
 * then through splitCodeTail. Phone bytes are first cut into messages by splitPhoneDelivery, then
 * sorted into batch marks and codes by parsePhoneMessage, and only then reduced to text for the
 * scan window or the keyboard. Bytes become characters one to one, so values such as 29 and 232
 * can be compared directly at each stage.
 */
#include "app/ScanCodes.h"

#include "platform/AtomicFile.h"
#include "platform/Home.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>

#include <algorithm>

namespace ScanCodes {

namespace {

// std::unique only removes equal neighbours, so the sort has to come first.
QStringList sortedUnique(QStringList list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

QString logFolder()
{
    return platform::homePath(QStringLiteral("Logs"));
}

} // namespace

Assembly assemble(QString& pending, const QByteArray& bytes)
{
    Assembly out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0 || b == 2 || b == 3 || b == 232)
            continue;
        // CR LF ends a code once: the CR moves it to the result and the LF then finds the buffer
        // empty. A code cut between two deliveries goes on where it stopped, since `pending` is
        // cleared only here.
        if (b == 13 || b == 10) {
            if (!pending.isEmpty()) {
                out.codes.append(pending);
                pending.clear();
            }
            continue;
        }
        pending.append(QChar(b));
    }
    // Tested after the whole delivery, so a long code that got its line end does not count.
    // Exactly 200 waiting characters are still accepted, 201 are not.
    out.overflow = pending.size() > kMaxPending;
    return out;
}

// A separator in the text wins over the length table, and the tail keeps that separator. Otherwise
// both the length and the key digits at their places must match; a text that fits no row comes
// back whole with an empty tail.
CodeTail splitCodeTail(const QString& text, bool withLength37)
{
    const QString gs(kGs);
    const qsizetype sep = text.indexOf(gs);
    if (sep >= 0)
        return {text.left(sep), text.mid(sep)};
    // Positions below are 0-based: "93" at 25-26 of the table is mid(24, 2).
    const auto at = [&text](int pos, const char* two) { return text.mid(pos, 2) == QLatin1String(two); };
    // Puts in the separator the scanner left out: 30 characters with "93" at position 24 become a
    // code of 24 and a tail of GS plus the last 6.
    const auto oneKey = [&](int codeLength) {
        return CodeTail{text.left(codeLength), gs + text.mid(codeLength)};
    };
    // The first key and its value take 6 characters, the second key takes the rest. For 83
    // characters the code is 0-30, then come GS with 31-36 and GS with 37-82.
    const auto twoKeys = [&](int codeLength) {
        return CodeTail{text.left(codeLength), gs + text.mid(codeLength, 6) + gs + text.mid(codeLength + 6)};
    };
    switch (text.size()) {
    case 30:
        if (at(24, "93"))
            return oneKey(24);
        break;
    case 31:
        if (at(25, "93"))
            return oneKey(25);
        break;
    case 32:
        if (at(26, "93"))
            return oneKey(26);
        break;
    case 37:
        if (withLength37 && at(31, "93"))
            return oneKey(31);
        break;
    case 44:
        if (at(38, "93"))
            return oneKey(38);
        break;
    case 76:
        if (at(24, "91") && at(30, "92"))
            return twoKeys(24);
        break;
    // Both lengths share the 31-character code and the 6-character first key; only the last part
    // differs, 46 characters against 90.
    case 83:
    case 127:
        if (at(31, "91") && at(37, "92"))
            return twoKeys(31);
        break;
    case 90:
        if (at(38, "91") && at(44, "92"))
            return twoKeys(38);
        break;
    default:
        break;
    }
    return {text, QString()};
}

// Goes by length alone; the characters themselves are not looked at.
bool isEan(const QString& text)
{
    return text.size() == 13 || text.size() == 8;
}

QString scannerLogPath(const QDate& day)
{
    return logFolder() + QStringLiteral("/Scaner_") + day.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(".txt");
}

// Appends by reading the whole log and writing it back with the new line, so the cost of a scan
// grows with the day's log.
void writeScannerLog(const QString& text, const QDate& day)
{
    if (!QDir().mkpath(logFolder()))
        return;
    const QString path = scannerLogPath(day);
    QByteArray content;
    QFile file(path);
    if (file.exists()) {
        // An existing log that cannot be read ends the call here; going on would replace its lines
        // with the new one alone.
        if (!file.open(QIODevice::ReadOnly))
            return;
        content = file.readAll();
        file.close();
        // A last line without its line end is closed first, or the new code would run into it.
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += "\r\n";
    }
    content += text.toLatin1() + "\r\n";
    platform::writeFileAtomically(path, content);
}

void copyScannerLog(const QDateTime& at)
{
    if (!QDir().mkpath(logFolder()))
        return;
    QByteArray content;
    // The log's day and the time in the copy's name both come from `at`, so they agree even around
    // midnight.
    QFile file(scannerLogPath(at.date()));
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    platform::writeFileAtomically(logFolder() + QStringLiteral("/Scaner_") +
                                      at.toString(QStringLiteral("dd.MM.yyyy_hh.mm.ss")) +
                                      QStringLiteral(".txt"),
                                  content);
}

// "A\r\nB" gives "A\r" and "B": the CR ends the first message, and the LF left over stands alone
// and is dropped.
QList<QByteArray> splitPhoneDelivery(const QByteArray& delivery)
{
    QList<QByteArray> out;
    QByteArray current;
    for (const char ch : delivery) {
        current.append(ch);
        if (ch == '\r' || ch == '\n') {
            // The line end stays with the message it ends; a lone line end is no message.
            if (current.size() > 1)
                out.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

PhoneMessage parsePhoneMessage(const QByteArray& message)
{
    PhoneMessage out;
    QByteArray text = message;
    // Just one leading byte is taken off, either 232 or GS. A message that held nothing else is
    // reported as Nothing.
    if (!text.isEmpty() && (static_cast<unsigned char>(text.at(0)) == 232 || text.at(0) == char(kGs)))
        text.remove(0, 1);
    if (text.isEmpty())
        return out;
    static const QByteArray batch("TASK_KM_");
    if (text.startsWith(batch)) {
        const QByteArray rest = text.mid(batch.size());
        // The end mark shares the batch prefix, so it is tested before the rest is read as a
        // number.
        if (rest.startsWith("END")) {
            out.kind = PhoneMessage::Kind::BatchEnd;
            return out;
        }
        bool ok = false;
        // The message still has its line end, which trimmed() removes: "TASK_KM_12\r" gives 12. A
        // count that is not a number becomes 2.
        const int count = rest.trimmed().toInt(&ok);
        out.kind = PhoneMessage::Kind::BatchStart;
        out.count = ok ? count : 2;
        return out;
    }
    out.kind = PhoneMessage::Kind::Code;
    out.text = text;
    return out;
}

// With byte 29 removed as well, the result holds no separator for splitCodeTail to find.
QString phoneCode(const QByteArray& text)
{
    QString out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 10 || b == 13 || b == 29 || b == 232)
            continue;
        out.append(QChar(b));
    }
    return out;
}

// A space is left out, as the range starts above 32. The line end is only noted in the loop and
// added last, so "AB\r\n" gives "AB" and one CR, while a message without a usable character gives
// an empty text and no Enter.
QString keyboardText(const QByteArray& text)
{
    QString out;
    bool lineEnd = false;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 10 || b == 13)
            lineEnd = true;
        else if (b == 29 || (b > 32 && b < 127))
            out.append(QChar(b));
    }
    if (lineEnd && !out.isEmpty())
        out.append(QChar(13));
    return out;
}

QString pairingText(const QString& port, const QString& host, const QString& address)
{
    return QStringLiteral("_ACS_CFG_ ") + port + QLatin1Char(',') + host.toLower() + QLatin1Char(',') +
           address;
}

QStringList localAddresses()
{
    QStringList out;
    for (const QNetworkInterface& net : QNetworkInterface::allInterfaces()) {
        if (net.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : net.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append(entry.ip().toString());
        }
    }
    return out;
}

// The loop does not stop at a match, so a later one replaces an earlier one: with matches at 1 and
// 2 the result is 2.
int preselectedAddress(const QStringList& addresses)
{
    if (addresses.isEmpty())
        return -1;
    int selected = 0;
    for (int i = 0; i < addresses.size(); ++i) {
        if (addresses.at(i).startsWith(QLatin1String("192.168.")))
            selected = i;
    }
    return selected;
}

QStringList terminalCodes(const QByteArray& file)
{
    QByteArray data = file;
    // The three bytes of the mark are taken off one after the other, in the order they stand in
    // the file.
    for (const char bom : {'\xEF', '\xBB', '\xBF'}) {
        if (data.startsWith(bom))
            data.remove(0, 1);
    }
    QStringList codes;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        QString t = QString::fromLatin1(line);
        if (t.trimmed().isEmpty())
            continue;
        if (t.startsWith(QChar(232)))
            t.remove(0, 1);
        if (t.startsWith(QChar(kGs)))
            t.remove(0, 1);
        // Positions are 0-based here, and the size test keeps at(36) inside the text. The later
        // quote goes first, because removing the first one would shift it.
        if (t.size() >= 37 && t.at(0) == u'"' && t.at(36) == u'"') {
            t.remove(36, 1);
            t.remove(0, 1);
        }
        // Fits "(", two characters, ")", fourteen characters, "(", two characters, ")". Removing
        // from position 21 down to 0 keeps the lower positions valid.
        if (t.size() >= 22 && t.at(0) == u'(' && t.at(3) == u')' && t.at(18) == u'(' && t.at(21) == u')') {
            for (int pos : {21, 18, 3, 0})
                t.remove(pos, 1);
        }
        // The cut comes last, so the removed quotes and brackets do not count towards the 31
        // characters.
        codes.append(t.left(31));
    }
    return sortedUnique(codes);
}

TerminalComparison compareWithTerminal(const QStringList& gridCodes, const QStringList& terminal)
{
    TerminalComparison out;
    // Both sides are freed of duplicates, so removing one entry per match is enough. What is left
    // in `rest` was matched by no grid code, and it is still sorted.
    QStringList rest = sortedUnique(terminal);
    for (const QString& code : sortedUnique(gridCodes)) {
        const qsizetype at = rest.indexOf(code);
        if (at >= 0) {
            out.matched.append(code);
            rest.removeAt(at);
        } else {
            out.missing.append(code);
        }
    }
    out.extra = rest;
    return out;
}

} // namespace ScanCodes
