// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class IRandomSource;

// The rules that move the current index over a playlist of `count` entries. The index is
// not kept inside the list: it may be -1 or lie past the end, and every reader of the
// current entry treats an index outside the list as the empty entry.
namespace trackselection {

// Previous: one back, or the last entry from 0 or below (-1 for an empty list).
[[nodiscard]] int Previous(int curtrack, int count);

// Next: from the last entry back to 0; else one on, or with shuffle a draw over every
// entry (the integer part of r x count).
[[nodiscard]] int Next(int curtrack, int count, bool shuffle, IRandomSource &random);

// The advance at the end of a track: with shuffle a draw over every entry; in order the
// next entry, or nothing after the last one (the player stops).
[[nodiscard]] std::optional<int> Advance(
    int curtrack, int count, bool shuffle, IRandomSource &random);

// The entry Advance will give, chosen ahead of time: with shuffle from the number the next
// draw will give, which stays undrawn.
[[nodiscard]] std::optional<int> AdvanceAhead(
    int curtrack, int count, bool shuffle, IRandomSource &random);

// A draw over every entry of the list.
[[nodiscard]] int Draw(int count, IRandomSource &random);

// An entry cut at its last separator into folder and file name; nothing when the entry
// holds no separator (the selection then stays as it was).
struct Split
{
    QString folder;
    QString fileName;
};
[[nodiscard]] std::optional<Split> SplitEntry(const QString &entry);

} // namespace trackselection
