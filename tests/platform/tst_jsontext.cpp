#include "platform/JsonNumber.h"
#include "platform/JsonText.h"
#include "platform/JsonWriter.h"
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

    // A number of an answer is taken only when its type holds it; a value beyond the
    // type is refused, never converted (its conversion has no defined result).
    void wholeNumber_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("asInt");    // read into an int
        QTest::addColumn<bool>("asInt64");  // read into a 64-bit number
        QTest::addColumn<qint64>("number"); // what both read when they take it
        QTest::newRow("integer") << QByteArray("201") << true << true << qint64(201);
        QTest::newRow("negative") << QByteArray("-7") << true << true << qint64(-7);
        QTest::newRow("whole float") << QByteArray("201.0") << true << true << qint64(201);
        QTest::newRow("text of a number") << QByteArray("\" 12 \"") << true << true << qint64(12);
        QTest::newRow("fraction") << QByteArray("201.5") << false << false << qint64(0);
        QTest::newRow("2e67") << QByteArray("2e67") << false << false << qint64(0);
        QTest::newRow("1e300") << QByteArray("-1e300") << false << false << qint64(0);
        QTest::newRow("beyond int") << QByteArray("3000000000") << false << true << qint64(3000000000);
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << false << true
                                   << std::numeric_limits<qint64>::max();
        QTest::newRow("unsigned beyond int64")
            << QByteArray("18446744073709551615") << false << false << qint64(0);
        QTest::newRow("text beyond int64")
            << QByteArray("\"99999999999999999999\"") << false << false << qint64(0);
        QTest::newRow("text of a float") << QByteArray("\"2e67\"") << false << false << qint64(0);
        QTest::newRow("true") << QByteArray("true") << false << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << false << qint64(0);
        QTest::newRow("object") << QByteArray("{}") << false << false << qint64(0);
    }
    void wholeNumber()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, asInt);
        QFETCH(bool, asInt64);
        QFETCH(qint64, number);
        const nlohmann::json v = platform::jsontext::parseOrDiscarded(value);
        QVERIFY(!v.is_discarded());
        int i = -42;
        QCOMPARE(platform::jsontext::wholeNumber(v, i), asInt);
        QCOMPARE(qint64(i), asInt ? number : qint64(-42));
        qint64 l = -42;
        QCOMPARE(platform::jsontext::wholeNumber(v, l), asInt64);
        QCOMPARE(l, asInt64 ? number : qint64(-42));
    }

    // Documents write their string values through one routine: whatever the text,
    // the bytes are those of the JSON library's writer, and they read back as the text.
    void quotedAsTheWriterWrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"0104600439931256215Qwerty"_s;
        QTest::newRow("cyrillic") << u"Розничная реализация"_s;
        QTest::newRow("quote and backslash") << u"a\"b\\c"_s;
        QTest::newRow("control characters") << u"a\tb\u0001\r\n"_s;
        QTest::newRow("group separator") << u"010460\u001D91EE06"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("delete is not escaped") << u"a\u007Fb"_s;
    }
    void quotedAsTheWriterWrites()
    {
        QFETCH(QString, text);
        const std::string written = platform::jsonQuoted(text);
        QCOMPARE(written, nlohmann::json(text.toStdString()).dump());
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(written).get<std::string>()), text);
    }

    // A lone surrogate cannot be written as UTF-8: it is replaced, never a throw or
    // broken JSON.
    void loneSurrogateIsReplaced()
    {
        const QString text = u"a"_s + QChar(0xD800) + u"b"_s;
        const std::string written = platform::jsonQuoted(text);
        QVERIFY(nlohmann::json::accept(written));
    }

    // The object writer: members, a list of whole elements and of field-by-field
    // elements, in order, as one JSON text.
    void objectWriter()
    {
        platform::JsonObjectWriter w;
        w.member("inn", u"7700000000"_s);
        w.beginList("products", 64);
        w.beginElement();
        w.field("cis", u"01\"x"_s);
        w.fieldText("n", "5");
        w.endElement();
        w.element(nlohmann::ordered_json{{"gtin", "046"}});
        w.endList();
        w.memberJson("empty", nlohmann::ordered_json::array());
        w.beginList("none");
        w.endList();
        const QByteArray expected = "{\"inn\":\"7700000000\",\"products\":[{\"cis\":\"01\\\"x\",\"n\":5},"
                                    "{\"gtin\":\"046\"}],\"empty\":[],\"none\":[]}";
        QCOMPARE(w.finish(), expected);
    }
};

TEXTORIAN_TEST_MAIN(TestJsonText)
#include "tst_jsontext.moc"
