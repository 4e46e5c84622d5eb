#include "platform/AtomicFile.h"

#include <QSaveFile>
#include <atomic>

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

} // namespace platform
