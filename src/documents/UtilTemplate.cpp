/*
 * Fills the rows of the utilisation template, reads a completed sheet back and checks the values
 * taken from it. The functions hold no shared state and pass plain lists. Codes and template rows
 * meet through the GTIN cut from each code, and parseDate decides for the other functions what
 * counts as a date. matchRows counts from the first row below the title, so the title row that
 * readRows puts first must be removed before its result is passed on.
 */
#include "documents/UtilTemplate.h"

#include "platform/Xlsx.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace UtilTemplate {

QStringList titles(bool chemistry)
{
    // Untitled columns still get an empty string, which keeps the list at kColumns entries.
    return {u"№"_s,
            u"ГТИН"_s,
            u"Дата производства"_s,
            u"Дата окончания срока годности"_s,
            chemistry ? u"Алкоголь%"_s : QString(),
            QString()};
}

// Codes with GTINs G2, G1, G2 give two rows: number 1 is G1 with column5 entry 1, and number 2 is
// G2 with entry 0, its first occurrence.
QList<QStringList> fillRows(const QStringList& codes, const QStringList& column5, const QString& produced,
                            const QString& expires, const QString& extra)
{
    // The first code of each GTIN, for its column 5.
    QHash<QString, int> first;
    first.reserve(codes.size());
    for (int i = 0; i < codes.size(); ++i) {
        const QString gtin = gtinOf(codes.at(i));
        if (!first.contains(gtin))
            first.insert(gtin, i);
    }
    QStringList gtins = first.keys();
    // A code of two characters or fewer yields an empty GTIN, which gets no row.
    gtins.removeAll(QString());
    // Hash keys come in no fixed order; sorting makes the row numbers repeatable.
    std::sort(gtins.begin(), gtins.end());

    QList<QStringList> rows;
    rows.reserve(gtins.size());
    for (int i = 0; i < gtins.size(); ++i) {
        const QString& gtin = gtins.at(i);
        const int code = first.value(gtin);
        // value() returns an empty string past the end, so column5 may be short or empty.
        rows.append({QString::number(i + 1), gtin, produced, expires, extra, column5.value(code)});
    }
    return rows;
}

// The patterns only split the text; QDate then rejects impossible days. "5.1.2026" is captured as
// 5, 1, 2026 and becomes 5 January. The ISO form needs two-digit months and days, and a time part
// is matched but dropped.
QDate parseDate(const QString& text)
{
    static const QRegularExpression dotted(
        u"^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})( [0-9]{2}:[0-9]{2}:[0-9]{2})?$"_s);
    static const QRegularExpression iso(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})(T[0-9]{2}:[0-9]{2}:[0-9]{2})?$"_s);
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = dotted.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

QString dateCell(const QString& text)
{
    const QDate date = parseDate(text);
    // This is a valid calendar date, so it has to be caught before the validity test below.
    if (date == QDate(1899, 12, 30))
        return QString();
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : text;
}

// Unlike dateCell, unreadable text is not passed through.
QString isoDate(const QString& text)
{
    const QDate date = parseDate(text);
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

// Cells are expected grouped by row, since a change of row number starts a new list. Sheet rows 0,
// 1 and 5 become entries 0, 1 and 2, so sheet numbering is not kept. The title entry exists even
// when the sheet has no cells.
QList<QStringList> readRows(const platform::XlsxSheet& sheet)
{
    // The title row, then only the rows that hold a cell: a workbook's empty rows carry
    // nothing, and the sheet's extent may run to Excel's last row.
    QList<QStringList> rows{QStringList(kColumns, QString())};
    int current = 0; // the sheet row of rows.last()
    for (const platform::XlsxCell& cell : sheet.cells) {
        // Skipped before the row test, so a row with cells only beyond the template's width adds
        // no entry.
        if (cell.col >= kColumns)
            continue;
        if (cell.row != current) {
            rows.append(QStringList(kColumns, QString()));
            current = cell.row;
        }
        QString text = cell.text;
        if (cell.row > 0 && (cell.col == 2 || cell.col == 3))
            text = dateCell(text);
        rows.last()[cell.col] = text;
    }
    return rows;
}

QList<int> matchRows(const QList<QStringList>& templateRows, const QStringList& codes)
{
    QHash<QString, int> byGtin;
    byGtin.reserve(templateRows.size());
    for (int i = 0; i < templateRows.size(); ++i) {
        QString gtin = templateRows.at(i).value(1).trimmed();
        // An empty key would otherwise match codes too short to hold a GTIN.
        if (gtin.isEmpty())
            continue;
        const bool digits =
            std::all_of(gtin.cbegin(), gtin.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // "4600000000001" has 13 digits and becomes "04600000000001", the form found inside a
        // code.
        if (digits && gtin.size() < 14)
            gtin = gtin.rightJustified(14, u'0');
        byGtin.insert(gtin, i); // a later row of the same GTIN wins
    }
    QList<int> match;
    match.reserve(codes.size());
    for (const QString& code : codes)
        match.append(byGtin.value(gtinOf(code), -1));
    return match;
}

// Production dates are reported before alcohol content. A cell of blanks counts as filled here;
// for a production date badDateMessage then refuses it.
QString missingMessage(const QStringList& produced, const QStringList& alcohol, bool chemistry)
{
    const auto anyEmpty = [](const QStringList& cells) {
        return std::any_of(cells.cbegin(), cells.cend(), [](const QString& s) { return s.isEmpty(); });
    };
    if (anyEmpty(produced))
        return u"Не для всех кодов заполнена дата производства\r\nПроверьте таблицу и загрузите "
               u"исправленный шаблон"_s;
    if (chemistry && anyEmpty(alcohol))
        return u"Не для всех кодов заполнено содержание спирта\r\nПроверьте таблицу и загрузите "
               u"исправленный шаблон"_s;
    return QString();
}

QString badDateMessage(const QStringList& produced, const QStringList& expires)
{
    const auto bad = [](const QString& text, bool mayBeEmpty) {
        return !(mayBeEmpty && text.trimmed().isEmpty()) && !parseDate(text).isValid();
    };
    // The longer list sets the number of rows, and a missing entry reads as empty: refused as a
    // production date, accepted as an expiry date. Within a row the production date is tested
    // first, and index 2 is reported as row 3.
    for (qsizetype r = 0; r < std::max(produced.size(), expires.size()); ++r) {
        QString what, text;
        if (bad(produced.value(r), false)) {
            what = u"дата производства"_s;
            text = produced.value(r);
        } else if (bad(expires.value(r), true)) {
            what = u"дата окончания срока годности"_s;
            text = expires.value(r);
        } else {
            continue;
        }
        return u"Неверная "_s + what + u" в строке "_s + QString::number(r + 1) + u": \""_s + text +
               u"\"\r\nДата указывается как дд.мм.гггг или гггг-мм-дд\r\nПроверьте таблицу и загрузите "
               u"исправленный шаблон"_s;
    }
    return QString();
}

} // namespace UtilTemplate
