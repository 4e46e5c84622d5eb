/*
 * Moves code tables between the main window's grid and files, and checks what arrives on each
 * side: workbooks saved and imported, a terminal's unload file, and a UPD file handed to the
 * outgoing window. Titles live in sgKodZ and rows in sgKod, which fillGrid() writes and titles()
 * and gridRows() read back. The answer to a file dialog is queued in prompt before the command is
 * triggered, because the dialog takes it from there. Messages are then read from prompt and
 * remembered folders from AppSettings.
 */
#include "app/Forms.h"
#include "app/GridExchange.h"
#include "app/Markirovka.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "support/Python.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Constants here are initialised in the order they stand and later ones use earlier ones, so the
// order must be kept.
const QString GS = QString(QChar(0x1D));
const QString GTIN = u"04601234567890"_s;
// The part before the serial is 2 + 14 + 2 = 18 characters; serials of 13, 6 and 7 make the
// lengths 31, 24 and 25 that the expected splits count on.
const QString ID31 = u"01"_s + GTIN + u"21"_s + u"ABCDEFGHIJKLM"_s;
const QString ID24 = u"01"_s + GTIN + u"21"_s + u"A1B2C3"_s;
const QString ID25 = u"01"_s + GTIN + u"21"_s + u"A1B2C3D"_s;
const QString KEY = u"91EE06"_s;
const QString CRYPTO = u"92"_s + QString(43, u'k') + u"="_s; // "92" + 44
const QString TAIL = GS + KEY + GS + CRYPTO;                 // 54 characters
const QString SHORT = u"93Ab1+"_s;
// Weighting the first 17 digits 3, 1, 3 and so on from the left gives 12 + 6 + 0 + 1 + 6 + 3 + 12
// + 5 + 3 = 48, and 2 brings it to 50.
const QString SSCC_OK = u"460123450000000012"_s;  // check digit 2 is right
const QString SSCC_BAD = u"460123450000000015"_s; // check digit 5 is wrong

using Rows = QList<QStringList>;

} // namespace

class TestGridExchange : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TMarkirovka* window()
    {
        // The windows are built on first use, so tests of plain functions do without them.
        // gridRows() and titles() use Markirovka directly and need an earlier call of this method.
        if (!Markirovka)
            createForms();
        return Markirovka;
    }

    void fillGrid(const QStringList& titles, const Rows& rows)
    {
        TMarkirovka* m = window();
        // Old contents go first. Both grids then get the same column count before cells are
        // written, so that titles stay above their columns.
        m->btnClearClick();
        m->sgKod->setColCount(int(titles.size()));
        m->sgKodZ->setColCount(int(titles.size()));
        m->sgKod->setRowCount(int(rows.size()));
        for (int c = 0; c < titles.size(); ++c)
            m->sgKodZ->setCells(c, 0, titles[c]);
        for (int r = 0; r < rows.size(); ++r)
            m->sgKod->setRows(r, rows[r]);
    }

    Rows gridRows()
    {
        Rows out;
        for (int r = 0; r < Markirovka->sgKod->RowCount(); ++r)
            out.append(Markirovka->sgKod->Rows(r));
        return out;
    }

    QStringList titles()
    {
        QStringList out;
        for (int c = 0; c < Markirovka->sgKodZ->ColCount(); ++c)
            out.append(Markirovka->sgKodZ->Cells(c, 0));
        return out;
    }

    // A workbook whose first sheet holds these rows.
    QString workbook(const QString& name, const Rows& rows)
    {
        platform::XlsxWriter w;
        w.addSheet(u"Лист1"_s);
        for (const QStringList& row : rows)
            w.appendRow(row);
        const QString path = home->file(name);
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // string; qFatal ends the run instead.
        if (!w.save(path))
            qFatal("cannot write the fixture workbook");
        return path;
    }

    void importWorkbook(const QString& path)
    {
        prompt->expectFile(path);
        window()->Excel1->trigger();
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // The saved grid as another program reads it: one title row, GS as "_x001D_",
    // the grid's widths, a hidden column, the page set-up and the company.
    void savedWorkbookAsOpenpyxlSeesIt()
    {
        TMarkirovka* m = window();
        m->INN_CZ->setText(u"7700000000"_s);
        fillGrid({u"№"_s, u"Код маркировки"_s, u"Криптохвост"_s, u"Скрыто"_s},
                 {{u"1"_s, ID31, TAIL, u"x"_s}, {u"2"_s, ID24, GS + SHORT, QString()}});
        m->sgKod->setColWidths(0, 40);
        m->sgKod->setColWidths(1, 250);
        m->sgKod->setColWidths(2, 400);
        // A width of -1 hides the column. The file must mark it as hidden and still hold its
        // contents, the "x" expected in the first data row.
        m->sgKod->setColWidths(3, -1);
        const QString path = home->file(u"Описание.xlsx"_s);
        prompt->expectFile(home->file(u"Описание"_s)); // the extension is added
        m->sbSaveXlsx->trigger();
        const platform::PromptRequest dialog = prompt->requests().first();
        QCOMPARE(dialog.fileName, u"Описание кодов Textorian ИНН 7700000000"_s);
        QCOMPARE(prompt->lastText(), u"Таблица сохранена в файл  "_s + path);
        QCOMPARE(m->sgKodZ->ColCount(), 4);

        QString error;
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(seen[u"company"_s].toString(), u"Textorian"_s);
        QCOMPARE(seen[u"sheets"_s].toArray().size(), 1);
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toArray(), QJsonArray({u"№"_s, u"Код маркировки"_s, u"Криптохвост"_s, u"Скрыто"_s}));
        // XML 1.0 does not allow the character U+001D, so the file carries it as "_x001D_". The
        // Python reader reports that escape as text, whereas the import turns it back into the
        // character.
        QCOMPARE(rows[1].toArray(), QJsonArray({u"1"_s, ID31, u"_x001D_91EE06_x001D_"_s + CRYPTO, u"x"_s}));
        QCOMPARE(rows[2].toArray(), QJsonArray({u"2"_s, ID24, u"_x001D_"_s + SHORT, u""_s}));
        QVERIFY(sheet[u"a1"_s][u"bold"_s].toBool());
        QVERIFY(sheet[u"a1"_s][u"centre"_s].toBool());
        QCOMPARE(sheet[u"b2"_s][u"border"_s].toArray(),
                 QJsonArray({u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}));
        QVERIFY(!sheet[u"b2"_s][u"bold"_s].toBool());
        const QJsonObject cols = sheet[u"cols"_s].toObject();
        const int pixels[] = {40, 250, 400};
        for (int c = 0; c < 3; ++c) {
            // Workbook widths are counted in characters, not pixels: 250 pixels should come out
            // near (250 - 5) / 7 = 35, give or take 0.75.
            const double width = cols[QString::number(c)][u"width"_s].toDouble();
            QVERIFY2(qAbs(width - (pixels[c] - 5) / 7.0) < 0.75, qPrintable(QString::number(width)));
        }
        QVERIFY(cols[u"3"_s][u"hidden"_s].toBool());
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
    }

    // Saving and importing again gives the titles and the rows back, GS included.
    void savedTableImportsBack()
    {
        TMarkirovka* m = window();
        const QStringList heads{u"№"_s, u"Код маркировки"_s, u"Криптохвост"_s, u"Полный код"_s};
        const Rows rows{{u"1"_s, ID31, TAIL, ID31 + TAIL},
                        {u"2"_s, ID24, GS + SHORT, ID24 + GS + SHORT},
                        {u"3"_s, ID25, QString(), ID25}};
        fillGrid(heads, rows);
        const QString path = home->file(u"t.xlsx"_s);
        prompt->expectFile(path);
        m->sbSaveXlsxClick();
        m->btnClearClick();
        // Drops the message about the saved file, so the empty list expected below speaks for the
        // import alone.
        prompt->clearRecord();

        importWorkbook(path);
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(gridRows(), rows);
        QCOMPARE(titles(), heads);
        QCOMPARE(m->sBarPanel0->text(), u"Загружен файл: "_s);
        QCOMPARE(m->sBarPanel1->text(), path);
        QCOMPARE(AppSettings::read(ShellSettings::PathReadXls), home->path());
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
    }

    void importsColumnOfCodes_data()
    {
        QTest::addColumn<QStringList>("column");
        QTest::addColumn<Rows>("expected");
        QTest::addColumn<QStringList>("expectedTitles"); // empty: a column of codes
        // These are 31 + 6 + 46 = 83 characters with no separator. The import must cut after the
        // 31st and put GS before "91" and before "92", which gives TAIL again; the heading is
        // dropped and rows are numbered from 1.
        const QString plainLong = ID31 + KEY + CRYPTO;   // separators lost
        QTest::newRow("separators put back")
            << QStringList{u"Коды"_s, plainLong, plainLong}
            << Rows{{u"1"_s, ID31, TAIL}, {u"2"_s, ID31, TAIL}} << QStringList();
        QTest::newRow("? for each GS")
            << QStringList{ID24 + u"?"_s + SHORT, ID24 + u"?"_s + SHORT}
            << Rows{{u"1"_s, ID24, GS + SHORT}, {u"2"_s, ID24, GS + SHORT}} << QStringList();
        // Blanks around a code are removed and an empty cell takes no number, so four cells give
        // rows 1 to 3.
        QTest::newRow("identification codes, blanks and gaps")
            << QStringList{ID31, u" "_s + ID31 + u" "_s, QString(), ID31}
            << Rows{{u"1"_s, ID31, QString()}, {u"2"_s, ID31, QString()}, {u"3"_s, ID31, QString()}}
            << QStringList();
        QTest::newRow("escaped codes of different lengths")
            << QStringList{ID31 + TAIL, ID24 + GS + SHORT, u"итого"_s}
            << Rows{{u"1"_s, ID31, TAIL}, {u"2"_s, ID24, GS + SHORT}} << QStringList();
        // Here 31 characters are followed by 32, and the sheet is taken as a table: its first row
        // becomes the titles and no number column is added. The case above, 85 characters and then
        // 31, stays a column of codes.
        QTest::newRow("a longer later code makes a table")
            << QStringList{u"Код"_s, ID31, ID31 + u"X"_s} << Rows{{ID31}, {ID31 + u"X"_s}}
            << QStringList{u"Код"_s};
    }
    void importsColumnOfCodes()
    {
        QFETCH(QStringList, column);
        QFETCH(Rows, expected);
        QFETCH(QStringList, expectedTitles);
        Rows sheet;
        for (const QString& cell : column)
            sheet.append({cell});
        importWorkbook(workbook(u"codes.xlsx"_s, sheet));
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(gridRows(), expected);
        if (!expectedTitles.isEmpty())
            QCOMPARE(titles(), expectedTitles);
    }

    // A table whose tails lost their separators or kept them as text.
    void tableTailsRestored()
    {
        // The first data row has a tail without separators and a full code with them spelled out;
        // both must end up with real GS characters. The second shows that other text is left as it
        // is.
        const Rows sheet{{u"№"_s, u"Код"_s, u"Хвост"_s, u"Полный"_s},
                         {u"1"_s, ID31, KEY + CRYPTO, ID31 + u"_x001D_"_s + KEY + u"_x001D_"_s + CRYPTO},
                         {u"2"_s, ID24, u"short"_s, u"left as it is"_s}};
        // "_x005F_x001D_" in the file is the text "_x001D_", as some writers leave it.
        platform::XlsxWriter w;
        w.addSheet(u"Лист1"_s);
        for (const QStringList& row : sheet)
            w.appendRow(row);
        const QString path = home->file(u"table.xlsx"_s);
        QVERIFY(w.save(path));
        importWorkbook(path);
        QCOMPARE(gridRows(),
                 Rows({{u"1"_s, ID31, TAIL, ID31 + TAIL}, {u"2"_s, ID24, u"short"_s, u"left as it is"_s}}));
    }

    void importFailuresLeaveGrid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a workbook") << QByteArray("0104600439930930215AbcDef\r\n");
        // The bytes open with a zip signature, so looking at the start alone would accept them.
        // The blank after \x04 is needed, or the hex escape would run on into the "b".
        QTest::newRow("damaged zip") << QByteArray("PK\x03\x04 broken");
        QFile beyond(QStringLiteral(TEST_DATA_DIR "/hostile/xlsx_column_beyond.xlsx"));
        QVERIFY(beyond.open(QIODevice::ReadOnly));
        QTest::newRow("cell beyond column XFD") << beyond.readAll();
    }
    void importFailuresLeaveGrid()
    {
        QFETCH(QByteArray, bytes);
        fillGrid({u"№"_s, u"Код"_s, u"Хвост"_s}, {{u"1"_s, ID31, TAIL}});
        importWorkbook(home->write(u"bad.xlsx"_s, bytes));
        const QStringList texts = prompt->texts();
        // A failure gives two messages in this order, the particular reason and then the general
        // one. The grid must keep its row, so a file that cannot be read may not clear it.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith(u"Ошибка: "_s));
        QCOMPARE(texts[1], u"Ошибка! Не удалось открыть файл с данными Excel"_s);
        QCOMPARE(gridRows(), Rows({{u"1"_s, ID31, TAIL}}));
    }

    void cancelledDialogsChangeNothing()
    {
        TMarkirovka* m = window();
        fillGrid({u"№"_s, u"Код"_s, u"Хвост"_s}, {{u"1"_s, ID31, TAIL}});
        // Each cancel is queued just before its command. Afterwards no workbook may exist and no
        // terminal folder may be remembered.
        for (QAction* command : {m->sbSaveXlsx, m->Excel1, m->nTSD, m->xml1}) {
            prompt->expectCancel();
            command->trigger();
        }
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(gridRows(), Rows({{u"1"_s, ID31, TAIL}}));
        QVERIFY(QDir(home->path()).entryList({u"*.xlsx"_s}).isEmpty());
        QVERIFY(AppSettings::read(ShellSettings::PathTSD).isEmpty());
    }

    void tsdEntrySplit_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        const QString sscc = u"00"_s + SSCC_OK;
        QTest::newRow("SSCC of 20") << sscc << sscc << QString();
        QTest::newRow("24") << ID24 << ID24 << QString();
        QTest::newRow("25") << ID25 << ID25 << QString();
        // This entry has 25 + 6 = 31 characters, as many as ID31, so length alone cannot decide:
        // "93" at the 26th character makes it a code of 25 with a short tail.
        QTest::newRow("31 with 93 at 26") << ID25 + SHORT << ID25 << SHORT;
        QTest::newRow("31 otherwise") << ID31 << ID31 << QString();
        // What follows the tail is thrown away. The tail, GS included, is 54 characters here, 7 in
        // the next row and 1 + 2 + 93 + 2 = 98 in the one ending in "==".
        QTest::newRow("GS, long tail cut after its =") << ID31 + TAIL + u"junk"_s << ID31 << TAIL;
        QTest::newRow("GS, short tail") << ID24 + GS + SHORT + u"junk"_s << ID24 << GS + SHORT;
        QTest::newRow("GS, 98 with ==") << ID31 + GS + u"91"_s + QString(93, u'a') + u"==rest"_s << ID31
                                        << GS + u"91"_s + QString(93, u'a') + u"=="_s;
        // Without separators the positions decide, counted from 1: "91" follows the 31 characters
        // at 32, and "92" comes 6 later at 38. The tail is returned as found, with no GS added.
        QTest::newRow("91 at 32, 92 at 38") << ID31 + KEY + CRYPTO + u"++"_s << ID31 << KEY + CRYPTO;
        QTest::newRow("91 at 25, 92 at 31") << ID24 + KEY + CRYPTO << ID24 << KEY + CRYPTO;
        QTest::newRow("93 at 32") << ID31 + SHORT + u"zz"_s << ID31 << SHORT;
        QTest::newRow("93 at 25") << ID24 + SHORT + u"zz"_s << ID24 << SHORT;
        QTest::newRow("93 at 26") << ID25 + SHORT + u"zz"_s << ID25 << SHORT;
        // With the 01..21 form but no known tail the whole entry is kept as the code, while the
        // text in the next row gives two empty strings.
        QTest::newRow("01..21 otherwise") << ID31 + u"zzzz"_s << ID31 + u"zzzz"_s << QString();
        QTest::newRow("anything else") << u"какой-то текст без кода"_s << QString() << QString();
    }
    void tsdEntrySplit()
    {
        QFETCH(QString, entry);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QCOMPARE(GridExchange::splitTsdEntry(entry), QStringList({code, tail}));
    }

    // A terminal's unload file: byte-order mark, short lines, a prefix byte and GS,
    // counts after a tab or ";", SSCC with and without a right check digit.
    void tsdFileIntoGrid()
    {
        TMarkirovka* m = window();
        fillGrid({u"№"_s, u"Код"_s, u"Хвост"_s}, {{u"9"_s, u"old"_s, QString()}});
        // The short line is dropped, the E8 byte and GS before the first code are stripped, and a
        // bare "\n" ends a line too. An 18-digit SSCC with a right check digit gets "00" in front;
        // the wrong one keeps a numbered row with no code. The counts 5, 3 and 7 do not reach the
        // grid, and edK shows the five rows.
        const QByteArray file = "\xEF\xBB\xBF"
                                "short line\r\n"
                                "\xE8\x1D" +
                                (ID31 + TAIL).toLatin1() + "\t5\r\n" + ID31.toLatin1() + "\t3\n00" +
                                SSCC_OK.toLatin1() + ";box;7\r\n" + SSCC_OK.toLatin1() + "\r\n" +
                                SSCC_BAD.toLatin1() + "\r\n";
        const QString path = home->write(u"tsd/unload.txt"_s, file);
        prompt->expectFile(path);
        m->nTSD->trigger();
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(gridRows(), Rows({{u"1"_s, ID31, TAIL},
                                   {u"2"_s, ID31, QString()},
                                   {u"3"_s, u"00"_s + SSCC_OK, QString()},
                                   {u"4"_s, u"00"_s + SSCC_OK, QString()},
                                   {u"5"_s, QString(), QString()}}));
        QCOMPARE(m->edK->text(), u"5"_s);
        QCOMPARE(m->edFirstNMB->text(), u"1"_s);
        QCOMPARE(AppSettings::read(ShellSettings::PathTSD), home->path() + u"/tsd"_s);

        // A file that cannot be opened gives a message only; the five rows loaded before stay.
        prompt->expectFile(home->file(u"tsd/missing.txt"_s));
        m->nTSD->trigger();
        QCOMPARE(prompt->lastText(), u"Не удалось открыть файл выгрузки из ТСД"_s);
        QCOMPARE(gridRows().size(), 5);
    }

    // The UPD file goes to the outgoing UPD window as text, whatever its encoding.
    void updFileToOutgoingWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString upd =
            u"<Файл ИдФайл=\"ON_NSCHFDOPPR\" ВерсФорм=\"5.03\"><Документ КНД=\"1115131\"/></Файл>"_s;
        QTest::newRow("windows-1251")
            << platform::toCp1251(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>"_s + upd);
        QTest::newRow("utf-8") << (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + upd).toUtf8();
    }
    void updFileToOutgoingWindow()
    {
        QFETCH(QByteArray, bytes);
        TMarkirovka* m = window();
        fillGrid({u"№"_s, u"Код"_s, u"Хвост"_s}, {{u"1"_s, ID31, TAIL}});
        const QString path = home->write(u"upd/УПД.xml"_s, bytes);
        prompt->expectFile(path);
        bool shown = false;
        QString key, status;
        // This has to be set up before the trigger, as nothing after it runs the event loop: the
        // lambda is reached only while the command itself keeps the window open. It copies the
        // fields and then rejects the window so that the command can return.
        QTimer::singleShot(0, EDO_OutForm, [&] {
            shown = EDO_OutForm->isVisible();
            key = EDO_OutForm->edEDO_id->text();
            status = EDO_OutForm->edEdoStatus->text();
            EDO_OutForm->reject();
        });
        m->xml1->trigger();
        QVERIFY(shown);
        QCOMPARE(key, u"xmlDM"_s);
        QCOMPARE(status, u"Черновик"_s);
        // Both rows expect the same Cyrillic text, so the bytes must be decoded correctly from
        // either encoding.
        QVERIFY(Shoes::DataText.contains(u"<Файл ИдФайл=\"ON_NSCHFDOPPR\" ВерсФорм=\"5.03\">"_s));
        QCOMPARE(m->sgKod->Cells(1, 0), QString()); // the grid was cleared
        QCOMPARE(m->sBarPanel0->text(), u"Загружен файл: "_s);
        QCOMPARE(m->sBarPanel1->text(), path);
        QCOMPARE(AppSettings::read(ShellSettings::PathDM), home->path() + u"/upd"_s);
        QCOMPARE(prompt->requests().first().caption, u"Выбор файла УПД"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestGridExchange)
#include "tst_gridexchange.moc"
