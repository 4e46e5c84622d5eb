#pragma once
#include "catalogue/core/NkProfile.h"

// The bicycle card form's profile ("ВЕЛОСИПЕДЫ И РАМЫ"): its files in the program's
// resources.
namespace BicycleProfile {

// Read from the files at each call; a refused file is reported on the console and
// leaves the profile without it.
NkProfile::Profile make();
// One reading, kept for the program's life.
const NkProfile::Profile& shared();
// The picker's tree as the program carries it (windows-1251, tab-indented, CR LF).
QByteArray treeText();

} // namespace BicycleProfile
