/*
 * Turns the rows of an aggregation grid into the flat list of labels to print. convert walks the
 * rows once, comparing the trimmed packages of neighbours to find where a run starts or ends,
 * while two helpers cut a row down to its unit or package entry and drop the marks that can stand
 * in the tail columns.
 */
#include "aggregation/PrintList.h"

using namespace Qt::StringLiterals;

namespace PrintList {

namespace {

Entry unitEntry(const AggregationRow& row)
{
    const bool tail = !row.unitTail.trimmed().isEmpty() && row.unitTail != u"СВОБОДЕН"_s;
    return {row.unit.trimmed(), tail ? row.unitTail : QString()};
}

Entry packageEntry(const AggregationRow& row)
{
    const bool tail = !row.packageTail.trimmed().isEmpty() && row.packageTail != u"SSCC можно использовать"_s;
    return {row.package.trimmed(), tail ? row.packageTail : QString()};
}

} // namespace

QList<Entry> convert(const QList<AggregationRow>& rows, bool packagesFirst)
{
    QList<Entry> list;
    list.reserve(rows.size() * 11 / 10 + 1);
    // A row without a package closes the run before it but makes no label of its own:
    // an empty entry would print a blank label.
    if (packagesFirst) {
        QString previous;
        for (const AggregationRow& row : rows) {
            const QString package = row.package.trimmed();
            if (package != previous) {
                if (!package.isEmpty())
                    list.append(packageEntry(row));
                previous = package;
            }
            list.append(unitEntry(row));
        }
        return list;
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        list.append(unitEntry(rows[r]));
        const QString package = rows[r].package.trimmed();
        // The index test comes first so that rows[r + 1] is not read past the last row, which
        // closes its own run.
        const bool runEnds = r + 1 == rows.size() || rows[r + 1].package.trimmed() != package;
        if (runEnds && !package.isEmpty())
            list.append(packageEntry(rows[r]));
    }
    return list;
}

} // namespace PrintList
