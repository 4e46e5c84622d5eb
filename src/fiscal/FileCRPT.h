#pragma once
#include "fiscal/ReportLines.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TMainParts;

// The reader of a cash register's fiscal archive export ("*.crpt"): the signature
// "CRPT", the entry count N, N offsets counted from the end of the offset table that
// bound N - 1 document records, and in each record the document kind, a length field
// and the document's items (tag, length, value).
namespace FileCRPT {

// A code sold in a receipt, as a row of the code grid: number (filled in the grid),
// marking code, document date, fiscal document number, unit price, product name.
using CodeRow = std::array<QString, 6>;

struct Reading
{
    bool ok = false;
    // Why the file was refused.
    QString message;
    // The report, line by line.
    ReportLines report;
    std::vector<CodeRow> codeRows;
};

// The largest archive read: far beyond what a fiscal storage holds.
constexpr qsizetype kMaxFileSize = qsizetype(512) * 1024 * 1024;

// The largest report shown: 20 million lines, or 400 million characters (800 MB), the
// report of some 400,000 receipts. Its lines take little more than their text, but an
// item of four bytes makes a line of forty characters and more: a report is refused
// as soon as it passes either bound, inside a document too, before it takes more.
constexpr qsizetype kMaxReportLines = 20'000'000;
constexpr qsizetype kMaxReportChars = 400'000'000;

// Reads an archive's bytes. Every offset and length is checked against the bytes
// (or, inside a document, against its record) before anything is read; an archive
// that points outside them, or whose report would pass `maxLines` lines or `maxChars`
// characters, is refused with a message.
Reading readArchive(QByteArrayView bytes, qsizetype maxLines = kMaxReportLines,
                    qsizetype maxChars = kMaxReportChars);

// The codes into the main window's code grid in place of its rows; the grid then
// holds the operator's codes. Without codes the rows stay. Either way a grid of
// operator codes is numbered, sized and titled "Дата", "Номер", "Цена" and
// "Наименование" as every archive leaves it; a grid of another kind (a marketplace
// report, packages) is left as it is, its columns mean something else.
void fillCodeGrid(TMainParts& main, const std::vector<CodeRow>& rows);

// Reads the file: true when its report was shown in the fiscal archive viewer and
// its marking codes are in the code grid; false with the text to show the user.
bool ReadCrptFile(const QString& path, QString& message);

} // namespace FileCRPT
