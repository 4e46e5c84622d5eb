/*
 * Runs a status check over the rows of a code grid block by block, prepares the grid's columns and
 * titles for the results, and fills grids from GTIN lists, CSV lines and package contents. The
 * check itself knows neither the grid nor the network: it drives the caller's hooks and gathers
 * the rows left without an answer as 0-based inclusive ranges. Those ranges later decide which
 * rows may be marked as not found. The grid's state is taken before a check changes it, so that
 * its layout can be put back if the check brings nothing. The last functions query the service
 * directly and report the result code to the caller.
 */
#include "app/CodeStatus.h"

#include "common/ExchangeLog.h"
#include "common/GroupForms.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "documents/GroupTables.h"
#include "operator/CisQueries.h"
#include "operator/DocSubmission.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace CodeStatus {

namespace {

// Codes that end a check at once, without asking whether to go on; other failures leave that
// choice to the continueAfterError hook.
bool stops(int code)
{
    return code == 0 || code == 998 || code == 999;
}

// Skips a column the grid does not have and one whose width is -1, so the title tables may be
// longer than the grid is wide.
void setTitle(platform::StringGrid& z, int col, const QString& title)
{
    if (col < z.ColCount() && z.ColWidths(col) != -1)
        z.setCells(col, 0, title);
}

// Calls must come in ascending row order without overlap, because only the last range is looked
// at. A range that starts right after it is merged: {0, 99} followed by {100, 199} becomes {0,
// 199}.
void addUnchecked(Outcome& out, int first, int last)
{
    if (!out.unchecked.isEmpty() && out.unchecked.last().second + 1 == first)
        out.unchecked.last().second = last;
    else
        out.unchecked.append({first, last});
}

} // namespace

// Turns the 0-based inclusive ranges into row numbers as the user counts them: {0, 99} gives
// "1-100", and a single row {4, 4} gives "5-5".
QStringList Outcome::uncheckedRows() const
{
    QStringList rows;
    for (const auto& [first, last] : unchecked)
        rows << QString::number(first + 1) + u'-' + QString::number(last + 1);
    return rows;
}

// Adds up the inclusive ranges and compares the sum with the row count. This relies on the ranges
// not overlapping; a row counted twice could hide an answered one.
bool Outcome::answeredAny(int rowCount) const
{
    int left = 0;
    for (const auto& [first, last] : unchecked)
        left += last - first + 1;
    return left < rowCount;
}

// A grid that fits in one block gets a single request, and continueAfterError is not called for
// it. A larger one is walked in blocks of kBlockRows. The code of the last failed block stays in
// the result even when later blocks succeed.
Outcome checkBlocks(int rowCount, const Hooks& hooks)
{
    Outcome out;
    if (rowCount <= kBlockRows) {
        int code = 0;
        if (!hooks.request(0, rowCount - 1, code)) {
            out.code = code;
            if (code != 200) {
                out.stopped = true; // the caller tells each code its own way
                addUnchecked(out, 0, rowCount - 1);
            }
        }
        if (hooks.blockDone)
            hooks.blockDone(0);
        return out;
    }
    for (int first = 0; first < rowCount; first += kBlockRows) {
        const int last = std::min(first + kBlockRows, rowCount) - 1;
        int code = 0;
        // A request that returns false with code 200 does not count as a failure here: its rows
        // are not listed as unchecked and the walk goes on.
        if (!hooks.request(first, last, code) && code != 200) {
            out.code = code;
            // After such a code the whole rest of the grid, this block included, goes unasked, so
            // the range runs to the last row.
            if (stops(code)) {
                out.stopped = true;
                addUnchecked(out, first, rowCount - 1);
                return out;
            }
            addUnchecked(out, first, last);
            // Declining to go on leaves `stopped` false, unlike the codes above; the rows not
            // reached are still recorded as unchecked.
            if (!hooks.continueAfterError(code)) {
                // Without this test a failure in the last block would add a range whose end lies
                // before its start.
                if (last + 1 < rowCount)
                    addUnchecked(out, last + 1, rowCount - 1);
                break;
            }
        }
        // The hook gets the first row of the next block, or 0 once the last block is done.
        if (hooks.blockDone)
            hooks.blockDone(last + 1 < rowCount ? last + 1 : 0);
    }
    return out;
}

// Last row of the block that follows the one ending at `last`, cut to the grid's end, or -1 when
// no rows remain. With 10 rows left over after a full block, the result is rowCount - 1.
int nextBlockLast(int last, int rowCount)
{
    return last + 1 < rowCount ? std::min(last + kBlockRows, rowCount - 1) : -1;
}

GridBefore keepGrid(const platform::StringGrid& sgKod, const platform::StringGrid& sgKodZ)
{
    GridBefore before;
    before.cols = sgKod.ColCount();
    before.headerCols = sgKodZ.ColCount();
    before.titles = sgKodZ.Rows(0);
    // The widths are stored as columns 2 and 3 of sgKod, then 2 and 3 of sgKodZ. A missing column
    // stores 0 so that the list has four entries whatever the grids' sizes; restoreGrid reads them
    // by position.
    for (const platform::StringGrid* g : {&sgKod, &sgKodZ})
        for (int col = 2; col <= 3; ++col)
            before.widths << (col < g->ColCount() ? g->ColWidths(col) : 0);
    return before;
}

void restoreGrid(platform::StringGrid& sgKod, platform::StringGrid& sgKodZ, const GridBefore& before)
{
    // The statuses stay as the check cleared them: an earlier status shown after a
    // check that got nothing would pass for this check's, and the steps that check
    // codes before they send (introduction, the marketplace UPD) would go on with it.
    sgKod.setColCount(before.cols);
    sgKodZ.setColCount(before.headerCols);
    sgKodZ.setRows(0, before.titles);
    // The index advances for a missing column too, which keeps it in step with the order in which
    // keepGrid stored the widths.
    int i = 0;
    for (platform::StringGrid* g : {&sgKod, &sgKodZ})
        for (int col = 2; col <= 3; ++col, ++i)
            if (col < g->ColCount())
                g->setColWidths(col, before.widths[i]);
}

// Column 3 holds the status, so a grid with fewer than four columns cannot have one. Ask this
// before markNotFound, which fills the empty status cells itself.
bool noStatusWritten(const platform::StringGrid& sgKod)
{
    if (sgKod.ColCount() < 4)
        return true;
    const QStringList statuses = sgKod.Cols(3);
    return std::all_of(statuses.cbegin(), statuses.cend(), [](const QString& s) { return s.isEmpty(); });
}

// Marks the rows that were asked about but got no status. Rows in an unchecked range stay empty,
// since nothing is known about them. The ranges must be ascending, as checkBlocks builds them,
// because rows and ranges are walked together once. With six rows and the range {2, 3}, only rows
// 0, 1, 4 and 5 can be marked.
void markNotFound(platform::StringGrid& sgKod, const QList<std::pair<int, int>>& unchecked)
{
    if (sgKod.ColCount() < 4)
        sgKod.setColCount(4);
    sgKod.beginUpdate();
    auto range = unchecked.cbegin();
    for (int row = 0; row < sgKod.RowCount(); ++row) {
        // Drops the ranges that end above this row; the one left either covers the row or starts
        // below it.
        while (range != unchecked.cend() && range->second < row)
            ++range;
        if (range != unchecked.cend() && range->first <= row)
            continue;
        if (sgKod.Cells(3, row).isEmpty())
            sgKod.setCells(3, row, QStringLiteral("НЕ НАЙДЕН"));
    }
    sgKod.endUpdate();
}

// The position in the ordinary list is the column number, so inserting a title shifts the ones
// after it. The numbers in brackets are part of the text and do not give the column: "Владелец
// (9)" lands in column 11.
void setStatusTitles(platform::StringGrid& z, bool marketplace)
{
    static const char* const ordinary[] = {"№",
                                           "КИ (код идентификации)",
                                           "Ключ и код проверки",
                                           "Статус",
                                           "Расширенный статус",
                                           "Наименование (Pr3)",
                                           "Брэнд (4)",
                                           "ГТИН (5)",
                                           "Тип эмиссии",
                                           "Вид оборота",
                                           "Упаковка",
                                           "Владелец (9)",
                                           "ИНН владельца (10)",
                                           "Производитель (11)",
                                           "ИНН производителя (12)",
                                           "Дата эмиссии",
                                           "ТН ВЭД 10 (14)",
                                           "Разрешительный документ",
                                           "№ разрешительного документа",
                                           "Дата РД",
                                           "ТГ",
                                           "Срок годности",
                                           "Вложения",
                                           "Выбыл не от владельца",
                                           "Кол-во"};
    if (marketplace) {
        // A marketplace report keeps its own columns; only the status ones are named.
        static const char* const titles[][2] = {
            {"3", "Статус"}, {"4", "Расширинный статус"}, {"10", "ИНН владельца"}, {"11", "Наименование"},
            {"12", "ТГ"},    {"13", "ИНН агента"}};
        for (const auto& t : titles)
            setTitle(z, QByteArray(t[0]).toInt(), QString::fromUtf8(t[1]));
        return;
    }
    for (int col = 0; col < int(std::size(ordinary)); ++col)
        setTitle(z, col, QString::fromUtf8(ordinary[col]));
}

// Names consecutive columns starting at kGtinStoreFirstCol, so the order of this list must match
// the order in which the values are stored.
void TitleGtinColumns(platform::StringGrid& z)
{
    static const char* const titles[] = {"Наименование для печати (29)",
                                         "Брэнд для печати (30)",
                                         "Страна (31)",
                                         "Производитель (32)",
                                         "ИНН (33)",
                                         "Адрес (34)",
                                         "Телефон (35)",
                                         "E-Mail (36)",
                                         "Сайт (37)",
                                         "EAN-13 (38)",
                                         "Цена (39)",
                                         "Ставка НДС (40)",
                                         "OZON артикул",
                                         "ID OZON (42)",
                                         "Кол-во (43)",
                                         "ДР1_Н (44)",
                                         "ДР1_З (45)",
                                         "ДР2_Н (46)",
                                         "ДР2_З (47)",
                                         "ДР3_Н (48)",
                                         "ДР3_З (49)",
                                         "ДР4_Н (50)",
                                         "ДР4_З (51)",
                                         "ДР5_Н (52)",
                                         "ДР5_З (53)",
                                         "Описание (54)",
                                         "Рисунок (55)"};
    for (int i = 0; i < int(std::size(titles)); ++i)
        setTitle(z, kGtinStoreFirstCol + i, QString::fromUtf8(titles[i]));
}

} // namespace CodeStatus

namespace CodeStatus {

// A replaceable hook; the default returns 0, so calling it before another function is assigned
// does not throw.
std::function<int(const QString&, int)> InfoTovarGS_sgKod = [](const QString&, int) { return 0; };

// Tests the group code alone; fetchForm can still return null for a group listed here when no card
// is present in its slot.
bool hasCardForm(const QString& kodTG)
{
    static const QStringList groups = {QStringLiteral("shoes"),      QStringLiteral("lp"),
                                       QStringLiteral("autofluids"), QStringLiteral("toys"),
                                       QStringLiteral("furslp"),     QStringLiteral("chemistry"),
                                       QStringLiteral("radio"),      QStringLiteral("gadgets")};
    return groups.contains(kodTG);
}

// Captions and group slots are matched by index, so both lists must keep the same order; the loops
// stop at the shorter one. Returns null when no slot of the group holds a card.
GroupForms::CardForm* fetchForm(const QString& kodTG)
{
    const std::vector<GroupTables::Caption>& captions = GroupTables::captions();
    // The three clothing captions share one fetch: that of the first-layer form.
    const QString preferred =
        kodTG == QLatin1String("lp") ? QStringLiteral("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)") : QString();
    for (size_t i = 0; i < captions.size() && i < GroupForms::groupSlots.size() && !preferred.isEmpty(); ++i)
        if (captions[i].caption == preferred && GroupForms::groupSlots[i].card)
            return GroupForms::groupSlots[i].card;
    // Also serves "lp" when the preferred slot has no card: the first slot of the group that has
    // one is taken.
    for (size_t i = 0; i < captions.size() && i < GroupForms::groupSlots.size(); ++i)
        if (captions[i].kodTG == kodTG && GroupForms::groupSlots[i].card)
            return GroupForms::groupSlots[i].card;
    return nullptr;
}

// Builds one row of cells per grid row without changing the grid. The first five cells are copied,
// blank where the column is missing, and the fields of the first matching list line follow from
// its third field on. Rows without a match keep just five cells, so the rows can differ in length.
QList<QStringList> rowsFromGtinList(const platform::StringGrid& sgKod, const QStringList& listLines)
{
    QList<QStringList> rows;
    for (int row = 0; row < sgKod.RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < 5; ++col)
            cells << (col < sgKod.ColCount() ? sgKod.Cells(col, row) : QString());
        // Skips the two-character prefix and takes the 14 characters after it: "01" + GTIN + the
        // rest gives the GTIN.
        const QString gtin = sgKod.Cells(1, row).mid(2, 14);
        // An empty text is contained in every line, so without this test a row with no code would
        // take the data of the first line.
        if (!gtin.isEmpty())
            for (const QString& line : listLines)
                if (line.contains(gtin)) {
                    cells << GtinList::splitListLine(line).mid(2);
                    break;
                }
        rows << cells;
    }
    return rows;
}

// Appends columns to the right of the existing ones: the first line gives their titles, and line k
// + 1 fills row k. Surplus lines are ignored, as are fields beyond the number of titles. Each call
// adds a new set of columns.
void addCsvColumns(platform::StringGrid& sgKod, platform::StringGrid& sgKodZ, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // Must be read before the grid is widened, as it marks where the new columns begin.
    const int firstNew = sgKod.ColCount();
    const QStringList titles = lines.first().split(u';');
    const int cols = firstNew + int(titles.size());
    sgKod.setColCount(cols);
    sgKodZ.setColCount(cols);
    for (int i = 0; i < titles.size(); ++i)
        sgKodZ.setCells(firstNew + i, 0, titles[i]);
    sgKod.beginUpdate();
    for (int row = 0; row + 1 < lines.size() && row < sgKod.RowCount(); ++row) {
        const QStringList fields = lines[row + 1].split(u';');
        for (int i = 0; i < fields.size() && firstNew + i < cols; ++i)
            sgKod.setCells(firstNew + i, row, fields[i]);
    }
    sgKod.endUpdate();
}

// Sorts codes into packages and units by their trimmed length, keeping the input order within each
// list. A code of any other length goes into neither list.
SortedCodes sortPackageCodes(const QStringList& codes)
{
    SortedCodes out;
    for (const QString& raw : codes) {
        const QString c = raw.trimmed();
        // Length 25 is ambiguous. It is a unit when "01" starts it and "21" stands at offset 16,
        // right after 14 characters of GTIN, which leaves 7 characters for the serial; otherwise
        // it is a package.
        const auto n = c.size();
        const bool unit25 =
            n == 25 && c.startsWith(QStringLiteral("01")) && c.mid(16, 2) == QStringLiteral("21");
        if (n == 18 || n == 20 || (n == 25 && !unit25))
            out.packages << c;
        else if (n == 24 || n == 31 || unit25)
            out.units << c;
    }
    return out;
}

} // namespace CodeStatus

namespace Shoes {

// Appends the codes nested in a package to the grid. Each failure shows its own message and
// returns false before the grid is touched; `code` is set in every case, so it can be 200 even
// when the result is false.
bool GetAgregatInfo(platform::StringGrid& sgKod, const QString& packageCode, const QString& token, int& code)
{
    const SUZ_Unit::TrueApiAnswer a =
        CisQueries::GetInfoCIS(SUZ_Unit::CodeArray({packageCode}), token, SUZ_Unit::LogEnabled());
    code = a.code;
    platform::Prompt& prompt = platform::prompt();
    if (a.code == 0) {
        prompt.showMessage(QStringLiteral("Сервер честного знака не отвечает или отсутствует интернет"));
        return false;
    }
    if (a.code != 200) {
        prompt.showMessage(
            QStringLiteral("Ошибка (") + QString::number(a.code) + QStringLiteral(").") +
            platform::jsontext::text(platform::jsontext::parseOrDiscarded(a.answer), "error_message"));
        return false;
    }
    const nlohmann::json list = platform::jsontext::parseOrDiscarded(a.answer);
    // An answer that is not a filled array becomes an empty object, so it falls into the "not
    // found" message below instead of failing on access.
    const nlohmann::json element = list.is_array() && !list.empty() ? list.front() : nlohmann::json::object();
    if (a.answer.trimmed() == QStringLiteral("{}") || !element.is_object() || !element.contains("cisInfo")) {
        prompt.showMessage(QStringLiteral("Упаковка (КИТУ, КИГУ, АТК) ") + packageCode +
                           QStringLiteral(" не найдена в системе"));
        return false;
    }
    const nlohmann::json& info = element["cisInfo"];
    const auto child = info.is_object() ? info.find("child") : info.end();
    // The order of the tests matters: `child` may be dereferenced only once it is known to differ
    // from end().
    if (!info.is_object() || child == info.end() || !child->is_array() || child->empty()) {
        prompt.showMessage(QStringLiteral("Код ") + packageCode +
                           QStringLiteral(" не содержит вложенных элементов"));
        return false;
    }
    // The children replace only the empty row of a cleared grid; a single row that
    // holds a code (an earlier package's only child) keeps it.
    int row = sgKod.RowCount() == 1 && sgKod.Cells(1, 0).trimmed().isEmpty() ? 0 : sgKod.RowCount();
    // `row` is the first row to write. With 3 filled rows and 2 children the grid grows to 5, and
    // the new rows are numbered 4 and 5.
    sgKod.setRowCount(row + int(child->size()));
    sgKod.beginUpdate();
    for (const nlohmann::json& c : *child) {
        sgKod.setCells(0, row, QString::number(row + 1));
        // A child that is not a string is written as its JSON text, because get<std::string>()
        // would throw on it.
        sgKod.setCells(1, row,
                       c.is_string() ? QString::fromStdString(c.get<std::string>())
                                     : QString::fromStdString(c.dump()));
        ++row;
    }
    sgKod.endUpdate();
    return true;
}

// Passes the answer and the code on unjudged and shows no message, so the caller must check
// `code`. The type matters only in whether it is exactly "VOUCHER".
void GetReceiptInfo(const QString& id, const QString& type, bool withBody, const QString& token,
                    QString& answer, int& code)
{
    const SUZ_Unit::TrueApiAnswer a = DocSubmission::GetDocForId(
        id, withBody, type == QStringLiteral("VOUCHER"), token, SUZ_Unit::LogEnabled());
    answer = a.answer;
    code = a.code;
}

} // namespace Shoes
