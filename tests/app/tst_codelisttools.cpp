/*
 * Qt Test suite for the tools that work on a list of marking codes: removing repeated rows,
 * repairing keyboard layout and letter case, catalogue lookup, picking a range of rows and
 * splitting a code file into parts. The tests fill the grid Markirovka->sgKod or write files under
 * the session's home, start a menu action or call the function directly, then compare the grid,
 * the memo, the files and the recorded prompts. Prompt answers are queued before the call, and
 * clicks in modal windows are posted with a zero timer, because those calls return only after the
 * dialog is done. Some results travel through globals such as Shoes::DiapBegin, Shoes::DiapEnd,
 * Shoes::CountParts and Drop::SplitFolder, so tests set or read them around the call.
 */
#include "app/CodeListTools.h"
#include "app/Diapazon_frm.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/frmDrop.h"
#include "common/Shoes.h"
#include "operator/InfoKM.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/RecordingTray.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Character 29 is the ASCII group separator, the same byte that codeLine() writes as \x1d.
const QString kGS = QString(QChar(29));

// Three codes; A appears three times, B twice.
const QString A = u"0104600000000001215AAAAAAAAAAAA"_s;
// The three codes share their first 19 characters and differ only in the last 12, so they sort A,
// B, C. They must stay above kRows, which copies them while the globals are initialised from top
// to bottom.
const QString B = u"0104600000000001215BBBBBBBBBBBB"_s;
const QString C = u"0104600000000001215CCCCCCCCCCCC"_s;

// Rows of the duplicate fixture: code and tail (the tail tells rows apart).
const QList<QPair<QString, QString>> kRows = {{A, u"t1"_s}, {B, u"t2"_s}, {A, u"t3"_s},
                                              {C, u"t4"_s}, {A, u"t5"_s}, {B, u"t6"_s}};

// Replaces the whole grid content. Cells are cleared before resizing so that nothing from an
// earlier fill shows through, and rows may differ in length: the cells a short row does not supply
// stay empty.
void fillGrid(platform::StringGrid* g, const QList<QStringList>& rows)
{
    g->clearCells();
    g->setRowCount(int(rows.size()));
    // At least three columns exist even for shorter rows, since the tests read the number, code
    // and tail columns 0 to 2. A four-value row widens the grid to four.
    int cols = 3;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    g->setColCount(cols);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setCells(c, r, rows[r][c]);
}

// The fixture with column 0 numbered from `first`.
void fillFixture(platform::StringGrid* g, int first = 1)
{
    // Numbers run on from first: 100 gives 100 to 105 for the six rows, which lets a test tell the
    // displayed number from the row position.
    QList<QStringList> rows;
    for (int i = 0; i < kRows.size(); ++i)
        rows.append({QString::number(first + i), kRows[i].first, kRows[i].second});
    fillGrid(g, rows);
}

// Reads one column from top to bottom, so comparing the result checks the content, the order and
// the number of rows together.
QStringList column(platform::StringGrid* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->RowCount(); ++r)
        out.append(g->Cells(col, r));
    return out;
}

// The numbering expected after a clean-up: numbers(3) is "1", "2", "3", and numbers(0) is an empty
// list.
QStringList numbers(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QString::number(i));
    return out;
}

// The memo of the marketplace panel, emptied.
QPlainTextEdit* marketplaceMemo()
{
    Markirovka->mmWB->clear();
    return Markirovka->mmWB;
}

// Splitting an empty text would give a list with one empty string, which does not equal the empty
// list the tests expect for an untouched memo. The empty case is therefore handled apart.
QStringList memoLines(QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// A file that cannot be opened reads as empty, so a missing part shows up as a mismatch with the
// expected bytes, not as a separate error.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Existing content is dropped, and the file is flushed and closed when f leaves scope, so a test
// may split or read it straight after this call.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A full code with its tail: identification code, GS 91 key, GS 92 crypto code.
QByteArray codeLine(int i)
{
    // The literals are split on purpose: in "\x1d91EE06" the hex escape would swallow the digits
    // that follow it. For i = 7 the serial ends in XXXXXX100007, and the last field is 43 letters
    // k and a 7. Each index gives a different line of 85 bytes, so a lost or swapped code is
    // noticed.
    return "0104600000000001215" + QByteArray::number(100000 + i).rightJustified(12, 'X') +
           "\x1d"
           "91EE06"
           "\x1d"
           "92" +
           QByteArray::number(i).rightJustified(44, 'k');
}

// Matches only plain files with a part suffix. The source codes.csv is left out, and so is a
// directory that happens to carry a part name.
QStringList partNames(const QString& folder)
{
    return QDir(folder).entryList({u"*_N*.csv"_s}, QDir::Files, QDir::Name);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row, so rows
// of one table do not share grid content or queued answers. The functions ending in _data fill the
// table that the function of the same name fetches from.
class TestCodeListTools : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::RecordingTray> tray;

private slots:
    void init()
    {
        // The session is started before the forms are created, and the check below stops a test
        // early if one of the form pointers it will dereference is null.
        startSession();
        tray = std::make_unique<testsupport::RecordingTray>();
        createForms();
        QVERIFY(Markirovka && Diapazon_frm && frmDrop);
    }

    void cleanup()
    {
        // The tray is released only after the session has ended, so it still exists while the
        // session shuts down.
        endSession();
        tray.reset();
    }

    // ---- duplicates -------------------------------------------------------------

    // The walk meets B (rows 6, 2), then A (rows 5, 3, 1): three duplicates, each
    // offering the row before it in the walk.
    void duplicateDialogAnswers_data()
    {
        // Indices follow the order of the buttons: 0 is ДА, 1 is ДА для всех, 2 is НЕТ and 3 is
        // ОТМЕНА.
        QTest::addColumn<QList<int>>("answers"); // choice index, -1 closes the dialog
        QTest::addColumn<QStringList>("tailsLeft");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("memo");

        // Each ДА removes the row met earlier in the walk. Row 2 against 6 drops t6, row 3 against
        // 5 drops t5, and row 1 against 3 drops t3, leaving t1, t2 and t4. The memo stays empty
        // because it lists only the codes removed without a question.
        QTest::newRow("ДА each time")
            << QList<int>{0, 0, 0} << QStringList{u"t1"_s, u"t2"_s, u"t4"_s} << 3 << QStringList{};
        // The first answer covers the pair in question and the rest. Code B was still asked about,
        // so only the two later removals of A reach the memo.
        QTest::newRow("ДА для всех at once")
            << QList<int>{1} << QStringList{u"t1"_s, u"t2"_s, u"t4"_s} << 3 << QStringList{A, A};
        QTest::newRow("НЕТ each time")
            << QList<int>{2, 2, 2} << QStringList{u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s} << 3
            << QStringList{};
        // The count includes the pair on which the search was cancelled: t6 is removed, the pair 3
        // and 5 is counted as the second find, and then the walk stops with t5 still in place.
        QTest::newRow("ОТМЕНА after one ДА")
            << QList<int>{0, 3} << QStringList{u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s} << 2
            << QStringList{};
        // НЕТ keeps t6. The next question, on rows 3 and 5, gets ДА для всех: t5 goes as an
        // answered question, t3 goes silently, and so the memo holds A once.
        QTest::newRow("НЕТ, ДА для всех")
            << QList<int>{2, 1} << QStringList{u"t1"_s, u"t2"_s, u"t4"_s, u"t6"_s} << 3 << QStringList{A};
        QTest::newRow("closed dialog ends the search")
            << QList<int>{-1} << QStringList{u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s} << 1
            << QStringList{};
    }

    void duplicateDialogAnswers()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, tailsLeft);
        QFETCH(int, count);
        QFETCH(QStringList, memo);

        QPlainTextEdit* mm = marketplaceMemo();
        fillFixture(Markirovka->sgKod);
        // All answers are queued up front, since SortKode asks its questions and returns only when
        // the walk is over.
        for (const int a : answers) {
            if (a < 0)
                prompt->expectCancel();
            else
                prompt->expectChoice(a);
        }
        int found = 0;
        // Column 1 holds the key, true makes it ask about each repeat, and found receives the
        // number of repeats met, whether or not their rows were removed.
        Markirovka->SortKode(Markirovka->sgKod, 1, true, found);

        QCOMPARE(found, count);
        QCOMPARE(column(Markirovka->sgKod, 2), tailsLeft);
        QCOMPARE(column(Markirovka->sgKod, 0), numbers(int(tailsLeft.size())));
        QCOMPARE(memoLines(mm), memo);
        const auto requests = prompt->requests();
        // Equal sizes prove that every queued answer was used and that no further question came
        // up.
        QCOMPARE(requests.size(), answers.size());
        for (const auto& r : requests) {
            QCOMPARE(r.kind, platform::PromptRequest::Kind::Choice);
            QCOMPARE(r.caption, u"Обнаружены дубли кодов маркировки"_s);
            QCOMPARE(r.choices, (QStringList{u"ДА"_s, u"ДА для всех"_s, u"НЕТ"_s, u"ОТМЕНА"_s}));
        }
    }

    // The question names both rows by the numbers column 0 shows, current row first;
    // rows go by position, whatever those numbers are, and read 1, 2, ... afterwards.
    void duplicateQuestionAndRenumberedGrid()
    {
        fillFixture(Markirovka->sgKod, 100);
        // The answers are ДА, НЕТ, ДА. Rows numbered 101 and 105 lose 105, rows 102 and 104 both
        // stay, and rows 100 and 102 lose 102. That leaves t1, t2, t4 and t5.
        prompt->expectChoice(0);
        prompt->expectChoice(2);
        prompt->expectChoice(0);
        Markirovka->nDuble->trigger();

        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0],
                 u"ВНИМАНИЕ!!!\n\nВ строках 101 и 105 обнаружен идентичный\nкод     "_s + B +
                     u"\nОдну из строк необходимо удалить, иначе\nдокумент будет отменен в ГИС МТ\n\n"
                     u"Удалить повторяющуюся строку?"_s);
        QVERIFY(texts[1].contains(u"В строках 102 и 104 обнаружен"_s));
        QVERIFY(texts[2].contains(u"В строках 100 и 102 обнаружен"_s));
        QCOMPARE(column(Markirovka->sgKod, 2), (QStringList{u"t1"_s, u"t2"_s, u"t4"_s, u"t5"_s}));
        QCOMPARE(column(Markirovka->sgKod, 0), numbers(4));
    }

    // Without asking, every repeat goes, its code is listed in the memo, and of
    // equal codes the row sorting last (smallest row text) stays. Column 0 may even
    // hold the same text everywhere: rows are still removed by position.
    void duplicatesWithoutAsking()
    {
        QPlainTextEdit* mm = marketplaceMemo();
        fillFixture(Markirovka->sgKod);
        for (int r = 0; r < Markirovka->sgKod->RowCount(); ++r)
            Markirovka->sgKod->setCells(0, r, u"7"_s);
        // The fixture has three columns, so the grid must be widened before column 4 is written.
        // Row index 5 belongs to a repeat of B and disappears with its extra cell, while index 3
        // holds the single C and must carry its extra cell up to index 2.
        Markirovka->sgKod->setColCount(5);
        Markirovka->sgKod->setCells(4, 5, u"extra of row 6"_s);
        Markirovka->sgKod->setCells(4, 3, u"extra of row 4"_s);

        int found = 0;
        Markirovka->SortKode(Markirovka->sgKod, 1, false, found);
        QCOMPARE(found, 3);
        QCOMPARE(column(Markirovka->sgKod, 1), (QStringList{A, B, C}));
        QCOMPARE(column(Markirovka->sgKod, 2), (QStringList{u"t1"_s, u"t2"_s, u"t4"_s}));
        QCOMPARE(column(Markirovka->sgKod, 4), (QStringList{QString(), QString(), u"extra of row 4"_s}));
        QCOMPARE(column(Markirovka->sgKod, 0), numbers(3));
        // The memo follows the walk and not the grid order: B for row 6 first, then A for rows 5
        // and 3.
        QCOMPARE(memoLines(mm), (QStringList{B, A, A}));
        // The vacated rows keep nothing behind.
        Markirovka->sgKod->setRowCount(6);
        QCOMPARE(Markirovka->sgKod->Cells(4, 5), QString());
        QVERIFY(prompt->requests().isEmpty());
    }

    void noDuplicates_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        // One row of blank cells counts as no repeat, and the row itself must survive the search.
        QTest::newRow("empty grid") << QList<QStringList>{{QString(), QString(), QString()}};
        QTest::newRow("distinct codes") << QList<QStringList>{{u"1"_s, A, u"t1"_s}, {u"2"_s, B, u"t1"_s}};
        // A code that is the start of another is not the same code.
        QTest::newRow("prefix of another")
            << QList<QStringList>{{u"1"_s, A, u"x"_s}, {u"2"_s, A + u"0"_s, u"x"_s}};
    }

    void noDuplicates()
    {
        QFETCH(QList<QStringList>, rows);
        fillGrid(Markirovka->sgKod, rows);
        // The search leaves the grid as it was and tells the operator once that nothing was found.
        Markirovka->nDuble->trigger();
        QCOMPARE(prompt->texts(), QStringList{u"Повторов не обнаружено"_s});
        QCOMPARE(Markirovka->sgKod->RowCount(), int(rows.size()));
        QCOMPARE(column(Markirovka->sgKod, 1), [&] {
            QStringList codes;
            for (const auto& r : rows)
                codes.append(r[1]);
            return codes;
        }());
    }

    // Cells with "@" are compared whole: codes that agree only up to an "@" are not
    // repeats, and equal ones stay found even with such codes sorting between them.
    void keysWithSeparatorCharacter()
    {
        fillGrid(Markirovka->sgKod, {{u"1"_s, u"K@a"_s, u"r1"_s},
                                     {u"2"_s, u"K@x@1"_s, u"r2"_s},
                                     {u"3"_s, u"K@z"_s, u"r3"_s},
                                     {u"4"_s, u"K@a"_s, u"r4"_s}});
        // Rows 1 and 4 hold the same K@a, so one repeat is expected and r4 goes. If keys were cut
        // at the first "@", all four would read K and three repeats would be reported.
        int found = 0;
        Markirovka->SortKode(Markirovka->sgKod, 1, false, found);
        QCOMPARE(found, 1);
        QCOMPARE(column(Markirovka->sgKod, 2), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s}));
    }

    // A large grid: every repeat found in one sort, the rows left unique and in their
    // old order.
    void largeGridWithRepeats()
    {
        const int n = 20000;
        // A fixed seed makes the generated rows the same in each run, so a failure can be
        // reproduced.
        QRandomGenerator random(7);
        QList<QStringList> rows;
        QStringList codes;
        for (int i = 0; i < n; ++i) {
            // Each tenth row, starting at index 9, copies a code from some earlier row; the others
            // get a code of their own. With 20000 rows that gives 2000 repeats and 18000 different
            // codes.
            const QString code = (i % 10 == 9 && i > 0)
                                     ? codes[random.bounded(i)]
                                     : u"0104600000000001215"_s + QString::number(1000000 + i);
            codes.append(code);
            rows.append({QString::number(i + 1), code, u"tail"_s + QString::number(i)});
        }
        fillGrid(Markirovka->sgKod, rows);
        QStringList unique = codes;
        unique.removeDuplicates();

        int found = 0;
        Markirovka->SortKode(Markirovka->sgKod, 1, false, found);
        QCOMPARE(found, n - int(unique.size()));
        const QStringList left = column(Markirovka->sgKod, 1);
        QCOMPARE(QSet<QString>(left.begin(), left.end()).size(), unique.size());
        QCOMPARE(left.size(), unique.size());
        // Column 2 still carries the original index after the word "tail", so strictly rising
        // indices prove that the old order was kept. The check does not say which of several equal
        // rows survived.
        int previous = -1;
        for (const QString& tail : column(Markirovka->sgKod, 2)) {
            const int index = tail.mid(4).toInt();
            QVERIFY(index > previous);
            previous = index;
        }
    }

    void compareNumDesc_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        // The comparison is numeric and descending: 9 belongs after 10, hence 1, although as text
        // "9" would be the greater. If either side is not a number the result is 0, so the two
        // count as equal.
        QTest::newRow("smaller first") << u"9"_s << u"10"_s << 1;
        QTest::newRow("greater first") << u"10"_s << u"9"_s << -1;
        QTest::newRow("equal") << u"12"_s << u"12"_s << 0;
        QTest::newRow("not a number") << u"x"_s << u"3"_s << 0;
    }

    void compareNumDesc()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(Shoes::CompareNumDesc(a, b), result);
    }

    // ---- keyboard layout and case -------------------------------------------------

    void rusToEng_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QString>("result");

        // The return value tells whether anything was converted. Latin letters and digits pass
        // unchanged, and only the five Cyrillic characters at the end become `QWER.
        QTest::newRow("last five typed in Russian")
            << u"0104600000000001215ABCDEёЙЦУК"_s << true << u"0104600000000001215ABCDE`QWER"_s;
        QTest::newRow("no Cyrillic, full stop and comma stay")
            << u"0104600000000001215a.b,c?d"_s << false << u"0104600000000001215a.b,c?d"_s;
        // Once the text holds a Cyrillic letter its punctuation is translated too: А becomes F, б
        // a comma, the full stop a slash, the comma a question mark and the question mark an
        // ampersand. The comma made from б must not be translated again into a question mark.
        QTest::newRow("one pass: б gives a comma that stays") << u"Аб.,?"_s << true << u"F,/?&"_s;
        QTest::newRow("right double quotation mark alone") << u"ab\u201D"_s << true << u"ab\""_s;
        QTest::newRow("small letters")
            << u"йцукенгшщзхъфывапролджэячсмитьбюё"_s << true << u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`"_s;
        QTest::newRow("capital letters")
            << u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ"_s << true << u"QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~"_s;
        QTest::newRow("group separator kept") << u"ж"_s + kGS + u"91"_s << true << u";"_s + kGS + u"91"_s;
        QTest::newRow("empty") << QString() << false << QString();
    }

    void rusToEng()
    {
        QFETCH(QString, text);
        QFETCH(bool, converted);
        QFETCH(QString, result);
        QString t = text;
        QCOMPARE(Shoes::RusToEng(t), converted);
        QCOMPARE(t, result);
    }

    void invertRegister_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("latin letters") << u"0104600000000001215AbCxYz"_s << u"0104600000000001215aBcXyZ"_s;
        QTest::newRow("others unchanged") << u"АбВ é"_s + kGS + u"92+/="_s << u"АбВ é"_s + kGS + u"92+/="_s;
        // The characters @, [, ` and { stand directly before and after the ranges A to Z and a to
        // z, so a bound that is off by one would change one of them.
        QTest::newRow("range ends") << u"AZaz@[`{"_s << u"azAZ@[`{"_s;
    }

    void invertRegister()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(Shoes::InvertRegister(text), result);
    }

    // Both menu commands touch columns 1 and 2 of every row and nothing else.
    void layoutAndCaseCommandsOnTheGrid()
    {
        // The letters in 91ЕЕ06 are Cyrillic and become TT, while the second row has no Cyrillic
        // and so keeps its full stop and comma. Кол in column 3 is there to show that this column
        // is not converted.
        fillGrid(Markirovka->sgKod, {{u"1"_s, u"01046000000000012152abcЙЦ"_s, kGS + u"91ЕЕ06"_s, u"Кол"_s},
                                     {u"2"_s, u"01046000000000012152ab.c,d"_s, kGS + u"93Ab1c"_s, u"x"_s}});
        Markirovka->nRusEng->trigger();
        QCOMPARE(column(Markirovka->sgKod, 1),
                 (QStringList{u"01046000000000012152abcQW"_s, u"01046000000000012152ab.c,d"_s}));
        QCOMPARE(column(Markirovka->sgKod, 2), (QStringList{kGS + u"91TT06"_s, kGS + u"93Ab1c"_s}));
        QCOMPARE(column(Markirovka->sgKod, 3), (QStringList{u"Кол"_s, u"x"_s}));

        // This command works on the result of the first one, so abcQW turns into ABCqw.
        Markirovka->nRegister->trigger();
        QCOMPARE(column(Markirovka->sgKod, 1),
                 (QStringList{u"01046000000000012152ABCqw"_s, u"01046000000000012152AB.C,D"_s}));
        QCOMPARE(column(Markirovka->sgKod, 2), (QStringList{kGS + u"91tt06"_s, kGS + u"93aB1C"_s}));
        QCOMPARE(column(Markirovka->sgKod, 0), numbers(2));
        QCOMPARE(column(Markirovka->sgKod, 3), (QStringList{u"Кол"_s, u"x"_s}));
    }

    // ---- catalogue lookup of a row -------------------------------------------------

    void catalogueLookupText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sscc");
        QTest::addColumn<QString>("text");
        // Surrounding spaces are ignored. After the leading 01 comes a 14-digit GTIN,
        // 04600000000017, and its leading zero is dropped to give the 13-digit text.
        QTest::newRow("identification code")
            << u" 0104600000000017215AAAAAAAAAAAA "_s << false << u"4600000000017"_s;
        QTest::newRow("29 characters") << u"46000000000172155555555555555"_s << false << u"4600000000017"_s;
        // A bare GTIN is returned as it stands, leading zero included, unlike a GTIN cut out of a
        // longer code.
        QTest::newRow("GTIN of 14") << u"04600000000017"_s << false << u"04600000000017"_s;
        QTest::newRow("EAN-13") << u"4600000000017"_s << false << u"4600000000017"_s;
        QTest::newRow("SSCC of 18") << u"046000000000000017"_s << true << QString();
        QTest::newRow("SSCC of 20") << u"00046000000000000017"_s << true << QString();
        // Length alone does not make an SSCC: 20 characters count as one only with 00 in front.
        // This text starts with 01, so the 13 digits after 010 are taken.
        QTest::newRow("20 without 00") << u"01046000000000172100"_s << false << u"4600000000017"_s;
    }

    void catalogueLookupText()
    {
        QFETCH(QString, code);
        QFETCH(bool, sscc);
        QFETCH(QString, text);
        QCOMPARE(CodeListTools::isSscc(code), sscc);
        QCOMPARE(CodeListTools::catalogueLookupText(code), text);
    }

    void catalogueLookupOfARow()
    {
        fillGrid(Markirovka->sgKod, {{u"1"_s, u"046000000000000017"_s, QString()},
                                     {u"2"_s, u"0104600000000017215AAAAAAAAAAAA"_s, QString()}});
        TInfoKM* info = InfoKM;
        QVERIFY(info);
        // The title serves as a marker: if it still reads "before" after the click, the
        // information form was not filled for the SSCC.
        info->setWindowTitle(u"before"_s);

        Markirovka->sgKod->setRow(0);
        Markirovka->N1rus1Click();
        QCOMPARE(prompt->texts(), QStringList{u"В ГС1 РУС отсутствует информация об SSCC-упаковках\n"
                                              u"Проверка возможна только по GTIN или штрих-коду!"_s});
        QCOMPARE(info->windowTitle(), u"before"_s);

        // A code asks the catalogue for the card of its EAN-13 and shows it.
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.store().set(u"4600000000017"_s, testsupport::CardStore::fixture(u"dress"_s));
        // The catalogue host and the token must be set before the second click, and the record is
        // cleared so that the SSCC message of the first click is not counted again.
        home->pointHostAt(u"NationalCatalog"_s, http);
        Shoes::TokenCRPT = u"operator-token"_s;
        prompt->clearRecord();
        Markirovka->sgKod->setRow(1);
        QString shown;
        QTimer watch;
        watch.setInterval(1);
        // The timer polls while the command below is still running, reads the text as soon as the
        // form is visible and closes the form. It has to be started before N1rus1Click, as shown
        // is checked right after that call.
        connect(&watch, &QTimer::timeout, info, [&] {
            if (!info->isVisible())
                return;
            watch.stop();
            shown = info->reKod->toPlainText();
            info->close();
        });
        watch.start();
        Markirovka->N1rus1Click();
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(info->windowTitle(), u"Информация о товаре в ГС1 РУС"_s);
        QCOMPARE(http.last().query, u"gtin=4600000000017"_s);
        QVERIFY2(shown.contains(u"Платье женское"_s), qPrintable(shown));
    }

    // ---- range dialog ---------------------------------------------------------------

    void rangeDialogLayout()
    {
        TDiapazon_frm* f = Diapazon_frm;
        QCOMPARE(f->Caption(), u"    Удаление диапазона кодов маркировки"_s);
        QCOMPARE(f->Label1->text(), u"С номера"_s);
        QCOMPARE(f->Label2->text(), u"по номер"_s);
        QCOMPARE(f->Edit1->maxLength(), 6);
        QCOMPARE(f->Edit2->maxLength(), 8);
        QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    }

    void rangeDialogValidation_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("accepted");
        // The permitted range is 1 to 10, both ends included, so 1 and 10 pass while 0 and 11
        // fail. A single row is a valid range.
        QTest::newRow("whole grid") << u"1"_s << u"10"_s << true;
        QTest::newRow("inner range") << u"3"_s << u"7"_s << true;
        QTest::newRow("one row") << u"10"_s << u"10"_s << true;
        QTest::newRow("from 0") << u"0"_s << u"5"_s << false;
        QTest::newRow("reversed") << u"3"_s << u"2"_s << false;
        QTest::newRow("past the end") << u"1"_s << u"11"_s << false;
        QTest::newRow("empty first") << QString() << u"5"_s << false;
        QTest::newRow("empty last") << u"2"_s << QString() << false;
    }

    void rangeDialogValidation()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, accepted);
        TDiapazon_frm* f = Diapazon_frm;
        // These two globals are input and output at once: on opening they fill the fields and set
        // the limits, and on acceptance they receive the chosen range.
        Shoes::DiapBegin = 1;
        Shoes::DiapEnd = 10;
        f->open();
        QCOMPARE(f->Edit1->text(), u"1"_s);
        QCOMPARE(f->Edit2->text(), u"10"_s);
        f->Edit1->setText(first);
        f->Edit2->setText(last);
        QTest::mouseClick(f->BitBtn2, Qt::LeftButton);

        QCOMPARE(f->isVisible(), !accepted);
        if (accepted) {
            QCOMPARE(f->result(), int(QDialog::Accepted));
            QCOMPARE(Shoes::DiapBegin, first.toInt());
            QCOMPARE(Shoes::DiapEnd, last.toInt());
        } else {
            // A refused range puts the original numbers back into the fields, leaves the globals
            // alone and keeps the dialog open, so the test has to close it itself.
            QCOMPARE(f->Edit1->text(), u"1"_s);
            QCOMPARE(f->Edit2->text(), u"10"_s);
            QCOMPARE(Shoes::DiapBegin, 1);
            QCOMPARE(Shoes::DiapEnd, 10);
            f->reject();
        }
    }

    void rangeDialogModalRunAndKeys()
    {
        TDiapazon_frm* f = Diapazon_frm;
        Shoes::DiapBegin = 1;
        Shoes::DiapEnd = 250;
        // ShowModal blocks, so the typing is queued first and runs inside the dialog's event loop.
        // Only digits are accepted: 1x2-3 becomes 123, and 2a0b0 becomes 200, which Backspace and
        // 4 turn into 204, still within 250.
        QTimer::singleShot(0, f, [f] {
            f->Edit1->clear();
            f->Edit1->setFocus();
            QTest::keyClicks(f->Edit1, u"1x2-3"_s);
            f->Edit2->clear();
            QTest::keyClicks(f->Edit2, u"2a0b0"_s);
            QTest::keyClick(f->Edit2, Qt::Key_Backspace);
            QTest::keyClicks(f->Edit2, u"4"_s);
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
        });
        QCOMPARE(f->ShowModal(), int(QDialog::Accepted));
        QCOMPARE(f->Edit1->text(), u"123"_s);
        QCOMPARE(Shoes::DiapBegin, 123);
        QCOMPARE(Shoes::DiapEnd, 204);

        // Cancel leaves the range as it was.
        Shoes::DiapBegin = 1;
        Shoes::DiapEnd = 30;
        QTimer::singleShot(0, f, [f] { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); });
        QCOMPARE(f->ShowModal(), int(QDialog::Rejected));
        QCOMPARE(Shoes::DiapBegin, 1);
        QCOMPARE(Shoes::DiapEnd, 30);
    }

    // ---- splitting a code file ------------------------------------------------------

    void splitParts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("partSize");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<int>("lastPart");

        // 12001 codes make two full parts and a last one of 2001. The part number is as wide as
        // the number of parts needs, so three parts use one digit and the twenty parts of the next
        // row run from 01 to 20.
        QTest::newRow("12 001 by 5000")
            << u"codes.csv"_s << 12001 << 5000
            << QStringList{u"codes_N1.csv"_s, u"codes_N2.csv"_s, u"codes_N3.csv"_s} << 2001;
        QStringList twenty;
        for (int i = 1; i <= 20; ++i)
            twenty.append(u"big_N%1.csv"_s.arg(i, 2, 10, QChar(u'0')));
        QTest::newRow("100 000 by 5000") << u"big.txt"_s << 100000 << 5000 << twenty << 5000;
        // The long file name is shortened to order_5a1b2c3d before the part suffix is added. Ten
        // codes by four give parts of 4, 4 and 2.
        QTest::newRow("long name") << u"order_5a1b2c3d_gtin_04600000000001_quantity_10.csv"_s << 10 << 4
                                   << QStringList{u"order_5a1b2c3d_N1.csv"_s, u"order_5a1b2c3d_N2.csv"_s,
                                                  u"order_5a1b2c3d_N3.csv"_s}
                                   << 2;
        QTest::newRow("last dot only")
            << u"codes.2024.csv"_s << 3 << 5 << QStringList{u"codes.2024_N1.csv"_s} << 3;
    }

    void splitParts()
    {
        QFETCH(QString, fileName);
        QFETCH(int, codes);
        QFETCH(int, partSize);
        QFETCH(QStringList, parts);
        QFETCH(int, lastPart);

        const QString folder = home->file(u"in"_s);
        QDir().mkpath(folder);
        QByteArray source;
        QList<QByteArray> lines;
        // The source mixes line ends on purpose: indices divisible by 3 end in CR LF and the
        // others in LF, with an empty line after index 7, 1007 and so on.
        for (int i = 0; i < codes; ++i) {
            lines.append(codeLine(i));
            // Empty lines and both line ends of the source disappear from the parts.
            source += lines.last() + (i % 3 ? "\n" : "\r\n") + (i % 1000 == 7 ? "\r\n" : "");
        }
        writeFile(folder + u"/"_s + fileName, source);
        // A part of an earlier split is overwritten.
        writeFile(folder + u"/"_s + parts.first(), "old contents");

        // The starting values differ from what a finished split reports, so a callback that is not
        // called makes the comparisons below fail.
        int steps = 0, maximum = -1;
        bool finished = false;
        Drop::SplitProgress progress{[&](int m) { maximum = m; }, [&](int) { ++steps; },
                                     [&] { finished = true; }};
        QVERIFY(Drop::SplitCodeFile(folder + u"/"_s + fileName, folder, partSize, progress));

        QCOMPARE(Shoes::CountParts, int(parts.size()));
        QCOMPARE(maximum, int(parts.size()));
        // A step is reported for each full block only: 12001 by 5000 gives two steps for three
        // parts, and 3 by 5 gives none.
        QCOMPARE(steps, codes / partSize);
        QVERIFY(finished);
        QStringList expected = parts;
        expected.sort();
        QCOMPARE(partNames(folder), expected);
        int next = 0;
        for (int p = 0; p < parts.size(); ++p) {
            const QByteArray bytes = readFile(folder + u"/"_s + parts[p]);
            QByteArray want;
            // All parts but the last hold partSize codes. The index next runs on across the parts,
            // so the comparison proves that no code is lost, doubled or moved, and that each line
            // ends in CR LF.
            const int n = p + 1 < parts.size() ? partSize : lastPart;
            for (int i = 0; i < n; ++i)
                want += lines[next++] + "\r\n";
            QCOMPARE(bytes.size(), want.size());
            QVERIFY2(bytes == want, qPrintable(parts[p]));
        }
        QCOMPARE(next, codes);
    }

    void splitFailures()
    {
        const QString folder = home->file(u"in"_s);
        QDir().mkpath(folder);
        QByteArray source;
        for (int i = 0; i < 5; ++i)
            source += codeLine(i) + "\r\n";
        const QString file = folder + u"/codes.csv"_s;
        writeFile(file, source);

        // No file, no size.
        QVERIFY(!Drop::SplitCodeFile(folder + u"/missing.csv"_s, folder, 2));
        QVERIFY(!Drop::SplitCodeFile(file, folder, 0));
        QVERIFY(partNames(folder).isEmpty());
        QVERIFY(prompt->texts().isEmpty());

        // A part that cannot be written stops the split; the parts before it stay.
        QDir().mkpath(folder + u"/codes_N2.csv"_s);
        QVERIFY(!Drop::SplitCodeFile(file, folder, 2));
        QCOMPARE(readFile(folder + u"/codes_N1.csv"_s), codeLine(0) + "\r\n" + codeLine(1) + "\r\n");
        QVERIFY(!QFileInfo::exists(folder + u"/codes_N3.csv"_s));
    }

    void splitUnreadableFile()
    {
        QString file = home->write(u"locked.csv"_s, codeLine(1) + "\r\n");
        // Removing the permissions does not stop root from reading, so under root the test needs a
        // file whose reads fail by themselves.
        if (geteuid() == 0)
            file = u"/proc/self/mem"_s; // exists, and every read of it fails
        else
            QVERIFY(QFile::setPermissions(file, {}));
        QVERIFY(!Drop::SplitCodeFile(file, home->path(), 5000));
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось открыть файл с кодами маркировки"_s});
    }

    // Only the text after the last dot is dropped, and a name without a dot stays whole. The file
    // has to exist, since a missing one gives an empty string.
    void FileBaseName()
    {
        const QString file = home->write(u"a.b.csv"_s, "x");
        QCOMPARE(Drop::FileBaseName(file), u"a.b"_s);
        QCOMPARE(Drop::FileBaseName(home->write(u"plain"_s, "x")), u"plain"_s);
        QCOMPARE(Drop::FileBaseName(home->file(u"none.csv"_s)), QString());
    }

    void splitWindowLayout()
    {
        TfrmDrop* f = frmDrop;
        QCOMPARE(f->Caption(), u"Дробление файла csv"_s);
        QCOMPARE(f->edKol->text(), u"5000"_s);
        QCOMPARE(f->SpeedButton1->property("text").toString(), u"..."_s);
        QStringList texts;
        for (QLabel* l : f->findChildren<QLabel*>())
            texts.append(l->text());
        for (const QString& t : {u"Разделить на блоки по"_s, u"кодов"_s,
                                 u"При загрузке больших файлов вывод на печать будет происходить"_s,
                                 u"очень  долго  и велика  вероятность нехватки  памяти  Вашего ПК"_s,
                                 u"Лучше разделить файл на блоки размером не более  5000  кодов."_s,
                                 u"Исходный файл при этом не изменится. В папке рядом с ним "_s,
                                 u"будут созданы несколько файлов с суффиксом _Nxx, где хх номер"_s,
                                 u"блока по порядку. Из этих файлов и следует печатать этикетки"_s})
            QVERIFY2(texts.contains(t), qPrintable(t));
    }

    // The menu command: the window shows the file last loaded, "..." picks another,
    // OK splits it beside itself and the command reports the parts.
    void splitThroughTheMenu()
    {
        const QString folder = home->file(u"orders"_s);
        QDir().mkpath(folder);
        QByteArray source;
        for (int i = 0; i < 5; ++i)
            source += codeLine(i) + "\n";
        const QString file = folder + u"/codes.csv"_s;
        writeFile(file, source);
        Markirovka->sBarPanel1->setText(u"/somewhere/loaded.csv"_s);
        prompt->expectFile(file);

        TfrmDrop* f = frmDrop;
        QString shown;
        // Queued before the trigger because the menu command runs the window modally. The
        // suggested path is read first, as picking a file with the button overwrites it, and the
        // preset 5000 is cleared so that typing 2x leaves just 2.
        QTimer::singleShot(0, f, [&] {
            shown = f->EditCutFile->text();
            QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
            f->edKol->clear();
            QTest::keyClicks(f->edKol, u"2x"_s);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        Markirovka->N11->trigger();

        QCOMPARE(shown, u"/somewhere/loaded.csv"_s);
        QCOMPARE(f->EditCutFile->text(), file);
        QCOMPARE(f->edKol->text(), u"2"_s);
        QCOMPARE(Drop::SplitFolder, folder);
        QVERIFY(!f->isVisible());
        QCOMPARE(partNames(folder), (QStringList{u"codes_N1.csv"_s, u"codes_N2.csv"_s, u"codes_N3.csv"_s}));
        // Five codes by two leave one code, index 4, in the third part. The source used plain LF,
        // while the part ends its line in CR LF.
        QCOMPARE(readFile(folder + u"/codes_N3.csv"_s), codeLine(4) + "\r\n");
        QVERIFY(Markirovka->ProgressBar1->isHidden());
        QCOMPARE(prompt->texts(), QStringList{u"Файл успешно разделен на 3 частей."_s});

        // Closed again without a split: no report of the earlier parts.
        prompt->clearRecord();
        QTimer::singleShot(0, f, [f] { f->reject(); });
        Markirovka->N11->trigger();
        QVERIFY(prompt->texts().isEmpty());
    }

    void splitWindowRefusals()
    {
        TfrmDrop* f = frmDrop;
        f->open();
        // A path of spaces only counts as no file, and the window stays open so that the operator
        // can choose one.
        f->EditCutFile->setText(u"   "_s);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        QCOMPARE(prompt->texts(), QStringList{u"Вы не выбрали файл, который нужно разделить."_s});
        QVERIFY(f->isVisible());

        prompt->clearRecord();
        const QString file = home->write(u"codes.csv"_s, codeLine(1) + "\r\n");
        f->EditCutFile->setText(file);
        f->edKol->setText(u"0"_s);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось нарезать файл"_s});
        // When the split itself fails, here because of the size 0, the window closes after the
        // message. It has to be opened again for the next case, which fails on a file that does
        // not exist.
        QVERIFY(!f->isVisible());
        QVERIFY(partNames(home->path()).isEmpty());

        prompt->clearRecord();
        f->open();
        f->EditCutFile->setText(home->file(u"gone.csv"_s));
        f->edKol->setText(u"10"_s);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось нарезать файл"_s});
    }
};

TEXTORIAN_TEST_MAIN(TestCodeListTools)
#include "tst_codelisttools.moc"
