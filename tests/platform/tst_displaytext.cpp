#include "platform/DisplayText.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The shortest of a few runs, so that a busy machine's pauses do not count.
qint64 fastestNs(const QString& page)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString text = platform::pageText(page);
        best = std::min(best, timer.nsecsElapsed());
        Q_UNUSED(text);
    }
    return best;
}

} // namespace

// The words of a server's HTML page as a message shows them.
class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void pageWords_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("words");
        QTest::newRow("gateway page")
            << u"<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad "
               u"Gateway</h1></center><hr><center>nginx</center></body></html>"_s
            << u"502 Bad Gateway nginx"_s;
        QTest::newRow("title when the body has no words")
            << u"<html><head><title>Доступ &amp; запрет</title></head><body> </body></html>"_s
            << u"Доступ & запрет"_s;
        QTest::newRow("title without a head")
            << u"<title>Ошибка</title><script>var a = '<b>';</script><style>p{}</style>"_s << u"Ошибка"_s;
        QTest::newRow("entities and references")
            << u"<p>&lt;a&gt; &quot;x&quot; &apos;y&apos;&nbsp;&#1071;&#x44F; &#0; &#xD800; &bogus; & ;</p>"_s
            << u"<a> \"x\" 'y' Яя &#0; &#xD800; &bogus; & ;"_s;
        QTest::newRow("reference beyond ten characters")
            << u"<p>&#00000065; &#000000065;</p>"_s << u"A &#000000065;"_s;
        QTest::newRow("ampersands without a semicolon")
            << u"<p>a & b && c &amp d</p>"_s << u"a & b && c &amp d"_s;
        QTest::newRow("comment and line breaks")
            << u"<div>one<!-- <b>two</b> -->\r\n\tthree</div>"_s << u"one three"_s;
        QTest::newRow("unclosed title inside the head") << u"<html><head><title>Нет"_s << QString();
        QTest::newRow("nested unclosed titles") << u"<title><title>x"_s << u"x"_s;
    }
    void pageWords()
    {
        QFETCH(QString, page);
        QFETCH(QString, words);
        QCOMPARE(platform::pageText(page), words);
    }

    // A page of many things that each start a search (an "&" without ";", a head before a
    // title far below, titles that never close) takes time in proportion to its size:
    // eight times the page, about eight times the time, never the sixty-four times a
    // search to the page's end for each of them would take.
    void timeGrowsWithThePage_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("end");
        QTest::newRow("ampersands") << u"&"_s << QString();
        QTest::newRow("ampersands among words") << u"a& "_s << u";"_s;
        QTest::newRow("heads before a far title") << u"<head></head>"_s << u"<title>x</title>"_s;
        QTest::newRow("titles that never close") << u"<title>"_s << QString();
    }
    void timeGrowsWithThePage()
    {
        QFETCH(QString, unit);
        QFETCH(QString, end);
        const qsizetype small = 32 * 1024;
        const auto page = [&](qsizetype chars) {
            return u"<p>"_s + unit.repeated(chars / unit.size()) + end;
        };
        const QString smallPage = page(small);
        const QString largePage = page(8 * small - end.size() - 3);
        QVERIFY(largePage.size() <= 256 * 1024);
        fastestNs(smallPage); // caches and the allocator warmed up first
        const qint64 smallNs = std::max<qint64>(fastestNs(smallPage), 1);
        const qint64 largeNs = fastestNs(largePage);
        const double ratio = double(largeNs) / double(smallNs);
        QVERIFY2(ratio < 20,
                 qPrintable(u"%1 characters: %2 ms, %3 characters: %4 ms (%5 times)"_s.arg(smallPage.size())
                                .arg(smallNs / 1e6)
                                .arg(largePage.size())
                                .arg(largeNs / 1e6)
                                .arg(ratio)));
    }
};

TEXTORIAN_TEST_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
