#pragma once

namespace platform {

// The wheel changes a list box, a number box or a date box only while the box holds
// the focus: over any other such box the notch goes to what lies under it (the page
// that scrolls), as if the box were not there, and the notch itself gives no box the
// focus. Installed once for the program, over every window it makes.
void wheelOnlyForFocusedBoxes();

} // namespace platform
