// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/marquee.h"
#include "support/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Feeds the title marquee one tick at a time and compares the text it shows, its direction and its
// position with fixed expectations. Each test prepares a state with withTitle() and keeps calling
// MarqueeTick() on it, so a tick's result depends on the ticks before it. The titles are 28 to 30
// characters long, around the 28 that fit in the window. letters() repeats A to Z, so neighbouring
// windows never show the same text.
QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'A' + i % 26));
    return text;
}

// lentitre is set together with titre and through TitleLength, because the number of characters
// can differ from title.size().
MarqueeState withTitle(const QString &title)
{
    MarqueeState s;
    s.titre = title;
    s.lentitre = TitleLength(title);
    return s;
}

struct TickRow
{
    int first; // 1-based first character shown
    int last;
    int sensAfter;
    int postitreAfter;
};

TEST(Marquee, ThirtyCharacterTitleFollowsTheTenTickTable)
{
    const QString title = letters(30);
    MarqueeState s = withTitle(title);
    // Row { 2, 29 } expects title.mid(1, 28). The window rests at the right end for ticks 3 to 5
    // while postitre runs 3, 2, 1. Tick 8 shows 27 characters, and ticks 9 and 10 repeat 1 and 2,
    // so the cycle is eight ticks long.
    const TickRow table[] = { { 1, 28, 1, 1 }, { 2, 29, 1, 2 }, { 3, 30, 1, 3 }, { 3, 30, -1, 2 },
        { 3, 30, -1, 1 }, { 2, 29, -1, 0 }, { 1, 28, -1, -1 }, { 1, 27, 0, -1 }, { 1, 28, 1, 1 },
        { 2, 29, 1, 2 } };
    int tick = 1;
    for (const TickRow &row : table) {
        MarqueeTick(s);
        EXPECT_EQ(s.titre2, title.mid(row.first - 1, row.last - row.first + 1)) << "tick " << tick;
        EXPECT_EQ(s.sens, row.sensAfter) << "tick " << tick;
        EXPECT_EQ(s.postitre, row.postitreAfter) << "tick " << tick;
        ++tick;
    }
}

TEST(Marquee, TwentyEightCharactersStandStill)
{
    MarqueeState s = withTitle(letters(28));
    for (int i = 0; i < 5; ++i) {
        MarqueeTick(s);
        EXPECT_EQ(s.titre2, letters(28));
        EXPECT_EQ(s.postitre, 0);
        EXPECT_EQ(s.sens, 1);
    }
}

TEST(Marquee, TwentyNineCharactersMoveOneAndBackInASixTickCycle)
{
    const QString title = letters(29);
    MarqueeState s = withTitle(title);
    QStringList shown;
    for (int i = 0; i < 12; ++i) {
        MarqueeTick(s);
        shown.append(s.titre2);
    }
    const QString head = title.left(28);
    const QString tail = title.mid(1);
    const QStringList cycle { head, tail, tail, tail, head, title.left(27) };
    EXPECT_EQ(shown.mid(0, 6), cycle);
    EXPECT_EQ(shown.mid(6, 6), cycle);
}

TEST(Marquee, CountsCharactersNotUtf16Units)
{
    // 29 characters, one of them outside the basic plane (two UTF-16 units).
    const QString title
        = QStringLiteral("é") + letters(26) + QString::fromUcs4(U"\U0001F3B5") + u'Z';
    MarqueeState s = withTitle(title);
    // The title holds 1 + 26 + 2 + 1 = 30 UTF-16 units. Leaving out the last unit gives the first
    // 28 characters and leaving out the first gives the last 28, so neither window splits the
    // pair.
    ASSERT_EQ(s.lentitre, 29);
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.left(title.size() - 1));
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.mid(1));
    EXPECT_TRUE(s.titre2.endsWith(QString::fromUcs4(U"\U0001F3B5Z")));
}

struct LoneSurrogateRow
{
    const char *name;
    QString title; // 29 characters, one of them a surrogate without its partner
};

class MarqueeLoneSurrogate : public ::testing::TestWithParam<LoneSurrogateRow>
{
};

// A surrogate without its partner counts as one character and is shown as it is, not
// replaced, the way the title rules keep it.
TEST_P(MarqueeLoneSurrogate, CountsAsOneCharacterAndIsShownUnchanged)
{
    const QString &title = GetParam().title;
    MarqueeState s = withTitle(title);
    ASSERT_EQ(s.lentitre, 29);
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.left(28));
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.mid(1));
}

// The surrogate at the end comes into view on the second tick. The one at the start is followed by
// 'A', not by a low half, so it stays unpaired.
INSTANTIATE_TEST_SUITE_P(Marquee, MarqueeLoneSurrogate,
    ::testing::Values(LoneSurrogateRow { "HighAtTheEnd", letters(28) + QChar(0xD83C) },
        LoneSurrogateRow { "LowInTheMiddle", letters(14) + QChar(0xDFB5) + letters(14) },
        LoneSurrogateRow { "HighAtTheStart", QChar(0xD83C) + letters(28) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Marquee, ANewTrackKeepsTheBackwardDirectionAndPausesAtTheStartFirst)
{
    const QString title = letters(30);
    MarqueeState s = withTitle(title);
    // The four windows expected below are those of rows 7 to 10 in the thirty-character table:
    // 1-28, 1-27, 1-28, 2-29.
    s.sens = -1;
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.left(28));
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.left(27));
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.left(28));
    MarqueeTick(s);
    EXPECT_EQ(s.titre2, title.mid(1, 28));
}

} // namespace
