#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A marking-code file as the order download writes it: single-byte text without a
// byte-order mark, one code per line, every line (the last one too) ending with
// CR LF, each code as the order station sent it with its group separators as byte 29.
namespace KodFile {

// The group separator as it stands in a code line.
inline constexpr QChar kGS = QChar(29);

// The lines' bytes: each line in windows-1251 followed by CR LF.
QByteArray Bytes(const QStringList& lines);

// The first line holding a control character other than the group separator (a
// line break inside a code would make two lines of one); empty when there is none.
QString BadCode(const QStringList& lines);
// A code with its control characters shown as "\r", "\n" or "\xHH", for a message.
QString Visible(const QString& code);
// The message naming a code that BadCode found.
QString BadCodeMessage(const QString& code);

// Writes the lines to path through a temporary file renamed over it at the end, so a
// failed write leaves no half-written code file. False (with the reason in error)
// when the file could not be written, or when a line holds a control character other
// than the group separator (BadCodeMessage in error; nothing is written).
bool Save(const QString& path, const QStringList& lines, QString* error = nullptr);

// The lines of a code file (CR LF or LF line ends; a last line without an end
// counts); nullopt-like empty list with ok = false when the file cannot be read.
QStringList Read(const QString& path, bool* ok = nullptr);

// A code as the order station sent it, with the six-character escape of the group
// separator ("\u001d" in any letter case) replaced by byte 29.
QString CodeLine(const QString& code);

// The code proper (before the first byte 29) and its tail (from that byte to the end).
QString CodePart(const QString& line);
QString TailPart(const QString& line);

} // namespace KodFile
