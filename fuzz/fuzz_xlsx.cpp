// The xlsx reader over arbitrary packages: every cell is read back through the
// sheet's accessors.
#include "FuzzInput.h"

#include <algorithm>

#include "platform/Xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".xlsx");
    platform::XlsxBook book;
    QString error;
    if (!platform::readXlsx(path, book, &error))
        return 0;
    for (const platform::XlsxSheet& sheet : book.sheets) {
        for (const platform::XlsxCell& cell : sheet.cells)
            if (sheet.cell(cell.row, cell.col) != cell.text)
                __builtin_trap();
        for (int r = 0; r < std::min(sheet.rowCount, 64); ++r)
            (void)sheet.row(r, 64);
    }
    return 0;
}
