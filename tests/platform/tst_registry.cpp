/*
 * Checks platform::TRegistry, a store of keys and named text values kept in INI files, with one
 * file for the machine and one per user. Before a test runs, init supplies a new temporary home, a
 * scripted prompt and administrator rights; cleanup takes them away and fails a test that left a
 * shown message uncleared. Tests usually write through one instance, then read through a second
 * one or compare the file's raw bytes. A test that provokes a refused write compares the recorded
 * messages and must then call clearRecord itself.
 */
#include "platform/Privileges.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

namespace {

const QString kQv =
    QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\Qv");

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::ScriptedPrompt> m_prompt;
    std::unique_ptr<testsupport::TempHome> m_home;

    // Raw bytes of the machine file, so a test can show that a refused write changed nothing, not
    // even layout or line ends.
    QByteArray registryBytes() const { return m_home->read("machine/registry.ini"); }

private slots:
    void init()
    {
        m_home = std::make_unique<testsupport::TempHome>();
        m_prompt = std::make_unique<testsupport::ScriptedPrompt>();
        // Tests run with administrator rights unless they switch the override off, because writing
        // to the machine file depends on it.
        platform::testing::setAdminOverride(true);
    }
    void cleanup()
    {
        platform::testing::setAdminOverride(std::nullopt);
        // The texts are copied before the prompt is destroyed, and compared after it, because a
        // failing QVERIFY2 returns at once and would otherwise skip the reset.
        const QStringList shown = m_prompt->texts(); // messages left over were not expected
        m_prompt->verifyDone();
        m_prompt.reset();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(" | ")));
        m_home.reset();
    }

    void machineAndUserFiles()
    {
        QCOMPARE(platform::registryFile(), m_home->file("machine/registry.ini"));
        QCOMPARE(platform::registryFile("HKEY_LOCAL_MACHINE"), m_home->file("machine/registry.ini"));
        QCOMPARE(platform::registryFile("HKEY_CURRENT_USER"), m_home->file(".config/Textorian/registry.ini"));
        const QByteArray machine = qgetenv("TEXTORIAN_REGISTRY");
        // The variable is put back before the comparison, so a mismatch cannot leave the built-in
        // default path active for later code.
        qunsetenv("TEXTORIAN_REGISTRY"); // TempHome restores it
        const QString machineDefault = platform::registryFile();
        qputenv("TEXTORIAN_REGISTRY", machine);
        QCOMPARE(machineDefault, QString("/etc/textorian/registry.ini"));

        // HOME is saved and restored by hand, also before the comparison. With XDG_CONFIG_HOME
        // unset, the user file is expected under HOME's .config folder.
        const bool hadHome = qEnvironmentVariableIsSet("HOME");
        const QByteArray oldHome = qgetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME"); // TempHome restores it
        qputenv("HOME", m_home->file("user").toLocal8Bit());
        const QString fallback = platform::registryFile("HKEY_CURRENT_USER");
        if (hadHome)
            qputenv("HOME", oldHome);
        else
            qunsetenv("HOME");
        QCOMPARE(fallback, m_home->file("user/.config/Textorian/registry.ini"));
    }

    void machineValuesReachEveryUserButOnlyAnAdministratorWrites()
    {
        {
            // The inner scope ends the administrator's instance before the rights are withdrawn,
            // so what follows depends on the file alone.
            platform::TRegistry admin;
            QVERIFY(admin.OpenKey(kQv, true));
            QVERIFY(admin.WriteStrings({{"ID_v", "hash"}, {"ID_Path", "/srv/print.log"}}));
        }
        QVERIFY(QFileInfo(platform::registryFile()).permissions().testFlag(QFile::ReadOther));
        // Another user's session: its own configuration folder, the same machine file.
        qputenv("XDG_CONFIG_HOME", m_home->file("other/.config").toLocal8Bit());
        platform::testing::setAdminOverride(false);
        const QByteArray before = registryBytes();
        platform::TRegistry user;
        QVERIFY(user.OpenKeyReadOnly(kQv));
        QCOMPARE(user.ReadString("ID_v"), QString("hash"));
        QCOMPARE(user.ReadString("ID_Path"), QString("/srv/print.log"));

        // Opening an existing key with the create flag succeeds without administrator rights; the
        // refusal comes with the write. Creating a new key, tried below, fails already in OpenKey.
        QVERIFY(user.OpenKey(kQv, true));
        QVERIFY(!user.WriteString("ID_Path", "/tmp/mine.log"));
        QVERIFY(!user.WriteStrings({{"ID_v", "x"}, {"ID_Path", "y"}}));
        QVERIFY(!user.DeleteValue("ID_v"));
        QVERIFY(!user.OpenKey("\\Software\\New", true));
        // Four calls were refused but two messages appear: WriteStrings reports its first value,
        // ID_v, and not ID_Path as well, while DeleteValue and OpenKey fail silently.
        QCOMPARE(m_prompt->texts(),
                 (QStringList{"Failed to set data for 'ID_Path'", "Failed to set data for 'ID_v'"}));
        m_prompt->clearRecord();
        QCOMPARE(registryBytes(), before);

        // The user's own values stay with the user.
        platform::TRegistry own("HKEY_CURRENT_USER");
        // Still without administrator rights: this root is writable, and its file follows the
        // XDG_CONFIG_HOME set above.
        QVERIFY(own.OpenKey("\\Software\\Textorian", true));
        QVERIFY(own.WriteString("a", "1"));
        QVERIFY(QFileInfo::exists(m_home->file("other/.config/Textorian/registry.ini")));
    }

    void missingKey()
    {
        platform::TRegistry reg;
        QVERIFY(!reg.KeyExists(kQv));
        // A failed open leaves no current key, so reads give an empty string, and looking for a
        // key must not create the file.
        QVERIFY(!reg.OpenKey(kQv, false));
        QVERIFY(!reg.OpenKeyReadOnly(kQv));
        QVERIFY(reg.CurrentPath().isEmpty());
        QCOMPARE(reg.ReadString("ID_v"), QString());
        QVERIFY(!reg.ValueExists("ID_v"));
        QVERIFY(!QFileInfo::exists(platform::registryFile()));
    }

    void createWriteAndRead()
    {
        {
            platform::TRegistry reg;
            QVERIFY(reg.OpenKey(kQv, true));
            QCOMPARE(reg.CurrentPath(), "HKEY_LOCAL_MACHINE" + kQv);
            QVERIFY(reg.KeyExists(kQv));
            QVERIFY(reg.WriteString("ID_v", "Пароль 1"));
            QVERIFY(reg.WriteString("ID_Path", "/home/user/печать.log"));
            reg.CloseKey();
            QVERIFY(reg.CurrentPath().isEmpty());
        }
        // The full key path, root included, is the section header, and lines end in CRLF. ID_v
        // comes first although ID_Path would sort before it: values stand in the order they were
        // written.
        QVERIFY(registryBytes().startsWith(
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\"
            "OptionalComponents\\Qv]\r\nID_v="));

        platform::TRegistry reg;
        QVERIFY(reg.OpenKeyReadOnly(kQv));
        QCOMPARE(reg.ReadString("ID_v"), QString("Пароль 1"));
        // Value names match without regard to case.
        QCOMPARE(reg.ReadString("id_path"), QString("/home/user/печать.log"));
        QVERIFY(reg.ValueExists("ID_v"));
        QVERIFY(!reg.ValueExists("Other"));
        QCOMPARE(reg.ReadString("Other"), QString());
    }

    void keyWithoutValuesExists()
    {
        platform::TRegistry reg;
        QVERIFY(reg.OpenKey(kQv, true));
        reg.CloseKey();
        // A key stays known after CloseKey even though nothing was written into it.
        QVERIFY(reg.KeyExists(kQv));
        QVERIFY(reg.KeyExists("\\software\\microsoft")); // a parent of an existing key
        // Paths match by whole components: "Micro" is a prefix of "Microsoft" but not a key.
        QVERIFY(!reg.KeyExists("\\Software\\Micro"));
        QVERIFY(reg.OpenKeyReadOnly(kQv));
        QCOMPARE(reg.ReadString("ID_v"), QString());
    }

    void readOnlyKeyRefusesWrites()
    {
        {
            platform::TRegistry reg;
            QVERIFY(reg.OpenKey(kQv, true));
            QVERIFY(reg.WriteString("ID_v", "secret"));
        }
        const QByteArray before = registryBytes();
        platform::TRegistry reg;
        QVERIFY(reg.OpenKeyReadOnly(kQv));
        QVERIFY(!reg.WriteString("ID_v", "changed"));
        QVERIFY(!reg.WriteString("ID_Path", "/tmp/x.log"));
        QVERIFY(!reg.DeleteValue("ID_v"));
        // The refused DeleteValue adds no message, so two texts stand for three refused calls.
        QCOMPARE(m_prompt->texts(),
                 (QStringList{"Failed to set data for 'ID_v'", "Failed to set data for 'ID_Path'"}));
        m_prompt->clearRecord();
        QCOMPARE(registryBytes(), before);
        QCOMPARE(reg.ReadString("ID_v"), QString("secret"));
    }

    void writeWithoutOpenKeyFails()
    {
        platform::TRegistry reg;
        // Without an open key the write returns false and shows the same message as a read-only
        // key, and no file appears.
        QVERIFY(!reg.WriteString("ID_v", "x"));
        QCOMPARE(m_prompt->texts(), QStringList{"Failed to set data for 'ID_v'"});
        m_prompt->clearRecord();
        QVERIFY(!QFileInfo::exists(platform::registryFile()));
    }

    void valuesKeepTheirExactText_data()
    {
        // The rows hold text that an INI reader could trim, unquote or cut at a separator.
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks at the ends") << "  a b  ";
        QTest::newRow("quotes") << "\"quoted\"";
        QTest::newRow("single quotes") << "'x'";
        QTest::newRow("equals and semicolon") << "a=b;c";
        QTest::newRow("empty") << "";
    }
    void valuesKeepTheirExactText()
    {
        QFETCH(QString, value);
        platform::TRegistry reg;
        QVERIFY(reg.OpenKey(kQv, true));
        QVERIFY(reg.WriteString("ID_v", value));
        // The first instance still has the key open, so a written value must be visible to others
        // without waiting for CloseKey.
        platform::TRegistry other;
        QVERIFY(other.OpenKeyReadOnly(kQv));
        QCOMPARE(other.ReadString("ID_v"), value);
    }

    void relativeKeysAndRoots()
    {
        platform::TRegistry reg;
        // A leading backslash starts at the root; without one the path continues from the open
        // key. "\Software" followed by "Textorian\Options" therefore gives
        // \Software\Textorian\Options, which the absolute open below finds again.
        QVERIFY(reg.OpenKey("\\Software", true));
        QVERIFY(reg.OpenKey("Textorian\\Options", true)); // relative to the open key
        QCOMPARE(reg.CurrentPath(), QString("HKEY_LOCAL_MACHINE\\Software\\Textorian\\Options"));
        QVERIFY(reg.WriteString("a", "1"));
        QVERIFY(reg.OpenKey("\\Software\\Textorian\\Options", false));
        QCOMPARE(reg.ReadString("a"), QString("1"));

        platform::TRegistry user("HKEY_CURRENT_USER");
        // The same path under the other root is a separate key: it has to be created, and it does
        // not see the value "a" written above.
        QVERIFY(!user.OpenKey("\\Software\\Textorian\\Options", false));
        QVERIFY(user.OpenKey("\\Software\\Textorian\\Options", true));
        QCOMPARE(user.ReadString("a"), QString());
    }

    void deleteValue()
    {
        platform::TRegistry reg;
        QVERIFY(reg.OpenKey(kQv, true));
        QVERIFY(reg.WriteString("ID_v", "1"));
        QVERIFY(reg.WriteString("ID_Path", "2"));
        // Deletion ignores the case of the name and leaves the neighbouring value alone. Deleting
        // again returns false, without a message, or cleanup would fail.
        QVERIFY(reg.DeleteValue("id_v"));
        QVERIFY(!reg.ValueExists("ID_v"));
        QCOMPARE(reg.ReadString("ID_Path"), QString("2"));
        QVERIFY(!reg.DeleteValue("ID_v"));
    }
};

TEXTORIAN_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
