// The fiscal archive reader over arbitrary bytes: given exactly the input's bytes, it
// reads nothing past them (the address sanitizer watches), and an archive it accepts
// has one report document per pair of neighbouring offsets and a code in every row.
#include "fiscal/FileCRPT.h"
#include "fiscal/FiscalReport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FileCRPT::Reading r = FileCRPT::readArchive(QByteArrayView(data, qsizetype(size)));
    if (!r.ok) {
        if (r.message.isEmpty() || !r.report.isEmpty() || !r.codeRows.empty())
            __builtin_trap();
        return 0;
    }
    int32_t entries = 0;
    std::memcpy(&entries, data + 4, 4);
    if (r.report.mid(0).count(FileCRPT::separatorLine()) != entries - 1)
        __builtin_trap();
    for (const FileCRPT::CodeRow& row : r.codeRows)
        if (row[1].isEmpty())
            __builtin_trap();
    return 0;
}
