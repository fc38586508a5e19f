// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

// Pipelines that were given up while a call into them may still be under way: a file on a
// mount that never answers, a sound server that accepts and never replies. Each keeps a
// thread and its file descriptors until that call returns, so only a few may wait at
// once; a worker counts from its release until its thread has ended.
namespace zelo::gst::stuckpipelines {

// How many released pipelines may be waiting at once.
inline constexpr int kMost = 4;
// What a refused open says.
inline constexpr const char *kReason = "earlier files are still stuck opening";
// How long an open waits for a pipeline given up on just now to end before it is refused:
// one that is only being freed ends well within this.
inline constexpr int kGraceMs = 500;

using Clock = std::chrono::steady_clock;

// A worker was released and its thread has not ended yet; returns when, for Ended.
[[nodiscard]] Clock::time_point Released();
// The thread of the worker released at releasedAt has freed its pipeline and ends.
void Ended(Clock::time_point releasedAt);
// True when fewer than kMost released pipelines wait. Otherwise waits on the caller's
// thread until one ends, giveUp() holds (checked whenever a worker is released or ends)
// or each waiting one was released graceMs ago: a pipeline just released normally ends
// within milliseconds, so only ones that stay stuck through the grace refuse an open, and
// once they have, later opens are refused at once.
[[nodiscard]] bool WaitForRoom(int graceMs, const std::function<bool()> &giveUp);

// True when kMost released pipelines wait and each was released graceMs ago or more: a
// new open would be refused, so nothing need be started for it.
[[nodiscard]] bool Full(int graceMs);

} // namespace zelo::gst::stuckpipelines
