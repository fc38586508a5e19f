// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/track_selection.h"

#include "common/numbers.h"
#include "common/path_routines.h"
#include "platform/random_source.h"

namespace trackselection {

int Previous(int curtrack, int count)
{
    return curtrack > 0 ? curtrack - 1 : count - 1;
}

namespace {

int EntryAt(double r, int count)
{
    return static_cast<int>(modCommon::IntegerPart(r * count));
}

std::optional<int> InOrder(int curtrack, int count)
{
    if (curtrack + 1 == count)
        return std::nullopt;
    return curtrack + 1;
}

} // namespace

int Draw(int count, IRandomSource &random)
{
    return EntryAt(random.Rnd(), count);
}

int Next(int curtrack, int count, bool shuffle, IRandomSource &random)
{
    if (curtrack == count - 1)
        return 0;
    if (!shuffle)
        return curtrack + 1;
    return Draw(count, random);
}

std::optional<int> Advance(int curtrack, int count, bool shuffle, IRandomSource &random)
{
    if (shuffle)
        return Draw(count, random);
    return InOrder(curtrack, count);
}

std::optional<int> AdvanceAhead(int curtrack, int count, bool shuffle, IRandomSource &random)
{
    if (shuffle)
        return EntryAt(random.Peek(), count);
    return InOrder(curtrack, count);
}

std::optional<Split> SplitEntry(const QString &entry)
{
    const qsizetype cut = entry.lastIndexOf(modCommon::kSeparator);
    if (cut < 0)
        return std::nullopt;
    return Split { entry.left(cut), entry.mid(cut + 1) };
}

} // namespace trackselection
