/*
 * Drives the session window through its own widgets and checks both ends of a listing: the HTTP
 * requests that reach a fake service, and the grid, labels and prompts left in the window. A test
 * fills `data` or registers replies, sets a kind with chooseKind(), runs sbAllDokClick() and then
 * reads SUZ_Form. The kind comes before the click because it decides the route, the filters and
 * the grid's headings. init() sets March 2024 as the period, which the sample dates and expected
 * bounds rely on. Opening a row is checked through `viewed`, which takes the place of the viewer
 * window.
 */
#include "JournalSessionFixture.h"
#include "app/Forms.h"
#include "common/Shoes.h"
#include "operator/Journal.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "platform/StringGrid.h"
#include "support/FakeOperatorJournal.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Id and number both follow from n, so a grid row can be traced back to its receipt: n = 3 gives
// "did-3" and number "103". Two product groups are given so that joining them into one cell
// ("lp,shoes") can be checked.
json receipt(int n, const char* type, const char* when)
{
    return json{{"status", "CHECKED_OK"},
                {"details",
                 {{"did", "did-" + std::to_string(n)},
                  {"documentDateTime", when},
                  {"receiptType", type},
                  {"documentNumber", std::to_string(100 + n)},
                  {"fiscalDriveNumber", "9999078900001234"},
                  {"productGroups", json::array({"lp", "shoes"})}}}};
}

json document(const char* number, const char* type)
{
    return json{
        {"number", number},       {"docDate", "2024-03-01T10:15:30.000Z"}, {"type", type},
        {"status", "CHECKED_OK"}, {"senderName", "ООО Ромашка"},           {"receiverName", "АО Лютик"}};
}

// json::parse throws on malformed text, so a request with a broken or empty body fails the test
// here instead of comparing as an empty object.
json body(const testsupport::RecordedRequest& r)
{
    return json::parse(r.body.toStdString());
}

} // namespace

// QObject has to stay the first base, as moc requires when a class has several. The fixture
// supplies the session, the fake operator and the recorded prompts that the tests share.
class TestJournal : public QObject, protected testsupport::JournalSessionFixture
{
    Q_OBJECT

    void chooseKind(int index)
    {
        // QComboBox signals no change when the index is already current, so the handler is also
        // called outright. The choice then takes effect for an index that was selected before,
        // such as 0.
        SUZ_Form->cbTipDoc->setCurrentIndex(index);
        SUZ_Form->cbTipDocSelect();
    }

    QString viewed; // the text the session window handed the viewer
    // Row 0 is the heading, so reading starts at row 1. A grid with only its heading gives an
    // empty list.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < SUZ_Form->sgZakaz->RowCount(); ++r)
            out << SUZ_Form->sgZakaz->Cells(col, r);
        return out;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the grid, period or viewed text of the one before.
    void init()
    {
        startJournalSession();
        // The viewer is a modal window: record what the session window hands it.
        viewed.clear();
        // The hook captures this test object and writes into it. `viewed` is cleared first, so
        // text found there later was handed over during the current test.
        SUZ_Unit::ShowDocument = [this](const QString& text) { viewed = text; };
        // The sample receipts depend on this period: 2024-03-05 lies inside it and 2024-04-05
        // outside.
        SUZ_Form->dtDokN->setDate(QDate(2024, 3, 1));
        SUZ_Form->dtDokE->setDate(QDate(2024, 3, 31));
    }
    // Qt Test calls this after a failed check too, so a test that stops halfway still closes its
    // session.
    void cleanup() { endJournalSession(); }

    // The rows stand on both sides of the length limit: "2024-03-01T10:15" has 16 characters and
    // is just enough for date, hour and minute. One character less gives the "unknown" text, as
    // does an empty string.
    void showsDates_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        // Seconds and the Z are dropped and the hour is kept as written: 10:15 UTC is expected as
        // 10:15, with no shift to local time.
        QTest::newRow("iso") << u"2024-03-01T10:15:30.000Z"_s << u"01.03.2024  10:15"_s;
        QTest::newRow("16 characters") << u"2024-03-01T10:15"_s << u"01.03.2024  10:15"_s;
        QTest::newRow("15 characters") << u"2024-03-01T10:1"_s << u"Не известно"_s;
        QTest::newRow("empty") << QString() << u"Не известно"_s;
    }
    void showsDates()
    {
        QFETCH(QString, iso);
        QFETCH(QString, shown);
        QCOMPARE(Journal::ShowDate(iso), shown);
    }

    // The period ends now (UTC) when it ends today, at the day's last millisecond otherwise.
    void receiptPeriodEnd()
    {
        // Both today and now are passed in, so the result does not depend on the real clock. The
        // 12 milliseconds check the padding: they have to come out as ".012".
        const QDate today(2024, 3, 31);
        const QDateTime now(today, QTime(8, 5, 7, 12), Qt::UTC);
        const json asToday = json::parse(
            Journal::ReceiptSearchBody(QDate(2024, 3, 1), today, today, now, u"lp"_s, {}, {}).toStdString());
        QCOMPARE(asToday["filter"]["sourceDocDate"]["to"], "2024-03-31T08:05:07.012Z");
        // Here the period ends on the 30th while today is the 31st, so the end is 23:59:59.999
        // rather than the current time. Comparing bytes also fixes the key order and the absence
        // of blanks, which a comparison of parsed values could miss.
        QCOMPARE(Journal::ReceiptSearchBody(QDate(2024, 3, 1), QDate(2024, 3, 30), today, now, u"lp"_s,
                                            u"RECEIPT"_s, u"page-1"_s),
                 QByteArray(
                     R"({"filter":{"sourceDocDate":{"from":"2024-03-01T00:00:00.001Z","to":)"
                     R"("2024-03-30T23:59:59.999Z"},"details":{"productGroups":["lp"],)"
                     R"("receiptTypes":["RECEIPT"]}},"pagination":{"perPage":1000,"pageToken":"page-1"}})"));
    }

    // Receipts come over three pages; later pages are numbered by their offset, the
    // kind and the period are filtered, and the list ends as a receipt journal.
    void receiptsOverThreePages()
    {
        // Five receipts match the choice, so pages of two come as 2, 2 and 1 and take three
        // requests. Numbers 6 (a return) and 7 (dated in April) must be filtered out; if one
        // slipped through, its id would show in column 1.
        data->pageSize = 2;
        for (int n = 1; n <= 5; ++n)
            data->receipts.push_back(receipt(n, "RECEIPT", "2024-03-05T12:00:00.000Z"));
        data->receipts.push_back(receipt(6, "RECEIPT_RETURN", "2024-03-05T12:00:00.000Z"));
        data->receipts.push_back(receipt(7, "RECEIPT", "2024-04-05T12:00:00.000Z"));
        chooseKind(28);
        QCOMPARE(SUZ_Form->sbAllDok->text(), u"Запросить кассовые чеки"_s);
        SUZ_Form->sbAllDokClick();

        const auto requests = fake.http().requests();
        QCOMPARE(requests.size(), 3);
        // The first request must leave the key out altogether, not send it empty. Later requests
        // carry the token that the previous answer gave.
        QVERIFY(!body(requests[0])["pagination"].contains("pageToken"));
        QCOMPARE(body(requests[1])["pagination"]["pageToken"], "page-1");
        QCOMPARE(body(requests[2])["pagination"]["pageToken"], "page-2");
        // The kind filter and the authorization are repeated on each page; checking the first
        // request alone would not show a later page losing them.
        for (const auto& r : requests) {
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
            QCOMPARE(body(r)["filter"]["details"]["receiptTypes"], json::array({"RECEIPT"}));
        }
        // Numbers follow the 1000 receipts asked per page, not the two received. The second page
        // therefore starts at 1 * 1000 + 1 = 1001 and the third at 2001.
        QCOMPARE(column(0), QStringList({u"1"_s, u"2"_s, u"1001"_s, u"1002"_s, u"2001"_s}));
        QCOMPARE(column(1), QStringList({u"did-1"_s, u"did-2"_s, u"did-3"_s, u"did-4"_s, u"did-5"_s}));
        QCOMPARE(SUZ_Form->sgZakaz->Cells(2, 1), u"05.03.2024  12:00"_s);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(7, 1), u"lp,shoes"_s);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(1, 0), u"Идентификатор кассового чека"_s);
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::VOUCHER);
        // isHidden() reports a widget's own state, so it works although this test never shows the
        // window. isVisible() would be false for all of its children.
        QVERIFY(SUZ_Form->pWait->isHidden());
        QVERIFY(!SUZ_Form->pKnopki->isHidden());
        QVERIFY(SUZ_Form->sbClearZ->isHidden());
        // The flag is set after a listing that ran to its normal end too, not just after a stop.
        QVERIFY(SUZ_Unit::StopFlag);
        // The picture is written only when the environment variable names a folder; an ordinary
        // run leaves no file behind.
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            SUZ_Form->grab().save(QDir(dir).filePath(u"SUZ_Form_receipts.png"_s));
        }

        // A row opens as the receipt of its id.
        SUZ_Form->sgZakaz->setRow(3);
        SUZ_Form->nViewDocClick();
        QCOMPARE(fake.http().last().path, u"/api/v4/true-api/receipt/did-3/info"_s);
        QCOMPARE(fake.http().last().param(u"body"_s), u"true"_s);
        QCOMPARE(QString::fromStdString(json::parse(viewed.toStdString())["id"]), u"did-3"_s);
    }

    // A page that fails ends the listing with its message; the pages read stay.
    void failingPageStopsPaging()
    {
        // A service of the test's own replaces the fixture's fake as the host, so that the answers
        // can be scripted one after another.
        testsupport::FakeHttpService service;
        home->pointHostAt(u"TrueApi"_s, service);
        json first;
        first["results"] = json::array({receipt(1, "RECEIPT", "2024-03-05T12:00:00.000Z")});
        // The token makes the listing ask for a second page, which is the one that fails.
        first["nextPageToken"] = "page-1";
        service.replySequence(
            u"POST"_s, u"/api/v3/true-api/receipt/search"_s,
            {testsupport::FakeResponse::json(first),
             testsupport::FakeResponse::json(json{{"error_message", "Сервис недоступен"}}, 503)});
        chooseKind(1);
        SUZ_Form->sbAllDokClick();
        // Two requests in all: the failed page is not asked for again.
        QCOMPARE(service.count(), 2);
        QCOMPARE(prompt->lastText(), u"Ошибка (503):  Сервис недоступен"_s);
        QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка (503):  Сервис недоступен"_s);
        QCOMPARE(column(1), QStringList({u"did-1"_s}));
        QVERIFY(SUZ_Unit::StopFlag);
    }

    // "ПРЕРВАТЬ" between pages keeps the pages read.
    void stopBetweenPages()
    {
        data->pageSize = 1;
        for (int n = 1; n <= 4; ++n)
            data->receipts.push_back(receipt(n, "RECEIPT", "2024-03-05T12:00:00.000Z"));
        chooseKind(1);
        // The stop comes while the second page is fetched, as the user's click would.
        std::atomic<int> pages = 0;
        // This handler answers in place of the fake's own paging. The click is posted as a queued
        // call, so it runs on the window's thread when that thread next serves events, not inside
        // the handler.
        fake.http().on(u"POST"_s, u"/api/v3/true-api/receipt/search"_s,
                       [&](const testsupport::RecordedRequest& r) {
                           ++pages;
                           const json b = body(r);
                           const std::string token = b["pagination"].value("pageToken", "");
                           // The index is what follows the five characters of "page-": "page-1"
                           // gives 1. The first request has no token and stands for index 0.
                           const int page = token.empty() ? 0 : std::stoi(token.substr(5));
                           if (page == 1)
                               QMetaObject::invokeMethod(
                                   SUZ_Form, [] { SUZ_Form->sbStop->click(); }, Qt::QueuedConnection);
                           json answer;
                           answer["results"] = json::array({data->receipts[size_t(page)]});
                           // A next page is always named, so the listing cannot end by running out
                           // of pages; only the stop ends it.
                           answer["nextPageToken"] = "page-" + std::to_string(page + 1);
                           return testsupport::FakeResponse::json(answer);
                       });
        SUZ_Form->sbAllDokClick();
        // The page being fetched when the stop arrives is still read and shown, but no third
        // request follows.
        QCOMPARE(pages.load(), 2);
        QCOMPARE(column(1), QStringList({u"did-1"_s, u"did-2"_s}));
        QVERIFY(!SUZ_Form->pKnopki->isHidden());
    }

    // Each choice asks for its kind.
    void requestShapes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("all documents") << 0 << u"/api/v4/true-api/doc/list"_s << QStringList();
        // One choice in the list can stand for several document types; this one has to send all
        // three, in this order.
        QTest::newRow("EAEU") << 9 << u"/api/v4/true-api/doc/list"_s
                              << QStringList({u"LP_INTRODUCE_GOODS_CROSSBORDER_CSD"_s,
                                              u"LP_INTRODUCE_GOODS_CROSSBORDER_CSD_XML"_s,
                                              u"LP_INTRODUCE_GOODS_CROSSBORDER_CSD_CSV"_s});
        // An empty type list means that no kind filter is expected in the request.
        QTest::newRow("all receipts") << 1 << u"/api/v3/true-api/receipt/search"_s << QStringList();
        QTest::newRow("returns") << 29 << u"/api/v3/true-api/receipt/search"_s
                                 << QStringList({u"RECEIPT_RETURN"_s});
    }
    void requestShapes()
    {
        QFETCH(int, item);
        QFETCH(QString, path);
        QFETCH(QStringList, types);
        chooseKind(item);
        SUZ_Form->sbAllDokClick();
        const auto r = fake.http().last();
        QCOMPARE(r.path, path);
        QStringList sent;
        // Documents are asked for by GET with query parameters and receipts by POST with a JSON
        // body, so the method decides where the sent types are read from.
        if (r.method == u"GET"_s) {
            QCOMPARE(r.param(u"dateFrom"_s), u"2024-03-01T00:00:00.001Z"_s);
            QCOMPARE(r.param(u"dateTo"_s), u"2024-03-31T23:59:59.999Z"_s);
            QCOMPARE(r.param(u"pg"_s), u"lp"_s);
            QCOMPARE(r.param(u"limit"_s), u"1000"_s);
            // The parameter may occur several times, so the whole list is walked to collect each
            // value.
            for (const auto& [name, value] : r.params)
                if (name == u"documentType"_s)
                    sent << value;
            QCOMPARE(SUZ_Form->lbErr->text(), u" Документов не найдено"_s);
        } else {
            const json b = body(r);
            QCOMPARE(b["filter"]["details"]["productGroups"], json::array({"lp"}));
            // value() with a default covers a filter without "receiptTypes", which then compares
            // as an empty list.
            for (const auto& t : b["filter"]["details"].value("receiptTypes", json::array()))
                sent << QString::fromStdString(t.get<std::string>());
            QCOMPARE(SUZ_Form->lbErr->text(), u" Кассовых чеков не найдено"_s);
        }
        QCOMPARE(sent, types);
        // Nothing was found, so the panel stays hidden, unlike after a listing with rows.
        QVERIFY(SUZ_Form->pKnopki->isHidden());
    }

    // The period typed into the window's date boxes as the user types it (day, Tab,
    // month, Tab, year) is the period asked; Esc in a date box leaves the window open.
    void typedPeriodIsThePeriodAsked()
    {
        // Typed keys follow the keyboard focus, which needs a shown and active window. The boxes'
        // tab page must be current as well, since widgets on a hidden page cannot take focus.
        SUZ_Form->show();
        SUZ_Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(SUZ_Form));
        SUZ_Form->PageControl1->setCurrentWidget(SUZ_Form->TabSheet2);
        for (QDateEdit* box : {SUZ_Form->dtDokN, SUZ_Form->dtDokE}) {
            auto* text = box->findChild<QLineEdit*>();
            // A click near the left edge puts the cursor into the day section, where typing has to
            // begin.
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
            QTRY_VERIFY(box->hasFocus());
            // The focused widget is looked up again for each part. If Tab left the box instead of
            // moving to its next section, the rest would be typed elsewhere and the dates below
            // would differ.
            for (const QString& part :
                 {u"10"_s, u"\t"_s, u"06"_s, u"\t"_s, box == SUZ_Form->dtDokN ? u"2025"_s : u"2026"_s})
                QTest::keyClicks(QApplication::focusWidget(), part);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(SUZ_Form->isVisible());
            QVERIFY(box->hasFocus());
        }
        QCOMPARE(SUZ_Form->dtDokN->date(), QDate(2025, 6, 10));
        QCOMPARE(SUZ_Form->dtDokE->date(), QDate(2026, 6, 10));
        chooseKind(0);
        SUZ_Form->sbAllDokClick();
        QCOMPARE(fake.http().last().param(u"dateFrom"_s), u"2025-06-10T00:00:00.001Z"_s);
        QCOMPARE(fake.http().last().param(u"dateTo"_s), u"2026-06-10T23:59:59.999Z"_s);
    }

    // The document list fills the grid; a double click opens the row's document.
    void documentsListAndView()
    {
        data->documents.push_back(document("doc-1", "LP_SHIP_GOODS"));
        data->documents.push_back(document("doc-2", "LP_INTRODUCE_GOODS"));
        chooseKind(14);
        QCOMPARE(SUZ_Form->sbAllDok->text(), u"Запросить документы"_s);
        SUZ_Form->sbAllDokClick();
        // The count includes the heading, so 2 means one document: the choice keeps LP_SHIP_GOODS,
        // and doc-2 is left out.
        QCOMPARE(SUZ_Form->sgZakaz->RowCount(), 2);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(1, 1), u"doc-1"_s);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(2, 1), u"01.03.2024  10:15"_s);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(5, 1), u"ООО Ромашка"_s);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(6, 0), u"Получатель документа"_s);
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::DOKUMENT);
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            SUZ_Form->grab().save(QDir(dir).filePath(u"SUZ_Form_documents.png"_s));
        }
        // Emitting the signal by hand does not move the grid's current row as a real double click
        // would, so the row is set first.
        SUZ_Form->sgZakaz->setRow(1);
        const int before = fake.http().count();
        emit SUZ_Form->sgZakaz->cellDoubleClicked(1, 1);
        // One request for the row's document, with its body and content.
        QCOMPARE(fake.http().count(), before + 1);
        QCOMPARE(fake.http().last().path, u"/api/v4/true-api/doc/doc-1/info"_s);
        QCOMPARE(fake.http().last().param(u"body"_s), u"true"_s);
        QCOMPARE(fake.http().last().param(u"content"_s), u"true"_s);
        QVERIFY(viewed.contains(u"LP_SHIP_GOODS"_s));
    }

    void refusalsAndNoAnswer()
    {
        // The answer carries both a general message and a list of errors. The label gets the
        // message with the status, and the prompt gets the text from the list, ended by a line
        // break.
        testsupport::FakeHttpService service;
        home->pointHostAt(u"TrueApi"_s, service);
        service.replyJson(
            u"GET"_s, u"/api/v4/true-api/doc/list"_s,
            json{{"error_message", "Плохой запрос"}, {"errors", json::array({{{"message", "Дата"}}})}}, 400);
        chooseKind(0);
        SUZ_Form->sbAllDokClick();
        QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка получения журнала документов (400):  Плохой запрос"_s);
        QCOMPARE(prompt->lastText(), u"Дата\r\n"_s);

        // The temporary service is destroyed at the end of this statement, so nothing answers at
        // its address when the next click sends its request.
        home->pointHostAt(u"TrueApi"_s, testsupport::FakeHttpService());
        SUZ_Form->sbAllDokClick();
        QCOMPARE(SUZ_Form->lbErr->text(),
                 u"Сервер \"Честного знака\" не доступен или отсутствует интернет"_s);
    }

    void opensDocumentFile()
    {
        // This choice reads a file instead of asking the service, hence the count of 0 requests
        // below. The file must be queued before the click, which is when it is asked for.
        chooseKind(30);
        const QString path = home->write(u"doc.json"_s, R"({"type":"LP_SHIP_GOODS"})");
        prompt->expectFile(path);
        SUZ_Form->sbAllDokClick();
        QCOMPARE(viewed, u"{\"type\":\"LP_SHIP_GOODS\"}"_s);
        QCOMPARE(fake.http().count(), 0);

        // file() is used here without write(), so the path names a file this test never created.
        prompt->expectFile(home->file(u"missing.json"_s));
        SUZ_Form->sbAllDokClick();
        QCOMPARE(prompt->lastText(), u"Не удалось загрузить документ из выбранного файла"_s);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
TEXTORIAN_TEST_MAIN(TestJournal)
#include "tst_journal.moc"
