#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <limits>

class QIODevice;

namespace platform {

// Reads a zip archive through the system's minizip, the one zip implementation of
// the program: the xlsx writer packs with it, and a second implementation in the
// same process (QuaZip exports its own copy of minizip's functions) would take over
// the writer's calls.
class ZipReader
{
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // The names of the entries in archive order (folders end with "/"): UTF-8 when the
    // entry says so, the DOS code page 866 otherwise.
    QStringList entryNames();
    // One entry, unpacked whole; found is false when there is none, or when it cannot
    // be unpacked (damaged data fail their checksum at the end) or unpacks to more than
    // maxSize bytes. Names are compared without case when caseSensitive is false.
    static constexpr qint64 kMaxEntryBytes = qint64(1) << 30;
    QByteArray entry(const QString& name, bool* found = nullptr, bool caseSensitive = true,
                     qint64 maxSize = kMaxEntryBytes);
    // One entry, unpacked into `out` in blocks; false when it is missing, damaged,
    // cannot be written or unpacks to more than maxBytes (then what was written stays
    // for the caller to remove). `written` (when given) counts the bytes written.
    bool copyEntry(const QString& name, QIODevice& out, qint64 maxBytes = std::numeric_limits<qint64>::max(),
                   qint64* written = nullptr);

private:
    bool openEntry(const QString& name, bool caseSensitive, qint64* size);
    void* m_zip = nullptr;
    QHash<QString, QByteArray> m_rawNames; // decoded name -> name as stored, for names not in UTF-8
};

} // namespace platform
