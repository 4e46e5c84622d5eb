#include "common/GtinList.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "support/Bounded.h"
#include "support/PromptFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace GtinList;

namespace {

const QString kInn = u"7707083893"_s;
const QString kGtin = u"04601234567893"_s;

} // namespace

// The GTIN list file: its name per group caption and INN, its field rules and its
// whole-or-nothing writing.
class TestGtinList : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    void init() { startSession(); }
    void cleanup()
    {
        platform::testing::clearWriteFailure();
        endSession();
    }

    // ---- file names

    void fileNames_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("name"); // empty: no file
        QTest::newRow("group code") << u"ОБУВНЫЕ ТОВАРЫ"_s << u"shoes"_s << kInn
                                    << u"Gtin_shoes_7707083893"_s;
        QTest::newRow("clothing") << u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s << u"lp"_s << kInn
                                  << u"Gtin_lp_7707083893"_s;
        QTest::newRow("clothing wave 3")
            << u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s << u"lp"_s << kInn << u"Gtin_lp3v_7707083893"_s;
        QTest::newRow("clothing wave 4")
            << u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s << u"lp"_s << kInn << u"Gtin_lp4v_7707083893"_s;
        QTest::newRow("INN trimmed") << u"x"_s << u"bio"_s << u" 500100732259 "_s
                                     << u"Gtin_bio_500100732259"_s;
        QTest::newRow("INN failing its check") << u"x"_s << u"bio"_s << u"7707083894"_s << QString();
        QTest::newRow("INN naming a folder") << u"x"_s << u"bio"_s << u"../7707083893"_s << QString();
        QTest::newRow("group code naming a folder") << u"x"_s << u"../x"_s << kInn << QString();
        QTest::newRow("no group code") << u"x"_s << QString() << kInn << QString();
    }
    void fileNames()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QFETCH(QString, inn);
        QFETCH(QString, name);
        const QString ini = storeFile(caption, code, inn);
        const QString txt = listFile(caption, code, inn);
        if (name.isEmpty()) {
            QVERIFY(ini.isEmpty());
            QVERIFY(txt.isEmpty());
            return;
        }
        QCOMPARE(ini, QDir(home->path()).filePath(name + u".ini"_s));
        QCOMPARE(txt, QDir(home->path()).filePath(name + u".txt"_s));
    }

    // ---- the list file

    void splitsListLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << u"1;04601234567893;Ботинки;Бренд"_s
                               << QStringList{u"1"_s, kGtin, u"Ботинки"_s, u"Бренд"_s};
        QTest::newRow("quoted with ; and blanks")
            << u"1;\"Ботинки; мужские\";x"_s << QStringList{u"1"_s, u"Ботинки; мужские"_s, u"x"_s};
        QTest::newRow("doubled quote") << u"\"a \"\"b\"\" c\";d"_s << QStringList{u"a \"b\" c"_s, u"d"_s};
        // The list's own quote holds a ";": its field is quoted.
        QTest::newRow("list quote kept")
            << u"a;\"&quot;b&quot;\""_s << QStringList{u"a"_s, u"&quot;b&quot;"_s};
        QTest::newRow("blank ends an unquoted field")
            << u"1;Ботинки мужские;x"_s << QStringList{u"1"_s, u"Ботинки"_s, u"мужские"_s, u"x"_s};
        QTest::newRow("blanks around fields") << u"  a ;  b"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty fields take cells")
            << u";a;;b;"_s << QStringList{QString(), u"a"_s, QString(), u"b"_s, QString()};
        QTest::newRow("closing ; then blank") << u"a; "_s << QStringList{u"a"_s};
        QTest::newRow("text after a closing quote")
            << u"\"ab\"cd;e"_s << QStringList{u"ab"_s, u"cd"_s, u"e"_s};
        QTest::newRow("quote never closed") << u"a;\"b;c"_s << QStringList{u"a"_s, u"b;c"_s};
        QTest::newRow("tab ends a field") << u"a\tb"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty line") << QString() << QStringList{};
        QStringList sixty;
        QString wide;
        for (int i = 0; i < 65; ++i) {
            wide += QString::number(i) + u';';
            if (i < 60)
                sixty << QString::number(i);
        }
        QTest::newRow("60 fields kept") << wide << sixty;
    }
    void splitsListLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(splitListLine(line), fields);
    }

    // A field is quoted exactly when it holds a blank, a control character, a double
    // quote or ";", and a quote inside is stored as "&quot;": it comes back as "&quot;"
    // and is shown as a quote again.
    void listFileRoundTrip()
    {
        const QList<QStringList> lines = {
            {u"№"_s, u"GTIN"_s, u"Наименование"_s, u"Бренд"_s},
            {u"1"_s, kGtin, u"Ботинки \"Зима\"; мужские"_s, QString(), u"x"_s, u"a\tb"_s},
            {u"2"_s, u"04601234567800"_s, u"Туфли"_s, u"Бренд"_s, u"\"x\""_s}};
        const QString path = home->file(u"Gtin_shoes_7707083893.txt"_s);
        QVERIFY(writeGtinList(path, lines));
        QCOMPARE(home->read(u"Gtin_shoes_7707083893.txt"_s),
                 platform::toCp1251(u"№;GTIN;Наименование;Бренд\r\n"
                                    "1;04601234567893;\"Ботинки &quot;Зима&quot;; мужские\";;x;\"a\tb\"\r\n"
                                    "2;04601234567800;Туфли;Бренд;\"&quot;x&quot;\"\r\n"_s));
        QList<QStringList> read = readGtinList(path);
        QCOMPARE(read.size(), lines.size());
        QCOMPARE(read[1][2], u"Ботинки &quot;Зима&quot;; мужские"_s);
        for (QStringList& fields : read)
            unquoteListFields(fields, u"shoes"_s);
        QCOMPARE(read, lines);
        QVERIFY(readGtinList(home->file(u"missing.txt"_s)).isEmpty());
        QVERIFY(!writeGtinList(QString(), lines));
        // A line break cannot stand in a line: it is kept as a blank.
        QVERIFY(writeGtinList(path, {{u"1"_s, u"a\r\nb"_s}}));
        QCOMPARE(readGtinList(path), (QList<QStringList>{{u"1"_s, u"a  b"_s}}));
    }

    // A file larger than any real list is not read at all.
    void oversizedListIsNotRead()
    {
        QByteArray big(int(GtinList::kMaxFileBytes) + 1, 'x');
        const QString path = home->write(u"Gtin_shoes_7707083893.txt"_s, big);
        big.clear();
        QVERIFY(readGtinList(path).isEmpty());
    }

    // A small list takes memory of its size, not of the largest list the reader takes.
    void smallListTakesMemoryOfItsSize()
    {
        const QString path = home->write(u"Gtin_shoes_7707083893.txt"_s, "1\t" + kGtin.toLatin1() + "\r\n");
        testsupport::TouchedPeak peak;
        if (!peak.available())
            QSKIP("the peak memory cannot be reset here");
        QCOMPARE(readGtinList(path), (QList<QStringList>{{u"1"_s, kGtin}}));
        QVERIFY2(peak.addedBytes() < (4 << 20),
                 qPrintable(u"peak memory grew by %1 MB"_s.arg(peak.addedBytes() >> 20)));
    }

    // A failed write leaves the old list as it was.
    void failedWriteKeepsOldList()
    {
        const QString path = home->file(u"Gtin_shoes_7707083893.txt"_s);
        QVERIFY(writeGtinList(path, {{u"№"_s, u"GTIN"_s}, {u"1"_s, kGtin}}));
        const QByteArray before = home->read(u"Gtin_shoes_7707083893.txt"_s);
        platform::testing::failWritesAfter(4);
        QString error;
        QVERIFY(!writeGtinList(path, {{u"№"_s, u"GTIN"_s}, {u"1"_s, u"04601234567800"_s}}, &error));
        platform::testing::clearWriteFailure();
        QVERIFY(!error.isEmpty());
        QCOMPARE(home->read(u"Gtin_shoes_7707083893.txt"_s), before);
    }

    // A NUL is a blank like any other control character: the scan moves past it.
    void nulInListFileEndsQuickly()
    {
        testsupport::BoundedRun run;
        const QList<QStringList> lines =
            readGtinList(QStringLiteral(TEST_DATA_DIR "/hostile/gtin_list_nul.txt"));
        TEXTORIAN_VERIFY_BOUNDED(run, 2000, 16);
        QCOMPARE(lines, QList<QStringList>({{u"1"_s, kGtin, QString(), u"x"_s}, {}}));
    }

    // The file's encoding is decided from a real byte-order mark only: a list whose
    // first field merely begins with the mark's letters in windows-1251 reads back as written.
    void firstFieldLikeByteOrderMarkRoundTrips()
    {
        const QList<QStringList> lines = {{u"п»їТовар"_s, kGtin}, {u"1"_s, u"Ботинки"_s}};
        const QString path = home->file(u"Gtin_shoes_7707083893.txt"_s);
        QVERIFY(writeGtinList(path, lines));
        QCOMPARE(readGtinList(path), lines);
    }

    void unquotesListFields()
    {
        QStringList fields;
        for (int i = 0; i < 18; ++i)
            fields << u"&quot;"_s + QString::number(i);
        QStringList shoes = fields;
        unquoteListFields(shoes, u"shoes"_s);
        QStringList bio = fields;
        unquoteListFields(bio, u"bio"_s);
        QStringList gadgets = fields;
        unquoteListFields(gadgets, u"gadgets"_s);
        for (int i = 0; i < 18; ++i) {
            const bool always = i == 2 || i == 3 || i == 4 || i == 5 || i == 9;
            QCOMPARE(shoes[i].startsWith(u'"'), always);
            QCOMPARE(bio[i].startsWith(u'"'), always || (i >= 13 && i <= 16));
            QCOMPARE(gadgets[i].startsWith(u'"'), always || i == 7 || i == 8);
        }
    }
};

TEXTORIAN_TEST_MAIN(TestGtinList)
#include "tst_gtinlist.moc"
