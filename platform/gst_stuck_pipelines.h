// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace zelo::gst {

// Pipelines that were given up while a call into them may still be under way: a file on a
// mount that never answers, a sound server that accepts and never replies. Each keeps a
// thread and its file descriptors until that call returns, so only a few may wait at
// once; a worker counts from its release until its thread has ended.
namespace stuckpipelines {

// How many released pipelines may be waiting at once.
inline constexpr int kMost = 4;
// What a refused open says.
inline constexpr const char *kReason = "earlier files are still stuck opening";

// A worker was released and its thread has not ended yet.
void Released();
// The thread of a released worker has freed its pipeline and ends.
void Ended();
// Waits on the caller's thread, at most graceMs, until fewer than kMost released pipelines
// wait, or giveUp() holds (checked whenever a worker is released or ends). True when
// there is room: a pipeline just released normally ends within milliseconds, so only
// ones that stay stuck through the grace count.
[[nodiscard]] bool WaitForRoom(int graceMs, const std::function<bool()> &giveUp);

} // namespace stuckpipelines

} // namespace zelo::gst
