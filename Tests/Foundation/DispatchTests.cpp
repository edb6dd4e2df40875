/*
 * Checks the queues, timers and clock of two runtimes. With ManualRuntime, tasks run when the test
 * calls runUntilIdle() or advance(), and time moves when the test moves it, so order and due times
 * can be compared exactly. With QtRuntime, work runs on other threads or in Qt's event loop, so
 * those tests first wait, through sync(), waitUntil() or the queue's destruction, and then read
 * what the tasks wrote.
 */
#include "Foundation/Dispatch.h"

#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace morvelle;

TEST(ManualRuntime, RunsTasksByDueTimeThenSubmission) {
    ManualRuntime rt(100);
    std::vector<int> order;
    auto queue = rt.makeSerialQueue(QStringLiteral("q"));
    rt.main().asyncAfter(0.5, [&] { order.push_back(3); });
    queue->async([&] { order.push_back(1); });
    rt.main().async([&] { order.push_back(2); });
    // Running until idle leaves the clock alone, so the task due in 0.5 seconds stays pending
    // although it was submitted first. The other two are due at once and run in submission order,
    // even though they sit on different queues.
    rt.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    rt.advance(0.49);
    EXPECT_EQ(order.size(), 2u);
    rt.advance(0.01);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(rt.now(), 100.5);
}

TEST(ManualRuntime, TaskSeesItsDueTimeAndQueue) {
    ManualRuntime rt(0);
    auto queue = rt.makeSerialQueue(QStringLiteral("perlane.briefings.watch"));
    double seen = -1;
    // The flags and the -1 above start as the opposite of what is expected, so a task that never
    // runs fails the checks.
    bool onQueue = false, onMain = true;
    queue->asyncAfter(2.0, [&] {
        seen = rt.now();
        onQueue = queue->isCurrent();
        onMain = rt.main().isCurrent();
    });
    // The clock stops at each due time on the way: the task reads 2.0, and the clock reaches 10
    // afterwards.
    rt.advance(10);
    EXPECT_DOUBLE_EQ(seen, 2.0);
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(onMain);
    EXPECT_DOUBLE_EQ(rt.now(), 10.0);
}

TEST(ManualRuntime, CancelledWorkNeverRuns) {
    ManualRuntime rt;
    int runs = 0;
    Cancellable c = rt.main().asyncAfter(0.4, [&] { ++runs; });
    c.cancel();
    rt.advance(1);
    EXPECT_EQ(runs, 0);
}

TEST(ManualRuntime, RepeatingFiresAtFirstThenEveryIntervalUntilCancelled) {
    ManualRuntime rt;
    std::vector<double> fired;
    Cancellable c = rt.main().repeating(20, 20, [&] { fired.push_back(rt.now()); });
    rt.advance(65);
    EXPECT_EQ(fired, (std::vector<double>{20, 40, 60}));
    c.cancel();
    // Without the cancel, this would pass the ticks due from 80 to 160.
    rt.advance(100);
    EXPECT_EQ(fired.size(), 3u);
}

TEST(ManualRuntime, WorkPostedWhileRunningRunsInTheSamePass) {
    ManualRuntime rt;
    std::vector<int> order;
    rt.main().async([&] {
        order.push_back(1);
        // Work posted from a running task waits until that task returns, which is why 2 comes
        // before 3.
        rt.main().async([&] { order.push_back(3); });
        order.push_back(2);
    });
    rt.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualRuntime, DestroyedQueueDropsItsPendingWork) {
    ManualRuntime rt;
    int runs = 0;
    {
        auto queue = rt.makeSerialQueue(QStringLiteral("gone"));
        queue->asyncAfter(1, [&] { ++runs; });
    }
    // The due time passes after the queue is gone. QtRuntime is held to another rule below: work
    // submitted without a delay is finished when its queue is destroyed.
    rt.advance(2);
    EXPECT_EQ(runs, 0);
}

TEST(ManualRuntime, SleepMovesTheClockAndCallsTheHook) {
    ManualRuntime rt(5);
    double slept = 0;
    rt.onSleep = [&](double s) { slept += s; };
    rt.sleep(0.1);
    rt.sleep(0.1);
    EXPECT_NEAR(rt.now(), 5.2, 1e-9);
    EXPECT_NEAR(slept, 0.2, 1e-9);
}

TEST(Runtime, NamedQueueIsOnePerLabel) {
    ManualRuntime rt;
    EXPECT_EQ(&rt.namedQueue(QStringLiteral("perlane.store.io")), &rt.namedQueue(QStringLiteral("perlane.store.io")));
    EXPECT_NE(&rt.namedQueue(QStringLiteral("a")), &rt.namedQueue(QStringLiteral("b")));
    EXPECT_EQ(rt.namedQueue(QStringLiteral("a")).label(), QStringLiteral("a"));
}

TEST(Runtime, SharedCanBeReplacedAndRestored) {
    Runtime* real = &Runtime::shared();
    {
        ManualRuntime rt;
        Runtime::setShared(&rt);
        EXPECT_EQ(&Runtime::shared(), &rt);
    }
    // Nothing here sets the old runtime back, so the end of rt's lifetime has to do it. Otherwise
    // shared() would point to a destroyed object.
    EXPECT_EQ(&Runtime::shared(), real);
}

// The real runtime: queues are threads, the main queue is Qt's event loop.

TEST(QtRuntime, SerialQueueRunsInOrderOffTheMainThread) {
    QtRuntime& rt = QtRuntime::instance();
    auto queue = rt.makeSerialQueue(QStringLiteral("test.serial"));
    std::mutex m;
    std::vector<int> order;
    bool offMain = true;
    for (int i = 0; i < 50; ++i)
        queue->async([&, i] {
            std::lock_guard lock(m);
            order.push_back(i);
            offMain = offMain && !rt.main().isCurrent() && queue->isCurrent();
        });
    // The queue is serial, so this empty task gets its turn after the 50 before it. Without the
    // wait, tasks could still be using the locals they capture by reference when the test returns.
    queue->sync([] {});
    std::lock_guard lock(m);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offMain);
}

TEST(QtRuntime, MainAsyncRunsAfterThePostingCodeReturned) {
    QtRuntime& rt = QtRuntime::instance();
    bool ran = false;
    rt.main().async([&] { ran = true; });
    // The main queue needs the event loop, which gets no turn until waitUntil() below.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(test::waitUntil([&] { return ran; }));
}

TEST(QtRuntime, DelayedAndRepeatingWorkOnAQueue) {
    QtRuntime& rt = QtRuntime::instance();
    auto queue = rt.makeSerialQueue(QStringLiteral("test.timers"));
    std::atomic<int> ticks{0};
    std::atomic<bool> delayed{false}, cancelled{false};
    Cancellable r = queue->repeating(0.01, 0.01, [&] { ++ticks; });
    queue->asyncAfter(0.02, [&] { delayed = true; });
    queue->asyncAfter(0.02, [&] { cancelled = true; }).cancel();
    EXPECT_TRUE(test::waitUntil([&] { return ticks.load() >= 3 && delayed.load(); }, 5000));
    r.cancel();
    // Lets a tick that is already running finish before the count is read.
    queue->sync([] {});
    const int after = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One tick may already have been on its way when the timer was cancelled. A timer still
    // running would add about five in 50 ms.
    EXPECT_LE(ticks.load(), after + 1);
    EXPECT_FALSE(cancelled.load());
}

TEST(QtRuntime, DestroyingAQueueFinishesSubmittedWork) {
    std::atomic<int> done{0};
    {
        auto queue = QtRuntime::instance().makeSerialQueue(QStringLiteral("test.flush"));
        // The 1 ms sleeps make it likely that the block ends with tasks still waiting, so a count
        // of 10 shows that the destructor waits for them.
        for (int i = 0; i < 10; ++i)
            queue->async([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 10);
}
