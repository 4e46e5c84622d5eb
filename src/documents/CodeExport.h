#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
} // namespace platform

// The marking codes of the code grid as files for other programs and services: a
// text file (csv or txt), an escaped csv file or a one-column workbook, one code per
// line or row.
namespace CodeExport {

// The save dialog's choices, by their position in its filter (from 1).
enum class Kind
{
    Csv = 1,
    Txt = 2,
    Xlsx = 3,
    EscapedCsv = 4
};

// The save dialog's filter, in the order of Kind.
QString dialogFilter();
// The extension of a choice (".csv", ".txt", ".xlsx").
QString extensionOf(Kind kind);

// The saved value of each grid row: the code of column 1, followed directly by its
// tail (column 2, group separators included) unless the tail is cut.
QStringList savedValues(const platform::StringGrid& grid, bool cutTail);

// A value of the escaped csv file: quotes doubled, then the whole value in quotes
// when it holds a comma or a quote.
QString escapedLine(const QString& value);

// The bytes of a text file: one line per value (escaped for the escaped csv file),
// single-byte text, every line ended by CR LF, group separators as byte 29.
QByteArray textFile(const QStringList& values, bool escaped);

// Saves the values as the workbook: one sheet "Коды маркировки", value n in row n of
// the first column with group separators as "_x001D_", one more empty row, every
// cell with a thin border, the column `widthPixels` wide, A4 landscape. False and
// the error text on failure.
bool saveXlsx(const QString& path, const QStringList& values, int widthPixels, QString* error = nullptr);

} // namespace CodeExport

namespace Shoes {
// The text with every double quote doubled.
QString CsvEsc(const QString& text);
} // namespace Shoes
