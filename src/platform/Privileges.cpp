/*
 * Reports whether the effective user id is 0, unless an override of 0 or 1 answers instead; no
 * privilege is actually switched, and both arguments are ignored.
 */
#include "platform/Privileges.h"

#include <atomic>
#include <unistd.h>

namespace platform {

namespace {
// -1: no override; 0 / 1: simulated.
std::atomic<int> g_adminOverride{-1};
} // namespace

bool setPrivilege(bool enable, const QString& name)
{
    Q_UNUSED(enable);
    Q_UNUSED(name);
    const int simulated = g_adminOverride.load();
    return simulated >= 0 ? simulated == 1 : geteuid() == 0;
}

namespace testing {
void setAdminOverride(std::optional<bool> isAdmin)
{
    g_adminOverride.store(isAdmin ? int(*isAdmin) : -1);
}
} // namespace testing

} // namespace platform
