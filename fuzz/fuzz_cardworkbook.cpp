// A card-form workbook over arbitrary packages: the first sheet cut to its columns,
// told apart as a card, set or site table, and its rows dropped and dates rewritten;
// the site's table also taken as technical cards.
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
    // The same package as a group that takes the site's template as technical cards.
    NkWorkbooks::Rules rules;
    rules.maxColumns = 20;
    rules.blankColumns = {0, 1};
    rules.dateColumns = {16, 18};
    NkWorkbooks::Opened technical;
    if (NkWorkbooks::open(path, rules, technical) && technical.kind == NkWorkbooks::Kind::SiteTemplate) {
        NkWorkbooks::technicalCards(technical.rows, {{3, QStringLiteral("ЕИ")}}, {10, 11}, 12,
                                    QStringLiteral("Тех. карточка"));
        NkWorkbooks::rewriteDates(technical.rows, rules.dateColumns);
        for (const QStringList& row : technical.rows)
            if (row.size() > 20)
                __builtin_trap();
    }
    return 0;
}
