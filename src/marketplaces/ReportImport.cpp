/*
 * Turns the cells of a marketplace sales report into rows in the column order of the code grid.
 * wbReport picks a layout, copies the cells to their fixed places and then takes each row's code
 * through cleanWbCode, placeSeparators and cutCode, in that order, since separators are found by
 * their position in a cleaned code that starts with "01". ozonReport follows a simpler plan,
 * without separators or a tail. The column copies work in place, so their order within a layout
 * matters. Nothing is kept between calls.
 */
#include "marketplaces/ReportImport.h"

#include "documents/Withdrawal.h"
#include "marketplaces/ProductCost.h"
#include "platform/Xlsx.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReportImport {

namespace {

const QChar kGs(0x1D);

// Missing cells become empty ones, so the later accesses by fixed index stay in range for short
// rows.
void widen(Table& rows, int columns)
{
    for (QStringList& r : rows)
        while (r.size() < columns)
            r.append(QString());
}

void narrow(Table& rows, int columns)
{
    for (QStringList& r : rows)
        if (r.size() > columns)
            r.erase(r.begin() + columns, r.end());
}

// a <- b for every row: column b copied over column a.
void move(Table& rows, int a, int b)
{
    // Column b keeps its text, so a column that is both a target and a source has to be copied out
    // before it is written.
    for (QStringList& r : rows)
        r[a] = r[b];
}

void empty(Table& rows, std::initializer_list<int> columns)
{
    for (QStringList& r : rows)
        for (int c : columns)
            r[c].clear();
}

QString replaceAll(QString text, const QString& what, const QString& with)
{
    return text.replace(what, with, Qt::CaseInsensitive);
}

// The escapes the reports write for quotes.
QString unescapeQuotes(QString code)
{
    code.replace(u'\\', u'"');
    code = replaceAll(code, u"&#39;"_s, u"'"_s);
    return replaceAll(code, u"&#34;"_s, u"\""_s);
}

// "yyyy-mm-dd" at the start of a text as "dd.mm.yyyy".
QString isoToDotted(const QString& text)
{
    return text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
}

// The task report's own spellings: "(01)" GTIN "(21)" serial, a time before the
// date, the operation's short words.
void taskReportCells(QStringList& row)
{
    QString& code = row[Code];
    if (code.startsWith(u"(01)"_s)) {
        // The later character goes first so that the earlier index stays right. "(01)" and 14
        // digits become 16 characters, which puts "(21)" at 16 to 19; its brackets go the same
        // way.
        code.remove(3, 1);
        code.remove(0, 1);
        if (code.mid(16, 4) == u"(21)"_s) {
            code.remove(19, 1);
            code.remove(16, 1);
        }
    }
    const QString date = row[ReceiptDate].trimmed();
    // "hh:mm:ss dd.mm.yyyy" has 19 characters; the date starts at 9, after eight of time and a
    // blank.
    if (date.size() == 19 && date.at(2) == u':')
        row[ReceiptDate] = date.mid(9);
    const QString operation = row[Operation].trimmed();
    if (operation == u"Продажа"_s)
        row[Operation] = u"Вывод из оборота"_s;
    else if (operation == u"Возврат"_s)
        row[Operation] = u"Возврат в оборот"_s;
}

} // namespace

Table sheetTable(const platform::XlsxSheet& sheet)
{
    return sheet.denseRows(kMaxColumns);
}

QStringList sheetTitles(const platform::XlsxBook& book)
{
    QStringList titles;
    for (const platform::XlsxSheet& s : book.sheets)
        titles << (s.name.isEmpty() ? s.cell(0, 2) : s.name);
    return titles;
}

int chosenSheet(const QStringList& titles)
{
    if (titles.isEmpty())
        return -1;
    const int kiz = int(titles.indexOf(u"КИЗ"_s));
    if (kiz >= 0)
        return kiz;
    return titles.size() >= 2 ? 1 : 0;
}

QString supplyQr(const platform::XlsxBook& book)
{
    for (const platform::XlsxSheet& s : book.sheets)
        if (s.rowCount > 0 && s.cell(0, 1) == u"QR-код поставки"_s)
            return s.cell(1, 1);
    return {};
}

WbLayout wbLayout(int columnCount, const QString& firstCell)
{
    // Exactly 12 columns is not Wide: like other counts not named here it becomes Other, whose
    // cells are taken as already standing in the grid's order.
    if (columnCount > 12)
        return WbLayout::Wide;
    if (columnCount == 10 || columnCount == 11)
        return firstCell == u"№ задания"_s ? WbLayout::TaskReport : WbLayout::TenEleven;
    if (columnCount == 8)
        return WbLayout::Eight;
    if (columnCount == 9)
        return WbLayout::Nine;
    return WbLayout::Other;
}

QString cleanWbCode(QString code)
{
    // These marks are dropped, not turned into a real separator, so a code that had only such
    // marks is later cut by its group's length.
    code = replaceAll(code, u"{GS}"_s, QString());
    code = replaceAll(code, u"{FNC1}"_s, QString());
    code = unescapeQuotes(code);
    code.remove(u' ');
    return code;
}

int codeLength(const QString& group)
{
    // "01", a 14-digit GTIN and "21" take 18 characters, which leaves a serial of 6, 20 or 13.
    if (group == u"chemistry"_s)
        return 24;
    if (group == u"radio"_s || group == u"gadgets"_s)
        return 38;
    return 31;
}

namespace {

// A group separator written as "?" or "-" before the key 91, 92 or 93 at `at`.
bool spelledSeparatorAt(const QString& code, qsizetype at)
{
    if (at < 0 || at + 3 > code.size())
        return false;
    const QChar mark = code.at(at);
    const QChar key = code.at(at + 2);
    return (mark == u'?' || mark == u'-') && code.at(at + 1) == u'9' && key >= u'1' && key <= u'3';
}

bool anySpelledSeparator(const QString& code)
{
    for (qsizetype i = 0; i < code.size(); ++i)
        if (spelledSeparatorAt(code, i))
            return true;
    return false;
}

// A tail (from its first separator on): the elements 91 and 93 carry four characters,
// so the next element's separator follows them.
QString placeInTail(QString tail)
{
    // Index 0 is the separator, so the first key is at 1. Key and value of a 91 or 93 take six
    // characters: when "91ABCD?92..." follows the separator, next is 7, the "?" there becomes a
    // separator, and the loop goes on at 8, where 92 ends it.
    qsizetype key = 1;
    while (key + 2 <= tail.size()) {
        const QStringView name = QStringView(tail).mid(key, 2);
        if (name != u"91" && name != u"93")
            break;
        const qsizetype next = key + 6;
        if (next < tail.size() && tail.at(next) != kGs) {
            if (!spelledSeparatorAt(tail, next))
                break;
            tail[next] = kGs;
        }
        key = next + 1;
    }
    return tail;
}

} // namespace

std::optional<QString> placeSeparators(const QString& code, const QString& group)
{
    const qsizetype gs = code.indexOf(kGs);
    if (gs >= 0)
        return code.left(gs) + placeInTail(code.mid(gs));
    const int at = codeLength(group);
    if (spelledSeparatorAt(code, at))
        return code.left(at) + placeInTail(kGs + code.mid(at + 1));
    if (code.size() > at && anySpelledSeparator(code))
        return std::nullopt;
    return code;
}

CodeAndTail cutCode(const QString& code, const QString& group)
{
    // The separator stays as the first character of the tail. Without one, 37 characters in a
    // group of length 31 give a code of 31 and a tail of 6.
    const qsizetype gs = code.indexOf(kGs);
    if (gs >= 0)
        return {code.left(gs), code.mid(gs)};
    if (code.size() <= 24)
        return {code, {}};
    const int length = codeLength(group);
    if (code.size() <= length)
        return {code, {}};
    return {code.left(length), code.mid(length)};
}

QString wbPrice(const QString& price)
{
    const std::optional<qint64> kopecks = ProductCost::kopecks(price);
    if (!kopecks)
        return price.trimmed();
    return Withdrawal::priceText(*kopecks, u',');
}

WbReport wbReport(const Table& sheet, int columnCount, const QString& group)
{
    Table rows = sheet;
    // The layout is told from the sheet's own column count, before the rows are brought to twelve
    // columns and all look alike.
    const WbLayout layout =
        wbLayout(columnCount, rows.isEmpty() || rows[0].isEmpty() ? QString() : rows[0][0]);
    narrow(rows, kWbColumns);
    widen(rows, kWbColumns);
    switch (layout) {
    case WbLayout::Wide:
        // The copies run as a chain: 6 goes to 9 before 8 overwrites it, 1 goes to 8 once 8 is
        // saved in 6, and only then does 3 fill 1. Another order would lose a column.
        move(rows, 10, 0);
        move(rows, 11, 2);
        move(rows, 9, 6);
        move(rows, 6, 8);
        move(rows, 8, 1);
        move(rows, 1, 3);
        move(rows, 5, 7);
        empty(rows, {2, 3, 4, 7});
        break;
    case WbLayout::TaskReport:
        move(rows, 1, 2);
        move(rows, 5, 3);
        move(rows, 6, 7);
        move(rows, 9, 8);
        move(rows, 8, 4);
        empty(rows, {2, 3, 4, 7});
        break;
    case WbLayout::TenEleven:
        move(rows, 10, 0);
        move(rows, 11, 2);
        move(rows, 8, 1);
        move(rows, 1, 3);
        // 5 leaves for 9, then 6 goes into 5 and 7 into 6, so each source is read before it is
        // overwritten.
        move(rows, 9, 5);
        move(rows, 5, 6);
        move(rows, 6, 7);
        empty(rows, {2, 3, 4, 7});
        break;
    case WbLayout::Eight:
    case WbLayout::Nine: {
        const int codeColumn = layout == WbLayout::Eight ? 5 : 6;
        // The codes are set aside because their column is overwritten below, and with eight
        // columns their target, column 1, must first give its text to column 5.
        QStringList codes;
        codes.reserve(rows.size());
        for (const QStringList& r : rows)
            codes << r[codeColumn];
        move(rows, 9, 0);
        if (layout == WbLayout::Eight) {
            move(rows, 8, 6);
            move(rows, 7, 3);
            move(rows, 6, 2);
            move(rows, 5, 1);
        } else {
            move(rows, 8, 7);
            move(rows, 7, 4);
            move(rows, 6, 3);
            move(rows, 5, 2);
        }
        empty(rows, {2, 3, 4});
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i][Code] = codes[i];
        break;
    }
    case WbLayout::Other:
        break;
    }

    WbReport out;
    out.rows.reserve(rows.size());
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QStringList& row = rows[i];
        const int reportRow = int(i) + 1;
        if (layout == WbLayout::TaskReport)
            taskReportCells(row);
        if (row[Code].size() < 5)
            continue;
        QString code = cleanWbCode(row[Code]).trimmed();
        // Added before the separators are placed, because codeLength counts the "01".
        if (!code.startsWith(u"01"_s))
            code.prepend(u"01"_s);
        const std::optional<QString> placed = placeSeparators(code, group);
        if (!placed) {
            out.unplacedCodes << reportRow;
            continue;
        }
        const CodeAndTail cut = cutCode(*placed, group);
        row[Code] = cut.code;
        row[Tail] = cut.tail;
        // Named by the grid's row number, as the withdrawal names it.
        if (!ProductCost::kopecks(row[Price]))
            out.withoutPrice << int(out.rows.size()) + 1;
        row[Price] = wbPrice(row[Price]);
        // The row is not appended yet, so its number is the size plus one; dropped rows leave no
        // gap.
        row[Number] = QString::number(out.rows.size() + 1);
        out.rows.append(std::move(row));
    }
    return out;
}

Table ozonReport(const Table& sheet, int columnCount)
{
    Table rows;
    rows.reserve(sheet.size());
    for (const QStringList& r : sheet) {
        const QString first = r.value(0).trimmed();
        if (first.isEmpty())
            continue;
        // The period line goes so that the title row comes first; the loop below starts after it.
        if (first.contains(u"Период формирования отчета"_s) && r.value(1).trimmed().isEmpty())
            continue;
        rows.append(r);
    }
    if (rows.isEmpty() || (rows.size() == 1 && rows[0].value(1).isEmpty()))
        return {};
    const int columns = std::max(std::min(columnCount, kMaxColumns), 10);
    widen(rows, columns);
    narrow(rows, columns);
    if (columnCount == 9) {
        // 1 leaves for 7 before 6 comes into it, and only then is 6 free for 0. Column 9 is
        // padding in this layout, so the rows end up as withdrawals.
        move(rows, 7, 1);
        move(rows, 1, 6);
        move(rows, 6, 0);
        move(rows, 5, 2);
        empty(rows, {4, 3, 2});
    } else if (columnCount == 12) {
        move(rows, 7, 4);
        move(rows, 6, 0);
        move(rows, 5, 3);
        move(rows, 9, 2);
        empty(rows, {4, 3, 2});
        move(rows, 1, 8);
    }

    Table out;
    out.reserve(rows.size());
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QStringList& row = rows[i];
        if (row[Code].size() <= 4)
            continue;
        QString code = unescapeQuotes(row[Code]);
        if (!code.startsWith(u"01"_s))
            code.prepend(u"01"_s);
        row[Code] = code.left(31);
        row[Number] = QString::number(out.size() + 1);
        const QString date = row[ReceiptDate];
        if (date.size() > 9 && date.contains(u'-'))
            row[ReceiptDate] = isoToDotted(date);
        const QString operation = row[Operation].trimmed();
        if (operation.isEmpty() || operation == u"Продажа"_s)
            row[Operation] = u"Вывод из оборота"_s;
        // Column 8 may still hold something else from the sheet, such as the code in the 12-column
        // layout, so it is set outright.
        row[Price] = u"0,00"_s;
        out.append(std::move(row));
    }
    return out;
}

QStringList wbTitles()
{
    return {u"№"_s,         u"КИ (код идентификации)"_s,
            QString(),      QString(),
            QString(),      u"№ чека"_s,
            u"Дата чека"_s, u"№ ККТ"_s,
            u"Цена"_s,      u"Операция"_s,
            u"Страна"_s,    u"Валюта"_s};
}

QStringList ozonTitles(int columns)
{
    QStringList titles = wbTitles().mid(0, 10);
    while (titles.size() < columns)
        titles << QString();
    return titles.mid(0, columns);
}

QDate receiptDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.contains(u'-'))
        return QDate::fromString(isoToDotted(t), u"dd.MM.yyyy"_s);
    // Ten characters are enough for the date, so a time after it does no harm; a text that fits
    // neither form gives an invalid QDate for the caller to test.
    return QDate::fromString(t.left(10), u"dd.MM.yyyy"_s);
}

} // namespace ReportImport
