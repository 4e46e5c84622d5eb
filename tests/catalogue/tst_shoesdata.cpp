/*
 * Checks the footwear profile as plain data, without building a window. Each test reads the one
 * shared profile through p() and compares it with literals; none changes it, so their order does
 * not matter. Lists are fetched by name, and a heading reaches its own in two steps: its lists key
 * finds an entry in headingLists, which holds the names of the kinds and categories lists. Counts,
 * order and neighbouring entries are checked, so an insertion in the data usually means changing
 * several numbers here.
 */
#include "catalogue/core/NkProfile.h"
#include "catalogue/shoes/ShoesProfile.h"
#include "support/TestMain.h"

#include <QSet>

using namespace Qt::StringLiterals;

// The footwear group's data as its profile gives it to the card form.
class TestShoesData : public QObject
{
    Q_OBJECT

    static const NkProfile::Profile& p() { return ShoesProfile::shared(); }

private slots:
    void identity()
    {
        QCOMPARE(p().className, u"TNC_shoes_frm"_s);
        QCOMPARE(p().groupCaption, u"ОБУВНЫЕ ТОВАРЫ"_s);
        QCOMPARE(p().groupCode, u"shoes"_s);
        const QStringList titles = p().layouts.value(u"TK"_s).titles;
        // A missing layout would give no titles; the count then fails and ends the test before any
        // title is read by index.
        QCOMPARE(titles.size(), 28);
        QCOMPARE(titles.at(0), u"Код ТНВЭД"_s);
        QCOMPARE(titles.at(11), u"Код ТНВЭД 10"_s);
        QCOMPARE(titles.at(14), u"Признак"_s);
        // Untitled columns keep their place as empty strings, so dropping one would shift the
        // titles behind it, up to index 27.
        QCOMPARE(titles.at(15), QString());
        QCOMPARE(titles.at(24), QString());
        QCOMPARE(titles.at(27), u"Код товара"_s);
    }

    void headingsWithTheirCodesAndKinds_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("codes");
        QTest::addColumn<QString>("aCode");
        QTest::addColumn<QString>("kind");
        QTest::newRow("6401") << 0 << u"6401"_s << 4 << u"6401929000"_s << u"ГАЛОШИ"_s;
        QTest::newRow("6402") << 1 << u"6402"_s << 15 << u"6402999800"_s << u"БОТИНКИ"_s;
        // This heading has no codes of its own: the count is 0 and the sample code is empty, which
        // turns off the search for it.
        QTest::newRow("6403 (the wizard's)") << 2 << u"6403"_s << 0 << QString() << u"ТУФЛИ"_s;
        QTest::newRow("6404") << 3 << u"6404"_s << 5 << u"6404110000"_s << u"ТАПОЧКИ"_s;
        QTest::newRow("6405") << 4 << u"6405"_s << 7 << u"6405100001"_s << u"САБО"_s;
    }
    void headingsWithTheirCodesAndKinds()
    {
        QFETCH(int, item);
        QFETCH(QString, code);
        QFETCH(int, codes);
        QFETCH(QString, aCode);
        QFETCH(QString, kind);
        // Checked before the row's index is used, as at() needs an index within the list.
        QCOMPARE(p().headings.size(), 5);
        const NkProfile::Heading& h = p().headings.at(item);
        QCOMPARE(h.code, code);
        QVERIFY(h.text.startsWith(code + u": "_s));
        QCOMPARE(h.codes.size(), codes);
        for (const QString& c : h.codes) {
            // Each entry is the code, a colon and a blank, then its text.
            QVERIFY2(c.startsWith(code) && c.mid(10, 2) == u": "_s && c.size() > 12, qPrintable(c));
        }
        if (!aCode.isEmpty())
            QVERIFY(std::any_of(h.codes.cbegin(), h.codes.cend(),
                                [&](const QString& c) { return c.startsWith(aCode); }));
        const auto sample = h.sample;
        // The sample is a list of control names paired with values; both halves must match, while
        // the position in the list is free.
        QVERIFY(sample.contains({u"ACcbVid"_s, kind}));
        QVERIFY(sample.contains({u"ACcbColor"_s, u"ЧЕРНЫЙ"_s}));
        QVERIFY(sample.contains({u"ACcbSize"_s, u"40"_s}));
        // Every heading offers the same kinds and categories.
        QCOMPARE(p().headingLists.value(h.lists).kinds, u"ListVid"_s);
        QCOMPARE(p().headingLists.value(h.lists).categories, u"categoriesShoes"_s);
    }

    void categories()
    {
        // The list opens with an empty entry for no choice. It has no identifier, so there are six
        // entries here and five pairs below.
        QCOMPARE(p().list(u"categoriesShoes"_s),
                 QStringList({QString(), u"Обувь"_s, u"Обувь домашняя"_s, u"Обувь общего назначения"_s,
                              u"Обувь спортивная"_s, u"Обувь специальная"_s}));
        const QList<QPair<QString, QString>> ids = {{u"Обувь"_s, u"30141"_s},
                                                    {u"Обувь домашняя"_s, u"30717"_s},
                                                    {u"Обувь общего назначения"_s, u"30718"_s},
                                                    {u"Обувь спортивная"_s, u"30719"_s},
                                                    {u"Обувь специальная"_s, u"30720"_s}};
        QCOMPARE(p().categories, ids);
    }

    void kindsAndColours()
    {
        const QStringList kinds = p().list(u"ListVid"_s);
        QCOMPARE(kinds.size(), 117);
        // A set drops duplicates, so equal sizes prove that every kind occurs once.
        QCOMPARE(QSet<QString>(kinds.begin(), kinds.end()).size(), 117);
        QCOMPARE(kinds.first(), u"АБАРКАСЫ"_s);
        QCOMPARE(kinds.last(), u"ЭСПАДРИЛЬИ"_s);
        for (const QString& k : {u"ГАЛОШИ"_s, u"БОТИНКИ"_s, u"ТУФЛИ"_s, u"ТАПОЧКИ"_s, u"САБО"_s})
            QVERIFY(kinds.contains(k));
        const QStringList colours = p().list(u"ListColor"_s);
        QCOMPARE(colours.size(), 74);
        QCOMPARE(colours.first(), u"БЕЖЕВЫЙ"_s);
        QCOMPARE(colours.last(), u"ШОКОЛАДНЫЙ"_s);
        QVERIFY(!colours.contains(u"В АССОРТИМЕНТЕ"_s));
        // The typing completion has one more, right after "БРОНЗОВЫЙ".
        QStringList box = p().list(u"colourBox"_s);
        QCOMPARE(box.size(), 75);
        QCOMPARE(box.at(box.indexOf(u"БРОНЗОВЫЙ"_s) + 1), u"В АССОРТИМЕНТЕ"_s);
        box.removeOne(u"В АССОРТИМЕНТЕ"_s);
        // With the extra entry gone, 75 becomes 74 and both lists must agree in order as well as
        // content.
        QCOMPARE(box, colours);
    }

    void sizes()
    {
        const QStringList sizes = p().list(u"sizes"_s);
        QCOMPARE(sizes.size(), 119);
        QCOMPARE(QSet<QString>(sizes.begin(), sizes.end()).size(), 119);
        QCOMPARE(sizes.mid(0, 3), QStringList({u"16"_s, u"16,5"_s, u"16-17"_s}));
        // 37 has its half-size range of its own.
        const qsizetype at37 = sizes.indexOf(u"37"_s);
        QCOMPARE(sizes.mid(at37 - 1, 6),
                 QStringList({u"36-37"_s, u"37"_s, u"37-37,5"_s, u"37,5"_s, u"37-38"_s, u"38"_s}));
        // Ranges stop after "51-52": from 52 on, a size is followed by its half size, and "52-53"
        // must not appear.
        QCOMPARE(sizes.mid(sizes.indexOf(u"51"_s), 5),
                 QStringList({u"51"_s, u"51,5"_s, u"51-52"_s, u"52"_s, u"52,5"_s}));
        QCOMPARE(sizes.last(), u"56,5"_s);
        QVERIFY(!sizes.contains(u"52-53"_s));
    }

    void countriesFromTheKit()
    {
        // Countries come from NkProfile itself, not from the footwear profile. An entry is matched
        // whole: number, name and both letter codes.
        const QStringList& c = NkProfile::countries();
        QVERIFY(c.contains(u"643: РОССИЯ (RU|RUS)"_s));
        QVERIFY(c.contains(u"156: КИТАЙ (CN|CHN)"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestShoesData)
#include "tst_shoesdata.moc"
