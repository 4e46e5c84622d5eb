/*
 * Checks the requests built and the answers read for places of activity, by running the real
 * functions and comparing exact strings. Some tests go through a local HTTP server: a temporary
 * home gets settings that point a host name at it, then the call is made and its Answer, a code
 * with a text, is passed to a reader function. Others need no server and hand a body builder or a
 * reader fixed values from a data table. Qt Test pairs each slot with the _data slot of the same
 * name and runs it once per row, in a fresh set of local objects.
 */
#include "documents/PlacesOfActivity.h"
#include "support/FakeHttpService.h"
#include "support/FakePlaces.h"
#include "support/FakeSuggestions.h"
#include "support/HostileHttpServer.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using namespace PlacesOfActivity;

namespace {
const QString kFias = u"0c5b2444-70a0-4932-980c-b4dc0d3f02b5"_s;
const QString kToken = u"0123456789abcdef0123456789abcdef01234567"_s;
} // namespace

// The places of activity against the fake True API and suggestion service: the list
// and the registration of a place, the FIAS id of an address, the VETIS places.
class TestPlacesOfActivity : public QObject
{
    Q_OBJECT

private slots:
    // Three places, the second without a KPP, come back in order with their blanks;
    // the list is asked for the group with the operator token.
    void listOfPlaces()
    {
        // Locals are destroyed in reverse order, so the fake places go before the HTTP service
        // they were built on, and the home goes last.
        testsupport::TempHome home;
        testsupport::FakeHttpService http;
        testsupport::FakePlaces places(http, [](const QString& t) { return t == u"tok"_s; });
        home.pointHostAt(u"TrueApi"_s, http);
        places.setPlaces(u"radio"_s,
                         json::array({json{{"fiasId", "f1"}, {"address", "Москва"}, {"kpp", "770701001"}},
                                      json{{"fiasId", "f2"}, {"address", "Тверь"}},
                                      json{{"address", "Псков"}, {"kpp", "600101001"}}}));
        const Answer a = GetModList(u"tok"_s, u"radio"_s, false);
        QCOMPARE(a.code, 200);
        const QList<Place> list = placesOf(a.text);
        QCOMPARE(list.size(), 3);
        // A null and an empty QString compare equal, so a missing key may be read as either.
        QCOMPARE(list[1].kpp, QString());
        QCOMPARE(list[2].fiasId, QString());
        QCOMPARE(list[2].address, u"Псков"_s);
        QCOMPARE(http.last().query, u"productGroups=radio"_s);

        // The token check given to the fake accepts just "tok", so "other" brings a 401 whose body
        // carries the message.
        const Answer refused = GetModList(u"other"_s, u"radio"_s, false);
        QCOMPARE(refused.code, 401);
        QCOMPARE(errorMessageOf(refused.text), u"Токен недействителен"_s);
        // JSON cut off in the middle must give an empty list; an exception escaping here would
        // fail the test.
        QVERIFY(placesOf(u"{\"result\":"_s).isEmpty());
    }

    void addBodies_data()
    {
        // Column names and types must match the QFETCH calls in addBodies, or the run aborts.
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<QString>("fias");
        QTest::addColumn<QString>("expected");
        // The body is compared as text, so key order (productGroup, kpp, fiasId) and the lack of
        // spaces matter. The + binds tighter than <<, so the joined pieces form one column value.
        QTest::newRow("organisation")
            << u"770701001"_s << kFias
            << u"{\"mods\":[{\"productGroup\":[\"radio\"],\"kpp\":\"770701001\",\"fiasId\":\""_s + kFias +
                   u"\"}]}"_s;
        // An empty FIAS id drops its key altogether instead of sending "fiasId":"".
        QTest::newRow("organisation without FIAS id")
            << u"770701001"_s << QString()
            << u"{\"mods\":[{\"productGroup\":[\"radio\"],\"kpp\":\"770701001\"}]}"_s;
        // An empty KPP is left out in the same way.
        QTest::newRow("individual") << QString() << kFias
                                    << u"{\"mods\":[{\"productGroup\":[\"radio\"],\"fiasId\":\""_s + kFias +
                                           u"\"}]}"_s;
    }
    void addBodies()
    {
        QFETCH(QString, kpp);
        QFETCH(QString, fias);
        QFETCH(QString, expected);
        QCOMPARE(addBody(u"radio"_s, kpp, fias), expected);
    }

    void addAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        // HTTP 200 alone is not success: the entry inside results must carry code 201 and a count
        // of 1.
        QTest::newRow("added") << 200 << u"{\"results\":[{\"code\":201,\"count\":1}]}"_s << true << QString();
        QTest::newRow("group error") << 200
                                     << u"{\"results\":[{\"code\":200,\"groupDescription\":\"Уже есть\"}]}"_s
                                     << false << u"Ошибка: Уже есть"_s;
        // An empty results list and a body that is not JSON end in the same message.
        QTest::newRow("empty results")
            << 200 << u"{\"results\":[]}"_s << false << u"Ошибка создания МОД. Попробуйте еще раз"_s;
        QTest::newRow("not JSON") << 200 << u"<html>"_s << false
                                  << u"Ошибка создания МОД. Попробуйте еще раз"_s;
        // With no description to show, the whole raw answer is put into the message.
        QTest::newRow("201 with count 0: its text is shown")
            << 200 << u"{\"results\":[{\"code\":201,\"count\":0}]}"_s << false
            << u"Ответ на добавление МОД: {\"results\":[{\"code\":201,\"count\":0}]}"_s;
        // On an HTTP error the code goes in brackets and error_message follows directly, with no
        // space.
        QTest::newRow("refused") << 400 << u"{\"error_message\":\"Неверный КПП\"}"_s << false
                                 << u"Ошибка (400).Неверный КПП"_s;
        // Code 0 with an empty text stands for a request that got no answer.
        QTest::newRow("no answer") << 0 << QString() << false
                                   << u"Сервер честного знака не доступен, попробуйте позже"_s;
    }
    void addAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const Added a = readAddAnswer({code, text});
        QCOMPARE(a.ok, ok);
        QCOMPARE(a.message, message);
    }

    // A registration answer whose numbers no type holds, or that are no whole
    // numbers, is refused with a message: not read as a code it never was.
    void addAnswerNumbers_data()
    {
        // Bytes, not a QString, because the value is spliced unchanged into the HTTP body.
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const QString refused = u"Ошибка создания МОД: недопустимое число в ответе"_s;
        QTest::newRow("added") << QByteArray(R"({"code":201,"count":1})") << true << QString();
        // 201.0 has a fraction part of zero, so it counts as the whole number 201.
        QTest::newRow("whole float") << QByteArray(R"({"code":201.0,"count":1})") << true << QString();
        QTest::newRow("code 2e67") << QByteArray(R"({"code":2e67,"count":1})") << false << refused;
        // Cutting off the fraction would give 201 and report a place as added.
        QTest::newRow("code 201.5") << QByteArray(R"({"code":201.5,"count":1})") << false << refused;
        QTest::newRow("count 1e300") << QByteArray(R"({"code":201,"count":1e300})") << false << refused;
        // This is 2^64-1: it fits an unsigned 64-bit integer but not a signed one, where a plain
        // conversion would give -1.
        QTest::newRow("count beyond 64 bits")
            << QByteArray(R"({"code":201,"count":18446744073709551615})") << false << refused;
    }
    void addAnswerNumbers()
    {
        QFETCH(QByteArray, result);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        testsupport::TempHome home;
        // For the first row the served body becomes {"results":[{"code":201,"count":1}]}.
        testsupport::HostileHttpServer server(testsupport::HostileHttpServer::Behaviour::Whole,
                                              R"({"results":[)" + result + "]}");
        // The port is known only once the server exists, and the setting must be in place before
        // addMod sends its request.
        home.write(u"Textorian.ini"_s, (u"[Hosts]\r\nTrueApi="_s + server.url() + u"\r\n"_s).toLatin1());
        const Answer a = addMod(u"tok"_s, addBody(u"radio"_s, u"770701001"_s, kFias), false);
        // The transport must succeed first, so that a refusal below comes from the numbers in the
        // body.
        QCOMPARE(a.code, 200);
        const Added added = readAddAnswer(a);
        QCOMPARE(added.ok, ok);
        QCOMPARE(added.message, message);
    }

    // The address goes into <query> through the XML writer, the token from the
    // settings; a wrong token is refused, an unknown address gets no suggestion.
    void suggestion()
    {
        testsupport::TempHome home;
        testsupport::FakeHttpService http;
        testsupport::FakeSuggestions svc(http, kToken);
        home.write(u"Textorian.ini"_s,
                   (u"[Hosts]\r\nDaData="_s + http.baseUrl() + u"\r\nDaDataToken="_s + kToken + u"\r\n"_s)
                       .toLatin1());
        // The address holds <, > and &, the characters that would break the XML if written
        // unescaped.
        const QString address = u"г Москва, ул <Тверская> & 1"_s;
        svc.setAddress(address, testsupport::FakeSuggestions::addressAnswer(kFias, address));
        // The expected bytes are UTF-8, with < as &lt;, > as &gt; and & as &amp;, and the body
        // ends in CRLF.
        QCOMPARE(
            suggestBody(address),
            QByteArray(
                "<req><query>\xd0\xb3 \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0, \xd1\x83\xd0\xbb "
                "&lt;\xd0\xa2\xd0\xb2\xd0\xb5\xd1\x80\xd1\x81\xd0\xba\xd0\xb0\xd1\x8f&gt; &amp; "
                "1</query></req>\r\n"));
        const Answer a = suggestAddress(address);
        QCOMPARE(a.code, 200);
        // The flag tells an answer that could not be parsed from a valid one without an id; both
        // give no usable id.
        bool parsed = false;
        QCOMPARE(fiasIdOf(a.text, parsed), kFias);
        QVERIFY(parsed);
        // The fake saw the address with its escapes undone. This is checked before the next
        // request, while one query is expected.
        QCOMPARE(svc.queries(), QStringList{address});
        QCOMPARE(suggestAddress(u"Нигде"_s).text, u"<SuggestResponse/>"_s);

        // The elements are never closed. The flag was true before this call, so it must be
        // actively reset to false.
        fiasIdOf(u"<SuggestResponse><suggestions>"_s, parsed);
        QVERIFY(!parsed);
        // Well-formed XML without a FIAS id gives an empty string but sets the flag back to true.
        QCOMPARE(fiasIdOf(u"<r><suggestions><data><inn>1</inn></data></suggestions></r>"_s, parsed),
                 QString());
        QVERIFY(parsed);

        // Rewriting the settings between two calls must affect the second one: a token kept from
        // the first would not bring the 403.
        home.write(u"Textorian.ini"_s,
                   (u"[Hosts]\r\nDaData="_s + http.baseUrl() + u"\r\nDaDataToken=wrong\r\n"_s).toLatin1());
        QCOMPARE(suggestAddress(address).code, 403);
    }

    void vetisAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("guids");
        QTest::addColumn<QString>("message");
        // Group 3 is dropped and the order of the rest is kept; v3 stays although it has no
        // address or kpp.
        QTest::newRow("group 17 only")
            << 200
            << u"{\"manufactureInfo\":[{\"groupId\":17,\"vetisGuid\":\"v1\",\"address\":\"a1\",\"kpp\":"
               u"\"k1\"},"
               u"{\"groupId\":3,\"vetisGuid\":\"v2\"},{\"groupId\":17,\"vetisGuid\":\"v3\"}]}"_s
            << true << QStringList{u"v1"_s, u"v3"_s} << QString();
        QTest::newRow("none")
            << 200 << u"{\"manufactureInfo\":[]}"_s << false << QStringList()
            << u"ОШИБКА! Отправка отчета не возможна\r\nМеста осуществления деятельности не "
               u"найдены\r\nДобавьте их в личном кабинете честного знака"_s;
        // Global errors come before field errors, and each one ends with CRLF, the last included.
        QTest::newRow("refused")
            << 400 << u"{\"globalErrors\":[{\"error\":\"e1\"}],\"fieldErrors\":[{\"fieldError\":\"f1\"}]}"_s
            << false << QStringList() << u"Ошибка (400) при выполнении запроса: \r\ne1\r\nf1\r\n"_s;
        // Code 0 again means no answer, but the wording differs from the one readAddAnswer gives.
        QTest::newRow("no answer") << 0 << QString() << false << QStringList()
                                   << u"Сервер честного знака не отвечает или отсутствует интернет"_s;
    }
    void vetisAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QStringList, guids);
        QFETCH(QString, message);
        const VetisResult r = readVetisAnswer({code, text});
        QCOMPARE(r.found, found);
        QStringList got;
        // The GUIDs are gathered in list order, so one comparison checks both the filter and the
        // order.
        for (const VetisPlace& p : r.places)
            got << p.vetisGuid;
        QCOMPARE(got, guids);
        QCOMPARE(r.message, message);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc file has to be included below it for its
// meta-object code to be built.
TEXTORIAN_TEST_MAIN(TestPlacesOfActivity)
#include "tst_placesofactivity.moc"
