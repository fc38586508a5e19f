// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zelo::gst {

// Initialises GStreamer once for the process (safe from any thread, repeated calls are
// cheap) and ranks the mpg123 MP3 decoder above libav's, which prerolls far slower.
// False when GStreamer could not be initialised.
[[nodiscard]] bool EnsureInitialised();

} // namespace zelo::gst
