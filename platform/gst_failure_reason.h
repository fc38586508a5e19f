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

// Where an error came from and how far the file had come.
struct ErrorSource
{
    // The audio sink posted it: the sound server's side.
    bool fromSink = false;
    // The file had opened and prerolled.
    bool opened = false;
    // An audio stream had been found in the file.
    bool audio = false;
};

// An error GStreamer reported, in the user's words ("not found", "cannot be read", "not
// an audio file", "the sound server is not running", "the sound server stopped");
// GStreamer's own text when none of them fits. A file in which no audio stream was found
// is "not an audio file" whatever the demuxer or decoder said about it.
[[nodiscard]] std::string ErrorReason(const GError *error, const ErrorSource &where);

} // namespace zelo::gst
