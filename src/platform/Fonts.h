#pragma once

namespace platform {

// The system names Windows fonts; map them to the metric-compatible free ones so
// label and grid text keep their size and place.
void installFontSubstitutes();

} // namespace platform
