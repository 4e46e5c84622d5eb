#pragma once
#include "catalogue/core/NkProfile.h"

// The computers and phones card form's profile ("НОУТБУКИ И СМАРТФОНЫ"): its files in
// the program's resources.
namespace GadgetsProfile {

// Read from the files at each call; a refused file is reported on the console and
// leaves the profile without it.
NkProfile::Profile make();
// One reading, kept for the program's life.
const NkProfile::Profile& shared();

} // namespace GadgetsProfile
