/*
 * Checks the tyre group's lookup lists, its profile data and the string functions of NkTiresUnit
 * without creating a form. The lists are filled from the one profile shared by the process, while
 * the functions get plain strings or a NameInput and return their result, so the slots don't
 * depend on each other's order. A slot ending in _data builds the table that Qt Test feeds to the
 * slot of the same name, one run for each row, and QFETCH finds the columns by name.
 */
#include "catalogue/core/NkProfile.h"
#include "catalogue/tires/NkTiresUnit.h"
#include "catalogue/tires/TiresProfile.h"
#include "support/TestMain.h"

#include <QSet>

using namespace Qt::StringLiterals;

// The tyre group's data and its window-free rules: the four suggestion lists, the
// composed name and the load-index bound.
class TestTiresData : public QObject
{
    Q_OBJECT

    static const NkProfile::Profile& p() { return TiresProfile::shared(); }

private slots:
    void theFourListsInTheirOrder()
    {
        QStringList loads;
        NkTiresUnit::FillLoadIndex(p(), loads);
        // The 280 load indices and the unclassified entry in front make 281, so index n stands at
        // position n + 1.
        QCOMPARE(loads.size(), 281);
        QCOMPARE(loads.first(), u"НЕ КЛАССИФИЦИРОВАНО"_s);
        // One entry per index 0..279, in order, each "index: (load)".
        for (int i = 0; i < 280; ++i)
            QVERIFY2(loads.at(i + 1).startsWith(QString::number(i) + u": ("_s) &&
                         loads.at(i + 1).endsWith(u')'),
                     qPrintable(loads.at(i + 1)));
        // The unit can't be worked out from the index: 132 is written in tonnes, while the higher
        // 252 is in kilograms.
        for (const QString& e :
             {u"0: (45 кг)"_s, u"1: (46,2 кг)"_s, u"19: (77,5 кг)"_s, u"91: (615 кг)"_s, u"95: (690 кг)"_s,
              u"121: (1450 кг)"_s, u"132: (2 тн)"_s, u"252: (63000 кг)"_s, u"277: (128,5 тн)"_s,
              u"279: (> 135 тн)"_s, u"115: (1215 кг)"_s, u"161: (4625 кг)"_s})
            QVERIFY2(loads.contains(e), qPrintable(e));

        QStringList speeds;
        NkTiresUnit::FillSpeedIndex(p(), speeds);
        QCOMPARE(speeds.size(), 47);
        QCOMPARE(speeds.first(), u"A1: (5 км/ч)"_s);
        QCOMPARE(speeds.at(23), u"T: (190 км/ч)"_s);
        // These four follow each other at positions 29 to 32; three have no colon, so they are
        // kept whole as values.
        QCOMPARE(speeds.mid(29, 4), QStringList({u"Z"_s, u"(W)"_s, u"(Y)"_s, u"ZR: (>300 км/ч)"_s}));
        // The unclassified entry closes this list, though it opens the list of load indices.
        QCOMPARE(speeds.last(), u"НЕ КЛАССИФИЦИРОВАНО"_s);

        QStringList brands;
        NkTiresUnit::FillBrandTires(p(), brands);
        QCOMPARE(brands.size(), 88);
        QCOMPARE(brands.first(), u"Amtel"_s);
        QCOMPARE(brands.last(), u"Без товарного знака"_s);

        // The models keep their repeats: 1,477 entries, 1,435 different.
        QStringList models = {u"already there"_s};
        // The list is seeded first to show that filling appends and doesn't clear: 1 + 1477 =
        // 1478.
        NkTiresUnit::FillModelTires(p(), models);
        QCOMPARE(models.size(), 1478);
        QCOMPARE(models.first(), u"already there"_s);
        // Skips the seeded entry; the set then drops the 42 surplus repeats, 1477 - 1435.
        QCOMPARE(QSet<QString>(models.cbegin() + 1, models.cend()).size(), 1435);
        QCOMPARE(models.mid(1, 5), QStringList({u"NordMaster EVO"_s, u"Comfort A5"_s, u"Deep Digger"_s,
                                                u"Deep Digger M/T"_s, u"Grip 20"_s}));
        QCOMPARE(models.mid(models.size() - 2), QStringList({u"И-520 Пилигрим"_s, u"Кама-219"_s}));
        QVERIFY(models.contains(u"Primacy 4"_s));
        QCOMPARE(models.count(u"H188"_s), 2);
    }

    void theGroupsData()
    {
        QCOMPARE(p().groupCode, u"tires"_s);
        QCOMPARE(p().groupCaption, u"ШИНЫ И ПОКРЫШКИ"_s);
        QCOMPARE(p().layouts.value(u"TK"_s).titles.size(), 30);
        QCOMPARE(p().headings.size(), 1);
        QCOMPARE(p().headings.first().codes.size(), 8);
        QVERIFY(p().headings.first().codes.first().startsWith(u"4011100003: "_s));
        QCOMPARE(p().categories.size(), 9);
        // The fifth pair. The form tests reach the same id with position 5 of the category box.
        QCOMPARE(p().categories.at(4).second, u"215037"_s);
        QCOMPARE(p().maxSheetColumns, 26);
        QCOMPARE(p().settings.switchSection, u"group"_s);
    }

    void theComposedName_data()
    {
        // Only these columns vary; the width, height, diameter and article are the same for every
        // row.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("construction");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("name");
        const QString p = u"Автошина"_s;
        const QString i91 = u"91: (615 кг)"_s;
        const QString t = u"T: (190 КМ/Ч)"_s;
        const QString nc = u"НЕ КЛАССИФИЦИРОВАНО"_s;
        // Construction 2 gives R, and the index and speed are cut at their colons and joined: 91
        // and T become 91T.
        QTest::newRow("the example") << p << u"Michelin"_s << 2 << i91 << t << true
                                     << u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 91T"_s;
        QTest::newRow("as typed") << p << u"Michelin"_s << 2 << i91 << t << false
                                  << u"Автошина Michelin 195/65R15 Primacy 4 91T"_s;
        QTest::newRow("not classified")
            << p << u"Michelin"_s << 2 << nc << nc << true << u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4"_s;
        // A colon cuts only the index and speed, not the brand. Construction 0 gives D, and (W)
        // keeps its parentheses.
        QTest::newRow("a brand with a colon") << p << u"Kama: НК"_s << 0 << u"95"_s << u"(W)"_s << true
                                              << u"АВТОШИНА KAMA: НК 195/65D15 PRIMACY 4 95(W)"_s;
        // The "no trademark" text is recognised in mixed case. The empty prefix still leaves its
        // separating blank in front of the size.
        QTest::newRow("no brand, no prefix") << QString() << u"без ТОВАРНОГО знака"_s << 1 << i91 << t << true
                                             << u" 195/65B15 PRIMACY 4 91T"_s;
        QTest::newRow("brand \"нет\"")
            << p << u"нет"_s << 2 << i91 << t << true << u"АВТОШИНА 195/65R15 PRIMACY 4 91T"_s;
        // With -1, a combo box's value for no selection, nothing is put between 65 and 15.
        QTest::newRow("no construction")
            << p << u"Michelin"_s << -1 << i91 << t << true << u"АВТОШИНА MICHELIN 195/6515 PRIMACY 4 91T"_s;
        QTest::newRow("construction not classified")
            << p << u"Michelin"_s << 3 << i91 << t << true << u"АВТОШИНА MICHELIN 195/65 15 PRIMACY 4 91T"_s;
    }
    void theComposedName()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, brand);
        QFETCH(int, construction);
        QFETCH(QString, index);
        QFETCH(QString, speed);
        QFETCH(bool, upper);
        QFETCH(QString, name);
        NkTiresUnit::NameInput in;
        in.prefix = prefix;
        in.brand = brand;
        // The blanks are there to be trimmed: the expected names have 195/65 with none inside.
        in.width = u" 195 "_s;
        in.percent = u"65"_s;
        in.construction = construction;
        in.diameter = u"15"_s;
        in.article = u"Primacy 4"_s;
        in.loadIndex = index;
        in.speed = speed;
        in.upper = upper;
        QCOMPARE(NkTiresUnit::ComposeName(in), name);
    }

    void theSwitchesLeaveTheirPartsOut()
    {
        NkTiresUnit::NameInput in;
        in.prefix = u"Шина"_s;
        in.brand = u"Nokian Tyres"_s;
        in.width = u"205"_s;
        in.percent = u"55"_s;
        in.construction = 2;
        in.diameter = u"16"_s;
        in.article = u"Hakka Green 3"_s;
        in.loadIndex = u"94: (670 кг)"_s;
        in.speed = u"V: (240 км/ч)"_s;
        in.upper = false;
        // The same input is changed step by step, so the brand stays switched off in all three
        // names.
        in.useBrand = false;
        QCOMPARE(NkTiresUnit::ComposeName(in), u"Шина 205/55R16 Hakka Green 3 94V"_s);
        in.useArticle = false;
        in.useSpeed = false;
        QCOMPARE(NkTiresUnit::ComposeName(in), u"Шина 205/55R16 94"_s);
        in.useIndex = false;
        in.useSpeed = true;
        // Without the index its separating blank goes too, and V follows the diameter directly.
        QCOMPARE(NkTiresUnit::ComposeName(in), u"Шина 205/55R16V"_s);
    }

    void theLoadIndexBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << u"0"_s << true;
        QTest::newRow("279") << u"279"_s << true;
        QTest::newRow("a list entry") << u"95: (690 кг)"_s << true;
        QTest::newRow("blanks around") << u" 121 "_s << true;
        // The one accepted text that has no number in it.
        QTest::newRow("not classified") << u"НЕ КЛАССИФИЦИРОВАНО"_s << true;
        QTest::newRow("280") << u"280"_s << false;
        QTest::newRow("minus one") << u"-1"_s << false;
        QTest::newRow("letters") << u"XL"_s << false;
        QTest::newRow("a fraction") << u"91.5"_s << false;
        // Only the part before the colon is judged, and here that part is empty.
        QTest::newRow("nothing before the colon") << u": (45 кг)"_s << false;
    }
    void theLoadIndexBound()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(NkTiresUnit::LoadIndexAccepted(text), accepted);
    }

    void theValueKeptOfAnEntry()
    {
        // The text before the colon is kept; an entry without a colon comes back unchanged.
        QCOMPARE(NkTiresUnit::ValueKept(u"95: (690 кг)"_s), u"95"_s);
        QCOMPARE(NkTiresUnit::ValueKept(u"A2/B"_s), u"A2/B"_s);
        QCOMPARE(NkTiresUnit::ValueKept(u"(W)"_s), u"(W)"_s);
        QCOMPARE(NkTiresUnit::ValueKept(u"ZR: (>300 км/ч)"_s), u"ZR"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestTiresData)
#include "tst_tiresdata.moc"
