/*
 * Calls the VolumeSort and LamodaAct functions directly on strings, on an in-memory StringGrid and
 * on files in a temporary home, and compares what comes back. Slots ending in _data fill a table,
 * and QtTest runs the slot of the same name once per row of it. The merge slots start from a grid
 * built by warehouseGrid; the act slots take input and expected text from the test data directory
 * through fixture. Each slot makes its own grid or home, so their order does not matter; the
 * simulated write failure outlives a call, and the slot that sets it clears it.
 */
#include "documents/DocumentTabKit.h"
#include "documents/LamodaAct.h"
#include "documents/VolumeSort.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// A file that cannot be opened gives an empty array and no failure here, so a wrong name shows up
// later, in the checks that use the bytes.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/lamoda/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order counts, because the lists are compared item by item. A group's own reasons come after
// these twelve: softdrinks ends up with fourteen, milk with thirteen.
const QStringList kCommon{u"Использование для собственных нужд"_s,
                          u"Использование для производственных целей"_s,
                          u"Безвозмездная передача"_s,
                          u"Продажа по сделке с государственной тайной"_s,
                          u"Продажа по государственному (муниципальному) контракту"_s,
                          u"Экспорт за пределы стран ЕАЭС"_s,
                          u"Трансграничная продажа в страны ЕАЭС"_s,
                          u"Утрата"_s,
                          u"Уничтожение"_s,
                          u"Конфискация"_s,
                          u"Другое"_s,
                          u"Утилизация"_s};

} // namespace

// The volume-sort grid's logic (reasons, code counts, the warehouse merge, workbook
// rows, the GTIN list file) and the discrepancy act's conversion, without a window.
class TestVolumeSort : public QObject
{
    Q_OBJECT

    // A warehouse grid: the titles row, then (quantity, GTIN) rows.
    static void warehouseGrid(platform::StringGrid& g, const QList<QPair<QString, QString>>& rows)
    {
        g.setShowGrid(true);
        // The full width is set at once, since the product information goes into the columns after
        // the GTIN, from column 3 on.
        g.setColCount(VolumeSort::kWarehouseCols);
        // One row more than the data, for the titles in row 0; rows[r] lands in grid row r + 1 and
        // is numbered from 1.
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, {u"N"_s, u"Количество"_s, u"GTIN"_s});
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, {QString::number(r + 1), rows[r].first, rows[r].second});
    }

private slots:
    void reasonsByGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("reasons");
        const QString expiry = u"Истечение срока годности"_s, correction = u"Корректировка остатков (ОСУ)"_s;
        // Expiry stands before correction; the two swapped would fail the comparison.
        for (const char* g : {"softdrinks", "petfood", "vegetableoil"})
            QTest::newRow(g) << QString::fromLatin1(g) << (kCommon + QStringList{expiry, correction});
        for (const char* g : {"conserve", "milk", "seafood", "chemistry"})
            QTest::newRow(g) << QString::fromLatin1(g) << (kCommon + QStringList{expiry});
        // These two groups get the correction alone: here the common reasons are replaced, not
        // extended.
        for (const char* g : {"bio", "antiseptic"})
            QTest::newRow(g) << QString::fromLatin1(g) << QStringList{correction};
        // A group code outside the lists above falls back to the common reasons.
        QTest::newRow("any other") << u"lp"_s << kCommon;
    }
    void reasonsByGroup()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, reasons);
        QCOMPARE(VolumeSort::reasonsOf(group), reasons);
    }

    // Codes of two GTINs (three and two), one package code of 18 and one of 20
    // characters, a code with "xxxx" and a repeated code: one row per run of a key, in
    // the sorted order of the codes.
    void codesBecomeCounts()
    {
        // "01" followed by the 14 digits of a GTIN. The key expected below lacks that prefix:
        // 0104600000000011 is counted under 04600000000011.
        const QString a = u"0104600000000011"_s, b = u"0104600000000028"_s;
        // The input is out of order on purpose of the grouping: equal keys become neighbours after
        // sorting. GTIN a appears five times, but the repeated 21A00001 counts once and the code
        // with "xxxx" is dropped, which leaves 3.
        const QStringList codes{b + u"21B00001"_s, a + u"21A00002"_s, u"146000000000000016"_s,
                                a + u"21A00001"_s, b + u"21B00002"_s, a + u"21A00003"_s,
                                a + u"21A00001"_s, a + u"21xxxx99"_s, u"00146000000000000023"_s};
        const std::vector<VolumeSort::Count> counts = VolumeSort::CountCodes(codes);
        // A failed QCOMPARE returns from the slot, so the loop below cannot index past the four
        // expected entries.
        QCOMPARE(counts.size(), size_t(4));
        // Package codes are their own key, whole: the one of 20 characters keeps its leading "00"
        // and therefore sorts first, while the one starting with "14" comes after both GTINs.
        const QList<QPair<int, QString>> expected{{1, u"00146000000000000023"_s},
                                                  {3, u"04600000000011"_s},
                                                  {2, u"04600000000028"_s},
                                                  {1, u"146000000000000016"_s}};
        for (size_t i = 0; i < counts.size(); ++i) {
            QCOMPARE(counts[i].count, expected[int(i)].first);
            QCOMPARE(counts[i].key, expected[int(i)].second);
        }
        // The "xxxx" is inside the GTIN part this time. A list with no usable code gives no
        // entries at all, not an entry with a zero count.
        QVERIFY(VolumeSort::CountCodes({u"01046xxxx0000011"_s}).empty());
    }

    void balancesOfAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("rows"); // quantity|gtin
        // A quantity may come as a number (12) or as a string ("3"); both end up as text.
        QTest::newRow("two")
            << uR"({"balances":[{"gtin":"04600000000011","quantity":12},{"gtin":"04600000000028","quantity":"3"}]})"_s
            << true << QStringList{u"12|04600000000011"_s, u"3|04600000000028"_s};
        // An object whose "balances" has the wrong type is still a readable answer, just one
        // without rows. The window test shows that the two cases lead to different messages.
        QTest::newRow("no array") << uR"({"balances":{"gtin":"1"}})"_s << true << QStringList{};
        QTest::newRow("not json") << u"<html>502</html>"_s << false << QStringList{};
        // Valid JSON, but the top level is not an object, so it counts as unreadable.
        QTest::newRow("an array") << u"[1,2]"_s << false << QStringList{};
        // Brackets nested 300 deep and properly closed: the parser has to refuse them through the
        // readable flag, with no rows.
        QTest::newRow("too deep") << (QString(300, u'[') + QString(300, u']')) << false << QStringList{};
    }
    void balancesOfAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, readable);
        QFETCH(QStringList, rows);
        const VolumeSort::Balances b = VolumeSort::ParseBalances(answer);
        QCOMPARE(b.readable, readable);
        QStringList got;
        // Joining both fields into one string per row lets a single comparison check the values,
        // their order and the number of rows.
        for (const VolumeSort::Balance& r : b.rows)
            got << r.quantity + u'|' + r.gtin;
        QCOMPARE(got, rows);
    }

    // Rows of the group get their information; a row of another group and one without
    // information go; a key no product has keeps its column hidden and untitled; the
    // yes/no keys are in Russian, other texts as they come.
    void mergeKeepsTheGroup()
    {
        platform::StringGrid g;
        warehouseGrid(g, {{u"5"_s, u"04600000000011"_s},
                          {u"7"_s, u"04600000000028"_s},
                          {u"9"_s, u"04600000000035"_s},
                          {u"2"_s, u"04600000000042"_s}});
        // The answer has no entry for 04600000000035 and puts 04600000000028 in group "bio", so
        // two of the four grid rows have to go.
        const json answer{
            {"results",
             json::array({json{{"productGroup", "chemistry"},
                               {"gtin", "04600000000011"},
                               {"name", "Гель"},
                               {"babyFoodProduct", true},
                               {"isTonicDrink", "нет данных"},
                               {"volumeWeight", 500}},
                          json{{"productGroup", "bio"}, {"gtin", "04600000000028"}, {"name", "Добавка"}},
                          json{{"productGroup", "chemistry"},
                               {"gtin", "04600000000042"},
                               {"name", "Порошок"},
                               {"babyFoodProduct", false}}})}};
        // FillSkladOsu gets the column sizing as a callback taking a column index; the lambda
        // refers to this slot's grid, so it must not be used after the slot ends.
        const auto fit = [&g](int c) { DocumentTabKit::fitColumn(&g, c); };
        QCOMPARE(VolumeSort::FillSkladOsu(g, QString::fromStdString(answer.dump()), u"chemistry"_s, fit),
                 VolumeSort::Merge::Merged);
        // Four balances less two dropped rows, plus the titles.
        QCOMPARE(g.RowCount(), 3);
        QCOMPARE(g.Rows(1).mid(0, 4), (QStringList{u"1"_s, u"5"_s, u"04600000000011"_s, u"Гель"_s}));
        // The kept rows are numbered anew: 04600000000042 was row 4 and is now number 2.
        QCOMPARE(g.Rows(2).mid(0, 4), (QStringList{u"2"_s, u"2"_s, u"04600000000042"_s, u"Порошок"_s}));
        // Grid columns of the information start at 3, so column c belongs to infoColumns()[c - 3]:
        // volume 6 is entry 3, baby 11 is entry 8.
        const int volume = 6, baby = 11, tonic = 12, brand = 4;
        QCOMPARE(g.Cells(baby, 1), u"ДА"_s);
        QCOMPARE(g.Cells(baby, 2), u"НЕТ"_s);
        // A yes/no key may also hold a text instead of true or false; it is then shown unchanged.
        QCOMPARE(g.Cells(tonic, 1), u"нет данных"_s);
        QCOMPARE(g.Cells(volume, 1), u"500"_s);
        // One product with a value is enough to show a column: the second row has no volume or
        // tonic entry, yet both columns are titled and at least 20 wide.
        for (int c : {3, volume, baby, tonic}) {
            QVERIFY2(g.ColWidths(c) >= 20, qPrintable(QString::number(c)));
            QCOMPARE(g.Cells(c, 0), VolumeSort::infoColumns()[size_t(c - 3)].title);
        }
        // A width of -1 is how the grid marks a hidden column.
        QCOMPARE(g.ColWidths(brand), -1);
        QCOMPARE(g.Cells(brand, 0), QString());
    }

    void mergeWithoutRows()
    {
        platform::StringGrid g;
        warehouseGrid(g, {{u"5"_s, u"04600000000011"_s}});
        // Leftover information from an earlier fill, which the merge has to clear even when
        // nothing new arrives.
        g.setCells(3, 1, u"старое"_s);
        const auto fit = [&g](int c) { DocumentTabKit::fitColumn(&g, c); };
        // No results: the quantities and GTINs stay, the old information goes.
        QCOMPARE(VolumeSort::FillSkladOsu(g, u"{\"results\":[]}"_s, u"chemistry"_s, fit),
                 VolumeSort::Merge::NoResults);
        // An answer that is not JSON gives the same outcome as an empty result list.
        QCOMPARE(VolumeSort::FillSkladOsu(g, u"not json"_s, u"chemistry"_s, fit),
                 VolumeSort::Merge::NoResults);
        QCOMPARE(g.Rows(1).mid(0, 4), (QStringList{u"1"_s, u"5"_s, u"04600000000011"_s, QString()}));
        // Here a product did come back, but of group "bio". That is NoneLeft, kept apart from
        // NoResults because the row itself is dropped instead of staying.
        QCOMPARE(VolumeSort::FillSkladOsu(
                     g, uR"({"results":[{"productGroup":"bio","gtin":"04600000000011","name":"Б"}]})"_s,
                     u"chemistry"_s, fit),
                 VolumeSort::Merge::NoneLeft);
    }

    // The first sheet: at most 30 columns, a number column in front, the rows without
    // a GTIN dropped, "”" as a double quote in the GTIN and name columns.
    void workbookRows()
    {
        QList<QStringList> sheetRows{QStringList{u"Количество"_s, u"GTIN"_s, u"Наименование"_s}};
        sheetRows << QStringList{u"2"_s, u"04600000000011"_s, u"Гель ”Свежесть”"_s};
        // A GTIN made of blanks counts as missing, so this row is dropped.
        sheetRows << QStringList{u"4"_s, u"  "_s, u"без GTIN"_s};
        // Cells c0 to c31, two more than the limit of 30. With the number column in front the row
        // must end at c29 and hold 31 cells.
        QStringList wide;
        for (int c = 0; c < 32; ++c)
            wide << u"c"_s + QString::number(c);
        sheetRows << wide;
        const QList<QStringList> rows = VolumeSort::WorkbookRows(platform::XlsxSheet::fromRows(sheetRows));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].mid(0, 4), (QStringList{u"№"_s, u"Количество"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(rows[1].mid(0, 4),
                 (QStringList{u"1"_s, u"2"_s, u"04600000000011"_s, u"Гель \"Свежесть\""_s}));
        QCOMPARE(rows[2].size(), 31);
        // The numbers count the kept rows: this was the third data row of the sheet and becomes
        // number 2.
        QCOMPARE(rows[2].first(), u"2"_s);
        QCOMPARE(rows[2].last(), u"c29"_s);
        // Only titles left: nothing to fill.
        QVERIFY(
            VolumeSort::WorkbookRows(platform::XlsxSheet::fromRows({sheetRows[0], sheetRows[2]})).isEmpty());
    }

    void gtinListEncodings()
    {
        testsupport::TempHome home;
        // Splitting at the line ends gives four parts, the last two empty; mid(0, 2) is the list
        // without them. The curly quotes and the field quotes are still there, as reading decodes
        // and splits into lines but does not parse fields.
        const QString text =
            u"\"№\";\"GTIN\";\"Наименование\"\r\n\"1\";\"04600000000011\";\"Гель ”А”\"\r\n\r\n"_s;
        bool ok = false;
        QCOMPARE(VolumeSort::ReadGtinList(home.write(u"a.txt"_s, platform::toCp1251(text)), ok),
                 text.split(u"\r\n"_s).mid(0, 2));
        QVERIFY(ok);
        // The byte order mark marks the file as UTF-8 and must not end up in the first line.
        QCOMPARE(VolumeSort::ReadGtinList(home.write(u"b.txt"_s, "\xEF\xBB\xBF" + text.toUtf8()), ok),
                 text.split(u"\r\n"_s).mid(0, 2));
        QVERIFY(ok);
        // ok is still true from the call before, so the check below proves that a missing file
        // sets it to false.
        VolumeSort::ReadGtinList(home.file(u"missing.txt"_s), ok);
        QVERIFY(!ok);
    }

    // Both encodings of one act give the same result file, byte for byte: "&amp;" and
    // "&lt;" decoded in the code, the element without a code, the shortage and the
    // surplus.
    void actConverts_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("windows-1251") << u"act_1251.xml"_s;
        QTest::newRow("UTF-8") << u"act_utf8.xml"_s;
    }
    void actConverts()
    {
        QFETCH(QString, act);
        testsupport::TempHome home;
        // The act is copied into the temporary home because the result is written beside the
        // source.
        const QString path = home.write(act, fixture(act));
        const LamodaAct::Result r = LamodaAct::Convert(path);
        QCOMPARE(r.outcome, LamodaAct::Outcome::Saved);
        // ".txt" is appended to the full name and does not replace the extension: act_1251.xml
        // gives act_1251.xml.txt.
        QCOMPARE(r.resultPath, path + u".txt"_s);
        QCOMPARE(r.message,
                 u"Результат успешно сохранен в текстовый файл, рядом с исходным\r\n"_s + path + u".txt"_s);
        QCOMPARE(home.read(act + u".txt"_s), fixture(u"act.expected.txt"_s));
    }

    void actRefused()
    {
        testsupport::TempHome home;
        // The form code missing, though the elements are there.
        const QString notAct = home.write(u"n.xml"_s, fixture(u"not_act.xml"_s));
        LamodaAct::Result r = LamodaAct::Convert(notAct);
        QCOMPARE(r.outcome, LamodaAct::Outcome::NotAct);
        QCOMPARE(r.message, u"Открываемый файл не является актом расхождения"_s);
        // A refused act leaves no result file behind.
        QVERIFY(!QFile::exists(notAct + u".txt"_s));
        // An encoding the act is never written in.
        QByteArray koi = fixture(u"act_utf8.xml"_s);
        // The bytes stay in UTF-8 and just the name of the encoding changes, so the refusal comes
        // from the declared name.
        koi.replace("UTF-8", "KOI8-R");
        const QString other = home.write(u"k.xml"_s, koi);
        QCOMPARE(LamodaAct::Convert(other).outcome, LamodaAct::Outcome::Unreadable);
        r = LamodaAct::Convert(home.file(u"missing.xml"_s));
        QCOMPARE(r.message, u"Не удалось открыть файл "_s + home.file(u"missing.xml"_s));
        // A result that cannot be written whole leaves no file.
        const QString act = home.write(u"act.xml"_s, fixture(u"act_utf8.xml"_s));
        // The failure is a process-wide switch. It is cleared right after the conversion, before
        // the checks, since a failed check returns from the slot and would leave it on for later
        // slots.
        platform::testing::failWritesAfter(10);
        r = LamodaAct::Convert(act);
        platform::testing::clearWriteFailure();
        QCOMPARE(r.outcome, LamodaAct::Outcome::NotSaved);
        QCOMPARE(r.message, u"Не удалось сохранить результат в текстовый файл"_s);
        QVERIFY(!QFile::exists(act + u".txt"_s));
    }

    void actLines()
    {
        // An element left open runs to the end; attribute values end at the end too.
        QCOMPARE(LamodaAct::ActLines(
                     u"<РезПрием НаимТов=\"А\"><КИЗ>01&#38;1</КИЗ></РезПрием><РезПрием ЦенаПрин=\"5"_s),
                 (QStringList{u"01&1\t\tА"_s, u"\t\t5"_s}));
        // A character outside windows-1251 keeps the file in UTF-8.
        QCOMPARE(LamodaAct::ResultBytes({u"код€"_s}), platform::toCp1251(u"код€\r\n"_s));
        QCOMPARE(LamodaAct::ResultBytes({u"код😀"_s}), "\xEF\xBB\xBF" + u"код😀\r\n"_s.toUtf8());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
TEXTORIAN_TEST_MAIN(TestVolumeSort)
#include "tst_volumesort.moc"
