/*
 * Does the arithmetic and ordering for the goods lines of a UPD, whose cells are text. Amounts are
 * parsed by number(), calculated as long double and written back by money() rounded to hundredths,
 * and later steps read the rounded cell again so that the printed figures agree. Callers must pass
 * the decimal separator the cells were written with, otherwise fractions do not parse. Sorting
 * yields a list of indexes, which SortGrid applies to the grid.
 */
#include "edo/UpdLines.h"

#include "platform/Cp1251.h"
#include "platform/StringGrid.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace UpdLines {

// Accepts the text only if it is a number from end to end. With a comma as separator "12,5" gives
// 12.5, while "12.5", "1 234,50" and an empty text give nothing.
std::optional<long double> number(const QString& text, QChar sep)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (n == 0 || n > 64)
        return std::nullopt;
    QByteArray plain; // the text in C notation for strtold
    if (t[i] == u'+' || t[i] == u'-')
        plain += char(t[i++].unicode());
    int digits = 0;
    // isDigit() also accepts digits of other scripts, which would be damaged by the cast to char;
    // the limit of 128 keeps ASCII ones.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        plain += char(t[i++].unicode());
        ++digits;
    }
    if (i < n && t[i] == sep) {
        plain += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            plain += char(t[i++].unicode());
            ++digits;
        }
    }
    // Digits are counted on both sides of the separator, so ",5" and "5," pass but a lone sign or
    // separator does not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            plain += char(t[i++].unicode());
        int expDigits = 0;
        // A fifth exponent digit stays unread and is refused by the end check below.
        while (i < n && t[i].isDigit() && t[i].unicode() < 128 && expDigits < 4) {
            plain += char(t[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    const long double v = std::strtold(plain.constData(), nullptr);
    // An exponent such as 1e9999 fits the syntax but overflows to infinity.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

// The value in hundredths, rounded half away from zero on its decimal value: the
// binary noise below the ninth decimal is cut off first, so 1.005 counts as 1.005.
long double cents(long double value)
{
    // A scaled value of 100.4999999999 snaps to 100.5 and then rounds to 101, which is written as
    // 1,01.
    const long double scaled = value * 100.0L;
    const long double snapped = std::round(scaled * 1.0e7L) / 1.0e7L;
    return std::round(snapped);
}

QString formatCents(long double c, QChar sep, bool grouped)
{
    if (!std::isfinite(c))
        return u"0"_s + sep + u"00"_s;
    const bool negative = c < 0;
    // Padding to three digits leaves at least one before the separator: 5 hundredths become "005"
    // and then "0,05". The sign is put back last, so padding and grouping see digits only.
    const QString digits = QString::number(double(std::fabs(c)), 'f', 0).rightJustified(3, u'0');
    QString whole = digits.left(digits.size() - 2);
    if (grouped) {
        // Works from the right, so an insertion does not shift the places still to come: 1234567
        // is split at 4 and then at 1.
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, kThousandSeparator);
    }
    const QString text = whole + sep + digits.right(2);
    return negative ? u"-"_s + text : text;
}

} // namespace

QString money(long double value, QChar sep)
{
    return formatCents(cents(value), sep, false);
}

QString moneyGrouped(long double value, QChar sep)
{
    return formatCents(cents(value), sep, true);
}

QString zero(QChar sep)
{
    return u"0"_s + sep + u"00"_s;
}

// The text must match exactly; any other rate text, even one with a blank added, counts as 0 and
// yields no VAT.
int rateFactor(const QString& rate)
{
    if (rate == u"5%")
        return 5;
    if (rate == u"7%")
        return 7;
    if (rate == u"10%")
        return 10;
    if (rate == u"22%")
        return 22;
    return 0;
}

// Recalculates a line from its price and quantity and returns a message when the price without VAT
// cannot be found. A line with either cell blank is left untouched; one with unreadable text gets
// zero amounts.
std::optional<QString> PereshetNDS(UpdLine& line, bool vikupWB, QChar sep)
{
    if (line[colPrice].trimmed().isEmpty() || line[colQty].trimmed().isEmpty())
        return std::nullopt;
    const auto price = number(line[colPrice], sep);
    const auto qty = number(line[colQty], sep);
    if (price && qty) {
        // The price is rounded first, so the cost follows from the price shown: 1,234 for 100
        // pieces becomes 1,23 and 123,00, not 123,40.
        line[colPrice] = money(*price, sep);
        const long double cost = *number(line[colPrice], sep) * *qty;
        line[colCost] = money(cost, sep);
        line[colTotal] = line[colCost];
    } else {
        line[colPrice] = zero(sep);
        line[colCost] = zero(sep);
        line[colTotal] = zero(sep);
    }
    const long double factor = rateFactor(line[colRate]);
    // Here the price includes VAT, which is taken out of the total. For 2 pieces at 110 and 10%
    // the total is 220,00, the VAT 220 * 10 / 110 = 20,00, the cost 200,00 and the price becomes
    // 100,00.
    if (vikupWB || line[colVatIncluded] == u"1") {
        const long double total = number(line[colTotal], sep).value_or(0);
        const long double vat = total * factor / (100 + factor);
        line[colVat] = money(vat, sep);
        const long double cost = total - vat;
        line[colCost] = money(cost, sep);
        if (!qty || *qty == 0)
            return u"Цена без НДС не рассчитана: количество в строке равно нулю или не является числом"_s;
        line[colPrice] = money(cost / *qty, sep);
        return std::nullopt;
    }
    // Here VAT is added on top: 3 pieces at 100 with 10% give a cost of 300,00, VAT of 30,00 and a
    // total of 330,00.
    const long double base = number(line[colCost], sep).value_or(0);
    line[colVat] = money(base * factor / 100, sep);
    const long double total = number(line[colCost], sep).value_or(0) + number(line[colVat], sep).value_or(0);
    line[colTotal] = money(total, sep);
    return std::nullopt;
}

// Blank cells add nothing, while a filled cell that is not a number ends the summing, so the
// totals hold what was added up to it. The line count still covers the whole table.
Totals CalkSumm(std::vector<UpdLine>& lines, QChar sep)
{
    long double all = 0, nds = 0, noNds = 0;
    for (UpdLine& line : lines) {
        if (!line[colTotal].trimmed().isEmpty()) {
            const auto v = number(line[colTotal], sep);
            if (!v)
                break;
            all += *v;
        }
        if (!line[colVat].trimmed().isEmpty()) {
            const auto v = number(line[colVat], sep);
            if (!v)
                break;
            nds += *v;
        }
        // A blank cost is worked out and stored in the caller's line, as zero if price or quantity
        // is missing.
        if (line[colCost].trimmed().isEmpty()) {
            long double cost = 0;
            if (!line[colPrice].trimmed().isEmpty() && !line[colQty].trimmed().isEmpty()) {
                const auto p = number(line[colPrice], sep);
                const auto q = number(line[colQty], sep);
                if (p && q)
                    cost = *p * *q;
            }
            line[colCost] = money(cost, sep);
        }
        if (!line[colCost].trimmed().isEmpty()) {
            const auto v = number(line[colCost], sep);
            if (!v)
                break;
            noNds += *v;
        }
    }
    return Totals{money(all, sep), money(nds, sep), money(noNds, sep), int(lines.size())};
}

// A null QChar means the key is dropped. In amount cells both comma and dot become the separator,
// once per cell: with a comma, "12" and a dot give a comma, but "12,5" accepts no second one.
QChar filterKey(int col, QChar key, const QString& cellText, QChar sep)
{
    switch (col) {
    case colNom:
    case colGtin:
    case colRate:
    case colKiz:
        return QChar();
    case colQty:
    case colPrice:
    case colCost:
    case colVat:
    case colTotal:
        if (key == u'\b' || (key >= u'0' && key <= u'9'))
            return key;
        if (key == u',' || key == u'.')
            return cellText.contains(sep) ? QChar() : sep;
        return QChar();
    default:
        return key;
    }
}

std::vector<int> SortOrder(const std::vector<UpdLine>& lines, int col, int mode)
{
    // Mode 0 or a column outside 1..14 sorts by line number, padded to 8 digits so that 2 comes
    // before 10.
    const bool byColumn = mode != 0 && col > 0 && col < kUpdColumns;
    // Each line is compared as its key, "@" and the whole line, in one piece: a name
    // followed by a blank, a digit or a sign thus sorts before the bare name. The lines
    // are put back by index, so an "@" inside a cell never cuts one.
    std::vector<QByteArray> keys(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const UpdLine& line = lines[i];
        const QStringList cells(line.begin(), line.end());
        keys[i] = platform::toCp1251((byColumn ? line[size_t(col)] : line[colNom].rightJustified(8, u'0')) +
                                     u'@' + cells.join(u'\n'));
    }
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = mode == 2;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int r = keys[size_t(a)].compare(keys[size_t(b)]);
        // Descending order flips the comparison instead of negating it: equal keys must compare
        // false both ways, and they keep their order.
        return descending ? r > 0 : r < 0;
    });
    return order;
}

// A blank stored name or a zero or unreadable stored price keeps the line's own value, but the
// rate is always replaced. The cost is renewed here; the VAT and total cells are not.
void ApplyStored(UpdLine& line, const QString& name, const QString& price, const QString& sno, QChar sep)
{
    if (!name.trimmed().isEmpty() && name != line[colName])
        line[colName] = name;
    if (const auto p = number(price, sep); p && *p != 0)
        line[colPrice] = money(*p, sep);
    line[colRate] = sno;
    const auto p = number(line[colPrice], sep);
    const auto q = number(line[colQty], sep);
    line[colCost] = money(p && q ? *p * *q : 0, sep);
}

} // namespace UpdLines

namespace EDO_OUT {

// Copies the rows before writing, since each write overwrites a row that may still be needed.
// Index i goes to grid row i + 1, below the titles.
void SortGrid(platform::StringGrid& grid, int col, int mode)
{
    const int columns = std::min(grid.ColCount(), int(kUpdColumns));
    std::vector<UpdLine> rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        UpdLine line;
        for (int c = 0; c < columns; ++c)
            line[size_t(c)] = grid.Cells(c, r);
        rows.push_back(line);
    }
    const std::vector<int> order = UpdLines::SortOrder(rows, col, mode);
    grid.beginUpdate();
    for (size_t i = 0; i < order.size(); ++i)
        for (int c = 0; c < columns; ++c)
            grid.setCells(c, int(i) + 1, rows[size_t(order[i])][size_t(c)]);
    grid.endUpdate();
}

} // namespace EDO_OUT
