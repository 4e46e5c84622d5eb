/*
 * Turns warehouse answers, product information, marking codes, workbook sheets and GTIN files into
 * plain rows, and writes rows out as a workbook. Most functions take their input as values and
 * return new ones; FillSkladOsu is the exception and rewrites the grid it is given. On the
 * warehouse path RequestWarehouseBalance fetches the answer, ParseBalances turns it into rows for
 * the caller's grid, gtinsOf reads the GTINs back from that grid, and FillSkladOsu merges the
 * product information into it. Failures go back as return values or flags, so the wording of
 * messages is left to the caller.
 */
#include "documents/VolumeSort.h"

#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "platform/Cp1251.h"
#include "platform/DelimitedText.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <QFile>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::jsontext::member;
using platform::jsontext::text;

namespace VolumeSort {

namespace {

const QChar kCurlyQuote(0x201D);

// The reasons shared by the groups that have more than the stock correction. reasonsOf appends the
// group's own reasons after them, so this order is the order the caller gets.
QStringList commonReasons()
{
    return {u"Использование для собственных нужд"_s,
            u"Использование для производственных целей"_s,
            u"Безвозмездная передача"_s,
            u"Продажа по сделке с государственной тайной"_s,
            u"Продажа по государственному (муниципальному) контракту"_s,
            u"Экспорт за пределы стран ЕАЭС"_s,
            u"Трансграничная продажа в страны ЕАЭС"_s,
            u"Утрата"_s,
            u"Уничтожение"_s,
            u"Конфискация"_s,
            u"Другое"_s,
            u"Утилизация"_s};
}

// A product information value as the grid shows it: a text as it stands, a number
// or a yes/no as written.
QString infoText(const nlohmann::json& value, bool yesNo)
{
    const QString t = text(value);
    // Only yes/no columns are translated, so a brand that happens to read "true" stays as it is.
    return yesNo ? BoolToRus(t) : t;
}

void saveRows(const QList<QStringList>& rows, const QList<int>& widths, const QString& path, QString* error,
              bool& ok)
{
    platform::XlsxWriter book;
    const int header = book.addStyle({true, true, true});
    const int data = book.addStyle({false, false, true});
    book.addSheet(u"Список ГТИН"_s);
    book.setPaperSize(9);
    book.setLandscape();
    // A hidden grid column has the width -1. It is written as 0 here, while its cells are still
    // saved, because the rows are not filtered by width.
    for (int c = 0; c < widths.size(); ++c)
        book.setColumnWidthPixels(c, std::max(0, widths[c]));
    for (int r = 0; r < rows.size(); ++r)
        book.appendRow(rows[r], r == 0 ? header : data);
    ok = book.save(path, error);
}

} // namespace

// The three lists are meant to be disjoint; the first match wins. An unlisted group gets the 12
// common reasons, "milk" 13 with the expiry, "softdrinks" 14 with the expiry and the stock
// correction, and "bio" the stock correction alone.
QStringList reasonsOf(const QString& kodTG)
{
    static const QStringList withBoth{u"softdrinks"_s, u"petfood"_s, u"vegetableoil"_s};
    static const QStringList withExpiry{u"conserve"_s, u"milk"_s, u"seafood"_s, u"chemistry"_s};
    static const QStringList correctionOnly{u"bio"_s, u"antiseptic"_s};
    if (correctionOnly.contains(kodTG))
        return {u"Корректировка остатков (ОСУ)"_s};
    QStringList reasons = commonReasons();
    if (withBoth.contains(kodTG))
        reasons << u"Истечение срока годности"_s << u"Корректировка остатков (ОСУ)"_s;
    else if (withExpiry.contains(kodTG))
        reasons << u"Истечение срока годности"_s;
    return reasons;
}

QString BoolToRus(const QString& value)
{
    // The comparison is exact, so "True" or an empty text passes through unchanged.
    if (value == u"true")
        return u"ДА"_s;
    if (value == u"false")
        return u"НЕТ"_s;
    return value;
}

// Entry i belongs to grid column kFirstInfo + i, so the 15 entries fill columns 3 to 17 and a new
// one also needs a larger kLastInfo. "name" has to stay first: FillSkladOsu takes a filled column
// 3 as the sign that a row was matched.
const std::vector<InfoColumn>& infoColumns()
{
    static const std::vector<InfoColumn> columns{
        {"name", u"Наименование"_s, false},
        {"brand", u"Товарный знак"_s, false},
        {"packageType", u"Тип упаковки"_s, false},
        {"volumeWeight", u"Объем"_s, false},
        {"productType", u"Тип продукта"_s, false},
        {"structure", u"Состав"_s, false},
        {"nameFruitVegetable", u"Фрукты / овощи"_s, false},
        {"exciseProductCode", u"Подакцизность"_s, false},
        {"babyFoodProduct", u"Для детского питания"_s, true},
        {"isTonicDrink", u"Энергетики"_s, true},
        {"packMaterial", u"Материал упаковки"_s, false},
        {"packageCharacteristic", u"Характеристика упаковки"_s, false},
        {"tnVedCode10", u"Код ТН ВЭД"_s, false},
        {"carbohydratesAmount", u"Углеводы г/100 мл"_s, false},
        {"country", u"Страна"_s, false},
    };
    return columns;
}

Answer RequestWarehouseBalance(const QString& token)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.Headers << u"Authorization: Bearer "_s + token;
    // The answer is logged below; the request is not.
    http.Log = false;
    Answer a;
    // Returning here leaves the code at 0, which sbSkladOSUClick tests before it looks at the HTTP
    // status.
    if (!http.HTTPMethod(u"POST"_s, Hosts::TrueApi() + u"/api/v3/true-api/warehouse/balance"_s))
        return a;
    a.code = http.ResultCode;
    a.text = http.ResponseText();
    a.headers = http.ResultHeaders;
    if (SUZ_Unit::LogEnabled()) {
        SUZ_Unit::printlog(a.headers.join(u"\r\n"_s), false);
        SUZ_Unit::printlog(a.text, false);
    }
    return a;
}

Balances ParseBalances(const QString& answer)
{
    Balances b;
    const auto doc = platform::jsontext::parse(answer);
    if (!doc || !doc->is_object())
        return b;
    // Set before the array is looked for, so that "{}" counts as an empty warehouse and not as an
    // unreadable answer.
    b.readable = true;
    const nlohmann::json& list = member(*doc, "balances");
    if (!list.is_array())
        return b;
    b.rows.reserve(list.size());
    for (const nlohmann::json& e : list)
        b.rows.push_back({text(e, "quantity"), text(e, "gtin")});
    return b;
}

// An answer that is not JSON gives an empty text, so the caller's message then shows the status
// code alone.
QString ErrorMessage(const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    return doc ? text(*doc, "error_message") : QString();
}

QStringList gtinsOf(const platform::StringGrid& grid)
{
    QStringList gtins;
    // Grid row r becomes entry r - 1. Blank and repeated GTINs are passed on as they are.
    for (int r = 1; r < grid.RowCount(); ++r)
        gtins << grid.Cells(kGtin, r);
    return gtins;
}

// Works in passes: blank the names, write the information of each matching product, keep the rows
// that now have a name, then size and title the columns. A product without a name therefore leaves
// its row out, just like a GTIN with no product.
Merge FillSkladOsu(platform::StringGrid& grid, const QString& answer, const QString& kodTG,
                   const std::function<void(int col)>& fit)
{
    // Each return below has to go through endUpdate first.
    grid.beginUpdate();
    // A name left from before would pass for a match in the selection below. This runs before the
    // answer is examined, so column 3 is blank after NoResults too.
    for (int r = 1; r < grid.RowCount(); ++r)
        grid.setCells(kFirstInfo, r, QString());
    const auto doc = platform::jsontext::parse(answer);
    // Gives the reference below something to refer to when the answer does not parse; null is no
    // array, so that case ends as NoResults.
    const nlohmann::json none;
    const nlohmann::json& results = doc ? member(*doc, "results") : none;
    if (!results.is_array() || results.empty()) {
        grid.endUpdate();
        return Merge::NoResults;
    }
    // The rows of each GTIN, so that every product finds its rows at once.
    QHash<QString, QList<int>> rowsOf;
    // A GTIN that stands in two rows keeps both row numbers, and both rows get the same
    // information.
    for (int r = 1; r < grid.RowCount(); ++r)
        rowsOf[grid.Cells(kGtin, r)].append(r);
    const std::vector<InfoColumn>& columns = infoColumns();
    const std::string group = kodTG.toStdString();
    for (const nlohmann::json& product : results) {
        const nlohmann::json& pg = member(product, "productGroup");
        // The type is tested first because get<std::string>() throws on a value that is not a
        // string.
        if (!pg.is_string() || pg.get<std::string>() != group)
            continue;
        const auto found = rowsOf.constFind(text(product, "gtin"));
        if (found == rowsOf.constEnd())
            continue;
        QStringList values;
        for (const InfoColumn& c : columns)
            values << infoText(member(product, c.key), c.yesNo);
        // A grid narrower than 18 columns takes only the values that fit. When the answer repeats
        // a GTIN, the later product overwrites the earlier.
        for (const int r : *found)
            for (int i = 0; i < int(columns.size()) && kFirstInfo + i < grid.ColCount(); ++i)
                grid.setCells(kFirstInfo + i, r, values[i]);
    }
    // The rows of the group, in their order; row 0 stays.
    QList<QStringList> kept;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (!grid.Cells(kFirstInfo, r).isEmpty())
            kept << grid.Rows(r);
    if (kept.isEmpty()) {
        grid.endUpdate();
        return Merge::NoneLeft;
    }
    // The kept rows were copied out, so the grid can shrink before they are written back. If only
    // rows 2 and 4 of 5 were filled, the grid gets 3 rows and they become rows 1 and 2.
    grid.setRowCount(int(kept.size()) + 1);
    for (int i = 0; i < kept.size(); ++i) {
        grid.setRows(i + 1, kept[i]);
        grid.setCells(0, i + 1, QString::number(i + 1));
    }
    grid.endUpdate();
    // Fitted before the information titles are written, so that a title does not widen a column
    // without values past the 20-pixel test.
    for (int c = 0; c < grid.ColCount(); ++c)
        fit(c);
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) < 20)
            grid.setColWidths(c, -1);
    for (int i = 0; i < int(columns.size()) && kFirstInfo + i < grid.ColCount(); ++i)
        if (grid.ColWidths(kFirstInfo + i) >= 0)
            grid.setCells(kFirstInfo + i, 0, columns[size_t(i)].title);
    // The titles widen their columns; a hidden column stays hidden and untitled.
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) >= 0)
            fit(c);
    return Merge::Merged;
}

QString CountKey(const QString& code)
{
    if (code.size() == 18 || code.size() == 20)
        return code;
    // For "010460123456789321Abc", 21 characters long, this gives "04601234567893". A shorter code
    // gives what it has from the third character on, possibly nothing.
    return code.mid(2, 14);
}

std::vector<Count> CountCodes(QStringList codes)
{
    codes.removeIf([](const QString& c) { return c.contains(u"xxxx"); });
    // std::unique drops only neighbouring repeats, and the loop below compares a key only with the
    // last one counted, so both depend on this order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::vector<Count> counts;
    for (const QString& code : codes) {
        const QString key = CountKey(code);
        if (!counts.empty() && counts.back().key == key)
            ++counts.back().count;
        else
            counts.push_back({1, key});
    }
    return counts;
}

QList<QStringList> WorkbookRows(const platform::XlsxSheet& sheet)
{
    // The cap applies to the sheet's own columns; with the number column put in front a row has up
    // to 31.
    const int cols = std::min(sheet.columnCount, kWorkbookCols);
    QList<QStringList> rows;
    for (int r = 0; r < sheet.rowCount; ++r) {
        QStringList row = sheet.row(r, cols);
        while (row.size() < cols)
            row << QString();
        // Shifts the sheet's second column to kGtin, so the GTIN test has to come after it. For a
        // sheet of one column value() gives an empty text and every data row is dropped.
        row.prepend(QString());
        if (r > 0 && row.value(kGtin).trimmed().isEmpty())
            continue;
        rows << row;
    }
    if (rows.size() < 2)
        return {};
    rows[0][0] = u"№"_s;
    // Numbered after the dropping, so the numbers have no gaps.
    for (int r = 1; r < rows.size(); ++r) {
        rows[r][0] = QString::number(r);
        for (int c : {kGtin, kFirstInfo})
            if (c < rows[r].size())
                rows[r][c].replace(kCurlyQuote, u'"');
    }
    return rows;
}

QStringList ReadGtinList(const QString& path, bool& ok)
{
    ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxGtinListBytes)
        return {};
    // One byte more than the cap is asked for, so a file that grew after the size test is still
    // noticed.
    const QByteArray bytes = file.read(kMaxGtinListBytes + 1);
    if (bytes.size() > kMaxGtinListBytes)
        return {};
    static const QByteArray bom("\xEF\xBB\xBF");
    const QString content =
        bytes.startsWith(bom) ? QString::fromUtf8(bytes.mid(bom.size())) : platform::fromCp1251(bytes);
    QStringList lines;
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines << line.toString();
    }
    // A file with nothing but blank lines is still a success, with an empty list.
    ok = true;
    return lines;
}

bool SaveWorkbook(const platform::StringGrid& grid, const QString& path, QString* error)
{
    QList<QStringList> rows;
    // The row number is left out here and its width below, so the widths keep matching the
    // columns. WorkbookRows puts a number column back on loading.
    for (int r = 0; r < grid.RowCount(); ++r)
        rows << grid.Rows(r).mid(1);
    QList<int> widths;
    for (int c = 1; c < grid.ColCount(); ++c)
        widths << grid.ColWidths(c);
    bool ok = false;
    saveRows(rows, widths, path, error, ok);
    return ok;
}

// The columns stand where WorkbookRows expects them, so a completed template can be opened again;
// rows left without a GTIN are dropped then.
bool SaveTemplate(const QString& path, QString* error)
{
    QList<QStringList> rows{{u"Количество"_s, u"GTIN"_s}};
    for (int r = 1; r < 21; ++r)
        rows << QStringList{QString(), QString()};
    bool ok = false;
    saveRows(rows, {90, 90}, path, error, ok);
    return ok;
}

} // namespace VolumeSort
