/*
 * Turns the code columns of a grid into a list of values and writes that list as text or as a
 * workbook. savedValues supplies the list; textFile only returns bytes for the caller to store,
 * while saveXlsx writes to the path itself. Quoting applies to the escaped text form alone.
 */
#include "documents/CodeExport.h"

#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CodeExport {

QString dialogFilter()
{
    return u"CSV ( разделители запятые ) (*.csv)|*.csv|Текстовый файл (*.txt)|*.txt|"
           u"Таблица в формате Exсel (*.xlsx)|*.xlsx|Экранированный файл для киргизии (*.csv)|*.csv"_s;
}

QString extensionOf(Kind kind)
{
    switch (kind) {
    case Kind::Txt:
        return u".txt"_s;
    case Kind::Xlsx:
        return u".xlsx"_s;
    case Kind::Csv:
    case Kind::EscapedCsv:
        break;
    }
    // Both csv kinds end here, so the extension cannot tell them apart; the caller has to keep the
    // kind.
    return u".csv"_s;
}

QStringList savedValues(const platform::StringGrid& grid, bool cutTail)
{
    QStringList values;
    values.reserve(grid.RowCount());
    // Starts at row 0 and skips none, so a value's index is its grid row.
    for (int r = 0; r < grid.RowCount(); ++r)
        values.append(cutTail ? grid.Cells(1, r) : grid.Cells(1, r) + grid.Cells(2, r));
    return values;
}

QString escapedLine(const QString& value)
{
    const QString escaped = Shoes::CsvEsc(value);
    // The test looks at the original value: A"B becomes "A""B", while a value without comma or
    // quote stays bare.
    if (value.contains(u',') || value.contains(u'"'))
        return u'"' + escaped + u'"';
    return escaped;
}

QByteArray textFile(const QStringList& values, bool escaped)
{
    QByteArray bytes;
    for (const QString& value : values) {
        bytes += platform::toCp1251(escaped ? escapedLine(value) : value);
        bytes += "\r\n";
    }
    return bytes;
}

bool saveXlsx(const QString& path, const QStringList& values, int widthPixels, QString* error)
{
    platform::XlsxWriter book;
    const int cellStyle = book.addStyle({.thinBorder = true});
    book.addSheet(u"Коды маркировки"_s);
    book.setColumnWidthPixels(0, std::max(widthPixels, 0));
    // The writer stores the group separator as its "_x001D_" escape.
    for (int r = 0; r < values.size(); ++r)
        book.setCell(r, 0, values[r], cellStyle);
    // The sheet is one row longer than the grid; that row stays empty.
    book.setCell(int(values.size()), 0, QString(), cellStyle);
    book.setPaperSize(9);
    book.setLandscape();
    return book.save(path, error);
}

} // namespace CodeExport

namespace Shoes {

QString CsvEsc(const QString& text)
{
    QString out = text;
    return out.replace(u'"', u"\"\""_s);
}

} // namespace Shoes
