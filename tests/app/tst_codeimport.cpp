#include "app/CodeImport.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "operator/LoadCsvToGrid.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

// Parts of the codes the fixtures are made of.
const QByteArray G = "\x1d";
const QByteArray GTIN = "04601234567890";
const QByteArray ID31 = "01" + GTIN + "21" + "ABCDEFGHIJKLM";        // serial of 13
const QByteArray ID24 = "01" + GTIN + "21" + "A1B2C3";               // serial of 6
const QByteArray ID25 = "01" + GTIN + "21" + "A1B2C3D";              // serial of 7
const QByteArray ID26 = "01" + GTIN + "21" + "A1B2C3D4";             // serial of 8
const QByteArray ID38 = "01" + GTIN + "21" + "ABCDEFGHIJKLMNOPQRST"; // serial of 20
const QByteArray KEY = "91EE06";
const QByteArray CRYPTO = "92dGVzdGNyeXB0b2NvZGVmb3J0aGVtYXJraW5nY29kZTEy"; // "92" + 44
const QByteArray CRYPTO88 = "92" + QByteArray(88, 'Z');
const QByteArray TAIL = G + KEY + G + CRYPTO; // 54 characters
const QByteArray SHORT = "93Ab1+";            // short tail without its GS

QString L(const QByteArray& latin)
{
    return QString::fromLatin1(latin);
}

// The text as a spreadsheet program saves "Unicode text": UTF-16 with its byte-order mark.
QByteArray utf16(const QString& text, bool bigEndian = false)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// One expected grid row: its cells from column 0.
using Rows = QList<QStringList>;

// The open dialog of the tests: answers a multi-file dialog with files and the
// filter the user picked, and keeps the request; everything else goes to the
// scripted prompt.
class ImportPrompt : public testsupport::ScriptedPrompt
{
public:
    void expectCodeFiles(const QStringList& files, int filter) { m_files.append({files, filter}); }
    QList<platform::PromptRequest> fileRequests;

    platform::PromptAnswer ask(const platform::PromptRequest& r) override
    {
        if (r.kind != platform::PromptRequest::Kind::OpenFiles || m_files.isEmpty())
            return ScriptedPrompt::ask(r);
        fileRequests << r;
        const auto [files, filter] = m_files.takeFirst();
        platform::PromptAnswer a;
        a.result = platform::ModalResult::OK;
        a.files = files;
        a.choice = filter - 1;
        return a;
    }

    bool filesConsumed() const { return m_files.isEmpty(); }

private:
    QList<QPair<QStringList, int>> m_files;
};

} // namespace

class TestCodeImport : public QObject, protected testsupport::BasicSessionFixture<ImportPrompt>
{
    Q_OBJECT

    TMarkirovka* window()
    {
        if (!Markirovka)
            createForms();
        return Markirovka;
    }

    QString fixture(const QString& name, const QByteArray& bytes)
    {
        return home->write(u"in/"_s + name, bytes);
    }

    // Runs the command with one file through the dialog.
    void open(const QString& path, int filter) { open(QStringList{path}, filter); }
    void open(const QStringList& paths, int filter)
    {
        prompt->expectCodeFiles(paths, filter);
        window()->OpenFileExecute();
        QVERIFY(prompt->filesConsumed());
    }

    void compareGrid(const Rows& rows)
    {
        platform::StringGrid* g = Markirovka->sgKod;
        QCOMPARE(g->RowCount(), int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[r].size()); ++c)
                QVERIFY2(g->Cells(c, r) == rows[r][c],
                         qPrintable(u"cell %1,%2: \"%3\" instead of \"%4\""_s.arg(c).arg(r).arg(
                             g->Cells(c, r), rows[r][c])));
    }

    QStringList gridTexts()
    {
        QStringList all;
        for (int r = 0; r < Markirovka->sgKod->RowCount(); ++r)
            all << Markirovka->sgKod->Rows(r).join(u'|');
        return all;
    }

    // Fills the grid with two order-station codes, to see that a failing import
    // leaves it alone.
    void preload()
    {
        open(fixture(u"pre.csv"_s, ID31 + TAIL + "\r\n" + ID31.left(30) + "Z" + TAIL + "\r\n"), 1);
        QCOMPARE(Markirovka->sgKod->RowCount(), 2);
        prompt->clearRecord();
    }

private slots:
    void init() { startSession(); }

    void cleanup() { endSession(); }

    // ---- restoring group separators

    void addGS_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QByteArray key = KEY, cr = CRYPTO;
        QTest::newRow("1: 31 + 91 + 92") << L(ID31 + key + cr) << L(ID31 + TAIL);
        QTest::newRow("2: 31 with ?") << L(ID31 + "?" + key + "?" + cr) << L(ID31 + TAIL);
        QTest::newRow("3: 24 + 91 + 92") << L(ID24 + key + cr) << L(ID24 + TAIL);
        QTest::newRow("4: 24 with ?") << L(ID24 + "?" + key + "?" + cr) << L(ID24 + TAIL);
        QTest::newRow("5: 38 + 91 + 92") << L(ID38 + key + cr) << L(ID38 + TAIL);
        QTest::newRow("6: 38 with ?") << L(ID38 + "?" + key + "?" + cr) << L(ID38 + TAIL);
        QTest::newRow("7: 24 + 93") << L(ID24 + SHORT) << L(ID24 + G + SHORT);
        QTest::newRow("8: 24 + ?93") << L(ID24 + "?" + SHORT) << L(ID24 + G + SHORT);
        QTest::newRow("9: 31 + 93") << L(ID31 + SHORT) << L(ID31 + G + SHORT);
        QTest::newRow("10: 31 + ?93") << L(ID31 + "?" + SHORT) << L(ID31 + G + SHORT);
        QTest::newRow("separators present") << L(ID31 + TAIL) << L(ID31 + TAIL);
        QTest::newRow("93 but 31 long") << L(ID24 + SHORT + "X") << L(ID24 + SHORT + "X");
        QTest::newRow("91 without 92")
            << L(ID31 + key + "93" + cr.mid(2)) << L(ID31 + key + "93" + cr.mid(2));
        QTest::newRow("short text") << u"0104601"_s << u"0104601"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void addGS()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(Shoes::AddGS(code), expected);
    }

    void subStrCountAndFileSize()
    {
        QCOMPARE(Shoes::SubStrCount(u"aa"_s, u"aaaaa"_s), 2);
        QCOMPARE(Shoes::SubStrCount(u"\\u001d"_s, u"x\\u001dy\\u001D"_s), 1);
        QCOMPARE(Shoes::SubStrCount(QString(), u"abc"_s), 0);
        QCOMPARE(Shoes::SubStrCount(QByteArray("\t"), QByteArray("a\tb\tc")), 2);
        QCOMPARE(Shoes::FileSizeOf(home->write(u"f.bin"_s, QByteArray(1000, 'x'))), qint64(1002));
        QCOMPARE(Shoes::FileSizeOf(home->file(u"missing.bin"_s)), qint64(0));
    }

    // ---- every kind of file into the grid

    void openFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("cols");
        QTest::addColumn<Rows>("rows");

        const QString id31 = L(ID31), tail = L(TAIL), gs = L(G);
        const QString kodFile = u"order_5f3e_gtin_04601234567890_quantity_3.csv"_s;

        QTest::newRow("order file: GS, BOM, CRLF")
            << kodFile
            << QByteArray("\xEF\xBB\xBF" + ID31 + TAIL + "\r\n" + ID24 + G + SHORT + "\r\n" + ID38 + TAIL +
                          "\r\n")
            << 1 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, tail}, {u"2"_s, L(ID24), gs + L(SHORT)}, {u"3"_s, L(ID38), tail}};
        QTest::newRow("order file: lost separators by length")
            << u"codes.txt"_s
            << QByteArray(ID31 + KEY + CRYPTO + "\n"                                     // 83
                          + ID31 + KEY + CRYPTO88 + "\n"                                 // 127
                          + ID38 + KEY + CRYPTO + "\n"                                   // 90
                          + ID24 + KEY + CRYPTO + "\n"                                   // 76
                          + ID24 + SHORT + "\n"                                          // 30
                          + ID24 + "94Ab1+" + "\n"                                       // 30, no 93
                          + ID26 + SHORT + "\n"                                          // 32
                          + ID31 + SHORT + "\n"                                          // 37
                          + ID25 + SHORT + "\n"                                          // 31, not beer
                          + ID31 + "\xE2\x86\x94" + KEY + "\xE2\x86\x94" + CRYPTO + "\n" // 89, arrows
                          + "0104601234567890")                                          // any other length
            << 1 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, tail},
                    {u"2"_s, id31, gs + L(KEY) + gs + L(CRYPTO88)},
                    {u"3"_s, L(ID38), tail},
                    {u"4"_s, L(ID24), tail},
                    {u"5"_s, L(ID24), gs + L(SHORT)},
                    {u"6"_s, L(ID24) + u"94Ab1+"_s, QString()},
                    {u"7"_s, L(ID26), gs + L(SHORT)},
                    {u"8"_s, id31, gs + L(SHORT)},
                    {u"9"_s, L(ID25 + SHORT), QString()},
                    {u"10"_s, id31, tail},
                    {u"11"_s, u"0104601234567890"_s, QString()}};
        QTest::newRow("order file: 31 with 93 for beer")
            << u"beer.csv"_s << QByteArray(ID25 + SHORT + "\n") << 1 << u"beer"_s << 3
            << Rows{{u"1"_s, L(ID25), gs + L(SHORT)}};
        QTest::newRow("order file: EAN-13 with text for toys")
            << u"toys.txt"_s
            << platform::toCp1251(
                   u"04601234567893;Мяч\n4601234567893 Кукла\n04601234567893\n046012345678932"_s)
            << 1 << u"toys"_s << 3
            << Rows{{u"1"_s, u"4601234567893"_s, u"Мяч"_s},
                    {u"2"_s, u"4601234567893"_s, u"Кукла"_s},
                    {u"3"_s, u"04601234567893"_s, QString()},
                    {u"4"_s, u"46012345678932"_s, QString()}};

        // Atol: GTIN first, the code with "01" later; once plain, once quoted with a
        // quote inside the serial.
        const QByteArray quotedSerial = "01" + GTIN + "21" + "AB\"\"CDEFGHIJKL";
        QTest::newRow("Atol") << u"atol.txt"_s
                              << QByteArray(GTIN + "\t1\t" + ID31 + TAIL + "\n" + GTIN + ";2;\"" +
                                            quotedSerial + TAIL + "\"\n")
                              << 1 << u"lp"_s << 3
                              << Rows{{u"1"_s, id31, tail},
                                      {u"2"_s, L("01" + GTIN + "21" + "AB\"CDEFGHIJKL"), tail}};

        const QByteArray name = "Футболка \"\"Лето\"\"";
        QTest::newRow("Kontur found among order files")
            << u"kontur.csv"_s
            << QByteArray("\"" + ID31 + TAIL + "\"\t" + GTIN + "\t" + name + "\r\n" + ID31 + TAIL + "\t" +
                          GTIN + "\tКепка\r\n")
            << 1 << u"lp"_s << 5
            << Rows{{u"1"_s, id31, tail, QString::fromUtf8("Футболка \"Лето\""), L(GTIN)},
                    {u"2"_s, id31, tail, QString::fromUtf8("Кепка"), L(GTIN)}};
        QTest::newRow("Kontur file") << u"kontur2.csv"_s
                                     << QByteArray("\"" + ID31 + TAIL + "\"\t" + GTIN + "\t" + name + "\n")
                                     << 2 << u"lp"_s << 5
                                     << Rows{{u"1"_s, id31, tail, QString::fromUtf8("Футболка \"Лето\""),
                                              L(GTIN)}};
        QTest::newRow("Kontur file saved as windows-1251")
            << u"kontur1251.csv"_s
            << QByteArray(ID31 + TAIL + "\t" + GTIN + "\t" + platform::toCp1251(u"Кепка"_s) + "\n") << 2
            << u"lp"_s << 5 << Rows{{u"1"_s, id31, tail, u"Кепка"_s, L(GTIN)}};

        const QByteArray esc = "\\u001d", ESC = "\\u001D";
        QTest::newRow("1C export, \\u001d")
            << u"1c.txt"_s
            << QByteArray("\xEF\xBB\xBF\"" + ID31 + esc + KEY + esc + CRYPTO + "\t" + GTIN + "\tБрюки\n" +
                          ID31 + esc + KEY + esc + CRYPTO + "\t" + GTIN + "\tШорты\n")
            << 1 << u"lp"_s << 5
            << Rows{{u"1"_s, id31, tail, QString::fromUtf8("Брюки"), L(GTIN)},
                    {u"2"_s, id31, tail, QString::fromUtf8("Шорты"), L(GTIN)}};
        QTest::newRow("1C export, \\u001D")
            << u"1c2.txt"_s << QByteArray(ID31 + ESC + KEY + ESC + CRYPTO + "\t" + GTIN + "\tБрюки\n") << 1
            << u"lp"_s << 5 << Rows{{u"1"_s, id31, tail, QString::fromUtf8("Брюки"), L(GTIN)}};

        QTest::newRow("Platforma OFD")
            << u"ofd.csv"_s
            << QByteArray("\"01" + GTIN + "21AB\\\"CDEFGHIJKL" + TAIL + "\"\n" + ID31 + TAIL + "\n") << 3
            << u"lp"_s << 3
            << Rows{{u"1"_s, L("01" + GTIN + "21AB\"CDEFGHIJKL"), tail}, {u"2"_s, id31, tail}};

        QTest::newRow("Excel: quotes and _x001D_")
            << u"excel.csv"_s
            << QByteArray("\"01" + GTIN + "21AB\"\"CDEFGHIJKL" + TAIL + "\"\n"      // one quote, doubled
                          + "\"01" + GTIN + "21A\"\"\"\"CDEFGHIJKL" + TAIL + "\"\n" // two quotes, doubled
                          + ID31 + "_x001D_" + KEY + "_x001D_" + CRYPTO + "\n")
            << 5 << u"lp"_s << 3
            << Rows{{u"1"_s, L("01" + GTIN + "21AB\"CDEFGHIJKL"), tail},
                    {u"2"_s, L("01" + GTIN + "21A\"\"CDEFGHIJKL"), tail},
                    {u"3"_s, id31, tail}};
        QTest::newRow("Excel: codes without tails")
            << u"excel2.txt"_s << QByteArray(ID31 + "\n" + ID24 + "\n") << 5 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, QString()}, {u"2"_s, L(ID24), QString()}};
        QTest::newRow("Excel: unicode text, UTF-16LE")
            << u"unicode.txt"_s << utf16(L(ID31 + "\r\n" + ID24 + "\r\n")) << 5 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, QString()}, {u"2"_s, L(ID24), QString()}};
        QTest::newRow("order file: UTF-16BE")
            << u"codes16.csv"_s << utf16(L(ID31 + TAIL + "\n" + ID24 + G + SHORT), true) << 1 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, tail}, {u"2"_s, L(ID24), gs + L(SHORT)}};
        QTest::newRow("1C with brackets")
            << u"brackets.txt"_s << QByteArray("(01)" + GTIN + "(21)ABCDEFGHIJKLM" + TAIL + "\n") << 6
            << u"lp"_s << 3 << Rows{{u"1"_s, id31, tail}};

        QTest::newRow("JSON sntins, both escapes")
            << u"answer.json"_s
            << QByteArray("{\"omsId\":\"x\",\"sntins\":[\"" + ID31 + "\\u001d" + KEY + "\\u001d" + CRYPTO +
                          "\",\"" + ID31 + "\\u001D" + KEY + "\\u001D" + CRYPTO + "\",\"" + ID24 + "\"]}")
            << 7 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, tail}, {u"2"_s, id31, tail}, {u"3"_s, L(ID24), QString()}};
        QTest::newRow("JSON products after an empty sntins")
            << u"products.json"_s
            << QByteArray("{\"sntins\":[],\"products\":[{\"cis\":\"" + ID31 +
                          "\"},{\"gtin\":\"x\"},{\"cis\":\"" + ID38 + "\"}]}")
            << 7 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, QString()}, {u"2"_s, L(ID38.left(31)), L(ID38.mid(31))}};
        QTest::newRow("JSON products_list") << u"list.json"_s
                                            << QByteArray("{\"products_list\":[{\"cis\":\"" + ID31 +
                                                          "\\u001d" + KEY + "\\u001d" + CRYPTO + "\"}]}")
                                            << 7 << u"lp"_s << 3 << Rows{{u"1"_s, id31, tail}};

        const QByteArray upd1251 =
            platform::toCp1251(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                               "<Файл ИдФайл=\"ON_NSCHFDOPPR_1\" ВерсФорм=\"5.01\">\r\n"
                               "<Документ КНД=\"1115131\" Функция=\"СЧФДОП\">\r\n"
                               "<СведТов НомСтр=\"1\">\r\n"
                               "<ДопСведТов><НомСредИдентТов ИдентТрансУпак=\"146012345678901234\">\r\n"
                               "<КИЗ>010460123456789021AB&amp;CD&lt;FGHIJ</КИЗ>\r\n"
                               "</НомСредИдентТов></ДопСведТов>\r\n"
                               "<ДопСведТов><НомСредИдентТов><НомУпак>046012345678901234567890</НомУпак>\r\n"
                               "<КИЗ>"_s +
                               L(ID31) + u"</КИЗ><КИЗ>"_s + L(ID24) +
                               u"</КИЗ>\r\n"
                               "</НомСредИдентТов></ДопСведТов></СведТов></Документ></Файл>\r\n"_s);
        QTest::newRow("UPD windows-1251, 1115131")
            << u"upd.xml"_s << upd1251 << 4 << u"lp"_s << 3
            << Rows{{u"1"_s, u"00146012345678901234"_s, QString()},
                    {u"2"_s, u"046012345678901234567890"_s, QString()},
                    {u"3"_s, u"010460123456789021AB&CD<FGHIJ"_s, QString()},
                    {u"4"_s, id31, QString()},
                    {u"5"_s, L(ID24), QString()}};
        QTest::newRow("UPD UTF-8 on one line, 1175014")
            << u"upd8.xml"_s
            << (u"<?xml version=\"1.0\" encoding=\"utf-8\"?><Файл><Документ КНД=\"1175014\"><СведТов>"
                "<НомСредИдентТов ИдентТрансУпак=\"046012345678901234567\"><КИЗ>"_s +
                id31 + u"</КИЗ></НомСредИдентТов></СведТов></Документ></Файл>"_s)
                   .toUtf8()
            << 4 << u"lp"_s << 3
            << Rows{{u"1"_s, u"046012345678901234567"_s, QString()}, {u"2"_s, id31, QString()}};
        QTest::newRow("UPD windows-1251 with the form code on its own line")
            << u"upd-nl.xml"_s
            << platform::toCp1251(
                   u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Документ\nКНД=\"1115131\">\n<КИЗ>"_s +
                   id31 + u"</КИЗ>\n</Документ>\n"_s)
            << 4 << u"lp"_s << 3 << Rows{{u"1"_s, id31, QString()}};
        QTest::newRow("operator document XML")
            << u"doc.xml"_s
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>\n"
                          "  <cis>" +
                          ID31 +
                          "</cis>\n"
                          "  <ki>010460123456789021AB&quot;CDEFGHIJ</ki>\n"
                          "  <sntin><![CDATA[" +
                          ID31 + TAIL +
                          "]]></sntin>\n"
                          "  <cis>" +
                          ID24 +
                          "\n"
                          "</document>")
            << 4 << u"lp"_s << 3
            << Rows{{u"1"_s, id31, QString()},
                    {u"2"_s, u"010460123456789021AB\"CDEFGHIJ"_s, QString()},
                    {u"3"_s, id31 + tail, QString()},
                    {u"4"_s, L(ID24), QString()}};

        QTest::newRow("remains file, whatever the filter")
            << u"remains.csv"_s
            << platform::toCp1251(u"Acceptance_Textorian;остатки\r\n"_s + id31 +
                                  u";Платье летнее;4601234567893\r\n"_s + id31 + u";Без штрихкода\r\n"_s +
                                  u"строка без кода в начале\r\n"_s + id31 + u";Юбка;2900000000018\r\n"_s +
                                  u"хвост файла без кода\r\n"_s)
            << 5 << u"lp"_s << 6
            << Rows{{u"1"_s, id31, QString(), QString(), u"Платье летнее"_s, u"4601234567893"_s},
                    {u"2"_s, id31, QString(), QString(), u"Без штрихкода"_s, QString()},
                    {QString(), QString(), QString(), QString(), QString(), QString()},
                    {u"4"_s, id31, QString(), QString(), u"Юбка"_s, u"2900000000018"_s}};

        // The same file saved in UTF-8, without and with its byte-order mark: read as
        // UTF-8, not as the single-byte code page.
        const QString remainsText = u"Acceptance_Textorian;остатки\r\n"_s + id31 +
                                    u";Платье летнее;4601234567893\r\n"_s + id31 + u";Без штрихкода\r\n"_s;
        const Rows remainsRows{{u"1"_s, id31, QString(), QString(), u"Платье летнее"_s, u"4601234567893"_s},
                               {u"2"_s, id31, QString(), QString(), u"Без штрихкода"_s, QString()}};
        QTest::newRow("remains file in UTF-8")
            << u"remains8.csv"_s << remainsText.toUtf8() << 1 << u"lp"_s << 6 << remainsRows;
        QTest::newRow("remains file in UTF-8 with its mark")
            << u"remains8bom.csv"_s << QByteArray("\xEF\xBB\xBF" + remainsText.toUtf8()) << 1 << u"lp"_s << 6
            << remainsRows;
    }

    void openFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, filter);
        QFETCH(QString, group);
        QFETCH(int, cols);
        QFETCH(Rows, rows);

        TMarkirovka* m = window();
        Shoes::KodTG = group;
        CodeGridKind::hold(CodeGridKind::Kind::WB);
        const QString path = fixture(name, content);
        open(path, filter);
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u'\n')));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QCOMPARE(m->sgKod->ColCount(), cols);
        QCOMPARE(m->sgKodZ->ColCount(), cols);
        compareGrid(rows);
        if (filter != CodeImport::JsonFile) {
            QCOMPARE(m->sBarPanel0->text(), u"Загружен файл: "_s);
            QCOMPARE(m->sBarPanel1->text(), path);
        }
    }

    void tabFileTitles()
    {
        TMarkirovka* m = window();
        open(fixture(u"k.csv"_s, ID31 + TAIL + "\t" + GTIN + "\tКепка\n"), 2);
        QCOMPARE(m->sgKodZ->Cells(3, 0), u"Наименование (Pr3)"_s);
        QCOMPARE(m->sgKodZ->Cells(4, 0), u"Код товара (GTIN)"_s);
    }

    void remainsLayout()
    {
        TMarkirovka* m = window();
        open(fixture(u"r.csv"_s, "Acceptance_Textorian\n" + ID31 + ";Desc;4601234567893\n"), 1);
        const QStringList titles = {u"№"_s,    u"КИ (код идентификации)"_s, QString(),
                                    QString(), u"Описание товаров"_s,       u"EAN-13"_s};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(m->sgKodZ->Cells(c, 0), titles[c]);
        QCOMPARE(m->sgKod->ColWidths(2), -1);
        QCOMPARE(m->sgKod->ColWidths(3), -1);
        QCOMPARE(m->sgKodZ->ColWidths(2), -1);
        QCOMPARE(m->sgKodZ->ColWidths(3), -1);
    }

    void severalFiles()
    {
        TMarkirovka* m = window();
        const QString a = fixture(u"a.csv"_s, ID31 + TAIL + "\n");
        const QString b = fixture(u"b.txt"_s, ID24 + KEY + CRYPTO + "\n" + ID38 + TAIL);
        open(QStringList{a, b}, 1);
        compareGrid({{u"1"_s, L(ID31), L(TAIL)}, {u"2"_s, L(ID24), L(TAIL)}, {u"3"_s, L(ID38), L(TAIL)}});
        QCOMPARE(m->sBarPanel0->text(), u"Загружено файлов: 2"_s);
        QVERIFY(m->sBarPanel1->text().isEmpty());
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            m->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"MarkirovkaCodes.png"_s));
    }

    // ---- input that must neither crash nor lose codes

    void faultyInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("filter");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("messages");

        const QString id31 = L(ID31), tail = L(TAIL);
        QTest::newRow("mixed line ends, cut-off last line")
            << QByteArray(ID31 + TAIL + "\r\n" + ID24 + TAIL + "\n" + ID38 + TAIL + "\r" + ID31 + "\x1d" +
                          "91EE")
            << 1
            << Rows{{u"1"_s, id31, tail},
                    {u"2"_s, L(ID24), tail},
                    {u"3"_s, L(ID38), tail},
                    {u"4"_s, id31,
                     u"\x1d"
                     "91EE"_s}}
            << QStringList();
        QTest::newRow("NUL bytes")
            << QByteArray(ID31 + TAIL + QByteArray(3, '\0') + "\n" +
                          QByteArray("01046012\0"
                                     "34567890",
                                     17) +
                          "21ABCDEFGHIJKLM" + TAIL + "\n" + QByteArray(40, '\0') + "\n" + ID24 + TAIL + "\n")
            << 1 << Rows{{u"1"_s, id31, tail}, {u"2"_s, id31, tail}, {u"3"_s, L(ID24), tail}}
            << QStringList();
        QTest::newRow("huge line between codes")
            << QByteArray(ID31 + TAIL + "\n" + QByteArray(200000, 'x') + "\n" + ID24 + TAIL + "\n") << 1
            << Rows{{u"1"_s, id31, tail}, {u"2"_s, L(ID24), tail}} << QStringList();

        // Binary junk with two code lines inside: the junk lines are taken as they
        // come, marked and named, the codes arrive whole.
        QByteArray junk;
        quint32 x = 12345;
        for (int i = 0; i < 4000; ++i) {
            x = x * 1103515245u + 12345u;
            junk += char((x >> 16) & 0xff);
        }
        junk.replace('\n', 'n').replace('\r', 'r');
        QTest::newRow("binary junk around codes")
            << QByteArray(junk + "\n" + ID31 + TAIL + "\n" + junk + "\n" + ID38 + TAIL + "\n") << 1
            << Rows{{u"1"_s}, {u"2"_s, id31, tail}, {u"3"_s}, {u"4"_s, L(ID38), tail}}
            << QStringList{
                   u"Коды маркировки в строках 1, 3 содержат недопустимые символы\r\nУдалите эти коды "
                   u"или устраните ошибки"_s};
    }

    void faultyInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, filter);
        QFETCH(Rows, rows);
        QFETCH(QStringList, messages);
        window();
        open(fixture(u"bad.csv"_s, content), filter);
        QCOMPARE(prompt->texts(), messages);
        compareGrid(rows);
    }

    // Lines that are no marking codes (a blank, a Cyrillic letter, a tab in the code)
    // load as they come, marked "ERROR" in column 3 where the file puts nothing there,
    // and the message names their rows.
    void malformedLinesMarked_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("column3");
        QTest::newRow("codes from a spreadsheet")
            << QByteArray(ID31 + "\r\n" + platform::toCp1251(u"Платье летнее красное"_s) + "\r\n" +
                          "0104601234567890 21ABCDEFGHIJKLM\r\n" + ID24 + "\r\n")
            << 5 << QStringList{QString(), u"ERROR"_s, u"ERROR"_s, QString()};
        QTest::newRow("tab file: column 3 holds the names")
            << QByteArray(ID31 + TAIL + "\t" + GTIN + "\tКепка\n" + "0104601234567890 21ABCDEFGHIJKLM" +
                          TAIL + "\t" + GTIN + "\tШапка\n" + "0104601234567890Ж21ABCDEFGHIJKLM" + TAIL +
                          "\t" + GTIN + "\tШарф\n")
            << 2 << QStringList{u"Кепка"_s, u"Шапка"_s, u"Шарф"_s};
    }
    void malformedLinesMarked()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, filter);
        QFETCH(QStringList, column3);
        TMarkirovka* m = window();
        open(fixture(u"malformed.csv"_s, content), filter);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Коды маркировки в строках 2, 3 содержат недопустимые символы\r\nУдалите эти "
                             u"коды или устраните ошибки"_s});
        QCOMPARE(prompt->requests().last().type, platform::MsgType::Warning);
        QCOMPARE(m->sgKod->RowCount(), int(column3.size()));
        QVERIFY(m->sgKod->ColCount() >= 4);
        for (int r = 0; r < column3.size(); ++r)
            QCOMPARE(m->sgKod->Cells(3, r), column3[r]);
        QVERIFY(m->sgKod->ColWidths(3) > 0);
    }

    void nothingToRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("message"); // %1 is the file's path

        const QString noCodes = u"Открываемые файлы не содержат кодов маркировки"_s;
        QTest::newRow("empty file") << u"e.csv"_s << QByteArray() << 1 << noCodes;
        QTest::newRow("short lines only")
            << u"s.csv"_s << QByteArray("0104601234\r\n123456789012\n \t\x1d\n") << 5 << noCodes;
        QTest::newRow("NULs only") << u"n.csv"_s << QByteArray(5000, '\0') << 1 << noCodes;
        QTest::newRow("remains file without codes")
            << u"r.csv"_s << QByteArray("Acceptance_Textorian\nno code here at all\n") << 1 << noCodes;
        QTest::newRow("missing file")
            << QString() << QByteArray() << 3 << u"Не удалось открыть файл с кодами маркировки"_s;
        QTest::newRow("XML without codes")
            << u"x.xml"_s
            << QByteArray("<?xml version=\"1.0\"?>\n<document><status>CHECKED_OK</status></document>\n") << 4
            << u"В выбранном файле отсутствуют коды маркировки"_s;
        QTest::newRow("UPD without codes")
            << u"u.xml"_s
            << platform::toCp1251(u"<Файл>\r\n<Документ КНД=\"1115131\" Функция=\"СЧФ\">\r\n</Файл>\r\n"_s)
            << 4 << u"В выбранном файле отсутствуют коды маркировки"_s;
        QTest::newRow("JSON does not parse") << u"j.json"_s << QByteArray("{\"sntins\":[\"0104") << 7
                                             << u"Не удалось разобрать json в файле %1"_s;
        QTest::newRow("JSON without a known array")
            << u"k.json"_s << QByteArray("{\"codes\":[\"" + ID31 + "\"],\"sntins\":[]}") << 7
            << u"Не удалось разобрать json в файле %1"_s;
        QTest::newRow("JSON array at the top") << u"a.json"_s << QByteArray("[\"" + ID31 + "\"]") << 7
                                               << u"Не удалось разобрать json в файле %1"_s;
        QTest::newRow("JSON binary junk") << u"b.json"_s << QByteArray("\xff\xfe\x00\x01junk", 8) << 7
                                          << u"Не удалось разобрать json в файле %1"_s;
        QTest::newRow("JSON without strings")
            << u"c.json"_s << QByteArray("{\"sntins\":[1,2,null]}") << 7 << noCodes;
        QTest::newRow("JSON missing") << QString() << QByteArray() << 7 << u"Не удалось открыть файл %1"_s;
    }

    // The grid keeps what it held, and the user is told why.
    void nothingToRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, filter);
        QFETCH(QString, message);
        window();
        preload();
        const QStringList before = gridTexts();
        const QString path = name.isEmpty() ? home->file(u"in/none.json"_s) : fixture(name, content);
        open(path, filter);
        QCOMPARE(prompt->texts(), QStringList{message.contains(u"%1"_s) ? message.arg(path) : message});
        QCOMPARE(gridTexts(), before);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
    }

    // ---- the dialog and the remembered folder

    void dialogAndRememberedFolder()
    {
        TMarkirovka* m = window();
        const QString remembered = home->path() + u"/last"_s;
        QVERIFY(QDir().mkpath(remembered));
        AppSettings::write(ShellSettings::PathCIS, remembered);

        const QString path = fixture(u"codes.csv"_s, ID31 + TAIL + "\n");
        open(path, 1);
        QCOMPARE(prompt->fileRequests.size(), 1);
        const platform::PromptRequest r = prompt->fileRequests.first();
        QCOMPARE(r.caption, u"Файл с кодами маркировки"_s);
        QCOMPARE(r.directory, remembered);
        QCOMPARE(r.filter, u"Файлы полученные из СУЗ ЧЗ (*.csv, *.txt)|*.csv;*.txt|"
                           "Файлы полученные из Контур.Маркировка (*.csv)|*.csv|"
                           "Файлы полученные из Платформа.ОФД (*.csv)|*.csv|"
                           "Коды из документов \"Честного знака\" или УПД (*.xml)|*.xml|"
                           "Коды, сохраненные из Excel (*.csv, *.txt)|*.csv;*.txt|"
                           "Коды, сохраненные из 1С (со скобками)(*.csv, *.txt)|*.csv;*.txt|"
                           "Коды, полученные по API(*.json)|*.json"_s);
        // The chosen file's folder is remembered and offered next time.
        QCOMPARE(AppSettings::read(ShellSettings::PathCIS), home->path() + u"/in"_s);
        QCOMPARE(m->sgKod->Cells(1, 0), L(ID31));

        // The tool-bar button and the menu item run the same command.
        prompt->expectCancel();
        m->sbOpenCsv->trigger();
        prompt->expectCancel();
        m->nFileOpen->trigger();
        QCOMPARE(prompt->requests().size(), 2);
        for (const platform::PromptRequest& again : prompt->requests()) {
            QCOMPARE(again.caption, u"Файл с кодами маркировки"_s);
            QCOMPARE(again.directory, home->path() + u"/in"_s);
        }
    }

    void cancelledDialog()
    {
        TMarkirovka* m = window();
        preload();
        AppSettings::write(ShellSettings::PathCIS, home->path() + u"/gone"_s); // no longer there
        const QStringList before = gridTexts();
        CodeGridKind::hold(CodeGridKind::Kind::OZ);
        prompt->expectCancel();
        m->OpenFileExecute();
        QCOMPARE(prompt->requests().size(), 1);
        // The remembered folder is gone: the dialog names none (and opens in the home).
        QVERIFY(prompt->requests().first().directory.isEmpty());
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QCOMPARE(gridTexts(), before);
    }

    void startFolder()
    {
        QCOMPARE(CodeImport::startFolder(home->path()), home->path());
        QVERIFY(CodeImport::startFolder(home->path() + u"/missing"_s).isEmpty());
        QVERIFY(CodeImport::startFolder(QString()).isEmpty());
    }

    // ---- the session window's csv loader

    void loadCsvToGrid()
    {
        platform::StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(7);
        grid.setCells(2, 6, u"old"_s);
        const QString path = home->write(
            u"task.csv"_s, "\xEF\xBB\xBF"
                           "cis,gtin,status,name\r\n"
                           "\"" +
                               ID31 + "\"\"x\",04601234567890,INTRODUCED,\"Платье, летнее\"\n" + ID24 +
                               ",04601234567890,EMITTED,\r"
                               ",,,\n"
                               " Платье летнее ,\"Платье летнее\"\n");
        SUZ_Unit::LoadCsvToGrid(grid, path);
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(grid.RowCount(), 5);
        QCOMPARE(grid.ColCount(), 50);
        QCOMPARE(grid.Rows(0).mid(0, 6),
                 (QStringList{u" "_s, u"cis"_s, u"gtin"_s, u"status"_s, u"name"_s, QString()}));
        QCOMPARE(grid.Rows(1).mid(0, 6), (QStringList{u"1"_s, L(ID31) + u"\"x"_s, u"04601234567890"_s,
                                                      u"INTRODUCED"_s, u"Платье, летнее"_s, QString()}));
        QCOMPARE(grid.Rows(2).mid(0, 5),
                 (QStringList{u"2"_s, L(ID24), u"04601234567890"_s, u"EMITTED"_s, u" "_s}));
        QCOMPARE(grid.Rows(3).mid(0, 6), (QStringList{u"3"_s, u" "_s, u" "_s, u" "_s, u" "_s, QString()}));
        // An unquoted field ends at a blank; a quoted one keeps it.
        QCOMPARE(grid.Rows(4).mid(0, 5),
                 (QStringList{u"4"_s, u"Платье"_s, u"летнее"_s, u"Платье летнее"_s, QString()}));
        // Every column is fitted: the empty ones are hidden, the filled ones shown.
        QVERIFY(grid.ColWidths(1) > 0);
        QCOMPARE(grid.ColWidths(5), -1);
        QCOMPARE(grid.ColWidths(49), -1);

        const QStringList before = grid.Rows(1);
        SUZ_Unit::LoadCsvToGrid(grid, home->file(u"missing.csv"_s));
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось прочитать данные из файла"_s});
        QCOMPARE(grid.Rows(1), before);
    }

    void loadCsvToGridUnicodeText()
    {
        platform::StringGrid grid;
        const QString path =
            home->write(u"task16.csv"_s, utf16(u"cis,name\r\n"_s + L(ID31) + u",Платье\r\n"_s));
        SUZ_Unit::LoadCsvToGrid(grid, path);
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.Rows(0).mid(0, 3), (QStringList{u" "_s, u"cis"_s, u"name"_s}));
        QCOMPARE(grid.Rows(1).mid(0, 3), (QStringList{u"1"_s, L(ID31), u"Платье"_s}));
    }
};

TEXTORIAN_TEST_MAIN(TestCodeImport)
#include "tst_codeimport.moc"
