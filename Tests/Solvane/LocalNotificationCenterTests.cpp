/*
 * Checks a notification center that delivers posts through the runtime's main queue instead of
 * calling observers directly. Tests register observers with an owner object, post, and then drain
 * the queue by hand, so the moment between post and delivery can be examined. The owner's lifetime
 * decides whether an observer still runs.
 */
#include "Solvane/ViewModel/LocalNotificationCenter.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <thread>

using namespace morvelle;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    ManualRuntime runtime;
    // Built on the runtime's address, so it must stay declared after the runtime.
    LocalNotificationCenter center{&runtime};
};

TEST_F(NotificationCenterTest, ObserversRunOnTheMainQueueAfterThePostingCodeReturned) {
    QObject owner;
    QStringList seen;
    center.addObserver(notifications::revealTodo, &owner,
                       [&](const Notification& n) { seen.append(n.name + QLatin1Char(' ') + n.object.toString()); });
    center.addObserver(notifications::collapseNotch, &owner, [&](const Notification& n) {
        seen.append(n.name + (n.object.isValid() ? QStringLiteral(" object") : QStringLiteral(" none")));
    });
    center.post(notifications::revealTodo, QStringLiteral("abc"));
    center.post(notifications::collapseNotch);
    // Nobody observes this name, so the post must leave no trace in seen.
    center.post(QStringLiteral("somethingElse"));
    EXPECT_TRUE(seen.isEmpty());
    runtime.runUntilIdle();
    EXPECT_EQ(seen, (QStringList{"revealTodo abc", "collapseNotch none"}));
}

TEST_F(NotificationCenterTest, EachObserverIsATaskOfItsOwn) {
    QObject owner;
    QStringList order;
    center.addObserver(notifications::collapseNotch, &owner, [&](const Notification&) {
        order.append(QStringLiteral("first"));
        // Queued while the first observer runs, this lands behind the second, which the post had
        // already lined up.
        runtime.main().async([&] { order.append(QStringLiteral("posted by first")); });
    });
    center.addObserver(notifications::collapseNotch, &owner, [&](const Notification&) { order.append("second"); });
    center.post(notifications::collapseNotch);
    runtime.runUntilIdle();
    EXPECT_EQ(order, (QStringList{"first", "second", "posted by first"}));
}

TEST_F(NotificationCenterTest, AnObserverWhoseOwnerIsGoneNeverRuns) {
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    center.addObserver(notifications::briefingsFolderChanged, owner.get(), [&](const Notification&) { ++calls; });
    center.post(notifications::briefingsFolderChanged);
    owner.reset();  // gone between the post and the delivery
    runtime.runUntilIdle();
    // The first post loses its owner before delivery; this one is made when the owner is already
    // gone. Both must end without a call.
    center.post(notifications::briefingsFolderChanged);
    runtime.runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(runtime.pendingCount(), 0u);
}

TEST_F(NotificationCenterTest, PostsFromAnotherThreadArriveOnTheMainQueue) {
    QObject owner;
    // Starts as an id that belongs to no thread, so the final comparison also fails if the
    // observer never ran.
    std::thread::id ranOn;
    center.addObserver(notifications::revealTodo, &owner,
                       [&](const Notification&) { ranOn = std::this_thread::get_id(); });
    std::thread poster([&] { center.post(notifications::revealTodo); });
    // Joined before the queue is drained, so the post is complete. The test's own thread then
    // plays the main thread.
    poster.join();
    runtime.runUntilIdle();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
