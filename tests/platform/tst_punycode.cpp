#include "platform/HttpRequest.h"
#include "platform/PunyCode.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

// The catalogue's host goes out in its ASCII form, converted as written: each label by
// RFC 3492 without IDNA's case mapping. Python's own "punycode" codec is the
// independent reference.
class TestPunyCode : public QObject
{
    Q_OBJECT

private slots:
    void matchesPythonCodec()
    {
        const QStringList hosts{
            u"127.0.0.1"_s,
            u"Api.Example.COM"_s,
            u"апи.национальный-каталог.рф"_s,
            u"api.пример.рф"_s,
            u"АПИ.Национальный-Каталог.РФ"_s,
            u"mixed-лейбл-2.рф"_s,
            u"ü.δοκιμή.例え.テスト"_s,
            u"😀smile.рф"_s,
            u"a..b."_s,
        };
        QString error;
        const QJsonDocument reference =
            testsupport::runPythonJson(u"catalogue/punycode_hosts.py"_s, hosts, &error);
        QVERIFY2(reference.isArray(), qPrintable(error));
        const QJsonArray expected = reference.array();
        QCOMPARE(expected.size(), hosts.size());
        for (int i = 0; i < hosts.size(); ++i)
            QCOMPARE(PunyCode::HostToPunycode(hosts[i]), expected[i].toString());
        // The catalogue's production host, as the address table shows it.
        QCOMPARE(PunyCode::HostToPunycode(u"апи.национальный-каталог.рф"_s),
                 u"xn--80aqu.xn----7sbabas4ajkhfocclk9d3cvfsa.xn--p1ai"_s);
    }

    // An encoder overflow leaves the label as it was; the other labels are converted.
    void overflowCopiesLabel()
    {
        // 5000 basic characters before one of the highest code point: the first delta
        // is beyond 32 bits.
        const QString huge = QString(5000, u'a') + QString::fromUcs4(U"\U0010FFFF");
        QVERIFY(!PunyCode::EncodeLabel(huge).has_value());
        QCOMPARE(PunyCode::HostToPunycode(huge + u".рф"_s), huge + u".xn--p1ai"_s);
    }

    // Capitals are encoded as written, not folded: the URL's host differs from the
    // lower-case one's.
    void urlHostKeepsCase()
    {
        const QString upper = asciiHost(u"https://АПИ.рф/v3/feed"_s);
        const QString lower = asciiHost(u"https://апи.рф/v3/feed"_s);
        QCOMPARE(lower, u"xn--80aqu.xn--p1ai"_s);
        QCOMPARE(upper.toLower(), PunyCode::HostToPunycode(u"АПИ.рф"_s).toLower());
        QVERIFY(upper != lower);
    }

private:
    static QString asciiHost(const QString& url)
    {
        return QUrl(platform::HttpRequest::asciiUrl(url)).host(QUrl::FullyEncoded);
    }
};

TEXTORIAN_TEST_MAIN(TestPunyCode)
#include "tst_punycode.moc"
