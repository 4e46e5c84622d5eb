#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The print list of a packaging job: one entry per label, the package labels and the
// labels of their contents in the order they are printed.
namespace PrintList {

// One row of an aggregation grid: columns 1 to 4.
struct AggregationRow
{
    QString unit;
    QString package;
    QString unitTail;    // or the mark "СВОБОДЕН" of the free-code check
    QString packageTail; // or the mark "SSCC можно использовать"
};

struct Entry
{
    QString code;
    QString tail; // empty when the code has none
};

// A package run is a stretch of adjacent rows with the same trimmed package. With
// packages first, each run's package label (its tail from the run's first row) comes
// before its units; otherwise after them (its tail from the run's last row). Rows
// without a package add their units alone.
QList<Entry> convert(const QList<AggregationRow>& rows, bool packagesFirst);

} // namespace PrintList
