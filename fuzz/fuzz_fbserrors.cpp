// The error displays of the marketplace window: the readers of an OZON or Wildberries
// error answer, whatever the answer holds.
#include "marketplaces/FbsErrors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int code : {0, 400, 429}) {
        const QString ozon = FbsUnit::OzonErrorText(answer, code);
        const QString wb = FbsUnit::WbErrorText(answer, QStringLiteral("12"), code);
        if (ozon.isEmpty() || wb.isEmpty())
            __builtin_trap();
        // An answer that is no JSON object is shown by its head alone.
        if (ozon.size() > answer.size() + 100 && !answer.trimmed().startsWith(u'{'))
            __builtin_trap();
    }
    return 0;
}
