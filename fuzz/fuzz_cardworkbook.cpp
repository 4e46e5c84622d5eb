// A card-form workbook over arbitrary packages: the first sheet cut to its columns,
// told apart as a card, set or site table, and its rows dropped and dates rewritten.
#include "FuzzInput.h"

#include "catalogue/core/NkWorkbooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".xlsx");
    NkWorkbooks::Opened opened;
    if (!NkWorkbooks::open(path, 32, opened))
        return 0;
    if (opened.columns > 32)
        __builtin_trap();
    for (const QStringList& row : opened.rows)
        if (row.size() > 32)
            __builtin_trap();
    (void)NkWorkbooks::orderList(opened.rows);
    return 0;
}
