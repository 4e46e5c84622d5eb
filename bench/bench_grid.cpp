#include <cstdio>

namespace bench {
void runGridBench() { std::printf("grid benchmark: pending\n"); }
} // namespace bench
