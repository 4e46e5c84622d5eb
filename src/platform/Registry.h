#pragma once
#include <QList>
#include <QString>

#include <utility>

namespace platform {

// The files of the registry stand-in:
// - HKEY_CURRENT_USER: "Textorian/registry.ini" in the user's configuration folder
//   ($XDG_CONFIG_HOME, or ~/.config when it is not set);
// - every other root (HKEY_LOCAL_MACHINE, ...): the machine-wide file
//   /etc/textorian/registry.ini (or the file named by the environment variable
//   TEXTORIAN_REGISTRY), which every user reads and only an administrator writes.
QString registryFile(const QString& rootKey = QStringLiteral("HKEY_LOCAL_MACHINE"));

// Registry values kept in INI files. Each registry key is an INI
// section named by its full path ("HKEY_LOCAL_MACHINE\Software\…"); its values are
// the section's keys. Values are stored in double quotes, so blanks and quotes at
// their ends survive the INI rules.
class TRegistry
{
public:
    explicit TRegistry(const QString& rootKey = QStringLiteral("HKEY_LOCAL_MACHINE"));

    // A key starting with "\" (or any key while none is open) is taken from the root,
    // otherwise from the open key. Without canCreate a missing key is not opened.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens an existing key; writes to it are refused.
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;

    // The following work on the open key.
    bool ValueExists(const QString& name) const;
    // Empty when the value (or the key) is missing.
    QString ReadString(const QString& name) const;
    // False when no key is open, the key was opened read-only or the file could not
    // be written; the failure is shown as "Failed to set data for '<name>'".
    // Values of the machine-wide file are written only by an administrator
    // (platform::setPrivilege); for anyone else the write fails in the same way.
    bool WriteString(const QString& name, const QString& value);
    // Writes several values of the open key at once: all of them or, on failure, none.
    // The failure is shown as for WriteString, naming the first value.
    bool WriteStrings(const QList<std::pair<QString, QString>>& values);
    bool DeleteValue(const QString& name);

    QString RootKey() const { return m_root; }
    // Full path of the open key, empty when none is open.
    QString CurrentPath() const { return m_current; }

private:
    QString fullPath(const QString& key) const;
    QString file() const { return registryFile(m_root); }
    bool machineWide() const;

    QString m_root;
    QString m_current;
    bool m_readOnly = false;
};

} // namespace platform
