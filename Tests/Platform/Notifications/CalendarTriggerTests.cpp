/*
 * Checks the search for a trigger's next fire instant, with the calendar fields read as local wall
 * time and the results compared in UTC. The parameterised test walks a chain: the instant found
 * becomes the start of the next search, so a search that returned its own start would fail. Two
 * plain tests cover fields that match no coming date and fields left unset. The time zone is
 * pinned for the length of a test, since the results depend on it.
 */
#include "Foundation/Dates.h"
#include "Platform/Notifications/CalendarTrigger.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include <vector>

using namespace morvelle;
using platform::CalendarTrigger;
using platform::DateComponents;

namespace {

Instant utc(const char* iso) {
    return fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// Builds a repeating trigger, so an empty result comes from the fields themselves and not from a
// one-time trigger being used up.
std::optional<Instant> next(const DateComponents& c, Instant after) {
    return CalendarTrigger{c, true}.nextFireDate(after);
}

struct FireCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // weekday counts from Sunday as 1, so 3 is Tuesday and 8 is out of range.
    DateComponents components;
    bool repeats;
    const char* after;                  // UTC
    std::vector<const char*> expected;  // UTC, each searched after the previous one
};

// Europe/Berlin: CET (+01:00) in winter, CEST (+02:00) from 2025-03-30 02:00 to 2025-10-26 03:00.
const FireCase kCases[] = {
    {"WeeklyTuesdayAtHalfPastEightAcrossTheAutumnChange",
     {.hour = 8, .minute = 30, .weekday = 3},
     true,
     "2025-10-19T12:00:00Z",
     {"2025-10-21T06:30:00Z", "2025-10-28T07:30:00Z", "2025-11-04T07:30:00Z"}},
    {"DailyWallTimeInTheSpringGapFiresAtTheFirstValidInstant",
     {.hour = 2, .minute = 30},
     true,
     "2025-03-29T02:00:00Z",
     {"2025-03-30T01:00:00Z", "2025-03-31T00:30:00Z"}},
    {"DailyWallTimeInTheAutumnOverlapFiresOnceThatNight",
     {.hour = 2, .minute = 30},
     true,
     "2025-10-25T12:00:00Z",
     {"2025-10-26T00:30:00Z", "2025-10-27T01:30:00Z"}},
    {"MonthlyThirtyFirstSkipsShortMonths",
     {.day = 31, .hour = 9, .minute = 0},
     true,
     "2025-01-31T09:00:00Z",
     {"2025-03-31T07:00:00Z", "2025-05-31T07:00:00Z", "2025-07-31T07:00:00Z"}},
    {"FebruaryTwentyNinthWaitsForALeapYear",
     {.month = 2, .day = 29, .hour = 9, .minute = 0},
     true,
     "2025-01-01T00:00:00Z",
     {"2028-02-29T08:00:00Z", "2032-02-29T08:00:00Z"}},
    {"OnceAtAMinuteFiresAtItsStart",
     {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30},
     false,
     "2025-06-01T00:00:00Z",
     {"2025-06-03T06:30:00Z"}},
    {"OnceToTheSecond",
     {.year = 2025, .month = 6, .day = 3, .hour = 9, .minute = 45, .second = 12},
     false,
     "2025-06-03T07:45:11Z",
     {"2025-06-03T07:45:12Z"}},
    {"DailyAfterItsMinuteStartedWaitsForTomorrow",
     {.hour = 8, .minute = 30},
     true,
     "2025-06-03T06:30:00.500Z",
     {"2025-06-04T06:30:00Z"}},
};

void PrintTo(const FireCase& c, std::ostream* os) {
    *os << c.name;
}

class CalendarTriggerTest : public ::testing::TestWithParam<FireCase> {
protected:
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
};

// In the autumn case 02:30 comes twice, at 00:30Z and 01:30Z; after the first, the search must go
// on to the next day. In the spring case 02:30 does not exist, and the fire moves to 01:00Z, when
// the clocks jump to 03:00.
TEST_P(CalendarTriggerTest, NextFireDates) {
    const FireCase& c = GetParam();
    const CalendarTrigger trigger{c.components, c.repeats};
    Instant after = utc(c.after);
    for (const char* expected : c.expected) {
        const auto next = trigger.nextFireDate(after);
        ASSERT_TRUE(next.has_value()) << "expected " << expected;
        // The expected strings gain .000 before the comparison, so leftover milliseconds fail: a
        // start of 06:30:00.500Z must still give a whole second.
        EXPECT_EQ(dates::format(*next, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'"), QStringLiteral("en_US_POSIX"),
                                QStringLiteral("UTC"))
                      .toStdString(),
                  QString::fromLatin1(expected).replace(QStringLiteral("Z"), QStringLiteral(".000Z")).toStdString());
        after = *next;
    }
}

INSTANTIATE_TEST_SUITE_P(Triggers, CalendarTriggerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarTrigger, TriggersThatNeverFire) {
    dates::ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    // 09:00 in Berlin, half an hour after the 08:30 entry.
    const Instant now = utc("2025-06-03T07:00:00Z");
    const DateComponents never[] = {
        {},                                                             // nothing to match
        {.year = 2025, .month = 6, .day = 3, .hour = 8, .minute = 30},  // 08:30 local has passed
        {.year = 2025, .month = 2, .day = 29, .hour = 9, .minute = 0},  // not a leap year
        {.month = 2, .day = 30},                                        // no such day
        {.year = 2025, .month = 13, .day = 1},                          // out of range
        {.hour = 24, .minute = 0},
        {.hour = 9, .weekday = 8},
    };
    for (const DateComponents& c : never) EXPECT_FALSE(next(c, now).has_value());
}

TEST(CalendarTrigger, MissingLowerFieldsTakeTheirLeastValue) {
    dates::ScopedTimeZone zone(QStringLiteral("UTC"));
    const Instant after = utc("2025-06-03T07:10:20Z");
    // Fields above the set one stay open and those below drop to their start: hour 9 gives
    // 09:00:00 the same day, while second 5 has gone by in 07:10 and so gives 07:11:05.
    EXPECT_EQ(next({.hour = 9}, after), utc("2025-06-03T09:00:00Z"));
    EXPECT_EQ(next({.minute = 15}, after), utc("2025-06-03T07:15:00Z"));
    EXPECT_EQ(next({.month = 7}, after), utc("2025-07-01T00:00:00Z"));
    EXPECT_EQ(next({.second = 5}, after), utc("2025-06-03T07:11:05Z"));
}

}  // namespace
