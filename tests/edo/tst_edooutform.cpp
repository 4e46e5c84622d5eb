/*
 * Drives the outgoing document window through its widgets and compares cells, totals and messages
 * with worked amounts. A test first prepares a source: the main window's code grid, the
 * volume-sort grid, an XML text in Shoes::DataText or a document held by a fake service. It then
 * sets edEDO_id, which takes part in choosing the source, and shows the window, which fills itself
 * at that moment. Whatever the window reads must therefore be in place before show. From there the
 * tests edit cells, pick rates, click titles or run FormShow again.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/GtinList.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoSettings.h"
#include "edo/MessageForm.h"
#include "edo/UpdLines.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeEdo.h"
#include "support/FakeOperator.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kInn = u"7707083893"_s;
const QString kGtinA = u"04601234567890"_s;
const QString kGtinB = u"04607654321098"_s;

// A code of 31 characters: "01", the GTIN, "21" and a serial of 13.
QString code(const QString& gtin, const QString& serial)
{
    // A short serial is filled from the left with X, so "a1" becomes eleven X and "a1". Different
    // serials of up to 13 characters stay different as long as they do not begin with X.
    return u"01"_s + gtin + u"21"_s + serial.rightJustified(13, u'X');
}

// Gives an empty array when the file cannot be opened, so the test using it fails on the content.
QByteArray dataFile(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::screenshot;

// Cells takes the column first and then the row, and in the document grid row 0 is the title. The
// model indexes used in the tests go the other way: row first, with 0 for the first line under the
// title. So index(1, colPrice) is the same cell as Cells(colPrice, 2).
QStringList row(const platform::StringGrid* g, int r, std::initializer_list<int> cols)
{
    QStringList out;
    for (int c : cols)
        out << g->Cells(c, r);
    return out;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and for each row of a table, so
// nothing typed into a form reaches the next test. The forms and some settings are globals, such
// as Markirovka, Shoes::DataText and EDO_OUT::SortClicks, which is why the tests run one at a time
// and set what they depend on.
class TestEdoOutForm : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Borrowed from the global EDO_OutForm: set in init once the forms exist and cleared before
    // the session ends. It must not be deleted here.
    TEDO_OutForm* f = nullptr;

    // Fills the main window's code grid from row 0, as this grid gets no title row here. Only
    // columns 1, 3 and 12 are written, and value() gives an empty text for a status or owner that
    // a test leaves out.
    void setCodes(const QList<QStringList>& rows) // code, status, owner
    {
        platform::StringGrid* g = Markirovka->sgKod;
        g->setColCount(16);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            g->setCells(1, r, rows[r].value(0));
            g->setCells(3, r, rows[r].value(1));
            g->setCells(12, r, rows[r].value(2));
        }
    }
    // The name depends on the product group now chosen in the main window, so it is worked out at
    // each call and needs the forms to exist.
    QString storePath() const
    {
        return GtinList::storeFile(Markirovka->cbGrupp->currentText(), Shoes::KodTG, kInn);
    }
    // The window opened on the code grid: GTIN A (3 codes, priced in the store) and
    // GTIN B (2 codes, named by the operator).
    void openCodeGrid()
    {
        // The store is written before the window is shown, since the name, price and rate of GTIN
        // A are taken from it. GTIN B gets no section, which leaves it without a price or a rate.
        home->write(
            QFileInfo(storePath()).fileName(),
            platform::toCp1251(u"["_s + kGtinA + u"]\r\nnameprint=Платье\r\nprice=100\r\nsno=22%\r\n"_s));
        // The codes are mixed and begin with GTIN B, while codeGrid expects GTIN A in the first
        // line. The window must therefore group and order them itself.
        setCodes({{code(kGtinB, u"b1"_s)},
                  {code(kGtinA, u"a1"_s)},
                  {code(kGtinA, u"a2"_s)},
                  {code(kGtinB, u"b2"_s)},
                  {code(kGtinA, u"a3"_s)}});
        // With an empty id, and cbOsu not checked, the window takes its lines from the code grid.
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
    }

private slots:
    void init()
    {
        // The session comes first because it provides the home that the next steps write to. The
        // operator must exist before its address can be stored and before it can issue the token.
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        home->pointHostAt(u"TrueApi"_s, op->http());
        createForms();
        Shoes::TokenCRPT = op->issueToken();
        Markirovka->INN_CZ->setText(kInn);
        Markirovka->INN_Resiv->setText(u"5003052454"_s);
        f = EDO_OutForm;
        // The counter is a global that outlives the window, so without this titleClicks could
        // start from a count left by an earlier test.
        EDO_OUT::SortClicks = 0;
    }
    void cleanup()
    {
        // The operator is released last, because until the session has ended its settings still
        // point at it.
        f = nullptr;
        endSession();
        op.reset();
    }

    // The main window's codes become lines with names, prices, VAT and totals.
    void codeGrid()
    {
        openCodeGrid();
        const platform::StringGrid* g = f->sgEDO;
        QCOMPARE(g->RowCount(), 3);
        QCOMPARE(g->FixedRows(), 1);
        QCOMPARE(
            row(g, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
            (QStringList{u"№"_s, u"GTIN"_s, u"Наименование"_s, u"Кол-во"_s, u"ЕИ"_s, u"Цена без НДС"_s,
                         u"Стоимость без НДС"_s, u"Ставка НДС"_s, u"НДС"_s, u"Сумма c НДС"_s, u""_s, u""_s}));
        QCOMPARE(g->ColWidths(10), -1);
        QCOMPARE(g->ColWidths(14), -1); // width 0: not shown
        // 3 codes at 100,00 make 300,00, VAT at 22% is 66,00 and the total is 366,00. The store's
        // plain "100" is shown with two decimals, and the quantity with three.
        QCOMPARE(row(g, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                 (QStringList{u"1"_s, kGtinA, u"Платье"_s, u"3,000"_s, u"шт"_s, u"100,00"_s, u"300,00"_s,
                              u"22%"_s, u"66,00"_s, u"366,00"_s}));
        // A line without a price still counts: it adds 2 codes and 1 position to the figures below
        // but nothing to the sums.
        QCOMPARE(row(g, 2, {0, 1, 2, 3, 5, 6, 7, 8, 9}),
                 (QStringList{u"2"_s, kGtinB, u"Товар "_s + kGtinB, u"2,000"_s, u"0,00"_s, u"0,00"_s,
                              u"без НДС"_s, u"0,00"_s, u"0,00"_s}));
        QCOMPARE(f->edKM->text(), u"5"_s);
        QCOMPARE(f->edPos->text(), u"2"_s);
        QCOMPARE(f->edSummAll->text(), u"366,00"_s);
        QCOMPARE(f->edSummNDS->text(), u"66,00"_s);
        QCOMPARE(f->edSummNoNds->text(), u"300,00"_s);
        QVERIFY(Markirovka->ProgressBar1->isHidden());
        // The window has to fit a screen of 1280 by 1024.
        QVERIFY(f->width() <= 1280 && f->height() <= 1024);
        screenshot(f, u"edo-out-codes.png"_s);

        // The writers take the window's lines.
        const UpdDocument doc = f->document();
        // The title row is not part of the document, so lines[0] is row 1 of the grid.
        QCOMPARE(doc.lines.size(), size_t(2));
        QCOMPARE(doc.lines[0][colTotal], u"366,00"_s);
        QCOMPARE(doc.edSummAll, u"366,00"_s);
    }

    // Typing into cells: each column's keys, one decimal separator, the price
    // recomputing its line when the edit ends.
    void typing_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        // The letter and the second comma are refused, and so is the closing point, because the
        // cell already has a separator. That leaves "12,5", which is rewritten as 12,50 when the
        // edit ends.
        QTest::newRow("price: letters and a second comma dropped") << 5 << u"1a2,,5."_s << u"12,50"_s;
        QTest::newRow("VAT rewritten with two decimals") << 8 << u"7.5"_s << u"7,50"_s;
        QTest::newRow("name takes anything") << 2 << u"Skirt, 2.0"_s << u"Skirt, 2.0"_s;
        // The editor is emptied before typing, so when both digits are refused the cell ends up
        // empty and does not get its old GTIN back.
        QTest::newRow("GTIN takes nothing") << 1 << u"99"_s << QString();
    }
    void typing()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        g->setCurrentIndex(g->model()->index(0, col));
        g->setFocus();
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        editor->clear();
        // The keys go to the cell's own editor one by one, so the column's key filter sees each of
        // them. Setting the text directly would pass it by.
        QTest::keyClicks(editor, typed);
        g->closeCellEditor();
        QCOMPARE(g->Cells(col, 1), cell.isNull() ? u""_s : cell);
        // 3 pieces at 12,50 make 37,50, VAT at 22% is 8,25 and the total is 45,75.
        if (col == 5)
            QCOMPARE(row(g, 1, {6, 8, 9}), (QStringList{u"37,50"_s, u"8,25"_s, u"45,75"_s}));
    }

    // A price typed into a line without one: the document's totals follow the line as
    // soon as the edit ends, not only at the next click or save.
    void typedPriceSumsTheDocument()
    {
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        QCOMPARE(f->edSummAll->text(), u"366,00"_s);
        g->setCurrentIndex(g->model()->index(1, colPrice)); // GTIN B: 2 codes, no price
        g->setFocus();
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        editor->clear();
        QTest::keyClicks(editor, u"100"_s);
        g->closeCellEditor();
        // 2 codes at 100,00 make 200,00, and without VAT the total is the same. The document goes
        // from 366,00 to 566,00, while its VAT stays at 66,00.
        QCOMPARE(row(g, 2, {5, 6, 8, 9}), (QStringList{u"100,00"_s, u"200,00"_s, u"0,00"_s, u"200,00"_s}));
        QCOMPARE(f->edSummAll->text(), u"566,00"_s);
        QCOMPARE(f->edSummNoNds->text(), u"500,00"_s);
        QCOMPARE(f->edSummNDS->text(), u"66,00"_s);
        screenshot(f, u"edo-out-typed-price.png"_s);
    }

    // Column 10 and the number column cannot be edited in place.
    void lockedColumns()
    {
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        // Column 7 is the rate, which is chosen in the combo box and not typed. edit() is called
        // as for an open column, and the absence of an editor widget shows that it was refused.
        for (int col : {0, 7, 10}) {
            g->setCurrentIndex(g->model()->index(0, col));
            g->edit(g->currentIndex());
            QVERIFY2(!g->indexWidget(g->currentIndex()), qPrintable(QString::number(col)));
        }
    }

    // The rate combo lies over the rate cell; a chosen rate recomputes line and totals.
    void rateCombo()
    {
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        // Moving the current cell onto the rate column is what brings up the combo box, already
        // set to the line's own rate.
        g->setCurrentIndex(g->model()->index(0, colRate));
        QVERIFY(f->cbNDS->isVisible());
        QCOMPARE(f->cbNDS->currentText(), u"22%"_s);
        const QRect cell = g->visualRect(g->currentIndex());
        QCOMPARE(f->cbNDS->geometry().topLeft(), cell.topLeft() + QPoint(1, 1));
        f->cbNDS->setCurrentIndex(f->cbNDS->findText(u"10%"_s));
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it by hand. VAT then becomes 10% of 300,00, and the total 330,00.
        emit f->cbNDS->activated(f->cbNDS->currentIndex());
        QVERIFY(f->cbNDS->isHidden());
        QCOMPARE(row(g, 1, {7, 8, 9}), (QStringList{u"10%"_s, u"30,00"_s, u"330,00"_s}));
        QCOMPARE(f->edSummAll->text(), u"330,00"_s);
        QCOMPARE(f->edSummNDS->text(), u"30,00"_s);
    }

    // Clicks on the name title sort ascending, descending, ascending; other titles
    // do nothing.
    void titleClicks()
    {
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        auto names = [g] { return QStringList{g->Cells(2, 1), g->Cells(2, 2)}; };
        const QStringList start = names();
        // A click on another title must leave the counter alone too, or the next click on the name
        // title would sort the wrong way.
        emit g->headerClicked(3);
        QCOMPARE(EDO_OUT::SortClicks, 0);
        QCOMPARE(names(), start);
        const QStringList up{u"Платье"_s, u"Товар "_s + kGtinB};
        const QStringList down{u"Товар "_s + kGtinB, u"Платье"_s};
        // The counter goes 1, 2 and back to 1, with 1 for ascending and 2 for descending. The
        // lines start in ascending order, so the first click changes only the counter, and the
        // second is the first to move rows.
        const QList<std::pair<int, QStringList>> steps{{1, up}, {2, down}, {1, up}};
        for (const auto& [clicks, order] : steps) {
            emit g->headerClicked(2);
            QCOMPARE(EDO_OUT::SortClicks, clicks);
            QCOMPARE(names(), order);
            // Rows move whole, their numbers with them.
            QCOMPARE(g->Cells(0, 1), order == up ? u"1"_s : u"2"_s);
        }
    }

    // Lines with codes show quantity and code count in money green.
    void moneyGreen()
    {
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        // The code count is set by hand and the column is given a width, so that the cell is
        // painted and has pixels to read.
        g->setCells(colKiz, 1, u"3"_s);
        g->setColWidths(colKiz, 40);
        // Keeps the sampled row 1 from being the current row. The combo box is hidden next, so
        // that it cannot cover a cell in the picture.
        g->setCurrentIndex(g->model()->index(1, colName)); // the current row is row 2
        f->cbNDS->hide();
        QCoreApplication::processEvents();
        const QImage image = g->viewport()->grab().toImage();
        // Reads a pixel near the lower left corner of the cell, where the background is more
        // likely to show than in the middle, where text may lie. The row is given in grid
        // numbering, hence r - 1 for the model.
        auto colourAt = [&](int col, int r) {
            const QRect cell = g->visualRect(g->model()->index(r - 1, col));
            return image.pixelColor(cell.left() + 3, cell.bottom() - 2);
        };
        QCOMPARE(colourAt(colQty, 1), EDO_OUT::kMoneyGreen);
        QCOMPARE(colourAt(colKiz, 1), EDO_OUT::kMoneyGreen);
        QVERIFY(colourAt(colPrice, 1) != EDO_OUT::kMoneyGreen);
        // The colour follows the code count and not the quantity: the quantity is still 3,000, yet
        // its cell loses the green.
        g->setCells(colKiz, 1, u"0"_s);
        QCoreApplication::processEvents();
        const QImage after = g->viewport()->grab().toImage();
        const QRect cell = g->visualRect(g->model()->index(0, colQty));
        QVERIFY(after.pixelColor(cell.left() + 3, cell.bottom() - 2) != EDO_OUT::kMoneyGreen);
    }

    // "Редактировать": the description editor on the line's GTIN; a stored price of 0
    // leaves the price, the stored rate replaces the line's.
    void editDescription()
    {
        openCodeGrid();
        platform::StringGrid* g = f->sgEDO;
        g->setCurrentIndex(g->model()->index(0, colName));
        // ShowGtinEditor is a global hook, so the installed function is kept to be put back after
        // the test's own one has run.
        const auto installed = ShowGtinEditor;
        QVERIFY(bool(installed)); // the description editor's part installed it
        QString asked;
        // Stands in for the user's work in the editor: it notes the GTIN asked for and rewrites
        // the store, which the window reads again once the call returns.
        ShowGtinEditor = [&](const QString& gtin) {
            asked = gtin;
            home->write(QFileInfo(storePath()).fileName(),
                        platform::toCp1251(u"["_s + gtin +
                                           u"]\r\nnameprint=Платье летнее\r\nprice=0\r\nsno=10%\r\n"_s));
        };
        f->N1->trigger();
        // Restored before the comparisons, because a failed one leaves the function at once and
        // the hook would keep references to locals that no longer exist.
        ShowGtinEditor = installed;
        QCOMPARE(asked, kGtinA);
        QCOMPARE(row(g, 1, {2, 5, 6, 7, 8, 9}), (QStringList{u"Платье летнее"_s, u"100,00"_s, u"300,00"_s,
                                                             u"10%"_s, u"30,00"_s, u"330,00"_s}));
        QCOMPARE(f->edSummAll->text(), u"330,00"_s);
    }

    // A UTF-8 file read as single-byte text is converted and read.
    void utf8File()
    {
        const QString text = platform::fromCp1251(dataFile(u"503_ozon.xml"_s));
        // Turns the text into UTF-8 bytes and reads these as windows-1251, so each Cyrillic letter
        // becomes two wrong characters. The window has to notice this and put the proper text back
        // into Shoes::DataText.
        Shoes::DataText = platform::fromCp1251(text.toUtf8());
        f->edEDO_id->setText(u"xmlDM"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(Shoes::DataText, text);
        QCOMPARE(f->edNamberSF->text(), u"УПД-17"_s);
        QCOMPARE(f->sgEDO->RowCount(), 3);
        QCOMPARE(f->sgEDO->Cells(colName, 1), u"Футболка мужская"_s);
        QCOMPARE(f->edKM->text(), u"2"_s);
        QCOMPARE(f->edSummAll->text(), u"272,00"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    // A text that is no UPD, or no well-formed XML, is refused and the window closes.
    void refusedXml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The first text is well-formed but is no UPD, while in the second the Документ element is
        // not closed. Each has its own message.
        QTest::newRow("no UPD") << u"<a/>"_s << u"Вы загрузили не корректный xml для УПД"_s;
        QTest::newRow("broken") << u"<Файл ВерсФорм=\"5.03\"><Документ></Файл>"_s
                                << u"Загруженный xml-документ имеет не корректную структуру"_s;
    }
    void refusedXml()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Shoes::DataText = text;
        f->edEDO_id->setText(u"xmlWB"_s);
        // A window left open would end here.
        bool leftOpen = false;
        // ShowModal returns only when the window closes. If the refusal does not close it, the
        // timer does so after 30 seconds, and the test fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, f, [&] {
            leftOpen = true;
            f->reject();
        });
        guard.start(30000);
        f->ShowModal();
        QVERIFY(!leftOpen);
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(f->sgEDO->RowCount(), 1);
    }

    // OZON sent the document without codes: the code counts come from the grid by
    // the OZON product ids, and the key becomes "xmlOZ_null".
    void ozonWithoutCodes()
    {
        // Ties each GTIN to an OZON product id, which is the only link between the codes in the
        // grid and lines that carry no codes themselves.
        home->write(u"!OZON!_"_s + kInn + u".ini"_s,
                    platform::toCp1251(u"["_s + kGtinA + u"]\r\nOzonId=111\r\n["_s + kGtinB +
                                       u"]\r\nOzonId=222\r\n"_s));
        setCodes({{code(kGtinA, u"1"_s)}, {code(kGtinA, u"2"_s)}, {code(kGtinB, u"1"_s)}});
        Shoes::DataText = platform::fromCp1251(dataFile(u"src_ozon_503_nocodes.xml"_s));
        f->edEDO_id->setText(u"xmlOZ"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->edEDO_id->text(), u"xmlOZ_null"_s);
        QStringList counts;
        for (int r = 1; r < f->sgEDO->RowCount(); ++r)
            counts << f->sgEDO->Cells(colKiz, r);
        // The two codes of GTIN A go to the first line and the one of GTIN B to the fifth. Lines
        // with no matching codes get "0", and the sum is the 3 codes of the grid.
        QCOMPARE(counts, (QStringList{u"2"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s}));
        QCOMPARE(f->edKM->text(), u"3"_s);
    }

    // The code check's second run strikes the refused codes out of the OZON document.
    void ozonRefusedCodes()
    {
        const QString first = u"0104601234567890215AbCdEfGhIjKl"_s;
        const QString second = u"0104607654321098217ZyXwVuTsRqPo"_s;
        Shoes::DataText = platform::fromCp1251(dataFile(u"503_ozon.xml"_s));
        f->edEDO_id->setText(u"xmlOZ"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->edKM->text(), u"2"_s);
        // Both codes have the same owner and differ only in status, so the status alone decides
        // that the second one is struck out.
        setCodes({{first, u"В ОБОРОТЕ"_s, kInn}, {second, u"НАНЕСЕН"_s, kInn}});
        MessageForm->cbVibil->setChecked(false);
        MessageForm->cbVlad->setChecked(false);
        f->edEDO_id->setText(u"xmlOZ_OK"_s);
        // The window is already open, so the second run is started directly. The new key
        // "xmlOZ_OK" makes it work on the grid's statuses.
        f->FormShow();
        QCOMPARE(f->edKM->text(), u"1"_s);
        QCOMPARE(f->sgEDO->Cells(colKiz, 2), u"0"_s);
        QVERIFY(Shoes::DataText.contains(first));
        QVERIFY(!Shoes::DataText.contains(second));
        // When a line loses its last code, the element that held the codes must go too and not
        // remain empty.
        QVERIFY(!Shoes::DataText.contains(u"<НомСредИдентТов/>"_s));
        screenshot(f, u"edo-out-ozon.png"_s);
    }

    // A document held by EDO lite, fetched from the fake, and one it does not hold: that one
    // leaves the window empty and says nothing.
    void heldDocument()
    {
        testsupport::FakeEdo edo(*op);
        edo.addSamples();
        f->edEDO_id->setText(testsupport::FakeEdo::sampleOutgoingId());
        f->edEdoStatus->setText(u"Подписан"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->sgEDO->RowCount(), 3);
        QCOMPARE(f->edPos->text(), u"2"_s);
        QCOMPARE(f->edKM->text(), u"2"_s);
        QCOMPARE(f->edSummAll->text(), u"272,00"_s);
        QCOMPARE(f->edSummNDS->text(), u"22,00"_s);
        QVERIFY(!f->pSkan->isHidden());
        QVERIFY(!f->sbIdEdo->isEnabled());
        // The last request must carry the session's token, the one that init had the fake operator
        // issue.
        QCOMPARE(op->http().last().header("Authorization"), "Bearer " + Shoes::TokenCRPT.toLatin1());
        screenshot(f, u"edo-out-held.png"_s);
        // The window fills itself when shown, so it has to be hidden before the next id can be
        // loaded by show.
        f->hide();

        f->edEDO_id->setText(u"no-such-document"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(f->sgEDO->RowCount(), 1);
        QCOMPARE(f->edKM->text(), u"2"_s);
    }

    // A volume-sort shipment: the lines of the volume-sort grid, empty quantities dropped.
    void volumeSort()
    {
        platform::StringGrid* osu = Markirovka->osuGrid();
        QVERIFY(osu);
        // Row 0 is left for the titles. The columns are number, quantity, GTIN and name, and only
        // the row with quantity 4 is above zero.
        osu->setColCount(4);
        osu->setRowCount(4);
        osu->setRows(1, {u"1"_s, u"4"_s, kGtinA, u"Платье"_s});
        osu->setRows(2, {u"2"_s, u"0"_s, kGtinB, u"Юбка"_s});
        osu->setRows(3, {u"3"_s, u"-1"_s, kGtinB, u"Юбка"_s});
        f->cbOsu->setChecked(true);
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The box matters only while the window opens: clearing it afterwards leaves the lines
        // already read in place.
        f->cbOsu->setChecked(false);
        QCOMPARE(f->sgEDO->RowCount(), 2);
        // The quantity is taken over as written, "4", unlike the "3,000" form of lines counted
        // from codes.
        QCOMPARE(row(f->sgEDO, 1, {1, 2, 3}), (QStringList{kGtinA, u"Платье"_s, u"4"_s}));
        QCOMPARE(f->edKM->text(), u"3"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestEdoOutForm)
#include "tst_edooutform.moc"
