#pragma once
#include "edo/UpdDocument.h"

#include <QChar>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class StringGrid;
}

// The arithmetic of the outgoing UPD's table of goods: numbers are texts written with
// the locale's decimal separator; amounts carry two decimals, halves rounded away from
// zero on the decimal value, sums kept in extended precision until written.
namespace UpdLines {

// The locale's grouping character of the amounts shown with thousands separators.
inline constexpr QChar kThousandSeparator = QChar(0x00A0);

// A number text (blanks around it ignored; sign, digits, one decimal separator, an
// exponent); nothing when the text is not one.
std::optional<long double> number(const QString& text, QChar sep);
// The amount with exactly two decimals ("%.2f"): 1,005 gives 1,01, -0,004 gives 0,00.
QString money(long double value, QChar sep);
// The same with thousands separators ("%0.2n"): 1 234 567,80.
QString moneyGrouped(long double value, QChar sep);
// "0" + separator + "00".
QString zero(QChar sep);

// The VAT percentage of a rate text: 5, 7, 10 or 22 for "5%", "7%", "10%", "22%";
// 0 for every other text.
int rateFactor(const QString& rate);

// Recomputes price, cost, VAT and total of one line. `vatIncluded` is the source
// "vikupWB"; column 14 "1" means the same for that line. Returns an error text when
// the price of a VAT-included line cannot be derived (quantity zero or not a number);
// the line then keeps the VAT and cost already written.
std::optional<QString> PereshetNDS(UpdLine& line, bool vikupWB, QChar sep);

struct Totals
{
    QString summAll;   // edSummAll: total with VAT
    QString summNDS;   // edSummNDS
    QString summNoNds; // edSummNoNds
    int pos = 0;       // edPos: the number of lines
};
// Fills the empty costs and sums the lines; a total, VAT or cost that is not a number
// ends the summing at its line.
Totals CalkSumm(std::vector<UpdLine>& lines, QChar sep);

// The key filter of a cell being typed into: the key as it goes into the cell, or a
// null QChar when it is swallowed. Columns 0, 1, 7 and 10 take nothing; 3, 5, 6, 8
// and 9 take digits, backspace and one decimal separator ("," and "." both become it).
QChar filterKey(int col, QChar key, const QString& cellText, QChar sep);

// The order of the lines (indices into `lines`) for sorting by column `col` with mode
// 1 ascending or 2 descending: by the key text followed by "@" and the whole line,
// compared as one single-byte text. Mode 0 (or column 0) orders by the line number in
// column 0.
std::vector<int> SortOrder(const std::vector<UpdLine>& lines, int col, int mode);

// What the GTIN description store gives a line after the description editor closed:
// a non-blank name that differs replaces column 2, a price other than 0 becomes
// column 5, the rate column 7; the cost is price x quantity.
void ApplyStored(UpdLine& line, const QString& name, const QString& price, const QString& sno, QChar sep);

} // namespace UpdLines

namespace EDO_OUT {

// The system's money-green colour, the background of the quantity and code-count cells
// of a line that carries codes.
inline const QColor kMoneyGreen(192, 220, 192);

// Sorts rows 1 on of a grid by UpdLines::SortOrder: mode 1 ascending, 2 descending by
// column `col`; mode 0 by the line number.
void SortGrid(platform::StringGrid& grid, int col, int mode);

} // namespace EDO_OUT
