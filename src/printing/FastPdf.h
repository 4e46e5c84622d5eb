#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The batch label PDFs: code files downloaded from the order station, named with
// the GTIN of their codes after "_gtin_", matched with product names from a GTIN
// description workbook, copied under the product names and printed one PDF each.
namespace FastPdf {

// The characters a product name may not hold, since it becomes a file name.
inline constexpr char16_t kForbidden[] = u"\\/:*\"?<>|";

// The rows (from 0) of the workbook (column 0 GTIN, column 1 product name) whose
// name holds a forbidden character, and the message that lists them.
QList<int> rowsWithBadNames(const QList<QStringList>& gtinRows);
QString badNamesMessage(const QList<int>& rows);

// The 14 characters after the first "_gtin_" of a file name; null when it has none.
QString gtinOfFile(const QString& name);

struct FileRow
{
    QString name;    // the code file's name without ".csv"
    QString product; // the product name found for its GTIN, empty when none
    QString target;  // the name of its copy and PDF (without extension), set by renameFiles
};
// Each code file with the product name of the first workbook row whose GTIN equals
// the file's exactly.
std::vector<FileRow> matchFiles(const QStringList& names, const QList<QStringList>& gtinRows);

// Gives every file with a product name a copy under that name in `folder` and moves
// the file itself into the sub-folder "old": the copy in "old" and the product-named
// copy are written first, the source is removed only when both are there, so no
// file's codes are lost. A second file of the same product gets the name followed by
// " (2)" and so on, so that each file keeps its own copy and PDF. Sets each row's
// target; the names of the files that could not be moved go to `failed`.
void renameFiles(const QString& folder, std::vector<FileRow>& rows, QStringList& failed);

// A code line as the label grid takes it: shorter than 32 characters whole, longer
// ones split after the 31st.
struct CodeLine
{
    QString code;
    QString tail;
};
CodeLine splitLine(const QString& line);

// The lines of a code file (single-byte code page, line breaks CR LF or LF); false
// when it cannot be read.
bool readLines(const QString& path, QStringList& lines);

} // namespace FastPdf
