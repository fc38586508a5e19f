// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/startup_trace.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace zelo::trace {

namespace {

std::int64_t Nanoseconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool AskedFor()
{
    const char *value = std::getenv("ZELO_TRACE_STARTUP");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// The monotonic time of the exec, estimated once the process's own initialisers run.
std::int64_t g_execAt = 0;
std::atomic<bool> g_enabled { false };

// Runs with the program's static initialisers, before main.
[[gnu::constructor]] void StartClock()
{
    if (!AskedFor())
        return;
    g_execAt = Nanoseconds(CLOCK_MONOTONIC) - Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    g_enabled = true;
}

} // namespace

bool Enabled()
{
    return g_enabled.load(std::memory_order_relaxed);
}

void Mark(const char *step)
{
    if (!Enabled())
        return;
    const std::int64_t now = Nanoseconds(CLOCK_MONOTONIC);
    // Few steps: a small table of those already printed keeps each to its first time.
    static std::mutex mutex;
    static std::array<const char *, 32> seen {};
    static std::size_t count = 0;
    const std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < count; ++i) {
        if (std::strcmp(seen.at(i), step) == 0)
            return;
    }
    if (count < seen.size())
        seen.at(count++) = step;
    std::fprintf(
        stderr, "zelo: startup %7.1f ms %s\n", static_cast<double>(now - g_execAt) / 1e6, step);
}

} // namespace zelo::trace
