// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zelo::gst {

// Initialises GStreamer once for the process (safe from any thread, repeated calls are
// cheap) and ranks the mpg123 MP3 decoder above libav's, which prerolls far slower.
// False when GStreamer could not be initialised.
[[nodiscard]] bool EnsureInitialised();

enum class Readiness
{
    NotStarted, // nothing has begun to initialise it
    Starting, // loading its plugin registry, in the background
    Ready,
    Failed,
};
// Where the initialisation stands, without waiting for it.
[[nodiscard]] Readiness State();

// The name of the decoder GStreamer picks for MPEG-1 layer III audio (the decoder of
// highest rank that takes it); empty when there is none or GStreamer cannot start.
[[nodiscard]] std::string Mp3Decoder();

// Says that a thread of the caller's is about to initialise GStreamer (State() reads
// Starting from now on), so that nobody starts it on the UI thread meanwhile.
void ClaimInitialisation();

// Starts that initialisation on a thread of its own and returns at once, so that the
// first graph finds GStreamer ready instead of loading it on the UI thread.
void InitialiseInBackground();

} // namespace zelo::gst
