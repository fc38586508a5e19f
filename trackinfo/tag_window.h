// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackinfo/tag_info.h"

#include <QByteArray>

namespace trackinfo {

// How many bytes at the end of a file are searched for the tag.
inline constexpr qsizetype kTagWindowSize = 256;

// A tag with every field blank except Genre, which is "P" (code 80).
[[nodiscard]] TagInfo BlankTag();

// The tag read from the last bytes of a file: the first "tag" in any case marks it, and the
// fields follow from the letter after it, cut at the end of the bytes and filled with blanks.
// A text field ends at its first code 0; the rest of it is blanks. Without a marker the blank tag.
// Each byte becomes the character of the same code.
[[nodiscard]] TagInfo TagFromWindow(const QByteArray &window);

} // namespace trackinfo
