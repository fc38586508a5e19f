// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/time_text.h"

#include <gtest/gtest.h>

namespace {

// Checks how seconds become minutes and seconds, and which of the three times the clock shows for
// each mode.
struct TimeCase
{
    double seconds;
    const char *text;
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeTextTest, RoundsHalfEvenToMinutesAndSeconds)
{
    EXPECT_EQ(TimeText(GetParam().seconds), QString::fromLatin1(GetParam().text));
}

// Halves go to the even second: 1.5 gives 2, but 58.5 gives 58. 59.5 becomes 60 and carries into
// "1:00".
INSTANTIATE_TEST_SUITE_P(Examples, TimeTextTest,
    ::testing::Values(TimeCase { 0, "0:00" }, TimeCase { 0.5, "0:00" }, TimeCase { 1.5, "0:02" },
        TimeCase { 58.5, "0:58" }, TimeCase { 59.5, "1:00" }, TimeCase { 59.7, "1:00" },
        TimeCase { 65, "1:05" }, TimeCase { 7503, "125:03" }, TimeCase { 3600, "60:00" }));

TEST(ClockText, ShowsElapsedRemainingOrTotal)
{
    EXPECT_EQ(ClockText(0, 58.5, 200), QStringLiteral("0:58"));
    // 200 - 10.4 = 189.6, rounded to 190, is 3:10. The unknown mode 3 gives an empty text.
    EXPECT_EQ(ClockText(1, 10.4, 200), QStringLiteral("- 3:10"));
    EXPECT_EQ(ClockText(1, 200, 200), QStringLiteral("- 0:00"));
    EXPECT_EQ(ClockText(2, 10, 7503), QStringLiteral("125:03"));
    EXPECT_TRUE(ClockText(3, 10, 200).isEmpty());
}

} // namespace
