#pragma once

namespace platform {

// Keeps memory the program has freed for its own reuse instead of handing it back
// to the system at once. Loading a large code file frees big read buffers just
// before the grid needs about as much for its cells; reusing them spares the
// first-touch cost of fresh pages, which dominates on some machines.
void tuneAllocator();

// Hands the memory freed so far back to the system, in every thread's pool. For
// worker threads that each free a working set of their own again and again: their
// pools would otherwise each keep the pages they once touched.
void releaseFreedMemory();

} // namespace platform
