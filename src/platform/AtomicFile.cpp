#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<qint64> g_failAfter{-1};
std::atomic<qint64> g_abandonAfter{-1};
std::atomic<int> g_userWrites{0};

const QLatin1String kPartSuffix(".textorian-part");

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat held = {}, named = {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the temporary copies of killed saves in the folder: a copy is removed only
// when its lock is free (no writer holds it) and the name still names the file locked.
void removeAbandonedParts(const QDir& dir)
{
    const QStringList parts =
        dir.entryList({u'.' + QStringLiteral("*") + kPartSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : parts) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

// Creates the temporary copy for `path` and locks it; -1 with the reason on failure.
int createPart(const QString& path, QByteArray& partPath, QString& reason)
{
    const QFileInfo target(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        partPath = QFile::encodeName(target.dir().filePath(
            u'.' + target.fileName() + u'.' + QString::number(QCoreApplication::applicationPid()) + u'-' +
            QString::number(g_userWrites.fetch_add(1)) + kPartSuffix));
        const int fd = ::open(partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            reason = errnoText();
            return -1;
        }
        int r;
        do
            r = ::flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        // Another save's cleaning may have taken the new copy for a dead one between
        // its creation and the lock: then it starts over under a new name.
        if (r == 0 && sameFile(fd, partPath))
            return fd;
        ::close(fd);
    }
    reason = QStringLiteral("no temporary file");
    return -1;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}
} // namespace

bool writeUserFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QDir dir = QFileInfo(path).dir();
    removeAbandonedParts(dir);
    QByteArray part;
    QString reason;
    const int fd = createPart(path, part, reason);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        ::unlink(part.constData());
        ::close(fd);
        return false;
    };
    if (fd < 0) {
        if (error)
            *error = reason;
        return false;
    }
    // A replaced file keeps its permissions; a new one has those the copy was created
    // with, the usual ones of a new file.
    struct stat existing = {};
    const QByteArray target = QFile::encodeName(path);
    if (::stat(target.constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    if (const qint64 stop = g_abandonAfter.exchange(-1); stop >= 0) {
        writeAll(fd, bytes.constData(), qMin<qint64>(stop, bytes.size()));
        ::close(fd);
        if (error)
            *error = QStringLiteral("Simulated kill after %1 bytes").arg(stop);
        return false;
    }
    if (const qint64 limit = g_failAfter.load(); limit >= 0) {
        writeAll(fd, bytes.constData(), qMin<qint64>(limit, bytes.size()));
        return fail(QStringLiteral("Simulated write failure after %1 bytes").arg(limit));
    }
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
        return fail(errnoText());
    if (std::rename(part.constData(), target.constData()) != 0)
        return fail(errnoText());
    ::close(fd);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    const qint64 limit = g_failAfter.load();
    if (limit >= 0) {
        file.write(bytes.constData(), qMin<qint64>(limit, bytes.size()));
        return fail(QStringLiteral("Simulated write failure after %1 bytes").arg(limit));
    }
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeFileThrough(const QString& path, const QString& tempPath, const QByteArray& bytes, QString* error)
{
    QFile temp(tempPath);
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        temp.close();
        QFile::remove(tempPath);
        return false;
    };
    // Truncating replaces whatever a killed writer left behind.
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(temp.errorString());
    // An existing file keeps its permissions; a new one is the user's alone, since
    // settings files hold the operator token and the certificate's thumbprint.
    temp.setPermissions(QFile::exists(path) ? QFile::permissions(path)
                                            : QFile::ReadOwner | QFile::WriteOwner);

    const qint64 limit = g_failAfter.load();
    if (limit >= 0) {
        temp.write(bytes.constData(), qMin<qint64>(limit, bytes.size()));
        return fail(QStringLiteral("Simulated write failure after %1 bytes").arg(limit));
    }
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return fail(temp.errorString());
    if (::fsync(temp.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    temp.close();
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

namespace testing {
void failWritesAfter(qint64 bytes)
{
    g_failAfter.store(qMax<qint64>(0, bytes));
}
void clearWriteFailure()
{
    g_failAfter.store(-1);
}
void abandonNextUserWriteAfter(qint64 bytes)
{
    g_abandonAfter.store(qMax<qint64>(0, bytes));
}
} // namespace testing

bool writeFileWith(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
