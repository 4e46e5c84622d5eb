/*
 * Checks the two INI classes, MyIniFiles::TIniFile and IniFiles::TIniFile, down to the bytes they
 * leave on disk. Most tests put a file in place with setBytes, work on it through an INI object,
 * and compare the values read or the result of bytes(). init gives each run its own folder and a
 * scripted prompt that records error boxes; cleanup fails the run if any message is still
 * recorded, so a test that provokes errors must compare them and then call clearRecord. Write
 * failures are switched on through platform::testing and switched off again in cleanup. The later
 * tests let threads and separate processes write one file at the same time.
 */
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QProcess>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Picks the class a data row runs against. The two differ in how much they return: values up to
// 32768 characters against 2047, and key lists of 32768 characters against 16384.
enum class Flavour
{
    My,
    Standard
};

// Hands out either class through their common base, so one test body serves both; the caller owns
// the object. Making it touches no file, and the path need not exist yet.
std::unique_ptr<platform::TCustomIniFile> makeIni(Flavour f, const QString& path)
{
    if (f == Flavour::My)
        return std::make_unique<MyIniFiles::TIniFile>(path);
    return std::make_unique<IniFiles::TIniFile>(path);
}

// "Иванов" and "ООО Ромашка" as windows-1251 bytes, written out by hand.
const QByteArray kIvanovCp1251("\xC8\xE2\xE0\xED\xEE\xE2");
// One byte per character: 11 characters give 11 bytes, with the blank as 0x20.
const QByteArray kRomashkaCp1251("\xCE\xCE\xCE \xD0\xEE\xEC\xE0\xF8\xEA\xE0");

} // namespace

// Lets Flavour be a column type for QTest::addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Flavour)

class TestIniFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::ScriptedPrompt> m_prompt;
    // Replaced before each test and each data row, so no file carries over from one row to the
    // next.
    std::unique_ptr<testsupport::TempHome> m_home;
    // The path of Textorian.ini inside m_home; the file does not exist until a test writes it.
    QString m_path;

    // The raw content, read past the INI classes, so line ends, encoding and untouched lines can
    // be compared byte for byte.
    QByteArray bytes() const { return m_home->read("Textorian.ini"); }
    // Writes the bytes exactly as given, which lets a test set up layouts the INI classes would
    // not produce themselves, such as LF line ends or damaged text.
    void setBytes(const QByteArray& b) const { m_home->write("Textorian.ini", b); }

private slots:
    // QtTest calls this before each test function and, for data-driven ones, before each row.
    void init()
    {
        m_home = std::make_unique<testsupport::TempHome>();
        m_path = m_home->file("Textorian.ini");
        m_prompt = std::make_unique<testsupport::ScriptedPrompt>();
    }
    // Runs after each row, also when a check in the test failed and returned early.
    void cleanup()
    {
        // The failure setting is not tied to any object, so a test that left it on would make the
        // writes of the next one fail too.
        platform::testing::clearWriteFailure();
        // Copied out first because the prompt is destroyed before the check. QVERIFY2 returns on
        // failure, and by then the scripted prompt must already be gone.
        const QStringList shown = m_prompt->texts(); // messages left over were not expected
        m_prompt->verifyDone();
        m_prompt.reset();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(" | ")));
        m_home.reset();
    }

    // ---- permissions ----

    // A settings file the user made readable by others becomes the user's alone when a
    // token, key or password is written into it; other values leave it as it is.
    void secretMakesTheFileTheUsersAlone_data()
    {
        // The rows differ in the key name alone, as the value written is the same for all of them:
        // the name decides whether the file is tightened.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("tightened");
        QTest::newRow("token") << u"TokenCRPT"_s << true;
        QTest::newRow("api key") << u"ApiKey"_s << true;
        QTest::newRow("password") << u"AdminPassword"_s << true;
        QTest::newRow("ordinary value") << u"PathSuz"_s << false;
    }
    void secretMakesTheFileTheUsersAlone()
    {
        QFETCH(QString, key);
        QFETCH(bool, tightened);
        setBytes("[CRPT]\r\nINN=7707083893\r\n");
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions open = owner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(m_path, open));
        IniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString(u"CRPT"_s, key, u"value-0123456789"_s));
        // Qt reports the rights of the current user in separate User bits next to the Owner bits.
        // Masking them out leaves owner, group and others to compare.
        QCOMPARE(QFile::permissions(m_path) & ~(QFile::ReadUser | QFile::WriteUser),
                 tightened ? owner : open);
        QCOMPARE(ini.ReadString(u"CRPT"_s, key, QString()), u"value-0123456789"_s);
        // A new file is the user's alone from the start.
        IniFiles::TIniFile fresh(m_home->file("new.ini"));
        QVERIFY(fresh.WriteString(u"A"_s, u"B"_s, u"c"_s));
        QCOMPARE(QFile::permissions(m_home->file("new.ini")) & ~(QFile::ReadUser | QFile::WriteUser), owner);
    }

    // ---- values and limits ----

    void valueLengthLimits_data()
    {
        // The columns give the characters written and those expected back. 2047, 3000, 32768 and
        // 40000 lie at, above or between the two limits, so a limit that is off by one fails a
        // row.
        QTest::addColumn<Flavour>("flavour");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        QTest::newRow("MyIniFiles 3000") << Flavour::My << 3000 << 3000;
        QTest::newRow("standard 3000") << Flavour::Standard << 3000 << 2047;
        QTest::newRow("MyIniFiles 32768") << Flavour::My << 32768 << 32768;
        QTest::newRow("MyIniFiles 40000") << Flavour::My << 40000 << 32768;
        QTest::newRow("standard 2047") << Flavour::Standard << 2047 << 2047;
    }
    // The limits apply to reading alone: a 3000-character value reads back as 2047 through the
    // standard class, yet the file holds all 3000.
    void valueLengthLimits()
    {
        QFETCH(Flavour, flavour);
        QFETCH(int, written);
        QFETCH(int, read);
        // Mixes Cyrillic and Latin letters, starting with Ж, b, c, Ж. Each is one byte in
        // windows-1251, so a limit counted in characters and one counted in bytes give the same
        // cut.
        QString value;
        for (int i = 0; i < written; ++i)
            value += QChar(i % 3 == 0 ? u'Ж' : char16_t(u'a' + i % 26));
        auto ini = makeIni(flavour, m_path);
        QVERIFY(ini->WriteString("CRPT", "TokenCRPT", value));
        QCOMPARE(ini->ReadString("CRPT", "TokenCRPT", ""), value.left(read));
        QStringList values;
        // The limit covers the value alone; the key name and the equals sign in front do not use
        // up any of it.
        ini->ReadSectionValues("CRPT", values);
        QCOMPARE(values, QStringList{"TokenCRPT=" + value.left(read)});
        // Whole on disk.
        QVERIFY(bytes().contains(platform::toCp1251(value)));
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // No row writes -77, so getting it back proves that the default was used and not a parsed
        // number.
        const int def = -77;
        QTest::newRow("0x1") << "0x1" << 1;
        QTest::newRow("0X1F") << "0X1F" << 31;
        QTest::newRow("0xff lower") << "0xff" << 255;
        QTest::newRow("$10") << "$10" << 16;
        // All 32 bits set are taken as a signed number, hence -1; the next row needs a 33rd bit
        // and falls back to the default.
        QTest::newRow("0xFFFFFFFF") << "0xFFFFFFFF" << -1;
        QTest::newRow("0x100000000 overflow") << "0x100000000" << def;
        QTest::newRow("0x alone") << "0x" << def;
        QTest::newRow("0xG") << "0xG" << def;
        QTest::newRow("decimal") << "180" << 180;
        QTest::newRow("leading zero") << "007" << 7;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus") << "+5" << 5;
        QTest::newRow("blanks around") << "  42  " << 42;
        QTest::newRow("max") << "2147483647" << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot
        // be formed from an int literal.
        QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("overflow") << "2147483648" << def;
        QTest::newRow("far overflow") << "99999999999999999999" << def;
        QTest::newRow("empty") << "" << def;
        QTest::newRow("yes") << "yes" << def;
        QTest::newRow("trailing letters") << "12abc" << def;
        QTest::newRow("float") << "1.5" << def;
        QTest::newRow("sign only") << "-" << def;
        QTest::newRow("inner blank") << "1 2" << def;
        // The pair of quotes is already gone when the text is parsed, as it is with ReadString.
        QTest::newRow("quoted") << "\"12\"" << 12;
    }
    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("Skaner", "UseCOMSkaner", text));
        QCOMPARE(ini.ReadInteger("Skaner", "UseCOMSkaner", -77), expected);
        QCOMPARE(ini.ReadInteger("Skaner", "Missing", -77), -77);
    }

    // Booleans are stored as 1 and 0. The expected bytes also fix the layout of a new file: CRLF
    // line ends and one empty line between sections.
    void integersAndBooleansAreWrittenAsText()
    {
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteInteger("Application", "hOsu", -180));
        QVERIFY(ini.WriteBool("Application", "Progress", true));
        QVERIFY(ini.WriteBool("Skaner", "AndServer", false));
        QCOMPARE(bytes(),
                 QByteArray("[Application]\r\nhOsu=-180\r\nProgress=1\r\n\r\n[Skaner]\r\nAndServer=0\r\n"));
        QCOMPARE(ini.ReadInteger("Application", "hOsu", 0), -180);
    }

    // Any number other than zero is true, hexadecimal included; text that is no number, an empty
    // value, a missing key and a missing file all give the caller's default. The yes rows run with
    // both defaults to show that the default itself comes through.
    void readBool_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        QTest::newRow("0 unticks") << QByteArray("[Application]\r\nProgress=0\r\n") << true << false;
        QTest::newRow("yes gives the default true")
            << QByteArray("[Application]\r\nProgress=yes\r\n") << true << true;
        QTest::newRow("yes gives the default false")
            << QByteArray("[Application]\r\nProgress=yes\r\n") << false << false;
        QTest::newRow("1") << QByteArray("[Application]\r\nProgress=1\r\n") << false << true;
        QTest::newRow("2 counts as true") << QByteArray("[Application]\r\nProgress=2\r\n") << false << true;
        QTest::newRow("0x0") << QByteArray("[Application]\r\nProgress=0x0\r\n") << true << false;
        QTest::newRow("empty") << QByteArray("[Application]\r\nProgress=\r\n") << true << true;
        QTest::newRow("missing key") << QByteArray("[Application]\r\nOther=0\r\n") << true << true;
        QTest::newRow("no file") << QByteArray() << true << true;
    }
    void readBool()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        // An empty column means that no file is created at all, which is the "no file" row.
        if (!file.isEmpty())
            setBytes(file);
        IniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadBool("Application", "Progress", defaultValue), expected);
    }

    // Nothing here may fail or create the file: erasing from a missing file counts as done, and
    // UpdateFile has nothing to write.
    void missingFileGivesDefaults()
    {
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("Ovner", "INN", "def"), QString("def"));
        QCOMPARE(ini.ReadInteger("Application", "hOsu", 180), 180);
        // The lists start with a stale entry because the reading methods must empty them even when
        // there is nothing to put in.
        QStringList list{"stale"};
        ini.ReadSections(list);
        QVERIFY(list.isEmpty());
        list = QStringList{"stale"};
        ini.ReadSection("Ovner", list);
        QVERIFY(list.isEmpty());
        QVERIFY(!ini.SectionExists("Ovner"));
        QVERIFY(!ini.ValueExists("Ovner", "INN"));
        QVERIFY(ini.EraseSection("Ovner"));
        ini.DeleteKey("Ovner", "INN");
        ini.UpdateFile();
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // ---- names ----

    void cyrillicSectionsIgnoreCase()
    {
        // 5000 characters running through the 32 capitals from А to Я, longer than the standard
        // class would return, so the MyIniFiles class is needed here.
        QString longValue;
        for (int i = 0; i < 5000; ++i)
            longValue += QChar(u'А' + i % 32);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("7701234567", "Получатель", longValue));
        // Ё and ё lie outside the run of the other Cyrillic letters, in windows-1251 (A8 and B8)
        // as in Unicode, so folding case by a fixed distance would miss them.
        QVERIFY(ini.WriteString("ООО Ромашка", "Ёлка", "Иванов"));
        QCOMPARE(ini.ReadString("7701234567", "ПОЛУЧАТЕЛЬ", ""), longValue);
        QCOMPARE(ini.ReadString("ооо ромашка", "ёЛКА", ""), QString("Иванов"));
        QCOMPARE(ini.ReadString("ООО РОМАШКА", "ЁЛКА", ""), QString("Иванов"));
        // Writing under another case replaces the value in place.
        QVERIFY(ini.WriteString("ооо РОМАШКА", "ёлка", "Петров"));
        // The spelling of the first write stays for both names; the later write under another case
        // changes nothing but the value.
        QStringList sections;
        ini.ReadSections(sections);
        QCOMPARE(sections, (QStringList{"7701234567", "ООО Ромашка"}));
        QStringList values;
        ini.ReadSectionValues("ООО Ромашка", values);
        QCOMPARE(values, QStringList{"Ёлка=Петров"});
        QVERIFY(bytes().endsWith("\r\n[" + kRomashkaCp1251 +
                                 "]\r\n\xA8\xEB\xEA\xE0=\xCF\xE5\xF2\xF0\xEE\xE2\r\n"));
    }

    // A key may hold dots, colons, blanks, brackets and semicolons as long as it does not begin
    // like a section or a comment, and a value may hold further equals signs because the first one
    // splits the line.
    void keysWithAnyCharacters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << "01.02.2024"
                              << "10";
        QTest::newRow("date and time") << "01.02.2024 12:30:05"
                                       << "x";
        QTest::newRow("colons") << "a:b:c"
                                << "c:d";
        QTest::newRow("blanks inside") << "Ключ с пробелами"
                                       << "значение с пробелами";
        QTest::newRow("group suffix") << "Manufactureshoes"
                                      << "Фабрика \"Заря\", г. Москва";
        QTest::newRow("brackets") << "k[1]"
                                  << "[v]";
        QTest::newRow("semicolon inside") << "a;b"
                                          << "c;d";
        QTest::newRow("equals in value") << "url"
                                         << "https://x/?a=1&b=2";
    }
    void keysWithAnyCharacters()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("Keys", key, value));
        // A second key behind the first shows that the odd line ends where it should and does not
        // swallow its neighbour.
        QVERIFY(ini.WriteString("Keys", "after", "1"));
        QCOMPARE(ini.ReadString("Keys", key, "default"), value);
        QStringList keys;
        ini.ReadSection("Keys", keys);
        QCOMPARE(keys, (QStringList{key, "after"}));
        // The line stands in the file as key=value with no quoting or escaping added.
        QVERIFY(bytes().contains("\r\n" + platform::toCp1251(key + "=" + value) + "\r\n"));
    }

    // A name that could never be read back as written is refused where it is written:
    // nothing reaches the file, however often it is tried, and the writes of several
    // values that hold one write none of them.
    void namesThatCannotBeReadBackAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // A bracket would end the section name early and an equals sign the key; a key that starts
        // with a bracket or a semicolon would be read as a section or a comment.
        QTest::newRow("\"]\" in a section") << "Ovner]x"
                                            << "INN";
        QTest::newRow("\"=\" in a key") << "Ovner"
                                        << "a=b";
        QTest::newRow("key starting as a section") << "Ovner"
                                                   << "[Other]";
        QTest::newRow("key starting as a comment") << "Ovner"
                                                   << "; note";
    }
    void namesThatCannotBeReadBackAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QByteArray file = "[Ovner]\r\nINN=7701234567\r\n";
        setBytes(file);
        for (Flavour f : {Flavour::My, Flavour::Standard}) {
            auto ini = makeIni(f, m_path);
            for (int attempt = 0; attempt < 2; ++attempt)
                QVERIFY(!ini->WriteString(section, key, "1"));
            QVERIFY(!ini->lastError().isEmpty());
            // The cast is unchecked and relies on both classes deriving from TProfileIniFile,
            // which offers WriteStrings.
            auto* profile = static_cast<platform::TProfileIniFile*>(ini.get());
            // INN is a valid name and comes first, yet it must stay unwritten: the names have to
            // be checked before any value goes to the file.
            QVERIFY(!profile->WriteStrings(section, {{"INN", "0000000000"}, {key, "1"}}));
            QCOMPARE(bytes(), file);
        }
        // Two classes, each with two single writes and one joint write, give 2 x 3 = 6 messages.
        QCOMPARE(m_prompt->texts(), QStringList(6, "Unable to write to " + m_path));
        m_prompt->clearRecord();
    }

    // Each row is one raw line in section S. Blanks and tabs around name and value are dropped,
    // and then one pair of equal quotes around the whole value, so a value that needs outer blanks
    // must be quoted.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around name and value") << QByteArray("  Key  =  value  ") << "key"
                                                      << "value";
        QTest::newRow("tab") << QByteArray("\tKey\t=\tvalue\t") << "Key"
                             << "value";
        QTest::newRow("inner blanks kept") << QByteArray("Key=a  b") << "Key"
                                           << "a  b";
        QTest::newRow("double quotes") << QByteArray("Key=\" padded \"") << "Key"
                                       << " padded ";
        QTest::newRow("single quotes") << QByteArray("Key='x'") << "Key"
                                       << "x";
        QTest::newRow("mismatched quotes kept") << QByteArray("Key=\"x'") << "Key"
                                                << "\"x'";
        // A single quote character is both first and last here, but it is not a pair, so it stays.
        QTest::newRow("one quote kept") << QByteArray("Key=\"") << "Key"
                                        << "\"";
        QTest::newRow("inner quotes kept") << QByteArray("Key=a \"b\" c") << "Key"
                                           << "a \"b\" c";
        // With two quotes on either side the outer pair goes and the inner one remains as part of
        // the value.
        QTest::newRow("only one pair removed") << QByteArray("Key=\"\"x\"\"") << "Key"
                                               << "\"x\"";
        QTest::newRow("no escaping") << QByteArray("Key=a\\nb\\\\") << "Key"
                                     << "a\\nb\\\\";
        // A line without an equals sign is still a key, with an empty value, so the default is not
        // used; the comment line in the last row does give the default.
        QTest::newRow("no equals sign") << QByteArray("Key") << "Key"
                                        << "";
        QTest::newRow("empty value") << QByteArray("Key=") << "Key"
                                     << "";
        QTest::newRow("second equals kept") << QByteArray("Key==x=") << "Key"
                                            << "=x=";
        QTest::newRow("comment is no key") << QByteArray(";Key=x") << ";Key"
                                           << "default";
    }
    void readingRules()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        setBytes("[S]\r\n" + line + "\r\n");
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("S", key, "default"), expected);
        // The section name asked for is trimmed and compared without regard to case, just as the
        // names in the file are.
        QCOMPARE(ini.ReadString(" s ", key, "default"), expected);
    }

    // Lines above the first header belong to no section, and an empty section name does not reach
    // them either.
    void linesBeforeTheFirstSectionAreIgnored()
    {
        setBytes("Key=outside\r\n; note\r\n[S]\r\nOther=1\r\n");
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("", "Key", "d"), QString("d"));
        QCOMPARE(ini.ReadString("S", "Key", "d"), QString("d"));
        QStringList sections;
        ini.ReadSections(sections);
        QCOMPARE(sections, QStringList{"S"});
    }

    // Reading, writing and deleting act on the first line whose name matches. The listing methods
    // show both lines, but the values are looked up by name, which is why the second one reads
    // K=first.
    void duplicateKeysFirstWins()
    {
        setBytes("[S]\r\nk=first\r\nK=second\r\n");
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("S", "k", ""), QString("first"));
        QCOMPARE(ini.ReadString("S", "K", ""), QString("first"));
        QStringList list;
        ini.ReadSection("S", list);
        QCOMPARE(list, (QStringList{"k", "K"}));
        ini.ReadSectionValues("S", list);
        QCOMPARE(list, (QStringList{"k=first", "K=first"}));
        // Asked for as K, the write lands on the first line and keeps that line's own spelling, k.
        QVERIFY(ini.WriteString("S", "K", "new"));
        QCOMPARE(bytes(), QByteArray("[S]\r\nk=new\r\nK=second\r\n"));
        // Removes just the first of the two lines, so the second one becomes visible afterwards.
        ini.DeleteKey("S", "k");
        QCOMPARE(ini.ReadString("S", "k", ""), QString("second"));
    }

    // The later [s] counts as a repeat of [S]: its key b cannot be read and it is not listed.
    // EraseSection, in contrast, removes both blocks, or the second would surface once the first
    // was gone.
    void duplicateSectionsFirstWins()
    {
        setBytes("[S]\r\na=1\r\n[T]\r\n[s]\r\na=2\r\nb=3\r\n");
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("S", "a", ""), QString("1"));
        QCOMPARE(ini.ReadString("S", "b", "none"), QString("none"));
        QStringList sections;
        ini.ReadSections(sections);
        QCOMPARE(sections, (QStringList{"S", "T"}));
        QVERIFY(ini.EraseSection("S"));
        QCOMPARE(bytes(), QByteArray("[T]\r\n"));
    }

    // ---- writing ----

    void replacementKeepsEveryOtherByte_data()
    {
        // The columns give the file before, the section, key and value to write, and the exact
        // file after.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        const QByteArray head = "; Textorian settings\r\n\r\n[Application]\r\n";
        const QByteArray tail =
            "  ; keep me  \r\n\r\n\r\n[Ovner]\nINN = 7701234567 \n\n[CRPT]\r\nTokenCRPT=abc";
        // The replaced line is written afresh: the blanks around the equals sign go, and the key
        // keeps the file's spelling and not the caller's pdfdpi. The lines around it are copied as
        // bytes, odd blanks and mixed line ends included.
        QTest::newRow("CRLF line") << head + "LastGrupp=Обувь\r\nPdfDpi = 200 \r\n" + tail << "APPLICATION"
                                   << "pdfdpi"
                                   << "300" << head + "LastGrupp=Обувь\r\nPdfDpi=300\r\n" + tail;
        // The rewritten line ends in CRLF even in an LF file, while its neighbours keep their LF.
        QTest::newRow("LF line") << QByteArray("[Ovner]\nINN = 1 \nUser=x\n") << "Ovner"
                                 << "INN"
                                 << "2" << QByteArray("[Ovner]\nINN=2\r\nUser=x\n");
        // An unterminated last line gets a line end when it is replaced.
        QTest::newRow("last line without terminator") << QByteArray("[CRPT]\r\nTokenCRPT=abc") << "CRPT"
                                                      << "TokenCRPT"
                                                      << "def" << QByteArray("[CRPT]\r\nTokenCRPT=def\r\n");
        // The bare word counts as the key, so it is completed in place instead of a second line
        // being added.
        QTest::newRow("key without equals sign") << QByteArray("[S]\r\nflag\r\nz=1\r\n") << "S"
                                                 << "FLAG"
                                                 << "on" << QByteArray("[S]\r\nflag=on\r\nz=1\r\n");
        QTest::newRow("cp1251 bytes untouched")
            << QByteArray("[S]\r\nName=" + kIvanovCp1251 + "\r\nk=\x98\xFF\r\n") << "S"
            << "k"
            << "1" << QByteArray("[S]\r\nName=" + kIvanovCp1251 + "\r\nk=1\r\n");
    }
    void replacementKeepsEveryOtherByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        setBytes(before);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString(section, key, value));
        QCOMPARE(bytes(), after);
        QCOMPARE(ini.ReadString(section, key, ""), value);
    }

    // A new key goes behind the last non-empty line of its section, and a new section goes to the
    // end of the file, set off by an empty line.
    void appendingOrder_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << "Ovner"
                                  << "INN" << QByteArray("[Ovner]\r\nINN=v\r\n");
        // The comment counts as a non-empty line, so the key follows it, and the empty lines that
        // part the sections stay behind the key.
        QTest::newRow("key after the last non-empty line")
            << QByteArray("[A]\r\na=1\r\n; c\r\n\r\n\r\n[B]\r\nb=1\r\n") << "a"
            << "new" << QByteArray("[A]\r\na=1\r\n; c\r\nnew=v\r\n\r\n\r\n[B]\r\nb=1\r\n");
        QTest::newRow("key into an empty section") << QByteArray("[A]\r\n\r\n[B]\r\n") << "A"
                                                   << "k" << QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\n");
        QTest::newRow("key into the last section")
            << QByteArray("[A]\r\na=1\r\n[B]\r\nb=1\r\n") << "B"
            << "k" << QByteArray("[A]\r\na=1\r\n[B]\r\nb=1\r\nk=v\r\n");
        // The last line must be ended first, or the new key would run into it as a=1k=v.
        QTest::newRow("key after an unterminated line") << QByteArray("[A]\r\na=1") << "A"
                                                        << "k" << QByteArray("[A]\r\na=1\r\nk=v\r\n");
        QTest::newRow("key in an LF file") << QByteArray("[A]\na=1\n\n[B]\n") << "A"
                                           << "k" << QByteArray("[A]\na=1\nk=v\r\n\n[B]\n");
        QTest::newRow("section at the end") << QByteArray("[A]\r\na=1\r\n") << "B"
                                            << "k" << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n");
        QTest::newRow("section after an unterminated line")
            << QByteArray("[A]\r\na=1") << "B"
            << "k" << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n");
        // The file already ends in an empty line, so no second one is added.
        QTest::newRow("section after a trailing empty line")
            << QByteArray("[A]\r\na=1\r\n\r\n") << "B"
            << "k" << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n");
        QTest::newRow("section after lines outside sections")
            << QByteArray("; only a comment\n") << "B"
            << "k" << QByteArray("; only a comment\n\r\n[B]\r\nk=v\r\n");
    }
    void appendingOrder()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        // The "new file" row has no content before the write, so the class itself has to create
        // the file.
        if (!before.isEmpty())
            setBytes(before);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString(section, key, "v"));
        QCOMPARE(bytes(), after);
    }

    // The names are in no alphabetical order, so sorting anywhere would show. The second key is a
    // Latin a and the last one a Cyrillic а: they look alike but are two keys.
    void keysAndSectionsKeepTheirOrder()
    {
        MyIniFiles::TIniFile ini(m_path);
        const QStringList keys{"z", "a", "m", "Б", "а"};
        for (const QString& k : keys)
            QVERIFY(ini.WriteString("Second", k, k + k));
        for (const QString& k : keys)
            QVERIFY(ini.WriteString("First", k, k));
        // Replacing a value leaves the key at its place in the list and does not move it to the
        // end.
        QVERIFY(ini.WriteString("Second", "a", "again"));
        QStringList list;
        ini.ReadSections(list);
        QCOMPARE(list, (QStringList{"Second", "First"}));
        ini.ReadSection("Second", list);
        QCOMPARE(list, keys);
        ini.ReadSectionValues("Second", list);
        QCOMPARE(list, (QStringList{"z=zz", "a=again", "m=mm", "Б=ББ", "а=аа"}));
    }

    // CR and LF each turn into one blank, so a CRLF leaves two. Written as they are, the breaks
    // would start a new section called Evil inside the value.
    void lineBreaksInWrittenTextBecomeBlanks()
    {
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("S", "k\ney", "a\r\n[Evil]\r\nb"));
        QCOMPARE(ini.ReadString("S", "k ey", ""), QString("a  [Evil]  b"));
        QStringList sections;
        ini.ReadSections(sections);
        QCOMPARE(sections, QStringList{"S"});
    }

    // ---- encodings ----

    void cyrillicIsWindows1251OnDisk()
    {
        // No file exists yet, and a new one is written as windows-1251; № (B9), Ё (A8) and ё (B8)
        // check characters outside the main run of letters.
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("Ovner", "User", "Иванов"));
        QVERIFY(ini.WriteString("ООО Ромашка", "Ёё", "№ 5"));
        QCOMPARE(bytes(), QByteArray("[Ovner]\r\nUser=" + kIvanovCp1251 + "\r\n\r\n[" + kRomashkaCp1251 +
                                     "]\r\n\xA8\xB8=\xB9 5\r\n"));
    }

    void fileInTheOriginalsConventions()
    {
        // As users' existing files are: windows-1251, CRLF, sections per INN, long values.
        QByteArray longValue;
        // Runs through the bytes C0 to FF, which are the 64 letters from А to я in windows-1251,
        // for 3000 bytes in all.
        for (int i = 0; i < 3000; ++i)
            longValue += char(0xC0 + i % 64);
        const QByteArray file =
            "[Application]\r\nLastGrupp=\xCE\xE1\xF3\xE2\xFC\r\nPdfDpi=200\r\nProgress=0\r\n"
            "\r\n[Ovner]\r\nINN=7701234567\r\nUser=" +
            kIvanovCp1251 +
            "\r\n"
            "\r\n[7701234567]\r\ndateStopGS=05.03.2024\r\nNumberSF=17\r\nvetisGuid=" +
            longValue + "\r\n\r\n[Skaner]\r\nUseCOMSkaner=0x1\r\nCOM=COM3 \xF1\xEA\xE0\xED\xE5\xF0\r\n";
        setBytes(file);
        const QString longText = platform::fromCp1251(longValue);
        // Both classes are open on the same file and must agree on everything except how much of
        // the long value they return.
        MyIniFiles::TIniFile my(m_path);
        IniFiles::TIniFile standard(m_path);
        QCOMPARE(my.ReadString("Application", "LastGrupp", ""), QString("Обувь"));
        QCOMPARE(standard.ReadString("application", "lastgrupp", ""), QString("Обувь"));
        QCOMPARE(my.ReadString("Ovner", "User", ""), QString("Иванов"));
        // The value found under Ovner is itself the name of another section, so a mistake in
        // reading it makes the next lookups give their defaults.
        const QString inn = my.ReadString("Ovner", "INN", "");
        QCOMPARE(my.ReadDate(inn, "dateStopGS", QDate()), QDate(2024, 3, 5));
        QCOMPARE(my.ReadInteger(inn, "NumberSF", 1), 17);
        QCOMPARE(my.ReadString(inn, "vetisGuid", ""), longText);
        // 3000 characters are stored and the standard class stops at 2047, while the line before
        // expects the full text.
        QCOMPARE(standard.ReadString(inn, "vetisGuid", ""), longText.left(2047));
        QCOMPARE(my.ReadInteger("Skaner", "UseCOMSkaner", 0), 1);
        QCOMPARE(standard.ReadBool("Application", "Progress", true), false);
        QCOMPARE(my.ReadString("Skaner", "COM", ""), QString("COM3 сканер"));
        QStringList sections;
        my.ReadSections(sections);
        QCOMPARE(sections, (QStringList{"Application", "Ovner", "7701234567", "Skaner"}));

        // A write touches only its own line.
        QVERIFY(my.WriteString(inn, "NumberSF", "18"));
        // The expected file is the old one with a single value exchanged, so any re-encoding or
        // reformatting of the other lines fails here.
        QByteArray expected = file;
        expected.replace("NumberSF=17", "NumberSF=18");
        QCOMPARE(bytes(), expected);
    }

    // The three-byte mark at the start makes the file UTF-8. What is added later must be UTF-8 as
    // well, because windows-1251 bytes in it would no longer decode.
    void utf8FileIsReadAndKept()
    {
        const QByteArray file = "\xEF\xBB\xBF[Ovner]\r\nUser=" + QStringLiteral("Иванов").toUtf8() + "\r\n";
        setBytes(file);
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("ovner", "user", ""), QString("Иванов"));
        QVERIFY(ini.WriteString("Ovner", "Подпись", "Петров"));
        QVERIFY(ini.WriteString("Новая", "k", "ё"));
        QCOMPARE(bytes(), file + QStringLiteral("Подпись=Петров\r\n\r\n[Новая]\r\nk=ё\r\n").toUtf8());
        QCOMPARE(ini.ReadString("НОВАЯ", "K", ""), QString("ё"));
    }

    // The mark counts as no content, so the first section follows it directly without the empty
    // line that otherwise parts sections.
    void utf8FileWithOnlyTheMark()
    {
        setBytes("\xEF\xBB\xBF");
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("Ш", "k", "щ"));
        QCOMPARE(bytes(), "\xEF\xBB\xBF" + QStringLiteral("[Ш]\r\nk=щ\r\n").toUtf8());
    }

    void utf16FileIsReadAndKept()
    {
        // Low byte first, which is the order the mark FF FE announces.
        auto utf16 = [](const QString& s) {
            QByteArray b;
            for (QChar c : s) {
                b += char(c.unicode() & 0xFF);
                b += char(c.unicode() >> 8);
            }
            return b;
        };
        const QByteArray file = "\xFF\xFE" + utf16("[Ovner]\nUser=Иванов\r\n[Ж]\r\nk=1\r\n");
        setBytes(file);
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("OVNER", "USER", ""), QString("Иванов"));
        QCOMPARE(ini.ReadString("ж", "k", ""), QString("1"));
        QVERIFY(ini.WriteString("Ovner", "User", "Ли"));
        QVERIFY(ini.WriteString("Ж", "n", "2"));
        // The replaced line and the added one are UTF-16 too, their line ends included; a plain
        // one-byte CR LF would shift all that follows.
        QCOMPARE(bytes(), "\xFF\xFE" + utf16("[Ovner]\nUser=Ли\r\n[Ж]\r\nk=1\r\nn=2\r\n"));
    }

    void damagedUtf16FileIsNotWritten()
    {
        // A stray byte after the first line: every later character is out of step.
        const QByteArray file = QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12) + 'x' +
                                QByteArray("k\0=\0"
                                           "1\0\r\0\n\0",
                                           10);
        // The lengths 12 and 10 are given because the text holds zero bytes. With the stray byte,
        // 21 bytes follow the mark, an odd number that cannot be whole 16-bit characters.
        setBytes(file);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(!ini.WriteString("A", "n", "2"));
        QVERIFY(!ini.EraseSection("A"));
        ini.DeleteKey("A", "k"); // ignored
        QCOMPARE(bytes(), file);
        const QString message = "Unable to write to " + m_path;
        // Three calls but two messages: WriteString and EraseSection report the failure, while
        // DeleteKey has no result and stays silent.
        QCOMPARE(m_prompt->texts(), QStringList(2, message));
        QVERIFY(ini.lastError().startsWith(message));
        m_prompt->clearRecord();
    }

    void lineEndingsOfAnyKindAreRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("CRLF") << QByteArray("[A]\r\nk=v\r\n[B]\r\nm=w\r\n");
        QTest::newRow("LF") << QByteArray("[A]\nk=v\n[B]\nm=w\n");
        // The last line has no line end and must still be read as a full key and value.
        QTest::newRow("mixed, no final break") << QByteArray("[A]\r\nk=v\n[B]\r\nm=w");
    }
    void lineEndingsOfAnyKindAreRead()
    {
        QFETCH(QByteArray, file);
        setBytes(file);
        IniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("A", "k", ""), QString("v"));
        QCOMPARE(ini.ReadString("B", "m", ""), QString("w"));
        QStringList values;
        ini.ReadSectionValues("A", values);
        QCOMPARE(values, QStringList{"k=v"});
    }

    // ---- failures ----

    void failedWriteKeepsTheOldFile()
    {
        const QByteArray file = "[Ovner]\r\nINN=7701234567\r\n; comment\r\n";
        setBytes(file);
        // From here on the writes of this process are made to fail partway, until
        // clearWriteFailure.
        platform::testing::failWritesAfter(10);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(!ini.WriteString("Ovner", "INN", "0000000000"));
        QVERIFY(!ini.WriteString("New", "k", "v"));
        QVERIFY(!ini.WriteInteger("Ovner", "n", 1));
        QVERIFY(!ini.lastError().isEmpty());
        QVERIFY(!ini.EraseSection("Ovner"));
        ini.DeleteKey("Ovner", "INN"); // ignored
        QCOMPARE(bytes(), file);
        // Hidden files are listed as well, so a temporary file left behind by a failed write would
        // be found.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Textorian.ini"});
        const QString message = "Unable to write to " + m_path;
        // The two WriteString calls, WriteInteger and EraseSection each show one message;
        // DeleteKey shows none.
        QCOMPARE(m_prompt->texts(), QStringList(4, message));
        m_prompt->clearRecord();

        // The same object goes on working once writing is possible again, and a successful write
        // empties lastError.
        platform::testing::clearWriteFailure();
        QVERIFY(ini.WriteString("Ovner", "INN", "0000000000"));
        QVERIFY(ini.lastError().isEmpty());
        QCOMPARE(ini.ReadString("Ovner", "INN", ""), QString("0000000000"));
    }

    // With no file before the write, a failure must not leave an empty or partial one, which a
    // later start would take for the user's settings.
    void failedFirstWriteCreatesNoFile()
    {
        platform::testing::failWritesAfter(0);
        IniFiles::TIniFile ini(m_path);
        QVERIFY(!ini.WriteString("A", "k", "v"));
        QVERIFY(!QFileInfo::exists(m_path));
        QCOMPARE(m_prompt->texts(), QStringList{"Unable to write to " + m_path});
        m_prompt->clearRecord();
    }

    // The settings file holds the operator token: one the program creates is the
    // user's alone, while a file the user set up keeps the permissions given to it.
    void newFileIsOwnerOnlyAndAnExistingOneKeepsItsPermissions()
    {
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        const auto groupRead = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
        // Covers the owner, group and other bits and leaves out the User bits, which Qt fills in
        // for the current user.
        const auto mask = ownerOnly | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (Flavour f : {Flavour::My, Flavour::Standard}) {
            // The second class must start without a file as well, or it would inherit the
            // permissions the first round set.
            QFile::remove(m_path);
            auto ini = makeIni(f, m_path);
            QVERIFY(ini->WriteString("CRPT", "TokenCRPT", "secret"));
            QCOMPARE(QFile::permissions(m_path) & mask, ownerOnly);
            QVERIFY(QFile::setPermissions(m_path, groupRead));
            // TokenDate is not treated as a secret although its name begins with Token, so the
            // wider permissions stay. Writing TokenCRPT at this point would tighten them.
            QVERIFY(ini->WriteString("CRPT", "TokenDate", "01.01.2030 10:00:00"));
            QCOMPARE(QFile::permissions(m_path) & mask, groupRead);
        }
    }

    // The worker gets its result from WriteString and lastError and no box is shown; cleanup
    // checks that, since this test does not clear the record.
    void failureInAWorkerThreadIsNotShown()
    {
        platform::testing::failWritesAfter(0);
        bool ok = true;
        QString error;
        std::thread worker([&] {
            MyIniFiles::TIniFile ini(m_path);
            ok = ini.WriteString("CRPT", "TokenCRPT", "t");
            // Fetched inside the thread because the INI object lives there; the test reads both
            // variables after join, when the worker can no longer change them.
            error = ini.lastError();
        });
        worker.join();
        QVERIFY(!ok);
        QVERIFY(error.startsWith("Unable to write to " + m_path));
    }

    // The failed write still returns false; with ShowWriteErrors off, cleanup must find no
    // message.
    void writeErrorsCanBeSilenced()
    {
        platform::testing::failWritesAfter(0);
        MyIniFiles::TIniFile ini(m_path);
        ini.ShowWriteErrors = false;
        QVERIFY(!ini.WriteString("A", "k", "v"));
    }

    // A folder stands where the file should be: reading treats it as a missing file and gives the
    // default, while writing fails with the usual message.
    void aFolderInPlaceOfTheFileFails()
    {
        QVERIFY(QDir().mkpath(m_path));
        MyIniFiles::TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("A", "k", "d"), QString("d"));
        QVERIFY(!ini.WriteString("A", "k", "v"));
        QCOMPARE(m_prompt->texts(), QStringList{"Unable to write to " + m_path});
        m_prompt->clearRecord();
    }

    // ---- sections ----

    void eraseSectionAndDeleteKey()
    {
        // Erasing [B] takes everything up to the next header with it: its comment, its key and the
        // empty line at its end.
        setBytes("[A]\r\na=1\r\nb=2\r\n\r\n[B]\r\n; about b\r\nc=3\r\n\r\n[C]\r\nd=4\r\n");
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.SectionExists("b"));
        QVERIFY(ini.EraseSection("b"));
        QCOMPARE(bytes(), QByteArray("[A]\r\na=1\r\nb=2\r\n\r\n[C]\r\nd=4\r\n"));
        QVERIFY(!ini.SectionExists("B"));
        // Erasing a section that is not there counts as success and changes nothing.
        QVERIFY(ini.EraseSection("Missing"));
        ini.DeleteKey("a", "A");
        QCOMPARE(bytes(), QByteArray("[A]\r\nb=2\r\n\r\n[C]\r\nd=4\r\n"));
        ini.DeleteKey("A", "missing");
        ini.DeleteKey("Missing", "b");
        QCOMPARE(bytes(), QByteArray("[A]\r\nb=2\r\n\r\n[C]\r\nd=4\r\n"));
        QVERIFY(ini.EraseSection("C"));
        QCOMPARE(bytes(), QByteArray("[A]\r\nb=2\r\n\r\n"));
        // The empty line left behind by [C] serves as the separator, so [D] does not add another.
        QVERIFY(ini.WriteString("D", "e", "5"));
        QCOMPARE(bytes(), QByteArray("[A]\r\nb=2\r\n\r\n[D]\r\ne=5\r\n"));
    }

    void readSectionListsAndValues()
    {
        // Holds the lines a listing must handle: a comment and an empty line to skip, a key
        // without a value, a quoted path with blanks around it, and a section without keys.
        setBytes("[Sticker]\r\nTipLabel=3\r\n; comment\r\nPrintCZ\r\n\r\nPath = \"C:\\Labels\\a.fr3\" \r\n"
                 "Manufactureshoes=\xCE\xCE\xCE\r\n[Empty]\r\n\r\n[Skaner]\r\nCOM=COM1\r\n");
        IniFiles::TIniFile ini(m_path);
        QStringList list{"stale"};
        ini.ReadSection("STICKER", list);
        QCOMPARE(list, (QStringList{"TipLabel", "PrintCZ", "Path", "Manufactureshoes"}));
        // A key without an equals sign is listed with one, as PrintCZ=, and the path has lost its
        // quotes and outer blanks, as ReadString would give it.
        ini.ReadSectionValues("sticker", list);
        QCOMPARE(list,
                 (QStringList{"TipLabel=3", "PrintCZ=", "Path=C:\\Labels\\a.fr3", "Manufactureshoes=ООО"}));
        ini.ReadSections(list);
        QCOMPARE(list, (QStringList{"Sticker", "Empty", "Skaner"}));
        ini.ReadSection("Empty", list);
        QVERIFY(list.isEmpty());
        ini.ReadSectionValues("Missing", list);
        QVERIFY(list.isEmpty());
        QVERIFY(ini.SectionExists("Sticker"));
        QVERIFY(!ini.SectionExists("Empty")); // holds no key
        QVERIFY(ini.ValueExists("Sticker", "printcz"));
        QVERIFY(!ini.ValueExists("Sticker", "comment"));
        QVERIFY(!ini.ValueExists("Skaner", "TipLabel"));
        // Several sections from one reading: what ReadSectionValues gives each.
        QCOMPARE(
            ini.ReadSectionValuesOf({"skaner", "Missing", "Sticker", "Empty"}),
            (QList<QStringList>{{"COM=COM1"},
                                {},
                                {"TipLabel=3", "PrintCZ=", "Path=C:\\Labels\\a.fr3", "Manufactureshoes=ООО"},
                                {}}));
    }

    void listingLimits_data()
    {
        QTest::addColumn<Flavour>("flavour");
        QTest::addColumn<int>("keyRoom");
        // The keyRoom column is the number of characters a class has for the whole list of key
        // names, each name taking one more for its separator.
        QTest::newRow("MyIniFiles") << Flavour::My << 32768;
        QTest::newRow("standard") << Flavour::Standard << 16384;
    }
    void listingLimits()
    {
        QFETCH(Flavour, flavour);
        QFETCH(int, keyRoom);
        // 1,200 names of 20 characters: 25,201 characters listed with their separators.
        QStringList names;
        QByteArray file = "[Big]\r\n";
        for (int i = 0; i < 1200; ++i) {
            // Key_ and 16 digits padded with zeros make 20 characters, so a name takes 21 with its
            // separator: 1200 x 21 + 1 = 25201.
            names << QStringLiteral("Key_%1").arg(i, 16, 10, QLatin1Char('0'));
            file += names.back().toLatin1() + "=" + QByteArray::number(i) + "\r\n";
        }
        setBytes(file);
        auto ini = makeIni(flavour, m_path);
        QStringList listed;
        ini->ReadSection("Big", listed);
        if (25201 <= keyRoom) {
            QCOMPARE(listed, names);
        } else {
            // The names that fit whole, then the start of the next one.
            const int whole = (keyRoom - 2 - 20) / 21 + 1;
            // For 16384 two characters are set aside, leaving 16382: (16382 - 20) / 21 + 1 = 780
            // whole names, which use 16380, and the 2 characters left hold the start of the next
            // name.
            QCOMPARE(listed.size(), whole + 1);
            QCOMPARE(listed.mid(0, whole), names.mid(0, whole));
            QVERIFY(names[whole].startsWith(listed.back()));
            QVERIFY(listed.back().size() < 20);
        }
    }

    void sectionListingLimit()
    {
        // 1,000 section names of 20 characters do not fit into 16,384 characters.
        QByteArray file;
        for (int i = 0; i < 1000; ++i)
            file += QStringLiteral("[Sec_%1]\r\n").arg(i, 16, 10, QLatin1Char('0')).toLatin1();
        setBytes(file);
        for (Flavour f : {Flavour::My, Flavour::Standard}) {
            QStringList listed;
            makeIni(f, m_path)->ReadSections(listed);
            // The same sum as for keys: 780 whole names and the first two characters of the next,
            // for both classes alike, so the wider limit of MyIniFiles does not extend to section
            // names.
            QCOMPARE(listed.size(), 781);
            QCOMPARE(listed.back(), QString("Se"));
        }
    }

    // ---- binary, dates, floats ----

    void binaryStreams()
    {
        MyIniFiles::TIniFile ini(m_path);
        // The length is given because the first byte is zero and would end the text at once.
        QByteArray data("\x00\xFF\x10\xAB\x7F", 5);
        QBuffer source(&data);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Writing starts at the stream's current position, so the leading zero byte is skipped and
        // 4 of the 5 bytes are stored.
        source.seek(1);
        QVERIFY(ini.WriteBinaryStream("Bin", "Blob", &source));
        QCOMPARE(ini.ReadString("Bin", "Blob", ""), QString("FF10AB7F"));

        QByteArray target("xyz");
        QBuffer sink(&target);
        QVERIFY(sink.open(QIODevice::ReadWrite));
        sink.seek(3);
        QCOMPARE(ini.ReadBinaryStream("Bin", "Blob", &sink), 4);
        // The bytes go in at the current position and the position is put back there, so a caller
        // can read them straight away.
        QCOMPARE(sink.pos(), qint64(3));
        QCOMPARE(target, QByteArray("xyz\xFF\x10\xAB\x7F"));

        QVERIFY(ini.WriteString("Bin", "Lower", "0aff"));
        // Decoding stops at the first pair that is not hexadecimal: 01 is delivered, and the 02
        // behind zz is not.
        QVERIFY(ini.WriteString("Bin", "Broken", "01zz02"));
        QByteArray other;
        QBuffer b(&other);
        QVERIFY(b.open(QIODevice::ReadWrite));
        QCOMPARE(ini.ReadBinaryStream("Bin", "Lower", &b), 2);
        QCOMPARE(ini.ReadBinaryStream("Bin", "Missing", &b), 0);
        QCOMPARE(other, QByteArray("\x0A\xFF"));
        // The earlier reads left the position at 0, so without this step the next byte would
        // overwrite the first one.
        b.seek(2);
        QCOMPARE(ini.ReadBinaryStream("Bin", "Broken", &b), 1);
        QCOMPARE(other, QByteArray("\x0A\xFF\x01"));
    }

    // Fixes the default formats on disk, day first, two digits each, and a decimal comma, and
    // checks that the matching readers take them back.
    void writesDatesTimesFloats()
    {
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteDate("D", "Date", QDate(2024, 3, 5)));
        QVERIFY(ini.WriteDateTime("D", "DateTime", QDateTime(QDate(2024, 12, 31), QTime(7, 8, 9))));
        QVERIFY(ini.WriteTime("D", "Time", QTime(23, 5, 0)));
        QVERIFY(ini.WriteFloat("D", "Float", 1234.5));
        QCOMPARE(bytes(),
                 QByteArray("[D]\r\nDate=05.03.2024\r\nDateTime=31.12.2024 07:08:09\r\nTime=23:05:00\r\n"
                            "Float=1234,5\r\n"));
        QCOMPARE(ini.ReadDate("D", "Date", QDate()), QDate(2024, 3, 5));
        QCOMPARE(ini.ReadDateTime("D", "DateTime", QDateTime()),
                 QDateTime(QDate(2024, 12, 31), QTime(7, 8, 9)));
        QCOMPARE(ini.ReadTime("D", "Time", QTime()), QTime(23, 5, 0));
        QCOMPARE(ini.ReadFloat("D", "Float", 0), 1234.5);
    }

    void floatText_data()
    {
        // Up to 15 significant digits are written. From 0.00001 upwards small values stay in plain
        // notation, below that they get an exponent, as do values too large for 15 digits.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("half") << 1.5 << "1,5";
        QTest::newRow("negative") << -0.25 << "-0,25";
        // The sum is really 0.30000000000000004; the extra digits lie beyond the 15th and are
        // rounded away.
        QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << "0,3";
        QTest::newRow("smallest fixed") << 0.00001 << "0,00001";
        QTest::newRow("small") << 0.0000015 << "1,5E-6";
        QTest::newRow("15 integer digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("large") << 1e20 << "1E20";
        // The 18 digits are rounded to 15, ...345678 becoming ...346, and the exponent keeps the
        // size.
        QTest::newRow("large with digits") << 123456789012345678.0 << "1,23456789012346E17";
    }
    void floatText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteFloat("F", "v", value));
        QCOMPARE(ini.ReadString("F", "v", ""), text);
        // QCOMPARE allows doubles a tiny relative difference, which the E17 row needs because its
        // text has lost the last digits.
        QCOMPARE(ini.ReadFloat("F", "v", -1), text == "0,3" ? 0.3 : value);
    }

    // Comma and point are both accepted as the decimal separator, but a number may hold just one
    // of them and no blank inside. -9 is written by no row and so marks the default.
    void readFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("integer") << "42" << 42.0;
        QTest::newRow("negative") << "-0,75" << -0.75;
        QTest::newRow("exponent") << "1,5E3" << 1500.0;
        QTest::newRow("blanks") << "  2,5 " << 2.5;
        QTest::newRow("empty") << "" << -9.0;
        QTest::newRow("word") << "abc" << -9.0;
        QTest::newRow("two separators") << "1.000,5" << -9.0;
        QTest::newRow("thousands blank") << "1 000" << -9.0;
        QTest::newRow("infinity") << "inf" << -9.0;
    }
    void readFloat()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        IniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("F", "v", text));
        QCOMPARE(ini.ReadFloat("F", "v", -9.0), expected);
        QCOMPARE(ini.ReadFloat("F", "missing", -9.0), -9.0);
    }

    // Each row gives one text and what the three readers make of it; dd, ddt and dt stand for
    // "refused, default returned".
    void readDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QTime>("time");
        const QDate dd(2000, 1, 1);
        const QDateTime ddt(QDate(2001, 2, 3), QTime(4, 5, 6));
        const QTime dt(1, 2, 3);
        // A date alone suits ReadDateTime as well, which takes it as midnight, while ReadTime
        // refuses it.
        QTest::newRow("date") << "05.03.2024" << QDate(2024, 3, 5)
                              << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << dt;
        QTest::newRow("one-digit day and month")
            << "5.3.2024" << QDate(2024, 3, 5) << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << dt;
        // ReadDate does not cut the time off: a text with more than a date gives the default.
        QTest::newRow("date and time")
            << "05.03.2024 14:07:09" << dd << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << dt;
        QTest::newRow("date and short time")
            << "05.03.2024 9:07" << dd << QDateTime(QDate(2024, 3, 5), QTime(9, 7)) << dt;
        QTest::newRow("time") << "14:07:09" << dd << ddt << QTime(14, 7, 9);
        QTest::newRow("short time") << "8:30" << dd << ddt << QTime(8, 30);
        QTest::newRow("empty") << "" << dd << ddt << dt;
        QTest::newRow("no date") << "31.02.2024" << dd << ddt << dt;
        QTest::newRow("iso") << "2024-03-05" << dd << ddt << dt;
        // An impossible hour spoils the whole text; the valid date in front is not used on its
        // own.
        QTest::newRow("bad time") << "05.03.2024 25:00:00" << dd << ddt << dt;
        QTest::newRow("word") << "вчера" << dd << ddt << dt;
    }
    void readDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QDateTime, dateTime);
        QFETCH(QTime, time);
        MyIniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("D", "v", text));
        // The defaults passed here must stay equal to dd, ddt and dt in the data function, as the
        // rows expect exactly these values back.
        QCOMPARE(ini.ReadDate("D", "v", QDate(2000, 1, 1)), date);
        QCOMPARE(ini.ReadDateTime("D", "v", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))), dateTime);
        QCOMPARE(ini.ReadTime("D", "v", QTime(1, 2, 3)), time);
        QCOMPARE(ini.ReadDate("D", "missing", QDate(1999, 9, 9)), QDate(1999, 9, 9));
    }

    void formatsCanBeChanged()
    {
        MyIniFiles::TIniFile ini(m_path);
        // Formats belongs to the object and serves writing and reading alike, so the date written
        // in the new form is also read back by it.
        ini.Formats.shortDateFormat = "yyyy-MM-dd";
        ini.Formats.decimalSeparator = QLatin1Char('.');
        QVERIFY(ini.WriteDate("D", "d", QDate(2024, 3, 5)));
        QVERIFY(ini.WriteFloat("D", "f", 2.5));
        QCOMPARE(ini.ReadString("D", "d", ""), QString("2024-03-05"));
        QCOMPARE(ini.ReadString("D", "f", ""), QString("2.5"));
        QCOMPARE(ini.ReadDate("D", "d", QDate()), QDate(2024, 3, 5));
    }

    // ---- threads ----

    void twoThreadsWriteTheSameFile()
    {
        // 150 keys from each thread; a write that worked from an outdated copy of the file would
        // drop a key of the other thread, and the count of 300 would not be reached.
        const int perThread = 150;
        auto writer = [this](const QString& prefix, int count, bool* ok) {
            // With separate objects a lock held inside one of them would not help: the two writers
            // have to be kept apart by something they share, such as the path.
            MyIniFiles::TIniFile ini(m_path); // each thread its own object
            // The write stands before && so that it runs even after an earlier failure, and a
            // single failure keeps the flag false.
            for (int i = 0; i < count; ++i)
                *ok = ini.WriteString("CRPT", prefix + QString::number(i),
                                      prefix + "-значение-" + QString::number(i)) &&
                      *ok;
        };
        // One flag per thread, so neither thread writes what the other does; they are read after
        // both joins.
        bool ok1 = true, ok2 = true;
        std::thread t1(writer, QStringLiteral("Token"), perThread, &ok1);
        std::thread t2(writer, QStringLiteral("Ключ"), perThread, &ok2);
        t1.join();
        t2.join();
        QVERIFY(ok1 && ok2);
        MyIniFiles::TIniFile ini(m_path);
        QStringList keys;
        ini.ReadSection("CRPT", keys);
        QCOMPARE(keys.size(), 2 * perThread);
        QStringList values;
        ini.ReadSectionValues("CRPT", values);
        for (const QString& prefix : {QStringLiteral("Token"), QStringLiteral("Ключ")})
            for (int i = 0; i < perThread; ++i)
                QVERIFY(values.contains(prefix + QString::number(i) + "=" + prefix + "-значение-" +
                                        QString::number(i)));
    }

    // The same demand across process borders, where a lock in memory would not reach: 2 x 300
    // values must all be there at the end.
    void twoProcessesWriteTheSameFile()
    {
        const int perProcess = 300;
        const QStringList prefixes{QStringLiteral("Token"), QStringLiteral("Ключ")};
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QString& prefix : prefixes) {
            auto p = std::make_unique<QProcess>();
            // Passes the writers' error output on to the test's own, so a failing writer can be
            // diagnosed.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(INI_WRITER, {m_path, "CRPT", prefix, QString::number(perProcess)});
            writers.push_back(std::move(p));
        }
        // A loop of its own: waiting right after each start would run the writers one after the
        // other, and they would not compete for the file.
        for (auto& p : writers) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        MyIniFiles::TIniFile ini(m_path);
        QStringList values;
        ini.ReadSectionValues("CRPT", values);
        QCOMPARE(values.size(), 2 * perProcess);
        for (const QString& prefix : prefixes)
            for (int i = 0; i < perProcess; ++i)
                QVERIFY(values.contains(prefix + QString::number(i) + "=" + prefix + "-значение-" +
                                        QString::number(i)));
        // Neither a temporary file nor a lock file may remain in the folder once both writers are
        // done.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Textorian.ini"});
    }

    // The half-written temporary file must neither block the next write nor find its way into the
    // result: the new file is built from Textorian.ini, and the leftover is gone afterwards.
    void leftoverOfAKilledWriterIsCleanedUp()
    {
        setBytes("[A]\r\nk=1\r\n");
        m_home->write("Textorian.ini.tmp", "[A]\r\nk=half-writ"); // a writer died here
        IniFiles::TIniFile ini(m_path);
        QVERIFY(ini.WriteString("A", "n", "2"));
        QCOMPARE(bytes(), QByteArray("[A]\r\nk=1\r\nn=2\r\n"));
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Textorian.ini"});
    }
};

TEXTORIAN_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
