/*
 * Runs the main form's withdrawal tab against a fake operator, fake places and a scripted prompt.
 * A case signs in with start(), fills the grid, chooses the reason and then the fields, because
 * the reason's handler rebuilds the kinds and panels that the later steps use. Answers are queued
 * on the prompt before the button that opens the boxes is pressed. The case then compares the
 * recorded boxes, the documents taken, the written file or the settings. Documents and failed
 * checks come from tables of setup lambdas, run by index.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "documents/DocumentWindowFixture.h"
#include "documents/DocumentsSettings.h"
#include "operator/SUZ_Form.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperator.h"
#include "support/FakePlaces.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

// The length of the participant's INN matters: with these ten digits a sale carries fias_id and
// kpp, with the twelve of kPerson the kpp is left out even when its field is filled.
const QString kOrg = u"7707083893"_s;
const QString kPerson = u"500100732259"_s;
const QString kBuyer = u"7702070139"_s;
const QString kFias = u"0c5b2444-70a0-4932-980c-b4dc0d3f02b5"_s;
const QString kKpp = u"770701001"_s;
const QString kCode1 = u"0104601234567890215abc01"_s;
// The quote inside the code has to be escaped in the JSON, while the "<" goes through as it is.
const QString kCode2 = u"0104601234567890215a\"b<2"_s;
const QString kClothes = u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s;
const QString kRetail = u"Розничная реализация"_s;
// Compared whole with the first box of a send, line breaks and indent included.
const QString kSendQuestion =
    u"ВНИМАНИЕ! Все коды из таблицы будут выведены из оборота\r\n\r\n    Вы уверены, что хотите отправить "
    u"документ в ГИС МТ?"_s;

using testsupport::screenshot;

// The fixed dates of every case: the withdrawal and the primary document.
const QDate kAction(2026, 12, 1);
const QDate kDocDate(2026, 11, 30);
// Repeats kAction as the document writes it, as kDoc does for kDocDate; a changed date must be
// changed in both places.
const QString kHead = u"\"action_date\":\"2026-12-01\""_s;
const QString kDoc = u"\"document_date\":\"2026-11-30\""_s;

} // namespace

// The tab "Вывод из оборота" in the program: the reasons' panels, the documents signed
// and taken by the fake operator, the checks with their messages and focus, the
// price questions, the place of activity fetched from the fake, the withdrawal file
// read back by Python's XML parser, and the settings kept for the next start.
class TestWithdrawalWindow : public QObject, protected testsupport::DocumentWindowFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakePlaces> places;

    // Brings the form to the state the cases start from: signed in, the withdrawal tab open, both
    // dates set.
    void start(const QString& group = kClothes, const QString& inn = kOrg)
    {
        signIn(inn, group);
        m->PageControl1->setCurrentWidget(m->tsReceipt);
        m->DateReceipt->setDate(kAction);
        m->DateSpisan->setDate(kDocDate);
        // Cases look at the first recorded box or at the whole list, so boxes from signing in must
        // not be among them.
        prompt->clearRecord();
    }
    // The reason chosen as the user does; a reason the group's list lacks is added,
    // as the volume-sort lists do.
    void reason(const QString& caption)
    {
        if (m->cbPrichina->findText(caption) < 0)
            m->cbPrichina->addItem(caption);
        choose(m->cbPrichina, caption);
        // The handler refills the kinds and sets the panels, so kind() and the fields that depend
        // on the reason come after this call.
        m->cbPrichinaChange();
    }
    // The text must be among the kinds the last chosen reason offers.
    void kind(const QString& text)
    {
        choose(m->cbVidDoc, text);
        m->cbVidDocChange();
    }
    // Codes in column 1; `prices` in column 3 under the title "Цена".
    void fillGrid(const QStringList& codes, const QStringList& prices = {})
    {
        m->btnClearClick();
        // Four columns make index 3 exist for the prices; the titles live in the separate grid
        // sgKodZ, which needs the same width.
        m->sgKod->setColCount(4);
        m->sgKodZ->setColCount(4);
        m->sgKodZ->setCells(3, 0, u"Цена"_s);
        m->sgKod->setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r) {
            m->sgKod->setCells(0, r, QString::number(r + 1));
            m->sgKod->setCells(1, r, codes[r]);
            // The list of prices may be shorter than the codes; the remaining rows get no price.
            if (r < prices.size())
                m->sgKod->setCells(3, r, prices[r]);
        }
        // This update also moves the document date to today, which is why dates() is called again
        // just before a send.
        m->refreshCommandState();
    }
    // Both values go in as typed text, without choosing an entry of the lists.
    void place(const QString& fias, const QString& kpp)
    {
        m->acbFiasReceipt->setEditText(fias);
        m->acbKppReceipt->setEditText(kpp);
    }
    // The command update gives the document date today's date: the fixed dates are
    // set last.
    void dates()
    {
        m->DateReceipt->setDate(kAction);
        m->DateSpisan->setDate(kDocDate);
    }
    // Sends with the confirmation and the processing question answered.
    void send()
    {
        dates();
        // Answers are used in the order they were queued. A case that expects questions before the
        // confirmation queues its own answers first and then calls send().
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        m->sbVivodClick();
    }
    // The opening of the expected JSON, left without a trailing comma or a closing brace; the
    // caller adds the comma and the rest.
    QString head(const QString& inn, const QString& action) const
    {
        return u"{\"inn\":\""_s + inn + u"\",\"action\":\""_s + action + u"\","_s + kHead;
    }

    // One document: setup runs after start(group, inn) and prepares the form, then type and
    // expected are compared with what the fake operator took. The expected text is exact, so the
    // order of its fields counts too.
    struct SendCase
    {
        const char* name;
        QString group;
        QString inn;
        std::function<void(TestWithdrawalWindow&)> setup;
        QString type;
        QString expected;
    };
    std::vector<SendCase> sendCases()
    {
        // The product list of the reasons that send no price; the second code is kCode2 with its
        // quote escaped.
        const QString products =
            u"\"products\":[{\"cis\":\""_s + kCode1 + u"\"},{\"cis\":\"0104601234567890215a\\\"b<2\"}]}"_s;
        // The same two codes, each with a price in kopecks as a JSON string.
        auto costs = [](const QString& a, const QString& b) {
            return u"\"products\":[{\"cis\":\""_s + kCode1 + u"\",\"product_cost\":\""_s + a +
                   u"\"},{\"cis\":\"0104601234567890215a\\\"b<2\",\"product_cost\":\""_s + b + u"\"}]}"_s;
        };
        return {
            {"retail with a price column", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 // The prices reach the document in kopecks: "12,5" becomes 1250 and " 100 ", with
                 // its blanks dropped, 10000.
                 t.fillGrid({kCode1, kCode2}, {u"12,5"_s, u" 100 "_s});
                 t.reason(kRetail);
                 t.kind(u"Товарный чек"_s);
                 t.m->DocVivod->setText(u"Ч-\"1\""_s);
                 t.m->ckbTabPrice->setChecked(true);
                 // The list has one entry for each grid column, so index 3 is the column fillGrid
                 // puts the prices in.
                 t.m->cbPriceKol->setCurrentIndex(3);
                 t.place(kFias, kKpp);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"RETAIL"_s) + u","_s + kDoc +
                 u",\"document_number\":\"Ч-\\\"1\\\"\",\"document_type\":\"SALES_RECEIPT\",\"fias_id\":\""_s +
                 kFias + u"\",\"kpp\":\""_s + kKpp + u"\","_s + costs(u"1250"_s, u"10000"_s)},
            {"distance without a document, 12-digit INN", kClothes, kPerson,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Дистанционная продажа"_s);
                 // With no document stated, its number, date and type are all absent from the
                 // expected JSON.
                 t.kind(u"Не указывать"_s);
                 // A single price applies to every code: 99.9 rubles give 9990 for both.
                 t.m->edPriceWB->setText(u"99.9"_s);
                 // The KPP is filled on purpose: the twelve-digit participant's document must
                 // still leave it out.
                 t.place(kFias, kKpp);
             },
             u"LK_RECEIPT"_s,
             head(kPerson, u"DISTANCE"_s) + u",\"fias_id\":\""_s + kFias + u"\","_s +
                 costs(u"9990"_s, u"9990"_s)},
            {"vending, other document", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Реализация через вендинговый аппарат"_s);
                 t.kind(u"Прочее"_s);
                 // The number is typed but not expected in the JSON: for this reason only the type
                 // and the custom name of the document are sent.
                 t.m->DocVivod->setText(u"N1"_s);
                 t.m->edNameDoc->setText(u"Отчет \"автомата\""_s);
                 // A zero price is still sent, as "0", not dropped.
                 t.m->edPriceWB->setText(u"0"_s);
                 t.place(kFias, kKpp);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"VENDING"_s) +
                 u",\"document_type\":\"OTHER\",\"primary_document_custom_name\":\"Отчет \\\"автомата\\\"\",\"fias_id\":\""_s +
                 kFias + u"\",\"kpp\":\""_s + kKpp + u"\","_s + costs(u"0"_s, u"0"_s)},
            {"cross-border sale", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Трансграничная продажа в страны ЕАЭС"_s);
                 t.choose(t.m->cbOKSM, u"Казахстан"_s);
                 // A change of country can empty the importer's number, so the country is settled
                 // before the number is typed.
                 t.m->cbOKSMChange();
                 t.m->edINNexp->setText(u"123456789012"_s);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"EAS_TRADE"_s) +
                 u",\"destination_country_code\":\"398\",\"importer_id\":\"123456789012\","_s + products},
            {"own use with a buyer", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 // No kind is chosen: this reason offers a single one, which gives the type OTHER
                 // and makes the custom name part of the document.
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Использование для собственных нужд"_s);
                 t.m->DocVivod->setText(u"5"_s);
                 t.m->edNameDoc->setText(u"Акт"_s);
                 t.m->edPokINN->setText(kBuyer);
                 t.m->edPriceWB->setText(u"10"_s);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"OWN_USE"_s) + u",\"buyer_inn\":\""_s + kBuyer + u"\","_s + kDoc +
                 u",\"document_number\":\"5\",\"document_type\":\"OTHER\",\"primary_document_custom_name\":\"Акт\","_s +
                 costs(u"1000"_s, u"1000"_s)},
            {"own use without a buyer", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Использование для собственных нужд"_s);
                 t.m->DocVivod->setText(u"5"_s);
                 t.m->edNameDoc->setText(u"Акт"_s);
                 // Blanks alone count as no buyer, so buyer_inn is left out. The price is not
                 // touched in this case and is expected as "0".
                 t.m->edPokINN->setText(u"  "_s);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"OWN_USE"_s) + u","_s + kDoc +
                 u",\"document_number\":\"5\",\"document_type\":\"OTHER\",\"primary_document_custom_name\":\"Акт\","_s +
                 costs(u"0"_s, u"0"_s)},
            {"donation", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 // The first kind offered, the consignment note, is already chosen, which gives
                 // CONSIGNMENT_NOTE. A donation sends the codes without prices.
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Безвозмездная передача"_s);
                 t.m->DocVivod->setText(u"ТН-7"_s);
                 t.m->edPokINN->setText(kBuyer);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"DONATION"_s) + u",\"buyer_inn\":\""_s + kBuyer + u"\","_s + kDoc +
                 u",\"document_number\":\"ТН-7\",\"document_type\":\"CONSIGNMENT_NOTE\","_s + products},
            {"state contract", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Продажа по государственному контракту"_s);
                 // Twenty-five digits with a 1 in the thirteenth place, as the field's hint asks.
                 t.m->eOpisan->setText(u"1234567890121234567890123"_s);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"STATE_CONTRACT"_s) + u",\"state_contract_id\":\"1234567890121234567890123\","_s +
                 products},
            {"state secret", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Продажа по сделке с государственной тайной"_s);
                 // Here the thirteenth digit is 3, the other end of the range the hint allows.
                 t.m->eOpisan->setText(u"9876543210123987654321012"_s);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"STATE_SECRET"_s) + u",\"state_contract_id\":\"9876543210123987654321012\","_s +
                 products},
            {"other reason", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 t.reason(u"Другое"_s);
                 // Quotes and a backslash at the very end: each gets its own backslash in the
                 // JSON, so the closing quote of the value stays a closing quote.
                 t.m->eOpisan->setText(u"Порча \"тары\"\\"_s);
                 t.m->DocVivod->setText(u"1"_s);
                 t.m->edNameDoc->setText(u"Акт порчи"_s);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"OTHER"_s) + u",\"withdrawal_type_other\":\"Порча \\\"тары\\\"\\\\\","_s + kDoc +
                 u",\"document_number\":\"1\",\"document_type\":\"OTHER\",\"primary_document_custom_name\":"
                 u"\"Акт "
                 u"порчи\","_s +
                 products},
            {"a marketplace report's row", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1, kCode2});
                 // Set before the reason, whose panels depend on the kind of grid. With a report
                 // the document holds the single code of edCisWB and not the grid's two, and the
                 // price goes through unchanged: 12345 stays 12345 and is not multiplied by 100.
                 CodeGridKind::hold(CodeGridKind::Kind::WB);
                 t.reason(u"Дистанционная продажа"_s);
                 t.kind(u"Не указывать"_s);
                 t.m->edCisWB->setText(kCode2);
                 t.m->edPriceWB->setText(u"12345"_s);
                 t.place(kFias, kKpp);
             },
             u"LK_RECEIPT"_s,
             head(kOrg, u"DISTANCE"_s) + u",\"fias_id\":\""_s + kFias + u"\",\"kpp\":\""_s + kKpp +
                 u"\",\"products\":[{\"cis\":\"0104601234567890215a\\\"b<2\",\"product_cost\":\"12345\"}]}"_s},
            {"volume-sort quantities with the buyer's price", kClothes, kOrg,
             [](TestWithdrawalWindow& t) {
                 t.fillGrid({kCode1});
                 // Switches the source from the codes to the table sgOSU, so kCode1 in the grid is
                 // absent from the document and the type becomes LK_GTIN_RECEIPT.
                 t.m->cboxOSU->setChecked(true);
                 platform::StringGrid* g = t.m->sgOSU;
                 g->setColCount(3);
                 g->setRowCount(4);
                 // Row 2 has a blank quantity and is left out of the document. The quantity " 3"
                 // keeps its leading blank, and the price 15,5 is sent as 1550 in each line, not
                 // multiplied by the quantity.
                 const QStringList rows[] = {{u"№"_s, u"Количество"_s, u"GTIN"_s},
                                             {u"1"_s, u" 3"_s, u"04601234567890"_s},
                                             {u"2"_s, u" "_s, u"04601234567891"_s},
                                             {u"3"_s, u"2"_s, u"04601234567892"_s}};
                 for (int r = 0; r < 4; ++r)
                     for (int c = 0; c < 3; ++c)
                         g->setCells(c, r, rows[r][c]);
                 t.reason(u"Использование для собственных нужд"_s);
                 t.m->DocVivod->setText(u"7"_s);
                 t.m->edNameDoc->setText(u"Акт"_s);
                 t.m->edPokINN->setText(kBuyer);
                 t.m->edPriceWB->setText(u"15,5"_s);
             },
             u"LK_GTIN_RECEIPT"_s,
             head(kOrg, u"OWN_USE"_s) + u",\"buyer_inn\":\""_s + kBuyer + u"\","_s + kDoc +
                 u",\"document_number\":\"7\",\"document_type\":\"OTHER\",\"primary_document_custom_name\":"
                 u"\"Акт\","
                 u"\"products\":[{\"gtin\":\"04601234567890\",\"gtin_quantity\":\" "
                 u"3\",\"product_cost\":\"1550\"},"
                 u"{\"gtin\":\"04601234567892\",\"gtin_quantity\":\"2\",\"product_cost\":\"1550\"}]}"_s},
        };
    }

    // One refusal: setup spoils a form that failedChecks has already made ready, so the message
    // can come from that one change. With pale set, the field must also carry the "required"
    // property.
    struct CheckCase
    {
        const char* name;
        std::function<void(TestWithdrawalWindow&)> setup;
        QString message;
        QString focus; // objectName of the focused field, empty for none
        bool pale;
    };
    std::vector<CheckCase> checkCases()
    {
        return {
            {"no code", [](TestWithdrawalWindow& t) { t.m->btnClearClick(); },
             u"Не введено ни одного кода маркировки, выводить/списывать нечего!\r\n    Считайте Data Matrix "
             u"сканером или "
             u"загрузите из csv."_s,
             QString(), false},
            {"volume-sort without a quantity",
             [](TestWithdrawalWindow& t) {
                 // The table has a GTIN in its one data row but nothing in column 1, where the
                 // quantities are.
                 t.m->cboxOSU->setChecked(true);
                 t.m->sgOSU->setColCount(3);
                 t.m->sgOSU->setRowCount(2);
                 t.m->sgOSU->setCells(2, 1, u"04601234567890"_s);
             },
             u"  Ни в одной строке не указано количество кодов, отгружать нечего!\r\nВведите количество "
             u"кодов для "
             u"отгрузки в одноименную колонку таблицы "_s,
             QString(), false},
            {"no participant", [](TestWithdrawalWindow& t) { t.m->INN_CZ->setText(u" "_s); },
             u"Вы не указали ИНН участника оборота!"_s, u"INN_CZ"_s, true},
            {"bad participant", [](TestWithdrawalWindow& t) { t.m->INN_CZ->setText(u"7707083894"_s); },
             u"Введен некорректный ИНН участника оборота"_s, u"INN_CZ"_s, true},
            {"no number", [](TestWithdrawalWindow& t) { t.m->DocVivod->setText(u"  "_s); },
             u"Вы не указали номер первичного документа"_s, u"DocVivod"_s, false},
            {"no exporter",
             [](TestWithdrawalWindow& t) {
                 t.reason(u"Трансграничная продажа в страны ЕАЭС"_s);
                 t.m->edINNexp->clear();
             },
             u"Вы не указали ИНН (или аналог) экспортера"_s, u"edINNexp"_s, false},
            {"exporter of another length",
             [](TestWithdrawalWindow& t) {
                 t.reason(u"Трансграничная продажа в страны ЕАЭС"_s);
                 t.choose(t.m->cbOKSM, u"Армения"_s);
                 // setText cuts a text at the field's maximum length, so the limit is lifted
                 // first; otherwise nine digits might not reach the check that wants eight.
                 t.m->edINNexp->setMaxLength(32767);
                 t.m->edINNexp->setText(u"123456789"_s);
             },
             u"ИНН (или аналог) экспортера в Армении должен быть восьмизначным"_s, u"edINNexp"_s, false},
            {"other kind without a name",
             [](TestWithdrawalWindow& t) {
                 // The only kind offered here is "Прочее", which demands a name for the document.
                 t.reason(u"Возврат физическому лицу"_s);
                 t.m->DocVivod->setText(u"1"_s);
             },
             u"Вы не указали наименование документа для вывода из оборота"_s, u"edNameDoc"_s, true},
            {"donation without a buyer",
             [](TestWithdrawalWindow& t) {
                 t.reason(u"Безвозмездная передача"_s);
                 t.m->DocVivod->setText(u"1"_s);
             },
             u"Вы не указали ИНН покупателя для безвозмездной передачи"_s, u"edPokINN"_s, true},
            {"donation to a bad buyer",
             [](TestWithdrawalWindow& t) {
                 t.reason(u"Безвозмездная передача"_s);
                 t.m->DocVivod->setText(u"1"_s);
                 // Differs from kBuyer in the last digit alone, so the length is right and the
                 // check digit is wrong.
                 t.m->edPokINN->setText(u"7702070130"_s);
             },
             u"Введен некорректный ИНН покупателя"_s, u"edPokINN"_s, true},
            {"no price column", [](TestWithdrawalWindow& t) { t.m->ckbTabPrice->setChecked(true); },
             u"Вы не выбрали колонку с ценами для вывода из оборота"_s, u"cbPriceKol"_s, false},
        };
    }

private slots:
    // The session comes first: the fake places attach themselves to the HTTP service of the
    // operator it starts. The predicate given to them accepts every string that is not empty.
    void init()
    {
        QVERIFY(startSignedSession());
        places = std::make_unique<testsupport::FakePlaces>(op->http(),
                                                           [](const QString& t) { return !t.isEmpty(); });
    }
    void cleanup()
    {
        // The kind of grid is held outside the window, so a case that switched it to a report
        // would change the cases after it without this reset.
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
        endSignedSession();
        places.reset();
        m = nullptr;
    }

    // Each reason sets the kinds, the lock and the panels; the buyer's colour and
    // hint, the description's label, hint and limit follow it.
    void reasonPanels_data()
    {
        // The kinds are compared as an ordered list: the first one is what the form preselects, so
        // their order matters.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("buyer"); // -1 none, 0 optional, 1 required
        QTest::addColumn<QString>("label");
        const QStringList distance{u"Не указывать"_s,
                                   u"Кассовый чек"_s,
                                   u"Товарный чек"_s,
                                   u"Товарная накладная"_s,
                                   u"Универсальный передаточный документ"_s,
                                   u"Прочее"_s};
        const QStringList other{u"Прочее"_s};
        const QStringList otherShown{u"pVivod"_s, u"pDtNm"_s, u"pDopVivod"_s, u"pNameDocVivod"_s};
        const QStringList contract{u"pVivod"_s, u"pDopVivod"_s, u"pOpisan"_s};
        // The return type is spelled out because a lambda with a deduced type would return a copy,
        // and the columns after << must go into the row Qt keeps.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        row("retail") << kRetail << QStringList{u"Кассовый чек"_s, u"Товарный чек"_s, u"Прочее"_s} << false
                      << QStringList{u"pVivod"_s, u"pDtNm"_s, u"pDopVivod"_s, u"pDopKKT"_s, u"pFiasAdr"_s}
                      << -1 << QString();
        for (const char* c : {"Дистанционная продажа", "Демонстрационные образцы"})
            row(c) << QString::fromUtf8(c) << distance << false
                   << QStringList{u"pVivod"_s, u"pDopVivod"_s, u"pDopKKT"_s, u"pFiasAdr"_s} << -1
                   << QString();
        row("vending") << u"Реализация через вендинговый аппарат"_s
                       << QStringList{u"Не указывать"_s, u"Прочее"_s} << false
                       << QStringList{u"pVivod"_s, u"pDopVivod"_s, u"pDopKKT"_s, u"pFiasAdr"_s} << -1
                       << QString();
        row("cross-border") << u"Трансграничная продажа в страны ЕАЭС"_s << QStringList{u"Не указывается"_s}
                            << true << QStringList{u"pVivod"_s, u"pContry"_s} << -1 << QString();
        row("export") << u"Экспорт за пределы стран ЕАЭС"_s
                      << QStringList{u"Таможенная декларация"_s, u"Прочее"_s} << false
                      << QStringList{u"pVivod"_s, u"pDtNm"_s} << -1 << QString();
        for (const char* c :
             {"Возврат физическому лицу", "Утрата", "Утилизация", "Использование для медицинского применения",
              "Истечение срока годности", "Корректировка остатков (ОСУ)"})
            row(c) << QString::fromUtf8(c) << other << true << otherShown << -1 << QString();
        row("own use") << u"Использование для собственных нужд"_s << other << true
                       << (otherShown + QStringList{u"pDopKKT"_s, u"pPok"_s}) << 0 << QString();
        // A reason with no kinds at all: nothing is chosen in the list, yet it is not locked.
        row("car service") << u"Использование при техобслуживании или ремонте"_s << QStringList() << false
                           << QStringList{u"pVivod"_s, u"pDtNm"_s} << -1 << QString();
        row("destruction") << u"Уничтожение"_s << QStringList{u"Акт уничтожения"_s, u"Прочее"_s} << false
                           << QStringList{u"pVivod"_s, u"pDtNm"_s} << -1 << QString();
        row("confiscation") << u"Конфискация"_s
                            << QStringList{u"Товарная накладная"_s, u"Универсальный передаточный документ"_s,
                                           u"Прочее"_s}
                            << false << QStringList{u"pVivod"_s, u"pDtNm"_s} << -1 << QString();
        row("donation") << u"Безвозмездная передача"_s << QStringList{u"Товарная накладная"_s, u"Прочее"_s}
                        << false << QStringList{u"pVivod"_s, u"pDtNm"_s, u"pDopVivod"_s, u"pPok"_s} << 1
                        << QString();
        for (const char* c : {"Продажа по государственному контракту",
                              "Продажа по государственному (муниципальному) контракту",
                              "Продажа по сделке с государственной тайной"})
            row(c) << QString::fromUtf8(c) << QStringList{u"Не указывается"_s} << true << contract << -1
                   << u"ID контракта"_s;
        row("production use") << u"Использование для производственных целей"_s
                              << QStringList{u"Электронный сертификат"_s,
                                             u"Акт протезно-ортопедического изделия"_s, u"Прочее"_s}
                              << false
                              << QStringList{u"pVivod"_s, u"pDtNm"_s, u"pDopVivod"_s, u"pDopKKT"_s, u"pPok"_s}
                              << 0 << QString();
        row("other") << u"Другое"_s << other << true << (otherShown + QStringList{u"pOpisan"_s}) << -1
                     << u"Описание причин"_s;
    }
    void reasonPanels()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, kinds);
        QFETCH(bool, locked);
        QFETCH(QStringList, shown);
        QFETCH(int, buyer);
        QFETCH(QString, label);
        start();
        fillGrid({kCode1});
        reason(caption);
        // The whole list is collected and compared at once, so an extra, missing or misplaced kind
        // fails.
        QStringList items;
        for (int i = 0; i < m->cbVidDoc->count(); ++i)
            items << m->cbVidDoc->itemText(i);
        QCOMPARE(items, kinds);
        QCOMPARE(m->cbVidDoc->currentIndex(), kinds.isEmpty() ? -1 : 0);
        QCOMPARE(m->cbVidDoc->isEnabled(), !locked);
        // pDopVivod is missing from this list on purpose: it may remain visible from an earlier
        // reason, so it is checked only where it must be shown.
        for (const char* p :
             {"pVivod", "pDtNm", "pDopKKT", "pContry", "pPok", "pOpisan", "pNameDocVivod", "pFiasAdr"}) {
            auto* w = m->findChild<QWidget*>(QString::fromLatin1(p));
            QVERIFY(w);
            // isHidden() tells what the form set for the panel itself. isVisible() would be false
            // for every panel here, as the window has not been shown yet.
            QVERIFY2(w->isHidden() != shown.contains(QString::fromLatin1(p)), p);
        }
        // The container, once shown, stays; a panel inside it is never out of reach.
        if (shown.contains(u"pDopVivod"_s))
            QVERIFY(!m->pDopVivod->isHidden());
        // With -1 the buyer's panel is hidden and neither its mark nor its hint is compared.
        if (buyer >= 0) {
            QCOMPARE(m->edPokINN->property("required").toBool(), buyer == 1);
            QCOMPARE(m->edPokINN->toolTip(), buyer == 1
                                                 ? u"ИНН покупателя (обязателен)"_s
                                                 : u"Обязателен при продаже не участнику оборота ЧЗ"_s);
        }
        if (!label.isEmpty()) {
            QCOMPARE(m->lOpisan->text(), label);
            QVERIFY(m->eOpisan->property("required").toBool());
            const bool contract = label == u"ID контракта"_s;
            // 32767 is Qt's default limit, which means the free description is practically
            // unlimited.
            QCOMPARE(m->eOpisan->maxLength(), contract ? 25 : 32767);
            QCOMPARE(
                m->eOpisan->toolTip(),
                contract
                    ? u"Идентификатор государственного контракта (25 цифр, 13 символ должен быть 1, 2 или 3)"_s
                    : u"Любая информация о причине вывода"_s);
            // The free description leads its container.
            auto* layout = qobject_cast<QVBoxLayout*>(m->pDopVivod->layout());
            // For a contract the panel has to be anywhere but first in the container, so the
            // position is compared in both directions.
            QCOMPARE(layout->indexOf(m->pOpisan) == 0, !contract);
        }
        // Three reasons with quite different panels are enough for pictures; the action code in
        // the name keeps the files apart.
        if (caption == kRetail || caption == u"Другое"_s ||
            caption == u"Трансграничная продажа в страны ЕАЭС"_s) {
            m->show();
            m->resize(1280, 1000);
            screenshot(m, u"withdrawal-"_s + m->cbVidDoc->currentText() + u"-"_s +
                              Shoes::PrichinaToCode(caption) + u".png"_s);
        }
    }

    // The contract id takes digits only and is fine at 25 of them; a description as
    // soon as it holds text.
    void descriptionColours()
    {
        start();
        reason(u"Продажа по государственному контракту"_s);
        m->eOpisan->setFocus();
        // Typed as keys, so the field's own filter works on them: "a" and "-" are dropped and
        // "123" remains.
        QTest::keyClicks(m->eOpisan, u"12a-3"_s);
        QCOMPARE(m->eOpisan->text(), u"123"_s);
        QVERIFY(m->eOpisan->property("required").toBool());
        // Twenty-two more digits bring the three to exactly 25, and the mark goes away.
        QTest::keyClicks(m->eOpisan, u"4567890123456789012345"_s);
        QCOMPARE(m->eOpisan->text().size(), 25);
        QVERIFY(!m->eOpisan->property("required").toBool());
        reason(u"Другое"_s);
        QTest::keyClicks(m->eOpisan, u"a"_s);
        QVERIFY(!m->eOpisan->property("required").toBool());
        // A blank is not a number, so the field stays marked until a real character is there.
        m->DocVivod->setText(u" "_s);
        QVERIFY(m->DocVivod->property("required").toBool());
        m->DocVivod->setText(u"1"_s);
        QVERIFY(!m->DocVivod->property("required").toBool());
    }

    // The place panel of the sale reasons by group and grid: shown and loaded for
    // operator codes (chemistry too), left as it is for a report, hidden and emptied
    // outside the groups.
    void placePanelByGroup_data()
    {
        // The last column tells three outcomes apart: "stored" was loaded from the settings,
        // "typed" was left alone, and an empty text means the field was cleared.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<CodeGridKind::Kind>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("fias"); // afterwards
        QTest::newRow("clothes, codes")
            << kClothes << u"lp"_s << CodeGridKind::Kind::CZ << true << u"stored"_s;
        QTest::newRow("chemistry, codes") << u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s << u"chemistry"_s
                                          << CodeGridKind::Kind::CZ << true << u"stored"_s;
        QTest::newRow("clothes, a report")
            << kClothes << u"lp"_s << CodeGridKind::Kind::WB << false << u"typed"_s;
        QTest::newRow("supplements") << u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s << u"bio"_s
                                     << CodeGridKind::Kind::CZ << false << QString();
    }
    void placePanelByGroup()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(CodeGridKind::Kind, kind);
        QFETCH(bool, shown);
        QFETCH(QString, fias);
        start(group);
        MyIniFiles::TIniFile ini(platform::settingsFile());
        // The place is kept under the participant's INN as the section, with the group's code in
        // the key, such as fias_lp.
        ini.WriteString(kOrg, u"fias_"_s + code, u"stored"_s);
        // A reason without the panel comes first, so the change to retail below is what shows it.
        reason(u"Экспорт за пределы стран ЕАЭС"_s);
        QVERIFY(m->pFiasAdr->isHidden());
        CodeGridKind::hold(kind);
        // Gives the field something that can be replaced, kept or cleared; an empty field could
        // not show the difference.
        m->acbFiasReceipt->setEditText(u"typed"_s);
        reason(kRetail);
        QCOMPARE(!m->pFiasAdr->isHidden(), shown);
        QCOMPARE(m->acbFiasReceipt->currentText(), fias);
        if (!shown)
            return;
        // The KPP box shows its nine digits whole beside a long address.
        m->show();
        // The widths below have meaning only after the window is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m));
        // An address of 120 letters presses on its neighbours in the row; the KPP box must not
        // give way to it.
        m->acbAdresReceipt->setEditText(QString(120, u'А'));
        place(u"stored"_s, u"770701001"_s);
        // Carries out the pending layout requests, so the width read next is the final one.
        QCoreApplication::sendPostedEvents();
        QLineEdit* kpp = m->acbKppReceipt->lineEdit();
        kpp->setCursorPosition(0);
        // The nine digits in the box's own font plus four pixels are the least it may have.
        QVERIFY2(kpp->width() >= kpp->fontMetrics().horizontalAdvance(u"770701001"_s) + 4,
                 qPrintable(QString::number(kpp->width())));
        screenshot(m, u"withdrawal-place-"_s + code + u".png"_s);
    }

    // Documents for every action, taken by the fake with verified signatures.
    void sendsDocuments_data()
    {
        // A row carries the index and not the case, because a struct with a std::function is not a
        // type Qt Test knows. The test builds the list again, so sendCases() must give the same
        // order each time.
        QTest::addColumn<int>("index");
        const auto cases = sendCases();
        for (int i = 0; i < int(cases.size()); ++i)
            QTest::newRow(cases[size_t(i)].name) << i;
    }
    void sendsDocuments()
    {
        QFETCH(int, index);
        const SendCase c = sendCases()[size_t(index)];
        // Signing in comes before setup, which works on the form that start() has prepared.
        start(c.group, c.inn);
        c.setup(*this);
        send();
        // The confirmation must be the very first box: any question about prices or the place
        // would stand before it.
        QCOMPARE(prompt->requests().first().text, kSendQuestion);
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(QString::fromUtf8(documents[0].document), c.expected);
        QCOMPARE(documents[0].type, c.type);
        QCOMPARE(documents[0].group, u"lp"_s);
        // The document's prices are those the grid shows now.
        if (index == 0) {
            // Belongs to the first entry of sendCases(), the one with a price column. Sending
            // writes the normalised prices back to the grid: "12,5" is shown as "12,50" and " 100
            // " as "100,00". Another case put in front would break this check.
            QCOMPARE(m->sgKod->Cells(3, 0), u"12,50"_s);
            QCOMPARE(m->sgKod->Cells(3, 1), u"100,00"_s);
        }
        MyIniFiles::TIniFile ini(platform::settingsFile());
        // A document that went out leaves the index of its reason in the settings.
        QCOMPARE(AppSettings::readInt(ini, DocumentsSettings::VidReceipt), m->cbPrichina->currentIndex());
    }

    // A failed check shows its message, points at its field and sends nothing; the
    // settings stay unwritten.
    void failedChecks_data()
    {
        QTest::addColumn<int>("index");
        const auto cases = checkCases();
        for (int i = 0; i < int(cases.size()); ++i)
            QTest::newRow(cases[size_t(i)].name) << i;
    }
    // The form is filled so that a retail sale could go out, and the case's setup runs last to
    // spoil it. No answers are queued, since a failed check has no question to answer.
    void failedChecks()
    {
        QFETCH(int, index);
        const CheckCase c = checkCases()[size_t(index)];
        start();
        m->show();
        fillGrid({kCode1});
        reason(kRetail);
        m->DocVivod->setText(u"1"_s);
        place(kFias, kKpp);
        c.setup(*this);
        m->sbVivodClick();
        // The whole list is compared, so a second message after the first would fail as well.
        QCOMPARE(prompt->texts(), QStringList{c.message});
        QCOMPARE(prompt->requests().first().type, platform::MsgType::Error);
        if (!c.focus.isEmpty()) {
            QVERIFY(m->focusWidget());
            QCOMPARE(m->focusWidget()->objectName(), c.focus);
            auto* field = m->findChild<QWidget*>(c.focus);
            if (c.pale)
                QVERIFY(field->property("required").toBool());
        }
        QVERIFY(op->takenDocuments().isEmpty());
        MyIniFiles::TIniFile ini(platform::settingsFile());
        // The default "unset" shows that the key is absent; a number as the default could be
        // mistaken for a stored index.
        QCOMPARE(ini.ReadString(u"RECEIPT"_s, u"VidReceipt"_s, u"unset"_s), u"unset"_s);
    }

    // A price column with an empty cell in row 5 and a cell that is no number: each
    // question names its row; Cancel stops, OK fills zero and the document follows.
    void priceQuestions()
    {
        start();
        // Row 2 holds "1e3", which the price rule refuses, and row 5 a blank. The other three are
        // proper prices in different spellings.
        fillGrid({kCode1, kCode2, u"c3"_s, u"c4"_s, u"c5"_s}, {u"1"_s, u"1e3"_s, u"2.5"_s, u"3"_s, u" "_s});
        reason(kRetail);
        m->DocVivod->setText(u"1"_s);
        place(kFias, kKpp);
        m->ckbTabPrice->setChecked(true);
        // One entry for each column of the grid, titled from sgKodZ, so an entry's index is also
        // its column.
        QCOMPARE(m->cbPriceKol->count(), 4);
        QCOMPARE(m->cbPriceKol->itemText(3), u"Цена"_s);
        // The single price gives way to the column as soon as the box is ticked.
        QVERIFY(m->edPriceWB->isHidden());
        QCOMPARE(m->ckbTabPrice->text(), u"из колонки в таблице"_s);
        m->cbPriceKol->setCurrentIndex(3);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbVivodClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"Не для всех позиций в таблице указаны цены (первая 5)\r\nЗаполнить их нулевой ценой?"_s});
        // Cancel leaves the blank cell as it was.
        QCOMPARE(m->sgKod->Cells(3, 4), u" "_s);
        prompt->clearRecord();
        // Empty cells are asked about before those that hold no number, although row 2 stands
        // above row 5. The second answer stops at the later question.
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbVivodClick();
        QCOMPARE(prompt->lastText(),
                 u"Не все цены в таблице содержат числовое значение (первая 2)\r\nЗаполнить их "
                 u"нулевой ценой?"_s);
        // Proper prices are already normalised although the second question was cancelled: "1"
        // became "1,00".
        QCOMPARE(m->sgKod->Cells(3, 0), u"1,00"_s);
        QVERIFY(op->takenDocuments().isEmpty());
        prompt->clearRecord();
        // The cell is zero once asked; the empty cell of row 5 too.
        prompt->expectAnswer(ModalResult::OK); // empty cells
        prompt->expectAnswer(ModalResult::OK); // not a number
        send();
        QCOMPARE(m->sgKod->Cells(3, 1), u"0,00"_s);
        QCOMPARE(m->sgKod->Cells(3, 2), u"2,50"_s);
        QCOMPARE(m->sgKod->Cells(3, 4), u"0,00"_s);
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        // The ending covers the last three rows: 2.5 rubles are 250 kopecks, 3 are 300, and the
        // blank filled with zero is "0".
        QVERIFY(documents[0].document.endsWith("{\"cis\":\"c3\",\"product_cost\":\"250\"},{\"cis\":\"c4\","
                                               "\"product_cost\":\"300\"},{\"cis\":\"c5\","
                                               "\"product_cost\":\"0\"}]}"));
    }

    // The place of activity missing: the places are fetched from the fake; two or one
    // place stop with their messages, none stops silently.
    void placeCourse_data()
    {
        // The count is how many places the fake has to offer. It decides the final message, and an
        // empty message means that nothing is said after the questions.
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        const QString two =
            u"У Вас описано 2 существующих МОД\r\nВыберите нужное по адресу и повторите вывод"_s;
        const QString one =
            u"Место осуществления деятельности (МОД) получено\r\nПроверьте адрес выбытия и повторите вывод"_s;
        const QString ask = u"\r\n\r\nЗапросить существующие МОД из профиля честного знака?"_s;
        QTest::newRow("organisation, two places")
            << kOrg << QString() << 2 << u"Вы не указали КПП места осуществления деятельности "_s + ask
            << two;
        // Four characters are not empty, so this row reaches the check of the length, which wants
        // nine.
        QTest::newRow("organisation, short KPP, one place")
            << kOrg << u"7707"_s << 1
            << u"КПП места осуществления деятельности должен состоять из 9 символов "_s + ask << one;
        QTest::newRow("organisation, none")
            << kOrg << QString() << 0 << u"Вы не указали КПП места осуществления деятельности "_s + ask
            << QString();
        // An individual is asked for the FIAS code. The KPP is filled here, but the FIAS field is
        // left empty by the case below.
        QTest::newRow("individual, two places")
            << kPerson << kKpp << 2 << u"Вы не указали код ФИАС места осуществления деятельности "_s + ask
            << two;
    }
    void placeCourse()
    {
        QFETCH(QString, inn);
        QFETCH(QString, kpp);
        QFETCH(int, count);
        QFETCH(QString, question);
        QFETCH(QString, message);
        // Each place gets the first 35 characters of kFias and its own number as the last one, so
        // the codes keep their length of 36 and differ from each other.
        json list = json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(json{{"fiasId", (kFias.left(35) + QString::number(i)).toStdString()},
                                {"address", "Москва"},
                                {"kpp", kKpp.toStdString()}});
        places->setPlaces(u"lp"_s, list);
        start(kClothes, inn);
        fillGrid({kCode1});
        reason(kRetail);
        m->DocVivod->setText(u"1"_s);
        // The organisation lacks a proper KPP, the individual the FIAS code, so each stops at its
        // own question.
        place(inn == kOrg ? kFias : QString(), kpp);
        // Agrees to fetch the places. With none to fetch a second question follows, about
        // registering a new one, and is declined.
        prompt->expectAnswer(ModalResult::OK);
        if (count == 0)
            prompt->expectAnswer(ModalResult::No); // register a new place?
        m->sbVivodClick();
        QCOMPARE(prompt->texts().first(), question);
        // Exactly two boxes: the two questions, with no message after them.
        if (message.isEmpty())
            QCOMPARE(prompt->texts().size(), 2);
        else
            QCOMPARE(prompt->lastText(), message);
        // Every place received is offered in the list, and an empty answer leaves the list empty.
        QCOMPARE(m->acbFiasReceipt->count(), count);
        QVERIFY(op->takenDocuments().isEmpty());
        // With a place chosen the next press sends.
        if (count > 0) {
            // The case picks nothing itself, so after the fetch the form already holds a place
            // that passes the checks.
            prompt->clearRecord();
            send();
            QCOMPARE(taken().size(), 1);
        }
    }

    // What the user typed outlives the boxes of a send: each box closed re-activates
    // the main window through the window system, and the activation leaves the number,
    // the price and the date as they were typed. The place is fetched into its fields,
    // or the send is cancelled; the next press sends the typed number.
    void typedValuesOutliveTheBoxes_data()
    {
        // The first and the last box are given separately: the fetch opens two, while the
        // cancelled confirmation opens one and names the same text twice.
        QTest::addColumn<bool>("placeTyped");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<QString>("lastBox");
        // The answers travel as plain int in the table and are turned back into ModalResult when
        // they are queued.
        const int OK = int(ModalResult::OK), Cancel = int(ModalResult::Cancel);
        QTest::newRow("place fetched after the question")
            << false << QList<int>{OK}
            << u"Вы не указали КПП места осуществления деятельности \r\n\r\nЗапросить существующие МОД "_s
               u"из профиля честного знака?"_s
            << u"Место осуществления деятельности (МОД) получено\r\nПроверьте адрес выбытия и повторите "_s
               u"вывод"_s;
        QTest::newRow("send confirmation cancelled")
            << true << QList<int>{Cancel} << kSendQuestion << kSendQuestion;
    }
    void typedValuesOutliveTheBoxes()
    {
        QFETCH(bool, placeTyped);
        QFETCH(QList<int>, answers);
        QFETCH(QString, firstBox);
        QFETCH(QString, lastBox);
        places->setPlaces(u"lp"_s, json::array({json{{"fiasId", kFias.toStdString()},
                                                     {"address", "Москва"},
                                                     {"kpp", kKpp.toStdString()}}}));
        start();
        fillGrid({kCode1});
        reason(kRetail);
        kind(u"Товарный чек"_s);
        m->show();
        m->activateWindow();
        // The activation under test comes from the window system, so the window has to be active
        // before any box opens.
        QVERIFY(QTest::qWaitFor([this] { return m->isActiveWindow(); }));
        place(placeTyped ? kFias : QString(), placeTyped ? kKpp : QString());
        // Typed as keys and not with setText, so the field sees edits by the user; Qt emits
        // textEdited for these alone.
        QTest::keyClicks(m->DocVivod, u"CHK-777"_s);
        m->edPriceWB->clear();
        QTest::keyClicks(m->edPriceWB, u"150"_s);
        // Put in place after the form is filled, so the boxes of both presses below re-activate
        // the window when they close.
        testsupport::ActivatingPrompt activating(*prompt);
        for (int a : answers)
            prompt->expectAnswer(ModalResult(a));
        // A mark for the activation, which sets the row back to 0. Without it the case would also
        // pass if no activation took place and nothing was put to the test.
        Shoes::SearchRow = 5;
        QTest::mouseClick(m->sbVivod, Qt::LeftButton);
        QCOMPARE(Shoes::SearchRow, 0); // the activation did run
        QCOMPARE(prompt->texts().first(), firstBox);
        QCOMPARE(prompt->lastText(), lastBox);
        QVERIFY(op->takenDocuments().isEmpty());
        // Holds for both rows: the place was either fetched from the fake or typed, with the same
        // codes.
        QCOMPARE(m->acbFiasReceipt->currentText(), kFias);
        QCOMPARE(m->acbKppReceipt->currentText(), kKpp);
        QCOMPARE(m->DocVivod->text(), u"CHK-777"_s);
        QCOMPARE(m->edPriceWB->text(), u"150,00"_s); // as leaving the field wrote it
        QCOMPARE(m->DateSpisan->date(), kDocDate);

        // The second press finds every field filled and goes straight to the confirmation.
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK);     // send?
        prompt->expectAnswer(ModalResult::Cancel); // processing result?
        QTest::mouseClick(m->sbVivod, Qt::LeftButton);
        QCOMPARE(prompt->texts().first(), kSendQuestion);
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        const QString sent = QString::fromUtf8(documents[0].document);
        QVERIFY2(
            sent.contains(
                kDoc +
                u",\"document_number\":\"CHK-777\",\"document_type\":\"SALES_RECEIPT\",\"fias_id\":\""_s +
                kFias + u"\",\"kpp\":\""_s + kKpp + u"\""_s),
            qPrintable(sent));
        // The 150 typed is 150,00 rubles, sent as 15000 kopecks.
        QVERIFY2(sent.contains(u"\"product_cost\":\"15000\""_s), qPrintable(sent));
        QCOMPARE(m->DocVivod->text(), u"CHK-777"_s);
    }

    // An exporter INN still being typed stays when a box closes over the main window
    // (whose activation applies the country again); another country, of another
    // length, empties it.
    void exporterInnOutlivesActivation()
    {
        start();
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return m->isActiveWindow(); }));
        fillGrid({kCode1});
        reason(u"Трансграничная продажа в страны ЕАЭС"_s);
        choose(m->cbOKSM, u"Армения"_s);
        m->cbOKSMChange();
        m->edINNexp->clear();
        // Four digits of the eight that Armenia wants, so the number is unfinished and the field
        // must stay marked.
        QTest::keyClicks(m->edINNexp, u"1234"_s);
        testsupport::reactivateMainWindow();
        QCOMPARE(m->edINNexp->text(), u"1234"_s);
        QVERIFY(m->edINNexp->property("required").toBool());
        // Kazakhstan takes numbers of another length, so the four digits no longer belong to
        // anything and are removed.
        choose(m->cbOKSM, u"Казахстан"_s);
        m->cbOKSMChange();
        QCOMPARE(m->edINNexp->text(), QString());
    }

    // A marketplace report's number and date are locked in the fields while the report
    // is in the grid, and go with it: codes opened from a file, the fields are the
    // user's again, empty and dated today, and what the user then types stays, through
    // the boxes and the next file.
    void reportNumberGoesWithTheReport()
    {
        start();
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return m->isActiveWindow(); }));
        fillGrid({kCode1});
        // A report's row: column 5 holds the number of the receipt and column 6 its date, the two
        // values the withdrawal takes over. Ten columns are needed for the last one, the kind of
        // operation.
        m->sgKod->setColCount(10);
        m->sgKod->setRows(0, {u"1"_s, kCode1, QString(), QString(), QString(), u"ЧЕК-77"_s, u"2024-03-05"_s,
                              u"KKT1"_s, u"12,50"_s, u"Продажа"_s});
        m->ozonReportToWithdrawal();
        QCOMPARE(m->DocVivod->text(), u"ЧЕК-77"_s);
        QVERIFY(!m->DocVivod->isEnabled());
        // The activation must not empty the number while the report is still in the grid.
        testsupport::reactivateMainWindow();
        QCOMPARE(m->DocVivod->text(), u"ЧЕК-77"_s);
        QCOMPARE(m->DateSpisan->date(), QDate(2024, 3, 5));

        const QString codes = home->file(u"codes.txt"_s);
        QFile file(codes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((kCode1 + u"\r\n0104601234567890215abc02\r\n"_s).toUtf8());
        file.close();
        // Opens the same file each time. The second code in row 1 shows that the file was read, so
        // the checks after it look at the state after loading.
        const auto open = [&] {
            prompt->expectFiles({codes});
            m->OpenFileExecute();
            QCOMPARE(m->sgKod->Cells(1, 1), u"0104601234567890215abc02"_s);
        };
        open();
        // With the report gone the number is unlocked and emptied and the date is today's, so
        // nothing of the report gets into a document for other codes.
        QVERIFY(m->DocVivod->isEnabled());
        QCOMPARE(m->DocVivod->text(), QString());
        QCOMPARE(m->DateSpisan->date(), QDate::currentDate());
        // From here the number is the user's: the same file opened again must not clear it, unlike
        // the first time, when it came from the report.
        QTest::keyClicks(m->DocVivod, u"CHK-1"_s);
        m->DateSpisan->setDate(kDocDate);
        testsupport::reactivateMainWindow();
        open();
        QCOMPARE(m->DocVivod->text(), u"CHK-1"_s);
        QCOMPARE(m->DateSpisan->date(), kDocDate);
    }

    // The check does not ask for the place in chemistry, where the panel still shows.
    void chemistryIsNotChecked()
    {
        // The place is left empty on purpose: in a group that checks it, the press would stop with
        // a question about the KPP.
        start(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        fillGrid({kCode1});
        reason(kRetail);
        QVERIFY(!m->pFiasAdr->isHidden());
        m->DocVivod->setText(u"1"_s);
        send();
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        // An empty place leaves no trace in the document, not even an empty field.
        QVERIFY(!documents[0].document.contains("fias_id"));
    }

    // The report's prices in column 8 between rubles and kopecks, from the radio group.
    void reportPriceUnits()
    {
        start();
        m->sgKod->setColCount(9);
        m->sgKod->setRowCount(3);
        m->sgKod->setCells(8, 0, u"98765,00"_s);
        m->sgKod->setCells(8, 1, u"1200"_s);
        m->sgKod->setCells(8, 2, u"5,00"_s);
        // Button 1 converts the whole column at once: 98765,00 becomes 987,65, 1200 without a
        // comma stays, and 5,00 is padded to 0,05.
        m->rgPriceItems->button(1)->click();
        QCOMPARE(m->sgKod->Cells(8, 0), u"987,65"_s);
        QCOMPARE(m->sgKod->Cells(8, 1), u"1200"_s);
        QCOMPARE(m->sgKod->Cells(8, 2), u"0,05"_s);
        m->rgPriceItems->button(0)->click();
        QCOMPARE(m->sgKod->Cells(8, 0), u"98765,00"_s);
    }

    // The withdrawal files of the reason groups, byte for byte, and as Python's XML
    // parser reads them; the cross-border sale writes none.
    void writesFiles_data()
    {
        // Only the parts that differ between reasons are in the table: what follows the date in
        // the header and what follows the code in each product. The frame common to all is put
        // together in writesFiles.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QByteArray>("header"); // after withdrawal_date
        QTest::addColumn<QByteArray>("lines");  // of each product after its code
        const QByteArray place = "<fias_id>" + kFias.toUtf8() + "</fias_id>\r\n";
        // The number typed is "A&B <1>", so all three characters that XML reserves in text have to
        // be escaped.
        const QByteArray doc = "<primary_document_number>A&amp;B &lt;1&gt;</primary_document_number>\r\n"
                               "<primary_document_date>2026-11-30</primary_document_date>\r\n";
        // The custom name belongs to the kind OTHER, and its quotes are written as &quot;.
        const QByteArray other =
            "<primary_document_type>OTHER</primary_document_type>\r\n"
            "<primary_document_custom_name>Акт &quot;списания&quot;</primary_document_custom_name>\r\n";
        QTest::newRow("retail, other kind")
            << kRetail << u"Прочее"_s << kOrg << (place + "<kpp>" + kKpp.toUtf8() + "</kpp>\r\n")
            << ("<cost>1250</cost>\r\n" + doc + other);
        // The individual's sale has no kpp, and this reason writes the price without a document,
        // although a kind is chosen and a number typed.
        QTest::newRow("distance, individual") << u"Дистанционная продажа"_s << u"Кассовый чек"_s << kPerson
                                              << place << QByteArray("<cost>1250</cost>\r\n");
        // Confiscation writes the document's data without a cost, although a price is typed.
        QTest::newRow("confiscation, UTD")
            << u"Конфискация"_s << u"Универсальный передаточный документ"_s << kOrg << QByteArray()
            << (doc + "<primary_document_type>UTD</primary_document_type>\r\n");
        QTest::newRow("donation") << u"Безвозмездная передача"_s << u"Товарная накладная"_s << kOrg
                                  << ("<buyer_inn>" + kBuyer.toUtf8() + "</buyer_inn>\r\n")
                                  << (doc +
                                      "<primary_document_type>CONSIGNMENT_NOTE</primary_document_type>\r\n");
        QTest::newRow("state contract")
            << u"Продажа по государственному контракту"_s << u"Не указывается"_s << kOrg
            << QByteArray("<state_contract_id>1234567890121234567890123</state_contract_id>\r\n")
            << QByteArray();
        QTest::newRow("other reason") << u"Другое"_s << u"Прочее"_s << kOrg
                                      << QByteArray("<withdrawal_type_other>Порча &quot;тары&quot; &amp; "
                                                    "пр.</withdrawal_type_other>\r\n")
                                      << (doc + other);
        // This reason adds nothing to the common frame: the number, the price and the buyer are
        // typed, yet none of them is written.
        QTest::newRow("production use")
            << u"Использование для производственных целей"_s << u"Электронный сертификат"_s << kOrg
            << QByteArray() << QByteArray();
    }
    void writesFiles()
    {
        QFETCH(QString, caption);
        QFETCH(QString, kind);
        QFETCH(QString, inn);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, lines);
        start(kClothes, inn);
        // The code contains "]]>", the sequence that ends a CDATA section.
        const QString tricky = u"0104601234567890215x]]>y"_s;
        fillGrid({kCode1, tricky});
        reason(caption);
        // The local variable kind hides the method of the same name, hence the explicit this.
        this->kind(kind);
        // All fields are filled whatever the reason, so the comparison byte for byte also proves
        // which of them the reason leaves out.
        m->DocVivod->setText(u"A&B <1>"_s);
        m->edNameDoc->setText(u"Акт \"списания\""_s);
        m->edPriceWB->setText(u"12,5"_s);
        m->edPokINN->setText(kBuyer);
        // The description and the contract's id share one field, so its content has to suit the
        // reason.
        if (caption == u"Другое"_s)
            m->eOpisan->setText(u"Порча \"тары\" & пр."_s);
        else
            m->eOpisan->setText(u"1234567890121234567890123"_s);
        place(kFias, kKpp);
        const QString chosen = home->file(u"vivod.xml"_s);
        prompt->expectFile(chosen);
        // Comes last because the command update may have moved the document date to today.
        dates();
        m->sbVivodXmlClick();
        QCOMPARE(prompt->lastText(), u"Документ вывода из оборота успешно записан в файл  "_s + chosen);
        const auto request = prompt->requests().first();
        QCOMPARE(request.caption, u"Сохранение файла вывода из оборота КМ (кодов маркировки)"_s);
        QCOMPARE(request.fileName, u"Вывод из оборота"_s);
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<withdrawal version=\"8\">\r\n"
                              "<trade_participant_inn>" +
                              inn.toUtf8() + "</trade_participant_inn>\r\n<withdrawal_type>" +
                              Shoes::PrichinaToCode(caption).toUtf8() +
                              "</withdrawal_type>\r\n<withdrawal_date>2026-12-01</withdrawal_date>\r\n" +
                              header + "<products_list>\r\n";
        expected +=
            "<product>\r\n<cis><![CDATA[" + kCode1.toUtf8() + "]]></cis>\r\n" + lines + "</product>\r\n";
        // The "]]>" inside the code is split over two sections: the first ends after "]]" and the
        // next begins with ">", so neither contains the closing sequence.
        expected += "<product>\r\n<cis><![CDATA[0104601234567890215x]]]]><![CDATA[>y]]></cis>\r\n" + lines +
                    "</product>\r\n</products_list>\r\n</withdrawal>\r\n";
        QCOMPARE(text, expected);

        QString error;
        // An independent parser reads the same file, so a mistake shared by the writer and the
        // expected bytes would still show.
        const QJsonDocument read = testsupport::runPythonJson(u"xml/read_withdrawal.py"_s, {chosen}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject o = read.object();
        QCOMPARE(o.value(u"root"_s).toString(), u"withdrawal"_s);
        QCOMPARE(o.value(u"version"_s).toString(), u"8"_s);
        const QJsonArray products = o.value(u"products"_s).toArray();
        QCOMPARE(products.size(), 2);
        // Products come back as lists of name and value pairs. The first pair of the second
        // product is its code, joined again from both CDATA sections.
        QCOMPARE(products[1].toArray()[0].toArray()[1].toString(), tricky);
        // The reason's description is the last entry of the header and must come back with its
        // quotes and ampersand unescaped.
        if (caption == u"Другое"_s)
            QCOMPARE(o.value(u"header"_s).toArray().last().toArray()[1].toString(),
                     u"Порча \"тары\" & пр."_s);
    }

    // Each closed dialog re-activates the main window, whose activation empties the
    // document number and dates the document today: the document sent and the file
    // written carry the number and date that were typed and checked.
    void builtFromCheckedValues()
    {
        start();
        fillGrid({kCode1});
        reason(kRetail);
        kind(u"Товарный чек"_s);
        place(kFias, kKpp);
        // From here on each closed box activates the main window again, both in the send and in
        // the saving of the file.
        testsupport::ActivatingPrompt activating(*prompt);
        m->DocVivod->setText(u"12"_s);
        send();
        // Sending leaves the number in its field, even though the document has gone out.
        QCOMPARE(m->DocVivod->text(), u"12"_s); // the activation keeps what was typed
        const auto documents = taken();
        QCOMPARE(documents.size(), 1);
        const QString sent = QString::fromUtf8(documents[0].document);
        QVERIFY2(sent.contains(kDoc + u",\"document_number\":\"12\""_s), qPrintable(sent));

        m->DocVivod->setText(u"12"_s);
        const QString chosen = home->file(u"vivod.xml"_s);
        prompt->expectFile(chosen);
        // The file has its own dialog, which closes between the checks and the writing; the date
        // expected below is the one set here.
        dates();
        m->sbVivodXmlClick();
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("<primary_document_number>12</primary_document_number>\r\n"
                               "<primary_document_date>2026-11-30</primary_document_date>"),
                 text.constData());
    }

    // A name typed with its extension keeps it once; the cross-border sale and a file
    // that cannot be made write nothing.
    void fileNamesAndRefusals()
    {
        start();
        fillGrid({kCode1});
        reason(u"Трансграничная продажа в страны ЕАЭС"_s);
        m->edINNexp->setText(u"123456789"_s);
        // No file is queued for the dialog: the refusal has to come before a name is asked for.
        m->sbVivodXmlClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"Документ \"Трансграничная продажа в страны ЕАЭС\" в xml формате не поддерживается ЧЗ"_s});
        prompt->clearRecord();
        reason(u"Уничтожение"_s);
        m->DocVivod->setText(u"1"_s);
        // The folder does not exist, so the file cannot be created.
        prompt->expectFile(home->file(u"no-folder/vivod.xml"_s));
        m->sbVivodXmlClick();
        QCOMPARE(prompt->lastText(), u"Ошибка создания файла"_s);
        MyIniFiles::TIniFile ini(platform::settingsFile());
        // A failed write keeps the reason out of the settings, as a failed check does.
        QCOMPARE(ini.ReadString(u"RECEIPT"_s, u"VidReceipt"_s, u"unset"_s), u"unset"_s);
        // Typed without an extension, the name gets ".xml" added.
        prompt->expectFile(home->file(u"vivod"_s));
        m->sbVivodXmlClick();
        QVERIFY(QFile::exists(home->file(u"vivod.xml"_s)));
        prompt->expectFile(home->file(u"second.xml"_s));
        m->sbVivodXmlClick();
        QVERIFY(QFile::exists(home->file(u"second.xml"_s)));
        // The extension is recognised when it is already there and is not added again.
        QVERIFY(!QFile::exists(home->file(u"second.xml.xml"_s)));
    }

    // The reason, the kind, the country and the exporter, and the place of a sale come
    // back at the next start.
    void settingsRoundTrip()
    {
        start();
        fillGrid({kCode1});
        reason(u"Трансграничная продажа в страны ЕАЭС"_s);
        choose(m->cbOKSM, u"Армения"_s);
        m->cbOKSMChange();
        // Eight digits, the length Armenia asks for, so the send goes through and the exporter is
        // kept.
        m->edINNexp->setText(u"12345678"_s);
        send();
        const int eas = m->cbPrichina->currentIndex();
        // A second reason is saved through the file and not through a send, so both ways of
        // finishing have to write the settings.
        reason(kRetail);
        kind(u"Товарный чек"_s);
        m->DocVivod->setText(u"1"_s);
        place(kFias, kKpp);
        // The blanks around the address are dropped before it is stored.
        m->acbAdresReceipt->setEditText(u" Москва "_s);
        prompt->expectFile(home->file(u"retail.xml"_s));
        m->sbVivodXmlClick();
        const int retail = m->cbPrichina->currentIndex();
        // The two indexes must differ, or the check after the restart could not tell which of the
        // reasons was kept.
        QVERIFY(eas != retail);
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(ini.ReadString(kOrg, u"fias_lp"_s, QString()), kFias);
        QCOMPARE(ini.ReadString(kOrg, u"kpp_lp"_s, QString()), kKpp);
        QCOMPARE(ini.ReadString(kOrg, u"adres_lp"_s, QString()), u"Москва"_s);
        // Index 1 is "Товарный чек" in retail's list, after "Кассовый чек".
        QCOMPARE(AppSettings::readInt(ini, DocumentsSettings::VidDok), 1);

        destroyForms();
        createForms();
        // The old form is gone, so the pointer has to be taken anew from the global before it is
        // used.
        m = Markirovka;
        // Called by hand, so the work of the form's start is done at once and does not wait for
        // the timer.
        m->tmrShowTimer();
        QCOMPARE(m->cbPrichina->currentIndex(), retail);
        QCOMPARE(m->cbPrichina->currentText(), kRetail);
        // The country and the exporter come back from the earlier send although the last reason
        // saved was retail: a reason that does not use them leaves them in the settings.
        QCOMPARE(m->cbOKSM->currentText(), u"Армения"_s);
        QCOMPARE(m->edINNexp->text(), u"12345678"_s);
        // The restored reason has also set its panels, not just its place in the list.
        QVERIFY(!m->pDopKKT->isHidden());
    }
};

// The moc output follows the class it belongs to, since the class is declared in this .cpp and not
// in a header.
TEXTORIAN_TEST_MAIN(TestWithdrawalWindow)
#include "tst_withdrawalwindow.moc"
