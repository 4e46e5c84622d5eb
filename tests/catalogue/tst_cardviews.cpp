#include "catalogue/core/CardLists.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/lp/LpProfile.h"
#include "common/GtinList.h"
#include "platform/StringGrid.h"
#include "support/TestMain.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString fixture()
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/product_info.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no product fixture");
    return QString::fromUtf8(f.readAll());
}

// The fixture's lines as the clothing form builds them, by position in the answer.
const QMap<int, QString>& clothingLines()
{
    static const QMap<int, QString> lines = {
        {1,
         u"1;04601234567893;\"Платье &quot;Лето&quot;\";\"Ромашка\";\"ПЛАТЬЕ\";\"A-77\";\"КРАСНЫЙ\";\"44\";"
         "\"ЖЕНСКИЙ\";\"хлопок 100%\";\"\";\"\";\"ВЗРОСЛЫЙ\";\"6204430000\";\"6204\";\"РОССИЯ\";\"RU\";"
         "\"7707083893\";\"Опубликована\";\"Единица товара\""_s},
        {2,
         u"2;04601234567800;\"Комплект постельного белья\";\"Сон\";\"Комплект &quot;Сон&quot;\";\"К-1\";"
         "\"БЕЛЫЙ\";\"\";\"\";\"лён\";\"200x220\";\"ЛЁН\";\"ВЗРОСЛЫЙ\";\"6302100000\";\"\";\"РОССИЯ\";\"RU\";"
         "\"7707083893\";\"Черновик\";\"Набор\""_s},
        {5, u"5;04601234567831;\"Сапоги резиновые\";\"Шаг\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
            "\"6401100000\";\"6401\";\"\";\"\";\"\";\"Опубликована\";\"Комплект\""_s},
        {6,
         u"6;04601234567848;\"Джемпер\";\"Без товарного знака\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
         "\"6110200000\";\"6110\";\"\";\"\";\"\";\"Ожидает подписания\";\"Техническая карточка\""_s},
    };
    return lines;
}

// An operator's product answer with a grocery set card sold through the sim, a draft
// beer kit and an archived card.
QString parsedAnswer()
{
    return u"{\"results\":["
           "{\"gtin\":\"1\",\"goodStatus\":\"published\",\"productGroupId\":\"37\",\"name\":\"Сок "
           "\\\"Яблоко\\\"\","
           "\"brand\":\"Сад\",\"productType\":\"СОК\",\"volumeWeight\":\"1 л\",\"packageType\":\"пакет\","
           "\"packMaterial\":\"картон\",\"isSim\":true,\"isSet\":true},"
           "{\"gtin\":\"2\",\"goodStatus\":\"draft\",\"productGroupId\":\"22\",\"name\":\"Пиво\","
           "\"brand\":\"Б\",\"consumerPackageVolume\":\"0,5\",\"volumeFractionEthylAlcohol\":\"4,5\","
           "\"isKit\":true},"
           "{\"gtin\":\"3\",\"goodStatus\":\"archived\",\"productGroupId\":\"37\",\"name\":\"Старый\"}"
           "]}"_s;
}

} // namespace

// The clothing form's views for other windows, from its profile: the card lines of
// an operator's product answer and the titles of the session list and the code grid.
class TestCardViews : public QObject
{
    Q_OBJECT

private slots:
    // Archived cards and cards of another product group never; the heading filter
    // unless all groups are asked; only published ones on request. Numbering keeps
    // the answer's positions, so skipped cards leave gaps.
    void cardLines_data()
    {
        QTest::addColumn<bool>("allGroups");
        QTest::addColumn<bool>("onlyPublished");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("own headings") << false << false << QList<int>{1, 2, 6};
        QTest::newRow("all headings") << true << false << QList<int>{1, 2, 5, 6};
        QTest::newRow("published only") << false << true << QList<int>{1};
        QTest::newRow("all headings, published") << true << true << QList<int>{1, 5};
    }
    void cardLines()
    {
        QFETCH(bool, allGroups);
        QFETCH(bool, onlyPublished);
        QFETCH(QList<int>, positions);
        QStringList lines{u"kept"_s}, gtins;
        QVERIFY(NkViews::ViewGtinNK(LpProfile::shared(), fixture(), allGroups, onlyPublished, lines, gtins));
        QStringList expected{u"kept"_s}, expectedGtins;
        for (int p : positions) {
            expected << clothingLines().value(p);
            expectedGtins << expected.back().section(u';', 1, 1);
        }
        QCOMPARE(lines, expected);
        QCOMPARE(gtins, expectedGtins);
    }

    // A line splits by the list's field rules into its 20 fields, a name with a quote
    // shown as a quote again.
    void cardLineSplitsIntoItsFields()
    {
        QStringList fields = GtinList::splitListLine(clothingLines().value(1));
        QCOMPARE(fields.size(), 20);
        GtinList::unquoteListFields(fields, u"lp"_s);
        QCOMPARE(fields[2], u"Платье \"Лето\""_s);
        QCOMPARE(fields[13], u"6204430000"_s);
        QCOMPARE(fields[19], u"Единица товара"_s);
    }

    void answersWithoutCards_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("empty results") << u"{\"results\":[]}"_s;
        QTest::newRow("no results") << u"{\"total\":3}"_s;
        QTest::newRow("results not a list") << u"{\"results\":{}}"_s;
        QTest::newRow("no JSON") << u"<html>"_s;
        QTest::newRow("nested too deep") << QString(300, u'[') + QString(300, u']');
    }
    void answersWithoutCards()
    {
        QFETCH(QString, answer);
        QStringList lines, gtins;
        QVERIFY(!NkViews::ViewGtinNK(LpProfile::shared(), answer, true, false, lines, gtins));
        QVERIFY(lines.isEmpty());
        QVERIFY(gtins.isEmpty());
    }

    // Groups without a card form: their own fields and titles, the operator's group id
    // for grocery, sweets and beer, the card kind with its sim cards.
    void parsedLines_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("onlyPublished");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("grocery") << u"grocery"_s << false
                                 << QStringList{
                                        u"1;1;\"Сок &quot;Яблоко&quot;\";\"Сад\";\"СОК\";\"1 л\";\"пакет\";"
                                        "\"картон\";\" \";\" \";\" \";\"Набор ИМ\";\"Опубликована\";"_s};
        QTest::newRow("beer") << u"nabeer"_s << false
                              << QStringList{u"2;2;\"Пиво\";\"Б\";\"\";\"0,5\";\"\";\"\";\"4,5\";\" \";\" \";"
                                             "\"Комплект\";\"Черновик\";"_s};
        QTest::newRow("beer, published only") << u"nabeer"_s << true << QStringList{};
        QTest::newRow("any other group")
            << u"pharma"_s << false
            << QStringList{u"1;1;\"Сок &quot;Яблоко&quot;\";\"Сад\";\"СОК\";\" \";\" \";"
                           "\" \";\" \";\" \";\" \";\"Набор ИМ\";\"Опубликована\";"_s,
                           u"2;2;\"Пиво\";\"Б\";\"\";\" \";\" \";\" \";\" \";\" \";\" \";"
                           "\"Комплект\";\"Черновик\";"_s};
    }
    void parsedLines()
    {
        QFETCH(QString, group);
        QFETCH(bool, onlyPublished);
        QFETCH(QStringList, lines);
        QStringList got, gtins;
        QVERIFY(CardLists::ParseGtinList(parsedAnswer(), group, onlyPublished, got, gtins));
        QCOMPARE(got, lines);
        QCOMPARE(gtins.size(), lines.size());
        // The 13 columns of the titles, and the empty field after the closing ";".
        for (const QString& line : got)
            QCOMPARE(GtinList::splitListLine(line).size(), CardLists::TitleGtinGrid(group).size() + 1);
    }

    void titlesOfGroupsWithoutForm()
    {
        QCOMPARE(CardLists::TitleGtinGrid(u"sweets"_s).mid(4, 6),
                 (QStringList{u"Тип продукта"_s, u"Объем, вес нетто"_s, u"Тип упаковки"_s,
                              u"Материал упаковки"_s, u"Начинка"_s, u"Состав"_s}));
        QCOMPARE(CardLists::TitleGtinGrid(u"nabeer"_s)[8], u"Алкоголь"_s);
        QCOMPARE(CardLists::TitleGtinGrid(u"pharma"_s).mid(5, 6), QStringList(6, QString()));
    }

    void blocksOfAThousand()
    {
        QStringList gtins;
        for (int i = 0; i < 2001; ++i)
            gtins << QString::number(i);
        const QList<QStringList> blocks = CardLists::blocks(gtins);
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks[1].front(), u"1000"_s);
        QCOMPARE(blocks[2], QStringList{u"2000"_s});
        QVERIFY(CardLists::blocks({}).isEmpty());
        QCOMPARE(CardLists::total(u"{\"total\":25000}"_s, 7), 25000);
        QCOMPARE(CardLists::total(u"{\"total\":\"x\"}"_s, 7), 7);
        QCOMPARE(CardLists::gtinsOf(u"{\"results\":[{\"gtin\":\"a\"},{},{\"gtin\":\"b\"}]}"_s),
                 (QStringList{u"a"_s, u"b"_s}));
    }

    // The session list: columns 0 to 2 always titled, 3 to 7 unless hidden, 8 on
    // only when wider than 10 pixels; empty columns stay hidden.
    void sessionTitles()
    {
        platform::StringGrid grid;
        grid.setColCount(20);
        grid.setRowCount(2);
        const QStringList row = GtinList::splitListLine(clothingLines().value(6));
        grid.setRows(1, row);
        NkViews::TitleSUZGrid(LpProfile::shared(), grid);
        const QStringList& titles = LpProfile::shared().views.sessionTitles;
        for (int col = 0; col < 20; ++col) {
            const bool filled = col <= 3 || col == 13 || col == 14 || col >= 18;
            QCOMPARE(grid.Cells(col, 0), filled ? titles[col] : QString());
            QCOMPARE(grid.ColWidths(col) == -1, !filled);
        }
        QCOMPARE(grid.Cells(1, 0), u"GTIN"_s);
        QCOMPARE(grid.Cells(19, 0), u"Тип карточки"_s);
    }

    // The code grid: a hidden column keeps the title it had.
    void codeGridTitles()
    {
        platform::StringGrid sgKodZ;
        sgKodZ.setColCount(25);
        sgKodZ.setRowCount(1);
        for (int col = 0; col < 25; ++col)
            sgKodZ.setCells(col, 0, u"old"_s);
        sgKodZ.setColWidths(7, -1);
        NkViews::TitleSgKod(LpProfile::shared(), sgKodZ);
        QCOMPARE(sgKodZ.Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(sgKodZ.Cells(7, 0), u"old"_s);
        QCOMPARE(sgKodZ.Cells(17, 0), u"Гр.ТНВЭД"_s);
        QCOMPARE(sgKodZ.Cells(22, 0), u"Тип карточки"_s);
        QCOMPARE(sgKodZ.Cells(23, 0), u"old"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestCardViews)
#include "tst_cardviews.moc"
