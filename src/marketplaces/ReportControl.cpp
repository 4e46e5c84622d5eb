/*
 * Sifts the rows of a sales report in stages and words the protocol of what each stage found. The
 * stages share one table, passed by reference: each takes out its rows and returns its own lines,
 * which are left to the caller to join. A stage sees only what earlier ones left, so the order of
 * calls decides under which heading a code is listed. The status stage needs the status, owner and
 * operation columns filled in beforehand.
 */
#include "marketplaces/ReportControl.h"

#include "common/MainHelpers.h"
#include "marketplaces/FbsText.h"
#include "platform/Cp1251.h"

#include <algorithm>

#include <QSet>

using namespace Qt::StringLiterals;

namespace ReportControl {

namespace {

// Column indexes in a row of the code grid; a change of the grid's layout must be repeated here.
constexpr int kCode = 1;
constexpr int kStatus = 3;
constexpr int kReceipt = 5;
constexpr int kOperation = 9;
constexpr int kOwner = 10;

// A row too short for the column reads as an empty text, so short rows count as having no receipt
// or no status.
QString cell(const QStringList& row, int col)
{
    return row.value(col);
}

// Moves the rows `drop` says out of `rows`, keeping the others whole and in order;
// the codes moved out, in order.
template <class Drop> QStringList removeRows(Table& rows, Drop drop)
{
    // `drop` is called once for each row, from first to last; removeRepeats relies on this, as its
    // predicate remembers the codes already met.
    QStringList removed;
    Table kept;
    kept.reserve(rows.size());
    for (QStringList& r : rows) {
        if (drop(r))
            removed << cell(r, kCode);
        else
            kept.append(std::move(r));
    }
    rows = std::move(kept);
    return removed;
}

// `found` is built by the callers even when there are no codes; it is used only if the list is not
// empty.
QStringList stage(const QStringList& codes, const QString& found, const QString& none)
{
    QStringList lines = codes;
    lines << kSeparator << (codes.isEmpty() ? none : found) << QString();
    return lines;
}

// "1 код", "2 кода", "5 кодов".
QString codesText(qsizetype count)
{
    return FbsUnit::PluralRu(count, u"код"_s, u"кода"_s, u"кодов"_s);
}

// The sentence after a count of removed codes: its pronoun agrees with the count as
// the noun does ("1 код. Он был удален", "21 код. Он был удален", "2 кода. Они были
// удалены", "11 кодов. Они были удалены").
QString removedSentence(qsizetype count)
{
    const qsizetype n = count % 100;
    return n % 10 == 1 && n != 11 ? u". Он был удален"_s : u". Они были удалены"_s;
}

// Empty rows are passed over because they have no cell 0 to write to, but they still use up a
// number.
void renumber(Table& rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty())
            rows[i][0] = QString::number(i + 1);
}

} // namespace

// The blanks after the first label make the file name and the count start in the same column.
QStringList head(bool wildberries, const QString& fileName, int codes)
{
    return {QString(),
            wildberries ? u"ПРОТОКОЛ ПРОВЕРКИ И ВЫГРУЗКИ ФАЙЛА ОТ WILDBERRIES"_s
                        : u"ПРОТОКОЛ ПРОВЕРКИ И ВЫГРУЗКИ ФАЙЛА ОТ OZON"_s,
            u"Проверяем файл:           "_s + fileName,
            u"Количество кодов в файле: "_s + QString::number(codes), QString()};
}

// The first row with a code stays and later ones go: A, B, A leaves A and B, numbered 1 and 2, and
// the protocol lists A. Rows without a code equal each other, so only the first of them stays.
QStringList removeRepeats(Table& rows)
{
    QSet<QString> seen;
    seen.reserve(rows.size());
    const QStringList codes = removeRows(rows, [&seen](const QStringList& r) {
        const QString code = cell(r, kCode);
        if (seen.contains(code))
            return true;
        seen.insert(code);
        return false;
    });
    renumber(rows);
    QStringList lines{u"Проверка дублей в таблице..."_s};
    lines << stage(codes,
                   u"Обнаружено "_s +
                       FbsUnit::PluralRu(codes.size(), u"повтор"_s, u"повтора"_s, u"повторов"_s) +
                       u". Все дубли были удалены"_s,
                   u"Повторов не обнаружено."_s);
    return lines;
}

// An empty code passes, since all_of is true for an empty range.
bool gs1Code(const QString& code)
{
    return std::all_of(code.cbegin(), code.cend(), Shoes::IsKodChar);
}

// The protocol speaks of Cyrillic, but a code is removed for any character that IsKodChar refuses.
// The remaining rows keep their numbers from before.
QStringList removeBadCharacters(Table& rows)
{
    const QStringList codes = removeRows(rows, [](const QStringList& r) { return !gs1Code(cell(r, kCode)); });
    QStringList lines{u"Проверка кодов на наличие кириллицы..."_s};
    lines << stage(codes,
                   u"Обнаружено "_s + codesText(codes.size()) + u" с кириллицей"_s +
                       removedSentence(codes.size()),
                   u"Коды с кириллицей не найдены"_s);
    return lines;
}

// An empty table gives false, so "no operations" is not reported where there are no rows. The dash
// must be the whole cell; an empty cell counts as something else.
bool noOperations(const Table& rows)
{
    if (rows.isEmpty())
        return false;
    for (const QStringList& r : rows)
        if (cell(r, kOperation) != u"-"_s)
            return false;
    return true;
}

// A receipt number made of blanks counts as missing. Numbers in column 0 are not renewed here.
QStringList removeWithoutReceipt(Table& rows)
{
    const QStringList codes =
        removeRows(rows, [](const QStringList& r) { return cell(r, kReceipt).trimmed().isEmpty(); });
    QStringList lines{u"Проверка заполнения номера кассового чека..."_s};
    lines << stage(codes,
                   u"Не заполнен номер кассового чека: "_s + codesText(codes.size()) +
                       removedSentence(codes.size()),
                   u"Номер кассового чека заполнен для всех кодов"_s);
    return lines;
}

// Sorts every row into exactly one group in a single pass and only then writes the four stages, so
// their counts add up to the rows that came in.
QStringList statusStages(Table& rows, const QString& inn)
{
    // The values index `groups` below, so a further group also needs a larger array.
    enum Group
    {
        NotFound,
        OtherOwner,
        Out,
        Withdraw
    };
    // The first matching test wins: a code with status "ВЫБЫЛ" and another owner is listed under
    // the owner, not as already out. A code of this owner that is still in circulation but has a
    // different operation joins Out, which is why that summary also mentions a wrong operation.
    const auto groupOf = [&inn](const QStringList& r) {
        const QString status = cell(r, kStatus).trimmed();
        if (status.isEmpty() || status == u"НЕ НАЙДЕН"_s)
            return NotFound;
        if (cell(r, kOwner) != inn)
            return OtherOwner;
        if (status == u"ВЫБЫЛ"_s || status == u"СПИСАН"_s)
            return Out;
        return cell(r, kOperation).trimmed() == u"Вывод из оборота"_s ? Withdraw : Out;
    };
    QStringList groups[4];
    Table kept;
    for (QStringList& r : rows) {
        const Group g = groupOf(r);
        // The code is copied before the row is moved away; the other way round the cell would
        // already be gone.
        groups[g] << cell(r, kCode);
        if (g == Withdraw)
            kept.append(std::move(r));
    }
    rows = std::move(kept);
    renumber(rows);
    const auto count = [&groups](Group g) { return codesText(groups[g].size()); };
    const auto removed = [&groups](Group g) { return removedSentence(groups[g].size()); };
    QStringList lines{u"Проверка статуса кодов..."_s};
    lines << stage(groups[NotFound], u"Не найдены в ГИС МТ: "_s + count(NotFound) + removed(NotFound),
                   u"Все коды найдены в ГИС МТ"_s);
    lines << u"Проверка владельца кодов..."_s;
    lines << stage(groups[OtherOwner],
                   u"Не принадлежат владельцу: "_s + count(OtherOwner) + removed(OtherOwner),
                   u"Все коды принадлежат владельцу"_s);
    lines << u"Проверка выбывших кодов..."_s;
    lines << stage(groups[Out],
                   u"Уже выведены из оборота, списаны или с неверной операцией: "_s + count(Out) +
                       removed(Out),
                   u"Выбывших кодов не обнаружено"_s);
    lines << u"Проверка кодов для вывода..."_s;
    lines << stage(groups[Withdraw], u"Осталось вывести из оборота: "_s + count(Withdraw),
                   u"Кодов для вывода не найдено"_s);
    return lines;
}

// Points stand between hours, minutes and seconds because Windows allows no colon in a file name:
// 5 March 2024, 14:07:09 gives "Proverka_WB_05.03.2024_14.07.09.txt". Two protocols of one kind
// within the same second get the same name.
QString protocolFileName(bool wildberries, const QDateTime& moment)
{
    return (wildberries ? u"Proverka_WB_"_s : u"Proverka_OZON_"_s) +
           moment.toString(u"dd.MM.yyyy_hh.mm.ss"_s) + u".txt"_s;
}

QByteArray protocolBytes(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + u"\r\n"_s;
    return platform::toCp1251(text);
}

} // namespace ReportControl
