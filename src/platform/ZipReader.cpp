#include "platform/ZipReader.h"

#include "platform/Cp1251.h"

#include <QFile>
#include <QIODevice>

#include <unzip.h>

#include <algorithm>

namespace platform {

ZipReader::ZipReader(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}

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

bool ZipReader::openEntry(const QString& name, bool caseSensitive, qint64* size)
{
    const QByteArray stored = m_rawNames.value(name, name.toUtf8());
    if (!m_zip || unzLocateFile(m_zip, stored.constData(), caseSensitive ? 1 : 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    *size = qint64(info.uncompressed_size);
    return true;
}

QByteArray ZipReader::entry(const QString& name, bool* found, bool caseSensitive, qint64 maxSize)
{
    if (found)
        *found = false;
    qint64 size = 0;
    if (!openEntry(name, caseSensitive, &size))
        return {};
    // Unpacked in as few calls as the stated size allows: small reads cost minizip
    // twice the time on large parts. The size is only a hint (the data decide), so it
    // reserves no more than a modest block, and the bytes never grow past maxSize.
    constexpr qint64 maxHint = qint64(1) << 26;
    QByteArray bytes(qsizetype(std::clamp<qint64>(size, 0, std::min(maxHint, maxSize))) + 1,
                     Qt::Uninitialized);
    qsizetype used = 0;
    int got = 0;
    bool tooLarge = false;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxSize) {
                tooLarge = true;
                break;
            }
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxSize + 1)));
        }
        const qsizetype room = std::min<qsizetype>(bytes.size() - used, maxHint);
        got = unzReadCurrentFile(m_zip, bytes.data() + used, unsigned(room));
        if (got <= 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    // Closing reports a damaged entry (CRC mismatch) after the last byte.
    const int closed = unzCloseCurrentFile(m_zip);
    if (tooLarge || got < 0 || closed != UNZ_OK)
        return {};
    if (found)
        *found = true;
    return bytes;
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
