/*
 * Checks both directions of the suggestion exchange as pure text, without a network: RequestBody
 * turns a query into an XML body, and ParseAnswer turns an XML answer into a hash from element
 * path to text. The parse rows cover which suggestion and which repeated element win, and the
 * limits on size, depth and number of paths.
 */
#include "common/Suggestions.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Fields = QHash<QString, QString>;
// The optional keeps two outcomes apart: an empty hash is a well-formed answer without a
// suggestion, no value is an answer that was refused.
Q_DECLARE_METATYPE(std::optional<Fields>)

class TestSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void body_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("INN") << u"7707083893"_s << QByteArray("<req><query>7707083893</query></req>\r\n");
        // Double quotes, angle brackets and the ampersand are escaped; the apostrophe stays, and
        // Cyrillic goes out as UTF-8.
        QTest::newRow("markup escaped")
            << u"ул \"Мира\" <2> & 'к'"_s
            << u"<req><query>ул &quot;Мира&quot; &lt;2&gt; &amp; 'к'</query></req>\r\n"_s.toUtf8();
    }
    void body()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QCOMPARE(Suggestions::RequestBody(query), body);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Fields>>("expected");
        // A parent's value joins all text beneath it, so data holds 1, 2 and the name in a row.
        // For a repeated path the first element wins, hence kpp is 1, and ogrn from the second
        // suggestion is absent.
        QTest::newRow("first suggestion, first element of a path")
            << u"<?xml version=\"1.0\"?><SuggestResponse><suggestions><data><kpp>1</kpp><kpp>2</kpp>"
               u"<name><full_with_opf>ООО &quot;А&quot;</full_with_opf></name></data></suggestions>"
               u"<suggestions><data><ogrn>3</ogrn></data></suggestions></SuggestResponse>"_s
            << std::optional<Fields>(Fields{{u"data"_s, u"12ООО \"А\""_s},
                                            {u"data/kpp"_s, u"1"_s},
                                            {u"data/name"_s, u"ООО \"А\""_s},
                                            {u"data/name/full_with_opf"_s, u"ООО \"А\""_s}});
        QTest::newRow("no suggestion") << u"<SuggestResponse/>"_s << std::optional<Fields>(Fields{});
        QTest::newRow("suggestions below the top level do not count")
            << u"<SuggestResponse><x><suggestions><a>1</a></suggestions></x></SuggestResponse>"_s
            << std::optional<Fields>(Fields{});
        // The fields of the first suggestion are complete before the unclosed b, yet must not be
        // returned: the rest of the answer has to be read too.
        QTest::newRow("not well-formed after the first suggestion")
            << u"<SuggestResponse><suggestions><a>1</a></suggestions><b></SuggestResponse>"_s
            << std::optional<Fields>();
        QTest::newRow("not XML") << u"{\"suggestions\":[]}"_s << std::optional<Fields>();
        QString deep = u"<SuggestResponse><suggestions>"_s;
        // Together with the two wrapping elements this nests kMaxDepth + 2 levels.
        for (int i = 0; i < Suggestions::kMaxDepth; ++i)
            deep += u"<d>"_s;
        for (int i = 0; i < Suggestions::kMaxDepth; ++i)
            deep += u"</d>"_s;
        QTest::newRow("too deep") << deep + u"</suggestions></SuggestResponse>"_s << std::optional<Fields>();
        QString wide = u"<SuggestResponse><suggestions>"_s;
        // The <= makes one field more than kMaxFields, and the number in the name keeps each path
        // distinct, since repeats would share one entry.
        for (int i = 0; i <= Suggestions::kMaxFields; ++i)
            wide += u"<f%1/>"_s.arg(i);
        QTest::newRow("too many paths")
            << wide + u"</suggestions></SuggestResponse>"_s << std::optional<Fields>();
        // A blank takes one byte in UTF-8, so this is exactly one byte over the limit.
        QTest::newRow("too long") << QString(Suggestions::kMaxBytes + 1, u' ') << std::optional<Fields>();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Fields>, expected);
        QCOMPARE(Suggestions::ParseAnswer(text), expected);
    }
};

TEXTORIAN_TEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
