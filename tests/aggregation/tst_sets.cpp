/*
 * Runs the functions of Sets on literal rows, bytes and answers and compares the results exactly;
 * no form and no network takes part. The set rows share one layout: number, code, tail, state,
 * name, then the unit cells from index 5 on. The tests follow such a row through its stages: a
 * line split into code and tail, the catalogue check filling state, name and composition, GTINs
 * replaced by unit codes, and at last the print list, the sets file, the JSON documents and the
 * workbook. The XML file and the workbook are also read back by Python scripts. The tests share no
 * changing state, so their order does not matter.
 */
#include "aggregation/Sets.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

// Sets without their window: the split of set-code lines, the catalogue check, the
// assignment of unit codes, the checks of unit and set codes, the print list and the
// files and documents of sets.
class TestSets : public QObject
{
    Q_OBJECT

    const QString gs = QString(QChar(29));

    // A text of `n` characters made of '5' with `what` placed at 1-based `pos`.
    static QString shaped(int n, std::initializer_list<std::pair<int, QString>> parts)
    {
        // The filler '5' cannot form a "91", "92" or "93" by itself or with a neighbour, so the
        // markers stand just where a test puts them. Each part overwrites as many characters as it
        // has, which keeps the length at n as long as the part ends inside the text.
        QString s(n, u'5');
        for (const auto& [pos, what] : parts)
            s.replace(pos - 1, what.size(), what);
        return s;
    }

    // The texts are pasted in as they are, so a name must hold no quote and `members` must be
    // ready JSON objects parted by commas; an empty `members` gives an empty list.
    static QString card(bool isSet, const QString& name, const QString& members)
    {
        // The multi-argument arg() fills the three places in one pass, so a percent sign in a name
        // would not be taken for a place.
        return u"{\"is_set\":%1,\"good_name\":\"%2\",\"set_gtins\":[%3]}"_s.arg(
            isSet ? u"true"_s : u"false"_s, name, members);
    }

    // A row as it stands before the catalogue check: three cells, with number and tail empty. The
    // check is expected to widen it to five cells or more.
    static Sets::Row setRow(const QString& code) { return {QString(), code, QString()}; }

private slots:
    // Qt Test calls the _data() function first and then runs splitsCodeLines() once per table row;
    // the column names must match those in QFETCH.
    void splitsCodeLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("beer31");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        const QString g = QString(QChar(29));
        // The code before the first GS has 25 characters: "01", 14 digits of GTIN, "21" and a
        // serial of 7. The second GS checks that the rest is not split again but stays whole in
        // the tail.
        const QString withGs = u"0104600000000012215abcdef"_s + g + u"93abcd"_s + g + u"x"_s;
        QTest::newRow("GS: at the first") << withGs << false << withGs.left(25) << withGs.mid(25);
        // Without a GS the length and the marker decide. 30 characters with "93" at 25 give a code
        // of 24 and a tail of 6, and the missing GS is put before the tail.
        const QString l30 = shaped(30, {{25, u"93"_s}});
        QTest::newRow("30, 93 at 25") << l30 << false << l30.left(24) << g + l30.mid(24);
        // The same length with the marker one place later: the line is taken whole as the code and
        // the tail stays empty, so length alone must not cause a split.
        const QString l30x = shaped(30, {{26, u"93"_s}});
        QTest::newRow("30, 93 elsewhere") << l30x << false << l30x << QString();
        // For 31 characters the marker is not enough: the same line is split at 25 with the beer
        // flag and left whole without it.
        const QString l31 = shaped(31, {{26, u"93"_s}});
        QTest::newRow("31 outside beer") << l31 << false << l31 << QString();
        QTest::newRow("31 in beer") << l31 << true << l31.left(25) << g + l31.mid(25);
        // Here the code has 26 characters and the tail again 6; unlike the 31-character line, this
        // one is split with the beer flag off.
        const QString l32 = shaped(32, {{27, u"93"_s}});
        QTest::newRow("32, 93 at 27") << l32 << false << l32.left(26) << g + l32.mid(26);
        // Two markers make a tail of two fields: 24 characters of code, 6 from "91" on and 46 from
        // "92" on, which add up to 76. A GS goes before both fields, so the tail has 54
        // characters.
        const QString l76 = shaped(76, {{25, u"91"_s}, {31, u"92"_s}});
        QTest::newRow("76, 91 and 92")
            << l76 << false << l76.left(24) << g + l76.mid(24, 6) + g + l76.mid(30);
        // "91" in its place does not do without "92": both markers must be found, or nothing is
        // cut.
        const QString l76x = shaped(76, {{25, u"91"_s}});
        QTest::newRow("76 without 92") << l76x << false << l76x << QString();
        // Both lengths share the code of 31 characters and the first field of 6; the second field
        // takes the rest, 46 characters for 83 and 90 for 127.
        for (const int n : {83, 127}) {
            const QString l = shaped(n, {{32, u"91"_s}, {38, u"92"_s}});
            QTest::addRow("%d, 91 and 92", n) << l << false << l.left(31) << g + l.mid(31, 6) + g + l.mid(37);
            const QString x = shaped(n, {{32, u"91"_s}});
            QTest::addRow("%d without 92", n) << x << false << x << QString();
        }
        // The marker stands where a 30-character line would be split and the beer flag is on, yet
        // at 29 characters the line stays whole.
        const QString l29 = shaped(29, {{25, u"93"_s}});
        QTest::newRow("other length") << l29 << true << l29 << QString();
    }
    void splitsCodeLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, beer31);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        // The two parts are compared apart, so a GS left at the end of the code or missing from
        // the tail shows at once.
        const PackageFiles::CodeTail split = Sets::splitLine(line, beer31);
        QCOMPARE(split.code, code);
        QCOMPARE(split.tail, tail);
    }

    void readsSetCodeFiles()
    {
        // One file with the cases together: a byte order mark, CR LF and LF line ends, blanks
        // around a code, an empty line, a line too short for a code and a last line without an
        // end. The mark is a literal of its own, because "\xBF" followed directly by "01" would be
        // read as one longer hex escape.
        const QByteArray bytes = "\xEF\xBB\xBF"
                                 "010460222222222621500000001\r\n"
                                 "  short code line 23 ch \r\n"
                                 "\r\n"
                                 "  010460222222222621500000002  \n"
                                 "010460222222222621500000003";
        QCOMPARE(Sets::setCodeLines(bytes),
                 QStringList({u"010460222222222621500000001"_s, u"010460222222222621500000002"_s,
                              u"010460222222222621500000003"_s}));
        // The GTIN comes back with 13 digits: the 14 after "01" are 04602222222226, and the
        // leading zero is dropped. The catalogue is asked with this form.
        QCOMPARE(Sets::gtinOf(u"010460222222222621500000001"_s), u"4602222222226"_s);
        // Both beer groups must be known by name; "lp" stands for the groups where a 31-character
        // line is not split.
        QVERIFY(Sets::isBeerGroup(u"nabeer"_s) && Sets::isBeerGroup(u"beer"_s) &&
                !Sets::isBeerGroup(u"lp"_s));
    }

    // One request per run of equal GTINs; the composition repeated by quantity; an
    // empty GTIN leaves its cell empty; unreadable answers and other cards are errors.
    void checksTheCatalogue()
    {
        // The first two codes share a GTIN and differ in the serial, so they can form a run; the
        // other four have GTINs of their own, one for each kind of answer below.
        const QString a = u"0104600000000101215aaaaaa01"_s; // GTIN 4600000000101
        const QString a2 = u"0104600000000101215aaaaaa02"_s;
        const QString b = u"0104600000000202215bbbbbb01"_s;
        const QString c = u"0104600000000303215cccccc01"_s;
        const QString d = u"0104600000000404215dddddd01"_s;
        const QString e = u"0104600000000505215eeeeee01"_s;
        // Keyed by the 13-digit GTIN, the form in which the check asks. The first card mixes a
        // quantity of 2, a blank GTIN and a quantity that is a text instead of a number; the last
        // one asks for a billion cells.
        const QMap<QString, QString> answers{
            {u"4600000000101"_s,
             u"{\"result\":["_s +
                 card(true, u"Набор А"_s,
                      u"{\"gtin\":\"04600000000017\",\"quantity\":2},{\"gtin\":\" \",\"quantity\":1},"
                      u"{\"gtin\":\"04600000000024\",\"quantity\":\"x\"}"_s) +
                 u"]}"_s},
            {u"4600000000202"_s, u"{\"result\":["_s + card(false, u"Товар"_s, {}) + u"]}"_s},
            {u"4600000000303"_s, u"not json"_s},
            {u"4600000000404"_s, u"{\"result\":[]}"_s},
            {u"4600000000505"_s,
             u"{\"result\":["_s +
                 card(true, u"Огромный"_s, u"{\"gtin\":\"04600000000017\",\"quantity\":1000000000}"_s) +
                 u"]}"_s}};
        QStringList asked;
        // Seven rows need six requests: the first two share one, while the fourth row asks again
        // for the GTIN of the first, since the row between them ended the run.
        QList<Sets::Row> rows{setRow(a), setRow(a2), setRow(b), setRow(a), setRow(c), setRow(d), setRow(e)};
        // The function handed in takes the place of the network. It notes the GTIN before
        // answering, so `asked` holds the requests in their order, repeats included.
        const int sets = Sets::checkCatalogue(rows, [&](const QString& gtin) {
            asked << gtin;
            return answers.value(gtin);
        });
        QCOMPARE(asked, QStringList({u"4600000000101"_s, u"4600000000202"_s, u"4600000000101"_s,
                                     u"4600000000303"_s, u"4600000000404"_s, u"4600000000505"_s}));
        // Counts rows, not different GTINs: the rows at index 0, 1 and 3 are sets, and two of them
        // were filled from one answer.
        QCOMPARE(sets, 3);
        // Quantity 2 gives two equal cells, the blank GTIN gives one empty cell, and the quantity
        // "x" counts as one. That makes nine cells, the composition starting at index 5.
        const Sets::Row composed{u"1"_s,
                                 a,
                                 QString(),
                                 u"НАБОР"_s,
                                 u"Набор А"_s,
                                 u"04600000000017"_s,
                                 u"04600000000017"_s,
                                 QString(),
                                 u"04600000000024"_s};
        QCOMPARE(rows[0], composed);
        // Compared from index 1 on, because the number differs; the rest must be that of the first
        // row with the row's own code in place.
        QCOMPARE(rows[1].mid(1), Sets::Row({a2}) + composed.mid(2));
        // A card that is no set makes the row an error but keeps its name, so the user can see
        // what the code belongs to.
        QCOMPARE(rows[2], Sets::Row({u"3"_s, b, QString(), u"ОШИБКА"_s, u"Товар"_s}));
        // An answer that is not JSON also gives an error, with "Не найден" in the name cell.
        QCOMPARE(rows[4], Sets::Row({u"5"_s, c, QString(), u"ОШИБКА"_s, u"Не найден"_s}));
        // A readable answer with no card is neither set nor error: the number is filled in, state
        // and name stay empty, and the row still gets its five cells.
        QCOMPARE(rows[5], Sets::Row({u"6"_s, d, QString(), QString(), QString()}));
        // A composition beyond the cap is refused, not laid out a billion cells wide.
        QCOMPARE(rows[6], Sets::Row({u"7"_s, e, QString(), u"ОШИБКА"_s, u"Огромный"_s}));

        // A new check drops the old composition cells.
        rows = {Sets::Row{u"1"_s, b, QString(), u"НАБОР"_s, u"x"_s, u"old unit"_s}};
        // The row comes in with six cells and the state of a set. The card for this GTIN is no
        // set, so the sixth cell must go and five remain.
        Sets::checkCatalogue(rows, [&](const QString& gtin) { return answers.value(gtin); });
        QCOMPARE(rows[0].size(), 5);
    }

    // Each cell takes the first code left that contains its text; a GTIN without a
    // code stays and marks its set an error; the codes left keep their order.
    void assignsUnitCodes()
    {
        // The cells hold 13 digits while the codes carry 14, so a cell's text is looked for inside
        // the code, not compared with a cut-out part.
        const QString g1 = u"4600000000017"_s, g2 = u"4600000000024"_s;
        const QStringList pool{u"0104600000000024215u1"_s, u"0104600000000017215u2"_s,
                               u"0104600000000017215u3"_s, u"0104600000000099215u4"_s,
                               u"0104600000000017215u5"_s};
        QList<Sets::Row> rows{{u"1"_s, u"s1"_s, QString(), u"НАБОР"_s, QString(), g1, g1, g2},
                              {u"2"_s, u"s2"_s, QString(), u"НАБОР"_s, QString(), g1, g2, QString()}};
        // Rows are served from top to bottom and cells from left to right. Set 1 takes the codes
        // at 1 and 2 for g1 and at 0 for g2; set 2 takes the code at 4 and finds no g2 left.
        const QStringList left = Sets::assignUnits(rows, pool);
        QCOMPARE(rows[0].mid(5), QStringList({pool[1], pool[2], pool[0]}));
        // The empty cell must stay empty. Every text contains the empty one, so a search that did
        // not skip such cells would hand it the next free code.
        QCOMPARE(rows[1].mid(5), QStringList({pool[4], g2, QString()}));
        QCOMPARE(left, QStringList({pool[3]}));
        // assignUnits() is followed by this separate step, which turns a set with a GTIN still in
        // a unit cell into an error; the complete set keeps its state.
        Sets::markIncomplete(rows);
        QCOMPARE(rows[0][3], u"НАБОР"_s);
        QCOMPARE(rows[1][3], u"ОШИБКА"_s);
        // Follows the state cell, so the set just marked as an error is no longer counted.
        QCOMPARE(Sets::countSets(rows), 1);
    }

    // The index gives the answer of a plain scan of the pool, also for texts that
    // stand anywhere in a code and for texts that are parts of each other.
    void assignsAsAScanWould()
    {
        // The fixed seed gives the same pool and rows on every run, so a failure can be repeated.
        QRandomGenerator random(38);
        // "12" and "23" are both parts of "123", so one code can serve several texts and a code
        // taken for one must vanish for the others. "4600" seldom occurs in the random numbers,
        // which gives cells that find nothing.
        const QStringList texts{u"12"_s, u"123"_s, u"23"_s, u"9"_s, u"4600"_s};
        QStringList pool;
        // 300 codes of six or seven digits face 240 cells, 60 rows of four.
        for (int i = 0; i < 300; ++i)
            pool << QString::number(random.bounded(100000, 9999999));
        QList<Sets::Row> rows;
        for (int r = 0; r < 60; ++r) {
            // Five leading cells come first, because the unit cells start at index 5; texts placed
            // earlier would not be assigned.
            Sets::Row row{QString(), QString(), QString(), u"НАБОР"_s, QString()};
            for (int i = 0; i < 4; ++i)
                row << texts[random.bounded(int(texts.size()))];
            rows << row;
        }
        // The copy is taken before assignUnits() runs, as that function changes the rows it is
        // given.
        QList<Sets::Row> scanned = rows;
        QStringList scanPool = pool;
        for (Sets::Row& row : scanned)
            for (int col = 5; col < row.size(); ++col)
                for (int i = 0; i < scanPool.size(); ++i)
                    if (scanPool[i].contains(row[col])) {
                        // Taking the code out of the pool keeps it from being used twice. The loop
                        // must stop right here, since the cell now holds a whole code and a
                        // further round would search for that instead of the text.
                        row[col] = scanPool.takeAt(i);
                        break;
                    }
        // Cells and leftover pool are both compared: equal cells alone would not show that the
        // remaining codes kept their order.
        const QStringList left = Sets::assignUnits(rows, pool);
        QCOMPARE(rows, scanned);
        QCOMPARE(left, scanPool);
    }

    void checksUnitCodes_data()
    {
        // Plain string lists keep the table short; the test turns them into unit rows. The fault
        // is stored as an int, which Qt Test can print without further help.
        QTest::addColumn<QList<QStringList>>("rows"); // status, extended, emission, package type
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        const QString own = u"Произведен в РФ"_s, imported = u"Ввезен в РФ (FOREIGN)"_s;
        const QString unit = u"Единица товара (UNIT)"_s;
        const QString in = u"В ОБОРОТЕ"_s, applied = u"НАНЕСЕН"_s;
        QTest::newRow("all circulating") << QList<QStringList>{{in, {}, own, unit}, {in, {}, own, unit}}
                                         << int(Sets::UnitFault::None) << QString();
        // An imported unit may still be НАНЕСЕН where a unit of its own country must be in
        // circulation; the emission text makes the difference.
        QTest::newRow("imported applied passes")
            << QList<QStringList>{{applied, {}, imported, unit}, {in, {}, own, unit}}
            << int(Sets::UnitFault::None) << QString();
        // One such code among circulating ones is enough to stop the check, and it has a message
        // of its own instead of being listed among the wrong statuses.
        QTest::newRow("emitted")
            << QList<QStringList>{{in, {}, own, unit}, {u"ЭМИТИРОВАН"_s, {}, own, unit}}
            << int(Sets::UnitFault::Emitted)
            << u"ОШИБКА!\r\nВ таблице присутствуют коды в статусе ЭМИТИРОВАН\r\nОни еще не "
               u"обработаны в базе ГИС МТ\r\nПодождите минуту и попробуйте снова"_s;
        // This fault needs nothing but own units in НАНЕСЕН. It tells the user to introduce the
        // codes, where a mix of statuses asks for their removal.
        QTest::newRow("all own applied")
            << QList<QStringList>{{applied, {}, own, unit}, {applied, {}, own, unit}}
            << int(Sets::UnitFault::AllApplied)
            << u"ВНИМАНИЕ!\r\nВсе коды единиц в таблице в статусе НАНЕСЕН\r\nВведите коды в оборот, потом "
               u"сформируйте наборы!"_s;
        // НАНЕСЕН occurs twice here and is named once. As an own unit has this status, it counts
        // as a fault beside ВЫБЫЛ.
        QTest::newRow("own applied among circulating: all other statuses named, sorted")
            << QList<QStringList>{{u"ВЫБЫЛ"_s, {}, imported, unit},
                                  {applied, {}, own, unit},
                                  {in, {}, own, unit},
                                  {applied, {}, imported, unit}}
            << int(Sets::UnitFault::Status)
            << u"ОШИБКА! В таблице найдены коды в статусе ВЫБЫЛ, НАНЕСЕН\r\nУдалите эти коды и попробуйте заново"_s;
        // With no own unit in НАНЕСЕН that status is no fault, so the message names ВЫБЫЛ alone,
        // though both statuses are in the table.
        QTest::newRow("imported withdrawn: only the imported faults named")
            << QList<QStringList>{{u"ВЫБЫЛ"_s, {}, imported, unit}, {applied, {}, imported, unit}}
            << int(Sets::UnitFault::Status)
            << u"ОШИБКА! В таблице найдены коды в статусе ВЫБЫЛ\r\nУдалите эти коды и попробуйте заново"_s;
        // The status is in order here; the text in the extended status shows that the unit already
        // belongs to a set.
        QTest::newRow("packed")
            << QList<QStringList>{{in, u"УПАКОВАН! КИТУ=000"_s, own, unit}} << int(Sets::UnitFault::Packed)
            << u"ОШИБКА!\r\nВ таблице найдены коды уже состоящие в наборе\r\nУдалите эти коды и "
               u"попробуйте заново"_s;
        // Status and emission would pass, so the package type alone must catch a set code among
        // the units.
        QTest::newRow("set codes")
            << QList<QStringList>{{in, {}, own, u"Набор (SET)"_s}} << int(Sets::UnitFault::SetCodes)
            << u"ОШИБКА!\r\nВ таблице с кодами товаров найдены коды наборов\r\nУдалите эти "
               u"коды и попробуйте заново"_s;
    }
    void checksUnitCodes()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, fault);
        QFETCH(QString, message);
        QList<Sets::UnitRow> units;
        for (const QStringList& r : rows)
            units.append({r[0], r[1], r[2], r[3]});
        // The fault is for the caller to act on and the message for the user, so both are checked
        // for the same input.
        const Sets::UnitCheck check = Sets::checkUnits(units);
        QCOMPARE(int(check.fault), fault);
        QCOMPARE(check.message, message);
    }

    void judgesSetCodes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // The child list is inserted as raw JSON and left out when not given, so a missing list,
        // an empty one and a filled one can be told apart.
        const auto element = [](const QString& type, const QString& status, const QString& child = {}) {
            return u"{\"cisInfo\":{\"cis\":\"x\",\"packageType\":\"%1\",\"status\":\"%2\"%3}}"_s.arg(
                type, status, child.isEmpty() ? QString() : u",\"child\":"_s + child);
        };
        const auto array = [](const QStringList& elements) { return u'[' + elements.join(u',') + u']'; };
        const QString ready = element(u"SET"_s, u"APPLIED"_s);
        // No message means that the sets can be formed. The third element has an empty child list,
        // which must count the same as having none.
        QTest::newRow("ready") << array({ready, ready, element(u"SET"_s, u"APPLIED"_s, u"[]"_s)})
                               << QString();
        QTest::newRow("empty")
            << u"[]"_s
            << u"ОШИБКА!\r\nНе удалось получить информацию по наборам\r\nПопробуйте проверить "
               u"позже"_s;
        // This is valid JSON but an object instead of an array; it gets the same message as an
        // answer without elements.
        QTest::newRow("unreadable") << u"{\"error\":1}"_s
                                    << u"ОШИБКА!\r\nНе удалось получить информацию по наборам\r\nПопробуйте "
                                       u"проверить позже"_s;
        // One of the units is also EMITTED, yet the message is about units: that check goes ahead
        // of the status. The number counts units only, 2 of 3.
        QTest::newRow("units first") << array({element(u"UNIT"_s, u"EMITTED"_s),
                                               element(u"UNIT"_s, u"APPLIED"_s), ready})
                                     << u"ОШИБКА!\r\nВ таблице наборов найдены коды единиц (всего 2 "
                                        u"шт.)\r\nУдалите коды единиц из таблицы "
                                        u"наборов и попробуйте заново"_s;
        QTest::newRow("emitted") << array({element(u"SET"_s, u"EMITTED"_s), ready})
                                 << u"ОШИБКА!\r\nНе все коды в таблице наборов (всего 1 шт.) готовы к "
                                    u"формированию\r\nПодождите пару минут и сформируйте наборы заново"_s;
        // When every set is in circulation there is nothing to remove, so the text differs from
        // the mixed case below, which gives the count.
        QTest::newRow("all introduced")
            << array({element(u"SET"_s, u"INTRODUCED"_s), element(u"SET"_s, u"INTRODUCED"_s)})
            << u"ОШИБКА!\r\nВсе коды в таблице наборов уже в обороте\r\nСформировать наборы повторно не возможно"_s;
        QTest::newRow("some introduced")
            << array({element(u"SET"_s, u"INTRODUCED"_s), ready, element(u"SET"_s, u"INTRODUCED"_s)})
            << u"ОШИБКА!\r\nЧасть кодов в таблице наборов (всего 2 шт.) уже в обороте\r\nУдалите их из "
               u"таблицы и "
               u"попробуйте заново"_s;
        // The status is still that of a ready set; what makes it formed is the unit in its child
        // list.
        const QString formed = element(u"SET"_s, u"APPLIED"_s, u"[\"u1\"]"_s);
        QTest::newRow("all formed")
            << array({formed, formed})
            << u"ОШИБКА!\r\nВсе коды наборов уже сформированы\r\nСформировать наборы повторно "
               u"не возможно"_s;
        QTest::newRow("some formed")
            << array({formed, ready})
            << u"ОШИБКА!\r\nЧасть кодов наборов (всего 1 шт.) уже сформирована\r\nУдалите "
               u"их из таблицы и попробуйте заново"_s;
    }
    void judgesSetCodes()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QCOMPARE(Sets::judgeSetInfo(answer), message);
    }

    // Each set reading "НАБОР" with a composition, then its units with the tails of
    // their first rows; the label column counts sets and their units.
    void laysOutThePrintList()
    {
        // Four cases in one list: a set with a gap between its units, a set in error, a set
        // without a composition, and a set whose unit U9 is not among the codes. The second and
        // third must leave no line.
        const QList<Sets::Row> rows{
            {u"1"_s, u"S1"_s, gs + u"93s1"_s, u"НАБОР"_s, u"n"_s, u"U1"_s, QString(), u"U2"_s},
            {u"2"_s, u"S2"_s, gs + u"93s2"_s, u"ОШИБКА"_s, u"n"_s, u"U3"_s},
            {u"3"_s, u"S3"_s, gs + u"93s3"_s, u"НАБОР"_s, u"n"_s},
            {u"4"_s, u"S4"_s, gs + u"93s4"_s, u"НАБОР"_s, u"n"_s, u"U3"_s, u"U9"_s}};
        // The two lists run in parallel, a tail belonging to the code at the same index. U1 stands
        // twice, with "t1" at index 1 and "other" at index 3.
        const QStringList codes{u"U2"_s, u"U1"_s, u"U3"_s, u"U1"_s};
        const QStringList tails{gs + u"t2"_s, gs + u"t1"_s, gs + u"t3"_s, gs + u"other"_s};
        // U1 gets the tail of its first row, "t1". The gap in set 1 makes no line, and U9 is
        // listed bare because no tail is known for it.
        QCOMPARE(Sets::printList(rows, codes, tails),
                 QStringList({u"S1"_s + gs + u"93s1"_s, u"U1"_s + gs + u"t1"_s, u"U2"_s + gs + u"t2"_s,
                              u"S4"_s + gs + u"93s4"_s, u"U3"_s + gs + u"t3"_s, u"U9"_s}));
        // The column is derived from the package types alone: a set raises the first number and
        // restarts the second, so the unit after the second set is 2/1.
        QCOMPARE(
            Sets::labelColumn({u"Набор (SET)"_s, u"Единица"_s, u"Единица"_s, u"Набор (SET)"_s, u"Единица"_s}),
            QStringList({u"Набор 1"_s, u"1/1"_s, u"1/2"_s, u"Набор 2"_s, u"2/1"_s}));
    }

    // The progress step comes before each listed set whose row index is a multiple of
    // 100: a set in error at row 100 is not listed and makes no step.
    void stepsEveryHundredRows()
    {
        // 301 rows reach index 300, the last multiple of 100; the row at index 100 is the one in
        // error.
        QList<Sets::Row> rows;
        for (int i = 0; i < 301; ++i)
            rows << Sets::Row{QString::number(i + 1),
                              u"S"_s + QString::number(i),
                              QString(),
                              i == 100 ? u"ОШИБКА"_s : u"НАБОР"_s,
                              u"n"_s,
                              u"U"_s + QString::number(i)};
        QList<int> steps;
        // With no codes and tails given, the lines are just the codes; the callback receives the
        // row index.
        const QStringList list = Sets::printList(rows, {}, {}, [&](int row) { steps << row; });
        QCOMPARE(steps, QList<int>({0, 200, 300}));
        // 300 listed sets with one unit each give two lines per set.
        QCOMPARE(list.size(), 600);
        QCOMPARE(list[398], u"S200"_s);
    }

    // Byte for byte, and as an XML parser reads it: the INN escaped, "]]>" in a code
    // split over two CDATA sections, units only for sets.
    void writesTheSetsFile()
    {
        // "]]>" ends a CDATA section, so a code holding it would cut the element short if it were
        // written unchanged.
        const QString odd = u"0104600000000017215a]]>b"_s;
        const QList<Sets::Row> rows{{u"1"_s, u"S1"_s, QString(), u"НАБОР"_s, u"n"_s, u"U1"_s, QString(), odd},
                                    {u"2"_s, u"S2"_s, QString(), u"ОШИБКА"_s, u"n"_s, u"4600000000017"_s}};
        // The rows have an empty cell between two units and a set in error that still holds a
        // GTIN. The first must give no empty element, the second a pack without units.
        const QByteArray xml = Sets::naborXml(u"77<0\"&1"_s, rows);
        // The fourth unit cell shows the split: the first section ends after "]]" and the next
        // begins with ">", so neither contains the closing mark.
        QCOMPARE(xml,
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<unit_pack action_id=\"30\" version=\"1\">\r\n"
                            "<organisation>\r\n<id_info>\r\n"
                            "<LP_info LP_TIN=\"77&lt;0&quot;&amp;1\"/>\r\n"
                            "</id_info>\r\n</organisation>\r\n"
                            "<pack_content>\r\n<pack_code><![CDATA[S1]]></pack_code>\r\n"
                            "      <cis><![CDATA[U1]]></cis>\r\n"
                            "      <cis><![CDATA[0104600000000017215a]]]]><![CDATA[>b]]></cis>\r\n"
                            "</pack_content>\r\n"
                            "<pack_content>\r\n<pack_code><![CDATA[S2]]></pack_code>\r\n</pack_content>\r\n"
                            "</unit_pack>\r\n"));
        testsupport::TempHome home;
        QString error;
        // The byte comparison proves the layout; this second reading proves that escaping and
        // split sections give the original texts back.
        const QJsonDocument parsed =
            testsupport::runPythonJson(u"xml/read_sets.py"_s, {home.write(u"sets.xml"_s, xml)}, &error);
        // Asked before the values, because after a failed run the object would be empty and the
        // later comparisons would hide the cause.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject o = parsed.object();
        QCOMPARE(o[u"root"_s].toString(), u"unit_pack"_s);
        QCOMPARE(o[u"action"_s].toString(), u"30"_s);
        QCOMPARE(o[u"inn"_s].toString(), u"77<0\"&1"_s);
        const QJsonArray packs = o[u"packs"_s].toArray();
        QCOMPARE(packs.size(), 2);
        // The parser joins the two CDATA sections, so the code comes back in one piece.
        QCOMPARE(packs[0].toObject()[u"units"_s].toArray(), QJsonArray({u"U1"_s, odd}));
        QCOMPARE(packs[1].toObject()[u"code"_s].toString(), u"S2"_s);
        QCOMPARE(packs[1].toObject()[u"units"_s].toArray(), QJsonArray());
        // The date is written as day, month and year, and the name carries no file extension.
        QCOMPARE(Sets::proposedXmlName(u"7707083893"_s, QDate(2026, 12, 14)),
                 u"Наборы ИНН7707083893_14.12.2026"_s);
    }

    void buildsTheDocuments()
    {
        // The code with a quote needs escaping, the unit with blanks around it is trimmed, the
        // blank cell is skipped and the set in error is left out.
        const QList<Sets::Row> rows{
            {u"1"_s, u"S\"1"_s, QString(), u"НАБОР"_s, u"n"_s, u" U1 "_s, u" "_s, u"U2"_s},
            {u"2"_s, u"S2"_s, QString(), u"ОШИБКА"_s, u"n"_s, u"U3"_s}};
        // Compared as bytes, so the order of the keys and the absence of blanks are part of what
        // is checked.
        const QByteArray document =
            "{\"participantId\":\"7707083893\",\"aggregationUnits\":[{\"aggregationType\":\"AGGREGATION\","
            "\"unitSerialNumber\":\"S\\\"1\",\"unitSerialNumberType\":\"PRODUCT_SET\",\"sntins\":[\"U1\","
            "\"U2\"]}]}";
        QCOMPARE(Sets::aggregationDocument(u"7707083893"_s, rows), document);
        const QByteArray dissolving =
            "{\"participant_inn\":\"7707083893\",\"products_list\":[{\"uitu\":\"S2\"}]}";
        // Takes the code of a single set and no rows, so the state of a set plays no part: S2 is
        // the one in error above.
        QCOMPARE(Sets::disaggregationDocument(u"7707083893"_s, u"S2"_s), dissolving);
    }

    void writesTheSetsTable()
    {
        testsupport::TempHome home;
        const QString path = QDir(home.path()).filePath(u"sets.xlsx"_s);
        // The second row has two cells where the first has six, as rows may differ in length.
        const QList<Sets::Row> rows{{u"1"_s, u"S1"_s, gs + u"93s1"_s, u"НАБОР"_s, u"Набор"_s, u"U1"_s},
                                    {u"2"_s, u"S2"_s}};
        QString error;
        // The six widths are pixels, one for each column, and make the grid wider than the second
        // row.
        QVERIFY2(Sets::saveTable(path, rows, {30, 200, 80, 60, 120, 255}, &error), qPrintable(error));
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        // A failed reading gives a null document, and the error text then tells why.
        QVERIFY2(!seen.isNull(), qPrintable(error));
        const QJsonObject sheet = seen.object()[u"sheets"_s].toArray().at(0).toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описание наборов"_s);
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        const QJsonArray seenRows = sheet[u"rows"_s].toArray();
        QCOMPARE(seenRows.size(), 2);
        // GS is not allowed in XML 1.0, so the workbook holds it as the escape _x001D_, which the
        // reader script passes on unresolved.
        QCOMPARE(seenRows[0].toArray()[2].toString(), u"_x001D_93s1"_s);
        QCOMPARE(seenRows[0].toArray()[4].toString(), u"Набор"_s);
        const QJsonArray frame{u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s};
        QCOMPARE(sheet[u"a1"_s].toObject()[u"border"_s].toArray(), frame);
        // The short row is framed as wide as the grid.
        QCOMPARE(sheet[u"b2"_s].toObject()[u"border"_s].toArray(), frame);
        // The keys count columns from zero. A width is expected as (pixels - 5) / 7 characters:
        // 200 pixels give about 27.86 and 255 about 35.71, with 0.75 allowed for rounding.
        const QJsonObject cols = sheet[u"cols"_s].toObject();
        QVERIFY(qAbs(cols[u"1"_s].toObject()[u"width"_s].toDouble() - (200 - 5) / 7.0) < 0.75);
        QVERIFY(qAbs(cols[u"5"_s].toObject()[u"width"_s].toDouble() - (255 - 5) / 7.0) < 0.75);
    }
};

// A class with Q_OBJECT in a source file needs its moc output included in that same file, after
// the class.
TEXTORIAN_TEST_MAIN(TestSets)
#include "tst_sets.moc"
