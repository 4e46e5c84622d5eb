/*
 * Checks how the lines of a UPD are built from marking codes, a volume-sort grid or a marketplace
 * act, how names and prices are filled in, and how refused codes are found and taken out. The main
 * path runs from DistinctCodes through LinesFromCodes to FillNamesAndPrices, which asks its
 * sources through the callbacks in NameSources. Here those callbacks are wired to ini files in a
 * temporary home and to fake HTTP services on loopback, so the requests sent can be checked too.
 * Results are mostly compared as text made by shown() from chosen columns.
 */
#include "common/GtinList.h"
#include "edo/EdoSettings.h"
#include "edo/UpdLines.h"
#include "edo/UpdRequests.h"
#include "edo/UpdSources.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperator.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The decimal separator handed to the line builders, as in "3,000".
const QChar kSep = u',';
const QString kInn = u"7707083893"_s;
// Both GTINs have 14 characters, which code() needs to reach its 31: 2 + 14 + 2 + 13. kGtinA sorts
// before kGtinB, and the expected line orders rest on that.
const QString kGtinA = u"04601234567890"_s;
const QString kGtinB = u"04607654321098"_s;

// A code of 31 characters: "01", the GTIN, "21" and a serial of 13.
QString code(const QString& gtin, const QString& serial)
{
    // The padding goes on the left, so "a1" becomes eleven X followed by "a1" and different short
    // serials stay different. A serial longer than 13 is not cut and would make the code longer.
    return u"01"_s + gtin + u"21"_s + serial.rightJustified(13, u'X');
}

// Each line as "GTIN|name|quantity|price|cost|rate|VAT|total".
QStringList shown(const std::vector<UpdLine>& lines, std::initializer_list<int> cols)
{
    QStringList out;
    for (const UpdLine& l : lines) {
        // cols sets both the choice and the order of the cells; columns not named there go
        // unchecked.
        QStringList cells;
        for (int c : cols)
            cells << l[size_t(c)];
        out << cells.join(u'|');
    }
    return out;
}

// Builds a grid from one map per row, from column to text. It has no parent and is deleted through
// the owner's destroyed signal, so the owner must live as long as the grid is used.
platform::StringGrid* grid(QObject* owner, const QList<QMap<int, QString>>& rows, int cols = 16)
{
    auto* g = new platform::StringGrid;
    g->setParent(nullptr);
    QObject::connect(owner, &QObject::destroyed, g, &QObject::deleteLater);
    g->setColCount(cols);
    // With no fixed rows or columns, entry r of the list is grid row r and a map key is the column
    // itself.
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
            g->setCells(it.key(), r, it.value());
    return g;
}

} // namespace

class TestUpdSources : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

private slots:
    // The fakes' host settings and the participant's ini files are written into this home, so a
    // new one per test keeps them apart.
    void init() { home = std::make_unique<testsupport::TempHome>(); }
    void cleanup() { home.reset(); }

    // Codes of the grid grouped into lines.
    void linesFromCodes_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("lines"); // key|quantity
        QTest::addColumn<int>("distinct");
        // The codes arrive as B, A, A, B, A, but the lines come sorted by key. The quantity is the
        // number of codes, written with three decimals: three for A give "3,000".
        QTest::newRow("3 + 2 codes") << QStringList{code(kGtinB, u"b1"_s), code(kGtinA, u"a1"_s),
                                                    code(kGtinA, u"a2"_s), code(kGtinB, u"b2"_s),
                                                    code(kGtinA, u"a3"_s)}
                                     << QStringList{kGtinA + u"|3,000"_s, kGtinB + u"|2,000"_s} << 5;
        // The empty entry is dropped too, so four entries leave one distinct code and a quantity
        // of 1.
        QTest::newRow("repeated and case-differing codes count once")
            << QStringList{code(kGtinA, u"AbC"_s), code(kGtinA, u"AbC"_s), code(kGtinA, u"abc"_s), u""_s}
            << QStringList{kGtinA + u"|1,000"_s} << 1;
        // A package code is keyed by its whole text and not by a GTIN inside it. The order is that
        // of text: "000..." comes first, and kGtinA stands before the longer code that begins with
        // it.
        QTest::newRow("package codes are lines of their own")
            << QStringList{u"046012345678901234"_s, code(kGtinA, u"x"_s), u"00046012345678901235"_s}
            << QStringList{u"00046012345678901235|1,000"_s, kGtinA + u"|1,000"_s,
                           u"046012345678901234|1,000"_s}
            << 3;
    }
    void linesFromCodes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, lines);
        QFETCH(int, distinct);
        // Duplicates are removed first, as in namesAndPrices, and the size is checked apart from
        // the quantities so that a failure tells which step went wrong.
        const QStringList d = UpdSources::DistinctCodes(codes);
        QCOMPARE(d.size(), distinct);
        QCOMPARE(shown(UpdSources::LinesFromCodes(d, kSep), {colGtin, colQty}), lines);
    }

    void volumeSortRows()
    {
        QObject owner;
        // Column 1 is the quantity, 2 the GTIN and 3 the name. Rows whose quantity is not a number
        // above zero give no line: the heading, "0", "-1" and the blank. A quantity that passes
        // keeps its own text, "5" or "2,5", and is not brought to three decimals as with codes.
        platform::StringGrid* osu = grid(&owner, {{{1, u"Количество"_s}},
                                                  {{1, u"5"_s}, {2, kGtinA}, {3, u"Платье"_s}},
                                                  {{1, u"0"_s}, {2, kGtinB}},
                                                  {{1, u"-1"_s}, {2, kGtinB}},
                                                  {{1, u" "_s}, {2, kGtinB}},
                                                  {{1, u"2,5"_s}, {2, kGtinB}, {3, u"Юбка"_s}}});
        QCOMPARE(shown(UpdSources::LinesFromVolumeSort(*osu), {colGtin, colName, colQty}),
                 (QStringList{kGtinA + u"|Платье|5"_s, kGtinB + u"|Юбка|2,5"_s}));
    }

    void listNames_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        // The name is the third field. The quotes around the field come off, while &quot; inside
        // it becomes a plain quote.
        QTest::newRow("quoted with &quot;")
            << u"1;04601234567890;\"Платье &quot;Лето&quot;\";Бренд"_s << u"Платье \"Лето\""_s;
        QTest::newRow("right quotation marks")
            << u"1;04601234567890;\"Юбка ”Осень”\""_s << u"Юбка \"Осень\""_s;
        QTest::newRow("plain") << u"1;04601234567890;Блуза;x"_s << u"Блуза"_s;
        QTest::newRow("no third field") << u"1;04601234567890"_s << u""_s;
        // The one quote is both the first and the last character. Removing a surrounding pair
        // takes two characters, so this field is left as it is.
        QTest::newRow("a lone quote stays") << u"1;2;\""_s << u"\""_s;
    }
    void listNames()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QCOMPARE(UpdSources::NameFromListLine(line), name);
    }

    // Answers of the operator and the catalogue, broken ones giving nothing.
    void answers()
    {
        // An entry with a numeric gtin and no name, and one with an errorMessage in place of
        // cisInfo, are skipped without losing the good entries around them, whose order is kept.
        // An answer that is not an array, or is cut off, gives an empty list.
        QCOMPARE(
            UpdSources::ParseCisInfoNames(
                R"([{"cisInfo":{"gtin":"04601234567890","productName":"Платье"}},{"cisInfo":{"gtin":1}},)"
                R"({"errorMessage":"x"},{"cisInfo":{"gtin":"04607654321098","productName":"Юбка"}}])"),
            (QList<QPair<QString, QString>>{{kGtinA, u"Платье"_s}, {kGtinB, u"Юбка"_s}}));
        QVERIFY(UpdSources::ParseCisInfoNames("{\"cisInfo\":{}}").isEmpty());
        QVERIFY(UpdSources::ParseCisInfoNames("[{").isEmpty());
        // When the catalogue returns several cards the last one gives the name. namesAndPrices
        // relies on this as well.
        QCOMPARE(UpdSources::ParseNkName(R"({"result":[{"good_name":"Первая"},{"good_name":"Последняя"}]})"),
                 u"Последняя"_s);
        QCOMPARE(UpdSources::ParseNkName(R"({"result":[]})"), QString());
        QCOMPARE(UpdSources::ParseNkName("{}"), QString());
        QCOMPARE(UpdSources::ParseNkName("<html>"), QString());
        // A quote, a backslash and the control character 0x1D must be escaped inside a JSON
        // string. The body is parsed back instead of compared as text, so the form of the escapes
        // is left open.
        const QByteArray body = UpdSources::CisInfoBody({u"01\"\\x"_s, code(kGtinA, u"\x1d"_s)});
        const auto parsed = nlohmann::json::parse(body.toStdString());
        QCOMPARE(QString::fromStdString(parsed[0].get<std::string>()), u"01\"\\x"_s);
        QCOMPARE(QString::fromStdString(parsed[1].get<std::string>()), code(kGtinA, u"\x1d"_s));
    }

    // Names and prices from the participant's store and GTIN list, then the operator,
    // then the catalogue, over loopback.
    void namesAndPrices()
    {
        // The participant's section sets the default VAT rate of 10%, which lines without a rate
        // of their own take.
        home->write(u"Textorian.ini"_s, platform::toCp1251(u"["_s + kInn + u"]\r\nSnoWB=10%\r\n"_s));
        testsupport::FakeOperator op;
        home->pointHostAt(u"TrueApi"_s, op.http());
        testsupport::FakeHttpService catalogue;
        home->pointHostAt(u"NationalCatalog"_s, catalogue);
        // The catalogue gives the same two cards to every request, so each GTIN it is asked for
        // ends up as "Куртка".
        catalogue.replyJson(
            u"GET"_s, u"/v3/product"_s,
            nlohmann::ordered_json{{"result", {{{"good_name", "Карточка 1"}}, {{"good_name", "Куртка"}}}}});
        const QString token = op.issueToken();
        const QString gtinC = u"04600000000001"_s, gtinD = u"04600000000002"_s, gtinE = u"04600000000003"_s;
        const QString gtinF = u"04600000000004"_s;
        // The store gives kGtinA a name, a price and a rate of its own. kGtinB has a section but
        // no name, so it still goes to the operator and the catalogue; its price "1.234,56", with
        // both a dot and a comma, is expected as 0,00.
        home->write(
            u"Gtin_lp_"_s + kInn + u".ini"_s,
            platform::toCp1251(u"["_s + kGtinA + u"]\r\nnameprint=Платье из хранилища\r\nprice=12.5\r\n"_s +
                               u"sno=22%\r\n["_s + kGtinB + u"]\r\nprice=1.234,56\r\nOzonId=111\r\n"_s));
        // The list names gtinC alone, below a heading line, with both kinds of quote that have to
        // be made plain.
        home->write(u"Gtin_lp_"_s + kInn + u".txt"_s,
                    platform::toCp1251(u"№;GTIN;Наименование\r\n1;"_s + gtinC +
                                       u";\"Юбка &quot;Лето&quot; ”мини”\";Бренд\r\n"_s));
        QStringList codes;
        // Two codes for each GTIN give every line a quantity of 2,000 and make it visible below
        // that one of them, the first, is sent to the operator.
        for (const QString& g : {kGtinA, kGtinB, gtinC, gtinD, gtinE, gtinF})
            codes << code(g, u"s1"_s) << code(g, u"s2"_s);
        std::vector<UpdLine> lines = UpdSources::LinesFromCodes(UpdSources::DistinctCodes(codes), kSep);
        // The operator names every GTIN but the last two: those the catalogue names.
        op.http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s, [](const testsupport::RecordedRequest& r) {
            // The GTIN starts at position 2, after "01", and has 14 characters. Codes of other
            // GTINs are left out of the answer altogether, and the lines concerned must then go on
            // to the catalogue.
            nlohmann::ordered_json answer = nlohmann::ordered_json::array();
            for (const auto& c : nlohmann::json::parse(r.body.toStdString()))
                if (c.get<std::string>().substr(2, 14) == "04600000000002")
                    answer.push_back({{"cisInfo", {{"gtin", "04600000000002"}, {"productName", "Блуза"}}}});
            return testsupport::FakeResponse::json(answer);
        });

        MyIniFiles::TIniFile store(GtinList::storeFile({}, u"lp"_s, kInn));
        MyIniFiles::TIniFile ozon(EdoSettings::ozonFile(kInn));
        // The callbacks capture the store, the token and this object itself by reference, so all
        // of them must outlive the call to FillNamesAndPrices.
        UpdSources::NameSources in;
        in.sep = kSep;
        in.buyerInn = u"7704217370"_s;
        in.defaultSno = EdoSettings::defaultSno(kInn);
        in.store = [&](const QString& gtin) { return EdoSettings::readStore(store, gtin, in.defaultSno); };
        in.listLines = UpdSources::ReadGtinListLines(GtinList::listFile({}, u"lp"_s, kInn));
        in.gridCodes = codes;
        in.cisInfo = [&](const QStringList& c) {
            return EDO_OUT::GetNamesCisInfo(UpdSources::CisInfoBody(c), token);
        };
        in.nameNK = [&](const QString& gtin) { return EDO_OUT::GetNameNK(gtin, token); };
        in.ozon = [&](const QString& gtin) { return EdoSettings::readOzon(ozon, gtin); };
        // The file is written after the ozon object was made on its path. The values 999 and ART-9
        // are still expected, so the contents have to be read at lookup and not at construction.
        home->write(u"!OZON!_"_s + kInn + u".ini"_s,
                    platform::toCp1251(u"["_s + gtinF + u"]\r\nOzonId=999\r\nOzonArt=ART-9\r\n"_s));
        int steps = 0;
        // Progress is reported in portions through this callback. The test adds them up and checks
        // the sum, 11, not their order or size.
        in.advance = [&](int n) { steps += n; };
        QVERIFY(UpdSources::FillNamesAndPrices(lines, in).isEmpty());
        // The lines are numbered after sorting by GTIN, which puts gtinC to gtinF before kGtinA
        // and kGtinB. For kGtinA 2 x 12,50 gives 25,00, 22% of that is 5,50 and the total is
        // 30,50. gtinF has its product id and article from the marketplace file, kGtinB its id
        // from the store.
        QCOMPARE(
            shown(lines, {colNom, colGtin, colName, colQty, colUnit, colPrice, colCost, colRate, colVat,
                          colTotal, colOzonId, colCode}),
            (QStringList{u"1|"_s + gtinC + u"|Юбка \"Лето\" \"мини\"|2,000|шт|0,00|0,00|10%|0,00|0,00||"_s,
                         u"2|"_s + gtinD + u"|Блуза|2,000|шт|0,00|0,00|10%|0,00|0,00||"_s,
                         u"3|"_s + gtinE + u"|Куртка|2,000|шт|0,00|0,00|10%|0,00|0,00||"_s,
                         u"4|"_s + gtinF + u"|Куртка|2,000|шт|0,00|0,00|10%|0,00|0,00|999|ART-9"_s,
                         u"5|"_s + kGtinA + u"|Платье из хранилища|2,000|шт|12,50|25,00|22%|5,50|30,50||"_s,
                         u"6|"_s + kGtinB + u"|Куртка|2,000|шт|0,00|0,00|10%|0,00|0,00|111|"_s}));
        QCOMPARE(steps, 1 + 1 + 2 + 1 + 1 + 2 + 3);
        // One operator request with one code for each GTIN that store and list left
        // unnamed; the catalogue asked for the GTINs the operator did not name.
        const auto asked = op.http().requests();
        QCOMPARE(asked.size(), 1);
        // The codes follow the order of the lines. kGtinA is missing because the store named it
        // and gtinC because the list did.
        QCOMPARE(QString::fromUtf8(asked[0].body),
                 u"[\""_s + code(gtinD, u"s1"_s) + u"\",\""_s + code(gtinE, u"s1"_s) + u"\",\""_s +
                     code(gtinF, u"s1"_s) + u"\",\""_s + code(kGtinB, u"s1"_s) + u"\"]"_s);
        QCOMPARE(asked[0].header("Authorization"), "Bearer " + token.toLatin1());
        QStringList nk;
        for (const auto& r : catalogue.requests())
            nk << r.param(u"gtin"_s);
        // The catalogue is asked once per GTIN, again in line order; gtinD is absent since the
        // operator named it.
        QCOMPARE(nk, (QStringList{gtinE, gtinF, kGtinB}));
    }

    // 2,500 unnamed GTINs: the operator is asked in batches of 1000, 1000 and 500
    // codes, and its names (one per GTIN) reach the lines.
    void operatorBatches()
    {
        testsupport::FakeOperator op;
        home->pointHostAt(u"TrueApi"_s, op.http());
        const QString token = op.issueToken();
        QStringList codes;
        // Padding the counter to ten digits after "0460" keeps the GTIN at 14 characters and makes
        // text order the same as number order, so lines[i] belongs to number i.
        for (int i = 0; i < 2500; ++i)
            codes << code(u"0460"_s + QString::number(i).rightJustified(10, u'0'), u"x"_s);
        std::vector<UpdLine> lines = UpdSources::LinesFromCodes(UpdSources::DistinctCodes(codes), kSep);
        // The store, ozon and advance callbacks stay unset here, so FillNamesAndPrices has to work
        // without them.
        UpdSources::NameSources in;
        in.gridCodes = codes;
        in.cisInfo = [&](const QStringList& c) {
            return EDO_OUT::GetNamesCisInfo(UpdSources::CisInfoBody(c), token);
        };
        in.nameNK = [](const QString&) -> QString {
            // qFail records the failure but does not leave the lambda, hence the return after it.
            QTest::qFail("the catalogue is not asked when the operator named all", __FILE__, __LINE__);
            return {};
        };
        UpdSources::FillNamesAndPrices(lines, in);
        QList<int> sizes;
        for (const auto& r : op.http().requests())
            sizes << int(nlohmann::json::parse(r.body.toStdString()).size());
        QCOMPARE(sizes, (QList<int>{1000, 1000, 500}));
        // The fake operator's own answer names a product "Товар " and its GTIN. Index 1234 lies in
        // the second batch, which shows that names from later requests also find their lines.
        QCOMPARE(lines[1234][colName], u"Товар "_s + lines[1234][colGtin]);
        QCOMPARE(lines[2499][colNom], u"2500"_s);
    }

    void catalogueRefusals()
    {
        testsupport::FakeHttpService catalogue;
        home->pointHostAt(u"NationalCatalog"_s, catalogue);
        // The refusal carries a usable name, so an empty result means that the status counts and
        // not just the body. A 200 without a result gives an empty name as well.
        catalogue.reply(u"GET"_s, u"/v3/product"_s, 404, R"({"result":[{"good_name":"x"}]})");
        QCOMPARE(EDO_OUT::GetNameNK(kGtinA, u"t"_s), QString());
        catalogue.reply(u"GET"_s, u"/v3/product"_s, 200, "{}");
        QCOMPARE(EDO_OUT::GetNameNK(kGtinA, u"t"_s), QString());
    }

    // A Wildberries act: one line per name (column 5, 6 and the size), a package row
    // giving its units; with mono every row a line.
    void wildberriesAct_data()
    {
        QTest::addColumn<bool>("mono");
        QTest::addColumn<QStringList>("lines"); // number|GTIN|name|quantity|price|rate|total
        // The two dress rows build the same name and join into a quantity of 2. The two skirt rows
        // join as well: the first brings 12 units, and the second, whose unit count is "много",
        // adds nothing.
        QTest::newRow("names") << false
                               << QStringList{u"1|"_s + kGtinA +
                                                  u"|Платье \"Лето\" A1 44|2,000|0,00|без НДС|0,00"_s,
                                              u"2|2000000000011|Юбка A2|12,000|0,00|без НДС|0,00"_s};
        // The four rows stay four lines in the act's order. Both dress lines carry the 2,000 of
        // their shared name, and the package with the unreadable unit count stands at 1,000.
        QTest::newRow("mono") << true
                              << QStringList{
                                     u"1|"_s + kGtinA + u"|Платье \"Лето\" A1 44|2,000|0,00|без НДС|0,00"_s,
                                     u"2|2000000000011|Юбка A2|12,000|0,00|без НДС|0,00"_s,
                                     u"3|"_s + kGtinA + u"|Платье \"Лето\" A1 44|2,000|0,00|без НДС|0,00"_s,
                                     u"4|2000000000028|Юбка A2|1,000|0,00|без НДС|0,00"_s};
    }
    void wildberriesAct()
    {
        QFETCH(bool, mono);
        QFETCH(QStringList, lines);
        QObject owner;
        // Column 1 holds the code, 5 to 7 the parts of the name, 8 the units of a package and 10
        // the number shown as a package's GTIN. The size " 44 " is trimmed and so matches "44", a
        // size of "0" or none adds nothing to the name, and &quot; and ” both become plain quotes.
        platform::StringGrid* sgKod = grid(
            &owner, {{{1, code(kGtinA, u"a"_s)}, {5, u"Платье &quot;Лето”"_s}, {6, u"A1"_s}, {7, u" 44 "_s}},
                     {{1, u"046000000000000011"_s},
                      {5, u"Юбка"_s},
                      {6, u"A2"_s},
                      {7, u"0"_s},
                      {8, u"12"_s},
                      {10, u"2000000000011"_s}},
                     {{1, code(kGtinA, u"b"_s)}, {5, u"Платье &quot;Лето”"_s}, {6, u"A1"_s}, {7, u"44"_s}},
                     {{1, u"046000000000000028"_s},
                      {5, u"Юбка"_s},
                      {6, u"A2"_s},
                      {8, u"много"_s},
                      {10, u"2000000000028"_s}}});
        const std::vector<UpdLine> l = UpdSources::LinesFromAct(*sgKod, mono, kSep);
        QCOMPARE(shown(l, {colNom, colGtin, colName, colQty, colPrice, colRate, colTotal}), lines);
        // LinesFromAct also writes the name it built into column 9 of the grid, so the call
        // changes its input. Row 1 checks this for the size "0", row 3 for a row without a size.
        QCOMPARE(sgKod->Cells(9, 1), u"Юбка A2"_s);
        QCOMPARE(sgKod->Cells(9, 3), u"Юбка A2"_s);
    }

    // A Wildberries buyer without act names: names from the status check's column 13.
    void wildberriesLines()
    {
        QObject owner;
        // The grid has a code for kGtinA and none for kGtinB. The line without a matching row is
        // left as it was: no number, unit, price or rate, just the GTIN and quantity it came with.
        platform::StringGrid* sgKod = grid(&owner, {{{1, code(kGtinA, u"a"_s)}, {13, u"Платье в ЧЗ"_s}}});
        std::vector<UpdLine> l(2);
        l[0][colGtin] = kGtinA;
        l[0][colQty] = u"1,000"_s;
        l[1][colGtin] = kGtinB;
        l[1][colQty] = u"3,000"_s;
        UpdSources::FillWildberries(l, *sgKod, kSep);
        QCOMPARE(shown(l, {colNom, colGtin, colName, colQty, colUnit, colPrice, colRate, colVat, colTotal}),
                 (QStringList{u"1|"_s + kGtinA + u"|Платье в ЧЗ|1,000|шт|0,00|без НДС|0,00|0,00"_s,
                              u"|"_s + kGtinB + u"||3,000|||||"_s}));
    }

    void ozonCounts()
    {
        std::vector<UpdLine> l(3);
        l[0][colOzonId] = u"111"_s;
        l[1][colOzonId] = u"222"_s;
        l[1][colKiz] = u"0"_s;
        l[2][colOzonId] = u"111"_s;
        l[2][colKiz] = u"0"_s;
        const QStringList codes{code(kGtinA, u"1"_s), code(kGtinB, u"1"_s), code(kGtinA, u"2"_s),
                                code(kGtinA, u"2"_s)};
        // Repeated codes are counted here, unlike in DistinctCodes: kGtinA comes three times and
        // kGtinB once, 4 in all. The whole count of 111 goes to the first line with that id, and
        // the later one stays at 0.
        QCOMPARE(UpdSources::OzonCounts(l, codes, {{kGtinA, u"111"_s}, {kGtinB, u"222"_s}}), 4);
        QCOMPARE(shown(l, {colKiz}), (QStringList{u"3"_s, u"1"_s, u"0"_s}));
        l[2][colKiz].clear();
        QCOMPARE(UpdSources::OzonCounts(l, codes, {{kGtinA, u"111"_s}}), 0);
    }

    void refusedCodes()
    {
        QObject owner;
        // code, status, owner
        const QList<QStringList> rows{{u"c1"_s, u"В ОБОРОТЕ"_s, kInn},
                                      {u"c2"_s, u"В ОБОРОТЕ"_s, u"7704217370"_s},
                                      {u"c3"_s, u"НАНЕСЕН"_s, kInn},
                                      {u"c4"_s, u"ВЫБЫЛ"_s, kInn},
                                      {u"c5"_s, u"В ОБОРОТЕ"_s, u"1234567890"_s},
                                      {u"c2"_s, u"В ОБОРОТЕ"_s, u"7704217370"_s}};
        QList<QMap<int, QString>> cells;
        // The code goes to column 1, the status to 3 and the owner to 12, the columns RefusedCodes
        // reads.
        for (const QStringList& r : rows)
            cells.append({{1, r[0]}, {3, r[1]}, {12, r[2]}});
        platform::StringGrid* sgKod = grid(&owner, cells);
        // With both flags off, c2 is refused for its owner and c3 for its status, while the
        // retired c4 and the foreign c5 pass. c2 stands in two rows and is listed once.
        QCOMPARE(UpdSources::RefusedCodes(*sgKod, kInn, false, false), (QStringList{u"c2"_s, u"c3"_s}));
        // Both flags are set together, which adds c4 and c5 without telling which flag adds which.
        // The blank before the INN must be ignored, or c1 would count as foreign.
        QCOMPARE(UpdSources::RefusedCodes(*sgKod, u" "_s + kInn, true, true),
                 (QStringList{u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s}));
    }

    // The refused codes leave the OZON document; the rest is kept, compared as lxml
    // reads both; the code counts of the lines go down.
    void dropRefused()
    {
        const QString head =
            u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Файл ВерсФорм=\"5.03\"><Документ>"
            u"<ТаблСчФакт>"_s;
        // Builds one СведТов element. Without codes it leaves out НомСредИдентТов, so the expected
        // text demands that dropping the last code of a line also removes the emptied element
        // around it.
        auto item = [](int n, const QStringList& codes) {
            QString s = u"<СведТов НомСтр=\""_s + QString::number(n) +
                        u"\" НаимТов=\"Т &quot;1&quot;\">"
                        u"<ДопСведТов КодТов=\"A\">"_s;
            if (!codes.isEmpty()) {
                s += u"<НомСредИдентТов>"_s;
                for (const QString& c : codes)
                    s += u"<КИЗ>"_s + c + u"</КИЗ>"_s;
                s += u"</НомСредИдентТов>"_s;
            }
            return s + u"</ДопСведТов></СведТов>"_s;
        };
        const QString tail = u"<ВсегоОпл СтТовБезНДСВсего=\"1.00\"/></ТаблСчФакт></Документ></Файл>"_s;
        const QString source = head + item(1, {u"k1"_s, u"k2"_s, u"k3"_s}) + item(2, {u"k4"_s}) + tail;
        const QString expected = head + item(1, {u"k1"_s, u"k3"_s}) + item(2, {}) + tail;
        std::vector<UpdLine> l(2);
        l[0][colKiz] = u"3"_s;
        l[1][colKiz] = u"1"_s;
        const UpdSources::DropResult r = UpdSources::DropRefused(source, {u"k4"_s, u"k2"_s, u"k9"_s}, l);
        QVERIFY(r.changed);
        QCOMPARE(shown(l, {colKiz}), (QStringList{u"2"_s, u"0"_s}));
        QCOMPARE(UpdSources::CodeSum(l), 2);

        auto tree = [this](const QString& name, const QString& text) {
            // The file is written in windows-1251 because that is the encoding the XML declaration
            // names and the parser follows.
            const QString path = home->write(name, platform::toCp1251(text));
            QString error;
            const QJsonObject t = testsupport::runPythonJson(u"edo/upd_tree.py"_s, {path}, &error).object();
            // The failure is recorded but the lambda goes on. Two empty trees would compare as
            // equal, yet the test already counts as failed.
            if (!error.isEmpty())
                QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            // The document model keeps no attribute order: attribute names compare as
            // a set per element, the texts as a multiset.
            QStringList lines;
            for (const QJsonValue& v : t[u"tree"_s].toArray()) {
                // An entry is the element's path followed by its attributes, each led by " @". The
                // path is taken off before sorting so that it stays in front, and the entries keep
                // their order, so moved elements are still noticed.
                QStringList parts = v.toString().split(u" @"_s);
                const QString path = parts.takeFirst();
                parts.sort();
                lines << path + u'|' + parts.join(u' ');
            }
            QStringList texts;
            for (const QJsonValue& v : t[u"texts"_s].toArray())
                texts << u"text: "_s + v.toString();
            texts.sort();
            lines += texts;
            return lines;
        };
        QCOMPARE(tree(u"changed.xml"_s, r.text), tree(u"expected.xml"_s, expected));

        std::vector<UpdLine> none;
        // An empty line vector will do here, as both calls stop with an error text.
        QCOMPARE(UpdSources::DropRefused(u"<Файл><Документ>"_s, {u"k"_s}, none).error,
                 u"Не удалось разобрать xml"_s);
        // The ТаблСчФакт element is present but has no content, and that is reported as a missing
        // table part.
        QCOMPARE(UpdSources::DropRefused(u"<Файл><Документ><ТаблСчФакт/></Документ></Файл>"_s, {u"k"_s}, none)
                     .error,
                 u"xml не содержит табличной части"_s);
        // With no refused codes the result says unchanged, although the source still holds k2 and
        // k4.
        QVERIFY(!UpdSources::DropRefused(source, {}, l).changed);
    }

    void structure()
    {
        QVERIFY(UpdSources::CheckStructure(
            u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a ВерсФорм=\"5.03\"/>"_s));
        QVERIFY(!UpdSources::CheckStructure(u"<a><b></a>"_s));
        QVERIFY(!UpdSources::CheckStructure(u"ВерсФорм=\"5.03\""_s));
        QString deep;
        // The loop runs up to and including the limit, so it opens kMaxXmlDepth + 1 elements. The
        // second loop closes as many, so a missing end tag cannot be the reason for the refusal.
        for (int i = 0; i <= UpdSources::kMaxXmlDepth; ++i)
            deep += u"<a>"_s;
        for (int i = 0; i <= UpdSources::kMaxXmlDepth; ++i)
            deep += u"</a>"_s;
        QVERIFY(!UpdSources::CheckStructure(deep));
    }
};

TEXTORIAN_TEST_MAIN(TestUpdSources)
#include "tst_updsources.moc"
