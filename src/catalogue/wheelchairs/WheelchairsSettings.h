#pragma once
#include "common/AppSettings.h"

// The medical-device card form's own key: the user key the medical-device registry
// service gave the program, sent with every lookup (the registry's address is
// [Hosts] MedRegistry).
namespace WheelchairsSettings {

inline constexpr AppSettings::Key MedRegistryKey{"Hosts", "MedRegistryKey",
                                                 "7e2a9b14-d3f6-4c8a-9e51-b06d2f4a7c93"};

} // namespace WheelchairsSettings
