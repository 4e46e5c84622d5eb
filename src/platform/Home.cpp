/*
 * Works out the home folder anew at each call, from the environment, the executable or the current
 * folder, and builds the other paths on it.
 */
#include "platform/Home.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString homeDir()
{
    const QByteArray env = qgetenv("TEXTORIAN_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    // The executable's folder is known only through an application object.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString homePath(const QString& name)
{
    return QDir(homeDir()).filePath(name);
}

QString settingsFile()
{
    return homePath(QStringLiteral("Textorian.ini"));
}

} // namespace platform
