#include "platform/ZipReader.h"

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
        // Bit 11: the name is UTF-8; older archivers wrote the DOS code page, of
        // which the ASCII names every tool understands are the same in both.
        names << ((info.flag & (1u << 11)) ? QString::fromUtf8(name) : QString::fromLatin1(name));
    }
    return names;
}

bool ZipReader::openEntry(const QString& name, bool caseSensitive, qint64* size)
{
    if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), caseSensitive ? 1 : 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    *size = qint64(info.uncompressed_size);
    return true;
}

QByteArray ZipReader::entry(const QString& name, bool* found, bool caseSensitive)
{
    if (found)
        *found = false;
    qint64 size = 0;
    if (!openEntry(name, caseSensitive, &size))
        return {};
    // Unpacked in as few calls as the stated size allows: small reads cost minizip
    // twice the time on large parts. The size is only a hint; the data decide.
    constexpr qint64 maxHint = qint64(1) << 28;
    QByteArray bytes(qsizetype(std::min(size, maxHint)) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    int got = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const qsizetype room = std::min<qsizetype>(bytes.size() - used, maxHint);
        got = unzReadCurrentFile(m_zip, bytes.data() + used, unsigned(room));
        if (got <= 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    // Closing reports a damaged entry (CRC mismatch) after the last byte.
    const int closed = unzCloseCurrentFile(m_zip);
    if (got < 0 || closed != UNZ_OK)
        return {};
    if (found)
        *found = true;
    return bytes;
}

bool ZipReader::copyEntry(const QString& name, QIODevice& out)
{
    qint64 size = 0;
    if (!openEntry(name, true, &size))
        return false;
    QByteArray block(1 << 16, Qt::Uninitialized);
    int got = 0;
    bool written = true;
    while ((got = unzReadCurrentFile(m_zip, block.data(), unsigned(block.size()))) > 0)
        if (out.write(block.constData(), got) != got) {
            written = false;
            break;
        }
    const int closed = unzCloseCurrentFile(m_zip);
    return written && got == 0 && closed == UNZ_OK;
}

} // namespace platform
