// The EDO lite journal answers on any text: the rows read stop at the first element
// that cannot be read, and every row has the journal's column count.
#include "edo/EdoLite.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const EdoLite::Row& row : EdoLite::IncomingRows(answer))
        if (row.size() != EdoLite::kIncomingColumns)
            __builtin_trap();
    for (const EdoLite::Row& row : EdoLite::OutgoingRows(answer))
        if (row.size() != EdoLite::kOutgoingColumns)
            __builtin_trap();
    return 0;
}
