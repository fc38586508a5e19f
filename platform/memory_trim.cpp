// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory_trim.h"

#include <malloc.h>

namespace platform {

void LimitAllocatorArenas()
{
    mallopt(M_ARENA_MAX, 2);
    // A fixed threshold: a big block (a long text a bus call carried, a big list) is mapped
    // on its own and goes back to the system when freed. Left to itself the allocator
    // raises the threshold after each big block it frees, and the next ones of 10 MB then
    // stay in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
}

void TrimFreeMemory()
{
    malloc_trim(0);
}

} // namespace platform
