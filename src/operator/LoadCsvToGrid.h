#pragma once
#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
}

namespace SUZ_Unit {

// Loads a comma-separated file into the session window's result grid: one row per
// line, 50 columns, the line's fields (double quote as quote character) from
// column 1 on, so the file's first line (its titles) lands in row 0 with column 0
// empty; rows 1 onward are numbered 1, 2, ... in column 0, and every column is
// fitted to its text. Lines are UTF-8 (a UTF-16 file with its byte-order mark is
// read as text too). An unreadable file shows "Не удалось
// прочитать данные из файла" and leaves the grid alone.
void LoadCsvToGrid(platform::StringGrid& sgZakaz, const QString& fileName);

// The fields of one line split at "," with the double quote as quote character:
// a quoted field may hold commas and line text, a doubled quote inside it stands
// for one quote.
QStringList SplitCsvLine(const QString& line);

} // namespace SUZ_Unit
