/*
 * Calls the product functions of SUZ_Unit directly, without a window, and compares what the fake
 * operator recorded with the exact method, path, query, headers and body expected. init() starts
 * the session, fills a card store, attaches it to the fake server and points the TrueApi host at
 * it, so that the functions under test reach the fake. Each call returns a code and an answer; on
 * failure the answer holds a readable message instead of the body. The last test reads the log
 * file that the same calls leave behind.
 */
#include "common/ExchangeLog.h"
#include "operator/ProductRequests.h"
#include "platform/Cp1251.h"
#include "support/FakeCatalogue.h"
#include "support/FakeOperator.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {
// Kept in one place because the routes accept it, the header check repeats it and the log test
// searches for it.
const QString kToken = u"operator-token-0123456789"_s;
}

// The True API product requests against the fake operator's product routes: the
// exact requests, the messages that replace a failed answer and the log records.
class TestProductRequests : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Shared with the routes, which record request bodies here, so a test can read them after the
    // call.
    std::shared_ptr<testsupport::ProductData> products;

private slots:
    void init()
    {
        startSession();
        // The server has to exist before the routes are added and before its address is given to
        // the session as the TrueApi host.
        op = std::make_unique<testsupport::FakeOperator>();
        products = std::make_shared<testsupport::ProductData>();
        products->store = std::make_shared<testsupport::CardStore>();
        products->tokens << kToken;
        for (const QString& name : {u"dress"_s, u"letter"_s, u"set"_s})
            products->store->add(testsupport::CardStore::fixture(name));
        // Added with false, this card is left out of the search total: four cards are stored, yet
        // requestsHaveTheirExactShape() expects 3.
        products->store->add(testsupport::CardStore::fixture(u"others"_s), false);
        testsupport::addProductRoutes(*op, products);
        home->pointHostAt(u"TrueApi"_s, op->http());
    }
    void cleanup()
    {
        // Logging is switched on by logRecords() only. Switching it off here works even when a
        // check there fails and leaves the test early.
        SUZ_Unit::setLogEnabled(false);
        op.reset();
        endSession();
    }

    void requestsHaveTheirExactShape()
    {
        // The arguments are limit, offset, page, group and token, in that order; three of them are
        // plain integers, so only the query text below would reveal a swap.
        const SUZ_Unit::TrueApiAnswer search = SUZ_Unit::ProductSearchTrueApi(10000, 0, 0, u"lp"_s, kToken);
        QCOMPARE(search.code, 200);
        QCOMPARE(json::parse(search.answer.toStdString())["total"].get<int>(), 3);
        // last() returns the newest request, so it has to be read again after each call.
        auto r = op->http().last();
        QCOMPARE(r.method, u"GET"_s);
        QCOMPARE(r.path, u"/api/v3/product/search"_s);
        QCOMPARE(r.query, u"limit=10000&offset=0&page=0&pg=lp"_s);
        QCOMPARE(r.header("Authorization"), "Bearer " + kToken.toLatin1());
        QCOMPARE(r.header("Keep-Alive"), QByteArray("300"));

        // Here the page is the third argument, behind the subaccount flag and the limit, and a
        // false flag is still sent, as the second call shows.
        const SUZ_Unit::TrueApiAnswer gtins = SUZ_Unit::ProductGtinTrueApi(true, 1, 2, u"shoes"_s, kToken);
        QCOMPARE(gtins.code, 200);
        r = op->http().last();
        QCOMPARE(r.path, u"/api/v4/true-api/product/gtin"_s);
        QCOMPARE(r.query, u"includeSubaccount=true&limit=1&page=2&pg=shoes"_s);
        SUZ_Unit::ProductGtinTrueApi(false, 1, 0, u"lp"_s, kToken);
        QCOMPARE(op->http().last().query, u"includeSubaccount=false&limit=1&page=0&pg=lp"_s);

        const SUZ_Unit::TrueApiAnswer info =
            SUZ_Unit::ProductInfoTrueApi({u"04601234567890"_s, u"04602222222226"_s}, kToken);
        QCOMPARE(info.code, 200);
        QCOMPARE(json::parse(info.answer.toStdString())["results"].size(), size_t(2));
        // The GTINs go out as strings in the order given, leading zeros included.
        QCOMPARE(products->bodies.last(), QByteArray(R"({"gtins":["04601234567890","04602222222226"]})"));
        QCOMPARE(op->http().last().method, u"POST"_s);

        // This function takes a complete address and adds nothing to it: the query stays limit=1,
        // without a pg member.
        const SUZ_Unit::TrueApiAnswer plain =
            SUZ_Unit::GetRequestTrueApi(op->baseUrl() + u"/api/v3/product/search?limit=1"_s, kToken);
        QCOMPARE(plain.code, 200);
        QCOMPARE(op->http().last().query, u"limit=1"_s);
    }

    void searchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("answer");
        // Status 0 is no HTTP status; the test takes it as the sign to leave the request
        // unanswered, and the function reports the same 0 as its code.
        QTest::newRow("no answer")
            << 0 << QByteArray()
            << u"ОШИБКА! Сервер \"Честного знака\" не доступен или отсутствует интернет"_s;
        // A 403 shows the body as it is, while other failures look for error_message inside it:
        // the 500 row yields only "Сбой".
        QTest::newRow("403") << 403 << QByteArray("Доступ запрещён")
                             << u"ОШИБКА!  Описание: Доступ запрещён"_s;
        QTest::newRow("500") << 500 << QByteArray(R"({"error_message":"Сбой"})")
                             << u"ОШИБКА!  при получения GTIN. (500). Описание: Сбой"_s;
        // A body that is not JSON must not fail the call; the description falls back to a fixed
        // text.
        QTest::newRow("unreadable") << 502 << QByteArray("<html>")
                                    << u"ОШИБКА!  при получения GTIN. (502). Описание: unknown error"_s;
    }
    void searchFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, answer);
        if (status == 0)
            op->http().noAnswer(u"GET"_s, u"/api/v3/product/search"_s);
        else
            op->http().reply(u"GET"_s, u"/api/v3/product/search"_s, status, body);
        const SUZ_Unit::TrueApiAnswer a = SUZ_Unit::ProductSearchTrueApi(1, 0, 0, u"lp"_s, kToken);
        // The real status survives next to the replaced text, so a caller can still tell the
        // failures apart.
        QCOMPARE(a.code, status);
        QCOMPARE(a.answer, answer);
    }

    void errorText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Code 0 gives a text of its own without a number. Unlike the search, an unreadable answer
        // leaves the description empty after the two blanks.
        QTest::newRow("no answer") << QString() << 0
                                   << u"Сервер честного знака не отвечает или отсутствует интернет"_s;
        QTest::newRow("message") << u"{\"error_message\":\"Токен истёк\"}"_s << 401
                                 << u"Ошибка (401).  Токен истёк"_s;
        QTest::newRow("unreadable") << u"oops"_s << 500 << u"Ошибка (500).  "_s;
    }
    void errorText()
    {
        QFETCH(QString, answer);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(SUZ_Unit::TrueApiErrorText(answer, code), text);
    }

    // The product-information record names the body before the header lines; the
    // plain GET's record ends with one CR LF more; the token is masked.
    void logRecords()
    {
        // Must come before the calls, since their records are what is read back from the file.
        SUZ_Unit::setLogEnabled(true);
        SUZ_Unit::ProductInfoTrueApi({u"04601234567890"_s}, kToken);
        SUZ_Unit::GetRequestTrueApi(op->baseUrl() + u"/api/v3/product/search?limit=1"_s, kToken);
        // The log is written in windows-1251, so it is decoded before being compared with Unicode
        // text.
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        // The expected piece ends at "Bearer " because a masked token follows; the log itself is
        // passed as the failure text.
        QVERIFY2(
            log.contains(u"Method: POST\r\nRequest: "_s + op->baseUrl() +
                         u"/api/v4/true-api/product/info\r\nContent-Type: application/json; charset=UTF-8\r\n"
                         "Connection: keep-alive\r\nDocument: {\"gtins\":[\"04601234567890\"]}\r\n"
                         "Headers: Authorization: Bearer "_s),
            qPrintable(log));
        const QString get = u"Request: "_s + op->baseUrl() + u"/api/v3/product/search?limit=1\r\n"_s;
        QVERIFY(log.contains(get));
        // Cuts off the record of the first call, which has a Headers line too and would otherwise
        // be found first.
        const QString afterGet = log.mid(log.indexOf(get));
        const qsizetype headers = afterGet.indexOf(u"Headers: Authorization: Bearer "_s);
        QVERIFY(headers > 0);
        // Field 1 is the text between the first and the second CR LF after the headers; it must be
        // empty because this record closes with a blank line.
        QVERIFY2(afterGet.mid(headers).section(u"\r\n"_s, 1, 1).isEmpty(),
                 qPrintable(afterGet.mid(headers, 80)));
        QVERIFY(!log.contains(kToken));
    }
};

TEXTORIAN_TEST_MAIN(TestProductRequests)
#include "tst_productrequests.moc"
