// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackinfo/tag_info.h"

#include <QString>
#include <optional>

// What the reader takes from one file: the three captions and the tag.
struct Mp3Info
{
    QString bitrate; // Label2, e.g. " 128 kb/s" or "Vbr"
    QString samplingRate; // Label4, e.g. "44.1 khz" or " 48 khz"
    QString channelMode; // Label5, e.g. "jstereo"
    TagInfo tag;
};

// Reads the file's third and fourth bytes and its last 256 bytes. Nothing (and nothing
// is to change) for an empty path, a missing file, a file shorter than 256 bytes or one
// that cannot be read. The file is opened once and closed on every way out.
[[nodiscard]] std::optional<Mp3Info> ReadMp3Info(const QString &path);

// ReadMp3Info on a thread of its own, waiting at most timeoutMs: a file on a hung mount
// (whose stat or read may never return) gives nothing, like an unreadable file, instead
// of holding the caller.
[[nodiscard]] std::optional<Mp3Info> ReadMp3InfoWithin(const QString &path, int timeoutMs);
