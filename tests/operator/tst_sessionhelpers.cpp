/*
 * Checks the helpers of SUZ_Unit one by one: text conversion, time stamps, the centred dialog, the
 * comparers and the grid functions. No session or server is needed, as the tests build their own
 * grids, widgets and scripted prompt. Most helpers are checked by tables of input and expected
 * result. The comparers come before the grid sorts because both rest on the same rule, the byte
 * order of windows-1251, and the grid tests rely on fill() and dataRows() to keep the title row
 * apart from the data.
 */
#include "operator/SessionHelpers.h"
#include "platform/StringGrid.h"
#include "support/ScriptedPrompt.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Control character that separates parts of a marking code; it is added to literals with + so that
// it stays visible in the source.
const QChar GS(0x1D);

// A grid with a title row and the given data rows.
void fill(platform::StringGrid& grid, const QList<QStringList>& rows)
{
    // The column count comes from the first row, so the list must not be empty and the rows should
    // be equally long.
    const int cols = int(rows.first().size());
    grid.setColCount(cols);
    // One row more than the data, for the title; data row r therefore lies in grid row r + 1.
    grid.setRowCount(int(rows.size()) + 1);
    grid.setFixedRows(1);
    for (int c = 0; c < cols; ++c)
        grid.setCells(c, 0, u"Заголовок %1"_s.arg(c));
    for (int r = 0; r < rows.size(); ++r)
        grid.setRows(r + 1, rows[r]);
}

QList<QStringList> dataRows(const platform::StringGrid& grid)
{
    // Starts at 1 to skip the title row, the counterpart of the shift in fill().
    QList<QStringList> rows;
    for (int r = 1; r < grid.RowCount(); ++r)
        rows << grid.Rows(r);
    return rows;
}

} // namespace

class TestSessionHelpers : public QObject
{
    Q_OBJECT

private slots:
    // ---- texts

    void urlEncodeCis_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << u"0104601234567890215abcDEF"_s << u"0104601234567890215abcDEF"_s;
        // A percent sign is encoded whatever follows it, so encoding twice is not harmless: "%21"
        // turns into "%2521".
        QTest::newRow("percent-encoded mark encoded again") << u"ab%21c"_s << u"ab%2521c"_s;
        // The group separator passes unencoded while the marks around it are converted.
        QTest::newRow("group separator stays") << u"0104601234567890215a!b"_s + GS + u"93dG+/"_s
                                               << u"0104601234567890215a%21b"_s + GS + u"93dG%2B%2F"_s;
        // Hyphen, full stop and underscore are encoded as well, which the usual URL encoders leave
        // alone, so QUrl::toPercentEncoding would not give the same result.
        QTest::newRow("every special sign")
            << u"%!\\\"&'*+-./_,:;=<>?()"_s
            << u"%25%21%5C%22%26%27%2A%2B%2D%2E%2F%5F%2C%3A%3B%3D%3C%3E%3F%28%29"_s;
        // Tilde, blank, #, brackets and Cyrillic letters pass unchanged; the function works from a
        // fixed set of signs.
        QTest::newRow("others stay") << u"aZ09~ #[]Ж"_s << u"aZ09~ #[]Ж"_s;
    }
    void urlEncodeCis()
    {
        QFETCH(QString, code);
        QFETCH(QString, encoded);
        QCOMPARE(SUZ_Unit::UrlEncodeCis(code), encoded);
    }

    void jsonToStringKeepsLength()
    {
        // Five quotes, at the start, in the middle and in the last two places, each grow by one
        // backslash: 300 + 5 = 305. A result cut to the input length would lose its end.
        QString text(300, u'x');
        for (int i : {0, 10, 150, 298, 299})
            text[i] = u'"';
        const QString escaped = SUZ_Unit::JSONtoString(text);
        QCOMPARE(escaped.size(), 305);
        QCOMPARE(escaped.count(u"\\\""_s), 5);
        QCOMPARE(SUZ_Unit::JSONtoString(u"a\\b"_s + GS), u"a\\\\b\\u001d"_s);
    }

    void correktFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // Both slashes become hyphens but the colon becomes an underscore.
        QTest::newRow("slashes and colon") << u"a\\b/c:d"_s << u"a-b-c_d"_s;
        // Ten signs give ten blanks; runs of blanks inside the name are not shortened.
        QTest::newRow("signs become blanks") << u"x*?\"<>+|%!@y"_s << u"x"_s + QString(10, u' ') + u"y"_s;
        // The signs at the ends first turn into blanks and only then are trimmed, so trimming
        // before the replacement would leave blanks behind.
        QTest::newRow("trimmed after replacing") << u"@ Заказ 12 !"_s << u"Заказ 12"_s;
        QTest::newRow("unchanged") << u"Отчет_01.02.2024"_s << u"Отчет_01.02.2024"_s;
    }
    void correktFileName()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(SUZ_Unit::CorrektFileName(text), name);
    }

    void xmlToString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("named") << u"&lt;a&gt; &amp; &apos;b&apos; &quot;c&quot;"_s << u"<a> & 'b' \"c\""_s;
        QTest::newRow("numeric") << u"&#60;&#62;&#38;&#39;&#34;"_s << u"<>&'\""_s;
        QTest::newRow("case ignored") << u"&LT;&Amp;&QUOT;"_s << u"<&\""_s;
        // The replacements run one after another over the whole text. < is done before &, so the
        // "&lt;" that comes out of "&amp;lt;" stays; the quote is done after &, so "&amp;quot;"
        // ends as a plain quote.
        QTest::newRow("one pass in order") << u"&amp;lt; &amp;quot;"_s << u"&lt; \""_s;
        QTest::newRow("no entities") << u"ООО Ромашка"_s << u"ООО Ромашка"_s;
    }
    void xmlToString()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(SUZ_Unit::XMLtoString(text), plain);
    }

    void boolToRus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rus");
        QTest::newRow("true") << u"true"_s << u"ДА"_s;
        QTest::newRow("false") << u"false"_s << u"НЕТ"_s;
        // Only the exact lower-case words are known; anything else listed here gives an empty text
        // rather than НЕТ.
        QTest::newRow("case matters") << u"True"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void boolToRus()
    {
        QFETCH(QString, text);
        QFETCH(QString, rus);
        QCOMPARE(SUZ_Unit::BoolToRus(text), rus);
    }

    void splitAt()
    {
        // The subject is changed in place: each call returns the part before the separator and
        // leaves the part behind it, so repeated calls walk through the text. A separator at the
        // very start yields an empty part.
        QString subject = u"CN=Иванов Иван, O=ООО Ромашка, C=RU"_s;
        QCOMPARE(SUZ_Unit::SplitAt(subject, u"CN="_s), QString());
        QCOMPARE(subject, u"Иванов Иван, O=ООО Ромашка, C=RU"_s);
        QCOMPARE(SUZ_Unit::SplitAt(subject, u","_s), u"Иванов Иван"_s);
        QCOMPARE(subject, u" O=ООО Ромашка, C=RU"_s);
        // A separator at the end leaves the subject empty, which is what a loop can wait for.
        QCOMPARE(SUZ_Unit::SplitAt(subject, u"C=RU"_s), u" O=ООО Ромашка, "_s);
        QCOMPARE(subject, QString());

        // Without the separator the whole text is the part and the subject is emptied, so a loop
        // over the parts still ends. An empty separator counts as not found.
        QString noSeparator = u"abc"_s;
        QCOMPARE(SUZ_Unit::SplitAt(noSeparator, u";"_s), u"abc"_s);
        QCOMPARE(noSeparator, QString());
        QString emptySeparator = u"abc"_s;
        QCOMPARE(SUZ_Unit::SplitAt(emptySeparator, QString()), u"abc"_s);
        QCOMPARE(emptySeparator, QString());
    }

    void wrapReportLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // A line holds at most 87 characters; a continuation spends 40 of them on this indent and
        // has 47 left for text.
        const QString indent(40, u' ');
        const QString a87(87, u'a');
        QTest::newRow("87 unchanged") << a87 << QStringList{a87};
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("88") << a87 + u"b"_s << QStringList{a87, indent + u"b"_s};
        // The blank at the break is swallowed even when nothing follows it, which leaves a second
        // line made of the indent alone.
        QTest::newRow("88 ending in a blank") << a87 + u" "_s << QStringList{a87, indent};
        QTest::newRow("only one blank dropped") << a87 + u"  b"_s << QStringList{a87, indent + u" b"_s};
        // 87 + 47 + 47 + rest: each continuation holds 40 blanks and 47 characters.
        const QString b47(47, u'b'), c47(47, u'c');
        // One blank is dropped at each of the first two breaks. "dd" follows the c's without a
        // blank and is cut off all the same, so lines break at the width and not at words.
        QTest::newRow("three lines and a rest")
            << a87 + u" "_s + b47 + u" "_s + c47 + u"dd"_s
            << QStringList{a87, indent + b47, indent + c47, indent + u"dd"_s};
        QTest::newRow("continuation exactly 87") << a87 + b47 << QStringList{a87, indent + b47};
    }
    void wrapReportLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const QString wrapped = SUZ_Unit::WrapReportLine(text);
        // Splitting at CR LF also fixes the line end: a bare LF would leave the text in one piece.
        QCOMPARE(wrapped.split(u"\r\n"_s), lines);
        for (const QString& line : lines)
            QVERIFY(line.size() <= 87);
    }

    // ---- Unix time

    void unixTime_data()
    {
        QTest::addColumn<quint32>("seconds");
        // The bias is in minutes and is subtracted from UTC: -180 turns 00:00 into 03:00, and 60
        // turns it into 23:00 of the day before.
        QTest::addColumn<int>("bias");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch") << 0u << 0 << QDateTime(QDate(1970, 1, 1), QTime(0, 0))
                               << u"01.01.1970 00:00"_s;
        QTest::newRow("epoch Moscow")
            << 0u << -180 << QDateTime(QDate(1970, 1, 1), QTime(3, 0)) << u"01.01.1970 03:00"_s;
        QTest::newRow("positive bias")
            << 0u << 60 << QDateTime(QDate(1969, 12, 31), QTime(23, 0)) << u"31.12.1969 23:00"_s;
        // 1700000000 is 14.11.2023 22:13:20 in UTC; three hours more carry it over midnight to
        // 01:13:20 on the 15th.
        QTest::newRow("across midnight")
            << 1700000000u << -180 << QDateTime(QDate(2023, 11, 15), QTime(1, 13, 20))
            << u"15.11.2023 01:13"_s;
        // The largest 32-bit value has to be read as unsigned; as a signed number it would be -1,
        // a second before the epoch.
        QTest::newRow("unsigned top")
            << 4294967295u << 0 << QDateTime(QDate(2106, 2, 7), QTime(6, 28, 15)) << u"07.02.2106 06:28"_s;
    }
    void unixTime()
    {
        QFETCH(quint32, seconds);
        QFETCH(int, bias);
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        const QDateTime result = SUZ_Unit::UnixToDateTimeBias(seconds, bias);
        // Date and time are compared apart, so the time zone attached to the result plays no part.
        // The text form drops the seconds.
        QCOMPARE(result.date(), value.date());
        QCOMPARE(result.time(), value.time());
        QCOMPARE(SUZ_Unit::TimestampToStr(seconds, bias), text);
    }

    // ---- dialog

    void messageDlgCenter()
    {
        testsupport::ScriptedPrompt prompt;
        // The answer is queued before the call, because the dialog takes it at once instead of
        // waiting for a user.
        prompt.expectAnswer(platform::ModalResult::Cancel);
        QCOMPARE(
            SUZ_Unit::MessageDlgCenter(u"Отправить?"_s, platform::MsgType::Confirmation,
                                       platform::Buttons(platform::Button::OK) | platform::Button::Cancel),
            platform::ModalResult::Cancel);
        QCOMPARE(prompt.requests().size(), 1);
        // The centred flag is what sets this call apart from an ordinary message.
        QVERIFY(prompt.requests().first().centred);
        QCOMPARE(prompt.lastText(), u"Отправить?"_s);
        QVERIFY(prompt.problems().isEmpty());
    }

    // ---- comparers

    void compareStr_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The comparers must return exactly -1, 0 or 1; any other negative or positive number
        // fails the comparison below.
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << u"Абв"_s << u"Абв"_s << 0;
        QTest::newRow("upper before lower") << u"Z"_s << u"a"_s << -1;
        QTest::newRow("cyrillic upper before lower") << u"Я"_s << u"а"_s << -1;
        QTest::newRow("latin before cyrillic") << u"z"_s << u"А"_s << -1;
        // In windows-1251 "ё" (B8) comes before "я" (FF); in Unicode it comes after.
        QTest::newRow("yo before ya") << u"ёж"_s << u"яма"_s << -1;
        QTest::newRow("Yo before A") << u"Ёлка"_s << u"Арбуз"_s << -1;
        // "№" is B9 in windows-1251 and so lies before "А" (C0), while in Unicode it comes after
        // all Cyrillic letters.
        QTest::newRow("numero sign before A") << u"№5"_s << u"А"_s << -1;
        QTest::newRow("prefix first") << u"ab"_s << u"ab c"_s << -1;
        // Numbers get no special treatment here: "1" sorts before "9", so 10 comes before 9.
        // SortGrid treats its number column differently.
        QTest::newRow("digits as text") << u"10"_s << u"9"_s << -1;
        QTest::newRow("empty first") << QString() << u"0"_s << -1;
        QTest::newRow("greater") << u"б"_s << u"Б"_s << 1;
    }
    void compareStr()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(SUZ_Unit::CompareStrAsc(a, b), order);
        // Swapping the arguments must flip the sign, which a sort needs to give a consistent
        // order.
        QCOMPARE(SUZ_Unit::CompareStrAsc(b, a), -order);
        QCOMPARE(SUZ_Unit::CompareStrDesc(a, b), -order);
    }

    void compareDateKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // As plain text "01.02" would sort before "31.01"; as dates February comes after January.
        QTest::newRow("dates, not texts") << u"01.02.2024@x"_s << u"31.01.2024@a"_s << 1;
        QTest::newRow("years") << u"31.12.2023"_s << u"01.01.2024"_s << -1;
        QTest::newRow("same date, rest ignored") << u"05.05.2020@zzz"_s << u"05.05.2020@aaa"_s << 0;
        QTest::newRow("date and time") << u"01.02.2024 10:00:00@"_s << u"01.02.2024 09:30@"_s << 1;
        // A missing time counts as 00:00:00, one second before the other key.
        QTest::newRow("date is midnight") << u"01.02.2024@"_s << u"01.02.2024 00:00:01@"_s << -1;
        // A key too short to hold a date counts as 01.01.2100 and so sorts behind ordinary dates.
        // The rows for 2099 and 2101 fix that day from both sides.
        QTest::newRow("short key is 2100") << u"@row"_s << u"01.01.2100@"_s << 0;
        QTest::newRow("short key after 2099") << u"нет@"_s << u"31.12.2099@"_s << 1;
        QTest::newRow("short key before 2101") << QString() << u"01.01.2101"_s << -1;
        // A key long enough for a date but unreadable counts as day 0, 30.12.1899, and sorts in
        // front. Short and unreadable keys thus end up at opposite ends of the list.
        QTest::newRow("bad date is day 0") << u"xx.xx.xxxx@"_s << u"01.01.1900@"_s << -1;
        QTest::newRow("impossible date is day 0") << u"31.02.2024"_s << u"30.12.1899"_s << 0;
        // A bad time spoils the whole key: the valid date before it is not kept, or this row would
        // come out as later.
        QTest::newRow("bad date time is day 0") << u"01.02.2024 25:00@"_s << u"31.12.1899@"_s << -1;
        QTest::newRow("other date format is day 0") << u"2024-02-01"_s << u"30.12.1899"_s << 0;
    }
    void compareDateKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(SUZ_Unit::CompareDateKey(a, b), order);
        QCOMPARE(SUZ_Unit::CompareDateKey(b, a), -order);
    }

    void compareDateTime_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // The texts begin with a date and an optional time; what follows is a description that
        // does not take part, so equal moments compare as 0.
        QTest::newRow("later time") << u"12.03.2024 10:15:00 Эмиссия"_s << u"12.03.2024 09:00:00 Ввод"_s << 1;
        QTest::newRow("rest plays no part") << u"12.03.2024 10:15:00 Б"_s << u"12.03.2024 10:15:00 А"_s << 0;
        QTest::newRow("dates, not texts") << u"02.01.2024 00:00:00 x"_s << u"10.12.2023 23:59:59 x"_s << 1;
        QTest::newRow("minutes only") << u"12.03.2024 10:15 x"_s << u"12.03.2024 10:15:01 x"_s << -1;
        // With no time behind the date the word after it is not taken for one, and the moment is
        // midnight.
        QTest::newRow("date only") << u"12.03.2024 Итог"_s << u"12.03.2024 00:00:00"_s << 0;
    }
    void compareDateTime()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(SUZ_Unit::CompareDateTime(a, b), order);
        QCOMPARE(SUZ_Unit::CompareDateTime(b, a), -order);
    }

    void compareDateTimeRefusesUndated()
    {
        // Caught by hand because the message is checked too: it quotes the text that could not be
        // read, here the second argument. CompareDateKey would give such a text a substitute date
        // instead of throwing.
        try {
            SUZ_Unit::CompareDateTime(u"12.03.2024 10:00:00 x"_s, u"Итого: 5"_s);
            QFAIL("no error for a text without a date");
        } catch (const SUZ_Unit::EConvertError& e) {
            QCOMPARE(e.text(), u"'Итого: 5' is not a valid date and time"_s);
        }
        // A text shaped like a date but naming no real day is refused in the same way.
        QVERIFY_THROWS_EXCEPTION(SUZ_Unit::EConvertError,
                                 SUZ_Unit::CompareDateTime(u"31.02.2024 10:00"_s, u"01.01.2024"_s));
    }

    // ---- grids

    void sortGridByRowNumbers()
    {
        platform::StringGrid grid;
        // As text these would sort 10, 100, 9; the expected 9, 10, 100 shows that column 0 is
        // compared by number.
        fill(grid, {{u"100"_s, u"a"_s}, {u"9"_s, u"b"_s}, {u"10"_s, u"c"_s}});
        // Mode 0 gets column 1 as its key and still sorts by the numbers in column 0; mode 1 is
        // given column 0 itself. The second pass starts from a grid already in order.
        for (int mode : {0, 1}) {
            SUZ_Unit::SortGrid(grid, mode == 0 ? 1 : 0, mode); // mode 0 ignores the key column
            QCOMPARE(grid.Cols(0), (QStringList{u"Заголовок 0"_s, u"9"_s, u"10"_s, u"100"_s}));
            QCOMPARE(grid.Cols(1), (QStringList{u"Заголовок 1"_s, u"b"_s, u"c"_s, u"a"_s}));
        }
        SUZ_Unit::SortGrid(grid, 0, 2);
        QCOMPARE(grid.Cols(0), (QStringList{u"Заголовок 0"_s, u"100"_s, u"10"_s, u"9"_s}));
    }

    void sortGridByKeyColumn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("numbers"); // column 0 after the sort
        // Byte order of windows-1251: Latin capitals, Latin small letters, then Ё (A8), ё (B8), я (FF).
        QTest::newRow("ascending") << 1
                                   << QStringList{u"6"_s, u"1"_s, u"5"_s, u"2"_s, u"3"_s, u"7"_s, u"4"_s};
        // The exact reverse, including the two equal keys: row 5 now comes before row 1, so ties
        // are turned round as well.
        QTest::newRow("descending") << 2
                                    << QStringList{u"4"_s, u"7"_s, u"3"_s, u"2"_s, u"5"_s, u"1"_s, u"6"_s};
    }
    void sortGridByKeyColumn()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, numbers);
        // Row n carries n in its first cell, which lets the loop below find the source row as
        // rows[n - 1]. The cells hold "@" and line breaks to show that neither damages a row when
        // it is moved.
        const QList<QStringList> rows = {
            {u"1"_s, u"ab"_s, u"x@y"_s},      // "@" in another cell
            {u"2"_s, u"ab c"_s, u"1\r\n2"_s}, // a packed "ab@..." would sort after "ab c@..."
            {u"3"_s, u"Ёлка"_s, u"z"_s},      {u"4"_s, u"яма"_s, QString()},
            {u"5"_s, u"ab"_s, u"a@b\nc"_s}, // equal key: ordered by the whole row
            {u"6"_s, u"Zebra"_s, u"q"_s},     {u"7"_s, u"ёж@яма"_s, u"@"_s}, // "@" in the key cell itself
        };
        platform::StringGrid grid;
        fill(grid, rows);
        SUZ_Unit::SortGrid(grid, 1, mode);

        QCOMPARE(grid.Rows(0), (QStringList{u"Заголовок 0"_s, u"Заголовок 1"_s, u"Заголовок 2"_s}));
        QStringList got;
        for (const QStringList& row : dataRows(grid)) {
            got << row.first();
            QCOMPARE(row, rows[row.first().toInt() - 1]); // every row moved whole
        }
        QCOMPARE(got, numbers);
    }

    void clearSgZakaz()
    {
        platform::StringGrid sgZakaz, sgZakazShad;
        fill(sgZakaz, {{u"1"_s, u"a"_s}, {u"2"_s, u"b"_s}});
        sgZakaz.setFixedCols(1);
        fill(sgZakazShad, {{u"1"_s, u"a"_s}});
        SUZ_Unit::ClearSgZakaz(sgZakaz, sgZakazShad);
        // A cleared grid keeps one row and one column without any fixed ones; its only column is
        // hidden by the width -1, so nothing is left to see.
        QCOMPARE(sgZakaz.RowCount(), 1);
        QCOMPARE(sgZakaz.ColCount(), 1);
        QCOMPARE(sgZakaz.FixedRows(), 0);
        QCOMPARE(sgZakaz.FixedCols(), 0);
        QCOMPARE(sgZakaz.Cells(0, 0), QString());
        QCOMPARE(sgZakaz.ColWidths(0), -1);
        QVERIFY(!sgZakaz.showGrid());
        // Of the shadow grid only the contents are checked, title included; its size is not part
        // of this test.
        QCOMPARE(sgZakazShad.Cells(1, 1), QString());
        QCOMPARE(sgZakazShad.Cells(0, 0), QString());
    }

    void clearSgNew_data()
    {
        QTest::addColumn<int>("zakazCols");
        QTest::addColumn<bool>("marksCleared");
        // The marks sit in column 21. With 22 columns that is the last one and gets emptied; a
        // grid of 19 columns has no such column, and its cells must stay as they are.
        QTest::newRow("order grid with marks") << 22 << true;
        QTest::newRow("narrow result grid") << 19 << false;
    }
    void clearSgNew()
    {
        QFETCH(int, zakazCols);
        QFETCH(bool, marksCleared);
        platform::StringGrid sgNew, sgZakaz;
        fill(sgNew, {{u"1"_s, u"04601234567890"_s}, {u"2"_s, u"04601234567891"_s}});
        sgZakaz.setColCount(zakazCols);
        sgZakaz.setRowCount(3);
        // min(21, 18) puts the marks of the narrow grid into its last column, 18, where a clearing
        // that strayed there would be noticed.
        const int markCol = std::min(21, zakazCols - 1);
        for (int r = 0; r < 3; ++r)
            sgZakaz.setCells(markCol, r, u"1"_s);
        QWidget box;
        auto* sbClearZ = new QPushButton(&box);
        auto* sbDelString = new QPushButton(&box);
        QAction AddGtinZakaz(u"Добавить ГТИН в заказ (F2)"_s);
        AddGtinZakaz.setEnabled(false);
        // Showing the box shows both buttons, so the isHidden() checks below prove that ClearSgNew
        // hid them.
        box.show();

        SUZ_Unit::ClearSgNew(sgNew, sbClearZ, sbDelString, &AddGtinZakaz, sgZakaz);
        QCOMPARE(sgNew.RowCount(), 1);
        QCOMPARE(sgNew.FixedRows(), 0);
        QCOMPARE(sgNew.FixedCols(), 0);
        QCOMPARE(sgNew.Cells(1, 0), QString());
        QVERIFY(!sgNew.showGrid());
        QVERIFY(sbClearZ->isHidden());
        QVERIFY(sbDelString->isHidden());
        // The action was disabled above, so this state comes from the call.
        QVERIFY(AddGtinZakaz.isEnabled());
        // All three rows are checked from row 0, since the marks go from the first row too.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(sgZakaz.Cells(markCol, r), marksCleared ? QString() : u"1"_s);
    }

    void autoSizeColumn()
    {
        platform::StringGrid grid;
        fill(grid,
             {{u"1"_s, u"короткий"_s, QString()}, {u"2"_s, u"заметно более длинный текст"_s, QString()}});
        grid.setCells(2, 0, QString()); // column 2 entirely empty, title included
        grid.setColWidths(2, 50);
        grid.setShowGrid(true);
        // The expected widths are measured with the grid's own font, so the test does not depend
        // on the fonts of the machine.
        const QFontMetrics metrics(grid.font());

        SUZ_Unit::AutoSizeZakazGridColumn(grid, 1);
        // Text width plus 4 for the margin, and 1 more for the grid line while lines are shown;
        // further down, with the lines off, the 1 is missing.
        QCOMPARE(grid.ColWidths(1), metrics.horizontalAdvance(u"заметно более длинный текст"_s) + 1 + 4);
        SUZ_Unit::AutoSizeZakazGridColumn(grid, 2);
        // A column without any text is hidden by the width -1, whatever width it had before.
        QCOMPARE(grid.ColWidths(2), -1);

        grid.setShowGrid(false);
        grid.setCells(2, 0, u"Очень длинный заголовок столбца"_s); // the title row counts too
        SUZ_Unit::AutoSizeZakazGridColumn(grid, 2);
        // The hidden column comes back as soon as one of its cells has text.
        QCOMPARE(grid.ColWidths(2), metrics.horizontalAdvance(u"Очень длинный заголовок столбца"_s) + 4);
    }

    void fillStatusZakaz_data()
    {
        QTest::addColumn<QStringList>("statuses"); // column 6 of the data rows
        QTest::addColumn<QStringList>("items");
        // "Получен" occurs twice but is listed once, and "Закрыт" precedes it although it comes
        // later in the rows.
        QTest::newRow("closed and received") << QStringList{u"Получен"_s, u"Закрыт"_s, u"Получен"_s}
                                             << QStringList{u"Любой"_s, u"Закрыт"_s, u"Получен"_s};
        // The items follow a list built into the function, not the order of the rows. The
        // lower-case "создан" adds no second item.
        QTest::newRow("fixed order, unknown texts left out")
            << QStringList{u"Неизвестен"_s, u"Активен"_s, u"Создан"_s, u"Прочее"_s, u"создан"_s}
            << QStringList{u"Любой"_s, u"Создан"_s, u"Активен"_s, u"Неизвестен"_s};
        // An empty status adds nothing, but "Любой" is there even without any status.
        QTest::newRow("none") << QStringList{QString()} << QStringList{u"Любой"_s};
    }
    void fillStatusZakaz()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, items);
        platform::StringGrid sgZakaz;
        sgZakaz.setColCount(18);
        sgZakaz.setRowCount(int(statuses.size()) + 1);
        sgZakaz.setFixedRows(1);
        sgZakaz.setCells(6, 0, u"Ожидание"_s); // the title row is not a status
        for (int r = 0; r < statuses.size(); ++r)
            sgZakaz.setCells(6, r + 1, statuses[r]);

        QComboBox cbStatusZakaz;
        // Stale content with the second item chosen: the refill has to drop "Отклонен", which no
        // row has, and go back to item 0.
        cbStatusZakaz.addItems({u"Любой"_s, u"Отклонен"_s});
        cbStatusZakaz.setCurrentIndex(1);
        int changes = 0;
        // Connected only after the box is prepared, so the setup above is not counted.
        connect(&cbStatusZakaz, &QComboBox::currentIndexChanged, this, [&changes] { ++changes; });

        SUZ_Unit::FillStatusZakaz(sgZakaz, cbStatusZakaz);
        QStringList got;
        for (int i = 0; i < cbStatusZakaz.count(); ++i)
            got << cbStatusZakaz.itemText(i);
        QCOMPARE(got, items);
        QCOMPARE(cbStatusZakaz.currentIndex(), 0);
        // The selection moves from 1 to 0 without a signal, so filling the list does not set off
        // whatever filters by the chosen status.
        QCOMPARE(changes, 0);
    }
};

TEXTORIAN_TEST_MAIN(TestSessionHelpers)
#include "tst_sessionhelpers.moc"
