/*
 * Drives the lookup of an organisation's name by its INN, and the probe for a reachable host,
 * against servers on this computer. The settings file ties the parts together: it tells the lookup
 * where to ask and with which token, and the name found is stored back in it under a section named
 * after the INN. So the lookup tests look at three things: the name returned, the number of
 * requests the service counted, and the entry left in the settings file. The service has to be up
 * before the settings are written, as they hold its address.
 */
#include "app/PartyLookup.h"
#include "common/MainHelpers.h"
#include "platform/IniFile.h"
#include "support/FakeHttpService.h"
#include "support/FakeSuggestions.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QTcpServer>

using namespace Qt::StringLiterals;
using testsupport::FakeHttpService;
using testsupport::RecordedRequest;

namespace {

const QString kPath = u"/suggestions/api/4_1/rs/findById/party"_s;
const QString kToken = u"0123456789abcdef0123456789abcdef01234567"_s;

// Holds two suggestions, so a lookup that took the last one, or joined them, would return Второй.
// The full name stands before the short one, so taking whichever name comes first would fail too.
// The names go in unescaped: quotes are fine in element text, but an & or < in an argument would
// break the XML.
QByteArray party(const QString& shortName, const QString& fullName)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><SuggestResponse><suggestions>"
            u"<value>ignored</value><data><inn>7707083893</inn><name>"
            u"<full_with_opf>"_s +
            fullName + u"</full_with_opf><short_with_opf>"_s + shortName +
            u"</short_with_opf><latin/></name></data></suggestions>"
            u"<suggestions><data><name><short_with_opf>Второй</short_with_opf></name></data></suggestions>"
            u"</SuggestResponse>"_s)
        .toUtf8();
}

} // namespace

class TestPartyLookup : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<FakeHttpService> svc;

    // Writes the address and the token together, because a lookup without a token sends nothing.
    void pointSettingsAt(const QString& base)
    {
        home->write(u"Textorian.ini"_s,
                    ("[Hosts]\r\nDaData=" + base + "\r\nDaDataToken=" + kToken + "\r\n").toUtf8());
    }
    QString cached(const QString& inn)
    {
        return MyIniFiles::TIniFile(home->file(u"Textorian.ini"_s))
            .ReadString(inn, u"short_name"_s, u"<none>"_s);
    }

private slots:
    // Runs before each data row as well, so every row has a new service whose request count starts
    // at 0.
    void init()
    {
        startSession();
        svc = std::make_unique<FakeHttpService>();
        pointSettingsAt(svc->baseUrl());
    }
    // Runs after each row, so the check on the prompt covers the whole class. Resetting svc again
    // is harmless where a test has already let it go.
    void cleanup()
    {
        // The lookup never shows a message, whatever happens.
        QCOMPARE(prompt->requests().size(), 0);
        endSession();
        svc.reset();
    }

    // The short name wins when it has text. An empty one and one of two blanks both give way to
    // the full name, so a test for emptiness alone would not do.
    void findsAndCachesTheName_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short name") << u"7707083893"_s
                                    << party(u"ПАО СБЕРБАНК"_s, u"ПУБЛИЧНОЕ АО \"СБЕРБАНК\""_s)
                                    << u"ПАО СБЕРБАНК"_s;
        QTest::newRow("no short name: full")
            << u"500100732259"_s << party(QString(), u"ИП Иванов Иван"_s) << u"ИП Иванов Иван"_s;
        QTest::newRow("blank short name: full")
            << u"7707083893"_s << party(u"  "_s, u"ООО \"Ромашка\""_s) << u"ООО \"Ромашка\""_s;
    }
    void findsAndCachesTheName()
    {
        QFETCH(QString, inn);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        testsupport::FakeSuggestions suggestions(*svc, kToken);
        suggestions.setParty(inn, answer);

        QCOMPARE(Shoes::SearchNameFromINN(inn), expected);
        // The INN must arrive at the service exactly as it was passed in, and in a single request.
        QCOMPARE(suggestions.queries(), QStringList{inn});
        QCOMPARE(svc->count(), 1);
        const RecordedRequest r = svc->last();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.path, kPath);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/xml"));
        QCOMPARE(r.header("Accept"), QByteArray("application/xml"));
        QCOMPARE(r.header("Authorization"), ("Token " + kToken).toUtf8());
        QCOMPARE(r.header("HTTPOptions"), QByteArray("[hoKeepOrigProtocol]"));
        QCOMPARE(r.header("Keep-Alive"), QByteArray("300"));
        QCOMPARE(r.body, ("<req><query>" + inn + "</query></req>\r\n").toUtf8());
        QCOMPARE(suggestions.bodies(), QList<QByteArray>{r.body});
        QCOMPARE(cached(inn), expected);

        // The second call answers from the settings file.
        QCOMPARE(Shoes::SearchNameFromINN(inn), expected);
        QCOMPARE(svc->count(), 1);
    }

    // All rows return an empty name but differ in what is stored. A refusal, a server error,
    // silence or a well-formed answer without suggestions leaves no entry; an answer with status
    // 200 that is not readable XML, or that has a suggestion without a name, leaves an empty one.
    void failuresGiveAnEmptyName_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("stored"); // "<none>": nothing stored
        QTest::newRow("not found") << 200 << QByteArray("<SuggestResponse/>") << u"<none>"_s;
        // The body holds a usable name, so the status alone has to decide.
        QTest::newRow("refused token") << 403 << party(u"ПАО"_s, u"ПАО"_s) << u"<none>"_s;
        QTest::newRow("server error") << 500 << QByteArray() << u"<none>"_s;
        QTest::newRow("no answer") << 0 << QByteArray() << u"<none>"_s;
        QTest::newRow("not XML") << 200 << QByteArray("{\"suggestions\":[]}") << QString();
        // Only the closing root tag is missing. The name stands before the break, yet a partly
        // read answer must not yield it.
        QTest::newRow("broken XML") << 200 << party(u"ПАО"_s, u"ПАО"_s).replace("</SuggestResponse>", "")
                                    << QString();
        QTest::newRow("no name element")
            << 200
            << QByteArray(
                   "<SuggestResponse><suggestions><data><inn>1</inn></data></suggestions></SuggestResponse>")
            << QString();
    }
    void failuresGiveAnEmptyName()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, stored);
        // Status 0 stands for a server that is not there. The port is read before the service
        // goes, and svc stays null afterwards, which is why the request count below is guarded.
        if (status == 0) {
            const int port = svc->port();
            svc.reset(); // nothing listens there now
            pointSettingsAt(u"http://127.0.0.1:%1"_s.arg(port));
        } else {
            svc->reply(u"POST"_s, kPath, status, answer, u"application/xml"_s);
        }
        QCOMPARE(Shoes::SearchNameFromINN(u"7707083893"_s), QString());
        if (svc)
            QCOMPARE(svc->count(), 1);
        QCOMPARE(cached(u"7707083893"_s), stored);
    }

    // Without the service's token nothing is sent, and the lookup stays silent.
    void noTokenSendsNothing()
    {
        home->write(u"Textorian.ini"_s, ("[Hosts]\r\nDaData=" + svc->baseUrl() + "\r\n").toUtf8());
        QCOMPARE(Shoes::SearchNameFromINN(u"7707083893"_s), QString());
        QCOMPARE(svc->count(), 0);
        QCOMPARE(cached(u"7707083893"_s), u"<none>"_s);
    }

    void cachedNameSendsNothing()
    {
        // There is no token here, so the name can only come from the stored entry. The UTF-8 byte
        // order mark, the Cyrillic letters and the quotes must not disturb the reading.
        home->write(u"Textorian.ini"_s,
                    ("[Hosts]\r\nDaData=" + svc->baseUrl() + "\r\n[7707083893]\r\nshort_name=ООО \"Кэш\"\r\n")
                        .toUtf8()
                        .prepend("\xEF\xBB\xBF"));
        QCOMPARE(Shoes::SearchNameFromINN(u"7707083893"_s), u"ООО \"Кэш\""_s);
        QCOMPARE(svc->count(), 0);
    }

    void invalidInnSendsNothing_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
        // The control digit of 7707083893 comes from the weights 2, 4, 10, 3, 5, 9, 4, 6, 8: the
        // sum is 267, and 267 mod 11 is 3. A final 4 is therefore wrong.
        QTest::newRow("wrong control digit") << u"7707083894"_s;
        // The first control digit, 5, is right. The second needs 141 mod 11 = 9, so the final 8
        // fails.
        QTest::newRow("12 digits, second control wrong") << u"500100732258"_s;
        QTest::newRow("11 digits") << u"77070838930"_s;
        QTest::newRow("letters") << u"77070A3893"_s;
        QTest::newRow("markup") << u"<q>7707</q>"_s;
        QTest::newRow("untrimmed") << u" 7707083893"_s;
    }
    void invalidInnSendsNothing()
    {
        QFETCH(QString, inn);
        // A good answer is ready, so an empty name with no request counted shows that the INN
        // itself was refused.
        svc->reply(u"POST"_s, kPath, 200, party(u"ПАО"_s, u"ПАО"_s), u"application/xml"_s);
        QCOMPARE(Shoes::SearchNameFromINN(inn), QString());
        QCOMPARE(svc->count(), 0);
    }

    void hostReachable()
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const quint16 open = listener.serverPort();
        QVERIFY(Shoes::HostReachable(u"127.0.0.1"_s, 500, open));
        // The same port is tried again with nobody listening, so only the listener makes the
        // difference.
        listener.close();
        QVERIFY(!Shoes::HostReachable(u"127.0.0.1"_s, 500, open));
    }

    void notAnAddressIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("host name") << u"localhost"_s;
        QTest::newRow("share path") << u"\\\\server\\share"_s;
        QTest::newRow("IPv6") << u"::1"_s;
        QTest::newRow("three parts") << u"127.0.1"_s;
        QTest::newRow("out of range") << u"127.0.0.256"_s;
        QTest::newRow("empty") << QString();
    }
    void notAnAddressIsRefusedAtOnce()
    {
        QFETCH(QString, address);
        // A listener waits on the port, so a row such as localhost cannot fail merely because
        // nobody answers. The limit of 8 s lies below the 10 s timeout and still leaves room for a
        // slow computer.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!Shoes::HostReachable(address, 10000, listener.serverPort()));
        QVERIFY(clock.elapsed() < 8000); // refused, not waited for the 10 s
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below it.
TEXTORIAN_TEST_MAIN(TestPartyLookup)
#include "tst_partylookup.moc"
