// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>
#include <string>

namespace zelo::gst {

// Why path cannot be opened as a file to play, judged from the file system without
// opening it (links are followed): "not found", "is a folder", "not a regular file" (a
// FIFO, device or socket, whose opening could wait for ever) or "cannot be read".
// Empty when the file may be opened.
[[nodiscard]] std::string FileProblem(const std::string &path);

// An error GStreamer reported, in the user's words ("not found", "cannot be read", "not
// an audio file", "the sound server is not running"); GStreamer's own text when none of
// them fits. fromSink: the error came from the audio sink.
[[nodiscard]] std::string ErrorReason(const GError *error, bool fromSink);

} // namespace zelo::gst
