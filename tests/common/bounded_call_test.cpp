// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/bounded_call.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(CallWithin, GivesTheResultOfWorkThatEndsInTime)
{
    const std::optional<int> result = modCommon::CallWithin(5000, [] { return 42; });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
}

TEST(CallWithin, GivesNothingForWorkThatHangsAndDoesNotWaitForIt)
{
    // The work waits until the test lets it go, as a read on a dead mount would.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QElapsedTimer clock;
    clock.start();
    const std::optional<int> result = modCommon::CallWithin(50, [release, finished] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        *finished = true;
        return 7;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_LT(clock.elapsed(), 2000);
    // Its late end touches nothing the caller still owns.
    *release = true;
    for (int i = 0; i < 400 && !*finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(*finished);
}

TEST(CallWithin, PastTheMostHungCallsGivesNothingAtOnceUntilOneEnds)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    const auto hang = [release] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    };
    for (int call = 0; call < modCommon::kMostAbandonedCalls; ++call)
        EXPECT_FALSE(modCommon::CallWithin(20, hang).has_value());
    // One more is not even started: work that would answer at once gives nothing.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(modCommon::CallWithin(5000, [] { return 2; }).has_value());
    EXPECT_LT(clock.elapsed(), 1000);

    *release = true;
    for (int i = 0; i < 400 && modCommon::g_abandonedCalls > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(modCommon::CallWithin(5000, [] { return 3; }), std::optional<int>(3));
}

} // namespace
