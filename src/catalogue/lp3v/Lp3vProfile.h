#pragma once
#include "catalogue/core/NkProfile.h"

// The wave-3 clothing card form's profile ("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"): its files in
// the program's resources.
namespace Lp3vProfile {

// Read from the files at each call; a refused file is reported on the console and
// leaves the profile without it.
NkProfile::Profile make();
// One reading, kept for the program's life.
const NkProfile::Profile& shared();

} // namespace Lp3vProfile
