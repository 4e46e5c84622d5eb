/*
 * Runs two data-driven tests over one table of services, plus separate cases for a Cyrillic host
 * name and for the suggestions token. A table row pairs a Hosts accessor with its key in the
 * [Hosts] section of Textorian.ini and says whether the returned address must end in a slash. The
 * tests write that file into a temporary home and call the accessor again, so an address
 * remembered from an earlier read would fail them.
 */
#include "common/Hosts.h"
#include "platform/HttpRequest.h"
#include "platform/IniFile.h"
#include "support/FakeHttpService.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

namespace {

using Accessor = QString (*)();

struct Service
{
    const char* name;
    Accessor get;
    const char* key;
    bool root; // relative paths are appended
};

const Service kServices[] = {
    {"True API", &Hosts::TrueApi, "TrueApi", false},
    {"order station", &Hosts::OrderStation, "SUZ", false},
    {"national catalogue", &Hosts::NationalCatalogue, "NationalCatalog", false},
    {"EDO lite", &Hosts::EdoLite, "EDO", false},
    {"operator site", &Hosts::OperatorSite, "OperatorSite", false},
    {"suggestions", &Hosts::Suggestions, "DaData", false},
    {"WB marketplace", &Hosts::WbMarketplace, "WbMarketplace", true},
    {"WB content", &Hosts::WbContent, "WbContent", true},
    {"WB common", &Hosts::WbCommon, "WbCommon", true},
    {"WB analytics", &Hosts::WbAnalytics, "WbAnalytics", true},
    {"OZON", &Hosts::Ozon, "Ozon", true},
    {"medical registry", &Hosts::MedicalRegistry, "MedRegistry", false},
    {"maps", &Hosts::Maps, "Maps", false},
    {"update site", &Hosts::UpdateSite, "UpdateSite", false},
};

} // namespace

// Lets a function pointer travel through the test data table; the macro specialises a global Qt
// template, so it has to stand outside the namespace.
Q_DECLARE_METATYPE(Accessor)

class TestHosts : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

private slots:
    // Qt Test calls this before each data row, so a settings file written by one row is gone for
    // the next.
    void init() { home = std::make_unique<testsupport::TempHome>(); }
    void cleanup() { home.reset(); }

    void defaultsAndOverrides_data()
    {
        QTest::addColumn<Accessor>("get");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("root");
        for (const Service& s : kServices)
            QTest::newRow(s.name) << s.get << QString::fromLatin1(s.key) << s.root;
    }
    void defaultsAndOverrides()
    {
        QFETCH(Accessor, get);
        QFETCH(QString, key);
        QFETCH(bool, root);

        // Without a settings file: a production HTTPS address, ASCII, in the accessor's form.
        const QString production = get();
        QVERIFY2(production.startsWith(u"https://"_s), qPrintable(production));
        QVERIFY(!production.contains(u"127.0.0.1"_s));
        for (const QChar c : production)
            QVERIFY2(c.unicode() < 0x80, qPrintable(production));
        QCOMPARE(production.endsWith(u'/'), root);

        // A blank value counts as missing.
        home->write(u"Textorian.ini"_s, "[Hosts]\r\n" + key.toLatin1() + "=  \r\n");
        QCOMPARE(get(), production);

        // A value of the settings file wins, trimmed and brought into the accessor's form.
        home->write(u"Textorian.ini"_s,
                    "[hosts]\r\n" + key.toLower().toLatin1() + "= http://127.0.0.1:8080/ \r\n");
        // Section and key were written in lower case, so the lookup has to ignore case. The
        // written slash is dropped for a non-root service and kept single for a root one.
        QCOMPARE(get(), root ? u"http://127.0.0.1:8080/"_s : u"http://127.0.0.1:8080"_s);
        home->write(u"Textorian.ini"_s, "[Hosts]\r\n" + key.toLatin1() + "=http://127.0.0.1:8080/api\r\n");
        QCOMPARE(get(), root ? u"http://127.0.0.1:8080/api/"_s : u"http://127.0.0.1:8080/api"_s);
    }

    // One call points a service at a fake; the rest of the settings file stays.
    void pointHostAtFake_data() { defaultsAndOverrides_data(); }
    void pointHostAtFake()
    {
        QFETCH(Accessor, get);
        QFETCH(QString, key);
        QFETCH(bool, root);

        // TipGrid and DaDataToken are bystanders: pointHostAt must add its key without losing
        // another section or a neighbour in [Hosts].
        home->write(u"Textorian.ini"_s, "[Main]\r\nTipGrid=KM\r\n[Hosts]\r\nDaDataToken=abc\r\n");
        testsupport::FakeHttpService fake;
        fake.reply(u"GET"_s, u"/ping"_s, 200, "pong");
        home->pointHostAt(key, fake);
        QCOMPARE(get(), root ? fake.baseUrl() + u'/' : fake.baseUrl());
        platform::HttpRequest http;
        // Both forms request the same /ping: a root address brings the slash itself, the others
        // need it in the path.
        QVERIFY(http.HTTPMethod(u"GET"_s, get() + (root ? u"ping"_s : u"/ping"_s)));
        QCOMPARE(http.ResponseBody, QByteArray("pong"));

        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        QCOMPARE(ini.ReadString(u"Main"_s, u"TipGrid"_s, {}), u"KM"_s);
        QCOMPARE(Hosts::SuggestionsToken(), u"abc"_s);
    }

    void internationalHostBecomesAscii()
    {
        // The catalogue's production host is a Cyrillic domain.
        QCOMPARE(Hosts::NationalCatalogue(),
                 u"https://xn--80aqu.xn----7sbabas4ajkhfocclk9d3cvfsa.xn--p1ai"_s);
        // The byte order mark stands directly before [Hosts], so the section is found only if the
        // reader skips it. Each label is then encoded on its own: пример gives xn--e1afmkfd, рф
        // gives xn--p1ai.
        home->write(
            u"Textorian.ini"_s,
            u"[Hosts]\r\nNationalCatalog=https://апи.пример.рф\r\n"_s.toUtf8().prepend("\xEF\xBB\xBF"));
        QCOMPARE(Hosts::NationalCatalogue(), u"https://xn--80aqu.xn--e1afmkfd.xn--p1ai"_s);
    }

    void suggestionTokenIsASetting()
    {
        QCOMPARE(Hosts::SuggestionsToken(), QString());
        home->write(u"Textorian.ini"_s,
                    "[Hosts]\r\nDaDataToken= 0123456789abcdef0123456789abcdef01234567 \r\n");
        QCOMPARE(Hosts::SuggestionsToken(), u"0123456789abcdef0123456789abcdef01234567"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestHosts)
#include "tst_hosts.moc"
