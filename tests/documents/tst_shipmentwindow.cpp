/*
 * Drives the real main window through shipment, write-off and return, with a fake operator behind
 * its HTTP calls and recorded prompts in place of message boxes. init starts a signed session and
 * cleanup ends it, and the slots sign in through start before they fill the grid. The click
 * handlers block while a modal window or a prompt is open, so answers and whenShown actions are
 * set up before the click. Afterwards the slots compare the grid columns, the recorded prompts and
 * the documents that the fake has taken.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "documents/DocumentWindowFixture.h"
#include "documents/DocumentsSettings.h"
#include "edo/EDO_OutForm.h"
#include "edo/MessageForm.h"
#include "operator/SUZ_Form.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

const QString kInn = u"7707083893"_s;
// The path is both answered by the fake and counted by infoRequests, so the number of status
// queries can be checked.
const QString kInfo = u"/api/v3/true-api/cises/info"_s;

// The codes that start with 01 share one GTIN, so the UPD editor can join those that remain into a
// single line.
const QString kOwn = u"0104601234567890215SHIPOWN0001"_s;
const QString kOwn2 = u"0104601234567890215SHIPOWN0002"_s;
const QString kSscc = u"00046012345000000011"_s;
const QString kRetired = u"0104601234567890215SHIPRET0001"_s;
const QString kApplied = u"0104601234567890215SHIPAPP0001"_s;
const QString kEmitted = u"0104601234567890215SHIPEMI0001"_s;
const QString kWbOwner = u"0104601234567890215SHIPWBO0001"_s;
const QString kForeign = u"0104601234567890215SHIPFOR0001"_s;
// No fixture carries this code, so the fake leaves it out of its answer and the row ends as not
// found.
const QString kUnknown = u"0104601234567890215SHIPNON0001"_s;
// Long enough to pass the length check, so the Cyrillic letter alone decides its mark.
const QString kCyrillic = u"0104601234567890215SHIPЖ000001"_s;
const QString kShort = u"01046012345678902150000"_s; // 23 characters

using testsupport::screenshot;

// Runs `act` once `w` is shown (as a modal window it runs its own loop) and its show
// handler has finished the requests it keeps the window painted through.
void whenShown(QWidget* w, std::function<void()> act)
{
    // The timer belongs to the window and is started before the window opens. A modal window runs
    // an event loop of its own, and the ticks arrive inside that loop while the caller is still
    // blocked.
    auto* timer = new QTimer(w);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, w, [timer, w, act] {
        // Being visible is not enough: while isBusy reports true the show handler is still at
        // work, and the action would meet half-filled labels or lines.
        if (!w->isVisible() || platform::isBusy())
            return;
        // Stopped before the action, because the action may run events itself, and another tick
        // would then start it a second time. deleteLater keeps the timer alive until its own
        // handler has returned.
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

} // namespace

// The tabs "Отгрузка", "Списание" and "Возврат в оборот" in the program: the code check
// for a Wildberries buyer against the fake operator's status fixtures with its notice,
// the UPD editor it opens, the EAEU document, the write-off and the return signed and
// taken by the fake, the return file and the return rows of a marketplace report.
class TestShipmentWindow : public QObject, protected testsupport::DocumentWindowFixture
{
    Q_OBJECT

    void start(const QString& group = u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s)
    {
        // Signing in may leave prompts in the record. Clearing them lets the tests compare the
        // whole list of texts with only what their own steps caused.
        signIn(kInn, group);
        prompt->clearRecord();
    }
    // The fake operator answers each code by the fixture that names it; a code that
    // no fixture names gets no element.
    void statusFixtures()
    {
        // Shared ownership keeps the map alive in the handler after this method has returned; the
        // requests come only later.
        auto known = std::make_shared<std::map<std::string, json>>();
        for (const char* name : {"ship_own.json", "ship_sscc.json", "ship_retired.json", "ship_applied.json",
                                 "ship_emitted.json", "ship_wb_owner.json", "ship_other_owner.json"})
            for (const json& e :
                 json::parse(testsupport::cisesFixture(QString::fromLatin1(name)).toStdString()))
                (*known)[e["cisInfo"]["cis"].get<std::string>()] = e;
        // The answer follows the order of the request and skips codes without a fixture, so a
        // query with none of the known codes gets an empty array.
        op->http().on(u"POST"_s, kInfo, [known](const testsupport::RecordedRequest& r) {
            json answer = json::array();
            for (const auto& c : json::parse(r.body.toStdString()))
                if (const auto it = known->find(c.get<std::string>()); it != known->end())
                    answer.push_back(it->second);
            return testsupport::FakeResponse::json(answer);
        });
    }
    int infoRequests() const
    {
        // Counts over the whole recorded session, whoever asked: the code check and the UPD editor
        // both use this path.
        int n = 0;
        for (const auto& r : op->http().requests())
            n += r.path == kInfo ? 1 : 0;
        return n;
    }
    void domesticShipment(const QString& buyer)
    {
        // The EAEU box is cleared before the buyer is typed, because switching that mode can put
        // stored values into the fields.
        m->PageControl1->setCurrentWidget(m->tsShipment);
        m->ckbEaES->setChecked(false);
        m->INN_Resiv->setText(buyer);
        m->DocNamber->setText(u"УПД-0009"_s);
    }

private slots:
    void init() { QVERIFY(startSignedSession()); }
    void cleanup()
    {
        // The window pointer is reset only after the session has ended, since ending it may still
        // need the window.
        endSignedSession();
        m = nullptr;
    }

    // The code check for a Wildberries buyer: every mark, the notice with its panels,
    // locked boxes and total; clearing the withdrawn box keeps that code; the rows the
    // UPD may not carry leave the grid, and the UPD editor opens with the rest.
    void wildberriesCodeCheck()
    {
        start();
        statusFixtures();
        // The 13 rows cover every reason once, with kOwn twice more as a repeat. The repeats, the
        // Cyrillic code and the short one are marked before the query, which leaves nine codes to
        // ask for.
        fillGrid({kOwn, kOwn, kRetired, kOwn, kApplied, kEmitted, kWbOwner, kForeign, kUnknown, kCyrillic,
                  kShort, kSscc, kOwn2});
        domesticShipment(u"7721546864"_s);
        m->show();
        TMessageForm* f = MessageForm;
        QStringList noticeTexts;
        QString itogBefore, itogAfter;
        bool errorStaysTicked = false;
        bool lockedAsTheyShould = false;
        int height = 0;
        whenShown(f, [&] {
            for (QLabel* l : {f->lbDuble, f->lbDlina, f->lbSimbol, f->lbOZ, f->lbVibil, f->lbBrak, f->lbNanes,
                              f->lbError, f->lbVlad})
                noticeTexts << l->text();
            lockedAsTheyShould = f->cbVibil->isChecked() && f->cbVibil->isEnabled() &&
                                 f->cbVlad->isChecked() && f->cbVlad->isEnabled();
            // Only the withdrawn and other-owner boxes are open to the user. The other seven must
            // be ticked and locked, as their codes may not go into the UPD.
            for (QCheckBox* b :
                 {f->cbDuble, f->cbDlina, f->cbSimbol, f->cbOZ, f->cbBrak, f->cbNanes, f->cbError})
                lockedAsTheyShould = lockedAsTheyShould && b->isChecked() && !b->isEnabled();
            height = f->height();
            itogBefore = f->lbItog->text();
            screenshot(f, u"shipment-notice.png"_s);
            // Three codes have no mark: kOwn, the package and kOwn2. Unticking the withdrawn box
            // adds the one retired code, so the total goes from 3 to 4.
            f->cbVibil->click();
            itogAfter = f->lbItog->text();
            // click() does nothing on a disabled box, so it is enabled first. The box must then
            // still be ticked after the click, which shows that the lock does not rest on the
            // disabled state alone.
            f->cbError->setEnabled(true);
            f->cbError->click();
            errorStaysTicked = f->cbError->isChecked();
            // This button closes the notice and lets the shipment go on; SpeedButton2 is the one
            // that cancels it.
            f->SpeedButton1->click();
        });
        QStringList editorLines;
        // Starts with the value that would fail the check below, so the test cannot pass if the
        // editor never opens.
        bool priceShown = true;
        QString status;
        whenShown(EDO_OutForm, [&] {
            for (const UpdLine& l : EDO_OutForm->lines())
                editorLines << l[colGtin] + u'|' + l[colQty];
            priceShown = !EDO_OutForm->sbPrice->isHidden();
            status = EDO_OutForm->edEdoStatus->text();
            screenshot(EDO_OutForm, u"shipment-upd-editor.png"_s);
            EDO_OutForm->reject();
        });
        m->btnSheepGoodsClick();

        // The first text says 1 although two rows are repeats, because it counts repeated codes
        // and not rows.
        QCOMPARE(noticeTexts,
                 (QStringList{u"Обнаружены повторяющиеся коды (1 шт.)"_s,
                              u"Длина кода меньше минимального (1 шт.)"_s,
                              u"Не допустимые символы в кодах (1 шт.)"_s,
                              u"Владелец КИЗ уже Wildberries (передавали УПД ранее) (1 шт.)"_s,
                              u"Коды выбыли из оборота (1 шт.)"_s, u"Коды не найдены в ГИС МТ (1 шт.)"_s,
                              u"Коды в статусе НАНЕСЕН (требуется ввести в оборот) (1 шт.)"_s,
                              u"Коды в недопустимом статусе (1 шт.)"_s,
                              u"Вы не являетесь владельцем кодов (1 шт.)"_s}));
        // The nine reasons each add one reason height to the base height of the notice.
        QCOMPARE(height, TMessageForm::kBaseHeight + 9 * TMessageForm::kReasonHeight);
        QCOMPARE(itogBefore, u"3 шт."_s);
        QCOMPARE(itogAfter, u"4 шт."_s);
        QVERIFY(errorStaysTicked);
        QVERIFY(lockedAsTheyShould);
        // 13 rows in one batch.
        QCOMPARE(infoRequests(), 1);
        // The retired code stays because its box was cleared. The remaining rows are numbered anew
        // from 1, and their marks are back at "0".
        QCOMPARE(column(1), (QStringList{kOwn, kRetired, kSscc, kOwn2}));
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(column(14), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        // Cells takes the column first and then the row. The retired row keeps its error text
        // although its mark has been reset.
        QCOMPARE(m->sgKod->Cells(4, 1), u"КИЗ уже выведен из оборота"_s);
        QCOMPARE(m->sgKod->Cells(3, 0), u"В ОБОРОТЕ"_s);
        QCOMPARE(m->sgKod->Cells(12, 0), u"ООО Ромашка"_s);
        QCOMPARE(m->sgKod->Cells(13, 3), u"Блузка"_s);
        QCOMPARE(m->sgKodZ->Cells(11, 0), u"ИНН Владельца"_s);
        QCOMPARE(m->lbItog->text(), u"4"_s);
        // The package its own line, the three codes of one GTIN another.
        QCOMPARE(editorLines, (QStringList{kSscc + u"|1,000"_s, kOwn.mid(2, 14) + u"|3,000"_s}));
        QVERIFY(!priceShown);
        QCOMPARE(status, u"Черновик"_s);
        MyIniFiles::TIniFile ini(platform::settingsFile());
        // Buyer and document number are read back from the settings file itself, not from the
        // window, so this shows that the shipment stored them.
        QCOMPARE(AppSettings::read(ini, DocumentsSettings::Recipient_INN), u"7721546864"_s);
        QCOMPARE(AppSettings::read(ini, DocumentsSettings::NumberDok), u"УПД-0009"_s);
    }

    // "Отменить УПД" on the notice leaves every row in the grid with its mark.
    void cancelledNoticeRemovesNothing()
    {
        start();
        statusFixtures();
        fillGrid({kOwn, kRetired, kOwn});
        domesticShipment(u"9714053621"_s);
        whenShown(MessageForm, [] { MessageForm->SpeedButton2->click(); });
        bool editorShown = false;
        // Armed only to notice an editor that should not open. If one did, reject would close it
        // and the test would fail instead of hanging in the modal loop.
        whenShown(EDO_OutForm, [&] {
            editorShown = true;
            EDO_OutForm->reject();
        });
        m->btnSheepGoodsClick();
        // The marks are those of the check, before any choice is applied: the retired code is
        // still "7" and the second kOwn still "1".
        QCOMPARE(column(14), (QStringList{u"0"_s, u"7"_s, u"1"_s}));
        QCOMPARE(column(4)[2], u"Повторяющийся код из строки 1"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(!editorShown);
    }

    // An empty answer stops the check with both messages; the marks made before the
    // query stay and no row is removed.
    void emptyAnswerStops()
    {
        start();
        // The fake answers with a valid but empty array, which the check treats as no answer and
        // not as "every code unknown".
        op->http().on(u"POST"_s, kInfo, [](const testsupport::RecordedRequest&) {
            return testsupport::FakeResponse::json(json::array());
        });
        fillGrid({kOwn, kOwn, kShort});
        domesticShipment(u"7721546864"_s);
        m->btnSheepGoodsClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"ОШИБКА!\r\nНе удалось получить информацию по кодам\r\nПопробуйте проверить позже"_s,
                     u"Не удалось получить данные из ГИС МТ"_s}));
        // The repeat and the short code were marked before the query. The first row stays at "0"
        // and is not turned into "not found".
        QCOMPARE(column(14), (QStringList{u"0"_s, u"1"_s, u"3"_s}));
        QCOMPARE(column(1), (QStringList{kOwn, kOwn, kShort}));
        QVERIFY(!MessageForm->isVisible());
    }

    // Another valid buyer: no code check, the UPD editor with its price button.
    void otherBuyerOpensEditor()
    {
        start();
        statusFixtures();
        fillGrid({kOwn, kOwn});
        domesticShipment(u"7702070139"_s);
        // Ticked beforehand to show that a buyer other than Wildberries clears it, both in this
        // window and in the editor.
        m->cbNameWB->setChecked(true);
        // The editor names its line: the operator's answer carries no GTIN, so the
        // national catalogue is asked, and has no card.
        home->pointHostAt(u"NationalCatalog"_s, op->http());
        op->http().reply(u"GET"_s, u"/v3/product"_s, 200, "{}");
        bool priceShown = false;
        bool nameWb = true;
        whenShown(EDO_OutForm, [&] {
            priceShown = !EDO_OutForm->sbPrice->isHidden();
            nameWb = EDO_OutForm->cbNameWB->isChecked();
            EDO_OutForm->reject();
        });
        m->btnSheepGoodsClick();
        QVERIFY(priceShown);
        QVERIFY(!nameWb);
        QVERIFY(!m->cbNameWB->isChecked());
        QCOMPARE(infoRequests(), 1); // no code check: the editor's one request for names
        // Both rows with the same code are still there, since repeats are only taken out by the
        // Wildberries check.
        QCOMPARE(m->sgKod->RowCount(), 2);
        screenshot(m, u"shipment-domestic.png"_s);
    }

    // A wrong buyer INN goes on only with OK; Cancel stops the shipment there.
    void wrongBuyerInnAsks()
    {
        start();
        fillGrid({kOwn});
        // The last digit of an INN is a check digit. For 770207013 the weighted sum is 141, and
        // 141 mod 11 is 9, so 7702070139 is valid and the same number ending in 8 raises the
        // question.
        domesticShipment(u"7702070138"_s);
        bool editorShown = false;
        // Armed once for both clicks: after Cancel no editor appears and the timer goes on
        // polling, so it is the second click that sets the flag.
        whenShown(EDO_OutForm, [&] {
            editorShown = true;
            EDO_OutForm->reject();
        });
        m->show();
        prompt->expectAnswer(ModalResult::Cancel);
        m->btnSheepGoodsClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Внимание!!! Введен некорректный ИНН получателя, продолжаем?"_s});
        QVERIFY(!editorShown);
        // Cancel puts the focus on the INN field, so the user can correct the number at once.
        QCOMPARE(m->focusWidget(), m->INN_Resiv);

        prompt->expectAnswer(ModalResult::OK);
        m->btnSheepGoodsClick();
        QVERIFY(editorShown);
    }

    // EAEU shipments: the country's code and the GLN for Belarus only, the document
    // signed and taken as built, its settings kept and read back when the mode is
    // entered again.
    void eaesShipment_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("gln");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Belarus")
            << u"ОБУВНЫЕ ТОВАРЫ"_s << u"Республика Беларусь"_s << u"4810000000006"_s
            << u"{\"sender_inn\":\"7707083893\",\"receiver_inn\":\"BY190000001\",\"receiver_country_code\":"
               u"\"112\","
               u"\"receiver_gln\":\"4810000000006\",\"document_num\":\"Э-1\",\"document_date\":\"2026-12-"
               u"01\","
               u"\"transfer_date\":\"2026-12-03\",\"products\":[{\"cis\":\"0104601234567890215SHIPOWN0001\"},"
               u"{\"cis\":\"0104601234567890215SHIPOWN0002\"}]}"_s;
        QTest::newRow("Armenia")
            << u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s << u"Республика Армения"_s << QString()
            << u"{\"sender_inn\":\"7707083893\",\"receiver_inn\":\"BY190000001\",\"receiver_country_code\":"
               u"\"051\","
               u"\"document_num\":\"Э-1\",\"document_date\":\"2026-12-01\",\"transfer_date\":\"2026-12-03\","
               u"\"products\":[{\"cis\":\"0104601234567890215SHIPOWN0001\"},{\"cis\":\"0104601234567890215SHIPOWN0002\"}]}"_s;
    }
    void eaesShipment()
    {
        QFETCH(QString, group);
        QFETCH(QString, country);
        QFETCH(QString, gln);
        QFETCH(QString, expected);
        start(group);
        m->show();
        m->PageControl1->setCurrentWidget(m->tsShipment);
        fillGrid({kOwn, kOwn2});
        // isHidden asks whether the widget itself was hidden, so the result does not depend on
        // which tab is in front or whether the window is shown.
        QVERIFY(!m->ckbEaES->isHidden());
        m->ckbEaES->setChecked(true);
        QCOMPARE(m->btnSheepGoods->text(), u"Отправить в ГИС МТ"_s);
        QCOMPARE(m->lbINN_Resiv->text(), u"ID получателя"_s);
        QVERIFY(!m->cbEDO->isChecked());
        QVERIFY(m->edName_Resiv->isHidden());
        choose(m->cbContryEAES, country);
        // The selection handler is called directly after the choice; it decides whether the GLN
        // field is shown for the country.
        m->cbContryEAESSelect();
        QCOMPARE(m->edGln->isHidden(), gln.isEmpty());
        m->INN_Resiv->setText(u"BY190000001"_s);
        m->DocNamber->setText(u"Э-1"_s);
        m->DateDoc->setDate(QDate(2026, 12, 1));
        m->DateOtgr->setDate(QDate(2026, 12, 3));
        if (!gln.isEmpty()) {
            // Twelve digits are refused.
            m->edGln->setText(gln.left(12));
            m->btnSheepGoodsClick();
            QCOMPARE(prompt->texts(),
                     QStringList{u"Глобальный номер места нахождения покупателя (GLN) должен быть "
                                 u"тринадцати значным"_s});
            QCOMPARE(m->focusWidget(), m->edGln);
            // The refusal comes before anything is sent. The record is then cleared and the full
            // number typed, so that the same document can go out below.
            QVERIFY(op->takenDocuments().isEmpty());
            prompt->clearRecord();
            m->edGln->setText(gln);
        }
        screenshot(m, u"shipment-eaes-"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s);
        // Both answers wait in a queue and are used in this order, so they must be given before
        // the click.
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->btnSheepGoodsClick();
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        // The text is compared character by character, so the order of the keys counts as well as
        // their values.
        QCOMPARE(QString::fromUtf8(documents[0].document), expected);
        QCOMPARE(documents[0].type, u"EAS_CROSSBORDER_EXPORT"_s);

        // Leaving the mode and entering it again brings the EAEU values back.
        m->ckbEaES->setChecked(false);
        QCOMPARE(m->btnSheepGoods->text(), u"Создать УПД на отгрузку"_s);
        QCOMPARE(m->lbINN_Resiv->text(), u"ИНН получателя"_s);
        QVERIFY(m->cbEDO->isChecked());
        // The buyer is overwritten and the GLN emptied on purpose: if they return when the mode is
        // entered again, they come from the stored values and not from the fields.
        m->INN_Resiv->setText(u"7702070139"_s);
        m->edGln->clear();
        m->ckbEaES->setChecked(true);
        QCOMPARE(m->INN_Resiv->text(), u"BY190000001"_s);
        QCOMPARE(m->edGln->text(), gln);
        QCOMPARE(m->cbContryEAES->currentText(), country);
    }

    // 30,001 codes are more than one EAEU document takes.
    void eaesLimit()
    {
        start(u"ОБУВНЫЕ ТОВАРЫ"_s);
        m->sgKod->setColCount(3);
        // The limit goes by the number of rows, so empty cells are enough. The document number is
        // typed so that a missing one cannot be the reason for the refusal.
        m->sgKod->setRowCount(30001);
        m->ckbEaES->setChecked(true);
        m->DocNamber->setText(u"Э-1"_s);
        m->btnSheepGoodsClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Количество кодов в одном документе не должно превышать 30 000"_s});
        QVERIFY(op->takenDocuments().isEmpty());
    }

    // The write-off through the tab: the empty number refused with the field pink, then
    // the document of the kind "Прочее" signed and taken as built.
    void writeOff()
    {
        start();
        m->show();
        m->PageControl1->setCurrentWidget(m->tsWriteoff);
        fillGrid({kOwn, u"0104601234567890215a\"b"_s});
        // The text is set and then cleared because clearing a field that is already empty sends no
        // change signal, and the "required" property follows such changes.
        m->DocKill->setText(u"1"_s);
        m->DocKill->clear();
        QVERIFY(m->DocKill->property("required").toBool());
        m->sbKillClick();
        QCOMPARE(prompt->texts(), QStringList{u"Вы не указали номер первичного документа"_s});
        QCOMPARE(m->focusWidget(), m->DocKill);
        prompt->clearRecord();

        m->DocKill->setText(u"15"_s);
        QVERIFY(!m->DocKill->property("required").toBool());
        choose(m->cbReason, u"Уничтожение"_s);
        // This kind has no name of its own, so the field for a typed name appears, and the
        // document carries it as sourceDocName beside the type OTHER.
        choose(m->cbVidAkt, u"Прочее"_s);
        m->cbVidAktSelect();
        QVERIFY(!m->edNamePD->isHidden());
        m->edNamePD->setText(u"Акт \"1\""_s);
        m->DateKill->setDate(QDate(2024, 4, 3));
        screenshot(m, u"writeoff.png"_s);
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbKillClick();
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        // The quotes in the second code and in the typed name arrive escaped, so neither of them
        // can end its JSON string early.
        QCOMPARE(
            QString::fromUtf8(documents[0].document),
            u"{\"participantId\":\"7707083893\",\"dropoutReason\":\"DESTRUCTION\",\"sntins\":["
            u"\"0104601234567890215SHIPOWN0001\","
            u"\"0104601234567890215a\\\"b\"],\"sourceDocType\":\"OTHER\",\"sourceDocName\":\"Акт \\\"1\\\"\","
            u"\"sourceDocDate\":\"2024-04-03\",\"sourceDocNum\":\"15\"}"_s);
        QCOMPARE(documents[0].type, u"WRITE_OFF"_s);

        choose(m->cbVidAkt, u"Акт уничтожения"_s);
        m->cbVidAktSelect();
        QVERIFY(m->edNamePD->isHidden());
    }

    // The return tab per kind: its panels, the document signed and taken, and the file
    // named once with ".xml".
    void returnTab()
    {
        start();
        m->show();
        m->PageControl1->setCurrentWidget(m->tsReturn);
        fillGrid({kOwn});
        const QStringList kinds{u"retail"_s, u"remote"_s, u"own-use"_s, u"not-for-sale"_s,
                                u"state-contract"_s};
        // The list index selects the kind, so kinds must stay in the order of the combo box. Index
        // 1, the remote sale, is used for the document below.
        for (int i = 0; i < kinds.size(); ++i) {
            m->cbTipDokReturn->setCurrentIndex(i);
            m->cbTipDokReturnChange();
            screenshot(m, u"return-"_s + kinds[i] + u".png"_s);
        }
        m->cbTipDokReturn->setCurrentIndex(1);
        m->cbTipDokReturnChange();
        QVERIFY(m->pVidRet->isHidden());
        // For a remote sale, only a paid return asks for the primary document: ticking this shows
        // its panels, and clearing it later hides them.
        m->cbCostRet->setChecked(true);
        QVERIFY(!m->pVidRet->isHidden());
        QVERIFY(!m->pDokRet->isHidden());
        screenshot(m, u"return-remote-paid.png"_s);
        m->cbVidDokReturn->setCurrentIndex(1);
        m->edDokNumberReturn->setText(u"Т-1"_s);
        m->DateReturn->setDate(QDate(2026, 12, 5));
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbReturnClick();
        QCOMPARE(prompt->texts().value(0),
                 u"ВНИМАНИЕ! Все коды из таблицы будут возвращены в оборот\r\n    Вы уверены, "
                 u"что хотите отправить документ в ГИС МT?"_s);
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        // The keys stand in alphabetical order at both levels, unlike those of the write-off
        // document.
        QCOMPARE(QString::fromUtf8(documents[0].document),
                 u"{\"products_list\":[{\"ki\":\"0104601234567890215SHIPOWN0001\",\"paid\":true,\"primary_"
                 u"document_date\":"
                 u"\"2026-12-05\",\"primary_document_number\":\"Т-1\",\"primary_document_type\":\"SALES_"
                 u"RECEIPT\"}],"
                 u"\"return_type\":\"REMOTE_SALE_RETURN\",\"trade_participant_inn\":\"7707083893\"}"_s);
        QCOMPARE(documents[0].type, u"LP_RETURN"_s);
        // Besides hiding the panel, this changes the file written next, which must say false for
        // paid where the signed document said true.
        m->cbCostRet->setChecked(false);
        QVERIFY(m->pDokRet->isHidden());

        prompt->clearRecord();
        // The chosen name already ends in ".xml", so a file with the ending twice would mean that
        // it was added without looking.
        const QString path = home->file(u"Возврат в оборот .xml"_s);
        prompt->expectFile(path);
        m->sbReturnXMLClick();
        QCOMPARE(prompt->texts(), QStringList{u"Возврат товаров в оборот успешно записан в файл  "_s + path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The file is opened without text mode, so the line ends are compared as the bytes \r\n.
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<return version=\"1\">\r\n"));
        QVERIFY(text.contains("<paid>false</paid>"));
        QVERIFY(!QFile::exists(path + u".xml"_s));
    }

    // Showing the return tab with a marketplace report keeps its return rows and
    // chooses the distance-sale return; a report without one stays as it was.
    void marketplaceReturnsOnShowing()
    {
        start();
        m->show();
        fillGrid({kOwn, kOwn2, kRetired});
        // Column 9 makes the middle row a return. The text in column 5 is there to show that the
        // other cells of the row move up with its code.
        m->sgKod->setCells(9, 1, u"Возврат в оборот"_s);
        m->sgKod->setCells(5, 1, u"чек 7"_s);
        // The grid is declared a marketplace report before the tab is shown, because showing the
        // tab is what reads the kind and filters the rows.
        CodeGridKind::hold(CodeGridKind::Kind::WB);
        m->PageControl1->setCurrentWidget(m->tsReturn);
        QCOMPARE(m->cbTipDokReturn->currentIndex(), 1);
        QCOMPARE(column(1), QStringList{kOwn2});
        QCOMPARE(column(0), QStringList{u"1"_s});
        QCOMPARE(m->sgKod->Cells(5, 0), u"чек 7"_s);
        QVERIFY(!m->pCostRet->isHidden());

        // Another tab is opened first, since setting the tab that is already current changes
        // nothing and would not run the filter again.
        m->PageControl1->setCurrentWidget(m->tsShipment);
        fillGrid({kOwn, kOwn2});
        CodeGridKind::hold(CodeGridKind::Kind::WB);
        // Set back to the first kind, so that the 1 expected at the end is a new choice and not
        // left over from the first half.
        m->cbTipDokReturn->setCurrentIndex(0);
        m->PageControl1->setCurrentWidget(m->tsReturn);
        QCOMPARE(prompt->texts(), QStringList{u"КИЗ для возврата отсутствуют в отчете"_s});
        QCOMPARE(column(1), (QStringList{kOwn, kOwn2}));
        QCOMPARE(m->cbTipDokReturn->currentIndex(), 1);
    }

    // The notice alone: two reasons make it 240 pixels high; unticking the other-owner
    // box adds its codes to the total, ticking it again takes them off.
    void noticeHeightAndTotal()
    {
        start();
        TMessageForm* f = MessageForm;
        f->ClearError();
        f->pVibil->show();
        f->cbVibil->setChecked(true);
        f->lbVibil->setText(u"Коды выбыли из оборота (3 шт.)"_s);
        f->lbVibilKol->setText(u"3"_s);
        f->pVlad->show();
        f->cbVlad->setChecked(true);
        f->lbVlad->setText(u"Вы не являетесь владельцем кодов (2 шт.)"_s);
        f->lbVladKol->setText(u"2"_s);
        // The numbers are stored in labels of their own beside the texts. The total starts at 10,
        // with 3 withdrawn and 2 other-owner codes already taken off.
        f->lbItogKol->setText(u"10"_s);
        f->lbItog->setText(u"10 шт."_s);
        f->pItog->show();
        int height = 0;
        QStringList totals;
        whenShown(f, [&] {
            height = f->height();
            screenshot(f, u"notice-two-reasons.png"_s);
            // From 10, clearing the other-owner box gives 12, clearing the withdrawn box gives 15,
            // and ticking the other-owner box again gives 13.
            f->cbVlad->click();
            totals << f->lbItog->text();
            f->cbVibil->click();
            totals << f->lbItog->text();
            f->cbVlad->click();
            totals << f->lbItog->text();
            f->close();
        });
        // ShowModal returns only after the action has closed the window. Closing it without a
        // button counts as Rejected.
        QCOMPARE(f->ShowModal(), int(QDialog::Rejected));
        QCOMPARE(height, 240);
        QCOMPARE(totals, (QStringList{u"12 шт."_s, u"15 шт."_s, u"13 шт."_s}));

        // Clearing also unlocks the boxes and sets the counts to "0", so nothing of one check
        // shows up in the notice of the next.
        f->ClearError();
        QVERIFY(f->pVibil->isHidden() && f->pItog->isHidden());
        QCOMPARE(f->lbVibilKol->text(), u"0"_s);
        QVERIFY(!f->cbVlad->isChecked() && f->cbVlad->isEnabled());
        QCOMPARE(f->lbVlad->text(), QString());
    }
};

TEXTORIAN_TEST_MAIN(TestShipmentWindow)
#include "tst_shipmentwindow.moc"
