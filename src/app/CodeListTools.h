#pragma once
#include "platform/StringGrid.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Tools on the codes of the grid and on code files: the duplicate search, the
// keyboard-layout repair, the case inversion and the code-file splitter. None of
// them needs a window; the main window's commands and the two small windows of
// these tools call them.

namespace Shoes {

// First and last row number of the range dialog: the caller sets them before it
// shows TDiapazon_frm and reads them after OK.
extern int DiapBegin;
extern int DiapEnd;
// Number of part files written by the last split; 0 before the first one.
extern int CountParts;

// Whole texts compared character by character in windows-1251 order, descending:
// 1 when the first text is smaller, 0 when equal, -1 otherwise.
int CompareDescKode(const QString& a, const QString& b);
// Descending by integer value: 1 when the first number is smaller, -1 when greater,
// 0 when equal or when either text is not an integer.
int CompareNumDesc(const QString& a, const QString& b);

// Repairs a code typed with the Russian keyboard layout: when the text holds one of
// the 66 Cyrillic letters or the right double quotation mark, every character of the
// layout table is replaced by the character on the same key of the US layout (in
// one pass) and true is returned. Otherwise the text stays and the result is false.
bool RusToEng(QString& text);

// The text with the Latin letters A..Z and a..z swapped to the other case.
QString InvertRegister(const QString& text);

} // namespace Shoes

namespace CodeListTools {

// One repeated key found by the duplicate search, in the order of the walk.
struct Duplicate
{
    int row = 0;         // grid row of the current entry
    int previousRow = 0; // grid row of the entry before it, the one offered for deletion
    QString key;         // the repeated cell
};

// The repeated keys of a grid column. Rows are ordered by their key cell, descending
// in windows-1251 order; rows with equal keys are ordered by their whole row text,
// descending too (column 0's number first, compared as text). Walking that order,
// every entry whose key equals the one before it is a duplicate, and the entry before
// it is the row that may go. The row sorting last among equal keys is never offered.
// Sorts row indices once: n log n.
std::vector<Duplicate> findDuplicates(const platform::StringGrid& grid, int col);

// Removes the given rows (0-based, any order, duplicates ignored) in one pass: the
// rows below move up and the storage of the vacated rows at the end is dropped. The
// grid keeps at least one row, like a single-row deletion.
void deleteRows(platform::StringGrid& grid, std::vector<int> rows);

// Writes "1", "2", ... into column 0 of every row.
void renumber(platform::StringGrid& grid);

// Converts columns 1 and 2 of every row with Shoes::RusToEng, writing back only the
// cells that changed; the number of cells written.
int repairLayout(platform::StringGrid& grid);
// Applies Shoes::InvertRegister to columns 1 and 2 of every row.
void invertRegister(platform::StringGrid& grid);

// The text to look up in the national catalogue for a grid code: an SSCC (18
// characters, or 20 beginning with "00") gives an empty text, the caller refuses
// it; 29 characters keep the first 13; other texts longer than 16 characters lose
// the first 3 ("01" and the GTIN's leading zero) and keep the next 13 (the EAN-13
// barcode); shorter texts stay whole. `code` is taken trimmed.
bool isSscc(const QString& code);
QString catalogueLookupText(const QString& code);

} // namespace CodeListTools

namespace Drop {

// Folder of the file last chosen in the split window.
extern QString SplitFolder;

// The file's name without folder and without its last extension; empty when the
// file does not exist.
QString FileBaseName(const QString& fileName);

// Progress of a split; every member may be empty.
struct SplitProgress
{
    std::function<void(int maximum)> start; // shown at 0 with this maximum
    std::function<void(int position)> step;
    std::function<void()> finish; // hidden, position 0
};

// The name of part `number` of `parts`: folder, separator, the first 14 characters
// of the file's base name, "_N", the number padded with zeros to the digit count of
// `parts`, ".csv".
QString PartFileName(const QString& fileName, const QString& folder, int number, int parts);

// Splits a code file into parts of `partSize` non-empty lines each (the last part
// holds the rest), written into `folder` with the names of PartFileName; existing
// files of those names are overwritten. Lines keep their bytes; each part file has
// one line per code, ended by CR LF. Sets Shoes::CountParts to the number of parts
// written. False when the file does not exist, cannot be read (after the message
// "Не удалось открыть файл с кодами маркировки"), the part size is below 1, or a
// part cannot be written (the parts written before stay).
bool SplitCodeFile(const QString& fileName, const QString& folder, int partSize,
                   const SplitProgress& progress = {});

} // namespace Drop
