#pragma once
#include <QString>

namespace platform {
class StringGrid;
}

namespace SUZ_Unit {

// Loads a comma-separated file into the session window's result grid: one row per
// line, 50 columns, the line's fields (the delimited-row rule with the double quote
// as quote character: an unquoted field ends at a blank, an empty one is a blank)
// from column 1 on, so the file's first line (its titles) lands in row 0 with column 0
// empty; rows 1 onward are numbered 1, 2, ... in column 0, and every column is
// fitted to its text. Lines are UTF-8 (a UTF-16 file with its byte-order mark is
// read as text too). An unreadable file shows "Не удалось
// прочитать данные из файла" and leaves the grid alone.
void LoadCsvToGrid(platform::StringGrid& sgZakaz, const QString& fileName);

} // namespace SUZ_Unit
