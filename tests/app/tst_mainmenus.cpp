/*
 * Triggers the main window's menu and tool-bar commands on a grid of two codes and compares what
 * each one opens, asks or sends with a table. The commands are collected from the live window,
 * ClosingPrompt answers the dialogs, a zero-interval timer closes modal windows and a fake service
 * takes the requests. The other tests follow single paths further: Wildberries and OZON files into
 * the document editor or the withdrawal tab, the cash-register file, the fit of the document tabs
 * and the participant fields. Code that blocks in a modal window is watched by a timer set up
 * before the call.
 */
#include "app/CodeGrid.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/UpdDocument.h"
#include "marketplaces/MarketplacesSettings.h"
#include "operator/SUZ_Form.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/FakeHttpService.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

const QString GS = QString(QChar(0x1D));
// 31 characters: 01 and a 14-digit GTIN, then 21 and a serial number of 13.
const QString ID31 = u"0104601234567890215ABCDEFGHIJKL"_s;
// The part after the identifier, with a group separator before field 91 and another before field
// 92, whose value has 44 characters. It uses GS, so it has to stay below it.
const QString TAIL = GS + u"91EE06"_s + GS + u"92"_s + QString(43, u'k') + u"="_s;

// The scripted prompt; while `closing`, it answers every dialog the way a user who
// closes it would (OK for a message, Cancel, No or the window's close button
// otherwise, no file) and notes what each asked.
class ClosingPrompt : public testsupport::ScriptedPrompt
{
public:
    // Off by default, so a dialog that a test did not script goes to ScriptedPrompt. Only the walk
    // over all commands switches it on.
    bool closing = false;
    QStringList asked;

    platform::PromptAnswer ask(const platform::PromptRequest& r) override
    {
        if (!closing)
            return ScriptedPrompt::ask(r);
        using K = platform::PromptRequest::Kind;
        // Starts as the default answer, which for the file kinds and the choice is returned as it
        // is and means that nothing was picked.
        platform::PromptAnswer a;
        switch (r.kind) {
        case K::OpenFile:
        case K::OpenFiles:
        case K::SaveFile:
        case K::Directory:
            asked << u"file: "_s + r.caption;
            return a;
        case K::Choice:
            asked << u"choice: "_s + r.text;
            return a;
        case K::Input:
            asked << u"input: "_s + r.caption;
            a.result = platform::ModalResult::Cancel;
            return a;
        case K::Message:
        case K::Dialog:
            break;
        }
        // Keeps the text up to the first line feed. Where a message breaks its lines with a
        // carriage return and a line feed, the carriage return stays, hence the "\r" at the end of
        // one expected entry.
        asked << u"message: "_s + r.text.section(u'\n', 0, 0);
        using platform::Button;
        // Cancel goes before No, and No before OK. Yes, No and Cancel give Cancel, Yes and No give
        // No, and a plain message gives OK.
        a.result = r.buttons.testFlag(Button::Cancel) ? platform::ModalResult::Cancel
                   : r.buttons.testFlag(Button::No)   ? platform::ModalResult::No
                                                      : platform::ModalResult::OK;
        return a;
    }
};

// Every command of the main menu (the items of each menu, and the menus that act
// when they open) and of the tool bar, by object name.
QList<QPair<QString, std::function<void()>>> commands(TMarkirovka* m)
{
    // A list of pairs and not a map, so the commands run in the order in which the window shows
    // them, menus first.
    QList<QPair<QString, std::function<void()>>> out;
    for (QAction* top : m->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        // Emits the signal without popping the menu up, so whatever hangs on opening it runs and
        // no popup has to be closed.
        out.append({menu->objectName(), [menu] { emit menu->aboutToShow(); }});
        // Separators and entries that carry a submenu are passed over; this loop goes one level
        // deep.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu())
                out.append({a->objectName(), [a] { a->trigger(); }});
    }
    for (QAction* a : m->CoolBar1->actions())
        if (!a->isSeparator())
            out.append({a->objectName(), [a] { a->trigger(); }});
    return out;
}

} // namespace

// The main window's menu and tool-bar commands: each reaches its window, dialog or
// stand-in; the marketplace and cash-register imports; the participant fields.
class TestMainMenus : public QObject, protected testsupport::BasicSessionFixture<ClosingPrompt>
{
    Q_OBJECT

    void fillGrid()
    {
        TMarkirovka* m = Markirovka;
        // Clears what the last command left behind before the two rows are written, so each
        // command meets the same grid.
        m->btnClearClick();
        // Ten columns, as many as ozonReportToWithdrawal fills in one row.
        m->sgKod->setColCount(10);
        m->sgKod->setRowCount(2);
        m->sgKod->setRows(0, {u"1"_s, ID31, TAIL});
        // The added X makes the second code differ from the first, so the search for duplicates
        // finds none.
        m->sgKod->setRows(1, {u"2"_s, ID31 + u"X"_s, TAIL});
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
        // Comes last, as the enabling of the commands depends on the grid's content.
        m->EnableButton();
    }

private slots:
    void init()
    {
        startSession();
        createForms();
    }
    void cleanup()
    {
        prompt->asked.clear();
        endSession();
    }

    // With codes in the grid, every command runs without an error and reaches what
    // it opens; windows that it shows are closed again as a user would.
    void everyCommandReachesItsWindow()
    {
        testsupport::FakeHttpService fake;
        // No reply is scripted in this test. The 404 messages in the table are what the commands
        // make of that.
        fake.allowUnmatched();
        // Each of these services is pointed at the fake, so its requests are recorded here and do
        // not leave the machine.
        for (const char* host :
             {"TrueApi", "SUZ", "NationalCatalog", "EDO", "OperatorSite", "DaData", "WbMarketplace",
              "WbContent", "WbCommon", "WbAnalytics", "Ozon", "MedRegistry", "Maps", "UpdateSite"})
            home->pointHostAt(QLatin1String(host), fake);
        TMarkirovka* m = Markirovka;
        m->show();
        fillGrid();
        prompt->closing = true;

        // What each command opened, as "window <name>", "request: <method> <path>",
        // "file: <caption>" or "message: <first line>".
        QStringList opened;
        QTimer closer;
        closer.setInterval(0);
        // A modal window runs its own event loop inside run(), and this timer fires in that loop.
        // It notes the window's name and rejects it, without which run() would not return. A
        // second modal window is caught at the next tick.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << u"window "_s + dialog->objectName();
                dialog->reject();
            }
        });
        QMap<QString, QStringList> seen;
        QStringList names;
        for (const auto& [name, run] : commands(m)) {
            // The names are the keys of both maps, so two commands without a name would fall
            // together into one entry.
            QVERIFY2(!name.isEmpty(), "every command has its name");
            names << name;
            // The windows visible before the command, so that afterwards only newly shown ones are
            // put down to it.
            QSet<QWidget*> before;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    before.insert(w);
            opened.clear();
            prompt->asked.clear();
            // The fake keeps its requests through the whole loop; this count marks where those of
            // the present command begin.
            const qsizetype sent = fake.requests().size();
            closer.start();
            run();
            closer.stop();
            for (const testsupport::RecordedRequest& r : fake.requests().mid(sent))
                opened << u"request: "_s + r.method + u' ' + r.path;
            // Finds the dialogs that were shown without blocking. The modal ones have been noted
            // and closed by the timer already.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && qobject_cast<QDialog*>(w)) {
                    opened << u"window "_s + w->objectName();
                    w->hide();
                }
            // The order is by kind and not by time: modal windows, requests, windows left open,
            // then what the prompt was asked. For btnCheck this gives the request first and the
            // message after it.
            seen[name] = opened + prompt->asked;
            // Commands such as btnClear empty the grid, and the next one needs its codes again.
            fillGrid();
        }
        // The assembly tasks (mmFBS, sbFBS) open their window. btnCheck and btnCheckGS wait
        // for direct exchange but run: the clothing form asks the catalogue for the grid's GTIN.
        const QMap<QString, QStringList> expected = {
            {u"mFile"_s, {}},
            {u"nFileOpen"_s, {u"file: Файл с кодами маркировки"_s}},
            {u"pdf1"_s, {u"file: Импорт кодов маркировки из pdf"_s}},
            {u"pdfall"_s, {u"file: Импорт кодов из pdf"_s}},
            {u"epspdf1"_s, {u"file: Выбор файл с кодами маркировки eps"_s}},
            {u"pdf2"_s, {u"window FastPdfForm"_s}},
            {u"Excel1"_s, {u"file: Выбор файла для печати этикеток"_s}},
            {u"nDopRek"_s, {u"file: Файл с дополнительными параметрами этикетки"_s}},
            {u"nSaveKM"_s, {u"file: "_s}},
            {u"nSaveCSV"_s, {u"file: "_s}},
            {u"WildBerriz1"_s, {u"file: Выбор файла отчета, акта или УПД от Wildberries"_s}},
            {u"OZON1"_s, {u"file: Выбор файла отчета, акта или УПД от OZON"_s}},
            {u"Lamoda1"_s, {u"file: Файл акта расхождения Lamoda"_s}},
            {u"N4"_s, {}},
            {u"nChZ"_s, {u"window SUZ_Form"_s}},
            {u"mmFBS"_s, {u"window FbsForm"_s}},
            {u"nNK"_s, {u"window NC_lp_frm"_s}},
            {u"mOptions"_s, {}},
            {u"nDuble"_s, {u"message: Повторов не обнаружено"_s}},
            {u"nRusEng"_s, {}},
            {u"nRegister"_s, {}},
            {u"N11"_s, {u"window frmDrop"_s}},
            {u"nTSD"_s, {u"file: Файл выгрузки из ТСД"_s}},
            {u"xml1"_s, {u"file: Выбор файла УПД"_s}},
            {u"GTIN1"_s, {u"window Gtin_Frm"_s}},
            {u"nViwAgregat"_s, {u"message: В таблице отсутствуют КИТУ (КИГУ), смотреть нечего!"_s}},
            {u"crpt1"_s, {u"file: Файл выгрузки из ККТ"_s}},
            {u"mHelp"_s, {}},
            {u"N6"_s, {u"window AboutBox"_s}},
            {u"N8"_s, {u"window AdminForm"_s}},
            {u"N12"_s, {u"request: GET /files/VersionTextorian.txt"_s}},
            {u"sbOpenCsv"_s, {u"file: Файл с кодами маркировки"_s}},
            {u"btnClear"_s, {}},
            {u"sbDel"_s, {}},
            {u"sbDelAll"_s, {u"window Diapazon_frm"_s}},
            {u"btnCheck"_s,
             {u"request: POST /api/v3/true-api/cises/info"_s,
              u"message: Ошибка 404 получения информации о кодах. Попробуйте позже"_s}},
            {u"btnFillGTIN"_s,
             {u"message: Для Вашего ИНН нет сохраненных GTIN. Хотите запросить их сейчас?"_s}},
            {u"btnCheckGS"_s,
             {u"request: GET /v3/feed-product"_s, u"request: GET /v3/product"_s,
              u"message: ОШИБКА (404)!\r"_s}},
            {u"sbChZ"_s, {u"window SUZ_Form"_s}},
            {u"sbNkGS"_s, {u"window NC_lp_frm"_s}},
            {u"sbSkaner"_s, {u"window frmSkan"_s}},
            {u"sbFullTovar"_s, {u"window Gtin_Frm"_s}},
            {u"sbWB"_s, {u"file: Выбор файла отчета, акта или УПД от Wildberries"_s}},
            {u"sbOzon"_s, {u"file: Выбор файла отчета, акта или УПД от OZON"_s}},
            {u"sbSaveXlsx"_s, {u"file: "_s}},
            {u"sbFBS"_s, {u"window FbsForm"_s}},
        };
        // A command that is new to the window and has no entry in the table fails here, and the
        // message shows what it opened.
        for (const QString& name : names)
            QVERIFY2(expected.contains(name), qPrintable(name + u": "_s + seen[name].join(u" | "_s)));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(seen.value(it.key()), it.value());
    }

    // Each document tab of a group, at the window's first size: every named control
    // the tab shows lies inside it (nothing cut off or pushed out). With
    // TEXTORIAN_SCREENSHOTS set, a picture of each tab is kept for the eye.
    void documentTabs_data()
    {
        // The index in the group box: 0 is the first clothing caption and 3 is footwear.
        QTest::addColumn<int>("group");
        QTest::newRow("clothing, the running program's") << 0;
        QTest::newRow("footwear") << 3;
    }
    void documentTabs()
    {
        QFETCH(int, group);
        TMarkirovka* m = Markirovka;
        // The size is fixed before the window is shown, since whether a control fits depends on
        // it.
        m->resize(1100, 760);
        m->show();
        m->cbGrupp->setCurrentIndex(group);
        m->cbGruppSelect();
        fillGrid();
        const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS");
        int shown = 0;
        for (int i = 0; i < m->PageControl1->count(); ++i) {
            // Tabs that the group hides are left out, as a user cannot reach them.
            if (!m->PageControl1->isTabVisible(i))
                continue;
            m->PageControl1->setCurrentIndex(i);
            QWidget* page = m->PageControl1->widget(i);
            const QImage picture = m->grab().toImage();
            ++shown;
            for (QWidget* w : page->findChildren<QWidget*>()) {
                // isVisibleTo asks whether the widget would show if the page did. Unnamed widgets
                // and the parts that a line edit makes for itself are not the form's own controls,
                // so they are left out.
                if (w->objectName().isEmpty() || !w->isVisibleTo(page) ||
                    qobject_cast<QLineEdit*>(w->parent()))
                    continue;
                // What lies in a scrolling area is reached by scrolling; the area itself must fit.
                bool scrolled = false;
                // Looks for a scrolling area among the widget's ancestors, up to the page. The
                // area does not count as its own ancestor, so it is still measured.
                for (QWidget* p = w->parentWidget(); p && p != page && !scrolled; p = p->parentWidget())
                    scrolled = qobject_cast<QScrollArea*>(p) != nullptr;
                if (scrolled)
                    continue;
                // The position is turned into the page's coordinates, because a nested widget's
                // own position is relative to its parent. The whole rectangle has to lie inside
                // the page.
                const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
                QVERIFY2(page->rect().contains(at),
                         qPrintable(page->objectName() + u": "_s + w->objectName()));
            }
            if (!dir.isEmpty())
                QVERIFY(picture.save(
                    QDir(dir).filePath(u"Markirovka_%1_%2.png"_s.arg(group).arg(page->objectName()))));
        }
        // Guards against a run that passes because it hardly looked at any tab; at least six have
        // to be shown.
        QVERIFY(shown > 5);
    }

    // The tool-bar buttons that open windows do nothing while the hourglass shows (a
    // dialog would be unexpected to the scripted prompt).
    void buttonsWaitWhileBusy()
    {
        TMarkirovka* m = Markirovka;
        m->show();
        fillGrid();
        QStringList opened;
        QTimer closer;
        closer.setInterval(0);
        // If a button does open a window, it is noted and closed, so the test fails with its name
        // and does not hang in the window's event loop.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << dialog->objectName();
                dialog->reject();
            }
        });
        closer.start();
        {
            platform::ScopedHourglass busy;
            for (QAction* button : {m->sbChZ, m->sbNkGS, m->sbFullTovar, m->sbWB, m->sbOzon, m->sbSkaner})
                button->trigger();
        }
        closer.stop();
        QCOMPARE(opened, QStringList());
        // The timer sees only modal windows, so the session window is checked for having been
        // shown without blocking too.
        QVERIFY(!SUZ_Form->isVisible());
    }

    // A Wildberries UPD, from the menu or the tool-bar button, opens in the UPD editor
    // as a draft with its lines; the grid is cleared and the file's folder remembered.
    void wildberriesUpdToTheEditor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("menu") << u"WildBerriz1"_s << u"УПД WB.xml"_s;
        // The extension is in capitals here, so the choice of reader must not depend on its case.
        QTest::newRow("tool bar, upper-case extension") << u"sbWB"_s << u"УПД WB.XML"_s;
    }
    void wildberriesUpdToTheEditor()
    {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        TMarkirovka* m = Markirovka;
        fillGrid();
        QFile fixture(QStringLiteral(TEST_DATA_DIR "/edo/src_wb_503.xml"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray bytes = fixture.readAll();
        // Put into a subfolder of its own, so that the remembered folder can be told from the home
        // folder itself.
        const QString path = home->write(u"wb/"_s + fileName, bytes);
        prompt->expectFile(path);
        bool shown = false;
        QString key, status, codes, total;
        QStringList names;
        // The editor blocks the command until it is closed, so its fields are read from inside its
        // event loop and kept in locals. Rejecting it lets trigger() return, and shown stays false
        // if no editor came up.
        QTimer::singleShot(0, EDO_OutForm, [&] {
            shown = EDO_OutForm->isVisible();
            key = EDO_OutForm->edEDO_id->text();
            status = EDO_OutForm->edEdoStatus->text();
            codes = EDO_OutForm->edKM->text();
            total = EDO_OutForm->edSummAll->text();
            // mid(1) drops the heading cell of the column and leaves the names of the document
            // lines.
            names = EDO_OutForm->sgEDO->Cols(colName).mid(1);
            if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
                EDO_OutForm->grab().save(QDir(dir).filePath(u"edo-out-wb-"_s + command + u".png"_s));
            EDO_OutForm->reject();
        });
        m->findChild<QAction*>(command)->trigger();
        QVERIFY(shown);
        QCOMPARE(prompt->requests().first().caption, u"Выбор файла отчета, акта или УПД от Wildberries"_s);
        QCOMPARE(key, u"xmlWB"_s);
        QCOMPARE(status, u"Черновик"_s);
        QCOMPARE(names, (QStringList{u"Футболка мужская"_s, u"Носки детские"_s}));
        QCOMPARE(codes, u"2"_s);
        QCOMPARE(total, u"390,00"_s);
        // The whole file is held as text, decoded from code page 1251 and otherwise unchanged.
        QCOMPARE(Shoes::DataText, platform::fromCp1251(bytes));
        // This is where the two marketplaces differ: a Wildberries document empties the grid,
        // while an OZON one leaves the codes in it.
        QVERIFY(Shoes::GridEmpty(*m->sgKod));
        QCOMPARE(m->sBarPanel0->text(), u"Загружен файл: "_s);
        QCOMPARE(m->sBarPanel1->text(), path);
        QCOMPARE(m->edFirstNMB->text(), u"1"_s);
        QCOMPARE(AppSettings::read(MarketplacesSettings::PathWB), home->path() + u"/wb"_s);
    }

    // An OZON UPD goes to the UPD editor as a draft.
    void ozonUpdToTheEditor()
    {
        TMarkirovka* m = Markirovka;
        fillGrid();
        // An almost empty document, just the root element with its version. It declares UTF-8, so
        // the Cyrillic text found in DataText below also shows that the encoding was followed.
        const QString path = home->write(
            u"ozon/upd.xml"_s, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Файл ВерсФорм=\"5.03\"/>");
        prompt->expectFile(path);
        bool shown = false;
        QString key, status;
        QTimer::singleShot(0, EDO_OutForm, [&] {
            shown = EDO_OutForm->isVisible();
            key = EDO_OutForm->edEDO_id->text();
            status = EDO_OutForm->edEdoStatus->text();
            EDO_OutForm->reject();
        });
        m->OZON1Click();
        QVERIFY(shown);
        // The window marks an OZON document that came without codes.
        QCOMPARE(key, u"xmlOZ_null"_s);
        QCOMPARE(status, u"Черновик"_s);
        QVERIFY(Shoes::DataText.contains(u"<Файл ВерсФорм=\"5.03\"/>"_s));
        QCOMPARE(m->sgKod->Cells(1, 0), ID31); // the grid stays
        QCOMPARE(m->sBarPanel0->text(), u"Загружен файл: "_s);
        QCOMPARE(m->sBarPanel1->text(), path);
        QCOMPARE(m->edFirstNMB->text(), u"1"_s);
        QCOMPARE(AppSettings::read(ShellSettings::PathOZ), home->path() + u"/ozon"_s);
    }

    // An OZON report that the reader refuses leaves an empty grid and the reader's
    // message; the withdrawal tab stays as it was.
    void ozonReportRefused()
    {
        TMarkirovka* m = Markirovka;
        fillGrid();
        // The xlsx extension sends the file to the report reader, and its content makes that
        // reader refuse it.
        prompt->expectFile(home->write(u"report.xlsx"_s, "not a workbook"));
        m->OZON1Click();
        // The report's message, then why the reader refused the file.
        QCOMPARE(prompt->texts().size(), 1);
        // Only the beginning and the end of the message are compared; what stands between them is
        // left open.
        QVERIFY2(
            prompt->texts().first().startsWith(u"Ошибка! Не удалось разобрать отчет от Ozon\r\nПопробуйте "
                                               u"открыть его в Excel и сохранить под другим именем\r\nЗатем "
                                               u"снова загрузите в программу\r\n"_s) &&
                prompt->texts().first().endsWith(u" не является книгой xlsx"_s),
            qPrintable(prompt->texts().first()));
        QVERIFY(Shoes::GridEmpty(*m->sgKod));
        // The kind of the held codes stays CZ although the grid is empty, since only a report that
        // was read changes it to OZ.
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        // ozonReportToWithdrawal disables this box, so finding it enabled shows that the
        // withdrawal step was not reached.
        QVERIFY(m->cbPrichina->isEnabled());
    }

    void ozonReportToWithdrawal_data()
    {
        // The separator is taken out and the digits stay as they are: "1234,50" gives "123450",
        // "0,00" gives "000" and "12" stays "12". No multiplication by 100 takes place.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("receiptDate");
        QTest::addColumn<QString>("kopecks");
        QTest::addColumn<QDate>("date");
        const QDate today = QDate::currentDate();
        QTest::newRow("iso date") << u"1234,50"_s << u"2024-03-05"_s << u"123450"_s << QDate(2024, 3, 5);
        // Blanks around the value and the time of day are dropped, and only the date is kept.
        QTest::newRow("iso date and time")
            << u"0,00"_s << u" 2023-12-31 10:11:12 "_s << u"000"_s << QDate(2023, 12, 31);
        // Day before month, so this is 7 January and not 1 July.
        QTest::newRow("day first") << u"99.90"_s << u"07.01.2024"_s << u"9990"_s << QDate(2024, 1, 7);
        // A text that is no date falls back to the current day.
        QTest::newRow("not a date") << u"5,00"_s << u"вчера"_s << u"500"_s << today;
        // Written like a date, but February has no 30th, so the current day is taken here as well.
        QTest::newRow("short price") << u"12"_s << u"2024-02-30"_s << u"12"_s << today;
    }
    void ozonReportToWithdrawal()
    {
        QFETCH(QString, price);
        QFETCH(QString, receiptDate);
        QFETCH(QString, kopecks);
        QFETCH(QDate, date);
        TMarkirovka* m = Markirovka;
        m->show();
        fillGrid();
        // A date that none of the rows expects, so a field that was not written cannot pass, not
        // even in the rows that fall back to today.
        m->DateSpisan->setDate(QDate(2000, 1, 1));
        // Counted from 0, column 1 holds the code, 5 the receipt number, 6 its date and 8 the
        // price; the checks at the end look for these four in the withdrawal fields.
        m->sgKod->setRows(0, {u"1"_s, ID31, TAIL, QString(), QString(), u"ЧЕК-77"_s, receiptDate, u"KKT1"_s,
                              price, u"Продажа"_s});
        m->ozonReportToWithdrawal();
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::OZ);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsReceipt);
        QVERIFY(m->pWB->isVisible());
        QVERIFY(!m->imgOZ->isHidden());
        QVERIFY(m->imgWB->isHidden());
        for (QWidget* hidden : {m->pNameDocVivod, m->pOpisan, m->pDopKKT, m->pFiasAdr})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(!m->pDopVivod->isHidden());
        QCOMPARE(m->cbPrichina->currentText(), u"Дистанционная продажа"_s);
        // The list's type is spelled out because the pointers are of different widget classes,
        // from which the compiler could not deduce a common one.
        for (QWidget* off : std::initializer_list<QWidget*>{m->cbPrichina, m->cbVidDoc, m->DocVivod,
                                                            m->DateSpisan, m->sbVivodWB})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        QVERIFY(m->sbCheckWB->isEnabled());
        // The command enabling of a marketplace report then shows the receipt kind.
        QCOMPARE(m->cbVidDoc->currentText(), u"Кассовый чек"_s);
        // The code field gets the identifier without the tail that stands in column 2.
        QCOMPARE(m->edCisWB->text(), ID31);
        QCOMPARE(m->DocVivod->text(), u"ЧЕК-77"_s);
        QCOMPARE(m->edPriceWB->text(), kopecks);
        QCOMPARE(m->DateSpisan->date(), date);
    }

    void cashRegisterFile()
    {
        TMarkirovka* m = Markirovka;
        // Sixteen zero bytes are no export file, so the reader refuses them. The folder is
        // remembered all the same, as the check of PathCrpt shows.
        const QString path = home->write(u"kkt/archive.crpt"_s, QByteArray(16, '\0'));
        prompt->expectFile(path);
        m->crpt1->trigger();
        const platform::PromptRequest dialog = prompt->requests().first();
        QCOMPARE(dialog.caption, u"Файл выгрузки из ККТ"_s);
        QCOMPARE(dialog.filter, u"Файлы выгруженные из ККТ (*.crpt)|*.crpt"_s);
        QCOMPARE(AppSettings::read(ShellSettings::PathCrpt), home->path() + u"/kkt"_s);
        // The reader's refusal is shown.
        QCOMPARE(prompt->texts(),
                 QStringList{u"Файл, который Вы пытаетесь открыть не является файлом выгрузки из ККТ"_s});

        // Empties the record, so that first() below means the second dialog and not the one
        // already checked.
        prompt->clearRecord();
        prompt->expectCancel();
        m->crpt1->trigger();
        QCOMPARE(prompt->requests().first().directory, home->path() + u"/kkt"_s);
        // Cancelling the dialog ends the command without a message.
        QCOMPARE(prompt->texts(), QStringList());
    }

    // Leaving the participant INN for another field names the participant; the window
    // losing the focus is no leave.
    void participantNameOnLeave()
    {
        TMarkirovka* m = Markirovka;
        // The section is named after the INN, and the name is found there. The file is written in
        // code page 1251, as the name is Cyrillic.
        home->write(u"Textorian.ini"_s,
                    platform::toCp1251(u"[7707083893]\r\nshort_name=ООО \"Ромашка\"\r\n"_s));
        m->INN_CZ->setText(u"7707083893"_s);
        m->edPolz->setText(u"старое"_s);
        // The same kind of event with another reason. Only the reason tells a switch to another
        // program from a step to the next field.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(m->INN_CZ, &away);
        QCOMPARE(m->edPolz->text(), u"старое"_s);
        QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent delivers the event at once, so the name can be read on the next line and the
        // field need not have had the focus.
        QCoreApplication::sendEvent(m->INN_CZ, &tab);
        QCOMPARE(m->edPolz->text(), u"ООО \"Ромашка\""_s);
        // Nothing found empties the name (an INN that fails its check asks no one).
        m->INN_CZ->setText(u"7707083890"_s);
        // The last digit of an INN is a check digit. For 770708389 the weighted sum is 267, which
        // leaves 3 when divided by 11, so an ending of 0 fails.
        QCoreApplication::sendEvent(m->INN_CZ, &tab);
        QCOMPARE(m->edPolz->text(), QString());
    }

    void placeOfActivityByParticipant_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("organisation");
        QTest::newRow("organisation") << u"7707083893"_s << true;
        // The blanks have to be dropped before the length is judged; otherwise this ten-digit
        // number would not pass as an organisation.
        QTest::newRow("organisation, blanks around") << u"  7707083893 "_s << true;
        QTest::newRow("entrepreneur") << u"500100732259"_s << false;
        // An empty field is treated like an entrepreneur, not like an organisation.
        QTest::newRow("empty") << QString() << false;
    }
    void placeOfActivityByParticipant()
    {
        QFETCH(QString, inn);
        QFETCH(bool, organisation);
        TMarkirovka* m = Markirovka;
        // From the other kind, so that every control changes.
        m->INN_CZ->setText(organisation ? QString() : u"7707083893"_s);
        m->ChangeYUL_FL();
        m->INN_CZ->setText(inn);
        m->ChangeYUL_FL();
        // The address boxes are narrow exactly when the KPP panels are shown, 265 against 401, so
        // width and panels have to change together.
        for (QComboBox* fias : {m->acbFiasReceipt, m->acbFiasUtil})
            QCOMPARE(fias->width(), organisation ? 265 : 401);
        QCOMPARE(m->pKpp->isHidden(), !organisation);
        QCOMPARE(m->pKppUtil->isHidden(), !organisation);
        // The length limits hold for both kinds of participant.
        QCOMPARE(m->acbFiasReceipt->lineEdit()->maxLength(), 36);
        QCOMPARE(m->acbKppReceipt->lineEdit()->maxLength(), 9);
    }

    void packageOperation()
    {
        TMarkirovka* m = Markirovka;
        QCOMPARE(m->cbTipOperaz->currentText(), u"Добавление"_s);
        QVERIFY(m->pKillAll->isHidden());
        // No handler is called here: choosing the other entry has to show the panel through the
        // box's own signal.
        m->cbTipOperaz->setCurrentText(u"Изъятие"_s);
        QVERIFY(!m->pKillAll->isHidden());
        QCOMPARE(m->cbKillAll->text(), u"Очистить все упаковки из таблицы"_s);
        m->cbKillAll->setChecked(true);
        // Going back to adding hides the panel and also takes the tick away, so no order to clear
        // every package stays behind unseen.
        m->cbTipOperaz->setCurrentText(u"Добавление"_s);
        QVERIFY(m->pKillAll->isHidden());
        QVERIFY(!m->cbKillAll->isChecked());
    }
};

TEXTORIAN_TEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
