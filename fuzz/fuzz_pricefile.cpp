// The price files read into the outgoing UPD's lines: text lines "GTIN;price" and the
// first sheet of a price workbook.
#include "FuzzInput.h"

#include "edo/PriceFile.h"
#include "platform/Xlsx.h"

#include <cstddef>
#include <cstdint>

namespace {

std::vector<UpdLine> table()
{
    std::vector<UpdLine> lines(3);
    lines[0][colGtin] = QStringLiteral("04601234567890");
    lines[0][colQty] = QStringLiteral("2");
    lines[1][colGtin] = QStringLiteral("04601234567890");
    lines[2][colGtin] = QString();
    return lines;
}

void checkPrices(const std::vector<UpdLine>& lines, const std::vector<int>& changed)
{
    for (int i : changed) {
        if (i < 0 || size_t(i) >= lines.size())
            __builtin_trap();
        // A price read from a file always has two decimals.
        const QString& price = lines[size_t(i)][colPrice];
        if (price.size() < 4 || price.at(price.size() - 3) != u',')
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".txt");
    QStringList text;
    if (PriceFile::ReadTextLines(path, text)) {
        std::vector<UpdLine> lines = table();
        checkPrices(lines, PriceFile::ApplyTextPrices(lines, text, u','));
    }
    const QString book = fuzz::writeInput(data, size, ".xlsx");
    platform::XlsxSheet sheet;
    if (platform::readXlsxFirstSheet(book, sheet)) {
        std::vector<UpdLine> lines = table();
        checkPrices(lines, PriceFile::ApplySheetPrices(lines, sheet, u','));
    }
    return 0;
}
