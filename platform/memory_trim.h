// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Keeps the allocator to two arenas, so that the memory freed by one thread serves the
// next allocation of another instead of staying in an arena of its own. Call it first in
// main, before any thread starts.
void LimitAllocatorArenas();

// Gives back what the start-up needed and playing does not, once the start-up is over:
// the allocator's free memory (malloc_trim), and the pages of the program and its
// libraries that are only ever read from their files (code and read-only data). Those
// pages stay in the system's file cache; the few that are used again come back from it on
// their next use, without reading the disk. Pages the program wrote to are never touched,
// and nothing is released while a debugger is attached. Takes a millisecond or two.
void ReleaseStartupMemory();

// Gives the allocator's free memory back to the system, after work that used much memory
// for a while (a big folder added to the playlist). Takes a few milliseconds.
void TrimFreeMemory();

} // namespace platform
