#pragma once
#include <QString>

namespace platform {

// The registry file: "Textorian/registry.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, or ~/.config when it is not set).
QString registryFile();

// The stand-in for the original's registry access. Each registry key is an INI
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
    bool WriteString(const QString& name, const QString& value);
    bool DeleteValue(const QString& name);

    QString RootKey() const { return m_root; }
    // Full path of the open key, empty when none is open.
    QString CurrentPath() const { return m_current; }

private:
    QString fullPath(const QString& key) const;

    QString m_root;
    QString m_current;
    bool m_readOnly = false;
};

} // namespace platform
