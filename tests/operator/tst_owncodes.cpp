/*
 * Drives the code search of SUZ_Form and the list of sold codes against a fake operator server,
 * and checks what reaches the grid MainParts->sgKod. A test fills data or replaces a route through
 * fake.http(), clicks a button or calls the form, then compares the recorded requests, the grid
 * cells, lbErr and the prompt texts. The checks stand right after the click, so they rely on the
 * whole exchange having ended when the click returns. The grid, the form and SUZ_Unit::StopFlag
 * are state outside the test class, hence a session is started and ended around each test.
 */
#include "JournalSessionFixture.h"
#include "app/Forms.h"
#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OwnCodes.h"
#include "operator/SUZ_Form.h"
#include "platform/StringGrid.h"
#include "support/FakeOperatorJournal.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Different n give different ids, so a test can tell from a single id which record it sees. An
// empty parent stands for a code that is in no package.
json code(int n, const char* parent = "")
{
    const std::string id = u"010460000000000%1"
                           "21code%2"_s.arg(n % 10)
                               .arg(n)
                               .toStdString();
    // The members cis and sgtin carry the same id, which lets a test compare the page cursor of a
    // request with code(n)["sgtin"]. The emission date comes out in grid column 9 as 01.03.2024
    // 10:15, without its seconds.
    return json{{"cis", id},
                {"status", "INTRODUCED"},
                {"parent", parent},
                {"productName", "Платье"},
                {"ownerName", "ООО Ромашка"},
                {"ownerInn", "7701234567"},
                {"emissionType", "LOCAL"},
                {"emissionDate", "2024-03-01T10:15:30.000Z"},
                {"sgtin", id}};
}

// A code of a receipt with the members the receipt list is read for.
json sold(const char* uit, const char* changed, const char* group = "lp")
{
    // The date may be empty; such a code must still be listed. The group is a parameter so that
    // one receipt list can mix codes of the requested group with foreign ones.
    return json{{"uit", uit},
                {"status", "RETIRED"},
                {"productName", "Платье"},
                {"ownerName", "ООО Ромашка"},
                {"ownerInn", "7701234567"},
                {"lastStatusChangeDate", changed},
                {"productGroup", group}};
}

// json is ordered_json here, so dump() gives the members back in the order they were sent, and
// comparisons of dumped text check that order too. A body that is not JSON makes parse throw and
// so fails the test.
json body(const testsupport::RecordedRequest& r)
{
    return json::parse(r.body.toStdString());
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so no row
// sees the session of the row before it.
class TestOwnCodes : public QObject, protected testsupport::JournalSessionFixture
{
    Q_OBJECT

    QStringList codeColumn() const
    {
        // Counting starts at row 0 because sgKod holds codes only; its headings are in a separate
        // grid, sgKodZ.
        QStringList out;
        for (int r = 0; r < MainParts->sgKod->RowCount(); ++r)
            out << MainParts->sgKod->Cells(1, r);
        return out;
    }

private slots:
    void init()
    {
        startJournalSession();
        SUZ_Form->show();
        // click() does nothing on a disabled button, so without this line the searches would send
        // no request at all.
        SUZ_Form->btnGetMyCIS->setEnabled(true); // as the exchange's set-up leaves it
    }
    void cleanup() { endJournalSession(); }

    // Every page comes into the code grid; later pages name the page before them.
    void searchesOverPages()
    {
        // Five codes at two per page make pages of 2, 2 and 1, hence the three requests expected
        // below.
        data->pageSize = 2;
        // Codes 2 and 3 get parents of different form: 27 characters beginning with 01, which the
        // grid words as КИТУ, and 25 digits, which it words as АТК.
        for (int n = 1; n <= 5; ++n)
            data->codes.push_back(code(n, n == 2   ? "0104600000000001215ABCDEFGH"
                                          : n == 3 ? "1234567890123456789012345"
                                                   : ""));
        SUZ_Form->btnGetMyCIS->click();
        const auto requests = fake.http().requests();
        QCOMPARE(requests.size(), 3);
        // Compared as raw bytes, so the order of the members and the start values of the
        // pagination are fixed as well. The filter is the one the window has before a user changes
        // it.
        QCOMPARE(requests[0].body,
                 QByteArray(R"({"filter":{"states":[{"status":"INTRODUCED"}],"productGroups":["lp"]},)"
                            R"("pagination":{"perPage":1000,"lastEmissionDate":"2019-01-01T00:00:00.000Z",)"
                            R"("sgtin":"0000000000000000000000000000","direction":1}})"));
        // The cursor is the sgtin of the first record of the page before: the first page holds
        // codes 1 and 2 and the second request names code 1, the third names code 3.
        QCOMPARE(body(requests[1])["pagination"]["sgtin"], code(1)["sgtin"]);
        QCOMPARE(body(requests[2])["pagination"]["sgtin"], code(3)["sgtin"]);
        // The filter must not change between pages, or the grid would mix the results of different
        // searches.
        QCOMPARE(body(requests[2])["filter"], body(requests[0])["filter"]);
        QCOMPARE(codeColumn().size(), 5);
        // Column 0 numbers the rows from 1 while the grid counts from 0, so row 4 shows 5. The
        // numbering runs on over the page borders.
        QCOMPARE(MainParts->sgKod->Cells(0, 4), u"5"_s);
        QCOMPARE(MainParts->sgKod->Cells(4, 1), u"УПАКОВАН! КИТУ=0104600000000001215ABCDEFGH"_s);
        QCOMPARE(MainParts->sgKod->Cells(4, 2), u"УПАКОВАН! АТК=1234567890123456789012345"_s);
        QCOMPARE(MainParts->sgKod->Cells(9, 0), u"01.03.2024 10:15"_s);
        QCOMPARE(MainParts->sgKodZ->Cells(1, 0), u"КИ (код идентификации)"_s);
        QVERIFY(MainParts->sgKod->ColWidths(2) < 0); // the empty key column is hidden
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(SUZ_Form->isHidden());
        // The flag is up after a search that ran to its end, and malformedPage finds it up after a
        // failed one, so a raised flag means that no search is running, not that the user stopped
        // it.
        QVERIFY(SUZ_Unit::StopFlag);
        QVERIFY(SUZ_Form->pOtbor->isEnabled());
    }

    // "ПРЕРВАТЬ" between pages puts the codes read so far into the grid.
    void stopBetweenPages()
    {
        data->pageSize = 2;
        for (int n = 1; n <= 9; ++n)
            data->codes.push_back(code(n));
        // The handler touches no widget itself: it counts in an atomic and posts the click on
        // sbStop to the form's event loop, so it may run on another thread than the window.
        std::atomic<int> pages = 0;
        fake.http().on(
            u"POST"_s, u"/api/v4/true-api/cises/search"_s, [&](const testsupport::RecordedRequest&) {
                const int page = ++pages;
                // The stop is asked for while page 2 is being answered. That page still counts,
                // which gives 2 × 2 = 4 codes in the grid and no third request.
                if (page == 2)
                    QMetaObject::invokeMethod(
                        SUZ_Form, [] { SUZ_Form->sbStop->click(); }, Qt::QueuedConnection);
                json answer;
                // Page p holds the elements 2p-2 and 2p-1, so page 2 gives indexes 2 and 3, that
                // is codes 3 and 4. Nine codes fill four such pages; a fifth would read past the
                // end, so the search has to stop before it.
                answer["result"] =
                    json::array({data->codes[size_t(2 * page - 2)], data->codes[size_t(2 * page - 1)]});
                // No page calls itself the last, so only the stop can end this search.
                answer["isLastPage"] = false;
                return testsupport::FakeResponse::json(answer);
            });
        SUZ_Form->btnGetMyCIS->click();
        QCOMPARE(pages.load(), 2);
        QCOMPARE(codeColumn().size(), 4);
        QVERIFY(SUZ_Form->pWait->isHidden());
        QVERIFY(SUZ_Form->isHidden());
    }

    void filterShapes_data()
    {
        // The column names and types must match the QFETCH lines of filterShapes(), since Qt Test
        // looks them up by name at run time.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("emission");
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<int>("aggregation");
        QTest::addColumn<QByteArray>("filter");
        // Index 0 means no restriction: the member is left out of the filter rather than sent
        // empty. Only the product group remains.
        QTest::newRow("nothing chosen")
            << 0 << 0 << QString() << QString() << 0 << QByteArray(R"({"productGroups":["lp"]})");
        // The GTIN is trimmed and padded to 14 digits, " 4600000000001 " becoming
        // "04600000000001". Aggregation index 2 is sent as false, which differs from index 0,
        // where the member is absent.
        QTest::newRow("13-digit GTIN, INN as text")
            << 1 << 2 << u" 4600000000001 "_s << u"7701234567"_s << 2
            << QByteArray(R"({"states":[{"status":"EMITTED"}],"emissionTypes":["FOREIGN"],)"
                          R"("gtins":["04600000000001"],"isAggregated":false,"producerInns":["7701234567"],)"
                          R"("productGroups":["lp"]})");
        // The INN has to travel as a string; as a number 0105012345 would lose its leading zero.
        QTest::newRow("INN with a leading zero")
            << 0 << 0 << QString() << u"0105012345"_s << 0
            << QByteArray(R"({"producerInns":["0105012345"],"productGroups":["lp"]})");
    }
    void filterShapes()
    {
        QFETCH(int, status);
        QFETCH(int, emission);
        QFETCH(QString, gtin);
        QFETCH(QString, inn);
        QFETCH(int, aggregation);
        QFETCH(QByteArray, filter);
        SUZ_Form->cbStatKM->setCurrentIndex(status);
        SUZ_Form->cbTipEmiss->setCurrentIndex(emission);
        SUZ_Form->GtEdit->setEditText(gtin);
        SUZ_Form->InnEdit->setText(inn);
        SUZ_Form->cbAgr->setCurrentIndex(aggregation);
        SUZ_Form->btnGetMyCIS->click();
        QCOMPARE(QByteArray::fromStdString(body(fake.http().last())["filter"].dump()), filter);
        // The test adds no codes to data, and a search that finds nothing reports it in lbErr,
        // naming the status.
        QVERIFY(SUZ_Form->lbErr->text().startsWith(u"Коды маркировки в статусе \""_s));
    }

    // An INN that is no INN is not sent.
    void checksInn_data()
    {
        // The third row has the right length of ten but a letter O in place of a zero, so a check
        // of the length alone would let it through.
        QTest::addColumn<QString>("inn");
        QTest::newRow("short") << u"77012"_s;
        QTest::newRow("eleven") << u"77012345678"_s;
        QTest::newRow("pasted letters") << u"77O1234567"_s;
    }
    void checksInn()
    {
        QFETCH(QString, inn);
        SUZ_Form->InnEdit->setText(inn);
        SUZ_Form->btnGetMyCIS->click();
        // A count of 0 shows that the INN is checked before anything is sent.
        QCOMPARE(fake.http().count(), 0);
        QCOMPARE(SUZ_Form->lbErr->text(), u"ИНН должен состоять из 10 или 12 цифр"_s);
    }

    // A GTIN list file: 13 and 14 digits taken (13 padded), other lines left out; the
    // loaded list is sent whole.
    void gtinListFile()
    {
        const QString path =
            home->write(u"gtins.txt"_s, "4600000000001\n04600000000002\n 04600000000003 \n"
                                        "460000000000\n46000000000a1\n4600000000004;4600000000005\n");
        // The file name is queued first because the load asks the prompt for it during the call.
        prompt->expectFile(path);
        SUZ_Form->sbGtinfromFileClick();
        // The box now shows a caption instead of a GTIN; the search below must send the loaded
        // list and not this text.
        QCOMPARE(SUZ_Form->GtEdit->currentText(), u"Загружен список"_s);
        // A picture of the window is saved only when the variable names a directory; an ordinary
        // run writes none.
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            SUZ_Form->grab().save(QDir(dir).filePath(u"SUZ_Form_owncodes.png"_s));
        SUZ_Form->btnGetMyCIS->click();
        QCOMPARE(body(fake.http().last())["filter"]["gtins"],
                 json::array({"04600000000001", "04600000000002", "04600000000003"}));

        const QString empty = home->write(u"none.txt"_s, "abc\n");
        prompt->expectFile(empty);
        SUZ_Form->sbGtinfromFileClick();
        QCOMPARE(
            prompt->lastText(),
            u"В выбранном файле ГТИН не найдены\r\nФайл должен состоять из одного ГТИН в каждой строке"_s);
        // Three GTINs were loaded before, and the box still has its 4 entries after the file
        // without any, so a failed load does not empty it.
        QCOMPARE(SUZ_Form->GtEdit->count(), 4);
    }

    void packagesRequest()
    {
        // The form's method is called directly here. It returns the HTTP status and hands the
        // response text back through its second argument.
        QString answer;
        QCOMPARE(SUZ_Form->GetOnlyAgregat(Shoes::TokenCRPT, answer), 200);
        QCOMPARE(body(fake.http().last())["filter"].dump(),
                 R"({"haveChildren":true,"productGroups":["lp"]})");
    }

    // The return tab's "Выбывшие по чекам" asks for the group's receipts and lists
    // every code of them, whatever the return's kind and date; the kind words the
    // message when there are none.
    void soldCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("anySold");
        QTest::addColumn<QString>("message");
        QTest::newRow("retail") << 0 << true << QString();
        QTest::newRow("remote sale") << 1 << true << QString();
        QTest::newRow("none sold, remote")
            << 1 << false << u"Коды маркировки проданные дистанционно отсутствуют"_s;
        QTest::newRow("none sold, retail")
            << 0 << false << u"Коды маркировки проданные в розницу отсутствуют"_s;
    }
    void soldCodes()
    {
        QFETCH(int, kind);
        QFETCH(bool, anySold);
        QFETCH(QString, message);
        // x1 belongs to another group and must not reach the grid, while r3 has no date and must.
        // d1 was sold after the return date set below and is listed all the same.
        if (anySold)
            data->soldCodes =
                json::array({sold("r1", "2026-12-01T09:00:00.000Z"), sold("d1", "2026-12-08T09:00:00.000Z"),
                             sold("x1", "2026-12-01T09:00:00.000Z", "shoes"), sold("r3", "")});
        // A leftover row shows whether the grid is really replaced: the old code must be gone both
        // when codes were found and when there were none.
        MainParts->sgKod->setRowCount(1);
        MainParts->sgKod->setCells(1, 0, u"старый код"_s);
        QWidget* main = MainParts->mainForm();
        main->findChild<QComboBox*>(u"cbTipDokReturn"_s)->setCurrentIndex(kind);
        main->findChild<QDateEdit*>(u"DateReturn"_s)->setDate(QDate(2026, 11, 1));
        main->findChild<QPushButton*>(u"sbSale"_s)->click();

        const auto request = fake.http().last();
        QCOMPARE(request.method, u"GET"_s);
        QCOMPARE(request.param(u"pg"_s), u"lp"_s);
        QCOMPARE(request.param(u"limit"_s), u"10000"_s);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer operator-token"));
        if (message.isEmpty()) {
            // The codes keep the order of the answer; they are not sorted by code or date.
            QCOMPARE(codeColumn(), (QStringList{u"r1"_s, u"d1"_s, u"r3"_s}));
            QCOMPARE(MainParts->sgKod->Cells(0, 0), u"1"_s);
            QCOMPARE(MainParts->sgKod->Cells(3, 0), u"ВЫБЫЛ"_s);
            QCOMPARE(MainParts->sgKod->Cells(8, 0), u"01.12.2026"_s);
            QCOMPARE(MainParts->sgKod->Cells(8, 1), u"08.12.2026"_s);
            QCOMPARE(MainParts->sgKodZ->Cells(8, 0), u"Дата (6)"_s);
            QVERIFY(MainParts->sgKod->ColWidths(4) < 0); // the empty extended-status column
            QVERIFY(SUZ_Form->isHidden());
            QVERIFY(prompt->texts().isEmpty());
        } else {
            QCOMPARE(prompt->lastText(), message);
            // An empty but valid answer clears the grid and keeps the window open, unlike a failed
            // request, which leaves the old rows in place (see soldCodesFailure).
            QVERIFY(!codeColumn().contains(u"старый код"_s));
            QVERIFY(SUZ_Form->isVisible());
        }
    }

    // A page whose "isLastPage" is neither yes nor no, or without its list, ends the
    // search with a message and leaves the window unlocked; the codes of the pages
    // before it reach the grid.
    void malformedPage_data()
    {
        // badPage is the number of the page, counted from 1, that gets the malformed answer; the
        // pages before it are well formed and hold one code each.
        QTest::addColumn<int>("badPage");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("first, null") << 1 << QByteArray(R"({"result":[],"isLastPage":null})");
        QTest::newRow("first, text") << 1 << QByteArray(R"({"result":[],"isLastPage":"false"})");
        QTest::newRow("second, text") << 2 << QByteArray(R"({"isLastPage":"no","result":[]})");
        QTest::newRow("second, no list") << 2 << QByteArray(R"({"isLastPage":false})");
    }
    void malformedPage()
    {
        QFETCH(int, badPage);
        QFETCH(QByteArray, answer);
        std::atomic<int> pages = 0;
        fake.http().on(u"POST"_s, u"/api/v4/true-api/cises/search"_s,
                       [&](const testsupport::RecordedRequest&) {
                           if (++pages == badPage) {
                               // Built by hand so that the bytes go out exactly as the data row
                               // gives them. The status is still 200, as the message shows: the
                               // error lies in the content alone.
                               testsupport::FakeResponse r;
                               r.body = answer;
                               r.contentType = u"application/json"_s;
                               return r;
                           }
                           json page;
                           page["result"] = json::array({code(pages)});
                           page["isLastPage"] = false;
                           return testsupport::FakeResponse::json(page);
                       });
        SUZ_Form->btnGetMyCIS->click();
        // Equality proves that nothing more is requested after the malformed page, neither a retry
        // nor a next page.
        QCOMPARE(pages.load(), badPage);
        const QString error = u"Ошибка получения кодов маркировки (200)"_s;
        // With no code read the window stays open and shows the error in lbErr. With one page read
        // the window closes, so the error has to come as a prompt, and the single code of page 1
        // is kept.
        if (badPage == 1) {
            QCOMPARE(SUZ_Form->lbErr->text(), error + u":  Ответ сервера не удалось прочитать"_s);
            QVERIFY(SUZ_Form->isVisible());
        } else {
            QCOMPARE(prompt->lastText(), error + u" Ответ сервера не удалось прочитать"_s);
            QCOMPARE(codeColumn().size(), 1);
            QVERIFY(SUZ_Form->isHidden());
        }
        QVERIFY(SUZ_Form->pOtbor->isEnabled());
        QVERIFY(SUZ_Form->btnGetMyCIS->isEnabled());
        QVERIFY(SUZ_Unit::StopFlag);
        // The window closes again.
        SUZ_Form->show();
        // A widget can refuse close() in its close event, so the hidden state proves that the
        // failed search no longer holds the window.
        SUZ_Form->close();
        QVERIFY(SUZ_Form->isHidden());
    }

    // A refusal or no answer leaves the grid as it was.
    void soldCodesFailure_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("refused") << true;
        QTest::newRow("no answer") << false;
    }
    void soldCodesFailure()
    {
        QFETCH(bool, answered);
        // Both ways of failing end in the same message and differ only in the number: 403 for the
        // refusal, 0 when no answer came.
        if (answered)
            fake.http().on(
                u"GET"_s, u"/api/v4/true-api/receipt/list"_s, [](const testsupport::RecordedRequest&) {
                    return testsupport::FakeResponse::json(json{{"error_message", "Доступ запрещен"}}, 403);
                });
        else
            fake.http().noAnswer(u"GET"_s, u"/api/v4/true-api/receipt/list"_s);
        MainParts->sgKod->setRowCount(1);
        MainParts->sgKod->setCells(1, 0, u"старый код"_s);
        SUZ_Form->MyCISReturn(u"RETAIL"_s, u"10.12.2026"_s, Shoes::TokenCRPT);
        // The message is compared whole: the server's own error_message is not part of it.
        QCOMPARE(prompt->lastText(),
                 u"Ошибка получения кодов маркировки ("_s + (answered ? u"403"_s : u"0"_s) + u")"_s);
        QCOMPARE(codeColumn(), QStringList{u"старый код"_s});
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output must be included after the class;
// without it the meta-object would be missing at link time.
TEXTORIAN_TEST_MAIN(TestOwnCodes)
#include "tst_owncodes.moc"
