#include "platform/JsonText.h"
#include "support/Bounded.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

// The one parse routine of answers: JSON nested deeper than the limit is refused
// before any value is built, brackets inside strings do not count.
class TestJsonText : public QObject
{
    Q_OBJECT

    static QString nested(int depth, const QString& inner = u"1"_s)
    {
        return QString(depth, u'[') + inner + QString(depth, u']');
    }

private slots:
    void depthLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const int limit = platform::jsontext::kMaxDepth;
        QTest::newRow("at the limit") << nested(limit) << true;
        QTest::newRow("one past the limit") << nested(limit + 1) << false;
        QTest::newRow("objects past the limit")
            << QString(limit, u'[') + u"{\"a\":1}"_s + QString(limit, u']') << false;
        QTest::newRow("brackets inside a string") << u"{\"a\":\""_s + QString(5000, u'[') + u"\"}"_s << true;
        QTest::newRow("escaped quote keeps the string open") << u"[\"\\\"[[[[\"]"_s << true;
        QTest::newRow("80,000 deep") << nested(80000) << false;
        QTest::newRow("not JSON") << u"{\"a\":"_s << false;
    }
    void depthLimit()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        testsupport::BoundedRun run;
        QCOMPARE(platform::jsontext::parse(text).has_value(), accepted);
        QCOMPARE(!platform::jsontext::parseOrDiscarded(text).is_discarded(), accepted);
        QCOMPARE(platform::jsontext::accept(text), accepted);
        bool threw = false;
        try {
            // Writing the value back is what recursed once per level.
            (void)platform::jsontext::parseOrThrow(text).dump();
        } catch (const nlohmann::json::parse_error&) {
            threw = true;
        }
        QCOMPARE(threw, !accepted);
        TEXTORIAN_VERIFY_BOUNDED(run, 2000, 32);
    }
};

TEXTORIAN_TEST_MAIN(TestJsonText)
#include "tst_jsontext.moc"
