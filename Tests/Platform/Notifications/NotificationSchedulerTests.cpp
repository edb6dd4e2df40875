/*
 * Tests the scheduler that keeps reminders in a JSON file and hands them to a callback when their
 * wall time comes. A restart is played by making another scheduler on the same path and runtime.
 * advance moves virtual time and runs the timers on the way, setNow moves the clock without
 * running them, and runUntilIdle runs what is already waiting, so the choice between them decides
 * whether a test plays normal running, suspension or a late start.
 */
#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include <memory>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

Instant utc(const char* iso) {
    return fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

NotificationRequest request(const QString& identifier, DateComponents components, bool repeats = false) {
    return NotificationRequest{identifier,
                               {QStringLiteral("Morvelle reminder"),
                                QStringLiteral("Water the plants"),
                                true,
                                {{QStringLiteral("joinURL"), QStringLiteral("https://example.zoom.us/j/1")}}},
                               {components, repeats}};
}

// Berlin, Tuesday 2025-06-03 08:00 local.
class NotificationSchedulerTest : public ::testing::Test {
protected:
    // A bare make()->add(...) destroys its scheduler at the end of the statement, so just the file
    // carries the request on.
    std::unique_ptr<NotificationScheduler> make() {
        return std::make_unique<NotificationScheduler>(path, runtime,
                                                       [this](const NotificationRequest& r) { fired.append(r); });
    }
    QStringList firedIdentifiers() const {
        QStringList out;
        for (const auto& r : fired) out.append(r.identifier);
        return out;
    }

    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    ManualRuntime runtime{utc("2025-06-03T06:00:00Z")};
    QString path = test::makeTempFolder(QStringLiteral("notifications")) + QStringLiteral("/pending.json");
    QList<NotificationRequest> fired;
};

TEST_F(NotificationSchedulerTest, FiresAtItsMinuteAndOnceOnly) {
    auto scheduler = make();
    scheduler->add(request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}));
    // 08:30 is 1800 s away, so one second before it nothing may have fired.
    runtime.advance(1799);
    EXPECT_TRUE(fired.isEmpty());
    runtime.advance(1);
    ASSERT_EQ(fired.size(), 1);
    EXPECT_EQ(fired[0],
              request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}));
    EXPECT_TRUE(scheduler->pending().isEmpty());
    runtime.advance(86400 * 3);
    EXPECT_EQ(fired.size(), 1);
}

TEST_F(NotificationSchedulerTest, RepeatingRequestStaysWithItsNextFire) {
    auto scheduler = make();
    scheduler->add(request(QStringLiteral("todo-A"), {.hour = 8, .minute = 30}, true));
    // Reaches 08:30 on 3, 4 and 5 June, so three fires; the next is 08:30 on 6 June, which is
    // 06:30Z.
    runtime.advance(1800 + 2 * 86400);
    EXPECT_EQ(fired.size(), 3);
    EXPECT_EQ(scheduler->nextFireDate(QStringLiteral("todo-A")), utc("2025-06-06T06:30:00Z"));
}

TEST_F(NotificationSchedulerTest, SameIdentifierReplacesAndTriggersThatNeverFireAreDropped) {
    auto scheduler = make();
    scheduler->add(request(QStringLiteral("todo-A"), {.hour = 9, .minute = 0}, true));
    scheduler->add(request(QStringLiteral("todo-B"), {.hour = 9, .minute = 5}, true));
    scheduler->add(request(QStringLiteral("todo-A"), {.hour = 10, .minute = 0}, true));
    ASSERT_EQ(scheduler->pending().size(), 2);
    EXPECT_EQ(scheduler->pending()[0].identifier, QStringLiteral("todo-B"));
    EXPECT_EQ(scheduler->pending()[1].trigger.dateComponents.hour, 10);

    // 07:59 local has passed: a one-shot trigger for it never fires and is not kept.
    scheduler->add(request(QStringLiteral("todo-C"), {.year = 2025, .month = 6, .day = 3, .hour = 7, .minute = 59}));
    EXPECT_EQ(scheduler->pending().size(), 2);
    runtime.advance(86400);
    EXPECT_FALSE(firedIdentifiers().contains(QStringLiteral("todo-C")));
}

TEST_F(NotificationSchedulerTest, AddingAnEqualRequestAgainWritesNothing) {
    auto scheduler = make();
    const auto alert =
        request(QStringLiteral("meeting-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 45});
    scheduler->add(alert);
    const QByteArray written = test::readFile(path);
    // The clock moves on so that a rewrite which stored the current time would show up in the
    // bytes.
    runtime.advance(60);
    scheduler->add(alert);
    EXPECT_EQ(test::readFile(path), written);
    scheduler->add(request(QStringLiteral("meeting-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 50}));
    EXPECT_NE(test::readFile(path), written);
}

TEST_F(NotificationSchedulerTest, PendingReminderSurvivesARestart) {
    make()->add(request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 0}));
    make()->add(request(QStringLiteral("todo-B"), {.hour = 8, .minute = 15}, true));
    runtime.runUntilIdle();
    ASSERT_TRUE(fired.isEmpty());

    // A fresh process: both come back from the file and fire on time.
    auto restarted = make();
    ASSERT_EQ(restarted->pending().size(), 2);
    EXPECT_EQ(restarted->pending()[0],
              request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 0}));
    runtime.advance(3600);
    EXPECT_EQ(firedIdentifiers(), (QStringList{QStringLiteral("todo-B"), QStringLiteral("todo-A")}));

    // What fired once is gone from the file too; the repeating one stays.
    auto again = make();
    ASSERT_EQ(again->pending().size(), 1);
    EXPECT_EQ(again->pending()[0].identifier, QStringLiteral("todo-B"));
}

TEST_F(NotificationSchedulerTest, ReminderDueWhileNotRunningFiresAtTheNextStart) {
    make()->add(request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 0}));
    // 14:00 in Berlin, five hours past the reminder. Searched from this moment, its one-time
    // trigger has no fire left, so the scheduler needs an earlier starting point to see it as
    // missed.
    runtime.setNow(utc("2025-06-03T12:00:00Z"));
    auto restarted = make();
    EXPECT_TRUE(fired.isEmpty()) << "the first check waits for the event loop";
    runtime.runUntilIdle();
    EXPECT_EQ(firedIdentifiers(), QStringList{QStringLiteral("todo-A")});
}

TEST_F(NotificationSchedulerTest, NeverWaitsLongerThanThirtySeconds) {
    // 09:00 wall time, first in New York (far off), then the machine moves to Berlin, where 09:00
    // is an hour away: the fire follows within one 30 s check.
    auto ny = std::make_unique<dates::ScopedTimeZone>(QStringLiteral("America/New_York"));
    auto scheduler = make();
    scheduler->add(request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 0}));
    // 09:00 in New York is 13:00Z, seven hours after the start; a scheduler that slept until then
    // would miss the move.
    runtime.advance(60);
    // Ends the inner zone, so the fixture's Berlin applies again and the same 09:00 is now 07:00Z.
    ny.reset();
    // The first part ends at 07:00Z exactly; kMaxWait is added because the check that notices may
    // come up to one full wait later.
    runtime.advance(3600 - 60 + NotificationScheduler::kMaxWait);
    EXPECT_EQ(firedIdentifiers(), QStringList{QStringLiteral("todo-A")});
}

TEST_F(NotificationSchedulerTest, ClockJumpPastTheFireDeliversAtTheNextCheck) {
    auto scheduler = make();
    scheduler->add(request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}));
    // Suspended: virtual time jumps without any timer running.
    runtime.setNow(utc("2025-06-03T09:00:00Z"));
    // Called directly because the jump ran no timer; 09:00Z is 11:00 in Berlin, past the 08:30
    // fire.
    scheduler->check();
    EXPECT_EQ(firedIdentifiers(), QStringList{QStringLiteral("todo-A")});
}

TEST_F(NotificationSchedulerTest, BrokenFileReadsAsEmptyAndBrokenEntriesAreSkipped) {
    test::writeFile(path, "{\"requests\": [ {\"identifier\": 3}, ");
    EXPECT_TRUE(make()->pending().isEmpty());

    make()->add(request(QStringLiteral("todo-A"), {.hour = 9, .minute = 0}, true));
    QByteArray bytes = test::readFile(path);
    // Puts an entry with a wrongly typed title and a bare string ahead of the good entry, so
    // reading has to go on past both.
    bytes.replace("{\"requests\":[", "{\"requests\":[{\"identifier\":\"todo-X\",\"title\":1},\"junk\",");
    test::writeFile(path, bytes);
    auto scheduler = make();
    ASSERT_EQ(scheduler->pending().size(), 1);
    EXPECT_EQ(scheduler->pending()[0].identifier, QStringLiteral("todo-A"));
}

TEST_F(NotificationSchedulerTest, AComponentNoIntHoldsDropsItsRequestOnly) {
    make()->add(request(QStringLiteral("todo-A"), {.hour = 9, .minute = 0}, true));
    const QByteArray kept = test::readFile(path);
    // The second and third values lie one below and one above the 32-bit int range. 7.5 would make
    // a valid hour if it were cut to 7, so the fraction itself has to be refused.
    for (const char* value : {"10221474836485", "-2147483649", "2147483648", "1e308", "7.5"}) {
        QByteArray bytes = kept;
        // The search text relies on compact JSON with requests as the first key; if the format
        // changes, it has to change too, or nothing is inserted.
        bytes.replace("{\"requests\":[",
                      "{\"requests\":[{\"identifier\":\"todo-X\",\"title\":\"t\",\"body\":\"b\",\"sound\":true,"
                      "\"userInfo\":{},\"dateComponents\":{\"hour\":" +
                          QByteArray(value) + "},\"repeats\":true,\"anchor\":0},");
        test::writeFile(path, bytes);
        const auto scheduler = make();
        ASSERT_EQ(scheduler->pending().size(), 1) << value;
        EXPECT_EQ(scheduler->pending()[0].identifier, QStringLiteral("todo-A")) << value;
    }
}

TEST_F(NotificationSchedulerTest, AFileWithATrailingCommaKeepsItsRemindersAndIsKeptOnceBeforeTheFirstSave) {
    {
        auto first = make();
        first->add(request(QStringLiteral("todo-A"), {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 0}));
        first->add(request(QStringLiteral("todo-B"), {.hour = 8, .minute = 15}, true));
    }
    QByteArray bytes = test::readFile(path);
    ASSERT_TRUE(bytes.endsWith("]}"));
    // Two bytes from the end is just before the closing ]}, so the comma follows the last entry.
    bytes.insert(bytes.size() - 2, ',');  // a hand edit
    test::writeFile(path, bytes);

    auto scheduler = make();
    ASSERT_EQ(scheduler->pending().size(), 2);
    EXPECT_EQ(scheduler->pending()[1].identifier, QStringLiteral("todo-B"));
    EXPECT_EQ(test::readFile(path), bytes) << "reading writes nothing";

    // This is the first save after reading the edited file, so the old bytes must be copied aside
    // before they are overwritten.
    scheduler->add(request(QStringLiteral("todo-C"), {.hour = 20, .minute = 0}, true));
    EXPECT_EQ(test::readFile(path + QStringLiteral(".bak")), bytes);
    test::writeFile(path + QStringLiteral(".bak"), "kept");
    scheduler->remove({QStringLiteral("todo-C")});
    EXPECT_EQ(test::readFile(path + QStringLiteral(".bak")), QByteArray("kept")) << "only before the first save";
    EXPECT_EQ(make()->pending().size(), 2);
}

}  // namespace
