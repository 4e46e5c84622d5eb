#pragma once
#include <QString>

// The print-history log: a text file of sections named by the date and time of
// each print. It only grows, so an entry is appended without reading the whole
// file: the sections written since the last entry of this program are read, or,
// for the first entry, the file from its end back to the first section of another
// second.
namespace PrintHistory {

// Appends a section named `stamp` holding `body` (lines ended by "\r\n"); when a
// section of that name is already in the log, the name becomes `stamp` + " (2)",
// " (3)", ... False when the log could not be written.
bool appendEntry(const QString& path, const QString& stamp, const QString& body);

namespace testing {
// Bytes read from logs since the last reset.
qint64 bytesRead();
void resetBytesRead();
} // namespace testing

} // namespace PrintHistory
