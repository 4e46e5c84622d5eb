/*
 * Keeps registry-like keys and values in INI files, one for the user and one for the whole
 * machine. OpenKey or OpenKeyReadOnly sets the current path, and the value methods then act on the
 * section of that name; with no key open they read nothing and refuse to write. The object itself
 * holds just the root, the path and a read-only flag, since each operation opens the file through
 * a RegistryIni of its own. Changes to the machine-wide file first ask setPrivilege.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"
#include "platform/Privileges.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

const QLatin1Char kSep('\\');

QString configDir()
{
    // A variable that is set but empty counts as not set.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QString::fromLocal8Bit(xdg);
    return QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
}

// A registry file, reporting no failures of its own (the registry does).
class RegistryIni : public MyIniFiles::TIniFile
{
public:
    explicit RegistryIni(const QString& file) : MyIniFiles::TIniFile(file) { ShowWriteErrors = false; }
};

bool isUserRoot(const QString& rootKey)
{
    return rootKey.compare(QStringLiteral("HKEY_CURRENT_USER"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString registryFile(const QString& rootKey)
{
    if (isUserRoot(rootKey))
        return QDir(configDir()).filePath(QStringLiteral("Textorian/registry.ini"));
    const QString machine = qEnvironmentVariable("TEXTORIAN_REGISTRY");
    return machine.isEmpty() ? QStringLiteral("/etc/textorian/registry.ini") : machine;
}

bool TRegistry::machineWide() const
{
    return !isUserRoot(m_root);
}

TRegistry::TRegistry(const QString& rootKey) : m_root(rootKey) {}

// Builds the section name of a key. With nothing open, "Software\App\" under HKEY_LOCAL_MACHINE
// gives "HKEY_LOCAL_MACHINE\Software\App"; with that open, "Sub" lands below it and "\Other"
// directly below the root. An empty key means the open key, or the root when none is open.
QString TRegistry::fullPath(const QString& key) const
{
    QString k = key.trimmed();
    const bool absolute = k.startsWith(kSep) || m_current.isEmpty();
    while (k.startsWith(kSep))
        k.remove(0, 1);
    while (k.endsWith(kSep))
        k.chop(1);
    const QString base = absolute ? m_root : m_current;
    return k.isEmpty() ? base : base + kSep + k;
}

bool TRegistry::KeyExists(const QString& key) const
{
    const QString path = fullPath(key);
    // The separator keeps "Software\App2" from passing for a child of "Software\App". Children
    // count because a key may have no section of its own while a subkey has one.
    const QString prefix = path + kSep;
    QStringList sections;
    RegistryIni(file()).ReadSections(sections);
    for (const QString& s : std::as_const(sections))
        if (QString::compare(s, path, Qt::CaseInsensitive) == 0 || s.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = fullPath(key);
    if (!KeyExists(key)) {
        if (!canCreate)
            return false;
        // Evaluation stops at the first failure, so without the privilege neither folder nor
        // section is created. On failure the key that was open before stays open.
        if ((machineWide() && !setPrivilege(true, QStringLiteral("SeBackupPrivilege"))) ||
            !QDir().mkpath(QFileInfo(file()).path()) || !RegistryIni(file()).AddSection(path))
            return false;
        // Lets every user read the file while its owner alone may write it.
        if (machineWide())
            QFile::setPermissions(file(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    m_current = path;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    if (!KeyExists(key))
        return false;
    m_current = fullPath(key);
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_current.clear();
    m_readOnly = false;
}

bool TRegistry::ValueExists(const QString& name) const
{
    return !m_current.isEmpty() && RegistryIni(file()).ValueExists(m_current, name);
}

QString TRegistry::ReadString(const QString& name) const
{
    return m_current.isEmpty() ? QString() : RegistryIni(file()).ReadString(m_current, name, QString());
}

bool TRegistry::WriteString(const QString& name, const QString& value)
{
    return WriteStrings({{name, value}});
}

bool TRegistry::WriteStrings(const QList<std::pair<QString, QString>>& values)
{
    QList<std::pair<QString, QString>> quoted;
    for (const auto& [name, value] : values)
        quoted.append({name, QLatin1Char('"') + value + QLatin1Char('"')});
    // The cheap checks come before any disk access. An empty list fails too, with an empty name in
    // the message.
    if (m_current.isEmpty() || m_readOnly || values.isEmpty() ||
        (machineWide() && !setPrivilege(true, QStringLiteral("SeBackupPrivilege"))) ||
        !QDir().mkpath(QFileInfo(file()).path()) || !RegistryIni(file()).WriteStrings(m_current, quoted)) {
        showException(QStringLiteral("Failed to set data for '%1'")
                          .arg(values.isEmpty() ? QString() : values.front().first));
        return false;
    }
    if (machineWide())
        QFile::setPermissions(file(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool TRegistry::DeleteValue(const QString& name)
{
    // Unlike a failed write, a refusal here shows no message, and a value that does not exist also
    // gives false.
    if (m_current.isEmpty() || m_readOnly || !ValueExists(name) ||
        (machineWide() && !setPrivilege(true, QStringLiteral("SeBackupPrivilege"))))
        return false;
    RegistryIni ini(file());
    ini.DeleteKey(m_current, name);
    return !ini.ValueExists(m_current, name);
}

} // namespace platform
