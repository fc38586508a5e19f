// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_stuck_pipelines.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace zelo::gst::stuckpipelines {

namespace {

struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    // When each waiting pipeline was released.
    std::multiset<Clock::time_point> waiting;
};

Registry &Shared()
{
    // Never destroyed: detached threads may end after main returns.
    static auto *registry = new Registry;
    return *registry;
}

} // namespace

Clock::time_point Released()
{
    Registry &registry = Shared();
    const std::lock_guard lock(registry.mutex);
    const Clock::time_point now = Clock::now();
    registry.waiting.insert(now);
    registry.changed.notify_all();
    return now;
}

void Ended(Clock::time_point releasedAt)
{
    Registry &registry = Shared();
    const std::lock_guard lock(registry.mutex);
    if (const auto entry = registry.waiting.find(releasedAt); entry != registry.waiting.end())
        registry.waiting.erase(entry);
    registry.changed.notify_all();
}

bool WaitForRoom(int graceMs, const std::function<bool()> &giveUp)
{
    Registry &registry = Shared();
    std::unique_lock lock(registry.mutex);
    const auto room = [&] { return static_cast<int>(registry.waiting.size()) < kMost; };
    while (!room() && !giveUp()) {
        const Clock::time_point deadline
            = *registry.waiting.rbegin() + std::chrono::milliseconds(graceMs);
        if (Clock::now() >= deadline)
            break;
        registry.changed.wait_until(lock, deadline);
    }
    return room();
}

bool Full(int graceMs)
{
    Registry &registry = Shared();
    const std::lock_guard lock(registry.mutex);
    return static_cast<int>(registry.waiting.size()) >= kMost
        && Clock::now() >= *registry.waiting.rbegin() + std::chrono::milliseconds(graceMs);
}

} // namespace zelo::gst::stuckpipelines
