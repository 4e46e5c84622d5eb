/*
 * Redirects the program's folders to a temporary directory through environment variables and
 * offers helpers to work with files there. The constructor saves the old values before it sets its
 * own, and the destructor puts them back before the directory member is removed.
 */
#include "support/TempHome.h"

#include "platform/Home.h"
#include "platform/IniFile.h"
#include "support/FakeHttpService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempHome::TempHome()
{
    // qgetenv() returns an empty array both for an unset and for an empty variable, so a separate
    // flag tells the destructor whether to restore or to unset.
    m_hadHome = qEnvironmentVariableIsSet("TEXTORIAN_HOME");
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldHome = qgetenv("TEXTORIAN_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_hadRegistry = qEnvironmentVariableIsSet("TEXTORIAN_REGISTRY");
    m_oldRegistry = qgetenv("TEXTORIAN_REGISTRY");
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    qputenv("TEXTORIAN_HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qputenv("TEXTORIAN_REGISTRY",
            QDir(m_dir.path()).filePath(QStringLiteral("machine/registry.ini")).toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadHome)
        qputenv("TEXTORIAN_HOME", m_oldHome);
    else
        qunsetenv("TEXTORIAN_HOME");
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (m_hadRegistry)
        qputenv("TEXTORIAN_REGISTRY", m_oldRegistry);
    else
        qunsetenv("TEXTORIAN_REGISTRY");
}

QString TempHome::file(const QString& name) const
{
    // QDir::filePath() returns an absolute name unchanged, so only relative names land in the
    // home.
    return QDir(m_dir.path()).filePath(name);
}

QString TempHome::write(const QString& name, const QByteArray& bytes) const
{
    const QString p = file(name);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return p;
}

QByteArray TempHome::read(const QString& name) const
{
    QFile f(file(name));
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TempHome::pointHostAt(const QString& key, const FakeHttpService& fake) const
{
    // Only the file name is taken from the program's settings path; the folder is this home.
    const QString settings = file(QFileInfo(platform::settingsFile()).fileName());
    MyIniFiles::TIniFile(settings).WriteString(QStringLiteral("Hosts"), key, fake.baseUrl());
}

} // namespace testsupport
