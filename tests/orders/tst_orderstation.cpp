/*
 * Exercises the SUZ_Unit client of the order station over real HTTP requests to a fake server, and
 * its answer readers on ready texts. The request tests send through the client, then look at what
 * the fake recorded or what code came back. The reader tests need no request: a status code and an
 * answer text go in, and the parsed ids and user messages are compared. Fixture and fakes are
 * built anew for every data row, so request counts start at zero. The client's log switch outlives
 * a test and is turned off in cleanup.
 */
#include "common/ExchangeLog.h"
#include "orders/OrderStation.h"
#include "platform/Cp1251.h"
#include "support/FakeOrderStation.h"
#include "support/FakeOrderStationCodes.h"
#include "support/FakeOrderStationCreate.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

// The order station's client against the fake: the exact request of each routine,
// the reading of the answers and what reaches the exchange log.
class TestOrderStation : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to http, so it has to be destroyed first. Being declared after http
    // gives that order even without cleanup.
    std::unique_ptr<testsupport::FakeOrderStation> station;

private slots:
    // The session comes first because home, used below, belongs to it, and the service must exist
    // before the station that is built on it.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        station = std::make_unique<testsupport::FakeOrderStation>(*http);
        // The fake answers 401 to a client token it does not know, so the token used by the tests
        // is registered here.
        station->acceptToken(u"client-token-0123456789"_s);
        // Both host names lead to the same service, so http->count() and http->last() see station
        // and catalogue requests alike.
        home->pointHostAt(u"SUZ"_s, *http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        // The switch is static state of SUZ_Unit. Left on by the log test, it would make the
        // following tests write a log too.
        SUZ_Unit::setLogEnabled(false);
        // Both pointers may already be null here, since noAnswerGivesCodeZero resets them itself;
        // a second reset does nothing.
        station.reset();
        http.reset();
        endSession();
    }

    // QtTest finds this table by the _data suffix and runs the test once per row, with init and
    // cleanup around each run.
    void requestsHaveTheirExactShape_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // An empty clientToken or authorization stands for a request that does not carry that
        // header. Of the four rows, two identify themselves by client token and two by bearer
        // token.
        QTest::addColumn<QByteArray>("clientToken");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QString>("keepAlive");
        QTest::newRow("ping") << u"ping"_s << u"/api/v3/ping"_s << u"omsId=oms-42"_s
                              << QByteArray("client-token-0123456789") << QByteArray() << u"100"_s;
        QTest::newRow("profile") << u"profile"_s << u"/api/v3/integration/profile"_s << QString()
                                 << QByteArray() << QByteArray("Bearer operator-token") << u"100"_s;
        QTest::newRow("order products")
            << u"product"_s << u"/api/v3/order/product"_s << u"omsId=oms-42&orderId=ord-1"_s
            << QByteArray("client-token-0123456789") << QByteArray() << u"300"_s;
        QTest::newRow("national catalogue")
            << u"nk"_s << u"/v3/product"_s << u"gtin=04600000000017"_s << QByteArray()
            << QByteArray("Bearer operator-token") << u"300"_s;
    }
    void requestsHaveTheirExactShape()
    {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, clientToken);
        QFETCH(QByteArray, authorization);
        QFETCH(QString, keepAlive);
        int code = 0;
        // The id is passed with blanks around it while the row expects omsId=oms-42, so the client
        // has to trim it before building the query.
        if (which == u"ping"_s)
            code = SUZ_Unit::PingSuz(u"  oms-42 "_s, u"client-token-0123456789"_s).code;
        else if (which == u"profile"_s) {
            // The profile answer is parsed as well: the id of the station account is taken out of
            // it, not just the status code.
            const SUZ_Unit::OmsIdAnswer a = SUZ_Unit::GetOmsIdTrueApi(u"operator-token"_s);
            QCOMPARE(a.omsId, u"oms-42"_s);
            code = a.code;
        } else if (which == u"product"_s)
            code = SUZ_Unit::GetOrderProductSuz(u"oms-42"_s, u"client-token-0123456789"_s, u"ord-1"_s).code;
        else
            code = SUZ_Unit::GetProductNK(u"04600000000017"_s, u"operator-token"_s).code;
        QCOMPARE(code, 200);
        // One call must cost exactly one request. A hidden retry or a preliminary ping would make
        // the count 2.
        QCOMPARE(http->count(), 1);
        const testsupport::RecordedRequest r = http->last();
        QCOMPARE(r.method, u"GET"_s);
        QCOMPARE(r.path, path);
        QCOMPARE(r.query, query);
        QCOMPARE(r.header("clientToken"), clientToken);
        // Comparing values cannot tell an absent header from an empty one, as both read as empty
        // bytes. The presence check makes sure that a bearer request has no clientToken header at
        // all.
        QCOMPARE(r.hasHeader("clientToken"), !clientToken.isEmpty());
        QCOMPARE(r.header("Authorization"), authorization);
        QVERIFY(!r.hasHeader("X-Signature"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(r.header("Connection").toLower(), QByteArray("keep-alive"));
        // The keep-alive time differs by routine: 100 for ping and profile, 300 for the two
        // product requests.
        QCOMPARE(QString::fromLatin1(r.header("Keep-Alive")), keepAlive);
    }

    // A signed POST: the body goes out as the exact UTF-8 bytes, the signature in its
    // own header.
    void signedPostSendsBodyBytesAndSignature()
    {
        SUZ_Unit::SuzRequest r;
        r.method = u"POST"_s;
        // ReportPath yields the path together with its query; the fake records the two apart,
        // which is why the path is compared below without omsId.
        r.pathAndQuery = SUZ_Unit::ReportPath(SUZ_Unit::ReportKind::Dropout, u"oms-42"_s);
        r.clientToken = u"client-token-0123456789"_s;
        r.body = u"{\"series\":\"Серия-1\"}"_s.toUtf8();
        r.signature = u"MIIsignature"_s;
        const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
        QCOMPARE(a.code, 400); // the fake refuses a signature that does not verify
        // The raw code and text of the answer go straight into the reader, so this covers the
        // whole way from a refusal on the wire to the message for the user.
        QCOMPARE(SUZ_Unit::ReadReportAnswer(SUZ_Unit::ReportKind::Dropout, a.code, a.text).message,
                 u"Ошибка создания отчета о отбраковке (400):\r\nПодпись не прошла проверку\r\n"_s);
        const testsupport::RecordedRequest got = http->last();
        QCOMPARE(got.path, u"/api/v3/dropout"_s);
        QCOMPARE(got.body, r.body);
        // The ASCII part is 11 characters up to the opening quote of the value, 2 for "-1" and 2
        // for the closing quote and brace: 15, and 25 bytes in all. Another encoding or escaped
        // letters would change the size.
        QCOMPARE(got.body.size(), 15 + 5 * 2); // five Cyrillic letters of two bytes each
        QCOMPARE(got.header("X-Signature"), QByteArray("MIIsignature"));
    }

    // The fake takes only what the station would: client tokens it issued or knows,
    // orders and closes whose signature verifies; an order it took is in its list.
    void fakeStationKeepsItsRules()
    {
        // The create and code routes are not part of the basic station, so this test adds them
        // before its first request.
        testsupport::addOrderCreateRoutes(*station, *http, std::make_shared<testsupport::OrderCreation>());
        testsupport::addOrderCodeRoutes(*station, *http, std::make_shared<testsupport::OrderCodesData>());
        const testsupport::ThrowawaySigner signer(home->file(u"keys"_s));
        // Body and signature default to empty, which lets the same helper send plain GETs,
        // unsigned POSTs and signed POSTs.
        const auto send = [](const QString& method, const QString& path, const QString& token,
                             const QByteArray& body = {}, const QString& signature = {}) {
            SUZ_Unit::SuzRequest r;
            r.method = method;
            r.pathAndQuery = path;
            r.clientToken = token;
            r.body = body;
            r.signature = signature;
            return SUZ_Unit::SendSuz(r);
        };
        const QString known = u"client-token-0123456789"_s;
        const QString codes =
            u"/api/v3/codes?orderId=o&gtin=04600000000017&quantity=2&lastBlockId=0&omsId=oms-42"_s;
        // The two requests differ in nothing but the token, so the 401 can come from the token
        // alone.
        QCOMPARE(send(u"GET"_s, codes, u"made-up"_s).code, 401);
        QCOMPARE(send(u"GET"_s, codes, known).code, 200);

        const QByteArray close = R"({"orderId":"o"})";
        // The same close is sent without and with a signature. The signature must be made over the
        // very bytes that are sent, hence the shared variable.
        QCOMPARE(send(u"POST"_s, u"/api/v3/order/close?omsId=oms-42"_s, known, close).code, 400);
        QCOMPARE(
            send(u"POST"_s, u"/api/v3/order/close?omsId=oms-42"_s, known, close, signer.sign(close, false))
                .code,
            200);

        const QByteArray order =
            R"({"products":[{"gtin":"04600000000062","quantity":7}],"productGroup":"lp"})";
        QCOMPARE(send(u"POST"_s, u"/api/v3/order?omsId=oms-42"_s, known, order).code, 400);
        const SUZ_Unit::SuzAnswer made =
            send(u"POST"_s, u"/api/v3/order?omsId=oms-42"_s, known, order, signer.sign(order, false));
        QCOMPARE(made.code, 200);
        // The id is chosen by the fake, so it is read from the answer and then looked for in the
        // list.
        const std::string id = json::parse(made.text.toStdString())["orderId"];
        const json list =
            json::parse(send(u"GET"_s, u"/api/v3/order/list?omsId=oms-42"_s, known).text.toStdString());
        // A new order is expected at the end of the list. The reference points into list, which
        // therefore has to stay alive while it is used.
        const json& last = list["orderInfos"].back();
        QCOMPARE(last["orderId"].get<std::string>(), id);
        // The order was for 7 pieces and no codes were fetched from it, so all 7 are still
        // available.
        QCOMPARE(last["buffers"][0]["availableCodes"].get<int>(), 7);
    }

    void noAnswerGivesCodeZero()
    {
        // Read before the reset, because http is null afterwards.
        const QString base = http->baseUrl();
        station.reset();
        http.reset(); // the port is closed now
        const SUZ_Unit::SuzAnswer a = SUZ_Unit::PingSuz(u"oms-42"_s, u"t"_s);
        // Zero is not an HTTP status, so callers can tell silence from a refusal. ReadReportAnswer
        // turns the same zero into its "no answer" message.
        QCOMPARE(a.code, 0);
        QVERIFY(a.text.isEmpty());
        QVERIFY(!base.isEmpty());
    }

    void errorDescription_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("description");
        // The field error contributes its bare text, while globalErrors is appended as compact
        // JSON, brackets and quotes included, with nothing between the two.
        QTest::newRow("field and global")
            << uR"({"fieldErrors":[{"fieldError":"omsId пуст"}],"globalErrors":["Нет"]})"_s
            << uR"(omsId пуст["Нет"])"_s;
        // An empty field list adds nothing, and the objects in globalErrors are not unpacked: the
        // array appears as it was sent.
        QTest::newRow("empty field list")
            << uR"({"fieldErrors":[],"globalErrors":[{"error":"x"}]})"_s << uR"([{"error":"x"}])"_s;
        QTest::newRow("neither") << uR"({"success":false})"_s << QString();
        // A proxy page instead of JSON must give an empty description and not a parsing failure.
        QTest::newRow("not JSON") << u"<html>502</html>"_s << QString();
    }
    void errorDescription()
    {
        QFETCH(QString, answer);
        QFETCH(QString, description);
        QCOMPARE(SUZ_Unit::SuzErrorDescription(answer), description);
    }

    void reportAnswers_data()
    {
        QTest::addColumn<int>("kind"); // 0 utilisation, 1 dropout
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << 0 << 200 << uR"({"omsId":"o","reportId":"r-1"})"_s << u"r-1"_s << QString();
        // Success without an id still counts as a failure: the id stays empty and the message
        // names the missing field, with 200 shown as the code.
        QTest::newRow("200 without reportId")
            << 0 << 200 << uR"({"omsId":"o"})"_s << QString()
            << u"Ошибка создания отчета о нанесении (200):\r\nВ ответе нет идентификатора отчета (reportId)"_s;
        // Here the lists are unpacked: the texts a, b and f each take a line of their own, and the
        // last one also ends with a line break.
        QTest::newRow("refused")
            << 0 << 400
            << uR"({"globalErrors":[{"error":"a"},{"error":"b"}],"fieldErrors":[{"fieldError":"f"}]})"_s
            << QString() << u"Ошибка создания отчета о нанесении (400):\r\na\r\nb\r\nf\r\n"_s;
        // The second element is a string where an object is expected. Reading stops there, so "a"
        // is kept and "c" never reaches the message.
        QTest::newRow("malformed element ends the list")
            << 1 << 500 << uR"({"globalErrors":[{"error":"a"},"x",{"error":"c"}]})"_s << QString()
            << u"Ошибка создания отчета о отбраковке (500):\r\na\r\n"_s;
        // With code 0 the message is a fixed sentence without the code, whatever the kind of
        // report.
        QTest::newRow("no answer") << 1 << 0 << QString() << QString()
                                   << u"Сервер СУЗ не отвечает или отсутствует интернет"_s;
    }
    void reportAnswers()
    {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(QString, reportId);
        QFETCH(QString, message);
        const SUZ_Unit::ReportSent sent = SUZ_Unit::ReadReportAnswer(
            kind == 0 ? SUZ_Unit::ReportKind::Utilisation : SUZ_Unit::ReportKind::Dropout, code, answer);
        QCOMPARE(sent.reportId, reportId);
        QCOMPARE(sent.message, message);
    }

    void reportStatus_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << 200 << uR"({"reportStatus":"SENT"})"_s << u"SENT"_s << QString();
        QTest::newRow("with reason") << 200 << uR"({"reportStatus":"REJECTED","errorReason":"нет кодов"})"_s
                                     << u"REJECTED"_s << u"Отклонен\r\nнет кодов"_s;
        // A refusal leaves the status empty and lists the errors under the code. With an empty
        // list, as in the next row, the advice to try later takes their place.
        QTest::newRow("refused with errors")
            << 404 << uR"({"globalErrors":[{"error":"нет отчета"}]})"_s << QString()
            << u"Ошибка при проверке статуса отчета (404)\r\nнет отчета\r\n"_s;
        QTest::newRow("refused, empty list")
            << 500 << uR"({"globalErrors":[]})"_s << QString()
            << u"Ошибка при проверке статуса отчета (500). Попробуйте позже"_s;
    }
    void reportStatus()
    {
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const SUZ_Unit::ReportState s = SUZ_Unit::ReadReportInfo(code, answer);
        QCOMPARE(s.status, status);
        // For this row just the end of the message is compared, the line break and the reason, so
        // the wording that describes the status may vary.
        if (QTest::currentDataTag() == QByteArray("with reason"))
            QVERIFY2(s.message.endsWith(u"\r\nнет кодов"_s), qPrintable(s.message));
        else
            QCOMPARE(s.message, message);
    }

    void receipts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("docId");
        // True means that a real explanation was built from the results. False means the fixed
        // processing error for code 200 and an empty explanation for a refusal.
        QTest::addColumn<bool>("explained");
        QTest::addColumn<QString>("message");
        // The result code comes once as a number and once as a string, and both must be
        // understood. Docs "d-1" and "d-2" belong to processed operations, so the later one wins;
        // "x" has another operation type and is passed over.
        const QString two = uR"({"results":[
            {"code":0,"description":"a","operations":[{"operationType":"RNMS_GIS_PROCESSED","docId":"d-1"}]},
            {"code":"0","description":"b","operations":[{"operationType":"OTHER","docId":"x"},
                                                        {"operationType":"RNMS_GIS_PROCESSED","docId":"d-2"}]}]})"_s;
        QTest::newRow("two results: last docId") << 200 << two << u"d-2"_s << true << QString();
        QTest::newRow("no processed operation keeps the caller's id")
            << 200 << uR"({"results":[{"code":0,"description":"a","operations":[]}]})"_s << u"caller"_s
            << true << QString();
        QTest::newRow("without results") << 200 << uR"({"omsId":"o"})"_s << u"caller"_s << false << QString();
        // The global error is unpacked to its text, while fieldErrors is added as JSON after two
        // blanks, so even an element that is no object shows up.
        QTest::newRow("refused") << 400 << uR"({"globalErrors":[{"error":"e"}],"fieldErrors":[1]})"_s
                                 << u"caller"_s << false
                                 << u"Ошибка получения квитанции отчета о нанесении (400):\r\ne\r\n  [1]"_s;
    }
    void receipts()
    {
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(QString, docId);
        QFETCH(bool, explained);
        QFETCH(QString, message);
        const SUZ_Unit::Receipt r = SUZ_Unit::ReadReceipts(code, answer, u"caller"_s);
        QCOMPARE(r.docId, docId);
        QCOMPARE(r.message, message);
        if (explained)
            QVERIFY(!r.explanation.isEmpty() && r.explanation != u"Ошибка обработки ответа"_s);
        else if (code == 200)
            QCOMPARE(r.explanation, u"Ошибка обработки ответа"_s);
        else
            QVERIFY(r.explanation.isEmpty());
    }

    // The exchange log keeps the shape of the records and masks the client token and
    // the signature.
    void exchangeLogMasksSecrets()
    {
        // Both calls come before the first request, as the ping has to be found in the log.
        SUZ_Unit::installExchangeLog();
        SUZ_Unit::setLogEnabled(true);
        QCOMPARE(SUZ_Unit::PingSuz(u"oms-42"_s, u"client-token-0123456789"_s).code, 200);
        SUZ_Unit::SuzRequest r;
        r.method = u"POST"_s;
        r.pathAndQuery = SUZ_Unit::ReportPath(SUZ_Unit::ReportKind::Utilisation, u"oms-42"_s);
        r.clientToken = u"client-token-0123456789"_s;
        r.body = "{}";
        r.signature = u"MIAGCSqGSIb3DQEHAqCAMIACAQExDzANBglghkgBZQMEAgEFADCABgkqhkiG9w0BBwEAAKCAMIIB"_s;
        // The answer is ignored, since the record of the request is what counts here.
        SUZ_Unit::SendSuz(r);
        // The log file is in Windows-1251 and has to be decoded before it is searched.
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(
            log.contains(u"Method: GET\r\nRequest: "_s + http->baseUrl() + u"/api/v3/ping?omsId=oms-42"_s),
            qPrintable(log));
        QVERIFY(log.contains(u"Content-Type: application/json; charset=UTF-8"_s));
        QVERIFY(log.contains(u"Connection: keep-alive"_s));
        QVERIFY(log.contains(u"Document: {}"_s));
        // Six characters of a secret stay readable and the rest becomes three asterisks: "client"
        // of the token, "MIAGCS" of the signature.
        QVERIFY(log.contains(u"clientToken: client***"_s));
        QVERIFY(log.contains(u"X-Signature: MIAGCS***"_s));
        QVERIFY(!log.contains(u"client-token-0123456789"_s));
        // This piece comes from beyond the sixth character of the signature, so finding it would
        // mean that the mask let more through.
        QVERIFY(!log.contains(u"DQEHAqCA"_s));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or its
// meta-object would be missing when linking.
TEXTORIAN_TEST_MAIN(TestOrderStation)
#include "tst_orderstation.moc"
