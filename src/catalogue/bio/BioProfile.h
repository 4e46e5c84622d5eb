#pragma once
#include "catalogue/core/NkProfile.h"

// The dietary-supplements card form's profile ("БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"): its
// files in the program's resources.
namespace BioProfile {

// Read from the files at each call; a refused file is reported on the console and
// leaves the profile without it.
NkProfile::Profile make();

} // namespace BioProfile
