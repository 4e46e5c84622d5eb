// The readers of mass packaging: a package-code file and a terminal unload, as the
// bytes of a file. Every line of a package-code file splits into a code and a tail
// that put together give the line back (but for the separators put in); every row
// of an unload has a unit no longer than its input and a package that is an SSCC.
#include "aggregation/PackageFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = PackageFiles::packageCodeLines(PackageFiles::linesOf(bytes));
    for (const QString& group : {QStringLiteral("lp"), QStringLiteral("beer")})
        for (const QString& line : lines) {
            const PackageFiles::CodeTail split = PackageFiles::splitPackageLine(line, group);
            if (!split.tail.isEmpty() && split.tail[0] != PackageFiles::kGS)
                __builtin_trap();
            QString joined = split.code + split.tail;
            if (joined.remove(PackageFiles::kGS) != QString(line).remove(PackageFiles::kGS) ||
                split.code.contains(PackageFiles::kGS))
                __builtin_trap();
        }

    QList<PackageFiles::UnloadRow> rows;
    const PackageFiles::UnloadFault fault = PackageFiles::readTerminalUnload(bytes, rows);
    if (fault != PackageFiles::UnloadFault::None && !rows.isEmpty())
        __builtin_trap();
    for (const PackageFiles::UnloadRow& row : rows) {
        // A unit may read like an SSCC once its tail is cut: the SSCC test comes first.
        if (qsizetype(row.unit.size()) > qsizetype(size))
            __builtin_trap();
        if (!row.package.isEmpty() && !PackageFiles::isCheckedSscc(row.package))
            __builtin_trap();
    }
    return 0;
}
