#pragma once
#include "platform/Xlsx.h"

#include <QByteArray>
#include <QSet>

// The part readers of the xlsx reader, open for checking that a large part read in
// pieces side by side gives what the part read whole gives.
namespace platform::xlsxpieces {

// The cells of one sheet part, read in up to `pieces` pieces however small (1: whole); false, with
// why, for a reference beyond Excel's limits.
bool readSheetCells(const QByteArray& bytes, const QStringList& shared, const QSet<int>& dateStyles,
                    bool date1904, XlsxSheet& sheet, QString& why, int pieces);

// The texts of a shared-strings part, read in up to `pieces` pieces.
QStringList readSharedStrings(const QByteArray& bytes, int pieces);

} // namespace platform::xlsxpieces
