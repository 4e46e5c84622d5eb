/*
 * Checks the logic behind the order form on in-memory grids: which choices a product group offers,
 * how an added line joins an existing one, how a set's contents are read, which lines are refused,
 * and the exact JSON of the orders. Most tests fill a StringGrid through one helper, hand it to
 * OrderEntry or OrderCreate and compare returned values, message texts or changed cells. Several
 * slots come in pairs: the one ending in _data lists the cases, and Qt Test runs its partner once
 * per case, matching values by column name. The grid is passed along and may be rewritten by a
 * check, so within a test the order of fill, check and comparison matters.
 */
#include "orders/OrderCreate.h"
#include "orders/OrderEntry.h"
#include "platform/StringGrid.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A new-order grid with its title row and the given lines; each line lists columns 0
// to 9 from the GTIN on (column 0, the number, is filled in).
struct Line
{
    // The lines are brace-initialised by position and the six members have the same type, so a
    // swapped pair still compiles and merely puts text into the wrong column. An empty {} leaves
    // the cell blank.
    QString gtin, method, quantity, type, name, setId;
};

// Resizes the grid and writes each row in full, so one grid can be filled again within a test
// without keeping lines of the previous fill.
void fill(platform::StringGrid& g, const QList<Line>& lines)
{
    g.setColCount(OrderEntry::kColumns);
    // Row 0 holds the titles, so line i of the list sits at grid row i + 1. The row numbers
    // expected by the tests are these grid rows: three lines give four rows, and the last line is
    // row 3.
    g.setRowCount(int(lines.size()) + 1);
    // The titles are those of "lp" whichever group a test orders for, so expectations about the
    // title row must not depend on that group.
    g.setRows(0, OrderEntry::GridTitles(u"lp"_s));
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // Position decides the meaning here: 1 is the GTIN, 2 the release method, 3 the quantity,
        // 4 the code type, 5 the name and 9 the set id. Columns 6 to 8 are written blank.
        g.setRows(i + 1, {QString::number(i + 1), l.gtin, l.method, l.quantity, l.type, l.name, QString(),
                          QString(), QString(), l.setId});
    }
}

// Builds a 14-character GTIN from a nine-character prefix and n padded to five digits: gtin(17)
// gives 04600000000017. No check digit is computed, so the tests rely on length and uniqueness. An
// n above 99999 would make the text too long.
QString gtin(int n)
{
    return u"046000000%1"_s.arg(n, 5, 10, QLatin1Char('0'));
}

// The grid stores the captions the user sees, and the code under test matches on them, so these
// texts must agree with the form letter for letter.
const QString kProd = u"Производство в РФ"_s;
const QString kUnit = u"Единица товара"_s;

} // namespace

// The order form's group tables, the merging of added lines, the set card and the
// order bodies, without a window.
class TestOrderEntry : public QObject
{
    Q_OBJECT

private slots:
    // The lists are compared with their order, because methodIndex is a position in the methods
    // list. The column names must stay equal to those given to QTEST in groupOptions().
    void groupOptions_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<int>("methodIndex");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("shortBox");
        QTest::addColumn<bool>("typeFixed");
        const QString unit = kUnit, set = u"Набор"_s, items = u"Набор с вложениями"_s,
                      group = u"Групповая потреб. упаковка"_s, kit = u"Комплект"_s;
        const QString imp = u"Ввезен в РФ (Импорт)"_s, remark = u"Перемаркировка"_s,
                      commission = u"Принят на комиссию"_s, reapply = u"Вне производства, импорта"_s;
        const QStringList food{unit, set, items, group};
        QTest::newRow("nabeer") << u"nabeer"_s << QString() << food << QStringList{kProd, imp, remark} << 0
                                << true << false << false;
        QTest::newRow("grocery") << u"grocery"_s << QString() << food << QStringList{kProd, imp} << 0 << true
                                 << true << false;
        QTest::newRow("sweets") << u"sweets"_s << QString() << food << QStringList{kProd, imp} << 0 << true
                                << true << false;
        QTest::newRow("softdrinks") << u"softdrinks"_s << QString() << food << QStringList{kProd, imp} << 0
                                    << true << false << false;
        QTest::newRow("milk") << u"milk"_s << QString() << QStringList{unit, set, group}
                              << QStringList{kProd, imp} << 0 << true << false << false;
        QTest::newRow("water") << u"water"_s << QString() << QStringList{unit, group}
                               << QStringList{kProd, imp, remark} << 0 << true << false << false;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << QString() << QStringList{unit, group}
                                     << QStringList{kProd, imp, remark} << 0 << true << false << false;
        // For "lp" the caption matters as well as the group, hence three cases: this caption and
        // the protective one offer the kit, the first-layer caption below does not.
        QTest::newRow("lp, first caption")
            << u"lp"_s << u"ОДЕЖДА"_s << QStringList{unit, kit, set, items}
            << QStringList{kProd, imp, remark, commission} << 0 << false << false << false;
        QTest::newRow("lp, protective")
            << u"lp"_s << u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s << QStringList{unit, kit, set, items}
            << QStringList{kProd, imp, remark, commission} << 0 << false << false << false;
        // Compared with the two cases above, just the kit disappears from the code types; the
        // methods and the flags stay the same.
        QTest::newRow("lp, first layer")
            << u"lp"_s << u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s << QStringList{unit, set, items}
            << QStringList{kProd, imp, remark, commission} << 0 << false << false << false;
        // Index 2 preselects the third method: production is 0, import is 1, and the one outside
        // production and import is 2.
        QTest::newRow("toys") << u"toys"_s << QString() << QStringList{unit, set}
                              << QStringList{kProd, imp, reapply} << 2 << true << false << false;
        // The method list equals that of toys, yet the preselected index is 0, so the index
        // belongs to the group and cannot be derived from the list.
        QTest::newRow("autofluids") << u"autofluids"_s << QString() << QStringList{unit, set, group}
                                    << QStringList{kProd, imp, reapply} << 0 << true << true << false;
        QTest::newRow("radio") << u"radio"_s << QString() << QStringList{unit}
                               << QStringList{kProd, imp, reapply} << 2 << true << true << false;
        QTest::newRow("gadgets") << u"gadgets"_s << QString() << QStringList{unit}
                                 << QStringList{kProd, imp, reapply} << 2 << true << true << false;
        // The code type is fixed here, while radio and gadgets also offer a single type and leave
        // it unfixed. The flag therefore does not follow from the length of the list.
        QTest::newRow("tires") << u"tires"_s << QString() << QStringList{unit}
                               << QStringList{kProd, imp, remark} << 0 << false << false << true;
        QTest::newRow("perfumery") << u"perfumery"_s << QString() << QStringList{unit, set, items}
                                   << QStringList{kProd, imp, remark} << 0 << false << false << false;
        QTest::newRow("shoes") << u"shoes"_s << QString() << QStringList{unit}
                               << QStringList{kProd, imp, remark, commission} << 0 << false << false << true;
        QTest::newRow("bio") << u"bio"_s << QString() << QStringList{unit, group, set}
                             << QStringList{kProd, imp, remark, reapply} << 0 << true << true << false;
        QTest::newRow("bicycle") << u"bicycle"_s << QString() << QStringList{unit, group}
                                 << QStringList{kProd, imp, remark, reapply} << 0 << true << false << false;
        QTest::newRow("antiseptic") << u"antiseptic"_s << QString() << QStringList{unit, group, set}
                                    << QStringList{kProd, imp, remark} << 0 << true << true << false;
        QTest::newRow("chemistry") << u"chemistry"_s << QString() << QStringList{unit, group, set, items}
                                   << QStringList{kProd, imp, reapply} << 0 << true << true << false;
        QTest::newRow("furslp") << u"furslp"_s << QString() << QStringList{unit}
                                << QStringList{kProd, imp, reapply} << 0 << true << false << true;
    }
    void groupOptions()
    {
        QFETCH(QString, group);
        QFETCH(QString, caption);
        const auto o = OrderEntry::GroupOptionsFor(group, caption);
        // QVERIFY leaves the slot when it fails, so the dereferences below are not reached with an
        // empty result.
        QVERIFY(o);
        QTEST(o->codeTypes, "types");
        QTEST(o->methods, "methods");
        QTEST(o->methodIndex, "methodIndex");
        QTEST(o->paymentEnabled, "payment");
        QTEST(o->shortBox, "shortBox");
        QTEST(o->codeTypeFixed, "typeFixed");
    }

    // A group without a table yields an empty result instead of default lists, and an empty group
    // name is treated the same way.
    void unknownGroupKeepsTheLists()
    {
        QVERIFY(!OrderEntry::GroupOptionsFor(u"tobacco"_s, QString()));
        QVERIFY(!OrderEntry::GroupOptionsFor(QString(), QString()));
    }

    // Each group has a template id for the ordinary and for the short code. Both can be equal, as
    // for shoes, lp, milk and furslp.
    void templateId_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shortId");
        QTest::newRow("shoes") << u"shoes"_s << u"1"_s << u"1"_s;
        QTest::newRow("lp") << u"lp"_s << u"10"_s << u"10"_s;
        QTest::newRow("milk") << u"milk"_s << u"20"_s << u"20"_s;
        QTest::newRow("bio") << u"bio"_s << u"30"_s << u"23"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << u"31"_s << u"25"_s;
        // The short id may be the larger one, 41 against 26, while for sweets it is the smaller,
        // 66 against 67. There is no fixed offset between the pair, so both values have to be
        // listed.
        QTest::newRow("petfood") << u"petfood"_s << u"26"_s << u"41"_s;
        QTest::newRow("meat") << u"meat"_s << u"74"_s << u"32"_s;
        QTest::newRow("toys") << u"toys"_s << u"34"_s << u"59"_s;
        QTest::newRow("radio") << u"radio"_s << u"36"_s << u"37"_s;
        QTest::newRow("construction") << u"construction"_s << u"54"_s << u"53"_s;
        QTest::newRow("sweets") << u"sweets"_s << u"67"_s << u"66"_s;
        QTest::newRow("homeware") << u"homeware"_s << u"78"_s << u"77"_s;
        QTest::newRow("furslp") << u"furslp"_s << u"85"_s << u"85"_s;
        // A group without a template gives an empty text for both variants, not some default id.
        QTest::newRow("unknown") << u"beverages"_s << QString() << QString();
    }
    void templateId()
    {
        QFETCH(QString, group);
        // The second argument selects the variant: false asks for the ordinary id, true for the
        // short one.
        QTEST(OrderEntry::TemplateId(group, false), "id");
        QTEST(OrderEntry::TemplateId(group, true), "shortId");
    }

    void gridTitlesAndCardColumns()
    {
        // Ten titles for columns 0 to 9. The last is empty because that column carries the set id,
        // which has no caption of its own.
        QCOMPARE(OrderEntry::GridTitles(u"milk"_s),
                 (QStringList{u"№"_s, u"GTIN"_s, u"Способ выпуска"_s, u"Кол-во"_s, u"Тип КМ"_s,
                              u"Наименование"_s, u"Упаковка"_s, u"Вес/Объем"_s, u"Жирность"_s, QString()}));
        // mid(6, 3) takes columns 6, 7 and 8, which milk uses for packaging, weight or volume, and
        // fat content. Toys have no such attributes, so the titles stay blank.
        QCOMPARE(OrderEntry::GridTitles(u"toys"_s).mid(6, 3), (QStringList{QString(), QString(), QString()}));
        // The arrays are compared position by position, and this one is not ascending, so the
        // order of the three columns carries meaning and must not be sorted.
        QCOMPARE(OrderEntry::CardAttributeColumns(u"softdrinks"_s), (std::array<int, 3>{7, 5, 6}));
        QCOMPARE(OrderEntry::CardAttributeColumns(u"milk"_s), (std::array<int, 3>{5, 7, 13}));
        // A group without card attributes returns an empty result, which callers have to test
        // before using the columns.
        QVERIFY(!OrderEntry::CardAttributeColumns(u"gadgets"_s));
    }

    // Lines merge by GTIN, method and code type together.
    void mergeKey()
    {
        platform::StringGrid g;
        // Rows 1 and 2 share GTIN and method and differ in code type; row 3 has another GTIN and
        // another method. Each part of the key can thus be varied separately.
        fill(g, {{gtin(17), kProd, u"5"_s, kUnit, {}, {}},
                 {gtin(17), kProd, u"7"_s, u"Набор"_s, {}, {}},
                 {gtin(24), u"Перемаркировка"_s, u"1"_s, kUnit, {}, {}}});
        // The result is the grid row, counted past the titles, and -1 when no line matches.
        QCOMPARE(OrderEntry::MergeLine(g, gtin(17), kProd, kUnit), 1);
        QCOMPARE(OrderEntry::MergeLine(g, gtin(17), kProd, u"Набор"_s), 2);
        // GTIN 17 is in the grid twice, but both lines are for production, so a request with
        // another method must become a new line.
        QCOMPARE(OrderEntry::MergeLine(g, gtin(17), u"Перемаркировка"_s, kUnit), -1);
        QCOMPARE(OrderEntry::MergeLine(g, gtin(24), u"Перемаркировка"_s, kUnit), 3);
        QCOMPARE(OrderEntry::MergeLine(g, gtin(31), kProd, kUnit), -1);
    }

    // The limit of 150000 codes is inclusive, and the cases lie on both sides of it.
    void mergeQuantity_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("sum") << 5 << 7 << 12 << false;
        QTest::newRow("exactly the limit") << 149990 << 10 << 150000 << false;
        // 149990 + 11 = 150001 exceeds the limit by one, so the sum is dropped and the typed 11 is
        // kept with the overflow flag set. The result is not cut down to 150000.
        QTest::newRow("over: the typed quantity alone") << 149990 << 11 << 11 << true;
        // Here the typed quantity happens to equal the limit, so this case alone could not tell
        // keeping the typed value from cutting the sum; the case above can.
        QTest::newRow("both at the limit") << 150000 << 150000 << 150000 << true;
    }
    void mergeQuantity()
    {
        QFETCH(int, line);
        QFETCH(int, typed);
        const OrderEntry::Merged m = OrderEntry::MergeQuantity(line, typed);
        QTEST(m.quantity, "quantity");
        QTEST(m.overflow, "overflow");
    }

    // An answer yields either a message and no components, or components and an empty message.
    // Both are compared in each case, so a half-filled card is noticed.
    void setCard_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("setQuantity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("components"); // "gtin x quantity"
        // Shared by three cases: a set with an empty component list, an empty result and an answer
        // that is not JSON. To the user they mean the same thing.
        const QString none =
            u"ОШИБКА!\r\nНе удалось получить информацию по наборам\r\nПопробуйте позже или добавьте "
            u"коды единиц самостоятельно"_s;
        // Component quantities are per set and get multiplied by the ordered sets: 2 x 10 = 20 and
        // 3 x 10 = 30. The first GTIN arrives with 13 digits and gets a leading zero, the second
        // already has 14.
        QTest::newRow("two components")
            << 200
            << u"{\"result\":[{\"is_set\":true,\"set_gtins\":[{\"gtin\":\"4600000000117\",\"quantity\":2},"
               u"{\"gtin\":\"04600000000124\",\"quantity\":3}]}]}"_s
            << u"10"_s << QString() << QStringList{u"04600000000117 x 20"_s, u"04600000000124 x 30"_s};
        // Unreadable numbers count as 1 instead of failing: "x" becomes 1, and so does the set
        // quantity, giving 1 x 1 = 1 and 4 x 1 = 4. The flag is also accepted as the text "true".
        QTest::newRow("unreadable quantities")
            << 200
            << u"{\"result\":[{\"is_set\":\"true\",\"set_gtins\":[{\"gtin\":\"4600000000117\",\"quantity\":"
               u"\"x\"},"
               u"{\"gtin\":\"4600000000124\",\"quantity\":4}]}]}"_s
            << u"много"_s << QString() << QStringList{u"04600000000117 x 1"_s, u"04600000000124 x 4"_s};
        // The answer does list a component, but is_set is false and that decides: the message asks
        // for another GTIN and no component is returned.
        QTest::newRow("not a set")
            << 200 << u"{\"result\":[{\"is_set\":false,\"set_gtins\":[{\"gtin\":\"1\",\"quantity\":1}]}]}"_s
            << u"1"_s
            << u"ОШИБКА!\r\nВы добавляете ГТИН не от набора и он не содержит вложений\r\nВыберите другой "
               u"ГТИН для "
               u"заказа наборов с вложениями"_s
            << QStringList();
        QTest::newRow("no components") << 200 << u"{\"result\":[{\"is_set\":true,\"set_gtins\":[]}]}"_s
                                       << u"1"_s << none << QStringList();
        QTest::newRow("empty result") << 200 << u"{\"result\":[]}"_s << u"1"_s << none << QStringList();
        QTest::newRow("not JSON") << 200 << u"<html>"_s << u"1"_s << none << QStringList();
        QTest::newRow("refused")
            << 404 << u"{}"_s << u"1"_s
            << u"Ошибка получения информации о наборе (404)\r\nПопробуйте позже или добавьте коды "
               u"единиц самостоятельно"_s
            << QStringList();
        // Code 0 stands for no answer at all. It has its own message without a number, whereas a
        // refusal such as 404 shows its code.
        QTest::newRow("no answer")
            << 0 << QString() << u"1"_s
            << u"Не удалось получить информацию о составе набора\r\nНациональный каталог не "
               u"доступен или отсутствует интернет"_s
            << QStringList();
    }
    void setCard()
    {
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(QString, setQuantity);
        const OrderEntry::SetCard card = OrderEntry::ReadSetCard(code, answer, setQuantity);
        QTEST(card.message, "message");
        QStringList components;
        // Each component is flattened to one text, so the whole list can be compared at once and a
        // failure prints readable values.
        for (const auto& c : card.components)
            components << c.gtin + u" x "_s + QString::number(c.quantity);
        QTEST(components, "components");
    }

    // The row is the grid row of the first faulty line, or -1 when the message names none, which
    // covers the accepted case and both quantity-value errors.
    void checks_data()
    {
        QTest::addColumn<QList<QStringList>>("lines"); // gtin, quantity
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        // Ends the three messages that name a row; the two about quantity values do not carry it.
        const QString fix = u"\r\nИсправьте таблицу и загрузите заново"_s;
        // Two limits in one case: 12 digits are accepted and padded with two zeros, and 150000 is
        // still an allowed quantity.
        QTest::newRow("valid, 12 digits padded")
            << QList<QStringList>{{u"460000000001"_s, u"150000"_s}} << QString() << -1;
        // The GTIN is a single blank, which counts as not filled in. Row 1 is valid, so the
        // reported row shows that the first faulty line is meant, not the first line.
        QTest::newRow("empty GTIN") << QList<QStringList>{{gtin(17), u"1"_s}, {u" "_s, u"1"_s}}
                                    << u"Не во всех строках таблицы заполнен ГТИН (первая строка 2)"_s + fix
                                    << 2;
        QTest::newRow("15 digits") << QList<QStringList>{{gtin(17), u"1"_s}, {u"046000000000170"_s, u"1"_s}}
                                   << u"ГТИН должен состоять из 14 цифр (первая строка c ошибкой 2)"_s + fix
                                   << 2;
        QTest::newRow("empty quantity")
            << QList<QStringList>{{gtin(17), u""_s}}
            << u"Не во всех строках таблицы заполнено количество (первая строка 1)"_s + fix << 1;
        QTest::newRow("150 001") << QList<QStringList>{{gtin(17), u"150001"_s}}
                                 << u"Количество кодов по одному GTIN не должно превышать 150 000"_s << -1;
        // Text that is not a number is read as zero and refused with the same message as a real
        // zero.
        QTest::newRow("zero") << QList<QStringList>{{gtin(17), u"abc"_s}}
                              << u"Количество заказываемых кодов не должно быть нулевым"_s << -1;
    }
    void checks()
    {
        QFETCH(QList<QStringList>, lines);
        QList<Line> grid;
        // A case gives just the GTIN and the quantity; method and code type are constant because
        // these cases do not vary them.
        for (const QStringList& l : lines)
            grid.append({l[0], kProd, l[1], kUnit, {}, {}});
        platform::StringGrid g;
        fill(g, grid);
        // An empty result means the lines were accepted; otherwise it holds the message and the
        // row.
        const auto refused = OrderCreate::CheckLines(g);
        QTEST(refused ? refused->message : QString(), "message");
        QTEST(refused ? refused->row : -1, "row");
        // CheckLines pads GTINs in the grid itself, so the changed cell is read back. The constant
        // fits because the data has a single accepted case; another one with a different GTIN
        // would need its own expected value.
        if (!refused)
            QCOMPARE(g.Cells(1, 1), u"00460000000001"_s);
    }

    // A 13-digit GTIN beginning with 029 is padded and so no longer technical.
    void technicalGtins()
    {
        platform::StringGrid g;
        fill(g, {{u"0290000000017"_s, kProd, u"1"_s, kUnit, {}, {}}});
        // This has to run before the technical check because it does the padding: 0290000000017
        // becomes 00290000000017, which no longer begins with 029.
        QVERIFY(!OrderCreate::CheckLines(g));
        QVERIFY(!OrderCreate::CheckTechnical(g, kProd, QString()));

        // The second line has 14 digits and begins with 029 as it stands, so no padding is needed
        // first. One such line among ordinary ones is enough to trigger the check.
        fill(g,
             {{gtin(17), kProd, u"1"_s, kUnit, {}, {}}, {u"02900000000017"_s, kProd, u"1"_s, kUnit, {}, {}}});
        auto t = OrderCreate::CheckTechnical(g, kProd, u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s);
        QVERIFY(t);
        QCOMPARE(t->message,
                 u"В таблице присутствуют технические ГТИН. Способ выпуска для них может быть только "
                 u"\"Маркировка остатков\""_s);
        // The method is rewritten in both lines, including the ordinary GTIN in row 1, since the
        // order has one release method. mid(1) skips the title.
        QCOMPARE(g.Cols(2).mid(1), (QStringList{u"Маркировка остатков"_s, u"Маркировка остатков"_s}));

        // Now the code type is a set, which takes a different path: the caller is told to reset
        // the code type and no method is forced.
        fill(g, {{u"02900000000017"_s, u"Перемаркировка"_s, u"1"_s, u"Набор"_s, {}, {}}});
        t = OrderCreate::CheckTechnical(g, u"Перемаркировка"_s, QString());
        // The result is tested first, so its members are not read when it is empty.
        QVERIFY(t && t->resetCodeType && t->forcedMethod.isEmpty());
        QCOMPARE(t->message,
                 u"В таблице присутствуют технические ГТИН. Они не могут использоваться в наборах"_s);
    }

    // The grid of costWarning() holds 60 + 40 = 100 codes at a total of 61.00, that is 0.61 a
    // code. The balance is parsed out of the label's text, with a decimal point, while the warning
    // writes the sum with a comma.
    void costWarning_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("warning");
        const QString head =
            u"ВНИМАНИЕ!!!\r\nНа Вашем счету не достаточно средств для оплаты заказа\r\nНе забудьте "
            u"пополнить счет на сумму "_s;
        // An empty label counts as a balance of zero, so the whole 61,00 is missing.
        QTest::newRow("no balance shown") << QString() << head + u"61,00 руб."_s; // 100 codes
        QTest::newRow("short by 11 roubles") << u"Баланс: 50.00 руб."_s << head + u"11,00 руб."_s;
        // A balance exactly equal to the cost is enough and gives no warning.
        QTest::newRow("enough") << u"Баланс: 61.00 руб."_s << QString();
    }
    void costWarning()
    {
        QFETCH(QString, balance);
        platform::StringGrid g;
        // Two lines are used so that the cost has to be summed over the grid and not taken from
        // the first line.
        fill(g, {{gtin(17), kProd, u"60"_s, kUnit, {}, {}}, {gtin(24), kProd, u"40"_s, kUnit, {}, {}}});
        QTEST(OrderCreate::CostWarning(g, balance), "warning");
    }

    // The station's wait arrives as text in milliseconds: 45000 gives 45 seconds. Exactly one
    // minute is still shown in seconds, 600000 is shown as 10 minutes, and unreadable text gives
    // an empty result.
    void waitTimeText()
    {
        QCOMPARE(OrderCreate::WaitTimeText(u"45000"_s), u"45 сек."_s);
        QCOMPARE(OrderCreate::WaitTimeText(u"60000"_s), u"60 сек."_s);
        QCOMPARE(OrderCreate::WaitTimeText(u"600000"_s), u"10 мин."_s);
        QCOMPARE(OrderCreate::WaitTimeText(u"скоро"_s), QString());
    }

    // The exact text of the body per group and branch: key order, no blanks, the
    // optional keys, and user text that cannot break the JSON.
    void body_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("payment");
        QTest::addColumn<QString>("productionId");
        QTest::addColumn<QString>("ownerInn");
        QTest::addColumn<QList<QStringList>>("lines"); // gtin, method, quantity, type
        QTest::addColumn<QString>("body");
        // The part every product shares, cut off just before the template id, which differs
        // between the groups.
        const QString tail = u"\"serialNumberType\":\"OPERATOR\",\"templateId\":"_s;
        // The payment index is 0 as in the milk case below, yet no paymentType appears, because
        // this group does not use that key.
        QTest::newRow("lp: no payment type")
            << u"lp"_s << kProd << 0 << QString() << QString()
            << QList<QStringList>{{gtin(17), kProd, u"5"_s, kUnit}}
            << u"{\"products\":[{\"gtin\":\"04600000000017\",\"quantity\":5,"_s + tail +
                   u"\"10\",\"cisType\":\"UNIT\"}],\"productGroup\":\"lp\",\"attributes\":{"
                   u"\"releaseMethodType\":"
                   u"\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\"}}"_s;
        // Payment index 0 is written as paymentType 1, and a filled production order id adds its
        // key after it.
        QTest::newRow("milk: payment and production order")
            << u"milk"_s << u"Ввезен в РФ (Импорт)"_s << 0 << u"PO-1"_s << QString()
            << QList<QStringList>{{gtin(55), u"Ввезен в РФ (Импорт)"_s, u"12"_s,
                                   u"Групповая потреб. упаковка"_s}}
            << u"{\"products\":[{\"gtin\":\"04600000000055\",\"quantity\":12,"_s + tail +
                   u"\"20\",\"cisType\":\"GROUP\"}],\"productGroup\":\"milk\",\"attributes\":{"
                   u"\"releaseMethodType\":"
                   u"\"IMPORT\",\"createMethodType\":\"SELF_MADE\",\"paymentType\":1,\"productionOrderId\":\"PO-1\"}}"_s;
        // With payment index 1 the paymentType key is left out altogether, and so is
        // productionOrderId when its text is empty.
        QTest::newRow("milk: paid on application")
            << u"milk"_s << kProd << 1 << QString() << QString()
            << QList<QStringList>{{gtin(55), kProd, u"1"_s, u"Набор"_s}}
            << u"{\"products\":[{\"gtin\":\"04600000000055\",\"quantity\":1,"_s + tail +
                   u"\"20\",\"cisType\":\"SET\"}],\"productGroup\":\"milk\",\"attributes\":{"
                   u"\"releaseMethodType\":"
                   u"\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\"}}"_s;
        // For remains, the owner's INN is trimmed and written as producer into the attributes of
        // the product, not into those of the order.
        QTest::newRow("lp: remains with the card owner")
            << u"lp"_s << u"Маркировка остатков"_s << 0 << QString() << u" 7701234567 "_s
            << QList<QStringList>{{gtin(17), u"Маркировка остатков"_s, u"3"_s, u"Комплект"_s}}
            << u"{\"products\":[{\"gtin\":\"04600000000017\",\"quantity\":3,"_s + tail +
                   u"\"10\",\"cisType\":\"BUNDLE\",\"attributes\":{\"producer\":\"7701234567\"}}],"
                   u"\"productGroup\":"
                   u"\"lp\",\"attributes\":{\"releaseMethodType\":\"REMAINS\",\"createMethodType\":\"SELF_MADE\"}}"_s;
        // An owner INN is given here too, but the method is production, so it must not reach the
        // body.
        QTest::newRow("shoes: owner only for the owner's methods")
            << u"shoes"_s << kProd << 0 << QString() << u"7701234567"_s
            << QList<QStringList>{{gtin(17), kProd, u"3"_s, kUnit}}
            << u"{\"products\":[{\"gtin\":\"04600000000017\",\"quantity\":3,"_s + tail +
                   u"\"1\",\"cisType\":\"UNIT\"}],\"productGroup\":\"shoes\",\"attributes\":{"
                   u"\"releaseMethodType\":"
                   u"\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\"}}"_s;
        // A quote in the GTIN and a backslash, quote and brace in the production order id must
        // come out escaped. Such a GTIN gets this far because the body is built directly, without
        // CheckLines.
        QTest::newRow("typed text is escaped")
            << u"bio"_s << kProd << 1 << u"A\\B\"}"_s << QString()
            << QList<QStringList>{{u"0460000000001\""_s, kProd, u"2"_s, kUnit}}
            << u"{\"products\":[{\"gtin\":\"0460000000001\\\"\",\"quantity\":2,"_s + tail +
                   u"\"30\",\"cisType\":\"UNIT\"}],\"productGroup\":\"bio\",\"attributes\":{"
                   u"\"releaseMethodType\":"
                   u"\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\",\"productionOrderId\":\"A\\\\B\\\"}\"}}"_s;
    }
    void body()
    {
        QFETCH(QString, group);
        QFETCH(QList<QStringList>, lines);
        QList<Line> grid;
        // The name and the set id stay empty, so each case goes through the ordinary branch and
        // ends in one order.
        for (const QStringList& l : lines)
            grid.append({l[0], l[1], l[2], l[3], {}, {}});
        platform::StringGrid g;
        fill(g, grid);
        OrderCreate::BodyOptions o;
        o.kodTG = group;
        QFETCH(QString, method);
        QFETCH(int, payment);
        QFETCH(QString, productionId);
        QFETCH(QString, ownerInn);
        o.method = method;
        o.paymentIndex = payment;
        o.productionOrderId = productionId;
        o.ownerInn = ownerInn;
        // The template id is looked up beforehand and passed in with the options, as the short or
        // ordinary variant is a choice made outside the body builder.
        o.templateId = OrderEntry::TemplateId(group, false);
        const OrderCreate::Bodies b = OrderCreate::BuildBodies(g, o);
        // Checked before the first body is read: a failing QCOMPARE leaves the slot, so an empty
        // list is not indexed.
        QCOMPARE(b.bodies.size(), size_t(1));
        QTEST(b.bodies[0].text, "body");
        QCOMPARE(b.bodies[0].rows, std::vector<int>{1});
    }

    // One line of each group: the group's template id, and "paymentType" only for the
    // groups that pay on emission.
    void bodyPerGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<bool>("paid");
        // The paid flags agree with the payment column of groupOptions_data() for the groups both
        // lists share. The names are plain char pointers because newRow() takes one as the case's
        // name.
        const std::tuple<const char*, const char*, bool> rows[] = {
            {"nabeer", "28", true},      {"grocery", "42", true},   {"sweets", "67", true},
            {"softdrinks", "29", true},  {"milk", "20", true},      {"water", "16", true},
            {"wheelchairs", "12", true}, {"lp", "10", false},       {"toys", "34", true},
            {"autofluids", "61", true},  {"radio", "36", true},     {"gadgets", "73", true},
            {"tires", "7", false},       {"perfumery", "9", false}, {"shoes", "1", false},
            {"bio", "30", true},         {"bicycle", "11", true},   {"antiseptic", "31", true},
            {"chemistry", "46", true},   {"furslp", "85", true},    {"electronics", "8", false},
        };
        for (const auto& [group, id, paid] : rows)
            QTest::newRow(group) << QString::fromLatin1(group) << QString::fromLatin1(id) << paid;
    }
    void bodyPerGroup()
    {
        QFETCH(QString, group);
        QFETCH(QString, templateId);
        QFETCH(bool, paid);
        platform::StringGrid g;
        fill(g, {{gtin(17), kProd, u"7"_s, kUnit, {}, {}}});
        // Initialised by position: group, method, payment index, production order id, owner INN,
        // template id and the switch for the card-owner list. Payment index 0 is what makes
        // paymentType appear for the groups that use it.
        const OrderCreate::BodyOptions o{group, kProd, 0, {}, {}, OrderEntry::TemplateId(group, false),
                                         false};
        const OrderCreate::Bodies b = OrderCreate::BuildBodies(g, o);
        QCOMPARE(b.bodies.size(), size_t(1));
        QCOMPARE(
            b.bodies[0].text,
            u"{\"products\":[{\"gtin\":\"04600000000017\",\"quantity\":7,\"serialNumberType\":\"OPERATOR\","
            u"\"templateId\":\""_s +
                templateId + u"\",\"cisType\":\"UNIT\"}],\"productGroup\":\""_s + group +
                u"\",\"attributes\":{\"releaseMethodType\":\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\""_s +
                (paid ? u",\"paymentType\":1}}"_s : u"}}"_s));
    }

    // 25 ordinary lines make orders of 10, 10 and 5 products in grid order.
    void bodiesOfTenAtMost()
    {
        QList<Line> lines;
        // GTIN number, quantity and grid row are all i, so a product found in a body shows which
        // row it came from.
        for (int i = 1; i <= 25; ++i)
            lines.append({gtin(i), kProd, QString::number(i), kUnit, {}, {}});
        platform::StringGrid g;
        fill(g, lines);
        OrderCreate::BodyOptions o{u"water"_s, kProd, 1, {}, {}, u"16"_s, false};
        const OrderCreate::Bodies b = OrderCreate::BuildBodies(g, o);
        QCOMPARE(b.bodies.size(), size_t(3));
        // Runs on across the three bodies without a reset, which proves that no row is skipped or
        // repeated: 1 to 10, 11 to 20, 21 to 25.
        int row = 1;
        for (size_t i = 0; i < 3; ++i) {
            const size_t products = i < 2 ? 10 : 5;
            QCOMPARE(b.bodies[i].rows.size(), products);
            // The key occurs once per product, so counting it counts the products in the text
            // independently of the rows list.
            QCOMPARE(b.bodies[i].text.count(u"\"serialNumberType\""_s), qsizetype(products));
            // Must stay before the inner loop, while row is still the first row of this body: for
            // the second one it is 11, so GTIN number 11 with quantity 11 is looked for.
            QVERIFY(b.bodies[i].text.contains(u"{\"gtin\":\""_s + gtin(row) + u"\",\"quantity\":"_s +
                                              QString::number(row) + u","_s));
            for (const int r : b.bodies[i].rows)
                QCOMPARE(r, row++);
        }
    }

    // A set with attachments is ordered with its components under the set id, before
    // the ordinary lines; the set line comes first and only in the first order.
    void setBranch()
    {
        const QString setId = u"Nabor11765000000"_s, remark = u"Перемаркировка"_s;
        // Row 1 is an ordinary line and row 2 the set; the eleven components follow in rows 3 to
        // 13. The ordinary line is deliberately first, to show that the set is still ordered
        // before it.
        QList<Line> lines{{gtin(17), kProd, u"5"_s, kUnit, {}, {}},
                          {gtin(100), remark, u"10"_s, u"Набор с вложениями"_s, {}, setId}};
        for (int i = 0; i < 11; ++i)
            lines.append({gtin(200 + i), remark, u"20"_s, kUnit, {}, setId});
        platform::StringGrid g;
        fill(g, lines);
        // The arguments are column, then row, so this clears the number of the first component.
        // The line must still be ordered through its set id.
        g.setCells(0, 3, QString()); // components carry no line number
        OrderCreate::BodyOptions o{u"chemistry"_s, kProd, 0, u"PO-7"_s, {}, u"46"_s, false};
        const OrderCreate::Bodies b = OrderCreate::BuildBodies(g, o);
        // The set and its 11 components make 12 products, split into 10 and 2; the ordinary line
        // adds the third order.
        QCOMPARE(b.bodies.size(), size_t(3));
        const QString product = u"\"serialNumberType\":\"OPERATOR\",\"templateId\":\"46\",\"cisType\":"_s;
        QVERIFY2(b.bodies[0].text.startsWith(
                     u"{\"products\":[{\"gtin\":\"04600000000100\",\"quantity\":10,"_s + product +
                     u"\"SET\"},{\"gtin\":\"04600000000200\",\"quantity\":20,"_s + product + u"\"UNIT\"},"_s),
                 qPrintable(b.bodies[0].text));
        // The set's orders take the method from their own lines, not the production method in the
        // options, and carry the set id as production order id in place of PO-7.
        const QString setAttributes = u"\"productGroup\":\"chemistry\",\"attributes\":{\"releaseMethodType\":"
                                      u"\"REMARK\",\"createMethodType\":\"SELF_MADE\",\"paymentType\":1,"
                                      u"\"productionOrderId\":\""_s +
                                      setId + u"\"}}"_s;
        QVERIFY(b.bodies[0].text.endsWith(u"\"UNIT\"}],"_s + setAttributes));
        QCOMPARE(b.bodies[0].rows.size(), size_t(10));
        // The first order holds the set and components 200 to 208, leaving 209 and 210. The set
        // line is not repeated; the shared set id in the attributes ties the two orders together.
        QCOMPARE(b.bodies[1].text, u"{\"products\":[{\"gtin\":\"04600000000209\",\"quantity\":20,"_s +
                                       product +
                                       u"\"UNIT\"},{\"gtin\":\"04600000000210\",\"quantity\":20,"_s +
                                       product + u"\"UNIT\"}],"_s + setAttributes);
        // The ordinary line falls back to the options: production as the method and PO-7 as the
        // production order id.
        QCOMPARE(b.bodies[2].text,
                 u"{\"products\":[{\"gtin\":\"04600000000017\",\"quantity\":5,"_s + product +
                     u"\"UNIT\"}],\"productGroup\":\"chemistry\",\"attributes\":{"
                     u"\"releaseMethodType\":\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\","
                     u"\"paymentType\":1,\"productionOrderId\":\"PO-7\"}}"_s);
        // The rows refer to the grid, not to the order of the bodies, so the last body points back
        // to row 1.
        QCOMPARE(b.bodies[2].rows, std::vector<int>{1});
    }

    // Toys' card-owner list: one series of orders per owner INN in sorted order; a
    // text that is not all digits is no INN, and its line is not ordered.
    void cardOwnerBranch()
    {
        const QString reapply = u"Вне производства, импорта"_s;
        platform::StringGrid g;
        // In this branch the name column holds the owner's INN. Row 2 has a letter in it, and row
        // 3 a leading blank that must be trimmed for it to join row 4.
        fill(g, {{gtin(201), reapply, u"1"_s, kUnit, u"770123456789"_s, {}},
                 {gtin(202), reapply, u"2"_s, kUnit, u"77012345A7"_s, {}},
                 {gtin(203), reapply, u"3"_s, u"Набор"_s, u" 7701234567"_s, {}},
                 {gtin(204), reapply, u"4"_s, u"Комплект"_s, u"7701234567"_s, {}}});
        OrderCreate::BodyOptions o{u"toys"_s, reapply, 0, {}, {}, u"34"_s, true};
        const OrderCreate::Bodies b = OrderCreate::BuildBodies(g, o);
        // A skipped line is not reported as long as at least one usable INN remains.
        QVERIFY(b.message.isEmpty());
        // Rows 3 and 4 share 7701234567, which sorts before 770123456789 of row 1, so the first
        // body comes from the later rows. Row 2 appears in neither.
        QCOMPARE(b.bodies.size(), size_t(2));
        const QString attributes =
            u"],\"productGroup\":\"toys\",\"attributes\":{\"releaseMethodType\":\"REAPPLY\","
            u"\"createMethodType\":\"SELF_MADE\",\"paymentType\":1}}"_s;
        const QString head = u"\"serialNumberType\":\"OPERATOR\",\"templateId\":\"34\",\"cisType\":"_s;
        QCOMPARE(b.bodies[0].text, u"{\"products\":[{\"gtin\":\"04600000000203\",\"quantity\":3,"_s + head +
                                       u"\"SET\",\"attributes\":{\"producer\":\"7701234567\"}},{\"gtin\":"
                                       u"\"04600000000204\",\"quantity\":4,"_s +
                                       head + u"\"\",\"attributes\":{\"producer\":\"7701234567\"}}"_s +
                                       attributes);
        QCOMPARE(b.bodies[0].rows, (std::vector<int>{3, 4}));
        QCOMPARE(b.bodies[1].text, u"{\"products\":[{\"gtin\":\"04600000000201\",\"quantity\":1,"_s + head +
                                       u"\"UNIT\",\"attributes\":{\"producer\":\"770123456789\"}}"_s +
                                       attributes);

        // The grid now has just the line with the unusable INN, so nothing can be ordered and the
        // message says so.
        fill(g, {{gtin(202), reapply, u"2"_s, kUnit, u"77012345A7"_s, {}}});
        QCOMPARE(OrderCreate::BuildBodies(g, o).message, u"Не найдено ни одного ИНН владельца карточки"_s);
    }

    void readAccepted()
    {
        // The expected time is a number in the answer and is returned as text, the form that
        // WaitTimeText() takes: this 600000 would be shown as 10 minutes.
        const OrderCreate::Accepted a = OrderCreate::ReadAccepted(
            u"{\"omsId\":\"oms\",\"orderId\":\"id-1\",\"expectedCompleteTimestamp\":600000}"_s);
        QCOMPARE(a.orderId, u"id-1"_s);
        QCOMPARE(a.expected, u"600000"_s);
        // An answer that cannot be read gives an empty order id, which is how a caller can tell
        // that no order was accepted.
        QCOMPARE(OrderCreate::ReadAccepted(u"oops"_s).orderId, QString());
    }

    // Removing lines numbers the numbered ones anew and takes the ordered marks off.
    void removeLines()
    {
        platform::StringGrid g;
        fill(g, {{gtin(1), kProd, u"1"_s, kUnit, {}, {}},
                 {gtin(2), kProd, u"1"_s, kUnit, {}, {}},
                 {gtin(3), kProd, u"1"_s, kUnit, {}, {}}});
        platform::StringGrid cards;
        // 22 columns are needed because the ordered mark is in column 21, the last one.
        cards.setColCount(22);
        cards.setRowCount(3);
        // The cards are matched by GTIN, not by row: card row 2 holds GTIN number 3, and number 2
        // has no card at all, which must not disturb the removal.
        cards.setCells(1, 1, gtin(1));
        cards.setCells(21, 1, u"1"_s);
        cards.setCells(1, 2, gtin(3));
        cards.setCells(21, 2, u"1"_s);
        // The rows to remove are grid rows, and the result is the number of lines left: 3 - 2 = 1.
        QCOMPARE(OrderEntry::RemoveLines(g, {1, 2}, &cards, false), 1);
        // The former third line has moved up to row 1 and its number was changed from 3 to 1.
        QCOMPARE(g.Rows(1).mid(0, 2), (QStringList{u"1"_s, gtin(3)}));
        QCOMPARE(cards.Cells(21, 1), QString());
        // The card of a line that is still in the grid keeps its mark; just the removed GTIN
        // number 1 lost it above.
        QCOMPARE(cards.Cells(21, 2), u"1"_s);
        QCOMPARE(OrderEntry::RemoveLines(g, {1}, &cards, true), 0);
        // One row remains after the last line is gone, because the title row is not a line and
        // stays.
        QCOMPARE(g.RowCount(), 1);
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included below, after the full class definition.
TEXTORIAN_TEST_MAIN(TestOrderEntry)
#include "tst_orderentry.moc"
