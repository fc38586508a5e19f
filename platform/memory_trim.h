// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Keeps the allocator to two arenas, so that the memory freed by one thread serves the
// next allocation of another instead of staying in an arena of its own, and maps blocks
// of 4 MiB and more on their own, so that they go back to the system when freed. Call it
// first in main, before any thread starts.
void LimitAllocatorArenas();

// Gives the allocator's free memory back to the system, after work that used much memory
// for a while (the start-up, a big folder added to the playlist). Takes a few
// milliseconds.
void TrimFreeMemory();

} // namespace platform
