/*
 * Runs the national catalogue client against a fake HTTP service and checks both sides of each
 * exchange: the request that went out and the text or file made from the answer. Before each test
 * init opens a session with its own home folder, starts the service and points the catalogue host
 * setting at it; cleanup undoes this in reverse. The tests then call the free functions of NK_ALL,
 * which find their host and apikey through settings rather than parameters, so settings must be
 * written before the call. Log switch and feed clock are shared by the whole process and are
 * therefore put back after each test.
 */
#include "catalogue/core/NK_ALL.h"
#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "support/FakeCatalogue.h"
#include "support/HostileHttpServer.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {
// Doubles as the section name in Textorian.ini: setApiKey stores the key under it, and
// GenerateGtinsNK finds that key when it is given the same INN.
const QString kInn = u"7701234567"_s;
// Plain Latin characters, so toLatin1 loses nothing when the expected bearer header is built, and
// long enough to be searched for as a whole in the log.
const QString kToken = u"operator-token-0123456789"_s;
} // namespace

// The catalogue client against the fake catalogue: each operation's exact request
// (method, path and query, apikey or bearer, body), the texts made of the answers,
// the feed-id file and what reaches the exchange log.
class TestCatalogueClient : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to *http, so it is created after the service and has to be destroyed
    // before it.
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;

    // Stores the key as given, spaces included, so that trimming is left to the client. The ini
    // object ends with this call, before the client reads the file.
    void setApiKey(const QString& apikey)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, u"apikeyGS"_s, apikey);
    }

private slots:
    void init()
    {
        // The session comes first because it provides home, which pointHostAt and setApiKey need.
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        NK_ALL::setFeedClock({});
    }
    void cleanup()
    {
        // The switch outlives a test. Left on, it would break the first half of logMasksSecrets,
        // which expects no log file.
        SUZ_Unit::setLogEnabled(false);
        // An empty function drops a clock set by a test. The one of feedIdFile captures a local
        // variable by reference and must not be called once that test has returned.
        NK_ALL::setFeedClock({});
        catalogue.reset();
        http.reset();
        endSession();
    }

    // The query column is compared as raw text, so the order of its parameters counts too. An
    // empty authorization means the header must be absent.
    void requestsHaveTheirExactShape_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("apikey");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QString>("keepAlive");
        QTest::addColumn<QByteArray>("body");
        const QByteArray bearer = "Bearer " + kToken.toLatin1();
        // The key is stored with a space on each side and expected without them. A usable key goes
        // into the query and replaces the bearer header.
        QTest::newRow("gtins by apikey")
            << u"generate"_s << u" key-42 "_s << u"POST"_s << u"/v3/generate-gtins"_s
            << u"quantity=3&apikey=key-42"_s << QByteArray() << u"300"_s << QByteArray();
        // Three spaces count as no key: the query keeps just quantity=3 and the token is sent
        // instead.
        QTest::newRow("gtins, blank apikey")
            << u"generate"_s << u"   "_s << u"POST"_s << u"/v3/generate-gtins"_s << u"quantity=3"_s << bearer
            << u"300"_s << QByteArray();
        // A key is stored for kInn, but the call passes a blank INN, so the key is not found and
        // the request falls back to the bearer token.
        QTest::newRow("gtins without INN")
            << u"generate-no-inn"_s << u"key-42"_s << u"POST"_s << u"/v3/generate-gtins"_s << u"quantity=3"_s
            << bearer << u"300"_s << QByteArray();
        // Cyrillic letters and escaped quotes show that the body goes out as the same UTF-8 bytes.
        // The keep-alive time is 120 here and 300 in the other rows.
        QTest::newRow("feed") << u"feed"_s << QString() << u"POST"_s << u"/v3/feed"_s << QString() << bearer
                              << u"120"_s << u"[{\"good_name\":\"Платье \\\"Лето\\\"\"}]"_s.toUtf8();
        // The expected query starts with an ampersand, so the URL has it right after the question
        // mark.
        QTest::newRow("feed status") << u"status"_s << QString() << u"GET"_s << u"/v3/feed-status"_s
                                     << u"&feed_id=feed-7&verbose=true"_s << bearer << u"300"_s
                                     << QByteArray();
    }
    void requestsHaveTheirExactShape()
    {
        QFETCH(QString, which);
        QFETCH(QString, apikey);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, authorization);
        QFETCH(QString, keepAlive);
        QFETCH(QByteArray, body);
        setApiKey(apikey);
        // The fake expects the trimmed key in each row, whatever the row stored in the ini file.
        catalogue->setApiKey(u"key-42"_s);
        catalogue->setDrafts({u"04601234500001"_s, u"04601234500002"_s, u"04601234500003"_s});
        // Received is what the status row needs to get its text; the other rows don't read it.
        catalogue->setFeedStatus(u"feed-7"_s, json{{"status", "Received"}});
        if (which == u"generate"_s || which == u"generate-no-inn"_s) {
            const NK_ALL::Answer a =
                NK_ALL::GenerateGtinsNK(3, which == u"generate"_s ? kInn : u"  "_s, kToken);
            QCOMPARE(a.code, 200);
            const json drafts = json::parse(a.text.toStdString())["result"]["drafts"];
            QCOMPARE(drafts.size(), size_t(3));
            QCOMPARE(catalogue->generateCalls(), 1);
        } else if (which == u"feed"_s) {
            const NK_ALL::Answer a = NK_ALL::PostFeed(QString::fromUtf8(body), kToken);
            QCOMPARE(a.code, 200);
            QCOMPARE(catalogue->feeds(), QList<QByteArray>{body});
        } else {
            QCOMPARE(NK_ALL::FeedStatusText(u"feed-7"_s, kToken), u"Статус фида: На модерации"_s);
        }
        // Exactly one request, so last() below is the request of this row and no extra call went
        // unnoticed.
        QCOMPARE(http->count(), 1);
        const testsupport::RecordedRequest r = http->last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(r.query, query);
        QCOMPARE(r.header("Authorization"), authorization);
        // Asked separately, because comparing values alone might not tell a missing header from
        // one sent empty.
        QCOMPARE(r.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(r.body, body);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(r.header("Connection").toLower(), QByteArray("keep-alive"));
        QCOMPARE(QString::fromLatin1(r.header("Keep-Alive")), keepAlive);
    }

    // A generation that hands out nothing carries the catalogue's reason.
    void generationRefused()
    {
        // No drafts but a reason: the HTTP code stays 200, so a caller has to look into result to
        // notice the refusal.
        catalogue->setDrafts({}, u"Исчерпан лимит"_s);
        const NK_ALL::Answer a = NK_ALL::GenerateGtinsNK(2, kInn, kToken);
        QCOMPARE(a.code, 200);
        const json result = json::parse(a.text.toStdString())["result"];
        QVERIFY(result["drafts"].empty());
        QCOMPARE(QString::fromStdString(result["error"].get<std::string>()), u"Исчерпан лимит"_s);
    }

    void feedStatusText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        const QString crlf = u"\r\n"_s;
        QTest::newRow("received") << 200 << QByteArray(R"({"result":{"status":"Received"}})")
                                  << u"Статус фида: На модерации"_s;
        // Statuses are matched by case. Received means moderation, while received gets the text
        // for a feed still waiting.
        QTest::newRow("lower case") << 200 << QByteArray(R"({"result":{"status":"received"}})")
                                    << u"Статус фида: Ожидает обработки"_s;
        QTest::newRow("signed") << 200 << QByteArray(R"({"result":{"status":"Signed"}})")
                                << u"Статус фида: Подписан"_s;
        // Each error becomes its own line with the GTIN repeated before it: two errors of the
        // first card and one of the second give three lines after the common error.
        QTest::newRow("rejected with items")
            << 200
            << u"{\"result\":{\"status\":\"Rejected\",\"error_details\":{\"commonError\":\"Ошибки в "
               u"карточках\","
               "\"items\":[{\"gtin\":\"04601234567890\",\"errors\":[{\"text\":\"Нет ТН "
               "ВЭД\"},{\"text\":\"Нет "
               "бренда\"}]},{\"gtin\":\"04601234567891\",\"errors\":[{\"text\":\"Нет фото\"}]}]}}}"_s.toUtf8()
            << u"Запрос отклонен по причине: "_s + crlf + u"Ошибки в карточках"_s + crlf +
                   u"04601234567890  Нет ТН ВЭД"_s + crlf + u"04601234567890  Нет бренда"_s + crlf +
                   u"04601234567891  Нет фото"_s + crlf;
        QTest::newRow("rejected without items")
            << 200
            << u"{\"result\":{\"status\":\"Rejected\",\"error_details\":{\"commonError\":\"Дубль\"}}}"_s
                   .toUtf8()
            << u"Запрос отклонен по причине: "_s + crlf + u"Дубль"_s + crlf;
        // Items is a number instead of a list; the common error must still be shown.
        QTest::newRow("rejected, items unreadable")
            << 200
            << u"{\"result\":{\"status\":\"Rejected\",\"error_details\":{\"commonError\":\"Дубль\",\"items\":7}}}"_s
                   .toUtf8()
            << u"Запрос отклонен по причине: "_s + crlf + u"Дубль"_s + crlf;
        QTest::newRow("unknown feed") << 404 << QByteArray("{}")
                                      << u"Не удалось получить статус фида, ошибка (404)"_s + crlf +
                                             u"Возможно этот фид создавался другой организацией"_s;
        // Code 0 is this table's mark for a request left without an answer; the test turns it into
        // noAnswer.
        QTest::newRow("no answer") << 0 << QByteArray()
                                   << u"Не удалось получить статус фида. Национальный каталог не доступен"_s;
    }
    void feedStatusText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        if (status == 0)
            http->noAnswer(u"GET"_s, u"/v3/feed-status"_s);
        else
            http->reply(u"GET"_s, u"/v3/feed-status"_s, status, answer);
        QCOMPARE(NK_ALL::FeedStatusText(u"feed-1"_s, kToken), message);
    }

    // A 200 answer that is not the catalogue's JSON says nothing of the feed: an error
    // with its code, not a feed waiting to be processed.
    void feedStatusOfAnUnreadableAnswer_data()
    {
        // Each row breaks the expected shape at another point: the JSON itself, the outer object,
        // result, or the type of status.
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("a page of text") << QByteArray("<html><body>Service Unavailable</body></html>");
        QTest::newRow("cut off") << QByteArray("{\"result\":{\"status\":\"Rece");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no result") << QByteArray(R"({"status":"Received"})");
        QTest::newRow("result not an object") << QByteArray(R"({"result":"Received"})");
        QTest::newRow("an array") << QByteArray(R"([{"result":{"status":"Received"}}])");
        QTest::newRow("no status") << QByteArray(R"({"result":{}})");
        // Error details without a status are not taken for a rejection.
        QTest::newRow("only error details")
            << QByteArray(R"({"result":{"error_details":{"commonError":"x"}}})");
        QTest::newRow("status null") << QByteArray(R"({"result":{"status":null}})");
        QTest::newRow("status a number") << QByteArray(R"({"result":{"status":3}})");
    }
    void feedStatusOfAnUnreadableAnswer()
    {
        QFETCH(QByteArray, answer);
        testsupport::HostileHttpServer server(testsupport::HostileHttpServer::Behaviour::Whole, answer);
        // Replaces the address written by init, so the call reaches this server, which returns the
        // bytes as they are, and not the fake catalogue.
        AppSettings::write(AppSettings::HostNationalCatalog, server.url());
        QCOMPARE(
            NK_ALL::FeedStatusText(u"feed-1"_s, kToken),
            u"Не удалось получить статус фида, ошибка (200)\r\nОтвет национального каталога не прочитан"_s);
        // An unreadable answer is not asked for a second time.
        QCOMPARE(server.requests(), 1);
    }

    void resultErrorsText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("two errors")
            << u"{\"result\":{\"errors\":[{\"message\":\"Первая\"},{\"message\":\"Вторая\"}]}}"_s
            << u"Первая\r\nВторая\r\n"_s;
        // Here result is a string holding JSON, so it has to be parsed once more to reach the
        // errors.
        QTest::newRow("result as a text")
            << u"{\"result\":\"{\\\"errors\\\":[{\\\"message\\\":\\\"Одна\\\"}]}\"}"_s << u"Одна\r\n"_s;
        QTest::newRow("empty list") << u"{\"result\":{\"errors\":[]}}"_s << QString();
        QTest::newRow("no list") << u"{\"result\":[]}"_s << QString();
        // Text that is not JSON gives the same empty string as an empty list; the result doesn't
        // say which it was.
        QTest::newRow("not JSON") << u"<html>502</html>"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void resultErrorsText()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QCOMPARE(NK_ALL::ResultErrorsText(answer), text);
    }

    void httpResultText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("200") << 200 << u"ОК"_s;
        QTest::newRow("304") << 304 << u"Страница не изменилась"_s;
        QTest::newRow("503") << 503 << u"Сервис недоступен. Повторите запрос позже"_s;
        // A code without a text of its own gets the general one.
        QTest::newRow("418") << 418 << u"Не известная ошибка"_s;
    }
    void httpResultText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(NK_ALL::HttpResultText(code), text);
    }

    // The feed-id file: the key is the time of writing, two feeds of one second share
    // it (the later id stays), another second adds a key.
    void feedIdFile()
    {
        QDateTime now(QDate(2026, 3, 5), QTime(14, 7, 31));
        // Captured by reference, so moving now forward below moves the client's clock as well.
        NK_ALL::setFeedClock([&now] { return now; });
        QVERIFY(NK_ALL::WriteFeedId(u"feed-a"_s));
        QVERIFY(NK_ALL::WriteFeedId(u"feed-b"_s));
        now = now.addSecs(1);
        QVERIFY(NK_ALL::WriteFeedId(u"feed-c"_s));
        // The file is read as code page 1251. Feed-a is gone because feed-b was written under the
        // same key, 14:07:31; one second later makes a second key.
        QCOMPARE(
            platform::fromCp1251(home->read(u"feed.ini"_s)),
            u"[active feed]\r\n05.03.2026_14:07:31__feed_id=feed-b\r\n05.03.2026_14:07:32__feed_id=feed-c\r\n"_s);
    }

    // Every catalogue record of the exchange log keeps the token and the apikey masked;
    // with the log option off nothing is written.
    void logMasksSecrets()
    {
        setApiKey(u"secret-apikey-123456"_s);
        catalogue->setApiKey(u"secret-apikey-123456"_s);
        catalogue->setDrafts({u"04601234500001"_s});
        NK_ALL::GenerateGtinsNK(1, kInn, kToken);
        // A request has been made by now, yet the log file must not exist.
        QVERIFY(!QFile::exists(home->file(u"GridLog.txt"_s)));

        SUZ_Unit::setLogEnabled(true);
        NK_ALL::GenerateGtinsNK(1, kInn, kToken);
        NK_ALL::Request r;
        // This URL already carries a key ending in 123456, while r.apikey ends in 654321. Both
        // have to be masked, the one in the address as well as the one in the field.
        r.url = http->baseUrl() + u"/v3/product?apikey=secret-apikey-123456&gtin=04601234567890"_s;
        r.auth = NK_ALL::Auth::ApiKeyAndBearer;
        r.token = kToken;
        r.apikey = u"secret-apikey-654321"_s;
        NK_ALL::Send(r);
        NK_ALL::PostFeed(u"[]"_s, kToken);
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(!log.contains(u"secret-apikey-123456"_s) && !log.contains(u"secret-apikey-654321"_s),
                 qPrintable(log));
        QVERIFY2(!log.contains(kToken), qPrintable(log));
        // Masking must leave the rest readable: method, address and parameter name are still in
        // the record.
        QVERIFY2(log.contains(u"Method: POST\r\nRequest: "_s + http->baseUrl() +
                              u"/v3/generate-gtins?quantity=1&apikey="_s),
                 qPrintable(log));
        QVERIFY(log.contains(u"Content-Type: application/json; charset=UTF-8\r\nConnection: keep-alive\r\n"
                             "Document: []\r\nHeaders: Authorization: Bearer "_s));
        // Three requests were sent after the log was switched on: a generation, the direct Send
        // and a feed. The generation before that left no record.
        QCOMPARE(log.count(u" --> "_s), 3);
        QCOMPARE(log.count(u" <-- "_s), 6);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
TEXTORIAN_TEST_MAIN(TestCatalogueClient)
#include "tst_catalogueclient.moc"
