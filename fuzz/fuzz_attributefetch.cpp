// The attribute fetch's reader of the catalogue's card answers over arbitrary answers,
// with attribute columns of every kind (a value, a value and its type, a card's first
// entry only, a permit's number and date): the scratch table keeps its rows and
// columns, and the copy into the code grid keeps the grid's rows.
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkProfile.h"
#include "platform/StringGrid.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

// fontconfig keeps a block of its own configuration to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const NkProfile::Profile profile = [] {
        NkProfile::Profile p;
        p.fetch.attrs = {{12, 3, -1, {}, false, false},
                         {13914, 4, 5, QStringLiteral("Тип"), false, true},
                         {23557, 24, 25, QStringLiteral("Дата ДС"), true, false}};
        p.fetch.freeFrom = 30;
        p.fetch.freeTo = 90;
        return p;
    }();
    const QStringList keys{QStringLiteral("4600000000017"), QStringLiteral("4601234567890")};
    NkAttributeFetch::Table table(keys);
    NkAttributeFetch::ParseAllRekvizit(profile, answer, table);
    if (table.rowCount() != 4)
        __builtin_trap();
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.row(r).size() != NkProfile::kFetchColumns)
            __builtin_trap();
    for (int r = 2; r < table.rowCount(); ++r)
        if (table.cell(0, r) != keys[r - 2])
            __builtin_trap();

    static platform::StringGrid& sgKod = *new platform::StringGrid;
    static platform::StringGrid& sgKodZ = *new platform::StringGrid;
    sgKod.setColCount(3);
    sgKod.setRowCount(3);
    sgKod.setCells(1, 0, QStringLiteral("0104600000000017215abc"));
    sgKod.setCells(1, 1, answer.left(40));
    sgKod.setCells(1, 2, QStringLiteral("04601234567890"));
    sgKodZ.setColCount(3);
    sgKodZ.setRowCount(1);
    NkAttributeFetch::CopyToCodeGrid(profile.fetch, table, sgKod, sgKodZ);
    if (sgKod.RowCount() != 3 || sgKod.ColCount() != NkProfile::kFetchColumns ||
        sgKodZ.ColCount() != NkProfile::kFetchColumns)
        __builtin_trap();
    return 0;
}
