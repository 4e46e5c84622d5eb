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

// Every byte maps to one character.
QString fromCp1251(const QByteArray& bytes);

} // namespace platform
