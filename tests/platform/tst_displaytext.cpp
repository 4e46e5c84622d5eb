#include "platform/DisplayText.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The shortest of up to fifteen reads (as many as fit half a second), so that a busy
// machine's pauses do not count.
qint64 fastestNs(const QString& page)
{
    qint64 best = std::numeric_limits<qint64>::max();
    QElapsedTimer spent;
    spent.start();
    for (int run = 0; run < 15 && (run < 2 || spent.elapsed() < 500); ++run) {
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
        QTest::newRow("format characters written and referenced")
            << u"<p>Пла\u00ADтье&#xAD; &#x202E;exe&#917505;.txt\u3164 &#x206A;летнее</p>"_s
            << u"Платье exe.txt летнее"_s;
    }

    // The one rule for text crossing the program's edge: each character that shows
    // nothing yet turns, hides or blanks the words around it goes, and each control
    // character but the line breaks and tabs; every other character stays.
    void invisibleCharactersGo_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<bool>("dropped");
        // The controls, then the format characters by their category wherever they stand
        // (Arabic, Syriac, Kaithi, Egyptian, musical ones among them), those shown as
        // nothing or as a box (variation selectors, the object replacement character),
        // private use, lone surrogates and unassigned code points.
        const QList<QPair<uint, uint>> dropped{
            {0x00, 0x08},       {0x0B, 0x0C},         {0x0E, 0x1F},       {0x7F, 0x9F},
            {0xAD, 0xAD},       {0x034F, 0x034F},     {0x061C, 0x061C},   {0x115F, 0x1160},
            {0x17B4, 0x17B5},   {0x180B, 0x180F},     {0x200B, 0x200F},   {0x2028, 0x202E},
            {0x2060, 0x206F},   {0x3164, 0x3164},     {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
            {0xFFF9, 0xFFFB},   {0xE0000, 0xE007F},   {0x0600, 0x0605},   {0x06DD, 0x06DD},
            {0x070F, 0x070F},   {0x08E2, 0x08E2},     {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
            {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3},   {0x1D173, 0x1D17A}, {0xFE00, 0xFE0F},
            {0xFFFC, 0xFFFC},   {0xE0100, 0xE01EF},   {0xE000, 0xE000},   {0xF8FF, 0xF8FF},
            {0xF0000, 0xF0000}, {0x10FFFD, 0x10FFFD}, {0xD800, 0xD800},   {0xDFFF, 0xDFFF},
            {0x0378, 0x0378},   {0xFFFE, 0xFFFF},     {0xE0080, 0xE0080}, {0x1FFFF, 0x1FFFF}};
        for (const auto& [low, high] : dropped)
            for (uint c = low; c <= high; ++c)
                QTest::addRow("U+%04X", c) << c << true;
        for (const uint c :
             {0x09u,   0x0Au,   0x0Du,    0x20u,    0xA0u,    0x0301u,  0x0410u,  0x0606u,  0x06DEu,
              0x0710u, 0x1100u, 0x17B6u,  0x180Au,  0x2010u,  0x2027u,  0x202Fu,  0x3000u,  0xAC00u,
              0xFE10u, 0xFFFDu, 0x110BEu, 0x1D172u, 0x13000u, 0x1F600u, 0x1F44Du, 0x1F3FBu, 0x20000u})
            QTest::addRow("U+%04X kept", c) << c << false;
    }
    void invisibleCharactersGo()
    {
        QFETCH(uint, character);
        QFETCH(bool, dropped);
        const char32_t c = character;
        const QString text =
            u"до"_s + (c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c)))) + u"после"_s;
        QCOMPARE(platform::withoutInvisible(text), dropped ? u"допосле"_s : text);
        QCOMPARE(platform::isInvisible(c), dropped && c > 0x9F);
    }
    // A text kept from outside: cleaned first, then cut to its bound, never between
    // the two halves of a character beyond the basic plane; the length it had is told.
    void boundedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("within") << u"Ромаш"_s << u"Ромаш"_s << qsizetype(0);
        QTest::newRow("cleaned, then within") << u"\u202eРом\u0007аш\u200b"_s << u"Ромаш"_s << qsizetype(0);
        QTest::newRow("cut") << u"Ромашка Маркет"_s << u"Ромаш"_s << qsizetype(14);
        QTest::newRow("a pair at the bound") << u"Рома\U0001F600"_s << u"Рома"_s << qsizetype(6);
        QTest::newRow("a pair before the bound") << u"Ром\U0001F600а"_s << u"Ром\U0001F600"_s << qsizetype(6);
    }
    void boundedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(qsizetype, length);
        qsizetype told = -1;
        QCOMPARE(platform::boundedText(text, 5, &told), kept);
        QCOMPARE(told, length);
    }

    void pageWords()
    {
        QFETCH(QString, page);
        QFETCH(QString, words);
        QCOMPARE(platform::pageText(page), words);
    }

    // A page of many things that each start a search (an "&" without ";", a head before a
    // title far below, titles that never close) reads in about the time a page of plain
    // words of its size takes, never the hundreds of times a search to the page's end
    // for each of them takes. Both pages are as large, so a busy machine's caches slow
    // both alike.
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
        const qsizetype size = 256 * 1024;
        const QString busy = u"<p>"_s + unit.repeated((size - 3 - end.size()) / unit.size()) + end;
        const QString plain = u"<p>"_s + QString(busy.size() - 3, u'a');
        fastestNs(plain); // caches and the allocator warmed up first
        const qint64 plainNs = std::max<qint64>(fastestNs(plain), 1);
        const qint64 busyNs = fastestNs(busy);
        const double ratio = double(busyNs) / double(plainNs);
        QVERIFY2(ratio < 10,
                 qPrintable(u"%1 characters: %2 ms, of plain words %3 ms (%4 times)"_s.arg(busy.size())
                                .arg(busyNs / 1e6)
                                .arg(plainNs / 1e6)
                                .arg(ratio)));
    }
};

TEXTORIAN_TEST_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
