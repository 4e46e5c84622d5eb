#pragma once
// Shared by the fuzz targets: the readers under test take file paths, so each input
// is written to one scratch file of the process first.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace fuzz {

inline QString scratchFile(const char* suffix)
{
    static const QString folder = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/textorian-fuzz-%1").arg(::getpid());
        QDir().mkpath(dir);
        return dir;
    }();
    return folder + QStringLiteral("/input") + QString::fromLatin1(suffix);
}

inline QString writeInput(const uint8_t* data, size_t size, const char* suffix)
{
    const QString path = scratchFile(suffix);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace fuzz
