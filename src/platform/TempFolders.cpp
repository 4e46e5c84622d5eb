/*
 * Builds per-user temporary paths and clears out what ended runs left behind. The process id that
 * tempTemplate() writes into a folder name is read back by removeStaleTempFolders(), so both must
 * keep the same name pattern.
 */
#include "platform/TempFolders.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

QString tempRoot()
{
    const QString root = QDir::tempPath() + QStringLiteral("/textorian-%1").arg(::getuid());
    // mkpath() also succeeds when the folder exists, so the owner-only permissions are set again
    // on every call.
    if (QDir().mkpath(root))
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return root;
}

QString tempTemplate()
{
    return tempRoot() + QStringLiteral("/run-%1-XXXXXX").arg(QCoreApplication::applicationPid());
}

void removeStaleTempFolders()
{
    const QDir root(tempRoot());
    for (const QString& name : root.entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // "run-4711-AbCdEf" gives three parts and pid 4711; with any other number of parts ok
        // stays false and the folder is removed too. Ids of zero or below must not reach kill(),
        // which would take them for process groups.
        const QStringList parts = name.split(u'-');
        bool ok = false;
        const qint64 pid = parts.size() == 3 ? parts[1].toLongLong(&ok) : 0;
        // A process that still runs (or that we may not signal) keeps its folders.
        if (!ok || pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
            QDir(root.filePath(name)).removeRecursively();
    }
}

void removeIniWriteLeftovers(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    const QStringList found = dir.entryList({QStringLiteral("*.ini.tmp"), QStringLiteral("*.ini.lock")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : found) {
        // Only the last suffix is cut: "a.ini.tmp" and "a.ini.lock" both become "a.ini", which is
        // then handled once.
        const QString file = dir.filePath(name.left(name.lastIndexOf(QLatin1Char('.'))));
        if (!files.contains(file))
            files << file;
    }
    for (const QString& file : files)
        removeWriteLeftovers(file);
}

} // namespace platform
