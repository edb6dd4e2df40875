/*
 * Checks how instants, seconds counted from the start of 2001 in UTC, turn into calendar days,
 * wall times and text in a time zone, and back. Several functions take an optional zone; tests
 * whose result depends on the default one first put a ScopedTimeZone in place. Many expected
 * values sit at clock changes, where a day has 23 or 25 hours or lacks its midnight. The last test
 * covers the JSON reader, which notes a bad read in ok() so that a caller can check once after
 * several reads.
 */
#include "Foundation/Dates.h"
#include "Foundation/Json.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using namespace morvelle::dates;

namespace {
// 2025-06-02 00:00 in Berlin (UTC+2) is 2025-06-01 22:00 UTC.
const Instant kJune2Berlin = instantFromUnix(1748815200);
}  // namespace

TEST(Dates, DayStringsUseTheLocalZone) {
    EXPECT_EQ(dayString(kJune2Berlin, QStringLiteral("Europe/Berlin")), QStringLiteral("2025-06-02"));
    EXPECT_EQ(dayString(kJune2Berlin, QStringLiteral("UTC")), QStringLiteral("2025-06-01"));
    // Calls that name no zone use this one until the test ends, so the checks below do not depend
    // on the zone of the machine.
    ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(currentTimeZoneId(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(dayString(kJune2Berlin), QStringLiteral("2025-06-02"));
    EXPECT_EQ(format(kJune2Berlin, QStringLiteral("EEEE d MMMM"), QStringLiteral("en_US")),
              QStringLiteral("Monday 2 June"));
}

TEST(Dates, ParsesOnlyRealCalendarDays) {
    struct Case {
        const char* text;
        bool valid;
    };
    // 2024 is a leap year and 2025 is not, which decides the two 29 February cases. Month and day
    // need their leading zero. The last text has full-width digits, which Unicode also classes as
    // digits, so a check with QChar::isDigit() would let it through.
    const std::array cases{
        Case{"2025-06-02", true},  Case{"2024-02-29", true},      Case{"2025-02-29", false}, Case{"2025-02-30", false},
        Case{"2025-13-01", false}, Case{"2025-00-10", false},     Case{"2025-04-31", false}, Case{"2025-06-00", false},
        Case{"2025-6-02", false},  Case{"２０２５-06-02", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDay(QString::fromUtf8(c.text), QStringLiteral("Europe/Berlin")).has_value(), c.valid) << c.text;
    EXPECT_EQ(parseDay(QStringLiteral("2025-06-02"), QStringLiteral("Europe/Berlin")), kJune2Berlin);
}

TEST(Dates, MissingMidnightGivesTheDaysFirstInstant) {
    // Sao Paulo moved its clocks from 00:00 to 01:00 on 2018-11-04.
    const auto day = parseDay(QStringLiteral("2018-11-04"), QStringLiteral("America/Sao_Paulo"));
    ASSERT_TRUE(day);
    // A result one hour too early would be 23:00 on 3 November, so the day is checked as well as
    // the time.
    EXPECT_EQ(dayString(*day, QStringLiteral("America/Sao_Paulo")), QStringLiteral("2018-11-04"));
    EXPECT_EQ(format(*day, QStringLiteral("HH:mm"), QStringLiteral("en_US_POSIX"), QStringLiteral("America/Sao_Paulo")),
              QStringLiteral("01:00"));
}

TEST(Dates, CalendarArithmeticKeepsTheTimeOfDayAcrossClockChanges) {
    ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    const Instant noon = *parseDay(QStringLiteral("2025-03-29")) + 12 * 3600;
    const auto next = addDays(noon, 1);
    ASSERT_TRUE(next);
    // Noon to noon crosses the jump from 02:00 to 03:00 on 30 March, so 24 - 1 = 23 hours pass.
    // Adding a flat 86400 seconds would give 13:00 instead.
    EXPECT_EQ(*next - noon, 23 * 3600);  // the spring-forward day is 23 hours long
    EXPECT_EQ(format(*next, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX")),
              QStringLiteral("2025-03-30 12:00"));
    EXPECT_EQ(startOfDay(noon), *parseDay(QStringLiteral("2025-03-29")));
    const Components c = components(noon + 0.25);
    EXPECT_EQ(c.year, 2025);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.hour, 12);
    // QDate::dayOfWeek() gives 6 for a Saturday, so the two numberings must not be mixed.
    EXPECT_EQ(c.weekday, 7);  // Saturday
    EXPECT_NEAR(c.fraction, 0.25, 1e-6);
}

TEST(Dates, NextDayAtIsTheFollowingCalendarDayAtThatWallTime) {
    struct Case {
        const char* zone;
        const char* now;     // local wall time
        int hour, minute;
        const char* wanted;  // local wall time
        double hoursLater;   // wanted - now, as elapsed time
    };
    // The wanted text cannot tell the two 02:30s of 2026-10-25 apart, but hoursLater can: from
    // 12:00 the day before, the first is 14.5 hours away and the second 15.5.
    static constexpr std::array cases{
        // Before nine today: still the next day, not today.
        Case{"Europe/Berlin", "2026-06-03 08:00", 9, 0, "2026-06-04 09:00", 25},
        Case{"Europe/Berlin", "2026-06-03 23:59", 9, 0, "2026-06-04 09:00", 9 + 1 / 60.0},
        // The eve of the spring change: the night is an hour short.
        Case{"Europe/Berlin", "2026-03-28 23:30", 9, 0, "2026-03-29 09:00", 8.5},
        // The eve of the autumn change: an hour longer.
        Case{"Europe/Berlin", "2026-10-24 20:00", 9, 0, "2026-10-25 09:00", 14},
        // A wall time the change skips: the first time after the gap.
        Case{"Europe/Berlin", "2026-03-28 12:00", 2, 30, "2026-03-29 03:00", 14},
        // A wall time that happens twice: its first time.
        Case{"Europe/Berlin", "2026-10-24 12:00", 2, 30, "2026-10-25 02:30", 14.5},
        // A day whose midnight is skipped still counts from its first instant.
        Case{"America/Sao_Paulo", "2018-11-03 10:00", 9, 0, "2018-11-04 09:00", 22},
        Case{"America/Sao_Paulo", "2018-11-04 01:30", 9, 0, "2018-11-05 09:00", 31.5},
        // The end of a month and a year.
        Case{"Europe/Berlin", "2026-12-31 18:00", 9, 0, "2027-01-01 09:00", 15},
    };
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    const QString posix = QStringLiteral("en_US_POSIX");
    for (const Case& c : cases) {
        const QString zone = QString::fromLatin1(c.zone);
        const QString local = QString::fromLatin1(c.now);
        // The text is cut at fixed columns: year at 0, month at 5, day at 8, hour at 11, minute at
        // 14. A new case therefore needs zero-padded fields, as in "2026-06-03 08:00".
        const auto now = instantFromLocal(local.mid(0, 4).toInt(), local.mid(5, 2).toInt(), local.mid(8, 2).toInt(),
                                          local.mid(11, 2).toInt(), local.mid(14, 2).toInt(), 0, zone);
        ASSERT_TRUE(now) << c.now;
        const auto next = nextDayAt(*now, c.hour, c.minute, zone);
        ASSERT_TRUE(next) << c.now;
        EXPECT_EQ(format(*next, pattern, posix, zone), QString::fromLatin1(c.wanted)) << c.zone << " " << c.now;
        // The tolerance is needed because 9 + 1 / 60.0 has no exact binary value.
        EXPECT_NEAR(*next - *now, c.hoursLater * 3600, 1e-6) << c.zone << " " << c.now;
    }
    // Hours run from 0 to 23 and minutes from 0 to 59. The first value past either end gives no
    // result; it does not roll over into the next day or hour.
    EXPECT_EQ(nextDayAt(0, 24, 0), std::nullopt);
    EXPECT_EQ(nextDayAt(0, 9, 60), std::nullopt);
}

TEST(Dates, Iso8601InUtcWithWholeSeconds) {
    // The fraction is cut off, not rounded: 0.75 rounded up would print 22:00:01.
    EXPECT_EQ(iso8601UTC(kJune2Berlin + 0.75), QStringLiteral("2025-06-01T22:00:00Z"));
    EXPECT_EQ(iso8601UTC(0), QStringLiteral("2001-01-01T00:00:00Z"));
}

TEST(Json, StrictReaderRejectsWrongTypes) {
    const auto obj = json::parseObject(R"({"s":"x","n":1.5,"b":false,"l":["a","b"],"z":null,"bad":["a",1]})");
    ASSERT_TRUE(obj);
    json::StrictReader r(*obj);
    EXPECT_EQ(r.requiredString("s"), QStringLiteral("x"));
    EXPECT_EQ(r.requiredNumber("n"), 1.5);
    EXPECT_EQ(r.optionalBool("b"), false);
    EXPECT_EQ(r.optionalString("z"), std::nullopt);
    EXPECT_EQ(r.optionalString("missing"), std::nullopt);
    EXPECT_EQ(r.requiredStringArray("l"), (QStringList{"a", "b"}));
    EXPECT_TRUE(r.ok());
    // An optional member may be absent or null, as "missing" and "z" showed, but one that is
    // present with the wrong type still fails the reader. One number among the strings is enough.
    r.optionalStringArray("bad");
    EXPECT_FALSE(r.ok());

    json::StrictReader numberAsText(*json::parseObject(R"({"n":"1"})"));
    // Text that looks like a number is not converted.
    numberAsText.requiredNumber("n");
    EXPECT_FALSE(numberAsText.ok());
    EXPECT_FALSE(json::parseObject("[1,2]"));
    EXPECT_FALSE(json::parseObject("{\"a\":"));
}
