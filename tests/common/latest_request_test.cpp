// SPDX-License-Identifier: GPL-3.0-or-later
// Slow work away from the window thread: only the latest request's result comes back.
#include "common/latest_request.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using modCommon::LatestRequest;

// Processes events until done() holds, for at most ten seconds.
bool EventsUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

// A run that waits until the test lets it go (or ten seconds), then hands back a name.
// Its run and what it hands back hold a token: once the token is gone, the thread has
// ended and its result has been applied or dropped, so nothing more can arrive.
struct Gate
{
    std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<bool>> entered = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<int> token;

    std::function<LatestRequest::Apply()> run(QStringList &applied, const QString &name)
    {
        auto held = std::make_shared<int>(0);
        token = held;
        return [open = open, entered = entered, &applied, name, held] {
            entered->store(true);
            open->tryAcquire(1, 10000);
            return LatestRequest::Apply([&applied, name, held] { applied.append(name); });
        };
    }
    // Lets the run go and waits until it can hand back nothing more.
    [[nodiscard]] bool releaseAndWait() const
    {
        open->release();
        return QTest::qWaitFor([this] { return token.expired(); }, 10000);
    }
};

TEST(LatestRequest, RunsTheWorkOnAnotherThreadAndAppliesOnItsOwn)
{
    LatestRequest request;
    QThread *worker = nullptr;
    QThread *applier = nullptr;
    request.start([&worker, &applier] {
        worker = QThread::currentThread();
        return LatestRequest::Apply([&applier] { applier = QThread::currentThread(); });
    });
    EXPECT_TRUE(request.pending());
    ASSERT_TRUE(EventsUntil([&] { return applier != nullptr; }));
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(applier, QThread::currentThread());
    EXPECT_FALSE(request.pending());
}

TEST(LatestRequest, ANewerRequestDropsTheResultOfAnOlderOneThatIsStillRunning)
{
    LatestRequest request;
    QStringList applied;
    Gate stuck;
    request.start(stuck.run(applied, QStringLiteral("old")));
    ASSERT_TRUE(EventsUntil([&] { return stuck.entered->load(); }));
    request.start([&applied] {
        return LatestRequest::Apply([&applied] { applied.append(QStringLiteral("new")); });
    });
    ASSERT_TRUE(EventsUntil([&] { return !request.pending(); }));
    ASSERT_TRUE(stuck.releaseAndWait());
    EXPECT_EQ(applied, QStringList { QStringLiteral("new") });
}

TEST(LatestRequest, CancelDropsTheResultUnderWay)
{
    LatestRequest request;
    QStringList applied;
    Gate stuck;
    request.start(stuck.run(applied, QStringLiteral("dropped")));
    request.cancel();
    EXPECT_FALSE(request.pending());
    ASSERT_TRUE(stuck.releaseAndWait());
    EXPECT_TRUE(applied.isEmpty());
}

TEST(LatestRequest, ARunThatOutlivesItsRequestObjectHandsBackNothing)
{
    QStringList applied;
    Gate stuck;
    {
        LatestRequest request;
        request.start(stuck.run(applied, QStringLiteral("late")));
        ASSERT_TRUE(EventsUntil([&] { return stuck.entered->load(); }));
    }
    ASSERT_TRUE(stuck.releaseAndWait());
    EXPECT_TRUE(applied.isEmpty());
}

TEST(LatestRequest, SaysItIsBusyOnlyWhileASlowRequestIsUnderWay)
{
    LatestRequest request;
    QSignalSpy busy(&request, &LatestRequest::busyChanged);
    QStringList applied;
    Gate stuck;
    request.start(stuck.run(applied, QStringLiteral("slow")));
    ASSERT_TRUE(EventsUntil([&] { return request.busy(); }));
    ASSERT_EQ(busy.count(), 1);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    ASSERT_TRUE(stuck.releaseAndWait());
    EXPECT_FALSE(request.busy());
    ASSERT_EQ(busy.count(), 2);
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    EXPECT_EQ(applied, QStringList { QStringLiteral("slow") });
}

TEST(LatestRequest, AnApplyMayStartTheNextRequest)
{
    LatestRequest request;
    QStringList applied;
    request.start([&] {
        return LatestRequest::Apply([&] {
            applied.append(QStringLiteral("first"));
            request.start([&applied] {
                return LatestRequest::Apply(
                    [&applied] { applied.append(QStringLiteral("second")); });
            });
        });
    });
    ASSERT_TRUE(EventsUntil([&] { return applied.size() == 2; }));
    EXPECT_FALSE(request.pending());
}

} // namespace
