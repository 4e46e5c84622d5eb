/*
 * Drives the price editor dialog through its own controls and checks what it does to the grid of
 * the outgoing document, to the ini files and to the files it saves. A test fills the grid with
 * setLines, sets options or queues a file choice on the scripted prompt, clicks a button and reads
 * the columns back. The choice has to be queued before the click that asks for it. init starts a
 * session and creates the forms before each test row, and cleanup ends the session after it.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/ditTableEDOfrm.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "support/Python.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kInn = u"7707083893"_s;
// Both GTINs have 14 digits with a leading zero, so a price file can also name them by 13 digits,
// as textPriceFile does with 4601234567890.
const QString kGtinA = u"04601234567890"_s;
const QString kGtinB = u"04607654321098"_s;

// The grid's lines: GTIN, name, quantity, price; rate "без НДС".
using Line = QStringList;

} // namespace

class TestPriceEditor : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TEDO_OutForm* out = nullptr;
    // Taken from the global form pointers in init and reset in cleanup; this class does not own
    // either form.
    TditTableEDOfrm* ed = nullptr;

    // Turns short rows into full document lines and hands them to the outgoing window.
    // QList::value gives an empty string past the end, so a row may leave out its last cells. The
    // units, the rate and the VAT flag are the same for each line; a test that needs others
    // changes them afterwards.
    void setLines(const QList<Line>& rows)
    {
        std::vector<UpdLine> lines;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            UpdLine l;
            l[colNom] = QString::number(i + 1);
            l[colGtin] = rows[i].value(0);
            l[colName] = rows[i].value(1);
            l[colQty] = rows[i].value(2);
            l[colUnit] = u"шт"_s;
            l[colPrice] = rows[i].value(3);
            l[colRate] = u"без НДС"_s;
            l[colVatIncluded] = u"0"_s;
            lines.push_back(l);
        }
        out->setLines(lines);
        // Data rows start at 1, here and in column(). Each line is recomputed because the totals
        // are not part of what is passed in.
        for (int r = 1; r < out->sgEDO->RowCount(); ++r)
            out->PereshetNDS(r);
        out->TitleSgEDO();
    }
    QStringList column(int col) const
    {
        QStringList c;
        for (int r = 1; r < out->sgEDO->RowCount(); ++r)
            c << out->sgEDO->Cells(col, r);
        return c;
    }
    // Only builds a name inside the session's folder; nothing is created, which the tests for
    // missing files rely on.
    QString path(const QString& name) const { return QDir(home->path()).filePath(name); }

private slots:
    void init()
    {
        startSession();
        createForms();
        Markirovka->INN_CZ->setText(kInn);
        out = EDO_OutForm;
        ed = ditTableEDOfrm;
        // The id and the client INN select special cases elsewhere in these tests: vikupWB fixes
        // VAT inside the price, and 7704217370 brings in the OZON stores. The defaults here are
        // neither.
        out->edEDO_id->clear();
        out->edClientINN->setText(u"5003052454"_s);
    }
    void cleanup()
    {
        ed = nullptr;
        out = nullptr;
        endSession();
    }

    void apply_data()
    {
        // prices and expected run in parallel, one entry for each grid line, and each line has a
        // quantity of 2.
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QString>("onePrice"); // empty: the box stays unticked
        QTest::addColumn<bool>("onlyZero");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QStringList>("expected");
        // An empty price is not a zero price: with the box ticked 0,00 and 0.00 both become
        // 150,00, while the empty cell stays empty.
        QTest::newRow("one price in zero-priced lines only")
            << QStringList{u"0,00"_s, QString(), u"100,00"_s, u"0.00"_s} << u"150"_s << true << 0
            << QStringList{u"150,00"_s, QString(), u"100,00"_s, u"150,00"_s};
        QTest::newRow("one price everywhere")
            << QStringList{u"0,00"_s, QString(), u"100,00"_s, u"0.00"_s} << u"99.5"_s << false << 0
            << QStringList{u"99,50"_s, u"99,50"_s, u"99,50"_s, u"99,50"_s};
        // 55,55 less 10% is 49,995, which rounds to 50,00. Text that is no number counts as zero
        // and is rewritten as 0,00.
        QTest::newRow("cut of 10%") << QStringList{u"100,00"_s, u"0"_s, u"55,55"_s, u"abc"_s} << QString()
                                    << false << 10
                                    << QStringList{u"90,00"_s, u"0,00"_s, u"50,00"_s, u"0,00"_s};
        // The test ticks no option for this row, so applying has to leave the price as it was.
        QTest::newRow("no cut at 0%")
            << QStringList{u"100,00"_s} << QString() << false << 0 << QStringList{u"100,00"_s};
    }
    void apply()
    {
        QFETCH(QStringList, prices);
        QFETCH(QString, onePrice);
        QFETCH(bool, onlyZero);
        QFETCH(int, cut);
        QFETCH(QStringList, expected);
        QList<Line> rows;
        for (const QString& p : prices)
            rows << Line{kGtinA, u"Платье"_s, u"2"_s, p};
        setLines(rows);
        ed->show();
        if (!onePrice.isEmpty()) {
            // The tick comes first: cbPriceNul is disabled until then, and click() does nothing on
            // a disabled button.
            ed->cbPriceAll->click();
            ed->edPriceAll->setText(onePrice);
            if (onlyZero)
                ed->cbPriceNul->click();
        }
        if (cut != 0) {
            ed->cbPercent->click();
            ed->edPercent->setText(QString::number(cut));
            // setText sends no key event, so the key handler is called by hand.
            ed->edPercentKeyDown();
        }
        ed->SpeedButton1->click();
        QVERIFY(!ed->isVisible());
        QCOMPARE(column(colPrice), expected);
        // The lines are recomputed: a priced line costs price x 2.
        if (expected.first() == u"90,00")
            QCOMPARE(out->sgEDO->Cells(colTotal, 1), u"180,00"_s);
        // Applying prices without a rate leaves no section for the participant; applyRate shows
        // the case that writes one.
        QVERIFY(!MyIniFiles::TIniFile(home->file(u"Textorian.ini"_s)).SectionExists(kInn));
    }

    // The rate of all lines, written as the participant's rate.
    void applyRate()
    {
        setLines({{kGtinA, u"Платье"_s, u"1"_s, u"100,00"_s}, {kGtinB, u"Юбка"_s, u"2"_s, u"10,00"_s}});
        ed->show();
        ed->cbNalogSt->click();
        // setCurrentIndex does not emit activated as a user's pick would, so the handler is called
        // by hand. It brings up cbNdsVkl, which has to be there before it can be ticked.
        ed->cbStavkaNds->setCurrentIndex(ed->cbStavkaNds->findText(u"22%"_s));
        ed->cbStavkaNdsSelect();
        QVERIFY(ed->cbNdsVkl->isVisibleTo(ed));
        ed->cbNdsVkl->click();
        ed->SpeedButton1->click();
        QCOMPARE(column(colRate), (QStringList{u"22%"_s, u"22%"_s}));
        QCOMPARE(column(colVatIncluded), (QStringList{u"1"_s, u"1"_s}));
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        QCOMPARE(ini.ReadString(kInn, u"SnoWB"_s, QString()), u"22%"_s);
        QCOMPARE(ini.ReadString(kInn, u"SnoWBvkl"_s, QString()), u"1"_s);
        // The line is 1 x 100,00. With 22% added on top it would come to 122,00.
        QCOMPARE(out->sgEDO->Cells(colTotal, 1), u"100,00"_s); // VAT inside the price
    }

    // Walks through the option boxes in one long sequence, where each step starts from the state
    // the last one left. One price and a percentage cut exclude each other: ticking either unticks
    // the other.
    void optionBoxes()
    {
        ed->show();
        ed->cbPriceAll->click();
        // isEnabled is checked before the price is set because setText also works on a disabled
        // edit and would hide a locked one.
        QVERIFY(ed->edPriceAll->isEnabled());
        ed->edPriceAll->setText(u"150"_s);
        ed->cbPriceNul->click();
        ed->cbPercent->click();
        QVERIFY(!ed->cbPriceAll->isChecked());
        // The one price's controls go with it: nothing typed there is left to apply.
        QCOMPARE(ed->edPriceAll->text(), u"0,00"_s);
        QVERIFY(!ed->edPriceAll->isEnabled() && !ed->cbPriceNul->isEnabled() && !ed->cbPriceNul->isChecked());
        ed->cbPriceAll->click();
        QVERIFY(!ed->cbPercent->isChecked());
        ed->cbPriceAll->click(); // unticked: back to the zero price, locked
        QCOMPARE(ed->edPriceAll->text(), u"0,00"_s);
        QVERIFY(!ed->edPriceAll->isEnabled() && !ed->cbPriceNul->isEnabled());
        ed->cbPriceAll->click();
        ed->edPriceAll->clear();
        // The keys go in one by one: x is dropped, the first dot turns into the decimal comma and
        // the second dot is refused, which leaves 12,57. Leaving the edit then keeps a valid
        // number and resets anything else to 0,00.
        QTest::keyClicks(ed->edPriceAll, u"1x2.5.7"_s);
        QCOMPARE(ed->edPriceAll->text(), u"12,57"_s);
        ed->edPriceAllExit();
        QCOMPARE(ed->edPriceAll->text(), u"12,57"_s);
        ed->edPriceAll->setText(u"abc"_s);
        ed->edPriceAllExit();
        QCOMPARE(ed->edPriceAll->text(), u"0,00"_s);
        // The edit already holds 0; the letter is dropped and the digit goes behind the zero. The
        // spin box follows the number, not the text, so it holds 1.
        QTest::keyClicks(ed->edPercent, u"a1"_s);
        QCOMPARE(ed->edPercent->text(), u"01"_s);
        QCOMPARE(ed->udPercent->value(), 1);
        ed->cbStavkaNds->setCurrentIndex(0);
        ed->cbStavkaNdsSelect();
        QVERIFY(!ed->cbNdsVkl->isVisibleTo(ed));
        ed->reject();

        // A buyout: VAT is always inside the price.
        out->edEDO_id->setText(u"vikupWB"_s);
        // The id is set while the dialog is closed, and the box is ticked as soon as it is shown.
        // Choosing to change the rate must not unlock it.
        ed->show();
        QVERIFY(ed->cbNdsVkl->isChecked());
        ed->cbNalogSt->click();
        QVERIFY(!ed->cbNdsVkl->isEnabled());
        ed->SpeedButton2->click();
        QVERIFY(!ed->isVisible());
    }

    // Saves the template as a workbook, reads it back with a Python script and compares cells and
    // layout with the grid.
    void templateXlsx()
    {
        setLines(
            {{kGtinA, u"Платье \"Ночь\""_s, u"1"_s, u"100,00"_s}, {kGtinB, u"Юбка"_s, u"2"_s, u"10,00"_s}});
        // setLines does not fill the code column, so it is set here; the second line keeps it
        // blank to cover both cases.
        out->sgEDO->setCells(colCode, 1, u"A-1"_s);
        const QString file = path(u"Шаблон.xlsx"_s);
        // The number picks the file type: 0 saves a workbook, 1 the text form used in
        // templateText.
        prompt->expectFile(file, 0);
        ed->show();
        QVERIFY(QTest::qWaitForWindowExposed(ed));
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            ed->grab().save(QDir(dir).filePath(u"price_editor.png"_s));
        ed->sbXlsx->click();
        QCOMPARE(prompt->lastText(), u"Шаблон для заполнения сохранен в файл  "_s + file);
        QCOMPARE(prompt->requests().first().fileName, u"Шаблон для загрузки цен в УПД"_s);
        QString error;
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error).object();
        // Checked before the content: a script that failed returns an empty object, and the
        // comparisons below would then fail without telling why.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(book.value(u"company"_s).toString(), u"Textorian"_s);
        const QJsonObject sheet = book.value(u"sheets"_s).toArray().first().toObject();
        QCOMPARE(sheet.value(u"title"_s).toString(), u"Цены на товары"_s);
        // The price column is empty although both lines have prices in the grid: the template is
        // there to be filled in. The column order is the one workbookPriceFile uses for reading.
        QCOMPARE(sheet.value(u"rows"_s).toArray(),
                 QJsonArray({QJsonArray({u"Цена без НДС"_s, u"GTIN"_s, u"Наименование"_s, u"Код товара"_s,
                                         u"Артикул"_s, u"Id Озон"_s}),
                             QJsonArray({u""_s, kGtinA, u"Платье \"Ночь\""_s, u"A-1"_s, u""_s, u""_s}),
                             QJsonArray({u""_s, kGtinB, u"Юбка"_s, u""_s, u""_s, u""_s})}));
        QCOMPARE(sheet.value(u"paper"_s).toInt(), 9);
        QCOMPARE(sheet.value(u"orientation"_s).toString(), u"landscape"_s);
        const QJsonObject a1 = sheet.value(u"a1"_s).toObject(), a2 = sheet.value(u"a2"_s).toObject();
        QVERIFY(a1.value(u"bold"_s).toBool() && a1.value(u"centre"_s).toBool());
        QVERIFY(!a2.value(u"bold"_s).toBool());
        for (const QJsonObject& s : {a1, a2})
            QCOMPARE(s.value(u"border"_s).toArray(),
                     QJsonArray({u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}));
        // Widths: A fixed, C and E, F at their minimum, D from a hidden column.
        const QJsonObject cols = sheet.value(u"cols"_s).toObject();
        // Columns are counted from 0 and looked up by that number as text, so A is 0 and D is 3. A
        // missing column gives a width of 0.
        const auto width = [&](int c) {
            return cols.value(QString::number(c)).toObject().value(u"width"_s).toDouble();
        };
        QVERIFY(width(2) >= width(0) * 2 - 1);
        QCOMPARE(width(3), width(0));
        QVERIFY(width(4) > width(0) && width(5) > width(0));
    }

    void templateText()
    {
        setLines({{kGtinA, u"Платье"_s, u"1"_s, u"100,00"_s}, {kGtinB, u"Юбка"_s, u"2"_s, u"10,00"_s}});
        // The chosen name has no extension, and the dialog adds .txt, as the read below shows.
        const QString file = path(u"prices"_s);
        prompt->expectFile(file, 1);
        ed->sbXlsx->click();
        // Each line is a GTIN and a semicolon with nothing after it, which is the place where
        // textPriceFile expects the price.
        QCOMPARE(home->read(u"prices.txt"_s), (kGtinA + u";\r\n"_s + kGtinB + u";\r\n"_s).toLatin1());
        // A template that cannot be written: its message, and no file left behind.
        const QString bad = path(u"missing/folder/t.xlsx"_s);
        // The folder does not exist, so neither format can be written. Each has its own message,
        // and only the workbook's names the path.
        prompt->expectFile(bad, 0);
        ed->sbXlsx->click();
        QCOMPARE(prompt->lastText(), u"Не удалось сохранить шаблон "_s + bad);
        QVERIFY(!QFile::exists(bad));
        prompt->expectFile(path(u"missing/folder/t.txt"_s), 1);
        ed->sbXlsx->click();
        QCOMPARE(prompt->lastText(), u"Ошибка создания файла"_s);
    }

    void textPriceFile_data()
    {
        // prices and totals are for the three lines the test sets up: 2 x 5,00, 1 x 7,00 and a
        // line with neither GTIN nor price, which stays blank throughout.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("totals");
        // 13 digits match the 14-digit GTIN in the grid. The price 12.5 becomes 12,50 and the
        // line's total 2 x 12,50 = 25,00; the second line is not in the file and keeps 7,00.
        QTest::newRow("13 digits, dot")
            << QByteArray("4601234567890;12.5\r\n") << QStringList{u"12,50"_s, u"7,00"_s, QString()}
            << QStringList{u"25,00"_s, u"7,00"_s, QString()};
        // The second GTIN comes first with a blank price, so 7,00 stays and the later 3,333 is not
        // used. The text and blanks around the digits do not prevent the match.
        QTest::newRow("first matching line decides, blank price keeps")
            << QByteArray("x 4607654321098 ;  \n4601234567890;\n4607654321098;3,333\n")
            << QStringList{u"5,00"_s, u"7,00"_s, QString()} << QStringList{u"10,00"_s, u"7,00"_s, QString()};
        // Text that is no number sets the price to zero, unlike a blank, which leaves it alone.
        QTest::newRow("no number: zero price")
            << QByteArray("04601234567890;много\n") << QStringList{u"0,00"_s, u"7,00"_s, QString()}
            << QStringList{u"0,00"_s, u"7,00"_s, QString()};
    }
    void textPriceFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, totals);
        setLines({{kGtinA, u"Платье"_s, u"2"_s, u"5,00"_s},
                  {kGtinB, u"Юбка"_s, u"1"_s, u"7,00"_s},
                  {QString(), u"Без GTIN"_s, u"1"_s, QString()}});
        out->CalkSumm();
        const QString file = home->write(u"in/prices.csv"_s, content);
        prompt->expectFile(file);
        ed->show();
        ed->sbOpenXls->click();
        // The dialog closes itself after a successful load; after a failed one it stays open, as
        // unreadablePriceFiles checks.
        QVERIFY(!ed->isVisible());
        QCOMPARE(column(colPrice), prices);
        QCOMPARE(column(colTotal), totals);
        // The folder of the chosen file, without its name, is remembered under PathUPD.
        QCOMPARE(MyIniFiles::TIniFile(home->file(u"Textorian.ini"_s))
                     .ReadString(u"Application"_s, u"PathUPD"_s, QString()),
                 QFileInfo(file).absolutePath());
    }

    void unreadablePriceFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing text file")
            << u"none.txt"_s << QByteArray() << u"Не удалось открыть файл с ценами"_s;
        QTest::newRow("damaged workbook") << u"bad.xlsx"_s << QByteArray("PK\x03\x04 not a workbook")
                                          << u"Ошибка! Не удалось открыть файл с ценами"_s;
    }
    void unreadablePriceFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        setLines({{kGtinA, u"Платье"_s, u"2"_s, u"5,00"_s}});
        // isNull tells a default-constructed array from one that is merely empty, so a row could
        // also ask for an empty file.
        if (!content.isNull())
            home->write(name, content);
        prompt->expectFile(path(name));
        ed->show();
        ed->sbOpenXls->click();
        // A workbook's message goes on with why the reader refused it.
        QVERIFY2(prompt->lastText() == message ||
                     (prompt->lastText().startsWith(message + u"\r\n"_s) &&
                      prompt->lastText().endsWith(u" не является книгой xlsx"_s)),
                 qPrintable(prompt->lastText()));
        // The check above would accept the bare message for a workbook too; this one demands the
        // reason as well. For the text file the bare message is enough.
        QVERIFY(name.endsWith(u".txt"_s) || prompt->lastText() != message);
        // A failed load changes no price and leaves the dialog open.
        QCOMPARE(column(colPrice), QStringList{u"5,00"_s});
        QVERIFY(ed->isVisible());
        ed->reject();
    }

    // An xlsx file: a row whose GTIN is not in the grid changes nothing, two lines of one
    // GTIN take it on the first only; for OZON both stores get the OZON ids.
    void workbookPriceFile()
    {
        setLines({{kGtinA, u"Платье"_s, u"2"_s, u"5,00"_s},
                  {kGtinA, u"Платье"_s, u"1"_s, u"5,00"_s},
                  {kGtinB, u"Юбка"_s, u"1"_s, u"7,00"_s}});
        // This client INN makes the document one for OZON, without which the stores checked below
        // would not be due.
        out->edClientINN->setText(u"7704217370"_s);
        platform::XlsxWriter book;
        book.addSheet(u"Цены"_s);
        // The header names two columns, yet six are read: the cells are found by position, in the
        // order price, GTIN, name, code, article, OZON id.
        book.appendRow({u"Цена"_s, u"GTIN"_s});
        book.appendRow({u"99"_s, u"09999999999999"_s, u"Чужой"_s});
        book.appendRow({u"12.5"_s, kGtinA, u"Платье вечернее"_s, u"ART-7"_s, u"Арт"_s, u"OZ-1"_s});
        book.appendRow({u"1"_s, QString(), u"Без GTIN"_s});
        const QString file = path(u"prices.xlsx"_s);
        QVERIFY(book.save(file));
        prompt->expectFile(file);
        ed->show();
        ed->sbOpenXls->click();
        QVERIFY(!ed->isVisible());
        // Only the first line of the repeated GTIN changes. Its total below is 2 x 12,50 = 25,00.
        QCOMPARE(column(colPrice), (QStringList{u"12,50"_s, u"5,00"_s, u"7,00"_s}));
        QCOMPARE(column(colName), (QStringList{u"Платье вечернее"_s, u"Платье"_s, u"Юбка"_s}));
        QCOMPARE(column(colOzonId), (QStringList{u"OZ-1"_s, QString(), QString()}));
        QCOMPARE(out->sgEDO->Cells(colCode, 1), u"ART-7"_s);
        QCOMPARE(out->sgEDO->Cells(colArticle, 1), u"Арт"_s);
        QCOMPARE(out->sgEDO->Cells(colTotal, 1), u"25,00"_s);
        const QString store = GtinList::storeFile(Markirovka->cbGrupp->currentText(), Shoes::KodTG, kInn);
        for (const QString& f : {home->file(u"!OZON!_"_s + kInn + u".ini"_s), store}) {
            MyIniFiles::TIniFile ini(f);
            QCOMPARE(ini.ReadString(kGtinA, u"OzonId"_s, QString()), u"OZ-1"_s);
            // OzonArt gets the code from the fourth column, ART-7, not the article from the fifth.
            QCOMPARE(ini.ReadString(kGtinA, u"OzonArt"_s, QString()), u"ART-7"_s);
            QVERIFY(!ini.SectionExists(kGtinB));
        }
    }

    // A participant INN that is no INN names no OZON file.
    void ozonStoresNeedAnInn()
    {
        // The INN becomes part of a file name, and this one would lead out of the session's
        // folder. The row has an OZON id, so there is something to store and only the INN prevents
        // it.
        Markirovka->INN_CZ->setText(u"../x"_s);
        setLines({{kGtinA, u"Платье"_s, u"1"_s, u"5,00"_s}});
        out->edClientINN->setText(u"7704217370"_s);
        platform::XlsxWriter book;
        book.addSheet(u"Цены"_s);
        book.appendRow({u"Цена"_s, u"GTIN"_s});
        book.appendRow({u"1"_s, kGtinA, QString(), QString(), QString(), u"OZ-1"_s});
        const QString file = path(u"p.xlsx"_s);
        QVERIFY(book.save(file));
        // Called directly, without the file prompt. The file is still applied and the call
        // succeeds; only the OZON stores are left out.
        QVERIFY(ed->ApplyPriceFile(file));
        QCOMPARE(QDir(home->path()).entryList({u"!OZON!*"_s}), QStringList());
        // Looks one folder above the session's as well, which the listing before it does not
        // cover.
        QVERIFY(!QFile::exists(QDir(home->path()).filePath(u"../!OZON!_x.ini"_s)));
    }
};

TEXTORIAN_TEST_MAIN(TestPriceEditor)
#include "tst_priceeditor.moc"
