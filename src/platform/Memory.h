#pragma once

namespace platform {

// Keeps memory the program has freed for its own reuse instead of handing it back
// to the system at once. Loading a large code file frees big read buffers just
// before the grid needs about as much for its cells; reusing them spares the
// first-touch cost of fresh pages, which dominates on some machines.
void tuneAllocator();

} // namespace platform
