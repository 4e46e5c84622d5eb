/*
 * Drives the re-marking and correction tabs through their widgets and click handlers, with a fake
 * operator on the other side. A test first calls start, which signs in with a product group, then
 * fills the grids and fields, queues the prompt's answers in the order of the questions and
 * finally calls the handler. The handler reads the widgets, runs the checks and either sends a
 * document, which the test takes from the fake operator and compares as text, or shows a message
 * and sends nothing. Files and remembered settings live under the fixture's home directory.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "documents/DocumentWindowFixture.h"
#include "documents/DocumentsSettings.h"
#include "documents/Remark.h"
#include "operator/SUZ_Form.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

const QString kInn = u"7707083893"_s;
// These codes are 30 characters long, one short of the 31 that a scan is cut to. N2 is also the
// code the refusal cases spoil, so its place as second in the grid decides the row number in their
// messages.
const QString N1 = u"0104601234567890215newcode0001"_s;
const QString N2 = u"0104601234567890215newcode0002"_s;
const QString N3 = u"0104601234567890215newcode0003"_s;
const QString O1 = u"0104601234567890215oldcode0001"_s;
const QString O2 = u"0104601234567890215oldcode0002"_s;
const QString O3 = u"0104601234567890215oldcode0003"_s;

using testsupport::screenshot;

} // namespace

using Fill = std::function<void(TMarkirovka*)>;
// Lets a data column carry the callback that edits the window for one case.
Q_DECLARE_METATYPE(Fill)

// The tabs "Перемаркировка" and "Корректировка" in the program: documents signed and
// taken by the fake operator, the refusals that send nothing, the old-code grid, the
// re-marking file, the permit table and its remembered document.
class TestRemarkWindow : public QObject, protected testsupport::DocumentWindowFixture
{
    Q_OBJECT

    void start(const QString& group = u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s)
    {
        // The group is chosen with the sign-in because it decides which boxes the tab shows, how
        // old codes are cut and whether they are required. The widgets are touched only after
        // that.
        signIn(kInn, group);
        m->PageControl1->setCurrentWidget(m->tsRemark);
        m->DateRemark->setDate(QDate(2026, 12, 10));
        // Cleared last, so the texts a test looks at begin after the sign-in and the set-up of the
        // tab.
        prompt->clearRecord();
    }
    void oldCodes(const QStringList& codes)
    {
        // Clearing first removes what an earlier fill left behind. Row 0 is the heading, so the
        // grid needs one row more than there are codes, and the first code goes to row 1.
        m->sbClearRemClick();
        m->sgOldKod->setRowCount(int(codes.size()) + 1);
        for (int i = 0; i < codes.size(); ++i)
            m->sgOldKod->setCells(1, i + 1, codes[i]);
    }
    // The operator's status of the codes: applied re-marking codes with their TN VED,
    // unless a code is named in `faults` with what differs.
    void statuses(const QMap<QString, json>& faults = {})
    {
        // The handler runs later, when the window asks for statuses, so it holds its own copy of
        // the faults; a reference would outlive the argument.
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                      [faults](const testsupport::RecordedRequest& r) {
                          json answer = json::array();
                          // Counts within one request, so the codes get 6204430001, 6204430002 and
                          // so on in the order asked. This gives ten characters for up to nine
                          // codes; a tenth would make eleven.
                          int n = 0;
                          for (const auto& c : json::parse(r.body.toStdString())) {
                              const QString cis = QString::fromStdString(c.get<std::string>());
                              json e = testsupport::defaultCisInfo(cis);
                              e["cisInfo"]["status"] = "APPLIED";
                              e["cisInfo"]["emissionType"] = "REMARK";
                              e["cisInfo"]["tnVedEaes"] = "620443000" + std::to_string(++n);
                              // A code without a fault yields a null value, whose items() is an
                              // empty range. The value is kept in a variable because items()
                              // refers to it: called on a temporary, the loop would read a
                              // destroyed object. The faults are written after the defaults and so
                              // replace them.
                              const json fault = faults.value(cis);
                              for (const auto& [key, value] : fault.items())
                                  e["cisInfo"][key] = value;
                              answer.push_back(e);
                          }
                          return testsupport::FakeResponse::json(answer);
                      });
    }

private slots:
    // A failed QVERIFY in init makes QTest skip the test function, so no test runs on a session
    // that did not start.
    void init() { QVERIFY(startSignedSession()); }
    void cleanup()
    {
        endSignedSession();
        // The pointer is not kept past the session; it has to be set again before the next test
        // can use the window.
        m = nullptr;
    }

    // ---- re-marking

    void sendsRemark_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QList<ModalResult>>("answers");
        QTest::addColumn<QString>("expected");
        const QString head =
            u"{\"participant_inn\":\"7707083893\",\"remarking_date\":\"2026-12-10\",\"remarking_cause\":"_s;
        const QString lp = u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s;
        const QList<ModalResult> tnvedKept{ModalResult::OK}; // the code is not in the directory
        QTest::newRow("spoiled, no old codes")
            << lp << Fill([](TMarkirovka*) {}) << tnvedKept
            << head +
                   u"\"KM_SPOILED\",\"products\":[{\"new_uin\":\"0104601234567890215newcode0001\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"new_uin\":\"0104601234567890215newcode0003\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"}]}"_s;
        // Four grid rows are the heading and three old codes. They are paired with the new codes
        // by row, so oldcode0002 lands in the product of newcode0002.
        QTest::newRow("description errors, 3 and 3")
            << lp << Fill([](TMarkirovka* w) {
                   w->cbReasonRemark->setCurrentIndex(1);
                   w->sgOldKod->setRowCount(4);
                   w->sgOldKod->setCells(1, 1, O1);
                   w->sgOldKod->setCells(1, 2, O2);
                   w->sgOldKod->setCells(1, 3, O3);
               })
            << tnvedKept
            << head +
                   u"\"DESCRIPTION_ERRORS\",\"products\":[{\"last_uin\":\"0104601234567890215oldcode0001\",\"new_uin\":\"0104601234567890215newcode0001\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"last_uin\":\"0104601234567890215oldcode0002\",\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"last_uin\":\"0104601234567890215oldcode0003\",\"new_uin\":\"0104601234567890215newcode0003\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"}]}"_s;
        // Food supplements: an old code for every new one, and no permit document even
        // when its box was ticked before the group switch.
        QTest::newRow("food supplements")
            << u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s << Fill([](TMarkirovka* w) {
                   // Row 2 of the old-code grid is left empty. The balance is taken from the
                   // number of rows, three against three, so the document goes out and only the
                   // product of the second code lacks last_uin.
                   w->sgOldKod->setRowCount(4);
                   w->sgOldKod->setCells(1, 1, O1);
                   w->sgOldKod->setCells(1, 3, O3);
               })
            << tnvedKept
            << head +
                   u"\"KM_SPOILED\",\"products\":[{\"last_uin\":\"0104601234567890215oldcode0001\",\"new_uin\":\"0104601234567890215newcode0001\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"last_uin\":\"0104601234567890215oldcode0003\",\"new_uin\":\"0104601234567890215newcode0003\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"}]}"_s;
        // Three blanks are not a number, so the ticked box leaves no trace in the document.
        QTest::newRow("permit ticked with an empty number")
            << lp << Fill([](TMarkirovka* w) {
                   w->cbSertDoc->setChecked(true);
                   w->edSgrRemark->setText(u"   "_s);
               })
            << tnvedKept
            << head +
                   u"\"KM_SPOILED\",\"products\":[{\"new_uin\":\"0104601234567890215newcode0001\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"},{\"new_uin\":\"0104601234567890215newcode0003\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204439999\"}]}"_s;
        // The typed 6204439999 is ignored and each product carries the TN VED the fake operator
        // gave for its code. The one question before sending is now whether to fill from the
        // cards, not whether to keep an unknown code.
        QTest::newRow("TN VED from the cards, a permit")
            << lp << Fill([](TMarkirovka* w) {
                   w->cbTnTab->setChecked(true);
                   w->cbSertDoc->setChecked(true);
                   w->cbVidSert->setCurrentIndex(0);
                   w->edSgrRemark->setText(u"С-\"1\""_s);
                   w->dtpSgrRemark->setDate(QDate(2026, 1, 15));
               })
            << QList<ModalResult>{ModalResult::OK} // fill from the cards?
            << head +
                   u"\"KM_SPOILED\",\"products\":[{\"new_uin\":\"0104601234567890215newcode0001\",\"remarking_date\":\"2026-12-10\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_CERTIFICATE\",\"certificate_date\":\"2026-01-15\",\"certificate_number\":\"С-\\\"1\\\"\"}],\"tnved_10\":\"6204430001\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_CERTIFICATE\",\"certificate_date\":\"2026-01-15\",\"certificate_number\":\"С-\\\"1\\\"\"}],\"tnved_10\":\"6204430002\"},{\"new_uin\":\"0104601234567890215newcode0003\",\"remarking_date\":\"2026-12-10\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_CERTIFICATE\",\"certificate_date\":\"2026-01-15\",\"certificate_number\":\"С-\\\"1\\\"\"}],\"tnved_10\":\"6204430003\"}]}"_s;
    }
    void sendsRemark()
    {
        QFETCH(QString, group);
        QFETCH(Fill, fill);
        QFETCH(QList<ModalResult>, answers);
        QFETCH(QString, expected);
        start(group);
        // Ticked with a number: for a group that hides the box it gives no document.
        m->cbSertDoc->setChecked(true);
        m->edSgrRemark->setText(u"Д-1"_s);
        // Where the group offers the box, the tick is taken back and a case sets it again if it
        // wants a permit. isHidden reports explicit hiding whether or not the window is on screen,
        // which isVisible would not. For food supplements the tick and the number remain, and the
        // expected document still has no permit.
        if (!m->cbSertDoc->isHidden())
            m->cbSertDoc->setChecked(false);
        statuses();
        fillGrid({N1, N2, N3});
        m->edTnVedRemark->setText(u"6204439999"_s);
        // Runs after the common set-up so that a case can override it, and before the click that
        // reads the widgets.
        fill(m);
        // Answers are queued in the order of the questions: first those about the TN VED, then the
        // sending, then the offer to look up the result, which is declined to end the exchange
        // there.
        for (ModalResult a : answers)
            prompt->expectAnswer(a);
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->cbRemarkClick();
        const auto documents = taken();
        // Checked before indexing: a failed QCOMPARE leaves the function, so documents[0] is not
        // read from an empty list.
        QCOMPARE(documents.size(), 1);
        QCOMPARE(QString::fromUtf8(documents[0].document), expected);
        QCOMPARE(documents[0].type, u"LK_REMARK"_s);
    }

    // The tab's submission needs no session window: it goes from the tab through its
    // document builder to the operator's routine, signed with the certificate the
    // session chose.
    void sendsWithoutTheSessionWindow()
    {
        start();
        statuses();
        fillGrid({N1});
        m->edTnVedRemark->setText(u"6204439999"_s);
        prompt->expectAnswer(ModalResult::OK);     // keep the unknown TN VED
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        // Takes the global window pointer away for the length of a scope and puts it back in the
        // destructor, so it is restored even when the call inside throws. The window itself stays
        // alive.
        struct NoSessionWindow
        {
            TSUZ_Form* const window = std::exchange(SUZ_Form, nullptr);
            ~NoSessionWindow() { SUZ_Form = window; }
        };
        {
            // The inner block ends right after the click, so the pointer is back before the
            // checks, which may return early, and before cleanup ends the session.
            const NoSessionWindow absent;
            m->cbRemarkClick();
        }
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents[0].type, u"LK_REMARK"_s);
        QCOMPARE(documents[0].group, Shoes::KodTG);
        QVERIFY(documents[0].document.startsWith("{\"participant_inn\":\"7707083893\""));
    }

    // A refusal names its reason and sends nothing.
    void refusals_data()
    {
        // fault is a JSON object laid over the status of N2; an empty one means that the TN VED is
        // typed and the refusal comes from what fill sets up.
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString tail = u"\r\nУдалите такие коды из таблицы и попробуйте снова"_s;
        QTest::newRow("3 new and 2 old")
            << Fill([](TMarkirovka* w) {
                   w->cbReasonRemark->setCurrentIndex(1);
                   // Three rows, one of them the heading, hold two old codes against the three new
                   // ones.
                   w->sgOldKod->setRowCount(3);
                   w->sgOldKod->setCells(1, 1, O1);
                   w->sgOldKod->setCells(1, 2, O2);
               })
            << QString()
            << u"При перемаркировке с причиной \"Ошибочное описание\" на каждый новый код требуется указать "
               u"старый\r\nУ Вас в таблице 3 новых кодов и 2 старых. Выровняйте количество"_s;
        QTest::newRow("a wrong emission type")
            << Fill([](TMarkirovka*) {}) << u"{\"emissionType\":\"LOCAL\"}"_s
            << u"Не у всех кодов в таблице тип эмиссии \"Перемаркировка\" (первая ошибка в строке 2)"_s +
                   tail;
        // INTRODUCED takes the place of the default APPLIED, while emission type and TN VED stay
        // acceptable, so the status is the only reason to refuse.
        QTest::newRow("a wrong status")
            << Fill([](TMarkirovka*) {}) << u"{\"status\":\"INTRODUCED\"}"_s
            << u"Не у всех кодов в таблице допустимый статус \"НАНЕСЕН\" (первая ошибка в строке 2)"_s + tail;
        QTest::newRow("no TN VED")
            << Fill([](TMarkirovka*) {}) << u"{\"tnVedEaes\":\"\"}"_s
            << u"Не у всех кодов в таблице заполнен ТН ВЭД (первая ошибка в строке 2)"_s + tail;
    }
    void refusals()
    {
        QFETCH(Fill, fill);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        start();
        QMap<QString, json> faults;
        if (!fault.isEmpty())
            faults.insert(N2, json::parse(fault.toStdString()));
        statuses(faults);
        fillGrid({N1, N2, N3});
        m->edTnVedRemark->setText(u"6204439999"_s);
        // Statuses matter only when the TN VED comes from the cards, so the cases with a fault
        // tick that box. The others get the question about a code missing from the directory.
        // Either way one answer is queued.
        if (!fault.isEmpty()) {
            m->cbTnTab->setChecked(true);
            prompt->expectAnswer(ModalResult::OK); // fill from the cards?
        } else {
            prompt->expectAnswer(ModalResult::OK); // keep the unknown TN VED
        }
        fill(m);
        m->cbRemarkClick();
        QCOMPARE(prompt->lastText(), message);
        // The message alone would not show that the handler stopped, so the operator's side is
        // checked as well.
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // The old-code grid: a scan ends with Enter, is cut to 31 characters and opens the
    // next row; a code typed in the Russian layout is refused and emptied.
    void oldCodeGrid()
    {
        start();
        // The keys below go to a grid with focus, and Qt gives focus only within a window that is
        // shown.
        m->show();
        platform::StringGrid* g = m->sgOldKod;
        QCOMPARE(g->Cells(1, 0), u"Предыдущий код (не обязательно)"_s);
        // 30 characters of O1, 7 of the tail and 83 - 31 - 6 = 46 fillers make 83. The cut at 31
        // therefore keeps one character of the tail, which is why the cell ends up as O1 followed
        // by 1.
        const QString scan = O1 + u"191EE06"_s + QString(u'x').repeated(83 - 31 - 6);
        QCOMPARE(scan.size(), 83);
        g->setCells(1, 1, scan);
        g->setRow(1);
        g->setCol(1);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->Cells(1, 1), O1 + u"1"_s);
        // The heading, the scanned code and the fresh row, which becomes current and already has
        // its number, ready for the next scan.
        QCOMPARE(g->RowCount(), 3);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Cells(0, 2), u"2"_s);
        // The last two letters are Russian. The refusal empties the cell but adds no row, so the
        // scan can be repeated in the same place.
        g->setCells(1, 2, u"0104601234567890215Аб"_s);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(prompt->lastText(),
                 u"В считанном коде присутствуют русские символы. Переключите раскладку клавиатуры"_s);
        QCOMPARE(g->Cells(1, 2), QString());
        QCOMPARE(g->RowCount(), 3);
        // Delete, then clear.
        m->sbDelRemClick();
        QCOMPARE(g->RowCount(), 2);
        m->sbAddRemClick();
        QCOMPARE(g->Cells(0, 2), u"2"_s);
        // Clearing leaves the heading and one empty row numbered 1, not a grid without rows, so
        // there is still a cell to scan into.
        m->sbClearRemClick();
        QCOMPARE(g->RowCount(), 2);
        QCOMPARE(g->Cells(1, 1), QString());
        QCOMPARE(g->Cells(0, 1), u"1"_s);
        // The reason "Ошибки описания" asks for the old code.
        m->cbReasonRemark->setCurrentIndex(1);
        QCOMPARE(g->Cells(1, 0), u"Предыдущий код (ОБЯЗАТЕЛЬНО!)"_s);
        m->cbReasonRemark->setCurrentIndex(0);
        QCOMPARE(g->Cells(1, 0), u"Предыдущий код (не обязательно)"_s);
        screenshot(m, u"remark-tab.png"_s);
    }

    // A file of old codes for household chemicals: each line cut to 24 characters;
    // the folder is remembered.
    void oldCodeFile()
    {
        start(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        // 24 characters and a tail of 6. The first line of the file loses the tail, and the
        // second, cut to 20 here, is shorter than the limit and must arrive unchanged.
        const QString code = u"0104601234567890215abcde"_s + u"91EE06"_s;
        const QString path =
            home->write(u"codes/old.csv"_s, (code + u"\r\n"_s + code.left(20) + u"\r\n"_s).toUtf8());
        prompt->expectFile(path);
        m->sbOpenRemClick();
        QCOMPARE(m->sgOldKod->RowCount(), 3);
        QCOMPARE(m->sgOldKod->Cells(1, 1), code.left(24));
        QCOMPARE(m->sgOldKod->Cells(1, 2), code.left(20));
        QCOMPARE(m->sgOldKod->Cells(0, 2), u"2"_s);
        // Opened after the click, so it reads what the handler has stored: the folder of the
        // chosen file, not the file's own path.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(AppSettings::read(ini, DocumentsSettings::PathRemark), QFileInfo(path).absolutePath());
        // file() only forms a path here and nothing is written to it, so opening fails.
        prompt->expectFile(home->file(u"codes/missing.csv"_s));
        m->sbOpenRemClick();
        QCOMPARE(prompt->lastText(), u"Не удалось открыть файл с кодами маркировки"_s);
        // The two codes loaded before are gone as well: a file that cannot be opened leaves the
        // grid with its heading and one row.
        QCOMPARE(m->sgOldKod->RowCount(), 2);
    }

    // The re-marking file: ".xml" added only when the chosen name lacks it; the file is
    // the one the builder writes.
    void remarkFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("with the extension") << u"out/перемаркировка.xml"_s << u"out/перемаркировка.xml"_s;
        QTest::newRow("without") << u"out/перемаркировка"_s << u"out/перемаркировка.xml"_s;
    }
    void remarkFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        start();
        QDir(home->path()).mkpath(u"out"_s);
        fillGrid({N1, N2});
        // One old code for two new ones is accepted, since the reason is still the first one and
        // the group is clothing.
        oldCodes({O1});
        m->edTnVedRemark->setText(u"6204439999"_s);
        prompt->expectAnswer(ModalResult::OK); // keep the unknown TN VED
        prompt->expectFile(home->file(chosen));
        m->sbRemarkXMLClick();
        // The message repeats the name as chosen, without the added extension, although the file
        // is written under the full name.
        QCOMPARE(prompt->lastText(),
                 u"Документ перемаркировки успешно записан в файл  "_s + home->file(chosen));
        QFile file(home->file(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The expected bytes come from the same builder, fed by the window's current fields and
        // rows. That ties the saved file to the builder; its exact layout is covered by the test
        // of the builder itself.
        QCOMPARE(bytes, Remark::RemarkXml(m->remarkFields(), m->remarkRows()));
        QVERIFY(bytes.contains("<last_ki><![CDATA[0104601234567890215oldcode0001]]></last_ki>"));
        QVERIFY(!QFile::exists(home->file(written + u".xml"_s)));
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // ---- correction

    // The attributes ticked go as the document says, numbers as JSON numbers; a
    // permit document typed but not added goes into the table with the send.
    void sendsCorrection()
    {
        start();
        m->PageControl1->setCurrentWidget(m->tsKorrekt);
        // Both codes go into a single codes entry, and the quote in the second one has to be
        // escaped in the document.
        fillGrid({N1, u"0104601234567890215quote\"02"_s});
        m->cbTnvedKor->setChecked(true);
        // isVisibleTo asks whether the field would be visible if the window were, so the effect of
        // the tick can be checked without showing it.
        QVERIFY(m->edTnVedKorr->isVisibleTo(m));
        m->edTnVedKorr->setText(u"6204439999"_s);
        m->ckbTipEmicKor->setChecked(true);
        // The second entry of the list is sent as the number 2, without quotes.
        m->cbTipEmisKor->setCurrentIndex(1);
        m->cbDatePrKor->setChecked(true);
        m->dtpDatePrKor->setDate(QDate(2026, 3, 1));
        m->cbSrokGodnKor->setChecked(true); // clothing sends no expiry date
        choose(m->cbVidDocKorr, u"Сертификат соответствия"_s);
        // The blanks around the number are trimmed before it enters the table, so the document
        // says С-1.
        m->edNameDokKorr->setText(u" С-1 "_s);
        m->dtpDateSertKorr->setDate(QDate(2026, 2, 1));
        m->sbAddSertClick();
        QCOMPARE(m->edNameDokKorr->text(), QString());
        // This second document is typed but not added with the button. The send puts it into row 2
        // of the table, and a state registration entered that way gets dashes in place of a date,
        // in the table and in the document.
        choose(m->cbVidDocKorr, u"Свидетельство о гос. регистрации"_s);
        m->edNameDokKorr->setText(u"СГР \"7\""_s);
        // The second choice of the group is sent as permitDocsOperation 1.
        m->rgSertItems[1]->setChecked(true);
        prompt->expectAnswer(ModalResult::OK);     // keep the unknown TN VED
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->cbCisChangeClick();
        QCOMPARE(m->sgSert->Rows(2), (QStringList{u"2"_s, u"Свидетельство о гос. регистрации"_s,
                                                  u"СГР \"7\""_s, u"----------"_s}));
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents[0].type, u"CIS_INFORMATION_CHANGE"_s);
        // The order follows the builder, not the ticking: production date before emission type.
        // productionDate is in ISO form, while the dates of the permits keep the table's
        // day.month.year.
        QCOMPARE(
            QString::fromUtf8(documents[0].document),
            u"{\"participantInn\":\"7707083893\",\"codes\":[{\"code\":[\"0104601234567890215newcode0001\","
            u"\"0104601234567890215quote\\\"02\"],\"tnved\":\"6204439999\",\"productionDate\":\"2026-03-01\","
            u"\"emissionType\":2,\"permitDocsOperation\":1,\"permitDocs\":[{\"permitDocNumber\":\"С-1\","
            u"\"permitDocDate\":\"01.02.2026\",\"permitDocType\":1},{\"permitDocNumber\":\"СГР \\\"7\\\"\","
            u"\"permitDocDate\":\"----------\",\"permitDocType\":4}]}]}"_s);
        QCOMPARE(m->edTnVedKorr->text(), u"6204439999"_s);
        screenshot(m, u"correction-tab.png"_s);
    }

    // A correction whose only box belongs to a row the group does not send is refused.
    void correctionOfNothing()
    {
        start();
        fillGrid({N1});
        // Clothing sends no expiry date, so this tick does not count as a chosen parameter. No
        // answers are queued, because the refusal is expected before any question.
        m->cbSrokGodnKor->setChecked(true);
        m->cbCisChangeClick();
        QCOMPARE(prompt->lastText(), u"Не выбрано ни одного параметра для корректировки"_s);
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // The permit table: add, a repeated number refused, delete; the last document
    // added is remembered for the participant and read back at the next start.
    void permitTableAndItsMemory()
    {
        start();
        m->edNameDokKorr->setText(u"   "_s);
        m->sbAddSertClick();
        QCOMPARE(prompt->lastText(), u"Вы не указали номер разрешительного документа"_s);
        // The table's panel stays hidden until the first document is accepted; a refused one must
        // not open it.
        QVERIFY(m->pTabSert->isHidden());
        choose(m->cbVidDocKorr, u"Свидетельство о гос. регистрации"_s);
        m->edNameDokKorr->setText(u"СГР-1"_s);
        m->dtpDateSertKorr->setDate(QDate(2025, 5, 6));
        m->sbAddSertClick();
        QVERIFY(!m->pTabSert->isHidden());
        QCOMPARE(m->sgSert->Rows(0),
                 (QStringList{u"№"_s, u"Вид документа"_s, u"№ документа"_s, u"Дата документа"_s}));
        // Added by the button, a state registration keeps its date.
        QCOMPARE(m->sgSert->Rows(1),
                 (QStringList{u"1"_s, u"Свидетельство о гос. регистрации"_s, u"СГР-1"_s, u"06.05.2025"_s}));
        // The same number with blanks around it: the comparison uses the trimmed text, so this
        // counts as a duplicate and the table stays at the heading and one row.
        m->edNameDokKorr->setText(u" СГР-1 "_s);
        m->sbAddSertClick();
        QCOMPARE(prompt->lastText(),
                 u"Документ с таким номером уже присутствует в таблице. Укажите другой номер"_s);
        QCOMPARE(m->sgSert->RowCount(), 2);
        choose(m->cbVidDocKorr, u"Сертификат соответствия"_s);
        m->edNameDokKorr->setText(u"С-2"_s);
        // The date field was not touched after the first document, so С-2 is stored with
        // 06.05.2025 as well.
        m->sbAddSertClick();
        QCOMPARE(m->sgSert->RowCount(), 3);
        // Deletion works on the current row. The document left over moves up and is renumbered
        // from 2 to 1.
        m->sgSert->setRow(1);
        m->sbDelSgrClick();
        QCOMPARE(m->sgSert->Rows(1),
                 (QStringList{u"1"_s, u"Сертификат соответствия"_s, u"С-2"_s, u"06.05.2025"_s}));
        // With the last document gone the panel is hidden again and the grid has no fixed heading
        // row left.
        m->sgSert->setRow(1);
        m->sbDelSgrClick();
        QVERIFY(m->pTabSert->isHidden());
        QCOMPARE(m->sgSert->FixedRows(), 0);

        // Although the table is now empty, the settings still hold С-2: they follow the last
        // document added, and deleting does not clear them. The values are kept under the
        // participant's INN, with the kind as its index in the list, 0 for the certificate of
        // conformity.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(AppSettings::read(ini, kInn, AppSettings::SertK_N), u"С-2"_s);
        QCOMPARE(AppSettings::read(ini, kInn, AppSettings::SertK_D), u"06.05.2025"_s);
        QCOMPARE(AppSettings::read(ini, kInn, AppSettings::SertK_T), u"0"_s);
        // Building the forms anew stands for a restart of the program. m still points to the old
        // window, so the checks from here on go through the global pointer.
        destroyForms();
        createForms();
        // The remembered document belongs to a participant, so the INN has to be in its field
        // before the start-up timer's handler reads the settings.
        Markirovka->INN_CZ->setText(kInn);
        Markirovka->tmrShowTimer();
        QCOMPARE(Markirovka->edNameDokKorr->text(), u"С-2"_s);
        QCOMPARE(Markirovka->cbVidDocKorr->currentIndex(), 0);
        QCOMPARE(Markirovka->dtpDateSertKorr->date(), QDate(2025, 5, 6));
    }
};

TEXTORIAN_TEST_MAIN(TestRemarkWindow)
#include "tst_remarkwindow.moc"
