#pragma once

namespace bench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKb(const char* field);
// Lets VmHWM start again from the present resident size (Linux 4.0 and later); false
// when the kernel refused.
bool resetPeak();

} // namespace bench
