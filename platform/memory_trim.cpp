// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory_trim.h"

#include <malloc.h>

namespace platform {

void LimitAllocatorArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

void TrimFreeMemory()
{
    malloc_trim(0);
}

} // namespace platform
