// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/fake_random.h"
#include "platform/fixed_seed_random.h"
#include "playlist/track_selection.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace trackselection;

// Checks how a list position moves back, on and ahead, and how an entry is cut into folder and
// file name. A row here holds a list size, a position, a shuffle flag and one random draw, plus
// the answers expected from Previous, Next and Advance. A separate test holds the fixed-seed
// source to a repeatable run within range. SplitCase rows then drive SplitEntry in the same table
// style.
struct MoveCase
{
    const char *name;
    int count;
    // May lie outside the list: rows use -1, the count itself and 5 in a list of three, where
    // plain steps to 4 and 6 are expected.
    int curtrack;
    bool shuffle;
    double draw;
    int previous;
    int next;
    // Empty when the list ends here: without shuffle, a curtrack of count - 1 gives no entry,
    // while next wraps to 0. For two entries at curtrack 1, next is 0 and advance is nullopt.
    std::optional<int> advance;
};

class TrackMoves : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(TrackMoves, PreviousNextAndAdvance)
{
    const MoveCase &c = GetParam();
    // Both calls below share this source, and shuffled rows expect the one draw to serve either:
    // 0.9 x 3 = 2.7 gives entry 2 twice.
    FakeRandom random({ c.draw });
    EXPECT_EQ(Previous(c.curtrack, c.count), c.previous);
    EXPECT_EQ(Next(c.curtrack, c.count, c.shuffle, random), c.next);
    EXPECT_EQ(Advance(c.curtrack, c.count, c.shuffle, random), c.advance);
}

// Draws land on the integer part of r x count, so every entry can be drawn.
INSTANTIATE_TEST_SUITE_P(Lists, TrackMoves,
    ::testing::Values(
        // An empty list: Previous goes to -1, Next counts up without shuffle.
        MoveCase { "EmptyInOrder", 0, 0, false, 0.5, -1, 1, 1 },
        MoveCase { "EmptyShuffled", 0, 0, true, 0.5, -1, 0, 0 },
        MoveCase { "EmptyFromMinusOne", 0, -1, false, 0.5, -1, 0, std::nullopt },
        // One entry: everything selects entry 0.
        MoveCase { "OneInOrder", 1, 0, false, 0.5, 0, 0, std::nullopt },
        MoveCase { "OneShuffled", 1, 0, true, 0.99, 0, 0, 0 },
        // Two entries.
        MoveCase { "TwoFirstInOrder", 2, 0, false, 0.5, 1, 1, 1 },
        MoveCase { "TwoLastInOrder", 2, 1, false, 0.5, 0, 0, std::nullopt },
        MoveCase { "TwoFirstShuffledReachesTheLast", 2, 0, true, 0.75, 1, 1, 1 },
        MoveCase { "TwoLastShuffledWrapsWithoutDrawing", 2, 1, true, 0.75, 0, 0, 1 },
        // Three entries.
        MoveCase { "ThreeMiddleInOrder", 3, 1, false, 0.1, 0, 2, 2 },
        MoveCase { "ThreeLastInOrder", 3, 2, false, 0.1, 1, 0, std::nullopt },
        MoveCase { "ThreeShuffledDrawsTheLast", 3, 0, true, 0.9, 2, 2, 2 },
        MoveCase { "ThreeShuffledDrawsTheCurrent", 3, 1, true, 0.4, 0, 1, 1 },
        MoveCase { "ThreeFromMinusOne", 3, -1, false, 0.1, 2, 0, 0 },
        MoveCase { "ThreePastTheEnd", 3, 5, false, 0.1, 4, 6, 6 },
        MoveCase { "ThreeAtCount", 3, 3, false, 0.1, 2, 4, 4 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TrackSelection, TheSameRunOfDrawsRepeatsAfterEveryStart)
{
    // Builds a new source on every call, so equal runs show that the sequence starts over with
    // each object.
    const auto run = [] {
        FixedSeedRandom random;
        std::vector<int> picks;
        int current = 0;
        for (int i = 0; i < 20; ++i) {
            current = Next(current, 10, true, random);
            picks.push_back(current);
        }
        return picks;
    };
    const std::vector<int> first = run();
    EXPECT_EQ(first, run());
    FixedSeedRandom random;
    bool sawLast = false;
    for (int i = 0; i < 2000; ++i) {
        const double r = random.Rnd();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // Once entry 2 has been seen, the short circuit stops calling Draw and later passes only
        // check the range of Rnd.
        sawLast = sawLast || Draw(3, random) == 2;
    }
    EXPECT_TRUE(sawLast);
}

struct SplitCase
{
    const char *entry;
    bool splits;
    const char *folder;
    const char *fileName;
};

class SplitEntryTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitEntryTest, CutsAtTheLastSeparator)
{
    const std::optional<Split> split = SplitEntry(QString::fromUtf8(GetParam().entry));
    // Ends the test on a mismatch, so the block below runs just for rows that expect a split;
    // folder and fileName of the others are not compared.
    ASSERT_EQ(split.has_value(), GetParam().splits);
    if (split) {
        EXPECT_EQ(split->folder, QString::fromUtf8(GetParam().folder));
        EXPECT_EQ(split->fileName, QString::fromUtf8(GetParam().fileName));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, SplitEntryTest,
    ::testing::Values(SplitCase { "/music/a.mp3", true, "/music", "a.mp3" },
        SplitCase { "/a.mp3", true, "", "a.mp3" }, SplitCase { "/music/", true, "/music", "" },
        SplitCase { "/music//a.mp3", true, "/music/", "a.mp3" },
        SplitCase { "a.mp3", false, "", "" }, SplitCase { "", false, "", "" }));

} // namespace
