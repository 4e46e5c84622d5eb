#include "platform/Registry.h"

#include "platform/IniFile.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

const QLatin1Char kSep('\\');

QString configDir()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QString::fromLocal8Bit(xdg);
    return QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
}

// The registry file, reporting no failures of its own (the registry does).
class RegistryIni : public MyIniFiles::TIniFile
{
public:
    RegistryIni() : MyIniFiles::TIniFile(registryFile()) { ShowWriteErrors = false; }
};

} // namespace

QString registryFile()
{
    return QDir(configDir()).filePath(QStringLiteral("Textorian/registry.ini"));
}

TRegistry::TRegistry(const QString& rootKey) : m_root(rootKey) {}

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
    const QString prefix = path + kSep;
    QStringList sections;
    RegistryIni().ReadSections(sections);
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
        QDir().mkpath(QFileInfo(registryFile()).path());
        if (!RegistryIni().AddSection(path))
            return false;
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
    return !m_current.isEmpty() && RegistryIni().ValueExists(m_current, name);
}

QString TRegistry::ReadString(const QString& name) const
{
    return m_current.isEmpty() ? QString() : RegistryIni().ReadString(m_current, name, QString());
}

bool TRegistry::WriteString(const QString& name, const QString& value)
{
    if (m_current.isEmpty() || m_readOnly || !QDir().mkpath(QFileInfo(registryFile()).path()) ||
        !RegistryIni().WriteString(m_current, name, QLatin1Char('"') + value + QLatin1Char('"'))) {
        showException(QStringLiteral("Failed to set data for '%1'").arg(name));
        return false;
    }
    return true;
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (m_current.isEmpty() || m_readOnly || !ValueExists(name))
        return false;
    RegistryIni ini;
    ini.DeleteKey(m_current, name);
    return !ini.ValueExists(m_current, name);
}

} // namespace platform
