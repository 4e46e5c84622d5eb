#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace platform {

class StringGrid;

// A grid row read from delimited text: a field that starts with the quote runs to the
// closing quote (a doubled quote inside stands for one); any other field ends at the
// delimiter or at the first character at or below the blank, so an unquoted field
// ends at a blank; blanks and control characters around fields are skipped; a
// delimiter at the very end adds one empty field. The fields come back as read
// (empty ones empty).
QStringList SplitDelimitedRow(const QString& text, QChar delimiter, QChar quote = u'"');

// Fills `row` of `grid` from delimited text: the fields from column 0, those beyond
// the last column dropped, an empty field stored as a single blank. Cells past the
// last field keep what they held.
void SetDelimitedRow(StringGrid& grid, int row, const QString& text, QChar delimiter, QChar quote = u'"');

// The line with the blank and every control character (the group separator too) cut
// off at either end, as the code-file readers trim their lines.
QByteArray TrimControls(const QByteArray& line);
QString TrimControls(const QString& line);

} // namespace platform
