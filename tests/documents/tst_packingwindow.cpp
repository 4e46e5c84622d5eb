/*
 * Drives the program's main window without a user: dialogs are answered by a scripted prompt, the
 * remote service is a local fake, and Python scripts write and read workbooks from outside. A test
 * calls startWindows, fills the code grid as needed, changes controls, calls their handlers and
 * then reads the grid, the labels and the recorded prompts. In the code grid column 1 holds the
 * code, column 2 its tail, and the columns from 3 on the values that the features under test put
 * there. Answers and files must be queued before the handler that asks for them. init and cleanup
 * surround each run with a new session and a new fake service.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

// Goes into the settings file and comes back in the file name that templateWritten expects to be
// proposed.
const QString kOrg = u"7707083893"_s;
const QString GS = QString(QChar(29));
// A whole tail with two separators; a characteristic becomes its third. kShort has one, so there
// it becomes the second.
const QString kTail = GS + u"91EE10"_s + GS + u"92dGVzdA=="_s;
const QString kShort = GS + u"93dGVz"_s;
const QString kGtin1 = u"04600000000017"_s;
const QString kGtin2 = u"04600000000024"_s;

// Builds 01, the 14-digit GTIN, 21 and a serial number padded to seven digits: code(kGtin1, 1) is
// 0104600000000017210000001.
QString code(const QString& gtin, int n)
{
    return u"01"_s + gtin + u"21"_s + QString::number(n).rightJustified(7, u'0');
}

using testsupport::screenshot;

// QJsonValue::toString gives an empty string for anything that is not a string, so a null cell
// compares as empty. A cell stored as a number would come out empty as well; the comparisons with
// "1" or "12.5" therefore also require text cells.
QStringList jsonRow(const QJsonValue& row)
{
    QStringList out;
    for (const QJsonValue& v : row.toArray())
        out << v.toString();
    return out;
}

} // namespace

// The tabs "Фасовка" and "Шаблон Excel" and the small handlers of the main window,
// driven through their controls: characteristics on the codes' tails, workbooks
// written and read back with openpyxl, the template values in the code grid.
class TestPackingWindow : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Borrowed from the global Markirovka once the forms exist; it is not deleted here, only
    // cleared after the session has ended.
    TMarkirovka* m = nullptr;

    // Brings the window up in a fixed order: the settings file first, because the forms are
    // created against it, then the forms, then the token and the product group. The caption must
    // be an entry of the group list.
    void startWindows(const QString& groupCaption)
    {
        // Lies just under an hour ahead, since the seconds are cut to 00: at 10:20:45 it becomes
        // 11:20:00.
        const QString later = QDateTime::currentDateTime().addSecs(3600).toString(u"dd.MM.yyyy hh:mm:00"_s);
        // The arg overload with several strings fills the markers in one pass, so their order in
        // the text is free and %2 can serve twice: both hosts lead to the fake service.
        QString ini =
            u"[Ovner]\nINN=%1\nUser=ООО Ромашка\n[CRPT]\nTokenCRPT=tok\nTokenDate=%3\n[Hosts]\nTrueApi=%2\n"
            u"SUZ=%2\n"_s.arg(kOrg, op->baseUrl(), later);
        // The file is written the way a Windows program stores it: CRLF line ends and, below, the
        // cp1251 code page for the Cyrillic user name.
        ini.replace(u"\n"_s, u"\r\n"_s);
        home->write(u"Textorian.ini"_s, platform::toCp1251(ini));
        createForms();
        m = Markirovka;
        QVERIFY(m);
        Shoes::TokenCRPT = u"tok"_s;
        const int i = m->cbGrupp->findText(groupCaption);
        QVERIFY2(i >= 0, qPrintable(groupCaption));
        // Setting the index from code does not emit activated, the signal of a user's choice, so
        // the tests call the Select handler themselves after each such change.
        m->cbGrupp->setCurrentIndex(i);
        m->cbGruppSelect();
    }

    // Writes number, code and tail from row 0 on, because the headings live in the separate grid
    // sgKodZ. A row with no entry in tails gets kTail, so {} gives each code a whole tail; a row
    // without a tail needs an explicit empty string.
    void fillGrid(const QStringList& codes, const QStringList& tails)
    {
        m->sgKod->setColCount(3);
        m->sgKod->setRowCount(int(codes.size()));
        for (int row = 0; row < codes.size(); ++row)
            m->sgKod->setRows(row, {QString::number(row + 1), codes.at(row), tails.value(row, kTail)});
        // The cells were set directly and not by loading codes, so the state of the commands is
        // brought up to date by hand.
        m->refreshCommandState();
    }

    // Reads one column from top to bottom, so that a test can compare it as a list, including rows
    // that should not have changed.
    QStringList column(int col) const
    {
        QStringList out;
        for (int row = 0; row < m->sgKod->RowCount(); ++row)
            out << m->sgKod->Cells(col, row);
        return out;
    }

    // Ticks the packing switch and runs "Выполнить" with one value.
    void runOneValue(int kind, const QString& value)
    {
        // The indexes are 0 quantity, 1 length, 2 volume and 3 weight. Only the index changes
        // here, without cbTipCharaktSelect, so no question about rewriting existing elements comes
        // up. The packing tab is not touched either; a test that needs it ticks cbAddFasovka
        // itself.
        m->cbTipCharakt->setCurrentIndex(kind);
        m->edVolumeUtil->setText(value);
        m->sbStartPXClick();
    }

private slots:
    // Qt Test calls init and cleanup around each data row too, not just around each test. The new
    // FakeOperator starts with no recorded requests, which the hit counts in packageCodeField rely
    // on.
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
    }
    void cleanup()
    {
        // The reverse of init: the session ends while the fake service, whose address is in its
        // settings, still exists.
        endSession();
        op.reset();
        m = nullptr;
    }

    // One value on every code: the element replaces an earlier one (three separators)
    // and follows the short tail (two separators and "93"); a row without a tail
    // stops the run.
    void oneValueOnEveryCode()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        fillGrid({code(kGtin1, 1), code(kGtin1, 2)}, {kTail, kShort});
        m->cbAddFasovka->setChecked(true);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsFasovka);

        // The first run also creates column 3 with its heading, marks the grid as Scale and makes
        // it editable.
        runOneValue(0, u"12"_s);
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3012"_s, kShort + GS + u"3012"_s}));
        QCOMPARE(column(3), (QStringList{u"12"_s, u"12"_s}));
        QCOMPARE(m->sgKodZ->Cells(3, 0), u"Количество, шт"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Scale);
        QVERIFY(m->sgKod->Editable());
        // The repeat must replace 3012 and not append to it, on the tail with three separators as
        // well as on the short one with two.
        runOneValue(0, u"15"_s);
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3015"_s, kShort + GS + u"3015"_s}));

        // Length: the switch asks, rewrites the elements with the column's values, then
        // "Выполнить" with 350 pads it to six digits.
        m->cbTipCharakt->setCurrentIndex(1);
        prompt->expectAnswer(ModalResult::OK);
        m->cbTipCharaktSelect();
        // The numbers come from column 3, where 15 still stands; as a length it is padded to
        // 000015.
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3113000015"_s, kShort + GS + u"3113000015"_s}));
        runOneValue(1, u"350"_s);
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3113000350"_s, kShort + GS + u"3113000350"_s}));
        QCOMPARE(m->sgKodZ->Cells(3, 0), u"Длина, мм"_s);
        QCOMPARE(m->lbVolumeUtil->text(), u"ММ"_s);
        screenshot(m, u"packing-one-value.png"_s);

        // A code without a tail has nowhere to take the element. The tails are looked at before
        // anything is written, so the two good rows keep 350 as well.
        m->sgKod->setRowCount(3);
        m->sgKod->setRows(2, {u"3"_s, code(kGtin1, 3), QString()});
        const QStringList before = column(2);
        runOneValue(1, u"500"_s);
        QCOMPARE(prompt->lastText(), u"Не все коды в таблице содержат криптографическую часть, всего 1\r\n"
                                     u"Удалите их из таблицы и повторите заполнение характеристик"_s);
        QCOMPARE(column(2), before);
    }

    // A refused value: its message, the field reset, the grid as it was.
    void refusedValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reset");
        // runOneValue leaves out cbTipCharaktSelect, after which switchingTheCharacteristic finds
        // the field limited to six characters. QLineEdit cuts text set beyond its limit, so with
        // the handler the seventh digit would never reach this check.
        QTest::newRow("weight 1234567")
            << 3 << u"1234567"_s << u"Максимальный вес не может превышать 999 999 г"_s << u"999999"_s;
        // Two blanks count as an empty value, not as a wrong number.
        QTest::newRow("quantity blank")
            << 0 << u"  "_s << u"Введите количество товаров, прикрепляемых к кодам"_s << u"1"_s;
        QTest::newRow("volume letters") << 2 << u"1л"_s << u"Объем должен быть числом"_s << u"1000"_s;
    }
    void refusedValues()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, reset);
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        fillGrid({code(kGtin1, 1)}, {kTail});
        runOneValue(kind, value);
        // Comparing the whole list proves that exactly one message appeared. The lines below show
        // that the refusal came before any change: no fourth column, no new kind of grid.
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(m->edVolumeUtil->text(), reset);
        QCOMPARE(column(2), QStringList{kTail});
        QCOMPARE(m->sgKod->ColCount(), 3);
        QVERIFY(CodeGridKind::held() != CodeGridKind::Kind::Scale);
    }

    // Quantity to weight rewrites the elements; Cancel keeps them; a value longer than
    // six characters stops a switch away from quantity.
    void switchingTheCharacteristic()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        fillGrid({code(kGtin1, 1), code(kGtin1, 2)}, {});
        runOneValue(0, u"12"_s);
        // Only the cell is emptied; the tail of that row still carries 3012. The switch therefore
        // shows which of the two it goes by.
        m->sgKod->setCells(3, 1, QString());
        m->cbTipCharakt->setCurrentIndex(3);
        prompt->expectAnswer(ModalResult::Cancel);
        m->cbTipCharaktSelect();
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3012"_s, kTail + GS + u"3012"_s}));
        // The combo box still stands on weight after Cancel, so the same handler can simply be run
        // again.
        prompt->expectAnswer(ModalResult::OK);
        m->cbTipCharaktSelect();
        // The cells decide: 12 becomes 3103000012, and the row with the empty cell loses its old
        // element.
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3103000012"_s, kTail}));
        QCOMPARE(m->lbVolumeUtil->text(), u"Г"_s);
        QCOMPARE(m->sgKodZ->Cells(3, 0), u"Вес, г"_s);
        QCOMPARE(m->edVolumeUtil->maxLength(), 6);

        // Back to quantity first, the one kind here that may hold more than six digits. The
        // seven-digit cell is then a length that volume cannot take.
        m->cbTipCharakt->setCurrentIndex(0);
        prompt->expectAnswer(ModalResult::OK);
        m->cbTipCharaktSelect();
        m->sgKod->setCells(3, 0, u"1234567"_s);
        m->cbTipCharakt->setCurrentIndex(2);
        prompt->expectAnswer(ModalResult::OK);
        m->cbTipCharaktSelect();
        QCOMPARE(prompt->lastText(), u"Значение характеристики не может превышать 6 символов\r\n"
                                     u"Исправьте таблицу и загрузите заново"_s);
        // The limit is checked after the OK and before any row is rewritten, so tail and unit
        // label still belong to quantity.
        QCOMPARE(column(2).at(0), kTail + GS + u"3012"_s);
        QCOMPARE(m->lbVolumeUtil->text(), u"ШТ"_s);
    }

    // Typed keys: the value field and the grid's cells take digits only.
    void typedKeys()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        m->edVolumeUtil->clear();
        // Real key events are needed here, because setText goes past a filter on typed keys. The
        // letter, the comma and the blank are dropped.
        QTest::keyClicks(m->edVolumeUtil, u"1a2,3 "_s);
        QCOMPARE(m->edVolumeUtil->text(), u"123"_s);

        fillGrid({code(kGtin1, 1)}, {kTail});
        // Focus and editing inside a cell need a window that is really on screen.
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        m->cbAddFasovka->setChecked(true);
        // Index 1 is entry by hand, which makes the values in column 3 editable.
        m->cbActionPX->setCurrentIndex(1);
        m->cbActionPXSelect();
        m->sgKod->setCurrentIndex(m->sgKod->model()->index(0, 3));
        m->sgKod->setFocus();
        QTest::keyClick(m->sgKod, Qt::Key_A);
        // indexWidget also returns an open cell editor, so null means that the letter did not
        // start editing.
        QCOMPARE(m->sgKod->indexWidget(m->sgKod->currentIndex()), nullptr);
        // The digit opens the editor and is its first character; "x2" then adds only the 2.
        // Leaving the grid stores 42 in the cell and 3042 in the tail.
        QTest::keyClick(m->sgKod, Qt::Key_4);
        QWidget* editor = m->sgKod->indexWidget(m->sgKod->currentIndex());
        QVERIFY(editor);
        QTest::keyClicks(editor, u"x2"_s);
        m->sgKodExit();
        QCOMPARE(m->sgKod->Cells(3, 0), u"42"_s);
        QCOMPARE(m->sgKod->Cells(2, 0), kTail + GS + u"3042"_s);
    }

    // Typed by hand: a value applies when another cell becomes current (or the grid is
    // left); an emptied cell removes the element.
    void manualEntry()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        fillGrid({code(kGtin1, 1), code(kGtin1, 2)}, {kTail + GS + u"3099"_s, kTail});
        m->sgKod->setColCount(4);
        // One value that fits its element and one that is no number: on entering the mode 99 stays
        // and "n/a" is emptied.
        m->sgKod->setCells(3, 0, u"99"_s);
        m->sgKod->setCells(3, 1, u"n/a"_s);
        m->cbAddFasovka->setChecked(true);
        m->cbActionPX->setCurrentIndex(1);
        m->cbActionPXSelect();
        // isHidden tells whether the widget itself was hidden. isVisible would be false for each
        // control here, since the window is not shown in this test.
        QVERIFY(m->edVolumeUtil->isHidden());
        QVERIFY(m->sbStartPX->isHidden());
        QVERIFY(m->sbShablonSave->isHidden());
        QCOMPARE(m->cbTipCharakt->width(), 210);
        QCOMPARE(column(3), (QStringList{u"99"_s, QString()}));
        QCOMPARE(m->sgKod->ColWidths(3), 120);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Scale);

        QAbstractItemModel* model = m->sgKod->model();
        // The cell must be current before its data changes, because the value is carried into the
        // tail when the current cell moves on.
        m->sgKod->setCurrentIndex(model->index(0, 3));
        QVERIFY(model->setData(model->index(0, 3), u"7"_s));
        QCOMPARE(column(2).at(0), kTail + GS + u"3099"_s); // not yet: the cell is still current
        m->sgKod->setCurrentIndex(model->index(1, 3));
        QCOMPARE(column(2).at(0), kTail + GS + u"307"_s);
        QVERIFY(model->setData(model->index(1, 3), u"40"_s));
        // The other way to finish a cell: leaving the grid applies the last value without another
        // cell being chosen.
        m->sgKodExit();
        QCOMPARE(column(2).at(1), kTail + GS + u"3040"_s);
        m->sgKod->setCurrentIndex(model->index(0, 3));
        // An empty cell is a valid entry by hand: it takes the element off the tail and brings no
        // message.
        QVERIFY(model->setData(model->index(0, 3), QString()));
        m->sgKod->setCurrentIndex(model->index(1, 3));
        QCOMPARE(column(2), (QStringList{kTail, kTail + GS + u"3040"_s}));
        QVERIFY(prompt->texts().isEmpty());

        // More digits than a quantity holds: the code loses its element, the cell its
        // value, and the user is told which row.
        QVERIFY(model->setData(model->index(1, 3), u"123456789"_s));
        m->sgKod->setCurrentIndex(model->index(0, 3));
        QCOMPARE(column(2), (QStringList{kTail, kTail}));
        QCOMPARE(column(3).at(1), QString());
        // The row in the message counts from 1, so grid row 1 is named as row 2. The rejected text
        // is quoted because the cell no longer shows it.
        QCOMPARE(prompt->texts(), QStringList{u"Максимальное количество не может превышать 99 999 999 шт\r\n"
                                              u"Значение \"123456789\" в строке 2 не записано в код, введите "
                                              u"его заново"_s});
        // After the refusal the same row accepts a new value as usual.
        m->sgKod->setCurrentIndex(model->index(1, 3));
        QVERIFY(model->setData(model->index(1, 3), u"40"_s));
        m->sgKod->setCurrentIndex(model->index(0, 3));
        QCOMPARE(column(2), (QStringList{kTail, kTail + GS + u"3040"_s}));

        // Not on another page.
        m->PageControl1->setCurrentWidget(m->tsUtilisation);
        // The handlers are called directly with a changed cell. With another tab in front they
        // must leave the tail at 3040, although the cell says 41.
        m->sgKod->setCells(3, 1, u"41"_s);
        m->sgKodSetEditText(3, 1);
        m->sgKodSelectCell(3, 0);
        QCOMPARE(column(2).at(1), kTail + GS + u"3040"_s);

        // Index 2 is work with a table: the buttons for saving and opening appear, and the start
        // button stays hidden.
        m->cbActionPX->setCurrentIndex(2);
        m->cbActionPXSelect();
        QVERIFY(!m->sbShablonSave->isHidden());
        QVERIFY(!m->sbShablonOpen->isHidden());
        QVERIFY(m->sbStartPX->isHidden());
    }

    // A characteristic table made with openpyxl: "Объем, мл" chooses volume, the text
    // and the empty cell are counted and get no element.
    void characteristicTableFromOpenpyxl()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        const QString book = home->file(u"characteristics.xlsx"_s);
        QString error;
        // The script creates the workbook, so the reader is tried on a file that the program did
        // not write itself.
        testsupport::runPython(u"xlsx/write_characteristics.py"_s, {book}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->expectFile(book);
        m->sbShablonOpenClick();
        // The heading of the value column alone chose volume; the test never set the combo box.
        QCOMPARE(m->cbTipCharakt->currentIndex(), 2);
        QCOMPARE(m->lbVolumeUtil->text(), u"МЛ"_s);
        QCOMPARE(prompt->lastText(), u"Не для всех кодов (2) заполнена переменная характеристика\r\n"
                                     u"Введите ее в ручную в пустых строках"_s);
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3353000250"_s, kTail, kTail}));
        QCOMPARE(column(3), (QStringList{u"250"_s, QString(), QString()}));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Scale);

        // Saved as a workbook and read back: the same tails and values.
        const QString saved = home->file(u"saved.xlsx"_s);
        prompt->expectFile(saved);
        m->sbShablonSaveClick();
        // Clearing the grid first makes sure that the values below come from the file and not from
        // what was already shown.
        m->btnClearClick();
        prompt->expectFile(saved);
        m->sbShablonOpenClick();
        QCOMPARE(column(2), (QStringList{kTail + GS + u"3353000250"_s, kTail, kTail}));
        QCOMPARE(prompt->lastText(), u"Не для всех кодов (2) заполнена переменная характеристика\r\n"
                                     u"Введите ее в ручную в пустых строках"_s);

        // An unknown title: the user is told, and the rows take the characteristic shown.
        prompt->clearRecord();
        m->cbTipCharakt->setCurrentIndex(0);
        const QString other = home->file(u"other.xlsx"_s);
        // The heading is changed in the grid and saved with it, which is how the file gets a title
        // that fits no kind.
        m->sgKodZ->setCells(3, 0, u"Цена"_s);
        prompt->expectFile(other);
        m->sbShablonSaveClick();
        prompt->expectFile(other);
        m->sbShablonOpenClick();
        m->cbTipCharakt->hidePopup();
        QVERIFY(prompt->texts().contains(
            u"Не возможно понять тип характеристики в таблице, выберите его в ручную"_s));
        // With quantity showing, the saved value 250 becomes 30250, unpadded, in place of the
        // volume element 3353000250.
        QCOMPARE(column(2).at(0), kTail + GS + u"30250"_s);
    }

    // The template of 3 codes of 2 GTINs, written and read back with openpyxl.
    void templateWritten()
    {
        startWindows(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        fillGrid({code(kGtin2, 1), code(kGtin1, 2), code(kGtin2, 3)}, {});
        // A fixed date works whatever today is, because the limit against the current date sits in
        // dtpProduceCloseUp, which is not called here.
        m->dtpProduce->setDate(QDate(2026, 3, 1));
        m->edAlk->setText(u"12.5"_s);
        // The choice of this entry brings the template tab to the front; the expiry date is set
        // only afterwards.
        m->cbVidSrok->setCurrentIndex(5);
        m->cbVidSrokSelect();
        m->dtpSrokGodn->setDate(QDate(2027, 3, 1));
        QCOMPARE(m->PageControl1->currentWidget(), m->tsShablon);
        const QString book = home->file(u"template.xlsx"_s);
        prompt->expectFile(book);
        m->SpeedButton1Click();
        screenshot(m, u"packing-template.png"_s);
        QCOMPARE(prompt->requests().last().fileName,
                 u"Шаблон для отчета о нанесении Textorian ИНН "_s + kOrg);

        QString error;
        // The workbook is read back by a separate program, so an error shared by the program's own
        // writer and reader cannot hide.
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {book}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray sheets = doc.object().value(u"sheets"_s).toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets.at(0).toObject();
        QCOMPARE(sheet.value(u"title"_s).toString(), u"Данные для отчета о нанесении"_s);
        const QJsonArray rows = sheet.value(u"rows"_s).toArray();
        // A title and two rows: three codes share two GTINs, and the sorted order puts kGtin1
        // first although its code stands second.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(jsonRow(rows.at(0)),
                 (QStringList{u"№"_s, u"ГТИН"_s, u"Дата производства"_s, u"Дата окончания срока годности"_s,
                              u"Алкоголь%"_s, QString()}));
        QCOMPARE(jsonRow(rows.at(1)),
                 (QStringList{u"1"_s, kGtin1, u"01.03.2026"_s, u"01.03.2027"_s, u"12.5"_s, QString()}));
        QCOMPARE(jsonRow(rows.at(2)),
                 (QStringList{u"2"_s, kGtin2, u"01.03.2026"_s, u"01.03.2027"_s, u"12.5"_s, QString()}));
        // One entry for each side of the cell's border.
        const QJsonArray thin{u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s};
        QCOMPARE(sheet.value(u"a1"_s).toObject().value(u"border"_s).toArray(), thin);
        QCOMPARE(sheet.value(u"b2"_s).toObject().value(u"border"_s).toArray(), thin);
        QCOMPARE(sheet.value(u"paper"_s).toVariant().toInt(), 9);
        QCOMPARE(sheet.value(u"orientation"_s).toString(), u"landscape"_s);
        // The columns keep the grid's widths: the GTIN column is wider than the number's.
        const QJsonObject cols = sheet.value(u"cols"_s).toObject();
        QVERIFY(cols.value(u"1"_s).toObject().value(u"width"_s).toDouble() >
                cols.value(u"0"_s).toObject().value(u"width"_s).toDouble());
    }

    // A template filled in Excel: date cells become "dd.mm.yyyy", the empty expiry cell
    // stays empty; the values go to the codes of their GTIN.
    void filledTemplateIntoTheGrid()
    {
        startWindows(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        // With an empty code grid the handler stops before asking for a file, which is why none is
        // queued yet.
        m->SpeedButton3Click();
        QCOMPARE(prompt->texts(), QStringList{u"Сначала загрузите в таблицу коды маркировки, для которых "
                                              u"требуется сделать отчет о нанесении"_s});
        prompt->clearRecord();

        fillGrid({code(kGtin2, 1), code(kGtin1, 2), code(kGtin2, 3)}, {});
        // A folder of its own, so that the remembered path can be told apart from the session's
        // home folder.
        QDir().mkpath(home->file(u"in"_s));
        const QString book = home->file(u"in/filled.xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_util_template.py"_s, {book, kGtin1, kGtin2}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->expectFile(book);
        m->SpeedButton3Click();
        // Joined into the failure text, so that an unexpected message can be read in the test log.
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u'|')));
        QCOMPARE(m->sgUtil->Rows(1),
                 (QStringList{u"1"_s, kGtin1, u"15.03.2026"_s, u"15.03.2027"_s, u"12.5"_s, QString()}));
        QCOMPARE(m->sgUtil->Rows(2),
                 (QStringList{u"2"_s, kGtin2, u"01.02.2026"_s, QString(), u"40"_s, QString()}));
        // Columns 4, 5 and 6 take production date, expiry date and alcohol content by GTIN. The
        // codes stand in the order kGtin2, kGtin1, kGtin2, so the first and third get the values
        // of template row 2.
        QCOMPARE(column(4), (QStringList{u"01.02.2026"_s, u"15.03.2026"_s, u"01.02.2026"_s}));
        QCOMPARE(column(5), (QStringList{QString(), u"15.03.2027"_s, QString()}));
        QCOMPARE(column(6), (QStringList{u"40"_s, u"12.5"_s, u"40"_s}));
        QCOMPARE(m->sgKodZ->Cells(6, 0), u"Содержание спирта %"_s);
        QCOMPARE(m->sgKod->ColWidths(6), 140);
        QCOMPARE(AppSettings::read(u"Application"_s, u"PathUtilXls"_s, QString()), home->file(u"in"_s));
        // The template counts as complete although kGtin2 has no expiry date: an empty column 5 is
        // no gap.
        QVERIFY(m->CheckShablonUtil());

        // A file that is no workbook: both messages, the grids as they were.
        const QString broken = home->file(u"in/broken.xlsx"_s);
        home->write(u"in/broken.xlsx"_s, "not a workbook");
        prompt->expectFile(broken);
        m->SpeedButton3Click();
        // The first message carries the details of the failure, the second is fixed. Nothing is
        // cleared before the file has been read, so template and codes keep the earlier values.
        QCOMPARE(prompt->texts().size(), 2);
        QVERIFY(prompt->texts().at(0).startsWith(u"Ошибка: "_s));
        QCOMPARE(prompt->texts().at(1), u"Ошибка! Не удалось открыть файл с данными Excel"_s);
        QCOMPARE(m->sgUtil->Rows(1).at(2), u"15.03.2026"_s);
        QCOMPARE(column(4), (QStringList{u"01.02.2026"_s, u"15.03.2026"_s, u"01.02.2026"_s}));
    }

    // The completeness check: a code without its GTIN's row has no production date,
    // and chemistry needs the alcohol content; the template tab is shown.
    void incompleteTemplate()
    {
        startWindows(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        fillGrid({code(kGtin1, 1), code(kGtin2, 2)}, {});
        m->sgKod->setColCount(7);
        // Leftover text in the date column must not pass for a production date: this code has no
        // template row, so it still has to be reported.
        m->sgKod->setCells(4, 1, u"a status"_s);
        m->sgUtil->setRowCount(2);
        // Row 0 of sgUtil is the title, so a row count of 2 means one GTIN.
        m->sgUtil->setRows(1, {u"1"_s, kGtin1, u"01.02.2026"_s, QString(), u"5"_s, QString()});
        m->TitleSgUtil();
        m->PageControl1->setCurrentWidget(m->tsUtilisation);
        QVERIFY(!m->CheckShablonUtil());
        QCOMPARE(prompt->lastText(), u"Не для всех кодов заполнена дата производства\r\n"
                                     u"Проверьте таблицу и загрузите исправленный шаблон"_s);
        // The check itself moves from the utilisation tab to the template, where the gap has to be
        // filled.
        QCOMPARE(m->PageControl1->currentWidget(), m->tsShablon);

        m->sgUtil->setRowCount(3);
        // Now both codes have a date and only the second lacks the alcohol content, which moves
        // the check on to its next message.
        m->sgUtil->setRows(2, {u"2"_s, kGtin2, u"01.02.2026"_s, QString(), QString(), QString()});
        m->TitleSgUtil();
        QVERIFY(!m->CheckShablonUtil());
        QCOMPARE(prompt->lastText(), u"Не для всех кодов заполнено содержание спирта\r\n"
                                     u"Проверьте таблицу и загрузите исправленный шаблон"_s);
    }

    // The small handlers of the main window.
    void productionDate()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        // The rule is relative to the current day, so the dates are computed and not fixed.
        const QDate today = QDate::currentDate();
        // Tomorrow is the last day allowed and stays without a message.
        m->dtpProduce->setDate(today.addDays(1));
        m->dtpProduceCloseUp();
        QCOMPARE(m->dtpProduce->date(), today.addDays(1));
        QVERIFY(prompt->texts().isEmpty());
        m->dtpProduce->setDate(today.addDays(2));
        m->dtpProduceCloseUp();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Дата производства не может быть позднее текущей даты + 1 день"_s});
        // A refused date falls back to today, not to the latest day allowed.
        QCOMPARE(m->dtpProduce->date(), today);
    }

    void codeType_data()
    {
        // The first two rows share the product group and differ only in KodTG, so that value alone
        // decides whether the place panel and the packing switch show.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("kodTG");
        QTest::addColumn<bool>("place");
        QTest::addColumn<bool>("packingSwitch");
        QTest::newRow("radio") << u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s << QString() << false << false;
        QTest::newRow("softdrinks") << u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s << u"softdrinks"_s << true << true;
        QTest::newRow("toys") << u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s << QString() << false << false;
    }
    void codeType()
    {
        QFETCH(QString, group);
        QFETCH(QString, kodTG);
        QFETCH(bool, place);
        QFETCH(bool, packingSwitch);
        startWindows(group);
        // Set after startWindows, because choosing the group there would come later and could
        // replace it.
        if (!kodTG.isEmpty())
            Shoes::KodTG = kodTG;
        // The group decides whether the switch exists at all; a code type may hide it but must not
        // bring it up where the group has none.
        const bool switchShown = !m->pAddFasovka->isHidden();
        for (int kind : {1, 2}) {
            m->cbTipKod->setCurrentIndex(kind);
            m->cbTipKodSelect();
            QCOMPARE(!m->pFiasUtil->isHidden(), place);
            QCOMPARE(!m->pAddFasovka->isHidden(), switchShown && packingSwitch);
            QVERIFY(m->pSrokGodn->isHidden());
            QVERIFY(m->dtpProduce->isHidden());
            QVERIFY(m->pNambers->isHidden());
            QCOMPARE(m->cbTipKod->width(), 345);
        }
        // Going back to the first type must undo what the other two did: the width, the date field
        // and the switch as it was at the start.
        m->cbTipKod->setCurrentIndex(0);
        m->cbTipKodSelect();
        QCOMPARE(m->cbTipKod->width(), 129);
        QVERIFY(!m->dtpProduce->isHidden());
        QCOMPARE(!m->pAddFasovka->isHidden(), switchShown);
    }

    void fullCodeColumn()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        const int columns = m->sgKod->ColCount();
        // With no codes in the grid, ticking the box adds neither a column nor a heading.
        m->cbAddFullCode->setChecked(true);
        QCOMPARE(m->sgKod->ColCount(), columns);
        QVERIFY(m->sgKodZ->Cells(3, 0) != u"Полный код маркировки"_s);
        m->cbAddFullCode->setChecked(false);

        fillGrid({code(kGtin1, 1), code(kGtin1, 2)}, {kTail, kShort});
        m->cbAddFullCode->setChecked(true);
        QCOMPARE(m->sgKodZ->Cells(3, 0), u"Полный код маркировки"_s);
        // The full code is the code followed directly by its tail, separators included.
        QCOMPARE(column(3), (QStringList{code(kGtin1, 1) + kTail, code(kGtin1, 2) + kShort}));
        m->cbAddFullCode->setChecked(false);
        // Unticking empties the cells and the heading, so no old full codes stay behind.
        QCOMPARE(column(3), (QStringList{QString(), QString()}));
        QCOMPARE(m->sgKodZ->Cells(3, 0), QString());
    }

    void packingSwitch()
    {
        startWindows(u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        fillGrid({code(kGtin1, 1)}, {});
        QVERIFY(!m->pAddFasovka->isHidden());
        m->PageControl1->setCurrentWidget(m->tsUtilisation);
        screenshot(m, u"packing-switch.png"_s);
        // The switch keeps its line on a crowded tab (grabbing lays the window out).
        m->grab();
        QVERIFY(m->pAddFasovka->height() > 0);
        const int tab = m->PageControl1->indexOf(m->tsFasovka);
        // The tab exists from the start and is only hidden, so its index stays good for the later
        // checks.
        QVERIFY(!m->PageControl1->isTabVisible(tab));
        m->cbAddFasovka->setChecked(true);
        QVERIFY(m->PageControl1->isTabVisible(tab));
        QCOMPARE(m->PageControl1->currentWidget(), m->tsFasovka);
        // Divided goods swap the panels on the tab: the one for the big code replaces the one for
        // the scale.
        m->cbDivCode->setChecked(true);
        QVERIFY(!m->pBigKode->isHidden());
        QVERIFY(m->pScale->isHidden());
        screenshot(m, u"packing-tab.png"_s);
        // The divided goods' code file: its folder is remembered, the file is not read.
        QDir().mkpath(home->file(u"codes"_s));
        // Only the folder is created, not big.csv, so the handler has to get by with the path
        // alone.
        prompt->expectFile(home->file(u"codes/big.csv"_s));
        m->sbAddBigCodeClick();
        QCOMPARE(AppSettings::read(u"Application"_s, u"PathPX"_s, QString()), home->file(u"codes"_s));
        QCOMPARE(prompt->requests().last().caption, u"Открыть файл с кодом маркировки"_s);
        QVERIFY(m->edBigCode->text().isEmpty());
        m->cbDivCode->setChecked(false);
        QVERIFY(m->pBigKode->isHidden());
        m->cbAddFasovka->setChecked(false);
        QVERIFY(!m->PageControl1->isTabVisible(tab));
    }

    // The package code under "Трансформация": 19 characters do nothing, 18 list the
    // package's contents.
    void packageCodeField()
    {
        startWindows(u"ОБУВНЫЕ ТОВАРЫ"_s);
        const QString path = u"/api/v3/true-api/cises/info"_s;
        // Echoes the first requested code and gives it two children; the handler under test is
        // expected to list those children in the grid.
        op->http().on(u"POST"_s, path, [](const testsupport::RecordedRequest& r) {
            const json asked = json::parse(r.body.toStdString());
            return testsupport::FakeResponse::json(json::array({json{
                {"cisInfo",
                 {{"cis", asked[0]},
                  {"child", json::array({"0104600000000017210000001", "0104600000000017210000002"})}}}}}));
        });
        // A known row makes "does nothing" visible: after the 19-character code it must still be
        // there.
        fillGrid({code(kGtin1, 9)}, {});
        m->cbAgregat->setCurrentIndex(m->cbAgregat->findText(u"Трансформация"_s));
        QVERIFY(m->cbAgregat->currentText() == u"Трансформация"_s);
        m->cbATK->setEditText(u"0460000000000001234"_s);
        m->cbATKKeyPress();
        QCOMPARE(op->http().hits(u"POST"_s, path), 0);
        QCOMPARE(column(1), QStringList{code(kGtin1, 9)});

        // The surrounding blanks do not count: 20 characters are set, 18 remain, and the request
        // goes out.
        m->cbATK->setEditText(u" 046000000000000017 "_s);
        m->cbATKKeyPress();
        QCOMPARE(op->http().hits(u"POST"_s, path), 1);
        QCOMPARE(column(1), (QStringList{u"0104600000000017210000001"_s, u"0104600000000017210000002"_s}));
        // Leaving the field with the same package does not ask again.
        m->cbATKEnter();
        QCOMPARE(op->http().hits(u"POST"_s, path), 1);

        // Outside "Трансформация" a package code of the right length asks for nothing, so the
        // count stays at 1.
        m->cbAgregat->setCurrentIndex(0);
        m->cbATK->setEditText(u"046000000000000024"_s);
        m->cbATKKeyPress();
        QCOMPARE(op->http().hits(u"POST"_s, path), 1);
    }
};

TEXTORIAN_TEST_MAIN(TestPackingWindow)
#include "tst_packingwindow.moc"
