#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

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

    // The names of the entries in archive order (folders end with "/").
    QStringList entryNames();
    // One entry, unpacked whole; found is false when there is none, or when it cannot
    // be unpacked (damaged data fail their checksum at the end). Names are compared
    // without case when caseSensitive is false.
    QByteArray entry(const QString& name, bool* found = nullptr, bool caseSensitive = true);
    // One entry, unpacked into `out` in blocks; false when it is missing, damaged or
    // cannot be written.
    bool copyEntry(const QString& name, QIODevice& out);

private:
    bool openEntry(const QString& name, bool caseSensitive, qint64* size);
    void* m_zip = nullptr;
};

} // namespace platform
