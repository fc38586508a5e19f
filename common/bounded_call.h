// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace modCommon {

// Runs work on a thread of its own and waits at most timeoutMs for its result. Nothing
// when it takes longer: the thread is left to finish alone (a read on a hung mount may
// never do), its late result is dropped, and nobody ever waits for it. Work must own
// everything it touches.
template <typename Work>
[[nodiscard]] auto CallWithin(int timeoutMs, Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
    };
    const auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)]() mutable {
            Result result = work();
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            shared->done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return shared->result.has_value(); });
    return std::move(shared->result);
}

} // namespace modCommon
