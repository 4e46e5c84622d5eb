/*
 * Recognises an acceptance act or a buyout notice in a sheet of plain text cells and turns its
 * goods into grid rows or UPD lines. Either document takes two steps: a recognising function scans
 * the first rows for marker texts and returns what it found with the positions, then a reading
 * function uses those positions to reach the goods. The positions must therefore come from the
 * same sheet. No result is kept between calls, and the sheet passed in stays unchanged.
 */
#include "marketplaces/ReportActs.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ReportActs {

namespace {

int headRows(const Table& sheet)
{
    return int(std::min<qsizetype>(sheet.size(), kHeadRows));
}

// asprintf writes a point whatever the locale, so one replacement sets the separator: 12.5 with a
// comma gives "12,50".
QString money(double value, QChar separator)
{
    return QString::asprintf("%.2f", value).replace(u'.', separator);
}

// A date of the act's second line: the day in quotes, the month and the year
// separated by blanks, or already dd.mm.yyyy.
QDate actDate(QString text, const QDate& today)
{
    const auto dropAt = [&text](int pos, const QString& what) {
        if (text.mid(pos, what.size()) == what)
            text.remove(pos, what.size());
    };
    // The opening quote goes first, because only then does the closing one stand at position 2:
    // "05" 03 2024 loses its first quote, then its second, and the loop below turns 05 03 2024
    // into 05.03.2024. The second pair does the same for quotes still written as HTML entities.
    dropAt(0, u"\""_s);
    dropAt(2, u"\""_s);
    dropAt(0, u"&#34;"_s);
    dropAt(2, u"&#34;"_s);
    for (int pos : {2, 5})
        if (text.size() > pos && text.at(pos) == u' ')
            text[pos] = u'.';
    // Only ten characters are read, so text after the year does not matter; a month written as a
    // word does not parse and gives `today`.
    const QDate d = QDate::fromString(text.left(10), u"dd.MM.yyyy"_s);
    return d.isValid() ? d : today;
}

} // namespace

// The title, the buyer and the code column are searched independently, each up to its first match,
// so the caller can tell an act without codes from a sheet that is no act. A sheet of 12 rows or
// fewer returns with nothing set.
Act recogniseAct(const Table& sheet, const QDate& today)
{
    Act act;
    if (sheet.size() <= 12)
        return act;
    const int rows = headRows(sheet);
    int titleRow = -1;
    for (int r = 0; r < rows && titleRow < 0; ++r)
        for (const QString& c : sheet[r])
            if (c.contains(u"Акт приемки товара"_s)) {
                titleRow = r;
                const qsizetype mark = c.indexOf(u'№');
                // Skips the sign and the blank after it: "№ 123" gives "123". A title without the
                // sign gets the number "1".
                act.number = mark < 0 ? u"1"_s : c.mid(mark + 2).trimmed();
                break;
            }
    act.title = titleRow >= 0;
    if (act.title) {
        act.date = today;
        if (titleRow + 1 < sheet.size()) {
            QString last;
            for (const QString& c : sheet[titleRow + 1])
                if (!c.trimmed().isEmpty())
                    last = c.trimmed();
            if (!last.isEmpty())
                act.date = actDate(last, today);
        }
    }
    for (int r = 0; r < rows && !act.buyer; ++r)
        for (const QString& c : sheet[r])
            if (c.contains(kWbInn) || c.contains(kRvbInn)) {
                act.buyer = true;
                const bool wb = c.contains(kWbInn);
                act.buyerInn = wb ? kWbInn : kRvbInn;
                act.buyerName = wb ? kWbName : kRvbName;
                break;
            }
    for (int r = 0; r < rows && act.kizColumn < 0; ++r)
        for (int c = 0; c < sheet[r].size(); ++c)
            if (sheet[r][c].startsWith(u"КИЗ"_s)) {
                act.kizColumn = c;
                act.kizRow = r;
                break;
            }
    return act;
}

// Works on a copy: each row is made exactly 12 cells wide, which keeps the fixed indexes below
// valid for short rows, then its columns are moved to the grid's places and its code is
// normalised.
ActRows actRows(const Table& sheet, int columnCount, int kizColumn, int kizRow, const QString& group)
{
    Table rows = sheet;
    for (QStringList& r : rows) {
        while (r.size() < 12)
            r.append(QString());
        r.erase(r.begin() + 12, r.end());
    }
    const int k = kizColumn;
    // The pairs are {to, from} and their order matters: column 1 waits in 11 while the code takes
    // its place, and lands in 5 only after 5 has gone to 7. With the code in column 6, column 6
    // goes to 1, 7 to 2 and 8 stays; on a sheet of 9 columns, 7 goes to both 2 and 8.
    const std::pair<int, int> moves[] = {{11, 1}, {1, k}, {2, k + 1}, {8, columnCount == 9 ? k + 1 : k + 2},
                                         {10, 3}, {7, 5}, {6, 4},     {5, 11}};
    // A move out of the grid ends the moves; the act is read as far as they got.
    bool moved = true;
    for (const auto& [to, from] : moves) {
        if (from < 0 || from >= 12) {
            moved = false;
            break;
        }
        for (QStringList& r : rows)
            r[to] = r[from];
    }
    if (moved)
        for (QStringList& r : rows)
            for (int c : {4, 3, 11})
                r[c].clear();

    const int length = group == u"radio"_s || group == u"gadgets"_s ? 38 : group == u"chemistry"_s ? 24 : 31;
    ActRows out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList& r = rows[i];
        // Without a code, the text from beside the code column is taken if it has the length of a
        // package code; a quantity that landed there is too short to pass.
        if (r[1].trimmed().isEmpty()) {
            const QString package = r[2].trimmed();
            if (package.size() == 18 || package.size() == 20)
                r[1] = package;
        }
        QString code = r[1].trimmed();
        // Entities are replaced before the length is measured, since each would count as five
        // characters instead of one.
        code.replace(u"&#39;"_s, u"'"_s, Qt::CaseInsensitive);
        code.replace(u"&#34;"_s, u"\""_s, Qt::CaseInsensitive);
        // Lengths 24, 31 and 38 stay whatever the group; other codes are cut to the group's
        // length. By default 85 characters become 31, while 38 stay 38.
        if (code.size() != 24 && code.size() != 31 && code.size() != 38 && code.size() > length)
            code.truncate(length);
        r[1] = code;
        r[2].clear();
        // The titles row names the code column "КИЗ": it is no code.
        if (i == 0 || i <= kizRow || r[0].trimmed().isEmpty() || code.isEmpty())
            continue;
        if (code.contains(u"#wi01;"_s)) {
            ++out.unmarked;
            continue;
        }
        out.packages = out.packages || code.size() == 18 || code.size() == 20;
        r[0] = QString::number(out.rows.size() + 1);
        out.rows.append(std::move(r));
    }
    return out;
}

// A notice needs its title, a first cell with "Итого:" anywhere in the sheet and a header row near
// the top. `found` is set last, so number and date may be filled although it is false.
Notice recogniseNotice(const Table& sheet, const QDate& today)
{
    Notice n;
    if (sheet.size() <= 12)
        return n;
    const int rows = headRows(sheet);
    QString title;
    for (int r = 0; r < rows && title.isEmpty(); ++r)
        for (const QString& c : sheet[r])
            if (c.contains(u"УВЕДОМЛЕНИЕ О ВЫКУПЕ"_s)) {
                title = c;
                break;
            }
    if (title.isEmpty())
        return n;
    // From "№123 от 2024-05-06" the rest is "123 от 2024-05-06": the number is "123", and the date
    // starts 4 characters after the blank before "от". Without the sign indexOf gives -1, and the
    // whole title is taken.
    QString rest = title.mid(title.indexOf(u'№') + 1);
    n.date = today;
    const qsizetype from = rest.indexOf(u" от"_s);
    if (from >= 0) {
        n.number = rest.left(from);
        const QString date = rest.mid(from + 4);
        if (date.size() == 10) {
            const QDate d = QDate::fromString(date, u"yyyy-MM-dd"_s);
            if (d.isValid())
                n.date = d;
        }
    } else {
        n.number = rest;
    }
    const bool total = std::any_of(sheet.cbegin(), sheet.cend(),
                                   [](const QStringList& r) { return r.value(0).contains(u"Итого:"_s); });
    if (!total)
        return n;
    for (int r = 0; r < rows && n.headerRow < 0; ++r)
        if (std::any_of(sheet[r].cbegin(), sheet[r].cend(),
                        [](const QString& c) { return c.contains(u"Сумма выкупа"_s); }))
            n.headerRow = r;
    n.found = n.headerRow >= 0;
    return n;
}

double vatWithin(double sum, const QString& rate)
{
    static const QRegularExpression percent(u"^\\s*(\\d{1,2})\\s*%\\s*$"_s);
    const auto m = percent.match(rate);
    if (!m.hasMatch())
        return 0;
    const double r = m.captured(1).toDouble();
    return sum * r / (100 + r);
}

// A sum of "1 200,00" at "20%" for 2 pieces gives VAT 200, cost 1000 and price 500. A sum that is
// no number leaves these three at zero, but the line is still added.
QList<UpdLine> noticeLines(const Table& sheet, int headerRow, const QString& rate, QChar separator)
{
    QList<UpdLine> lines;
    for (qsizetype i = headerRow + 1; i < sheet.size(); ++i) {
        const QStringList& r = sheet[i];
        if (r.value(0) == u"Итого:"_s)
            break;
        UpdLine l;
        bool ok = false;
        const int number = r.value(0).trimmed().toInt(&ok);
        l.number = QString::number(ok ? number : 0);
        l.code = r.value(1);
        l.name = r.value(2) + u' ' + r.value(1);
        l.quantity = r.value(3);
        l.rate = rate.isEmpty() ? r.value(5) : rate;
        QString sum = r.value(4);
        sum.replace(u'.', separator);
        sum.replace(u',', separator);
        sum.remove(u' ');
        sum.remove(QChar(0xA0));
        l.sum = sum;
        bool sumOk = false;
        const double s = QString(sum).replace(separator, u'.').toDouble(&sumOk);
        const double vat = sumOk ? vatWithin(s, l.rate) : 0;
        const double cost = sumOk ? s - vat : 0;
        bool qtyOk = false;
        const double qty = l.quantity.trimmed().replace(u',', u'.').toDouble(&qtyOk);
        l.vat = money(vat, separator);
        l.cost = money(cost, separator);
        // The price is net of VAT; a zero or unreadable quantity gives 0 instead of a division by
        // zero.
        l.price = money(qtyOk && qty != 0 ? cost / qty : 0, separator);
        lines.append(l);
    }
    return lines;
}

} // namespace ReportActs
