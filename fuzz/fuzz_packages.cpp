// The readers of the package tab: the operator's package contents and package lists,
// and a mass-aggregation sheet. The input is an answer as it comes; its lines, split
// at tabs, are also read as the rows of a sheet.
#include "aggregation/AggregationDocs.h"
#include "platform/Xlsx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QStringList> rows;
    (void)AggregationDocs::packageContents(text, rows);
    for (const QStringList& row : rows)
        if (row.size() != 5)
            __builtin_trap();
    const AggregationDocs::PackageSearch search =
        AggregationDocs::packagesOfType(text, QStringLiteral("BOX"));
    if (search.codes.size() > qMax(search.found, 0))
        __builtin_trap();
    (void)AggregationDocs::errorMessage(text);

    QList<QStringList> sheetRows;
    for (const QString& line : text.split(u'\n'))
        sheetRows.append(line.split(u'\t'));
    for (const AggregationDocs::SheetRow& row :
         AggregationDocs::readSheet(platform::XlsxSheet::fromRows(sheetRows)))
        if (row.content.contains(QChar(29)) || row.package.contains(QChar(29)))
            __builtin_trap();
    (void)AggregationDocs::listPackages(text.split(u'\n'));
    return 0;
}
