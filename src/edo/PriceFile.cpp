/*
 * Changes prices and rates of UPD lines in memory, and moves prices in and out through text and
 * xlsx files. Prices live in the cells as text: they are parsed, calculated and written back with
 * two decimals, so one call after another must use the same separator. ReadTextLines supplies the
 * rows for ApplyTextPrices, while ApplySheetPrices takes a sheet already loaded. Both edit the
 * lines in place and return indices into the caller's vector, which hold only while its order is
 * unchanged.
 */
#include "edo/PriceFile.h"

#include "edo/UpdLines.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace PriceFile {

namespace {

QString& cell(UpdLine& line, int col)
{
    return line[size_t(col)];
}

QString decimal(QString text, QChar sep)
{
    text.replace(u'.', sep);
    text.replace(u',', sep);
    return text;
}

} // namespace

bool IsZeroPrice(const QString& text, QChar sep)
{
    // Compares text, not value: "0" or "0.000" does not count as zero here.
    return text == u"0.00" || text == u"0,00" || text == UpdLines::zero(sep);
}

QString NormalisePrice(const QString& text, QChar sep)
{
    const auto n = UpdLines::number(decimal(text, sep), sep);
    return n ? UpdLines::money(*n, sep) : UpdLines::zero(sep);
}

void SetOnePrice(std::vector<UpdLine>& lines, const QString& price, bool onlyZero, QChar sep)
{
    const QString p = NormalisePrice(price, sep);
    // Only the price cell is written; cost and total are left as they were.
    for (UpdLine& line : lines)
        if (!onlyZero || IsZeroPrice(cell(line, colPrice), sep))
            cell(line, colPrice) = p;
}

void CutPrices(std::vector<UpdLine>& lines, int percent, QChar sep)
{
    // Returning early also keeps the price texts exactly as typed, with no reformatting to two
    // decimals.
    if (percent == 0)
        return;
    for (UpdLine& line : lines) {
        // A price that does not parse counts as 0 and is skipped. 200 cut by 15 gives 200 - 200 *
        // 15 / 100 = 170; a negative percent raises the price, so -10 gives 220.
        const long double price = UpdLines::number(cell(line, colPrice), sep).value_or(0);
        if (price > 0)
            cell(line, colPrice) = UpdLines::money(price - price * percent / 100, sep);
    }
}

void SetRate(std::vector<UpdLine>& lines, const QString& rate, bool included)
{
    for (UpdLine& line : lines) {
        cell(line, colRate) = rate;
        cell(line, colVatIncluded) = included ? u"1"_s : u"0"_s;
    }
}

bool ReadTextLines(const QString& path, QStringList& out)
{
    QByteArray bytes;
    // On failure out is left untouched.
    if (!platform::readFileAtMost(path, kMaxTextBytes, bytes))
        return false;
    QString text = platform::fromCp1251(bytes);
    // The pair must go first: replacing a lone carriage return earlier would turn each Windows
    // line end into two breaks and add blank lines.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    out = text.split(u'\n');
    // A final line break leaves one empty entry after the split, as does an empty file; only that
    // one is dropped.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return true;
}

std::vector<int> ApplyTextPrices(std::vector<UpdLine>& lines, const QStringList& text, QChar sep)
{
    std::vector<int> priced;
    for (size_t i = 0; i < lines.size(); ++i) {
        UpdLine& line = lines[i];
        QString gtin = cell(line, colGtin);
        // Only one zero is removed: "04601234567890" becomes "4601234567890", which is found in a
        // row written with or without the leading zero.
        if (gtin.startsWith(u'0'))
            gtin.remove(0, 1);
        // A line without a GTIN would match every text line.
        if (gtin.isEmpty())
            continue;
        for (const QString& t : text) {
            if (!t.contains(gtin))
                continue;
            const qsizetype semi = t.indexOf(u';');
            const QString after = semi < 0 ? QString() : t.mid(semi + 1);
            if (semi >= 0 && !after.trimmed().isEmpty()) {
                cell(line, colPrice) = NormalisePrice(after.trimmed(), sep);
                if (cell(line, colQty).isEmpty())
                    cell(line, colQty) = u"1"_s;
                // The price is read back from its cell, so cost uses the rounded price: 12,50
                // times 3 gives 37,50.
                const auto p = UpdLines::number(cell(line, colPrice), sep);
                const auto q = UpdLines::number(cell(line, colQty), sep);
                if (p && q) {
                    cell(line, colCost) = UpdLines::money(*p * *q, sep);
                    cell(line, colTotal) = cell(line, colCost);
                } else {
                    // With no usable number there is no cost to work out, so the price just
                    // written goes back to zero. The line's index is still returned.
                    cell(line, colPrice) = UpdLines::zero(sep);
                    cell(line, colCost) = UpdLines::zero(sep);
                }
                priced.push_back(int(i));
            }
            // The first row that contains the GTIN settles the line, even if it carried no price;
            // later rows are not tried.
            break;
        }
    }
    return priced;
}

std::vector<int> ApplySheetPrices(std::vector<UpdLine>& lines, const platform::XlsxSheet& sheet, QChar sep)
{
    std::vector<int> changed;
    // Row 0 holds the titles.
    for (int r = 1; r < sheet.rowCount; ++r) {
        const QString gtin = sheet.cell(r, 1);
        if (gtin.isEmpty())
            continue;
        // The GTIN must match whole, leading zero included, unlike in the text file. A GTIN
        // repeated in the sheet changes the same line again and adds its index again.
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const UpdLine& l) { return l[colGtin] == gtin; });
        if (found == lines.end())
            continue;
        UpdLine& line = *found;
        // Pairs of sheet column and line column. They must stay in step with the row order in
        // WriteTemplateXlsx, whose files are read back here.
        const std::pair<int, int> map[] = {
            {0, colPrice}, {2, colName}, {3, colCode}, {4, colArticle}, {5, colOzonId}};
        for (const auto& [from, to] : map)
            if (const QString v = sheet.cell(r, from); !v.isEmpty())
                cell(line, to) = v;
        // Runs even when the sheet gave no price, so an existing price is brought to two decimals
        // as well.
        cell(line, colPrice) = NormalisePrice(cell(line, colPrice), sep);
        changed.push_back(int(found - lines.begin()));
    }
    return changed;
}

QStringList TemplateTextLines(const std::vector<UpdLine>& lines)
{
    QStringList out;
    for (const UpdLine& line : lines)
        out << line[colGtin] + u";"_s;
    return out;
}

std::array<int, 6> TemplateColumnWidths(const TemplateWidths& w)
{
    std::array<int, 6> out;
    // Negative widths become 0. Only columns B and C keep anything from this copy; the others are
    // set below.
    for (int c = 0; c < 6; ++c)
        out[size_t(c)] = std::max(0, w.col[c]);
    out[0] = 80;
    // A width under 40 is replaced, not raised to 40: 39 becomes 80, while 40 stays 40. Column D
    // follows the same rule.
    if (out[1] < 40)
        out[1] = 80;
    out[2] = std::max(out[2], 160);
    out[3] = w.productCode < 40 ? 80 : w.productCode;
    out[4] = std::max(w.article, 90);
    out[5] = std::max(w.ozonId, 90);
    return out;
}

bool WriteTemplateXlsx(const QString& path, const QString& gtinTitle, const TemplateWidths& widths,
                       const std::vector<UpdLine>& lines, QString* error)
{
    platform::XlsxWriter book;
    const int title = book.addStyle({true, true, true});
    const int data = book.addStyle({false, false, true});
    book.addSheet(u"Цены на товары"_s);
    const std::array<int, 6> w = TemplateColumnWidths(widths);
    for (int c = 0; c < 6; ++c)
        book.setColumnWidthPixels(c, w[size_t(c)]);
    book.setLandscape();
    book.setPaperSize(9);
    book.setCompany(u"Textorian"_s);
    // The same limit of 40 as in TemplateColumnWidths: when the grid column is too narrow, its
    // title gives way to a fixed one.
    book.appendRow({u"Цена без НДС"_s, widths.col[1] < 40 ? u"ГТИН"_s : gtinTitle, u"Наименование"_s,
                    u"Код товара"_s, u"Артикул"_s, u"Id Озон"_s},
                   title);
    for (const UpdLine& line : lines)
        book.appendRow(
            {QString(), line[colGtin], line[colName], line[colCode], line[colArticle], line[colOzonId]},
            data);
    return book.save(path, error);
}

} // namespace PriceFile
