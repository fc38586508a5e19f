// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace modCommon {

// How many calls given up on may still run at once (each holds a thread, perhaps stuck on a
// mount that never answers); past them a call gives nothing at once.
inline constexpr int kMostAbandonedCalls = 4;
inline std::atomic<int> g_abandonedCalls { 0 };

// Runs work on a thread of its own and waits at most timeoutMs for its result. Nothing
// when it takes longer: the thread is left to finish alone (a read on a hung mount may
// never do), its late result is dropped, and nobody ever waits for it. While
// kMostAbandonedCalls such threads still run, work is not started and nothing is given at
// once. Work must own everything it touches.
template <typename Work>
[[nodiscard]] auto CallWithin(int timeoutMs, Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
        bool abandoned = false;
    };
    if (g_abandonedCalls >= kMostAbandonedCalls)
        return std::nullopt;
    const auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)]() mutable {
            Result result = work();
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            shared->done.notify_all();
            if (shared->abandoned)
                --g_abandonedCalls;
        }).detach();
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return shared->result.has_value(); });
    if (!shared->result) {
        shared->abandoned = true;
        ++g_abandonedCalls;
    }
    return std::move(shared->result);
}

} // namespace modCommon
