// The reader of the status answers the code grid is filled from: whatever the bytes,
// it may not crash, hang or run out of stack, and where the JSON reader of the other
// answers takes the same bytes as a list, both see as many elements.
#include "operator/CisInfoList.h"
#include "platform/JsonText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto list = CisQueries::readCisInfoList(answer);
    if (!list)
        return 0;
    const nlohmann::json other = platform::jsontext::parseOrDiscarded(answer);
    if (other.is_array() && other.size() != list->size())
        __builtin_trap();
    return 0;
}
