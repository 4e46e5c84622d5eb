/*
 * Sorts, empties and fits the session window's grids, and derives the status filter and the row
 * colours from their cells. The functions keep no state between calls and work directly on the
 * grids and controls passed in. Statuses are recognised by their Russian wording in column 6, so a
 * changed wording has to be followed in both the filter's list and RowColour.
 */
#include "operator/SessionHelpers.h"

#include "common/SuzUnit.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"

#include <QAction>
#include <QCollator>
#include <QColor>
#include <QComboBox>
#include <QLocale>
#include <QSet>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {

namespace {

// Makes text comparison agree with numeric order up to 8 digits: "9" and "10" become "00000009"
// and "00000010", whereas the bare texts would put "10" first. Longer texts pass unchanged.
QString zeroPadded(const QString& s)
{
    return s.size() >= 8 ? s : s.rightJustified(8, u'0');
}

// Swaps whole rows from both ends inwards, both bounds included. For rows 1 to 5 it swaps 1 with 5
// and 2 with 4, and row 3 stays; an even count leaves no middle row.
void reverseRows(platform::StringGrid& grid, int from, int to)
{
    grid.beginUpdate();
    for (; from < to; ++from, --to) {
        const QStringList upper = grid.Rows(from);
        grid.setRows(from, grid.Rows(to));
        grid.setRows(to, upper);
    }
    grid.endUpdate();
}

} // namespace

// ---- grids

void SortGrid(platform::StringGrid& grid, int keyCol, int mode)
{
    const int first = 1, last = grid.RowCount() - 1;
    if (last <= first)
        return;
    const bool byKeyCol = mode != 0 && keyCol != 0;
    const int col = byKeyCol ? keyCol : 0;

    if (mode == 1 || mode == 2) {
        if (byKeyCol)
            grid.sortRows(col, CompareStrAsc, first, last);
        else
            grid.sortRows(
                col,
                [](const QString& a, const QString& b) {
                    return CompareStrAsc(zeroPadded(a), zeroPadded(b));
                },
                first, last);
        // Ascending by key and then by row, reversed: descending in both, as a
        // descending comparison of whole rows orders them.
        if (mode == 2)
            reverseRows(grid, first, last);
        return;
    }

    // Reached with mode 0 and with any other value besides 1 and 2. The collator is captured by
    // reference, which holds because the sort ends before this function returns.
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    grid.sortRows(
        col,
        [&collator, byKeyCol](const QString& a, const QString& b) {
            return byKeyCol ? collator.compare(a, b) : collator.compare(zeroPadded(a), zeroPadded(b));
        },
        first, last);
}

void ClearSgZakaz(platform::StringGrid& sgZakaz, platform::StringGrid& sgZakazShad)
{
    sgZakaz.clearCells();
    sgZakazShad.clearCells();
    // The fixed counts go to 0 first, so that the single row and column left below are not title
    // cells.
    sgZakaz.setFixedRows(0);
    sgZakaz.setFixedCols(0);
    sgZakaz.setRowCount(1);
    sgZakaz.setColCount(1);
    sgZakaz.setColWidths(0, -1);
    sgZakaz.setShowGrid(false);
}

void ClearSgNew(platform::StringGrid& sgNew, QWidget* sbClearZ, QWidget* sbDelString, QAction* AddGtinZakaz,
                platform::StringGrid& sgZakaz)
{
    sgNew.clearCells();
    sgNew.setFixedRows(0);
    sgNew.setFixedCols(0);
    sgNew.setRowCount(1);
    sgNew.setShowGrid(false);
    if (sbClearZ)
        sbClearZ->hide();
    if (sbDelString)
        sbDelString->hide();
    if (AddGtinZakaz)
        AddGtinZakaz->setEnabled(true);
    if (sgZakaz.ColCount() >= 20) {
        constexpr int kOrderMark = 21;
        sgZakaz.beginUpdate();
        for (int r = 0; r < sgZakaz.RowCount(); ++r)
            sgZakaz.setCells(kOrderMark, r, QString());
        sgZakaz.endUpdate();
        sgZakaz.viewport()->update();
    }
}

void AutoSizeZakazGridColumn(platform::StringGrid& grid, int col)
{
    if (col < 0 || col >= grid.ColCount())
        return;
    // With a widest text of 50 the column becomes 55 wide while grid lines show and 54 without
    // them. A widest advance of 0 gives -1, the width that hides a column.
    const int widest = platform::widestAdvance(grid.Cols(col), grid.font());
    const int gridLine = grid.showGrid() ? 1 : 0;
    grid.setColWidths(col, widest > 0 ? widest + gridLine + 4 : -1);
}

void FillStatusZakaz(const platform::StringGrid& sgZakaz, QComboBox& cbStatusZakaz)
{
    static const QStringList statuses = {u"Создан"_s,      u"Ожидание"_s, u"Отклонен"_s,
                                         u"Подтвержден"_s, u"Доступен"_s, u"Активен"_s,
                                         u"Закрыт"_s,      u"Получен"_s,  u"Неизвестен"_s};
    // Collected once as a set, so a status shared by many rows is offered once. A status outside
    // the fixed list above is not offered.
    QSet<QString> present;
    for (int r = sgZakaz.FixedRows(); r < sgZakaz.RowCount(); ++r)
        present.insert(sgZakaz.Cells(6, r));

    const QSignalBlocker quiet(&cbStatusZakaz);
    cbStatusZakaz.clear();
    cbStatusZakaz.addItem(u"Любой"_s);
    for (const QString& status : statuses)
        if (present.contains(status))
            cbStatusZakaz.addItem(status);
    cbStatusZakaz.setCurrentIndex(0);
}

QColor RowColour(const QString& status, const QString& mark, bool* shaded)
{
    if (shaded)
        *shaded = false;
    // The tests run in sequence and a later match replaces an earlier colour, so their order is
    // the priority. A row with mark "1" turns green even when its status is "Отклонен", but with
    // "Создан" it ends up yellow, and with "Закрыт" it loses its colour and is shaded.
    QColor c;
    if (status == u"Отклонен"_s || status == u"Ошибка доставки"_s || status == u"Неизвестный статус"_s ||
        status.contains(u"Ошибка обработки"_s))
        c = QColor(255, 170, 170);
    if (status == u"Доступен"_s || status == u"Подписан"_s || status == u"Активен"_s || mark == u"1"_s)
        c = QColor(204, 255, 204);
    if (status == u"Создан"_s || status == u"Просмотрен (ожидается подпись)"_s ||
        status == u"Требуется подпись (документ просмотрен)"_s)
        c = QColor(255, 255, 170);
    if (status == u"Подписан. Отправлен в ГИС МТ"_s || status == u"Получен"_s ||
        status == u"Аннулирован: Отправлен в ГИС МТ"_s)
        c = QColor(238, 255, 255);
    if (status == u"Ожидание"_s || status == u"Доставлен (ожидается подпись)"_s ||
        status == u"Требуется подпись"_s)
        c = QColor(255, 221, 221);
    if (status == u"Закрыт"_s || status == u"Требуется аннулирование"_s ||
        status == u"Подпись не требуется"_s || status == u"Подпись не требуется (документ просмотрен)"_s) {
        c = QColor();
        if (shaded)
            *shaded = true;
    }
    return c;
}

} // namespace SUZ_Unit
