#include "platform/AtomicFile.h"

#include "platform/Home.h"
#include "platform/TempFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<qint64> g_failAfter{-1};
std::atomic<int> g_failError{EIO};
std::atomic<int> g_replacementsLeft{-1};

// The bytes a write may put down before it fails as the testing hooks ask (-1: all);
// each call counts as one replacement.
qint64 failLimit()
{
    int left = g_replacementsLeft.load();
    while (left > 0 && !g_replacementsLeft.compare_exchange_weak(left, left - 1)) {
    }
    return left == 0 ? 0 : g_failAfter.load();
}

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// The file `named` names through its links into path; false, with the reason, for a
// loop of links.
bool followLinks(const QString& named, QString& path, QString* error)
{
    path = linkedFile(named);
    if (!path.isEmpty())
        return true;
    if (error)
        *error = writeFailureText(named, ELOOP);
    return false;
}

// The refusal of a file the user may not change, in the words of every failed write.
bool refuseUnchangeable(const QString& path, QString* error)
{
    if (mayChangeFile(path))
        return false;
    if (error)
        *error = writeFailureText(path, EACCES);
    return true;
}

// The failure of a write of `bytes` bytes (-1: not known) at path, with the errno
// taken right after the failing call.
QString failureText(const QString& path, int systemError, qint64 bytes)
{
    if (systemError != ENOSPC && systemError != EDQUOT && bytes >= 0) {
        // The error a failed flush leaves may be a later call's: the free room is
        // the surer sign of a full disk.
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytes)
            systemError = ENOSPC;
    }
    return writeFailureText(path, systemError);
}
} // namespace

bool mayChangeFile(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return writable(path) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

QString linkedFile(const QString& path)
{
    QString file = path;
    // As many links as the system itself follows before it calls it a loop.
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            return file;
        file = info.symLinkTarget(); // absolute, from the link's folder
    }
    return QString();
}

QString writeFailureText(const QString& path, int systemError)
{
    const QFileInfo target(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    const QString head =
        QStringLiteral("Не удалось сохранить файл \"%1\": ").arg(QDir::toNativeSeparators(path));
    if (target.isDir())
        return head + QStringLiteral("под этим именем уже есть папка");
    const QFileInfo dir(target.absolutePath());
    if (!dir.isDir())
        return head + QStringLiteral("папки \"%1\" нет").arg(folder);
    if (systemError == ENOSPC || systemError == EDQUOT)
        return head + QStringLiteral("на диске нет свободного места");
    if (target.exists() && !mayChangeFile(path))
        return head + QStringLiteral("нет прав на изменение этого файла");
    const bool refused = systemError == EACCES || systemError == EPERM || systemError == EROFS;
    if (refused || !writable(dir.absoluteFilePath()))
        return head + QStringLiteral("нет прав на запись в папку \"%1\"").arg(folder);
    if (systemError > 0)
        return head + QStringLiteral("ошибка системы %1").arg(systemError);
    return head + QStringLiteral("ошибка записи");
}

namespace {
std::atomic<qint64> g_abandonAfter{-1};
std::atomic<int> g_userWrites{0};

const QLatin1String kPartSuffix(".textorian-part");

bool sameFile(int fd, const QByteArray& path)
{
    struct stat held = {}, named = {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the temporary copy at path when no writer holds its lock and the name
// still names the file locked; true when it is gone.
bool removeIfAbandoned(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    const bool gone =
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) && ::unlink(path.constData()) == 0;
    ::close(fd);
    return gone;
}

// Removes the temporary copies of killed saves in the folder: a copy is removed only
// when its lock is free (no writer holds it) and the name still names the file locked.
void removeAbandonedParts(const QDir& dir)
{
    const QStringList parts =
        dir.entryList({u'.' + QStringLiteral("*") + kPartSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : parts)
        removeIfAbandoned(QFile::encodeName(dir.filePath(name)));
}

// The notes of the saves at work, one per save in the home folder: a link named as the
// save's temporary copy that points at it, so the next start finds a copy that a killed
// save left in whatever folder the user chose.
QString notesFolder()
{
    return homePath(QStringLiteral(".textorian-saves"));
}

QString noteSave(const QByteArray& partPath)
{
    const QString part = QFileInfo(QFile::decodeName(partPath)).absoluteFilePath();
    const QString note = notesFolder() + u'/' + QFileInfo(part).fileName();
    // Twice: the folder goes with its last note, perhaps between its making and the link.
    for (int attempt = 0; attempt < 2; ++attempt)
        if (QDir().mkpath(notesFolder()) && QFile::link(part, note))
            return note;
    return QString();
}

void dropNote(const QString& note)
{
    if (note.isEmpty())
        return;
    QFile::remove(note);
    QDir().rmdir(notesFolder()); // only when it is empty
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
            reason = writeFailureText(path, errno);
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
    reason = writeFailureText(path, 0);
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

// The temporary copy of a user file as the writer's device: every byte goes straight
// to the file. The testing hooks' limit (-1: none) stops it after that many bytes,
// as a full disk or a killed writer would.
class PartDevice : public QIODevice
{
public:
    PartDevice(int fd, qint64 limit) : m_fd(fd), m_limit(limit) {}

    // The errno of a failed write (0 while none failed).
    int systemError() const { return m_error; }
    // The bytes the writer offered, those refused by a failure included.
    qint64 offered() const { return m_offered; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_error)
            return -1;
        m_offered += size;
        qint64 take = size;
        if (m_limit >= 0 && m_written + take > m_limit)
            take = m_limit - m_written;
        if (!writeAll(m_fd, data, take)) {
            m_error = errno ? errno : EIO;
            return -1;
        }
        m_written += take;
        if (take < size) {
            m_error = g_failError.load();
            return -1;
        }
        return size;
    }

private:
    int m_fd;
    qint64 m_limit;
    qint64 m_written = 0;
    qint64 m_offered = 0;
    int m_error = 0;
};
} // namespace

void removeUserWriteLeftovers(const QString& folder)
{
    removeAbandonedParts(QDir(folder));
}

void removeUnfinishedUserWrites()
{
    const QDir notes(notesFolder());
    const QStringList names =
        notes.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QFileInfo note(notes.filePath(name));
        if (!note.isSymLink())
            continue;
        // Only a copy by the name of one: a note can never take a user's file with it.
        const QString part = note.symLinkTarget();
        const QString partName = QFileInfo(part).fileName();
        const bool copy = partName == name && partName.startsWith(u'.') && partName.endsWith(kPartSuffix);
        if (!copy || removeIfAbandoned(QFile::encodeName(part)))
            QFile::remove(note.filePath());
    }
    QDir().rmdir(notesFolder());
}

bool writeUserFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeUserFileWith(
        path, [&](QIODevice& to) { return to.write(bytes) == bytes.size(); }, error);
}

bool writeUserFileWith(const QString& named, const std::function<bool(QIODevice&)>& write, QString* error)
{
    QString path;
    if (!followLinks(named, path, error))
        return false;
    if (refuseUnchangeable(path, error))
        return false;
    const QDir dir = QFileInfo(path).dir();
    removeAbandonedParts(dir);
    QByteArray part;
    QString reason;
    const int fd = createPart(path, part, reason);
    if (fd < 0) {
        if (error)
            *error = reason;
        return false;
    }
    const QString note = noteSave(part);
    // A replaced file keeps its permissions; a new one has those the copy was created
    // with, the usual ones of a new file.
    struct stat existing = {};
    const QByteArray target = QFile::encodeName(path);
    if (::stat(target.constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    const qint64 abandonAt = g_abandonAfter.exchange(-1);
    PartDevice device(fd, abandonAt >= 0 ? abandonAt : failLimit());
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const bool written = write(device);
    if (abandonAt >= 0) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("Simulated kill after %1 bytes").arg(abandonAt);
        return false;
    }
    auto fail = [&](const QString& why) {
        if (error && !why.isEmpty())
            *error = why;
        ::unlink(part.constData());
        ::close(fd);
        dropNote(note);
        return false;
    };
    if (device.systemError())
        return fail(failureText(path, device.systemError(), device.offered()));
    if (!written)
        return fail(QString());
    if (::fsync(fd) != 0 || std::rename(part.constData(), target.constData()) != 0)
        return fail(failureText(path, errno, device.offered()));
    ::close(fd);
    dropNote(note);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // The saved file follows links itself.
    if (refuseUnchangeable(path, error))
        return false;
    QSaveFile file(path);
    auto fail = [&](int systemError) {
        if (error)
            *error = failureText(path, systemError, bytes.size());
        file.cancelWriting();
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return fail(errno);

    const qint64 limit = failLimit();
    if (limit >= 0) {
        file.write(bytes.constData(), qMin<qint64>(limit, bytes.size()));
        return fail(g_failError.load());
    }
    if (file.write(bytes) != bytes.size())
        return fail(errno);
    if (!file.commit()) {
        if (error)
            *error = failureText(path, errno, bytes.size());
        return false;
    }
    return true;
}

bool writeFileThrough(const QString& named, const QString& tempPath, const QByteArray& bytes, QString* error)
{
    QString path;
    if (!followLinks(named, path, error))
        return false;
    if (refuseUnchangeable(path, error))
        return false;
    QFile temp(tempPath);
    auto fail = [&](int systemError) {
        if (error)
            *error = failureText(path, systemError, bytes.size());
        temp.close();
        QFile::remove(tempPath);
        return false;
    };
    // Truncating replaces whatever a killed writer left behind.
    errno = 0;
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(errno);
    // An existing file keeps its permissions; a new one is the user's alone, since
    // settings files hold the operator token and the certificate's thumbprint.
    temp.setPermissions(QFile::exists(path) ? QFile::permissions(path)
                                            : QFile::ReadOwner | QFile::WriteOwner);

    const qint64 limit = failLimit();
    if (limit >= 0) {
        temp.write(bytes.constData(), qMin<qint64>(limit, bytes.size()));
        return fail(g_failError.load());
    }
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return fail(errno);
    if (::fsync(temp.handle()) != 0)
        return fail(errno);
    temp.close();
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(errno);
    return true;
}

bool readFileAtMost(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return false;
    // QIODevice::read(n) reserves all n bytes at once: ask for what the file holds and
    // one byte more, which tells a file that grew.
    bytes = file.read(std::max<qint64>(file.size(), 0) + 1);
    while (bytes.size() <= maxBytes && !file.atEnd()) {
        const QByteArray more = file.read(std::min<qint64>(maxBytes + 1 - bytes.size(), qint64(1) << 20));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return false;
    }
    bytes.squeeze();
    return true;
}

namespace testing {
void failWritesAfter(qint64 bytes, int systemError)
{
    g_failError.store(systemError);
    g_failAfter.store(qMax<qint64>(0, bytes));
}
void failWritesAfterReplacements(int count)
{
    g_failError.store(EIO);
    g_replacementsLeft.store(qMax(0, count));
}
void clearWriteFailure()
{
    g_failAfter.store(-1);
    g_replacementsLeft.store(-1);
}
void abandonNextUserWriteAfter(qint64 bytes)
{
    g_abandonAfter.store(qMax<qint64>(0, bytes));
}
} // namespace testing

bool writeFileWith(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    if (refuseUnchangeable(path, error))
        return false;
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = failureText(path, errno, -1);
        return false;
    }
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = failureText(path, errno, -1);
        return false;
    }
    return true;
}

} // namespace platform
