#include "platform/ResetRegistry.h"

#include <vector>

namespace platform::ResetRegistry {

namespace {
// Built on first use: units join while static objects are initialised, in any order.
std::vector<std::function<void()>>& routines()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

bool add(std::function<void()> reset)
{
    if (reset)
        routines().push_back(std::move(reset));
    return true;
}

void resetAll()
{
    for (const auto& reset : routines())
        reset();
}

} // namespace platform::ResetRegistry
