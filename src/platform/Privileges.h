#pragma once
#include <QString>
#include <optional>

namespace platform {

// The stand-in for switching a Windows process privilege such as "SeDebugPrivilege"
// on or off. Here a process holds administrator privileges when its effective user
// id is 0; the result is true exactly then, whether enabling or disabling.
bool setPrivilege(bool enable, const QString& name);

namespace testing {
// Simulates holding (true) or lacking (false) administrator privileges;
// std::nullopt returns to the real check.
void setAdminOverride(std::optional<bool> isAdmin);
} // namespace testing

} // namespace platform
