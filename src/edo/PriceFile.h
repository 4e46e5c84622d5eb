#pragma once
#include "edo/UpdDocument.h"
#include "platform/Xlsx.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The bulk price changes of the outgoing UPD's lines and the price files that carry
// prices in and out: a template of the lines (xlsx, or txt/csv lines "GTIN;") that the
// user fills, read back by GTIN.
namespace PriceFile {

// "0.00", "0,00" or "0" + separator + "00".
bool IsZeroPrice(const QString& text, QChar sep);
// "." and "," become the separator and the text its number with two decimals; a text
// that is no number becomes the zero price.
QString NormalisePrice(const QString& text, QChar sep);

// One price for every line, or only for the lines whose price is zero (an empty price
// is not zero). The price is normalised first.
void SetOnePrice(std::vector<UpdLine>& lines, const QString& price, bool onlyZero, QChar sep);
// Every price above 0 less `percent` per cent, two decimals; other prices are left.
void CutPrices(std::vector<UpdLine>& lines, int percent, QChar sep);
// The rate text in column 7, the VAT-included mark in column 14.
void SetRate(std::vector<UpdLine>& lines, const QString& rate, bool included);

// A text price file is read whole when it is no larger than this.
inline constexpr qint64 kMaxTextBytes = 16 * 1024 * 1024;
// The lines of a text price file (single-byte text); false when it cannot be read or
// is too large.
bool ReadTextLines(const QString& path, QStringList& out);
// Prices from text lines: for each line with a GTIN, its GTIN without a leading "0"
// finds the first text line that contains it; the text after that line's first ";",
// when not blank, is the price (normalised), an empty quantity becomes 1, cost and total
// the price times the quantity. The indices of the lines priced.
std::vector<int> ApplyTextPrices(std::vector<UpdLine>& lines, const QStringList& text, QChar sep);
// Prices (and name, product code, article, OZON id) from the first sheet of a price
// workbook: from row 2, column B is the GTIN, found exactly in the first line that has
// it; each non-empty cell of A, C, D, E, F replaces price, name, product code, article,
// OZON id. The indices of the lines changed.
std::vector<int> ApplySheetPrices(std::vector<UpdLine>& lines, const platform::XlsxSheet& sheet, QChar sep);

// The txt/csv template: "GTIN;" per line.
QStringList TemplateTextLines(const std::vector<UpdLine>& lines);

// The xlsx template, sheet "Цены на товары": titles and one row per line (A empty
// price, B GTIN, C name, D product code, E article, F OZON id). gridWidths are the
// grid's widths of columns 0 to 5 and of the columns 11, 12, 13 (0 when hidden) from
// which the template's widths are derived; gtinTitle is the grid's title of column 1.
struct TemplateWidths
{
    int col[6] = {0, 0, 0, 0, 0, 0};
    int ozonId = 0, productCode = 0, article = 0;
};
// The pixel widths of columns A to F.
std::array<int, 6> TemplateColumnWidths(const TemplateWidths& w);
bool WriteTemplateXlsx(const QString& path, const QString& gtinTitle, const TemplateWidths& widths,
                       const std::vector<UpdLine>& lines, QString* error = nullptr);

} // namespace PriceFile
