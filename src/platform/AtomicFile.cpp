#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<qint64> g_failAfter{-1};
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
