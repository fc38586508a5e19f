// SPDX-License-Identifier: GPL-3.0-or-later
// Playlist entry splitting and the rules that move the current index.
#include "fuzz/fuzz_input.h"
#include "platform/random_source.h"
#include "playlist/track_selection.h"

#include <algorithm>
#include <climits>

namespace {

// Draws come from the input, each on [0, 1) as the program's source gives them.
class InputRandom final : public IRandomSource
{
public:
    explicit InputRandom(fuzz::Input &in)
        : m_in(in)
    {
    }
    double Rnd() override
    {
        ++draws;
        return m_in.unit();
    }
    // The fuzzer never looks ahead: the input is read once.
    double Peek() override { return 0.0; }
    int draws = 0;

private:
    fuzz::Input &m_in;
};

QByteArray shown(int curtrack, int count)
{
    return "curtrack " + QByteArray::number(curtrack) + ", count " + QByteArray::number(count);
}

// A draw lands on an entry of the list; on an empty list it gives 0, which reads as the
// empty entry.
bool isDrawn(int index, int count)
{
    return count == 0 ? index == 0 : index >= 0 && index < count;
}

void checkMoves(int curtrack, int count, bool shuffle, fuzz::Input &in)
{
    const auto detail = [&] { return shown(curtrack, count); };
    const int previous = trackselection::Previous(curtrack, count);
    fuzz::Check(previous == (curtrack > 0 ? curtrack - 1 : count - 1),
        "Previous is not one back or the last entry", detail);
    if (curtrack >= 0 && curtrack < count)
        fuzz::Check(previous >= 0 && previous < count, "Previous left the list", detail);

    InputRandom random(in);
    const int next = trackselection::Next(curtrack, count, shuffle, random);
    if (curtrack == count - 1) {
        fuzz::Check(next == 0 && random.draws == 0, "Next from the last entry is not 0", detail);
    } else if (!shuffle) {
        fuzz::Check(next == curtrack + 1 && random.draws == 0, "Next is not one on", detail);
    } else {
        fuzz::Check(random.draws == 1, "Next with shuffle did not draw once", detail);
        fuzz::Check(isDrawn(next, count), "Next with shuffle left the list", detail);
    }
    if (curtrack >= 0 && curtrack < count)
        fuzz::Check(next >= 0 && next < count, "Next from an entry left the list", detail);

    random.draws = 0;
    const std::optional<int> advance = trackselection::Advance(curtrack, count, shuffle, random);
    if (shuffle) {
        fuzz::Check(advance.has_value() && random.draws == 1 && isDrawn(*advance, count),
            "the shuffled advance is not one draw over the list", detail);
    } else if (curtrack + 1 == count) {
        fuzz::Check(!advance.has_value(), "the advance after the last entry did not stop", detail);
    } else {
        fuzz::Check(
            advance == curtrack + 1 && random.draws == 0, "the advance is not one on", detail);
    }

    random.draws = 0;
    fuzz::Check(isDrawn(trackselection::Draw(count, random), count) && random.draws == 1,
        "a draw left the list", detail);
}

void checkSplit(const QString &entry)
{
    const auto detail = [&] { return fuzz::Shown(entry); };
    const std::optional<trackselection::Split> split = trackselection::SplitEntry(entry);
    if (!entry.contains(u'/')) {
        fuzz::Check(!split.has_value(), "an entry without separator was split", detail);
        return;
    }
    fuzz::Check(split.has_value(), "an entry with a separator was not split", detail);
    fuzz::Check(split->folder + u'/' + split->fileName == entry,
        "folder and file name do not join back to the entry", detail);
    fuzz::Check(!split->fileName.contains(u'/'), "the file name holds a separator", detail);
}

// Counts near the limits and small ones alike; small ones hit the list's ends far more often.
int pickCount(fuzz::Input &in)
{
    const auto raw = in.integer<std::uint32_t>();
    const int count = static_cast<int>(raw & 0x7FFFFFFFU);
    return (raw & 0x80000000U) != 0 ? count : count % 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const int count = pickCount(in);
    const std::uint8_t near = in.byte();
    // The index is near the list's ends or anything else; it only ever moves by one from a
    // place inside or next to a list, so INT_MAX (one past it overflows) never arises.
    int curtrack = in.integer<std::int32_t>();
    if (near < 192)
        curtrack = static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t { count } + near % 6 - 3, INT_MIN, INT_MAX));
    curtrack = std::min(curtrack, INT_MAX - 1);
    const bool shuffle = in.flag();
    checkMoves(curtrack, count, shuffle, in);
    checkSplit(in.utf16(1024));
    return 0;
}
