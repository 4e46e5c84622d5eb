#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// The windows-1251 code page, the single-byte text of the system's files.
//
// The mapping is taken once from glibc's iconv ("CP1251") and kept as two tables,
// so conversion is a table look-up and safe from any thread.
//
// Byte 0x98 has no character in windows-1251; it decodes to U+0098 and U+0098
// encodes back to 0x98, so every byte sequence survives a decode/encode round trip.

// Characters the code page lacks become '?' (one per code point, so a character
// outside the Basic Multilingual Plane gives a single '?').
QByteArray toCp1251(const QString& text);

// For XML text declared as windows-1251: a character the code page lacks becomes the
// character reference "&#N;" (N its decimal code point) instead of '?', so that the
// parser gives it back. A lone surrogate, which no XML text may hold, becomes
// U+FFFD's reference.
QByteArray toCp1251Xml(const QString& text);

// Every byte maps to one character.
QString fromCp1251(const QByteArray& bytes);

// The DOS code page 866, in which archivers without the UTF-8 flag wrote the names of
// zip entries on Russian systems. Every byte maps to one character.
QString fromCp866(const QByteArray& bytes);

// Text files saved as "Unicode text" (by spreadsheet programs, for one) are UTF-16
// with a byte-order mark: FF FE little-endian, FE FF big-endian. When data starts
// with such a mark, it is replaced by the same text in UTF-8 with the UTF-8 mark
// (EF BB BF), so that readers of UTF-8 and single-byte files read it as text; true
// then. A final odd byte is dropped.
bool utf16ToUtf8(QByteArray& data);

} // namespace platform
