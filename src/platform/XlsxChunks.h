#pragma once
#include "platform/Xlsx.h"

#include <QByteArray>
#include <QSet>

// The sheet and shared-strings readers of the xlsx reader, open for checking that a
// large sheet XML read in chunks side by side gives what reading it whole gives, and
// that the plain scanner reads what the full XML reader reads.
namespace platform::xlsxchunks {

// The cells of one sheet's XML, read in up to `chunks` chunks however small (1: whole);
// false, with why, for a reference beyond Excel's limits or damaged XML. `plainScan` false reads
// every run with the full XML reader, which the plain scanner must agree with.
bool readSheetCells(const QByteArray& bytes, const QStringList& shared, const QSet<int>& dateStyles,
                    bool date1904, XlsxSheet& sheet, QString& why, int chunks, bool plainScan = true);

// The cells of one sheet's XML within `limits`, as the reader reads a sheet while it
// unpacks: the bytes come in blocks of blockBytes, cut into documents of at least
// chunkBytes, `batch` of them read side by side.
bool readSheetStreamed(const QByteArray& bytes, const QStringList& shared, const QSet<int>& dateStyles,
                       bool date1904, const XlsxLimits& limits, XlsxSheet& sheet, QString& why,
                       qsizetype blockBytes, qsizetype chunkBytes, int batch);

// The texts of the shared-strings XML, read in up to `chunks` chunks; none, with why,
// when the XML is damaged.
QStringList readSharedStrings(const QByteArray& bytes, int chunks, QString& why);

} // namespace platform::xlsxchunks
