// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackinfo/tag_info.h"

#include <QString>

// The marquee title of a track: from the file name when the tag's Title begins with two
// blanks (no tag), else "Artist - Title" from the tag's whole fields. A name's bytes that
// are no UTF-8 show as U+FFFD.
[[nodiscard]] QString ComposeTitle(const TagInfo &tag, const QString &songName);

// The marquee text shown in place of the title when a track cannot be played.
[[nodiscard]] QString PlaybackFailureText(const QString &songName, const QString &reason);
