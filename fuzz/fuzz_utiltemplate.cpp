// The filled utilisation template and the characteristic table over arbitrary
// packages: the first sheet read as the template's rows and matched to codes of its
// own GTINs, and every cell taken as a characteristic value.
#include "FuzzInput.h"

#include "documents/Packing.h"
#include "documents/UtilTemplate.h"
#include "platform/Xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".xlsx");
    platform::XlsxSheet sheet;
    if (!platform::readXlsxFirstSheet(path, sheet))
        return 0;
    const QList<QStringList> rows = UtilTemplate::readRows(sheet);
    QStringList codes;
    for (const QStringList& row : rows) {
        if (row.size() != UtilTemplate::kColumns)
            __builtin_trap();
        codes.append(QStringLiteral("01") + row.at(1) + QStringLiteral("21x"));
    }
    const QList<int> match = UtilTemplate::matchRows(rows, codes);
    for (int m : match)
        if (m < -1 || m >= rows.size())
            __builtin_trap();
    (void)Packing::kindOfTitle(sheet.cell(0, 3));
    for (const platform::XlsxCell& cell : sheet.cells) {
        QString value = cell.text;
        QString tail = QString(QChar(29)) + QStringLiteral("93ab") + value;
        for (int k = 0; k < Packing::kKinds; ++k)
            (void)Packing::applyTableValue(Packing::Kind(k), value, tail);
    }
    return 0;
}
