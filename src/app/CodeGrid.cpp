/*
 * Helps with grids of marking codes: splits codes, numbers, sorts and checks rows, and chooses row
 * colours. Column 1 holds the code and column 2 its tail, which should start with the GS
 * separator; the checks write a mark into column 3, and CheckKM a reason into column 4. Both
 * checks walk the grid from row 0 and return the failing row numbers as text, while numbering and
 * sorting skip the fixed rows.
 */
#include "app/CodeGrid.h"

#include "common/MainHelpers.h"
#include "common/SuzUnit.h"
#include "platform/StringGrid.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace Shoes {

// The separator stays at the head of the second part, which is where CheckKM looks for it. Without
// a GS the whole text is the first part and the second is empty.
KodParts SplitKod(const QString& fullKod)
{
    const qsizetype gs = fullKod.indexOf(GS);
    if (gs < 0)
        return {fullKod, {}};
    return {fullKod.left(gs), fullKod.mid(gs)};
}

// Judged by length alone; the characters are not looked at.
bool IsSscc(const QString& kod)
{
    return kod.size() == 18 || kod.size() == 20;
}

// Only the first data row decides; later rows are not looked at.
bool GridEmpty(const platform::StringGrid& grid)
{
    return grid.Cells(1, grid.FixedRows()).trimmed().isEmpty();
}

void NumberRows(platform::StringGrid& grid)
{
    const int first = grid.FixedRows();
    for (int r = first; r < grid.RowCount(); ++r)
        grid.setCells(0, r, QString::number(r - first + 1));
}

bool IsDateTitle(const QString& title)
{
    return title == u"Дата эмиссии"_s || title == u"Срок годности"_s;
}

void SortGrid(platform::StringGrid& grid, int col, const QString& title)
{
    const int first = grid.FixedRows(), last = grid.RowCount() - 1;
    if (col < 0 || col >= grid.ColCount() || last <= first)
        return;
    if (!IsDateTitle(title)) {
        grid.sortRows(col, SUZ_Unit::CompareStrAsc, first, last);
        return;
    }

    // Reading a date is far dearer than a comparison, so each distinct cell is read
    // once: the distinct cells are ranked by date (equal dates share a rank) and the
    // rows are sorted by rank.
    QHash<QString, int> rank;
    for (int r = first; r <= last; ++r)
        rank.insert(grid.Cells(col, r), 0);
    std::vector<QString> keys;
    keys.reserve(size_t(rank.size()));
    for (auto it = rank.keyBegin(); it != rank.keyEnd(); ++it)
        keys.push_back(*it);
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return SUZ_Unit::CompareDateKey(a, b) < 0; });
    // Equal dates are neighbours after the sort, so comparing with the previous key is enough. If
    // A and B are the same date and C is later, the ranks are 0, 0 and 1.
    int level = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && SUZ_Unit::CompareDateKey(keys[i - 1], keys[i]) != 0)
            ++level;
        rank[keys[i]] = level;
    }
    grid.sortRows(
        col,
        [&rank](const QString& a, const QString& b) {
            const int x = rank.value(a), y = rank.value(b);
            return x < y ? -1 : x > y ? 1 : 0;
        },
        first, last);
}

std::optional<RowColours> MarkColours(const QString& mark3, const QString& mark4)
{
    static const QStringList yellow = {u"НАНЕСЕН"_s, u"ЛИШНИЙ"_s};
    static const QStringList pink = {u"СПИСАН"_s, u"РАСФОРМИРОВАН"_s};
    static const QStringList green = {u"В ОБОРОТЕ"_s, u"НАЙДЕН"_s};
    static const QStringList red = {u"ERROR"_s,
                                    u"НЕ НАЙДЕН"_s,
                                    u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s,
                                    u"ОШИБКА ДЛИНЫ КОДА"_s,
                                    u"ОТСУТСТВУЕТ РАЗДЕЛИТЕЛЬ GS"_s,
                                    u"ОШИБКА GS"_s};

    // Later rules win over earlier ones.
    std::optional<QRgb> background;
    // A row with НАНЕСЕН and КИТУ ends up yellow, but "Ожидает приемку" replaces even the red of
    // ERROR; only ВЫБЫЛ comes after it.
    if (mark4 == u"КИТУ"_s)
        background = 0xECE2FE;
    if (yellow.contains(mark3))
        background = 0xFFFFAA;
    if (pink.contains(mark3))
        background = 0xFFAAAA;
    if (green.contains(mark3))
        background = 0xCCFFCC;
    if (red.contains(mark3))
        background = 0xFF0000;
    if (mark4 == u"Ожидает приемку"_s)
        background = 0xEDEFFE;
    if (mark3 == u"ВЫБЫЛ"_s)
        background = 0xFFDDDD;
    if (!background)
        return std::nullopt;
    return RowColours{QColor(*background), QColor(Qt::black)};
}

RowColours CurrentRowColours()
{
    return {QColor(0xFFFF00), QColor(0xFF0000)};
}

QDate ReportDate(const QString& cell)
{
    QString text = cell.trimmed();
    // The parts are cut by position: 2026-03-05 becomes 05.03.2026, and anything after the tenth
    // character is dropped. Text that fits neither format below gives an invalid date.
    if (text.contains(u'-'))
        text = text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
    QDate date = QDate::fromString(text, u"dd.MM.yyyy"_s);
    if (!date.isValid())
        date = QDate::fromString(text, u"d.M.yyyy"_s);
    return date;
}

QString CheckKM(platform::StringGrid& grid, platform::StringGrid& header)
{
    // Columns 3 and 4 must exist before a fault is written into them.
    grid.setColCount(5);
    header.setColCount(5);
    QString list;
    auto fault = [&](int row, const QString& reason) {
        grid.setCells(3, row, u"ERROR"_s);
        grid.setCells(4, row, reason);
        list += QString::number(row + 1) + u", "_s;
    };
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (IsSscc(grid.Cells(1, r)))
            continue;
        const QString tail = grid.Cells(2, r);
        if (tail.isEmpty()) {
            fault(r, u"Отсутствует \"криптохвост\""_s);
            continue;
        }
        if (tail.at(0) != GS)
            fault(r, u"Отсутствует разделитель GS"_s);
        // A longer tail needs its second GS at index 7, after the first GS and six characters;
        // tails of up to 8 characters are not held to this.
        if (tail.size() > 8 && tail.at(7) != GS)
            fault(r, u"Отсутствуют разделители GS"_s);
    }
    return list;
}

QString CheckCharsKod(platform::StringGrid& grid)
{
    QString list;
    for (int r = 0; r < grid.RowCount(); ++r) {
        const QString kod = grid.Cells(1, r);
        // An empty code passes, as all_of is true for an empty range.
        if (std::all_of(kod.cbegin(), kod.cend(), IsKodChar))
            continue;
        list += QString::number(r + 1) + u", "_s;
        grid.setCells(3, r, u"ERROR"_s);
    }
    return list;
}

} // namespace Shoes
