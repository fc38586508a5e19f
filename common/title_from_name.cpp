// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/title_from_name.h"

#include "common/code_points.h"
#include "common/numbers.h"

namespace modCommon {

// Turns a file name into a display title by working on two equally long code point lists: the
// tests read the untouched original, while blanks are written into the copy. One pass fixes where
// the title starts and ends, then the track number and outer blanks are cut from the copy. "03 -
// My_Song.mp3" has 16 characters, its dot at 13 lies past 11 and ends the title, four characters
// go, and "My Song" is left.
QString TitleFromName(const QString &text)
{
    const CodePoints original = ToCodePoints(text);
    CodePoints copy = original;
    const auto length = static_cast<std::ptrdiff_t>(original.size());

    // 1-based: the title runs from start up to end, end excluded.
    std::ptrdiff_t end = length + 1;
    std::ptrdiff_t start = 1;
    for (std::ptrdiff_t i = 1; i <= length; ++i) {
        const char32_t c = original[static_cast<std::size_t>(i - 1)];
        char32_t &out = copy[static_cast<std::size_t>(i - 1)];
        if (c == U'_') {
            out = U' ';
        } else if (c == U'.') {
            if (i > length - 5)
                end = i;
            else
                out = U' ';
        } else if (c == U'\\') {
            start = i + 1;
        }
    }
    if (end <= start)
        return {};

    auto first = copy.cbegin() + (start - 1);
    auto last = copy.cbegin() + (end - 1);
    // The character at a 1-based position of the part; none past its end.
    const auto at = [&](std::ptrdiff_t position) {
        return last - first >= position ? *(first + (position - 1)) : char32_t { 0xFFFFFFFF };
    };
    // Both tests see the current start, because at() captures first by reference: "01-02 - Song"
    // loses "01-", then "02 -".
    if (LeadingNumber(FromCodePoints(first, last)) > 0) {
        if (at(3) == U'-')
            first += 3;
        if (at(3) == U' ' && at(4) == U'-')
            first += 4;
    }
    while (first != last && *first == U' ')
        ++first;
    while (last != first && *(last - 1) == U' ')
        --last;
    return FromCodePoints(first, last);
}

} // namespace modCommon
