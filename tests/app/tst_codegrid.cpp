/*
 * Tests the code grid sgKod of the marking window and the title grid sgKodZ above it: fitting,
 * sorting, scrolling, colours, clicks, deletion and code checks. After init has built the forms, a
 * test loads cells with fill, acts by mouse click, menu action or direct call, and reads back
 * cells, widths, colours and recorded questions. Both grids have to agree in column count and
 * widths, which fill sets up and several tests compare. The kind held in CodeGridKind steers what
 * a click does, so it is set before clicking.
 */
#include "app/CodeGrid.h"
#include "app/CodeListTools.h"
#include "app/Diapazon_frm.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QChar GS(29);
// 1 + 6 + 1 + 2 + 44 = 54 characters. The separators stand at indexes 0 and 7, the two places that
// the checkKM rows overwrite.
const QString kTail54 = GS + u"91EE06"_s + GS + u"92"_s + QString(44, u'k');

using Rows = QList<QStringList>;

// Puts the rows into the code grid (as many columns as the widest row) with narrow
// columns, so every cell and title is on screen.
void fill(const Rows& rows, int cols = 0)
{
    // Titles are not touched here: only the column count and widths of the title grid follow, so a
    // test that depends on a title sets it after this call.
    TMarkirovka* m = Markirovka;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    m->sgKod->setColCount(cols);
    m->sgKod->setRowCount(int(rows.size()));
    // Clears what an earlier fill left, since rows shorter than the widest one do not write all
    // their cells.
    m->sgKod->clearCells();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m->sgKod->setCells(c, r, rows[r][c]);
    m->sgKodZ->setColCount(cols);
    for (int c = 0; c < cols; ++c) {
        m->sgKod->setColWidths(c, 90);
        m->sgKodZ->setColWidths(c, 90);
    }
}

// value() yields an empty string past the end of a short row, so rows of unequal length are
// allowed.
QStringList column(const QList<QStringList>* rows, int col)
{
    QStringList texts;
    for (const QStringList& r : *rows)
        texts << r.value(col);
    return texts;
}

QStringList column(const platform::StringGrid* g, int col)
{
    QStringList texts;
    for (int r = 0; r < g->RowCount(); ++r)
        texts << g->Cells(col, r);
    return texts;
}

QStringList numbers(int count)
{
    QStringList n;
    for (int i = 1; i <= count; ++i)
        n << QString::number(i);
    return n;
}

// Row counts from the top of the grid with fixed rows included, while the model index leaves them
// out, hence the subtraction. The cell must be on screen: a hidden column has no valid rectangle
// to click. The event goes to the viewport, where item views take their mouse input.
void clickCell(platform::StringGrid* g, int col, int row)
{
    const QRect r = g->visualRect(g->gridModel()->index(row - g->FixedRows(), col));
    QVERIFY(r.isValid());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// Gives an invalid QColor when the model supplies no brush, so a test can tell an uncoloured cell
// from a white one.
QColor cellColour(int col, int row, int role)
{
    const QVariant v =
        Markirovka->sgKod->gridModel()->data(Markirovka->sgKod->gridModel()->index(row, col), role);
    return v.isValid() ? qvariant_cast<QBrush>(v).color() : QColor();
}

// Answers the range window, which the deletion shows modally, once it is up.
void answerRange(const QString& first, const QString& last, bool ok)
{
    // Must be called before the deletion is triggered, because the trigger returns only after the
    // modal window has closed. The zero timer fires inside that window's event loop. The lambda
    // copies its arguments, as this helper has long returned by then.
    QTimer::singleShot(0, Diapazon_frm, [=] {
        QVERIFY(Diapazon_frm->isVisible());
        Diapazon_frm->Edit1->setText(first);
        Diapazon_frm->Edit2->setText(last);
        (ok ? Diapazon_frm->BitBtn2 : Diapazon_frm->BitBtn1)->click();
    });
}

// The empty grid still has one row, with blank cells, so the row count alone does not tell an
// empty grid from one code.
void verifyEmptyLayout()
{
    TMarkirovka* m = Markirovka;
    const QStringList titles = {u"№"_s, u"КИ (код идентификации)"_s, u"Ключ и код проверки"_s};
    const int widths[] = {62, 260, 800};
    QCOMPARE(m->sgKod->RowCount(), 1);
    QCOMPARE(m->sgKod->ColCount(), 3);
    QCOMPARE(m->sgKodZ->ColCount(), 3);
    for (int c = 0; c < 3; ++c) {
        QVERIFY(m->sgKod->Cells(c, 0).isEmpty());
        QCOMPARE(m->sgKodZ->Cells(c, 0), titles[c]);
        QCOMPARE(m->sgKod->ColWidths(c), widths[c]);
        QCOMPARE(m->sgKodZ->ColWidths(c), widths[c]);
    }
}

// Six codes whose keys tell the comparers apart: windows-1251 puts "ё" before "я"
// (UTF-16 does not), upper case before lower case; column 3 holds dates, short,
// empty and unreadable ones; the old row numbers start at 7.
Rows sortFixture()
{
    // Column 2 is the same in all six rows, which forces a sort on it to fall back to the row
    // text. The codes in column 1 are unique, and titleClickSorts uses them to find a row again
    // after it has moved.
    return {
        {u"7"_s, u"CCC"_s, u"t"_s, u"15.03.2024"_s}, {u"8"_s, u"AAA"_s, u"t"_s, u""_s},
        {u"9"_s, u"BBB"_s, u"t"_s, u"01.02.2023"_s}, {u"10"_s, u"ddd"_s, u"t"_s, u"xx.yy.zzzz"_s},
        {u"11"_s, u"яма"_s, u"t"_s, u"2023"_s},      {u"12"_s, u"ёлка"_s, u"t"_s, u"01.01.2099"_s},
    };
}

} // namespace

class TestCodeGrid : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startSession();
        createForms();
        QVERIFY(Markirovka);
        // Delivers the events queued while the forms were created, before a test measures or
        // clicks anything.
        QCoreApplication::processEvents();
    }

    void cleanup() { endSession(); }

    // ---- column fitting

    void fittingHidesEmptyAndNarrowColumns()
    {
        TMarkirovka* m = Markirovka;
        // Cells and titles are measured each in the font of their own grid; a fitted width is the
        // text's advance plus 11 pixels.
        const QFontMetrics codeFont(m->sgKod->font());
        const QFontMetrics titleFont(m->sgKodZ->font());
        // One narrow character fits in less than 20 pixels with its margins.
        QVERIFY(codeFont.horizontalAdvance(u"."_s) + 11 < 20);

        fill({{u"1"_s, u"0104600000000001215abcdefghijk"_s, u""_s, u"."_s, u"Брэнд длинное имя"_s, u"xx"_s},
              {u"2"_s, u"ab"_s, u""_s, u""_s, u""_s, u""_s}});
        // Makes a seventh column with neither title nor cells. The title grid still has the six
        // columns that fill gave it, so the fitting has to bring it up to seven.
        m->sgKod->setColCount(7);
        // A load enables the commands, which give the grid its lines.
        m->EnableButton();
        const QStringList titles = {
            u"№"_s, u"КИ (код идентификации)"_s,         u"Ключ и код проверки"_s, u"Статус"_s,
            u"Б"_s, u"Очень длинный заголовок колонки"_s};
        for (int c = 0; c < titles.size(); ++c)
            m->sgKodZ->setCells(c, 0, titles[c]);
        m->CorrektColumn();

        // The header grid takes the column count; every column has one width in both.
        QCOMPARE(m->sgKodZ->ColCount(), 7);
        // A width of -1 marks a hidden column, so this also checks that a column is hidden in both
        // grids or in neither.
        for (int c = 0; c < 7; ++c)
            QCOMPARE(m->sgKodZ->ColWidths(c), m->sgKod->ColWidths(c));
        // Column 0 shows at least 19 pixels even when its numbers are narrower.
        QVERIFY(m->sgKod->ColWidths(0) >= 19);
        // The code column is as wide as its widest code, or its title when wider.
        QCOMPARE(m->sgKod->ColWidths(1),
                 std::max(codeFont.horizontalAdvance(u"0104600000000001215abcdefghijk"_s),
                          titleFont.horizontalAdvance(titles[1])) +
                     11);
        // Empty cells under a title; one narrow character; no title and no cells.
        QCOMPARE(m->sgKod->ColWidths(2), -1);
        // The title of this column is far wider than 20 pixels, yet the column goes: a title
        // widens a column that its cells keep visible but does not keep one visible by itself.
        QCOMPARE(m->sgKod->ColWidths(3), -1);
        QCOMPARE(m->sgKod->ColWidths(6), -1);
        // A narrow title over wide cells takes the cells' width.
        QCOMPARE(m->sgKod->ColWidths(4), codeFont.horizontalAdvance(u"Брэнд длинное имя"_s) + 11);
        // A wide title over narrow cells takes the title's width.
        QCOMPARE(m->sgKod->ColWidths(5), titleFont.horizontalAdvance(titles[5]) + 11);
        // Hidden columns keep their cells.
        QCOMPARE(m->sgKod->Cells(3, 0), u"."_s);
    }

    void fittingAnEmptyGridLeavesOnlyTheNumbers()
    {
        TMarkirovka* m = Markirovka;
        m->CorrektColumn();
        // Column 0 is exempt from hiding and keeps 19 pixels with no number in it, while the other
        // two go although they have titles.
        QCOMPARE(m->sgKod->ColWidths(0), 19);
        QCOMPARE(m->sgKodZ->ColWidths(0), 19);
        for (int c = 1; c < 3; ++c) {
            QCOMPARE(m->sgKod->ColWidths(c), -1);
            QCOMPARE(m->sgKodZ->ColWidths(c), -1);
        }
    }

    void fittingAnyGridCountsEveryRow()
    {
        // The long text stands in the fixed row and a short one in the last row. The expected
        // width is that of the fixed row, so fitting a grid by this call must measure fixed rows
        // too.
        platform::StringGrid grid;
        grid.setColCount(2);
        grid.setRowCount(3);
        grid.setFixedRows(1);
        grid.setCells(0, 0, u"Длинный заголовок"_s);
        grid.setCells(0, 2, u"x"_s);
        Markirovka->AutoSizeGridColumn(&grid, 0);
        QCOMPARE(grid.ColWidths(0), QFontMetrics(grid.font()).horizontalAdvance(u"Длинный заголовок"_s) + 11);
        Markirovka->AutoSizeGridColumn(&grid, 1);
        QCOMPARE(grid.ColWidths(1), -1);
    }

    // ---- sorting by a click on a title

    void titleClickSorts_data()
    {
        // The columns of a case are the clicked column, the title put over it, the held kind, the
        // answer to the question and the codes from top to bottom afterwards.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("title");
        QTest::addColumn<CodeGridKind::Kind>("tip");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<QStringList>("codes");

        const QStringList unchanged = {u"CCC"_s, u"AAA"_s, u"BBB"_s, u"ddd"_s, u"яма"_s, u"ёлка"_s};
        // Unreadable first, then by date, short and empty ones last (ties by row text,
        // whose row number "11" sorts before "8").
        const QStringList byDate = {u"ddd"_s, u"BBB"_s, u"CCC"_s, u"ёлка"_s, u"яма"_s, u"AAA"_s};
        const int ok = int(platform::ModalResult::OK), cancel = int(platform::ModalResult::Cancel);

        // The title decides how column 3 is compared. These two titles read it as dates, so
        // 01.02.2023 comes before 15.03.2024 and 01.01.2099.
        QTest::newRow("expiry date") << 3 << u"Срок годности"_s << CodeGridKind::Kind::CZ << -1 << byDate;
        QTest::newRow("emission date") << 3 << u"Дата эмиссии"_s << CodeGridKind::Kind::CZ << -1 << byDate;
        // The same cells compared as text give the empty one, 01.01.2099, 01.02.2023, 15.03.2024,
        // 2023 and xx.yy.zzzz, so the code with the latest date moves up to second place.
        QTest::newRow("other title sorts as text")
            << 3 << u"Статус"_s << CodeGridKind::Kind::CZ << -1
            << QStringList{u"AAA"_s, u"ёлка"_s, u"BBB"_s, u"CCC"_s, u"яма"_s, u"ddd"_s};
        // In windows-1251 ё is 0xB8 and я is 0xFF, so ёлка comes first. By UTF-16 units, 0x0451
        // against 0x044F, the two would change places.
        QTest::newRow("codes after OK")
            << 1 << u"КИ (код идентификации)"_s << CodeGridKind::Kind::CZ << ok
            << QStringList{u"AAA"_s, u"BBB"_s, u"CCC"_s, u"ddd"_s, u"ёлка"_s, u"яма"_s};
        QTest::newRow("codes cancelled")
            << 1 << u"КИ (код идентификации)"_s << CodeGridKind::Kind::CZ << cancel << unchanged;
        // With equal tails the row text decides, and it begins with the old number: as text 10, 11
        // and 12 come before 7, 8 and 9.
        QTest::newRow("equal tails by row text")
            << 2 << u"Ключ и код проверки"_s << CodeGridKind::Kind::WB << ok
            << QStringList{u"ddd"_s, u"яма"_s, u"ёлка"_s, u"CCC"_s, u"AAA"_s, u"BBB"_s};
        QTest::newRow("row numbers") << 0 << u"№"_s << CodeGridKind::Kind::CZ << -1 << unchanged;
        // For this kind and the two below it a title click leaves the rows alone and asks nothing,
        // whatever the column.
        QTest::newRow("sets") << 3 << u"Статус"_s << CodeGridKind::Kind::NABOR << -1 << unchanged;
        QTest::newRow("packages") << 1 << u"КИ (код идентификации)"_s << CodeGridKind::Kind::Agregat << -1
                                  << unchanged;
        QTest::newRow("package print")
            << 3 << u"Срок годности"_s << CodeGridKind::Kind::AgregatPrint << -1 << unchanged;
    }

    void titleClickSorts()
    {
        QFETCH(int, col);
        QFETCH(QString, title);
        QFETCH(CodeGridKind::Kind, tip);
        QFETCH(int, answer);
        QFETCH(QStringList, codes);
        TMarkirovka* m = Markirovka;
        fill(sortFixture());
        // Set after fill and before the click, because the sort picks its comparison by the text
        // of the title.
        m->sgKodZ->setCells(col, 0, title);
        CodeGridKind::hold(tip);
        if (answer >= 0)
            prompt->expectAnswer(platform::ModalResult(answer));

        clickCell(m->sgKodZ, col, 0);

        QCOMPARE(column(m->sgKod, 1), codes);
        if (answer >= 0) {
            QCOMPARE(prompt->texts(),
                     QStringList{u"Вы уверены, что хотите отсортировать таблицу по кодам ?"_s});
            QVERIFY(prompt->requests().constFirst().centred);
        } else {
            QVERIFY(prompt->texts().isEmpty());
        }
        // Rows move whole; after a sort the numbers run from 1.
        const Rows original = sortFixture();
        for (int r = 0; r < 6; ++r) {
            // Each row is looked up by its code and compared from column 2 on. Column 0 is left
            // out because a sort renumbers it.
            const QStringList row = m->sgKod->Rows(r);
            const auto from = std::find_if(original.cbegin(), original.cend(),
                                           [&](const QStringList& o) { return o[1] == row[1]; });
            QCOMPARE(row.mid(2), from->mid(2));
        }
        // Every row of the table changes the order when it sorts at all.
        const bool sorted = codes != column(&original, 1);
        // Cases that do not sort must also keep the old numbers 7 to 12, which shows that no
        // renumbering ran.
        QCOMPARE(column(m->sgKod, 0), sorted ? numbers(6) : column(&original, 0));
    }

    void titleClickOnEmptyGridDoesNothing()
    {
        TMarkirovka* m = Markirovka;
        // A first row whose code is only blanks makes the grid count as empty, even with a code in
        // the second row. Column 3 is in descending order, so a sort would show as a swap, and
        // renumbering would show in column 0.
        fill({{u""_s, u"  "_s, u"b"_s, u"2"_s}, {u""_s, u"a"_s, u"a"_s, u"1"_s}});
        clickCell(m->sgKodZ, 3, 0);
        QCOMPARE(column(m->sgKod, 3), (QStringList{u"2"_s, u"1"_s}));
        QCOMPARE(column(m->sgKod, 0), (QStringList{u""_s, u""_s}));
    }

    void atSignInCellsKeepsRowsWhole()
    {
        TMarkirovka* m = Markirovka;
        // The sign stands alone, doubled, and at the start, middle and end of cells, both in the
        // sort key and in other columns. Each cell must come back unchanged in its own column.
        const Rows rows = {
            {u"1"_s, u"b@"_s, GS + u"93@x@y"_s, u"k@1"_s, u"@"_s},
            {u"2"_s, u"a@z"_s, u"t"_s, u"k"_s, u"e@mail"_s},
            {u"3"_s, u"a"_s, u"@@"_s, u"k@"_s, u""_s},
            {u"4"_s, u"a@"_s, u"x"_s, u"@k"_s, u"z"_s},
        };
        fill(rows);
        m->sgKodZ->setCells(3, 0, u"Статус"_s);
        clickCell(m->sgKodZ, 3, 0);
        // "@k" < "k" < "k@" < "k@1" as texts.
        const int order[] = {3, 1, 2, 0};
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(m->sgKod->Cells(0, r), QString::number(r + 1));
            QCOMPARE(m->sgKod->Rows(r).mid(1), rows[order[r]].mid(1));
        }
    }

    // ---- titles and scrolling

    void wideTitleStartsLeftOfItsColumn()
    {
        TMarkirovka* m = Markirovka;
        fill({{u"1"_s, u"code"_s, u"tail"_s}});
        m->sgKodZ->setCells(0, 0, QString());
        m->sgKodZ->setCells(1, 0, u"ОЧЕНЬ ДЛИННЫЙ ЗАГОЛОВОК"_s);
        // Leaves 150 pixels of untitled space to the left of a column that is far too narrow for
        // its title.
        m->sgKodZ->setColWidths(0, 150);
        m->sgKodZ->setColWidths(1, 40);
        const QImage image = m->sgKodZ->grab().toImage();
        // The image shows the whole widget, whereas column positions are relative to the viewport,
        // so the viewport's offset is added.
        const int left = m->sgKodZ->columnViewportPosition(1) + m->sgKodZ->viewport()->x();
        auto titleInk = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    // Title text is recognised by its colour: blue must exceed both red and green
                    // by more than 60, which rules out white, grey and black pixels.
                    if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60)
                        return true;
                }
            return false;
        };
        // Column 0 has no title: the ink there is the overflow of column 1's title.
        QVERIFY(titleInk(left - 40, left));
        // The overflow has a limit too: nothing is drawn further than 90 pixels left of the
        // column, so the title does not start at the edge of the grid.
        QVERIFY(!titleInk(0, left - 90));
    }

    void titlesFollowHorizontalScrolling()
    {
        TMarkirovka* m = Markirovka;
        QStringList wide;
        for (int c = 0; c < 12; ++c)
            wide << u"cell %1"_s.arg(c);
        // Enough rows for a vertical scroll bar, which the header grid lacks: three
        // columns fill the header grid exactly but not the narrower code grid, so the
        // two would scroll to different last columns.
        fill(Rows(100, wide));
        QCoreApplication::processEvents();
        const int width = m->sgKodZ->viewport()->width() / 3;
        // Without this difference in width both grids would stop at the same last column, and the
        // check at the end position would prove nothing.
        QVERIFY(3 * width > m->sgKod->viewport()->width());
        for (int c = 0; c < 12; ++c) {
            m->sgKod->setColWidths(c, width);
            m->sgKodZ->setColWidths(c, width);
        }
        QCoreApplication::processEvents();
        QScrollBar* bar = m->sgKod->horizontalScrollBar();
        QVERIFY(bar->maximum() > 3);
        // Goes forward, to the far end and back again, and compares all twelve column positions at
        // each stop.
        for (int value : {3, bar->maximum(), 1}) {
            bar->setValue(value);
            for (int c = 0; c < 12; ++c)
                QCOMPARE(m->sgKodZ->columnViewportPosition(c), m->sgKod->columnViewportPosition(c));
        }
    }

    // ---- row colours

    void rowColoursFollowMarks_data()
    {
        // mark3 and mark4 are the texts of columns 3 and 4. An invalid colour means that the row
        // gets no colouring of its own.
        QTest::addColumn<QString>("mark3");
        QTest::addColumn<QString>("mark4");
        QTest::addColumn<QColor>("background");

        QTest::newRow("no mark") << u""_s << u""_s << QColor();
        QTest::newRow("marks are case-sensitive") << u"нанесен"_s << u""_s << QColor();
        QTest::newRow("КИТУ") << u""_s << u"КИТУ"_s << QColor(0xECE2FE);
        QTest::newRow("applied over КИТУ") << u"НАНЕСЕН"_s << u"КИТУ"_s << QColor(0xFFFFAA);
        QTest::newRow("surplus") << u"ЛИШНИЙ"_s << u""_s << QColor(0xFFFFAA);
        QTest::newRow("written off") << u"СПИСАН"_s << u""_s << QColor(0xFFAAAA);
        QTest::newRow("disbanded") << u"РАСФОРМИРОВАН"_s << u""_s << QColor(0xFFAAAA);
        QTest::newRow("in circulation") << u"В ОБОРОТЕ"_s << u""_s << QColor(0xCCFFCC);
        QTest::newRow("found") << u"НАЙДЕН"_s << u""_s << QColor(0xCCFFCC);
        QTest::newRow("error") << u"ERROR"_s << u""_s << QColor(0xFF0000);
        QTest::newRow("not found") << u"НЕ НАЙДЕН"_s << u""_s << QColor(0xFF0000);
        QTest::newRow("no tail") << u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s << u""_s << QColor(0xFF0000);
        QTest::newRow("length") << u"ОШИБКА ДЛИНЫ КОДА"_s << u""_s << QColor(0xFF0000);
        QTest::newRow("print check GS") << u"ОТСУТСТВУЕТ РАЗДЕЛИТЕЛЬ GS"_s << u""_s << QColor(0xFF0000);
        QTest::newRow("GS") << u"ОШИБКА GS"_s << u""_s << QColor(0xFF0000);
        // Neither column wins as such. This text in column 4 beats ERROR in column 3, but КИТУ in
        // column 4 loses to НАНЕСЕН, and ВЫБЫЛ in column 3 beats this one.
        QTest::newRow("awaiting acceptance over error")
            << u"ERROR"_s << u"Ожидает приемку"_s << QColor(0xEDEFFE);
        QTest::newRow("retired over awaiting") << u"ВЫБЫЛ"_s << u"Ожидает приемку"_s << QColor(0xFFDDDD);
    }

    void rowColoursFollowMarks()
    {
        QFETCH(QString, mark3);
        QFETCH(QString, mark4);
        QFETCH(QColor, background);
        fill({{u"1"_s, u"code1"_s, u""_s, u""_s, u""_s}, {u"2"_s, u"code2"_s, u""_s, mark3, mark4}});
        // The current row has colours of its own, so it is kept on the first row while the second
        // one is examined.
        Markirovka->sgKod->setRow(0);
        // Columns 0 and 1 hold no mark, so they show that the colour covers the row and not just
        // the marked cell.
        for (int col : {0, 1, 4}) {
            QCOMPARE(cellColour(col, 1, Qt::BackgroundRole), background);
            QCOMPARE(cellColour(col, 1, Qt::ForegroundRole),
                     background.isValid() ? QColor(Qt::black) : QColor());
        }
    }

    void currentRowIsYellowWithRedText()
    {
        TMarkirovka* m = Markirovka;
        const QColor yellow(0xFFFF00), red(0xFF0000);
        fill({{u"1"_s, u"code1"_s, u""_s, u"ERROR"_s}, {u"2"_s, u"code2"_s, u""_s, u"ERROR"_s}});
        clickCell(m->sgKod, 1, 1);
        QCOMPARE(m->sgKod->Row(), 1);
        // Both rows carry ERROR. On the current one yellow with red text replaces the error
        // colours, and the row above shows red with black text.
        QCOMPARE(cellColour(2, 1, Qt::BackgroundRole), yellow);
        QCOMPARE(cellColour(2, 1, Qt::ForegroundRole), red);
        QCOMPARE(cellColour(2, 0, Qt::BackgroundRole), QColor(0xFF0000));
        QCOMPARE(cellColour(2, 0, Qt::ForegroundRole), QColor(Qt::black));

        // Three columns: white and black around the current row.
        fill({{u"1"_s, u"code1"_s, u""_s}, {u"2"_s, u"code2"_s, u""_s}});
        m->sgKod->setRow(0);
        QCOMPARE(cellColour(1, 0, Qt::BackgroundRole), yellow);
        QCOMPARE(cellColour(1, 1, Qt::BackgroundRole), QColor(Qt::white));
        QCOMPARE(cellColour(1, 1, Qt::ForegroundRole), QColor(Qt::black));

        // Without a code in the first row the current row is not singled out.
        m->sgKod->setCells(1, 0, QString());
        // The current row is still 0; only its code has gone. The highlight therefore depends on
        // the first row's code as well as on the row position.
        QCOMPARE(cellColour(1, 0, Qt::BackgroundRole), QColor(Qt::white));
    }

    // ---- the grid click

    void clickFillsTheMarketplaceFields()
    {
        TMarkirovka* m = Markirovka;
        const QDate today = QDate::currentDate();
        fill({{u"1"_s, u"code1"_s, u""_s, u""_s, u""_s, u"Чек-12"_s, u"2024-03-05T10:00:00"_s, u""_s,
               u"1234.50"_s},
              {u"2"_s, u"code2"_s, u""_s, u""_s, u""_s, u"Чек-13"_s, u"07.04.2024"_s, u""_s, u"12"_s},
              {u"3"_s, u"code3"_s, u""_s, u""_s, u""_s, u"Чек-14"_s, u""_s, u""_s, u""_s},
              {u"4"_s, u"code4"_s, u""_s, u""_s, u""_s, u"Чек-15"_s, u"вчера"_s, u""_s, u"9,99"_s}});
        // A date that none of the rows contains, so any change made by a click shows.
        m->DateSpisan->setDate(QDate(2000, 1, 1));
        m->DateReturn->setDate(QDate(2000, 1, 1));

        // Ordinary codes leave the fields alone.
        m->PageControl1->setCurrentWidget(m->tsReceipt);
        clickCell(m->sgKod, 1, 0);
        QVERIFY(m->DocVivod->text().isEmpty());
        QVERIFY(m->edCisWB->text().isEmpty());

        CodeGridKind::hold(CodeGridKind::Kind::WB);
        // Row 0 is still current from the click above. Going to row 1 first makes the next click a
        // change of row again.
        clickCell(m->sgKod, 1, 1);
        clickCell(m->sgKod, 1, 0);
        QCOMPARE(m->edCisWB->text(), u"code1"_s);
        QCOMPARE(m->DocVivod->text(), u"Чек-12"_s);
        // The field receives the price without its separator: 1234.50 becomes 123450, and 9,99
        // further down becomes 999.
        QCOMPARE(m->edPriceWB->text(), u"123450"_s);
        QCOMPARE(m->DateSpisan->date(), QDate(2024, 3, 5));
        clickCell(m->sgKod, 1, 1);
        QCOMPARE(m->edPriceWB->text(), u"12"_s);
        // Dates are accepted in both forms used here, year first with a time part and day first
        // with dots.
        QCOMPARE(m->DateSpisan->date(), QDate(2024, 4, 7));
        clickCell(m->sgKod, 1, 2); // no date: the date stays
        QCOMPARE(m->edCisWB->text(), u"code3"_s);
        QCOMPARE(m->DocVivod->text(), u"Чек-14"_s);
        QCOMPARE(m->DateSpisan->date(), QDate(2024, 4, 7));
        clickCell(m->sgKod, 1, 3); // a date that does not convert gives today
        QCOMPARE(m->DateSpisan->date(), today);
        QCOMPARE(m->edPriceWB->text(), u"999"_s);

        CodeGridKind::hold(CodeGridKind::Kind::OZ);
        m->PageControl1->setCurrentWidget(m->tsReturn);
        // Moves the choice off its first entry, so that the return to index 0 after the click can
        // be seen.
        m->cbVidDokReturn->setCurrentIndex(2);
        clickCell(m->sgKod, 1, 0);
        QCOMPARE(m->cbVidDokReturn->currentIndex(), 0);
        QCOMPARE(m->edDokNumberReturn->text(), u"Чек-12"_s);
        QCOMPARE(m->DateReturn->date(), QDate(2024, 3, 5));
        // The same dateless row treats the number differently on the two tabs: on the receipt tab
        // it was shown as Чек-14, here the field is emptied. The date stays as it was on both.
        clickCell(m->sgKod, 1, 2); // no date: the document number goes
        QVERIFY(m->edDokNumberReturn->text().isEmpty());
        QCOMPARE(m->DateReturn->date(), QDate(2024, 3, 5));
    }

    void clickEditsOnlyThePackingColumn()
    {
        TMarkirovka* m = Markirovka;
        fill({{u"1"_s, u"code1"_s, u""_s, u"5"_s}, {u"2"_s, u"code2"_s, u""_s, u"6"_s}});
        m->PageControl1->setCurrentWidget(m->tsFasovka);
        CodeGridKind::hold(CodeGridKind::Kind::Scale);
        // Editing needs three things at once: this tab, this kind and column 3. It is decided anew
        // at each click, so a click on another column, or with another kind held, switches it off
        // again.
        clickCell(m->sgKod, 3, 1);
        QVERIFY(m->sgKod->Editable());
        clickCell(m->sgKod, 1, 1);
        QVERIFY(!m->sgKod->Editable());
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
        clickCell(m->sgKod, 3, 0);
        QVERIFY(!m->sgKod->Editable());
    }

    // ---- clearing and deleting

    void clearRestoresTheEmptyLayout_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("no token") << QString();
        QTest::newRow("token held") << u"tok"_s;
    }

    void clearRestoresTheEmptyLayout()
    {
        QFETCH(QString, token);
        TMarkirovka* m = Markirovka;
        // Six columns, changed widths and a foreign title, so that the three columns, their titles
        // and their widths all have to be restored.
        fill({{u"1"_s, u"code"_s, u"tail"_s, u"ERROR"_s, u"x"_s, u"y"_s}});
        m->sgKodZ->setCells(1, 0, u"Что-то"_s);
        m->sgKod->setColWidths(1, -1);
        m->sgKodZ->setColWidths(2, -1);
        m->sBarPanel0->setText(u"a"_s);
        m->sBarPanel1->setText(u"b"_s);
        m->sBar->setToolTip(u"c"_s);
        m->cbPrichina->setEnabled(false);
        m->edPriceWB->setText(u"17"_s);
        m->edNameDoc->setText(u"Акт"_s);
        m->pPriceWB->show();
        m->rgPriceItems->button(1)->setChecked(true);
        Shoes::TokenCRPT = token;
        // Starts switched off, so the last check shows that clearing turns it on exactly when a
        // token is held.
        Shoes::TrueApiOn = false;

        m->btnClear->trigger();

        verifyEmptyLayout();
        QVERIFY(m->sBarPanel0->text().isEmpty());
        QVERIFY(m->sBarPanel1->text().isEmpty());
        QVERIFY(m->sBar->toolTip().isEmpty());
        QVERIFY(m->cbPrichina->isEnabled());
        // The decimal separator of the zero price may be a point or a comma, so both are accepted.
        QVERIFY(QRegularExpression(u"^0[.,]00$"_s).match(m->edPriceWB->text()).hasMatch());
        QVERIFY(m->edNameDoc->text().isEmpty());
        // isHidden looks at the panel's own state; isVisible would also be false when merely a
        // parent, such as a tab page, is not showing.
        QVERIFY(m->pPriceWB->isHidden());
        QCOMPARE(m->rgPriceItems->checkedButton()->text(), u"в рублях"_s);
        QCOMPARE(Shoes::TrueApiOn, !token.isEmpty());
    }

    void deleteCurrentRow()
    {
        TMarkirovka* m = Markirovka;
        fill({{u"1"_s, u"A"_s}, {u"2"_s, u"B"_s}, {u"3"_s, u"C"_s}, {u"4"_s, u"D"_s}});
        m->sgKod->setRow(1);
        m->sbDel->trigger();
        QCOMPARE(column(m->sgKod, 1), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
        QCOMPARE(column(m->sgKod, 0), numbers(3));
        // The current row keeps its index, so it now stands on C, the row that moved up.
        QCOMPARE(m->sgKod->Row(), 1);
        QCOMPARE(m->edK->text(), u"3"_s); // the print range ends at the new last row

        // Deleting the last row.
        m->sgKod->setRow(2);
        m->sbDel->trigger();
        QCOMPARE(column(m->sgKod, 1), (QStringList{u"A"_s, u"C"_s}));
        QCOMPARE(m->edK->text(), u"2"_s);

        // Ignored while a job runs.
        {
            // Lives only to the end of the block; the deletions after it work again.
            platform::ScopedHourglass busy;
            m->sbDel->trigger();
        }
        QCOMPARE(m->sgKod->RowCount(), 2);

        // Deleting the only row leaves the empty layout.
        m->sbDel->trigger();
        // Two rows were left, so this second deletion is the one that meets the only row. The
        // range end is then 1 and not 0, because the empty layout keeps one row.
        m->sbDel->trigger();
        verifyEmptyLayout();
        QCOMPARE(m->edK->text(), u"1"_s);
        // Deleting from the empty layout is allowed and changes nothing.
        m->sbDel->trigger();
        verifyEmptyLayout();
    }

    void deleteRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("numbers");

        const QStringList all = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u""_s};
        // The range counts positions from 1 and not the numbers shown: 2 to 3 removes the rows
        // numbered 8 and 9. The rows left are renumbered from 1, including the one without a code.
        QTest::newRow("middle") << u"2"_s << u"3"_s << true << QStringList{u"A"_s, u"D"_s, u""_s}
                                << numbers(3);
        QTest::newRow("first") << u"1"_s << u"1"_s << true << QStringList{u"B"_s, u"C"_s, u"D"_s, u""_s}
                               << numbers(4);
        QTest::newRow("cancelled") << u"2"_s << u"3"_s << false << all
                                   << QStringList{u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s};
        // The one row left has no code: no number either.
        QTest::newRow("leaves an empty row")
            << u"1"_s << u"4"_s << true << QStringList{u""_s} << QStringList{u""_s};
    }

    void deleteRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, ok);
        QFETCH(QStringList, codes);
        // In this function the fetched list hides the helper function numbers().
        QFETCH(QStringList, numbers);
        TMarkirovka* m = Markirovka;
        fill({{u"7"_s, u"A"_s, u"a"_s},
              {u"8"_s, u"B"_s, u"b"_s},
              {u"9"_s, u"C"_s, u"c"_s},
              {u"10"_s, u"D"_s, u"d"_s},
              {u"11"_s, u""_s, u"e"_s}});
        m->edK->setText(u"5"_s); // as set when the five rows were loaded
        // Has to come before the trigger, which blocks while the range window is open.
        answerRange(first, last, ok);
        m->sbDelAll->trigger();
        // The end typed into the window is taken over only on OK. After a cancel the 3 typed there
        // is dropped and the 5 from the loaded rows stands.
        QCOMPARE(Shoes::DiapEnd, ok ? last.toInt() : 5);
        QCOMPARE(column(m->sgKod, 1), codes);
        QCOMPARE(column(m->sgKod, 0), numbers);
        QCOMPARE(m->edK->text(), ok ? QString::number(codes.size()) : u"5"_s);
        // With rows left the focus goes to the title grid; when the whole range is deleted it goes
        // to INN_CZ, as the next test shows.
        if (ok)
            QCOMPARE(m->focusWidget(), m->sgKodZ);
    }

    void deleteWholeRangeClears()
    {
        TMarkirovka* m = Markirovka;
        // Four columns, so the empty layout has to take one away. Here the range covers the last
        // row as well, unlike the case above in which one codeless row stays behind.
        fill({{u"1"_s, u"A"_s, u"a"_s, u"x"_s}, {u"2"_s, u"B"_s, u"b"_s, u"y"_s}});
        m->edK->setText(u"2"_s);
        answerRange(u"1"_s, u"2"_s, true);
        m->sbDelAll->trigger();
        verifyEmptyLayout();
        QCOMPARE(m->edK->text(), u"1"_s);
        QCOMPARE(m->focusWidget(), m->INN_CZ);
    }

    // ---- code checks

    void splitKod_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("ki");
        QTest::addColumn<QString>("tail");
        const QString ki = u"0104600000000001215abcdefghijk"_s;
        QTest::newRow("long tail") << ki + kTail54 << ki << kTail54;
        QTest::newRow("short tail") << ki + GS + u"93abcd"_s << ki << GS + u"93abcd"_s;
        QTest::newRow("no tail") << ki << ki << QString();
        // The cut is made before the first separator, so a leading one leaves an empty first part.
        // A second separator, as in the long tail, stays inside the tail.
        QTest::newRow("separator first") << GS + u"93abcd"_s << QString() << GS + u"93abcd"_s;
    }

    void splitKod()
    {
        QFETCH(QString, full);
        QFETCH(QString, ki);
        QFETCH(QString, tail);
        const Shoes::KodParts parts = Shoes::SplitKod(full);
        QCOMPARE(parts.ki, ki);
        QCOMPARE(parts.tail, tail);
        // Nothing may be lost or added by the split: the parts joined together give the input
        // again, separator included.
        QCOMPARE(parts.ki + parts.tail, full);
    }

    void checkKM_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("times"); // how often the row is listed
        QTest::addColumn<QString>("reason");

        const QString code = u"0104600000000001215abcdefghijk"_s;
        // 1 + 6 + 1 + 2 + 88 = 98 characters, with the separators at the same indexes as in the
        // 54-character tail.
        const QString tail98 = GS + u"91EE06"_s + GS + u"92"_s + QString(88, u'k');
        QTest::newRow("long tail") << code << kTail54 << 0 << QString();
        QTest::newRow("88-character crypto code") << code << tail98 << 0 << QString();
        QTest::newRow("short tail") << code << GS + u"93abcd"_s << 0 << QString();
        // The separator plus seven characters makes eight, and the eighth is an x. The row passes,
        // so a tail this short needs only the leading separator.
        QTest::newRow("eight characters are not checked at the eighth")
            << code << GS + u"93abcdx"_s << 0 << QString();
        // Both SSCC forms are exempt from the tail rules: one passes with no tail at all, the next
        // with a tail that has no separator.
        QTest::newRow("SSCC without tail") << u"046000000000000017"_s << u""_s << 0 << QString();
        QTest::newRow("20-character SSCC") << u"00046000000000000017"_s << u"x"_s << 0 << QString();
        QTest::newRow("no tail") << code << u""_s << 1 << u"Отсутствует \"криптохвост\""_s;
        QTest::newRow("no leading separator") << code << u"93abcd"_s << 1 << u"Отсутствует разделитель GS"_s;
        // Index 7 is the eighth character, where the second separator of a long tail has to stand.
        QTest::newRow("no separator at the eighth")
            << code << QString(kTail54).replace(7, 1, u'x') << 1 << u"Отсутствуют разделители GS"_s;
        // Each of the two separator checks lists the row, so the result is "3, 3, ". The cell
        // holds one reason, that of the second check.
        QTest::newRow("neither separator") << code << QString(kTail54).replace(0, 1, u'x').replace(7, 1, u'x')
                                           << 2 << u"Отсутствуют разделители GS"_s;
    }

    void checkKM()
    {
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QFETCH(int, times);
        QFETCH(QString, reason);
        TMarkirovka* m = Markirovka;
        const QString good = u"0104600000000002215abcdefghijk"_s;
        // The row checked is the third one, between good rows.
        fill({{u"1"_s, good, kTail54},
              {u"2"_s, good, kTail54},
              {u"3"_s, code, tail},
              {u"4"_s, good, kTail54}});
        const QString list = m->CheckKM();
        QCOMPARE(list, u"3, "_s.repeated(times));
        // The rows were loaded with three columns. The check adds columns 3 and 4 to both grids
        // even when it finds no fault.
        QCOMPARE(m->sgKod->ColCount(), 5);
        QCOMPARE(m->sgKodZ->ColCount(), 5);
        QCOMPARE(m->sgKod->Cells(3, 2), times ? u"ERROR"_s : QString());
        QCOMPARE(m->sgKod->Cells(4, 2), reason);
        for (int r : {0, 1, 3})
            QVERIFY(m->sgKod->Cells(3, r).isEmpty());
    }

    void checkCharsKod_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("faulty");

        QTest::newRow("letters and digits") << u"0104600000000001215AbcXyz09"_s << false;
        QTest::newRow("allowed punctuation") << u"!\"%&'()*+,-./:;<=>?_"_s << false;
        QTest::newRow("empty") << u""_s << false;
        // The А after the digits is the Cyrillic letter, which looks just like the Latin one.
        QTest::newRow("Cyrillic letter") << u"0104600000000001215Аbc"_s << true;
        QTest::newRow("blank") << u"01046000 00001215"_s << true;
        QTest::newRow("group separator") << u"0104600000000001215abc"_s + GS << true;
        QTest::newRow("hash") << u"01#"_s << true;
        QTest::newRow("dollar") << u"01$"_s << true;
        QTest::newRow("at") << u"01@"_s << true;
        QTest::newRow("bracket") << u"01[x"_s << true;
        QTest::newRow("backquote") << u"`01"_s << true;
        QTest::newRow("brace") << u"01{"_s << true;
        // Two bad characters still list the row once, unlike CheckKM, which can name a row twice.
        QTest::newRow("tilde") << u"01~~"_s << true;
    }

    void checkCharsKod()
    {
        QFETCH(QString, code);
        QFETCH(bool, faulty);
        TMarkirovka* m = Markirovka;
        // Four columns are loaded because the result is read from column 3. The row under test
        // stands between two good ones, which must stay unmarked.
        fill(
            {{u"1"_s, u"ok"_s, u""_s, u""_s}, {u"2"_s, code, u""_s, u""_s}, {u"3"_s, u"ok"_s, u""_s, u""_s}});
        QCOMPARE(m->CheckCharsKod(), faulty ? u"2, "_s : QString());
        QCOMPARE(column(m->sgKod, 3), (QStringList{QString(), faulty ? u"ERROR"_s : QString(), QString()}));
    }
};

TEXTORIAN_TEST_MAIN(TestCodeGrid)
#include "tst_codegrid.moc"
