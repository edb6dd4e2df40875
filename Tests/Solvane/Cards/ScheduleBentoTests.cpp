/*
 * Checks the line of text for the next meeting, the mark for one that is about to start, and the
 * state object that holds both for the card. The static functions get the current time and the
 * zone passed in, so tables can cover their limits. The state object is fed by the fixture's
 * meeting source instead, and it keeps its last text until the card is evaluated again.
 */
#include "Solvane/Cards/ScheduleBentoState.h"

#include "Foundation/Text.h"
#include "Support/CardFixture.h"

using namespace morvelle;

namespace {

const QString kBerlin = QStringLiteral("Europe/Berlin");

// The result is dereferenced unchecked, so the fields must form a valid local time.
Instant berlin(int y, int mo, int d, int h, int mi, int s = 0) {
    return *dates::instantFromLocal(y, mo, d, h, mi, s, kBerlin);
}

ScheduleBentoState::Meeting meeting(Instant start, Instant end) {
    return {QStringLiteral("Design review"), start, end, std::nullopt};
}

// Sets the locale for as long as it lives. Declare it before any text is made, since "Tomorrow"
// and "Sat" are compared in English.
struct English {
    English() { text::setCurrentLocaleOverride(QStringLiteral("en_US")); }
    ~English() { text::setCurrentLocaleOverride(QString()); }
};

struct TimelineCase {
    double in;  // seconds from now to the start
    const char* expected;
};

}  // namespace

TEST(ScheduleBentoTimeline, DayAwareTable) {
    English english;
    const Instant now = berlin(2026, 12, 17, 16, 0);  // a Thursday
    // Times are cut, not rounded: 119 seconds is "1m", though less than a minute also reads "1m".
    // Hours run up to two days, so 48 h less a second is "47h 59m", and from there whole days
    // count, so 72 h less a minute is "2d". The day name follows the calendar, not the hours: 30 h
    // 15 m ahead is still tomorrow.
    const TimelineCase cases[] = {
        {270, "16:04 \u00B7 in 4m"},
        {30, "16:00 \u00B7 in 1m"},
        {59, "16:00 \u00B7 in 1m"},
        {60, "16:01 \u00B7 in 1m"},
        {119, "16:01 \u00B7 in 1m"},
        {120, "16:02 \u00B7 in 2m"},
        {3599, "16:59 \u00B7 in 59m"},
        {3600, "17:00 \u00B7 in 1h 0m"},
        {2 * 3600 + 300, "18:05 \u00B7 in 2h 5m"},
        {17 * 3600 + 1800, "Tomorrow 09:30 \u00B7 in 17h 30m"},
        {30 * 3600 + 900, "Tomorrow 22:15 \u00B7 in 30h 15m"},
        {48 * 3600 - 1, "Sat 15:59 \u00B7 in 47h 59m"},
        {48 * 3600, "Sat 16:00 \u00B7 in 2d"},
        {72 * 3600 - 60, "Sun 15:59 \u00B7 in 2d"},
        {72 * 3600, "Sun 16:00 \u00B7 in 3d"},
        {10 * 86400, "Sun 16:00 \u00B7 in 10d"},
    };
    for (const TimelineCase& c : cases)
        EXPECT_EQ(ScheduleBentoState::timeline(meeting(now + c.in, now + c.in + 3600), now, kBerlin),
                  QString::fromUtf8(c.expected))
            << c.in;
}

// A meeting that starts exactly now already counts as started.
TEST(ScheduleBentoTimeline, StartedMeetingsTellOnlyTheirEnd) {
    English english;
    const Instant now = berlin(2026, 12, 17, 14, 30);
    EXPECT_EQ(ScheduleBentoState::timeline(meeting(now, berlin(2026, 12, 17, 14, 45)), now, kBerlin),
              QStringLiteral("Now \u00B7 ends 14:45"));
    // The end lies two dates ahead, yet only its time is shown, without a day.
    EXPECT_EQ(ScheduleBentoState::timeline(meeting(now - 7200, berlin(2026, 12, 19, 1, 0)), now, kBerlin),
              QStringLiteral("Now \u00B7 ends 01:00"));
}

TEST(ScheduleBentoTimeline, DaysAndTimesFollowTheZoneAcrossAClockChange) {
    English english;
    // Berlin springs forward at 02:00 on 29 March 2026: the day has 23 hours.
    const Instant saturdayNoon = berlin(2026, 3, 28, 12, 0);
    // Noon to noon is 23 hours here, since the remaining time is counted in elapsed seconds.
    EXPECT_EQ(ScheduleBentoState::timeline(meeting(berlin(2026, 3, 29, 12, 0), berlin(2026, 3, 29, 13, 0)),
                                           saturdayNoon, kBerlin),
              QStringLiteral("Tomorrow 12:00 \u00B7 in 23h 0m"));
    const Instant afterMidnight = berlin(2026, 3, 29, 0, 30);
    // Three hours on the wall, from 00:30 to 03:30, but only two of them pass.
    EXPECT_EQ(ScheduleBentoState::timeline(meeting(berlin(2026, 3, 29, 3, 30), berlin(2026, 3, 29, 4, 0)),
                                           afterMidnight, kBerlin),
              QStringLiteral("03:30 \u00B7 in 2h 0m"));
    // The same instants read in another zone name other days and times.
    EXPECT_EQ(ScheduleBentoState::timeline(meeting(berlin(2026, 3, 29, 3, 30), berlin(2026, 3, 29, 4, 0)),
                                           afterMidnight, QStringLiteral("America/New_York")),
              QStringLiteral("21:30 \u00B7 in 2h 0m"));
}

// The limit is strict: 900 seconds before the start is too early, 899 is not. It doesn't end at
// the start, as the last case lies ten minutes into the meeting.
TEST(ScheduleBentoImminent, FromFifteenMinutesBeforeTheStartOn) {
    const Instant start = 800000000;
    const auto m = meeting(start, start + 1800);
    EXPECT_FALSE(ScheduleBentoState::isImminent(m, start - 900));
    EXPECT_TRUE(ScheduleBentoState::isImminent(m, start - 899));
    EXPECT_TRUE(ScheduleBentoState::isImminent(m, start));
    EXPECT_TRUE(ScheduleBentoState::isImminent(m, start + 600));
}

namespace {
struct ScheduleBentoStateTest : test::CardFixture {
    ScheduleBentoStateTest() { schedule.setEnvironment(environment.get()); }
    // Drains the runtime after the change, so the state has taken in the meeting when this
    // returns.
    void meetingIn(double seconds) {
        integrations.setMeeting(true, runtime.now(), seconds);
        runtime.runUntilIdle();
    }
    ScheduleBentoState schedule;
};
}  // namespace

TEST_F(ScheduleBentoStateTest, FollowsTheNextMeetingAndKeepsItWhileItLeaves) {
    English english;
    EXPECT_FALSE(schedule.present());
    meetingIn(1200);
    ASSERT_TRUE(schedule.present());
    EXPECT_EQ(schedule.title(), QStringLiteral("Design review"));
    EXPECT_TRUE(schedule.timeline().endsWith(QStringLiteral(" \u00B7 in 20m")));
    EXPECT_TRUE(schedule.hasJoinURL());
    EXPECT_EQ(schedule.joinURL(), QUrl(QStringLiteral("https://acme.zoom.us/j/42")));
    EXPECT_FALSE(schedule.imminent());

    // Only present() changes when the meeting goes. The title stays, so the card still has its
    // text while it leaves.
    integrations.setMeeting(false, runtime.now());
    runtime.runUntilIdle();
    EXPECT_FALSE(schedule.present());
    EXPECT_EQ(schedule.title(), QStringLiteral("Design review"));
}

TEST_F(ScheduleBentoStateTest, KeepsNoClockButIsFreshAtEveryEvaluationOfTheCard) {
    English english;
    meetingIn(1200);
    const QString before = schedule.timeline();
    // 800 of the 1200 seconds are left now, which is already within the limit for imminent, but
    // the state still shows what it worked out earlier.
    runtime.advance(400);  // the watcher's own refresh finds the same meeting: nothing is published
    EXPECT_EQ(schedule.timeline(), before);
    EXPECT_FALSE(schedule.imminent());
    // Opening the notch evaluates the card again.
    vm->setExpanded(true);
    runtime.runUntilIdle();
    // 800 seconds are 13 whole minutes.
    EXPECT_TRUE(schedule.timeline().endsWith(QStringLiteral(" \u00B7 in 13m")));
    EXPECT_TRUE(schedule.imminent());
}
