// The one parse routine of the operator's and the order station's JSON answers: what
// it takes can be written back and walked as the answer readers do.
#include "platform/JsonText.h"

#include <cstddef>
#include <cstdint>

namespace {

void walk(const nlohmann::json& value, int depth)
{
    if (depth > platform::jsontext::kMaxDepth + 1)
        __builtin_trap();
    (void)platform::jsontext::text(value);
    (void)platform::jsontext::text(value, "codes");
    if (value.is_structured())
        for (const auto& item : value)
            walk(item, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const nlohmann::json value = platform::jsontext::parseOrDiscarded(bytes);
    if (value.is_discarded())
        return 0;
    walk(value, 0);
    (void)value.dump();
    return 0;
}
