#include "platform/ZipReader.h"

#include "platform/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <unzip.h>

#include <algorithm>

namespace platform {

ZipReader::ZipReader(const QString& path)
    : m_zip(unzOpen64(QFile::encodeName(path).constData())), m_archiveBytes(QFileInfo(path).size())
{
}

ZipReader::~ZipReader()
{
    if (m_zip)
        unzClose(m_zip);
}

QStringList ZipReader::entryNames()
{
    QStringList names;
    if (!m_zip)
        return names;
    for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        QByteArray name(qsizetype(info.size_filename), Qt::Uninitialized);
        unzGetCurrentFileInfo64(m_zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0);
        // Bit 11: the name is UTF-8; older archivers wrote the DOS code page (866 on
        // Russian systems), whose ASCII part is the same.
        if (info.flag & (1u << 11)) {
            names << QString::fromUtf8(name);
        } else {
            names << fromCp866(name);
            m_rawNames.insert(names.back(), name);
        }
    }
    return names;
}

bool ZipReader::openEntry(const QString& name, bool caseSensitive, qint64* size, qint64* packed)
{
    const QByteArray stored = m_rawNames.value(name, name.toUtf8());
    if (!m_zip || unzLocateFile(m_zip, stored.constData(), caseSensitive ? 1 : 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    *size = qint64(info.uncompressed_size);
    if (packed)
        *packed = qint64(info.compressed_size);
    return true;
}

QByteArray ZipReader::entry(const QString& name, bool* found, bool caseSensitive, qint64 maxSize)
{
    Bounds bounds;
    bounds.maxBytes = maxSize;
    Unpacked how = Unpacked::Missing;
    QByteArray bytes = entry(name, bounds, how, caseSensitive);
    if (found)
        *found = how == Unpacked::Whole;
    return bytes;
}

QByteArray ZipReader::entry(const QString& name, const Bounds& bounds, Unpacked& how, bool caseSensitive)
{
    how = Unpacked::Missing;
    qint64 size = 0;
    qint64 packed = 0;
    if (!openEntry(name, caseSensitive, &size, &packed))
        return {};
    // The ratio counts against what the entry can really hold packed: its stated size
    // may lie, the archive's may not.
    qint64 maxSize = std::max<qint64>(0, bounds.maxBytes);
    if (bounds.maxRatio > 0) {
        const qint64 packedBytes = std::clamp<qint64>(packed, 1, std::max<qint64>(1, m_archiveBytes));
        const qint64 byRatio =
            packedBytes > maxSize / bounds.maxRatio ? maxSize : packedBytes * bounds.maxRatio;
        maxSize = std::min(maxSize, std::max(byRatio, bounds.ratioFree));
    }
    // Unpacked in blocks of up to 4 MiB: small reads cost minizip twice the time on large
    // parts, and the progress is told between blocks. The stated size is only a hint (the
    // data decide), so it reserves no more than a modest block, and the bytes never grow
    // past maxSize. An entry handed on block by block keeps one block, no larger than the
    // entry says it is.
    constexpr qint64 maxHint = qint64(1) << 26;
    constexpr qsizetype block = 1 << 22;
    const bool keep = !bounds.take;
    QByteArray bytes(keep ? qsizetype(std::clamp<qint64>(size, 0, std::min(maxHint, maxSize))) + 1
                          : qsizetype(std::clamp<qint64>(size + 1, 1 << 16, block)),
                     Qt::Uninitialized);
    qsizetype used = 0;
    qint64 total = 0;
    int got = 0;
    bool tooLarge = false;
    bool stopped = false;
    for (;;) {
        if (keep && used == bytes.size()) {
            if (used > maxSize) {
                tooLarge = true;
                break;
            }
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxSize + 1)));
        }
        got = unzReadCurrentFile(m_zip, bytes.data() + used, unsigned(std::min(bytes.size() - used, block)));
        if (got <= 0)
            break;
        total += got;
        if (keep) {
            used += got;
        } else if (total > maxSize) {
            tooLarge = true;
            break;
        } else if (!bounds.take(QByteArrayView(bytes.constData(), got))) {
            stopped = true;
            break;
        }
        if (bounds.progress && !bounds.progress(total)) {
            stopped = true;
            break;
        }
    }
    bytes.truncate(used);
    // Closing reports a damaged entry (CRC mismatch) after the last byte.
    const int closed = unzCloseCurrentFile(m_zip);
    how = stopped                       ? Unpacked::Stopped
          : tooLarge                    ? Unpacked::TooLarge
          : got < 0 || closed != UNZ_OK ? Unpacked::Damaged
                                        : Unpacked::Whole;
    if (how != Unpacked::Whole)
        return {};
    return bytes;
}

qint64 ZipReader::statedSize(const QString& name, bool caseSensitive)
{
    const QByteArray stored = m_rawNames.value(name, name.toUtf8());
    unz_file_info64 info{};
    if (!m_zip || unzLocateFile(m_zip, stored.constData(), caseSensitive ? 1 : 2) != UNZ_OK ||
        unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    return qint64(info.uncompressed_size);
}

bool ZipReader::copyEntry(const QString& name, QIODevice& out, qint64 maxBytes, qint64* written)
{
    qint64 size = 0;
    qint64 total = 0;
    if (written)
        *written = 0;
    if (!openEntry(name, true, &size))
        return false;
    QByteArray block(1 << 16, Qt::Uninitialized);
    int got = 0;
    bool ok = true;
    while ((got = unzReadCurrentFile(m_zip, block.data(), unsigned(block.size()))) > 0) {
        total += got;
        if (total > maxBytes || out.write(block.constData(), got) != got) {
            ok = false;
            break;
        }
    }
    if (written)
        *written = std::min(total, maxBytes);
    const int closed = unzCloseCurrentFile(m_zip);
    return ok && got == 0 && closed == UNZ_OK;
}

} // namespace platform
