/*
 * Runs the two save commands of the marking window through their menu actions and compares the
 * files, messages and remembered folder with expected values. Before each test, init starts a
 * session, creates the forms and fills the same three-row grid; cleanup ends the session. A test
 * queues its answer to the save dialog on prompt, triggers the action, then reads the requests and
 * texts that prompt recorded. Files go under the folder of home, and the workbook is read back by
 * a Python script.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "documents/CodeExport.h"
#include "platform/StringGrid.h"
#include "support/Python.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QString GS = QString(QChar(0x1D));
const QString ID31 = u"0104601234567890215ABCDEFGHIJKL"_s;
// 54 characters: 1 + 6 + 1 + 2 + 43 + 1. Both separators count in the workbook test, where each
// must turn up escaped.
const QString TAIL = GS + u"91EE06"_s + GS + u"92"_s + QString(43, u'k') + u"="_s;
// A code typed by hand with a quote, a comma and a Cyrillic letter in it.
const QString ODD = u"0104601234567890215A\"Б,C"_s;
const QString SHORT = GS + u"93Ab1+"_s;

} // namespace

// "Сохранить коды маркировки как...(csv,txt,xlsx)" and "Сохранить данные всей таблицы"
// on a grid of codes, through their menu items and the save dialog.
class TestCodeExport : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    // Three rows: a code with its long tail, an odd code with a short tail, an empty row.
    void fillGrid()
    {
        TMarkirovka* m = Markirovka;
        m->btnClearClick();
        m->sgKod->setColCount(3);
        m->sgKod->setRowCount(3);
        m->sgKod->setRows(0, {u"1"_s, ID31, TAIL});
        m->sgKod->setRows(1, {u"2"_s, ODD, SHORT});
        // The row without a code is not skipped by the saves: it gives a bare line end in the text
        // files and an empty row in the workbook.
        m->sgKod->setRows(2, {u"3"_s, QString(), QString()});
        // The workbook test derives its column width from these two, 250 + 150 = 400 pixels, so
        // they cannot change alone.
        m->sgKod->setColWidths(1, 250);
        m->sgKod->setColWidths(2, 150);
        m->INN_CZ->setText(u"7707083893"_s);
        m->EnableButton();
    }

private slots:
    void init()
    {
        startSession();
        createForms();
        fillGrid();
    }
    void cleanup() { endSession(); }

    void menuItemsFollowTheGrid()
    {
        TMarkirovka* m = Markirovka;
        QVERIFY(m->nSaveKM->isVisible());
        QVERIFY(m->nSaveCSV->isVisible());
        m->btnClearClick();
        // Visibility is read after EnableButton has looked at the emptied grid, the same call that
        // fillGrid makes once its rows are in.
        m->EnableButton();
        QVERIFY(!m->nSaveKM->isVisible());
        QVERIFY(!m->nSaveCSV->isVisible());
    }

    void textFiles_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("cutTail");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // These hold only ASCII and the separator, so toLatin1 keeps them byte for byte. ODD
        // cannot go this way, because Б has no Latin-1 form, and its bytes are spelt out instead.
        const QByteArray id31 = ID31.toLatin1(), tail = TAIL.toLatin1(), shortTail = SHORT.toLatin1();
        // "Б" is 0xC1 in windows-1251; byte 29 stays byte 29.
        const QByteArray odd = "0104601234567890215A\"\xC1,C";
        QTest::newRow("csv with tails")
            << 0 << false << u"codes.csv"_s << id31 + tail + "\r\n" + odd + shortTail + "\r\n\r\n";
        QTest::newRow("txt, tails cut") << 1 << true << u"codes.txt"_s << id31 + "\r\n" + odd + "\r\n\r\n";
        // Quoting covers the whole line, tail included: the quote inside the code is doubled, one
        // quote opens the line and one follows the short tail. The first row has neither quote nor
        // comma and stays bare.
        QTest::newRow("escaped csv with tails")
            << 3 << false << u"codes.csv"_s
            << id31 + tail + "\r\n\"0104601234567890215A\"\"\xC1,C" + shortTail + "\"\r\n\r\n";
        QTest::newRow("escaped csv, tails cut")
            << 3 << true << u"codes.csv"_s << id31 + "\r\n\"0104601234567890215A\"\"\xC1,C\"\r\n\r\n";
        QTest::newRow("no extension takes the type's")
            << 1 << false << u"codes"_s << id31 + tail + "\r\n" + odd + shortTail + "\r\n\r\n";
    }
    void textFiles()
    {
        QFETCH(int, filterIndex);
        QFETCH(bool, cutTail);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        TMarkirovka* m = Markirovka;
        m->cbTail->setChecked(cutTail);
        const QString chosen = home->file(u"out/"_s + name);
        QDir().mkpath(home->file(u"out"_s));
        // The index counts the filter entries from 0: 0 is the first CSV, 1 the text file, 2 the
        // workbook and 3 the escaped CSV. The folder has to exist by now, since a save into a
        // missing one fails.
        prompt->expectFile(chosen, filterIndex);
        m->nSaveKM->trigger();

        const QString written = name.contains(u'.') ? chosen : chosen + u".txt"_s;
        // read is given a path relative to home, so the home folder and the slash after it are cut
        // off.
        QCOMPARE(home->read(written.mid(home->path().size() + 1)), bytes);
        QCOMPARE(AppSettings::read(ShellSettings::PathSaveCsv), home->file(u"out"_s));
        const platform::PromptRequest dialog = prompt->requests().first();
        QCOMPARE(dialog.kind, platform::PromptRequest::Kind::SaveFile);
        QCOMPARE(dialog.filter, u"CSV ( разделители запятые ) (*.csv)|*.csv|Текстовый файл (*.txt)|*.txt|"
                                u"Таблица в формате Exсel (*.xlsx)|*.xlsx|"
                                u"Экранированный файл для киргизии (*.csv)|*.csv"_s);
        QCOMPARE(dialog.fileName, u"Коды маркировки Textorian ИНН 7707083893"_s);
        QCOMPARE(prompt->texts(), QStringList{u"Коды маркировки сохранены в файл  "_s + written});
        QVERIFY(prompt->requests().last().centred);

        // The next save starts in the folder of this one.
        prompt->clearRecord();
        // The record was emptied just before, so first() below is this second dialog. Cancelling
        // is enough, because the starting folder is part of the request.
        prompt->expectCancel();
        m->nSaveKM->trigger();
        QCOMPARE(prompt->requests().first().directory, home->file(u"out"_s));
    }

    void workbook()
    {
        TMarkirovka* m = Markirovka;
        m->cbTail->setChecked(false);
        const QString path = home->file(u"codes.xlsx"_s);
        prompt->expectFile(path, 2);
        m->nSaveKM->trigger();
        QCOMPARE(prompt->texts(), QStringList{u"Коды маркировки сохранены в файл  "_s + path});

        QString error;
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(seen[u"sheets"_s].toArray().size(), 1);
        QCOMPARE(sheet[u"title"_s].toString(), u"Коды маркировки"_s);
        // XML 1.0 cannot carry the control character 0x1D, so the workbook stores it as the text
        // _x001D_.
        QString escapedTail = TAIL, escapedShort = SHORT;
        escapedTail.replace(GS, u"_x001D_"_s);
        escapedShort.replace(GS, u"_x001D_"_s);
        // One row per grid row and one more, empty; one column.
        QCOMPARE(sheet[u"rows"_s].toArray(),
                 QJsonArray({QJsonArray{ID31 + escapedTail}, QJsonArray{ODD + escapedShort},
                             QJsonArray{u""_s}, QJsonArray{u""_s}}));
        for (const char* cell : {"a1", "a2"})
            QCOMPARE(sheet[QLatin1String(cell)][u"border"_s].toArray(),
                     QJsonArray({u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}));
        const double width = sheet[u"cols"_s][u"0"_s][u"width"_s].toDouble();
        // The single column takes the joint width of the two grid columns: (400 - 5) / 7 is about
        // 56.4 character units, accepted within 0.75.
        QVERIFY2(qAbs(width - (400 - 5) / 7.0) < 0.75, qPrintable(QString::number(width)));
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
    }

    void failuresAndCancel()
    {
        TMarkirovka* m = Markirovka;
        prompt->expectCancel();
        m->nSaveKM->trigger();
        QCOMPARE(prompt->texts(), QStringList());
        QVERIFY(AppSettings::read(ShellSettings::PathSaveCsv).isEmpty());

        // The save does not create the folder; it reports the error and leaves no file behind.
        prompt->expectFile(home->file(u"missing/codes.csv"_s), 0);
        m->nSaveKM->trigger();
        QCOMPARE(prompt->texts(), QStringList{u"Ошибка создания файла"_s});
        QVERIFY(!QFile::exists(home->file(u"missing/codes.csv"_s)));
    }

    // "Сохранить данные всей таблицы" is the grid's own workbook save.
    void wholeTableIsTheGridSave()
    {
        const QString path = home->file(u"table.xlsx"_s);
        prompt->expectFile(path);
        Markirovka->nSaveCSV->trigger();
        QCOMPARE(prompt->requests().first().fileName, u"Описание кодов Textorian ИНН 7707083893"_s);
        QCOMPARE(prompt->texts(), QStringList{u"Таблица сохранена в файл  "_s + path});
        QVERIFY(QFile::exists(path));
    }

    void csvEsc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("plain") << u"abc"_s << u"abc"_s << u"abc"_s;
        QTest::newRow("comma") << u"a,b"_s << u"a,b"_s << u"\"a,b\""_s;
        QTest::newRow("quotes") << u"\"a\"\""_s << u"\"\"a\"\"\"\""_s << u"\"\"\"a\"\"\"\"\""_s;
    }
    // CsvEsc only doubles quotes; escapedLine also encloses the text when it holds a quote or a
    // comma. The three quotes of the last row become six in the first result and eight in the
    // second, while a,b changes only in the second.
    void csvEsc()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QFETCH(QString, line);
        QCOMPARE(Shoes::CsvEsc(text), escaped);
        QCOMPARE(CodeExport::escapedLine(text), line);
    }
};

TEXTORIAN_TEST_MAIN(TestCodeExport)
#include "tst_codeexport.moc"
