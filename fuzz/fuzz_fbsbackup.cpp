// The copy of the OZON order base, whatever the chosen file holds: a copy that is
// read is written again and read back to the same records.
#include "marketplaces/FbsBackup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = FbsUnit::ReadBackup(bytes);
    if (!records)
        return 0;
    for (const QVariantMap& r : *records)
        if (r.size() != FbsUnit::BackupColumns().size())
            __builtin_trap();
    const auto again = FbsUnit::ReadBackup(FbsUnit::BackupText(*records));
    if (!again || *again != *records)
        __builtin_trap();
    return 0;
}
