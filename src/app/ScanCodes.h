#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the scanners deliver, before it reaches the code grid: the bytes of a serial
// scanner assembled into codes, a code split into the grid's code and tail, the
// messages of the phone scanner, the day's scanner log and the comparison of the
// grid with a terminal's unload file.
namespace ScanCodes {

inline constexpr char16_t kGs = 29;

// A code that outgrows this without a line end means the scanner sends none.
inline constexpr int kMaxPending = 200;

// The codes a delivery of bytes completes. `pending` holds the bytes of a code not
// yet ended and carries them from one delivery to the next; bytes 0, 2, 3 and 232
// are dropped, a CR or LF ends the pending code (nothing when it is empty). Every
// code the delivery ends is returned, in order; `overflow` when the pending text
// then holds more than kMaxPending characters.
struct Assembly
{
    QStringList codes;
    bool overflow = false;
};
Assembly assemble(QString& pending, const QByteArray& bytes);

// A scanned text as the grid holds it: the code (column 1) and its tail (column 2),
// which starts with the group separator.
struct CodeTail
{
    QString code;
    QString tail;
    // The code with its tail, as the scanner log keeps it.
    QString whole() const { return code + tail; }
};
// Splits at the first group separator; without one, by the length table of the
// serial scanner. The keyboard and phone scanners know one length more: 37
// characters with "93" at 32-33.
CodeTail splitCodeTail(const QString& text, bool withLength37 = false);

// An EAN-13 or EAN-8 barcode rather than a DataMatrix code.
bool isEan(const QString& text);

// The day's scanner log, "Logs/Scaner_dd.mm.yyyy.txt" in the home folder: appends
// one line; any failure ends silently without writing.
void writeScannerLog(const QString& text, const QDate& day = QDate::currentDate());
// Keeps a copy of the day's log as "Logs/Scaner_dd.mm.yyyy_hh.nn.ss.txt" (an empty
// file when there is no log of the day); failures are silent.
void copyScannerLog(const QDateTime& at = QDateTime::currentDateTime());
QString scannerLogPath(const QDate& day);

// One message of the phone scanner.
struct PhoneMessage
{
    enum class Kind
    {
        Nothing,    // empty
        BatchStart, // "TASK_KM_" and a count: `count` codes follow
        BatchEnd,   // "TASK_KM_END"
        Code        // `text`, as received after its leading 232 or GS
    };
    Kind kind = Kind::Nothing;
    int count = 0;
    QByteArray text;
};
// The messages of one delivery on a connection: a CR or LF ends a message, and so
// does the end of the delivery. A message keeps the line end that ended it (the
// keyboard mode types it as Enter); empty messages are dropped.
QList<QByteArray> splitPhoneDelivery(const QByteArray& delivery);
PhoneMessage parsePhoneMessage(const QByteArray& message);
// A code of the phone as the scan window takes it: without LF, CR, GS and byte 232.
QString phoneCode(const QByteArray& text);
// What keyboard mode types of a message: the characters a marking code can hold
// (printable ASCII and the group separator); a line end becomes one CR (Enter).
QString keyboardText(const QByteArray& text);

// The text of the pairing QR code: "_ACS_CFG_ " port "," host in lower case "," address.
QString pairingText(const QString& port, const QString& host, const QString& address);
// The computer's IPv4 addresses for pairing, interface by interface (loopback
// left out).
QStringList localAddresses();
// The address preselected for pairing: the last one starting with "192.168.", else
// the first; -1 for an empty list.
int preselectedAddress(const QStringList& addresses);

// The codes of a terminal's unload file, sorted without duplicates: each non-blank
// line without a leading 232 and GS, quotes at characters 1 and 37, brackets at
// 1, 4, 19 and 22, cut to 31 characters. A UTF-8 byte-order mark is dropped.
QStringList terminalCodes(const QByteArray& file);
// The grid's codes against a terminal's: each block sorted.
struct TerminalComparison
{
    QStringList missing; // in the grid, not in the terminal
    QStringList extra;   // in the terminal, not in the grid
    QStringList matched;
};
TerminalComparison compareWithTerminal(const QStringList& gridCodes, const QStringList& terminal);

} // namespace ScanCodes
