#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class FakeHttpService;

// A fresh, empty home folder for one test: TEXTORIAN_HOME, XDG_CONFIG_HOME (the
// user's registry file) and TEXTORIAN_REGISTRY (the machine-wide registry file,
// "machine/registry.ini") point into it while the object lives; the folder is
// removed afterwards and the previous environment restored.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    // Writes raw bytes to a file in the home (folders created as needed); returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // Points a service of the settings' [Hosts] section (the key as the Hosts accessors
    // read it: "TrueApi", "SUZ", "NationalCatalog", "WbContent" …) at the fake: writes
    // "<key>=http://127.0.0.1:<port>" into this home's settings file.
    void pointHostAt(const QString& key, const FakeHttpService& fake) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldConfig, m_oldRegistry;
    bool m_hadHome = false, m_hadConfig = false, m_hadRegistry = false;
};

} // namespace testsupport
