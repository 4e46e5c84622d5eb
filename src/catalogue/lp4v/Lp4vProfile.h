#pragma once
#include "catalogue/core/NkProfile.h"

// The wave-4 clothing card form's profile ("ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"): its files in
// the program's resources.
namespace Lp4vProfile {

// Read from the files at each call; a refused file is reported on the console and
// leaves the profile without it.
NkProfile::Profile make();
// One reading, kept for the program's life.
const NkProfile::Profile& shared();

} // namespace Lp4vProfile
