#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<qint64> g_failAfter{-1};
std::atomic<int> g_failError{EIO};

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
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
    if (target.exists() && !writable(path))
        return head + QStringLiteral("нет прав на изменение этого файла");
    const bool refused = systemError == EACCES || systemError == EPERM || systemError == EROFS;
    if (refused || !writable(dir.absoluteFilePath()))
        return head + QStringLiteral("нет прав на запись в папку \"%1\"").arg(folder);
    if (systemError > 0)
        return head + QStringLiteral("ошибка системы %1").arg(systemError);
    return head + QStringLiteral("ошибка записи");
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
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

    const qint64 limit = g_failAfter.load();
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

bool writeFileThrough(const QString& path, const QString& tempPath, const QByteArray& bytes, QString* error)
{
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

    const qint64 limit = g_failAfter.load();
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

namespace testing {
void failWritesAfter(qint64 bytes, int systemError)
{
    g_failError.store(systemError);
    g_failAfter.store(qMax<qint64>(0, bytes));
}
void clearWriteFailure()
{
    g_failAfter.store(-1);
}
} // namespace testing

bool writeFileWith(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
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
