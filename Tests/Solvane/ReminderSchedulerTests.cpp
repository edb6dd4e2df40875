#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include <vector>

using namespace morvelle;
using platform::AuthorizationStatus;
using platform::DateComponents;
using platform::FakeUserNotificationCenter;
using platform::NotificationRequest;
using Alert = ReminderScheduler::MeetingAlert;
using Kind = FakeUserNotificationCenter::CallKind;

namespace {

// The strings end in Z and are read as UTC, so expected local times in June are two hours later:
// 06:00Z is 08:00 in Berlin.
Instant utc(const char* iso) {
    return fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// Contains hex letters in lowercase, so the identifier check can see that they are written in
// uppercase.
const QUuid kTodo = QUuid::fromString(QStringLiteral("6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b"));
const QUuid kOtherTodo = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000a"));

// Berlin, Tuesday 2025-06-03 08:00 local.
class ReminderSchedulerTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so both pointers refer to finished objects. The
    // destructor clears them before the members go away.
    ReminderSchedulerTest() {
        Runtime::setShared(&runtime);
        platform::UserNotificationCenter::setCurrent(&centre);
    }
    ~ReminderSchedulerTest() override {
        platform::UserNotificationCenter::setCurrent(nullptr);
        Runtime::setShared(nullptr);
    }

    // The start is relative to the runtime's current time; the alert itself is due 15 minutes
    // before that start.
    Alert alert(const QString& id, double inSeconds, std::optional<QUrl> link = std::nullopt) {
        return Alert{id, QStringLiteral("Design review"), runtime.now() + inSeconds, std::move(link)};
    }
    // Fills the centre as if earlier work had left these requests there, then clears the call log
    // so that later counts cover the scheduler's own calls. The 09:00 trigger is a filler.
    void pend(const QStringList& identifiers) {
        for (const QString& id : identifiers) centre.add(NotificationRequest{id, {}, {{.hour = 9, .minute = 0}, true}});
        centre.clearCalls();
    }

    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    // Must stay above the centre, which takes the runtime in its constructor; members are built in
    // this order and destroyed in reverse.
    ManualRuntime runtime{utc("2025-06-03T06:00:00Z")};
    FakeUserNotificationCenter centre{runtime};
};

TEST_F(ReminderSchedulerTest, TodoReminderContentAndIdentifier) {
    centre.status = AuthorizationStatus::Authorized;
    ReminderScheduler::schedule(kTodo, QStringLiteral("Call the plumber"), utc("2025-06-03T07:30:00Z"), std::nullopt);
    EXPECT_TRUE(centre.pending().isEmpty()) << "added only after the permission step";
    runtime.runUntilIdle();
    ASSERT_EQ(centre.pending().size(), 1);
    const NotificationRequest& r = centre.pending()[0];
    EXPECT_EQ(r.identifier, QStringLiteral("todo-6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"));
    EXPECT_EQ(r.content.title, QStringLiteral("Morvelle reminder"));
    EXPECT_EQ(r.content.body, QStringLiteral("Call the plumber"));
    EXPECT_TRUE(r.content.sound);
    EXPECT_TRUE(r.content.userInfo.isEmpty());
    // The tap handler drops "todo-" and gets the todo's id back.
    EXPECT_EQ(QUuid::fromString(r.identifier.mid(5)), kTodo);
    // 36 characters is a UUID with hyphens but without the braces that QUuid::toString() adds by
    // default.
    EXPECT_EQ(r.identifier.mid(5).size(), 36);
}

TEST_F(ReminderSchedulerTest, SchedulingTwiceLeavesOneRequest) {
    centre.status = AuthorizationStatus::Authorized;
    ReminderScheduler::schedule(kTodo, QStringLiteral("first"), utc("2025-06-03T07:30:00Z"), std::nullopt);
    ReminderScheduler::schedule(kTodo, QStringLiteral("second"), utc("2025-06-03T08:30:00Z"), std::nullopt);
    runtime.runUntilIdle();
    ASSERT_EQ(centre.pending().size(), 1);
    EXPECT_EQ(centre.pending()[0].content.body, QStringLiteral("second"));
}

TEST_F(ReminderSchedulerTest, ScheduleThenCancelAtOnceLeavesNone) {
    for (const AuthorizationStatus status : {AuthorizationStatus::NotDetermined, AuthorizationStatus::Authorized}) {
        centre.status = status;
        ReminderScheduler::schedule(kTodo, QStringLiteral("x"), utc("2025-06-03T07:30:00Z"), std::nullopt);
        // The cancel comes while the schedule is still waiting, either for the queue or for the
        // user's answer. Granting permission afterwards must not bring the reminder back.
        ReminderScheduler::cancel(kTodo);
        runtime.runUntilIdle();
        // Only the undetermined status leads to a prompt, and it appears once the queue has run,
        // hence a drain before and after the answer.
        if (centre.isPromptShowing()) centre.answerPrompt(true);
        runtime.runUntilIdle();
        EXPECT_TRUE(centre.pending().isEmpty()) << static_cast<int>(status);
    }
    // And the reverse order still ends with the reminder.
    ReminderScheduler::cancel(kTodo);
    ReminderScheduler::schedule(kTodo, QStringLiteral("x"), utc("2025-06-03T07:30:00Z"), std::nullopt);
    ReminderScheduler::cancel(kOtherTodo);
    runtime.runUntilIdle();
    EXPECT_EQ(centre.pendingIdentifiers(), QStringList{ReminderScheduler::todoIdentifier(kTodo)});
}

TEST_F(ReminderSchedulerTest, PermissionIsAskedOnceForAlertsAndSoundsWhateverTheAnswer) {
    ReminderScheduler::schedule(kTodo, QStringLiteral("x"), utc("2025-06-03T07:30:00Z"), std::nullopt);
    ReminderScheduler::syncMeetingAlerts({alert(QStringLiteral("m1"), 3600)});
    ReminderScheduler::schedule(kOtherTodo, QStringLiteral("y"), utc("2025-06-03T07:40:00Z"), std::nullopt);
    runtime.runUntilIdle();
    ASSERT_TRUE(centre.isPromptShowing());
    // Three calls are waiting behind one prompt, and none has reached the centre yet.
    EXPECT_TRUE(centre.pending().isEmpty());
    centre.answerPrompt(false);
    runtime.runUntilIdle();
    EXPECT_EQ(centre.count(Kind::RequestAuthorization), 1);
    // The request is the second recorded call. Its mask 6 has the bits 2 and 4 set, for the alerts
    // and sounds in the test's name.
    EXPECT_EQ(centre.calls()[1].options, 6);
    // Refused: the requests are still handed over, and the centre does not show them.
    EXPECT_EQ(centre.pendingIdentifiers(),
              (QStringList{ReminderScheduler::todoIdentifier(kTodo), QStringLiteral("meeting-m1"),
                           ReminderScheduler::todoIdentifier(kOtherTodo)}));
}

// Pairs a repeat rule with the date fields its trigger should match on. A repeating trigger leaves
// out the larger fields: daily keeps the time, weekly adds the weekday, monthly the day. An absent
// or unrecognised rule gives a full date that fires once.
struct RuleCase {
    const char* name;
    std::optional<QString> rule;
    DateComponents components;
    bool repeats;
};

// 2025-06-03 is a Tuesday; the reminder is set at 08:30:45 local, and seconds never count.
const RuleCase kRules[] = {
    {"Daily", QStringLiteral("daily"), {.hour = 8, .minute = 30}, true},
    {"Weekly", QStringLiteral("weekly"), {.hour = 8, .minute = 30, .weekday = 3}, true},
    {"Monthly", QStringLiteral("monthly"), {.day = 3, .hour = 8, .minute = 30}, true},
    {"Absent", std::nullopt, {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}, false},
    {"Never", QStringLiteral("never"), {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}, false},
    {"CaseMatters", QStringLiteral("Weekly"), {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}, false},
    {"NoTrimming", QStringLiteral(" daily"), {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30}, false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the same namespace as
// the type; the name then appears in output instead of raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in Test a second time.
class RepeatRuleTest : public ReminderSchedulerTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RepeatRuleTest, ComponentsOfTheRule) {
    const RuleCase& c = GetParam();
    const NotificationRequest r =
        ReminderScheduler::reminderRequest(kTodo, QStringLiteral("x"), utc("2025-06-03T06:30:45Z"), c.rule);
    EXPECT_EQ(r.trigger.dateComponents, c.components);
    EXPECT_EQ(r.trigger.repeats, c.repeats);
}

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Rules, RepeatRuleTest, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReminderSchedulerTest, WeeklyTuesdayReminderFiresEveryTuesdayAtHalfPastEight) {
    const NotificationRequest r = ReminderScheduler::reminderRequest(
        kTodo, QStringLiteral("x"), utc("2025-10-21T06:30:45Z"), QStringLiteral("weekly"));
    // The dates span the end of summer time in Berlin on 26 October 2025. The first firing is at
    // 06:30 UTC and the next at 07:30 UTC, 169 hours later, while the local time stays at 08:30.
    Instant t = utc("2025-10-20T00:00:00Z");
    for (const char* expected : {"2025-10-21T08:30:00", "2025-10-28T08:30:00", "2025-11-04T08:30:00"}) {
        // Feeding the result back in requires the next date to lie strictly after the given one. A
        // missing date becomes 0, which formats to a date in 2001 and fails the comparison.
        t = r.trigger.nextFireDate(t).value_or(0);
        EXPECT_EQ(
            dates::format(t, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"), QStringLiteral("en_US_POSIX")).toStdString(),
            expected);
        // Weekdays count from Sunday as 1, so Tuesday is 3.
        EXPECT_EQ(dates::components(t).weekday, 3);
    }
}

TEST_F(ReminderSchedulerTest, MeetingAlertFifteenMinutesAhead) {
    centre.status = AuthorizationStatus::Authorized;
    // With the clock at 08:00 local, the meeting in 10 minutes would have needed its alert at
    // 07:55 and is skipped; the one in 20 minutes gets 08:05.
    ReminderScheduler::syncMeetingAlerts({
        alert(QStringLiteral("in10"), 600),
        alert(QStringLiteral("in15"), 900),  // fires now: not strictly in the future
        alert(QStringLiteral("in20"), 1200),
        alert(QStringLiteral("link"), 1510.5, QUrl(QStringLiteral("https://acme.zoom.us/j/123?pwd=a%20b"))),
    });
    runtime.runUntilIdle();
    ASSERT_EQ(centre.pendingIdentifiers(),
              (QStringList{QStringLiteral("meeting-in20"), QStringLiteral("meeting-link")}));
    const NotificationRequest& plain = centre.pending()[0];
    EXPECT_EQ(plain.content.title, QStringLiteral("Design review"));
    EXPECT_EQ(plain.content.body, QStringLiteral("Starts in 15 minutes"));
    EXPECT_TRUE(plain.content.userInfo.isEmpty());
    EXPECT_FALSE(plain.trigger.repeats);
    // In 20 minutes: the alert comes in 5, to the second.
    EXPECT_EQ(plain.trigger.dateComponents,
              (DateComponents{.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 5, .second = 0}));
    EXPECT_EQ(plain.trigger.nextFireDate(runtime.now()), runtime.now() + 300);

    const NotificationRequest& linked = centre.pending()[1];
    EXPECT_EQ(linked.content.body, QString::fromUtf8("Starts in 15 minutes \u2014 tap to join"));
    // The link is carried with its percent escape intact; decoding %20 to a space would change the
    // address that is opened.
    EXPECT_EQ(linked.content.userInfo,
              (QVariantMap{{QStringLiteral("joinURL"), QStringLiteral("https://acme.zoom.us/j/123?pwd=a%20b")}}));
    // 1510.5 - 900 = 610.5 seconds from 08:00:00 is 08:10:10.5, and the half second is not kept.
    EXPECT_EQ(linked.trigger.dateComponents.second, 10);
}

struct SyncCase {
    const char* name;
    QStringList pendingBefore;
    QStringList alerts;  // ids of meetings starting in an hour
    // One inner list for each removal call, so the outer size also fixes how many calls are made.
    // An empty outer list means no call at all.
    QList<QStringList> removals;
    QStringList pendingAfter;
};

const SyncCase kSyncs[] = {
    {"DroppedMeetingGoesWithTheOtherStaleOnesInOneCall",
     {"meeting-a", "todo-X", "meeting-b", "meeting-c"},
     {"a"},
     {{"meeting-b", "meeting-c"}},
     {"todo-X", "meeting-a"}},
    {"UnchangedListRemovesNothing",
     {"meeting-a", "meeting-b", "todo-X"},
     {"a", "b"},
     {},
     {"todo-X", "meeting-a", "meeting-b"}},
    {"EmptyListRemovesEveryMeetingAlertAndNoReminder",
     {"todo-X", "meeting-a", "meeting-b", "todo-Y"},
     {},
     {{"meeting-a", "meeting-b"}},
     {"todo-X", "todo-Y"}},
    {"NewMeetingIsAdded", {"todo-X"}, {"a"}, {}, {"todo-X", "meeting-a"}},
};

void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.name;
}

class SyncTest : public ReminderSchedulerTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncTest, PendingAlertsFollowTheList) {
    const SyncCase& c = GetParam();
    centre.status = AuthorizationStatus::Authorized;
    pend(c.pendingBefore);
    QList<Alert> alerts;
    for (const QString& id : c.alerts) alerts.append(alert(id, 3600));
    ReminderScheduler::syncMeetingAlerts(alerts);
    runtime.runUntilIdle();
    EXPECT_EQ(centre.removalCalls(), c.removals);
    EXPECT_EQ(centre.pendingIdentifiers(), c.pendingAfter);
    // Unchanged meetings are added again too, so the number of adds equals the length of the list
    // and not the number of new meetings.
    EXPECT_EQ(centre.count(Kind::Add), c.alerts.size());
}

INSTANTIATE_TEST_SUITE_P(Syncs, SyncTest, ::testing::ValuesIn(kSyncs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReminderSchedulerTest, OverlappingSyncsApplyOnlyTheNewestList) {
    centre.status = AuthorizationStatus::Authorized;
    pend({QStringLiteral("meeting-old")});
    ReminderScheduler::syncMeetingAlerts({alert(QStringLiteral("a"), 3600)});
    // All three syncs are issued before the runtime runs. The first two are overtaken, so their
    // meetings are neither added nor later removed.
    ReminderScheduler::syncMeetingAlerts({alert(QStringLiteral("b"), 3600)});
    ReminderScheduler::syncMeetingAlerts({alert(QStringLiteral("c"), 3600)});
    runtime.runUntilIdle();
    EXPECT_EQ(centre.pendingIdentifiers(), QStringList{QStringLiteral("meeting-c")});
    EXPECT_EQ(centre.count(Kind::Add), 1);
    // The old alert is removed once, by the sync that takes effect, and not once for each of the
    // three calls.
    EXPECT_EQ(centre.removalCalls(), QList<QStringList>{{QStringLiteral("meeting-old")}});
}

}  // namespace
