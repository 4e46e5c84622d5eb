#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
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

    // How an unpacking ended.
    enum class Unpacked
    {
        Whole,
        Missing,  // no such entry
        Damaged,  // its data cannot be unpacked or fail their checksum
        TooLarge, // it passed a bound of Bounds
        Stopped   // `progress` answered false
    };
    // Bounds checked while an entry unpacks, block by block, so that a small archive
    // that unpacks into gigabytes is refused at its first megabytes: at most maxBytes,
    // and beyond `ratioFree` bytes at most maxRatio bytes for each packed byte (the
    // entry's packed size, never more than the archive's). `progress` hears the bytes
    // unpacked so far after each block, and stops the unpacking by answering false.
    struct Bounds
    {
        qint64 maxBytes = kMaxEntryBytes;
        qint64 maxRatio = 0; // 0: no ratio bound
        qint64 ratioFree = 0;
        std::function<bool(qint64 unpacked)> progress;
        // When set, the entry is not kept: each block goes here as it unpacks (before
        // `progress` hears of it), and answering false stops the unpacking as Stopped.
        std::function<bool(QByteArrayView block)> take;
    };
    // One entry, unpacked whole within the bounds; empty unless `how` is Whole.
    QByteArray entry(const QString& name, const Bounds& bounds, Unpacked& how, bool caseSensitive = true);
    // The size an entry states for itself unpacked (only a hint: the data decide); -1
    // when there is no such entry.
    qint64 statedSize(const QString& name, bool caseSensitive = true);
    // One entry, unpacked into `out` in blocks; false when it is missing, damaged,
    // cannot be written or unpacks to more than maxBytes (then what was written stays
    // for the caller to remove). `written` (when given) counts the bytes written.
    bool copyEntry(const QString& name, QIODevice& out, qint64 maxBytes = std::numeric_limits<qint64>::max(),
                   qint64* written = nullptr);

private:
    bool openEntry(const QString& name, bool caseSensitive, qint64* size, qint64* packed = nullptr);
    void* m_zip = nullptr;
    qint64 m_archiveBytes = 0;
    QHash<QString, QByteArray> m_rawNames; // decoded name -> name as stored, for names not in UTF-8
};

} // namespace platform
