// The xlsx reader's sheet and shared-strings XML read in chunks side by side, and the
// sheet read as it unpacks in blocks, must give what reading it whole gives, and its
// plain scanner what the full XML reader gives, for any text.
#include "platform/XlsxChunks.h"

#include <cstddef>
#include <cstdint>

namespace {

bool sameSheets(const platform::XlsxSheet& a, const platform::XlsxSheet& b)
{
    if (a.rowCount != b.rowCount || a.columnCount != b.columnCount || a.cells.size() != b.cells.size())
        return false;
    for (size_t i = 0; i < a.cells.size(); ++i)
        if (a.cells[i].row != b.cells[i].row || a.cells[i].col != b.cells[i].col ||
            a.cells[i].text != b.cells[i].text)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList shared{QStringLiteral("a"), QStringLiteral("b")};
    platform::XlsxSheet whole;
    QString whyWhole;
    const bool okWhole = platform::xlsxchunks::readSheetCells(xml, shared, {}, false, whole, whyWhole, 1);
    // The plain scanner reads what the full XML reader reads, or leaves the part to it.
    platform::XlsxSheet streamed;
    QString whyStreamed;
    const bool okStreamed =
        platform::xlsxchunks::readSheetCells(xml, shared, {}, false, streamed, whyStreamed, 1, false);
    if (okStreamed != okWhole || whyStreamed != whyWhole || (okWhole && !sameSheets(streamed, whole)))
        __builtin_trap();
    for (qsizetype block : {1, 13, 4096}) {
        platform::XlsxSheet cut;
        QString why;
        const bool ok = platform::xlsxchunks::readSheetStreamed(xml, shared, {}, false, {}, cut, why, block,
                                                                block < 4 ? 1 : 64, 3);
        if (ok != okWhole || why != whyWhole || (ok && !sameSheets(cut, whole)))
            __builtin_trap();
    }
    for (int chunks : {2, 5, 8}) {
        platform::XlsxSheet split;
        QString why;
        const bool ok = platform::xlsxchunks::readSheetCells(xml, shared, {}, false, split, why, chunks);
        if (ok != okWhole || why != whyWhole || (ok && !sameSheets(split, whole)))
            __builtin_trap();
        QString whySplit;
        QString whyOne;
        if (platform::xlsxchunks::readSharedStrings(xml, chunks, whySplit) !=
                platform::xlsxchunks::readSharedStrings(xml, 1, whyOne) ||
            whySplit != whyOne)
            __builtin_trap();
    }
    return 0;
}
