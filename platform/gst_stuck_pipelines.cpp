// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_stuck_pipelines.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zelo::gst::stuckpipelines {

namespace {

struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
};

Registry &Shared()
{
    // Never destroyed: detached threads may end after main returns.
    static auto *registry = new Registry;
    return *registry;
}

} // namespace

void Released()
{
    Registry &registry = Shared();
    const std::lock_guard lock(registry.mutex);
    ++registry.waiting;
    registry.changed.notify_all();
}

void Ended()
{
    Registry &registry = Shared();
    const std::lock_guard lock(registry.mutex);
    --registry.waiting;
    registry.changed.notify_all();
}

bool WaitForRoom(int graceMs, const std::function<bool()> &giveUp)
{
    Registry &registry = Shared();
    std::unique_lock lock(registry.mutex);
    registry.changed.wait_for(lock, std::chrono::milliseconds(graceMs),
        [&] { return registry.waiting < kMost || giveUp(); });
    return registry.waiting < kMost;
}

} // namespace zelo::gst::stuckpipelines
