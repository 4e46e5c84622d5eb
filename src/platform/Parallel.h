#pragma once
#include <functional>

namespace platform {

// Runs body(i) for every i in [0, count), spread over up to `threads` threads (the
// machine's cores when 0), the calling thread taking its share; returns when every
// call has returned. The calls must not touch widgets or each other's data.
void parallelFor(int count, const std::function<void(int)>& body, int threads = 0);

} // namespace platform
