// The volume-sort readers over arbitrary input: the warehouse answer, the product
// information merged into a warehouse grid (which may only lose rows, never gain
// rows or columns), the GTIN list file, and the discrepancy act with its result lines
// (one line per element at most).
#include "documents/LamodaAct.h"
#include "documents/VolumeSort.h"
#include "platform/StringGrid.h"

#include "FuzzInput.h"

#include <QApplication>

#include <algorithm>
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
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: {
        QString text;
        if (LamodaAct::DecodeAct(bytes, text)) {
            const QStringList lines = LamodaAct::ActLines(text);
            if (lines.size() > text.count(QStringLiteral("<РезПрием")))
                __builtin_trap();
            (void)LamodaAct::ResultBytes(lines);
        }
        break;
    }
    case 1:
        (void)VolumeSort::ParseBalances(QString::fromUtf8(bytes));
        (void)VolumeSort::ErrorMessage(QString::fromUtf8(bytes));
        break;
    case 2: {
        static platform::StringGrid& g = *new platform::StringGrid;
        g.clearCells();
        g.setColCount(VolumeSort::kWarehouseCols);
        g.setRowCount(4);
        const char* gtins[] = {"04600000000011", "04600000000028", "04600000000011"};
        for (int r = 1; r < 4; ++r) {
            g.setCells(1, r, QStringLiteral("1"));
            g.setCells(2, r, QString::fromLatin1(gtins[r - 1]));
        }
        (void)VolumeSort::FillSkladOsu(g, QString::fromUtf8(bytes), QStringLiteral("chemistry"), [](int col) {
            qsizetype widest = 0;
            for (int r = 0; r < g.RowCount(); ++r)
                widest = std::max(widest, g.Cells(col, r).size());
            g.setColWidths(col, int(std::min<qsizetype>(widest, 1000)) * 7 + 16);
        });
        if (g.RowCount() > 4 || g.ColCount() != VolumeSort::kWarehouseCols)
            __builtin_trap();
        break;
    }
    case 3: {
        bool ok = false;
        (void)VolumeSort::ReadGtinList(fuzz::writeInput(data + 1, size - 1, ".txt"), ok);
        if (!ok)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
