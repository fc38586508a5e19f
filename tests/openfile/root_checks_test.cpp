// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/root_checks.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using openfile::RootAnswer;
using openfile::RootChecks;

// Roots whose question waits until the test lets it go: a dead mount; any other root
// answers at once, a folder unless its name says otherwise.
struct Roots
{
    QString dead = QStringLiteral("/dead");
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);

    [[nodiscard]] std::function<bool(const QString &)> question() const
    {
        return [dead = dead, gate = gate, asked = asked](const QString &root) {
            if (root != dead)
                return root != QStringLiteral("/not-a-folder");
            ++*asked;
            gate->tryAcquire(1, 60000);
            return true;
        };
    }
};

TEST(RootChecks, AnswersWhatTheRootSays)
{
    RootChecks checks;
    const Roots roots;
    EXPECT_EQ(checks.ask(QStringLiteral("/"), roots.question()), RootAnswer::Folder);
    EXPECT_EQ(
        checks.ask(QStringLiteral("/not-a-folder"), roots.question()), RootAnswer::NotAFolder);
}

// A root that does not answer is asked once: a later question joins it and hears at once
// that it does not answer, while every other root answers; once it answers, it is asked
// afresh.
TEST(RootChecks, ARootThatDoesNotAnswerIsAskedOnceAndHoldsUpNoOther)
{
    RootChecks checks(std::chrono::milliseconds(100));
    const Roots roots;
    EXPECT_EQ(checks.ask(roots.dead, roots.question()), RootAnswer::NotAnswering);
    EXPECT_EQ(checks.ask(QStringLiteral("/media/usb"), roots.question()), RootAnswer::Folder);
    for (int again = 0; again < 20; ++again)
        EXPECT_EQ(checks.ask(roots.dead, roots.question()), RootAnswer::NotAnswering);
    EXPECT_EQ(roots.asked->load(), 1);
    EXPECT_EQ(checks.questionsUnderWay(), 1);

    roots.gate->release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks.questionsUnderWay() == 0; }, 60000));
    roots.gate->release(1);
    EXPECT_EQ(checks.ask(roots.dead, roots.question()), RootAnswer::Folder);
    EXPECT_EQ(roots.asked->load(), 2);
}

// The questions' threads outlive the object: a late answer goes nowhere.
TEST(RootChecks, ALateAnswerAfterTheChecksAreGoneGoesNowhere)
{
    const Roots roots;
    {
        RootChecks checks(std::chrono::milliseconds(10));
        EXPECT_EQ(checks.ask(roots.dead, roots.question()), RootAnswer::NotAnswering);
    }
    roots.gate->release(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return roots.gate->available() == 0; }, 60000));
}

} // namespace
