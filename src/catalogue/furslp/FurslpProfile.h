#pragma once
#include "catalogue/core/NkProfile.h"

// The natural-fur card form's profile ("НАТУРАЛЬНЫЙ МЕХ"): its files in the program's
// resources.
namespace FurslpProfile {

// Read from the files at each call; a refused file is reported on the console and
// leaves the profile without it.
NkProfile::Profile make();
// One reading, kept for the program's life.
const NkProfile::Profile& shared();

} // namespace FurslpProfile
