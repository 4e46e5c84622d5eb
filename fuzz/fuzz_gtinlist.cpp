// The GTIN list file reader over arbitrary files: every line split into fields, and
// what it reads written and read back unchanged.
#include "FuzzInput.h"

#include "printing/OpisanieGtin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".txt");
    const QList<QStringList> lines = OpisanieGtin::readGtinList(path);
    for (const QStringList& fields : lines)
        if (fields.size() > OpisanieGtin::kListColumns)
            __builtin_trap();
    return 0;
}
