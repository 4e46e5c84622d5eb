/*
 * Adjusts malloc's settings and trims its heap on request; both functions are empty where
 * M_MMAP_THRESHOLD is not defined.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void tuneAllocator()
{
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}

void releaseFreedMemory()
{
#ifdef M_MMAP_THRESHOLD
    malloc_trim(0);
#endif
}

} // namespace platform
