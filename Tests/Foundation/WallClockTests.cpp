/*
 * Pins the conversion between wall-clock times and instants, including hours that clock changes
 * skip or repeat, then zone name lookup and formatting under a locale override. Expected instants
 * are written in UTC, so they do not depend on the zone rules being tested.
 */
#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

Instant utc(int y, int mo, int d, int h, int mi) {
    return fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()));
}

TEST(WallClock, LocalTimesAroundClockChanges) {
    const QString berlin = QStringLiteral("Europe/Berlin");
    struct Case {
        const char* name;
        int y, mo, d, h, mi;
        std::optional<Instant> expected;
    };
    // Berlin is at UTC+1 in winter and UTC+2 in summer. The skipped 02:30 is read at +1 and gives
    // 01:30 UTC, which clocks show as 03:30; the repeated one is read at +2 and gives 00:30 UTC.
    const std::array<Case, 6> cases{{
        {"winter", 2025, 1, 15, 9, 30, utc(2025, 1, 15, 8, 30)},
        {"summer", 2025, 6, 2, 9, 30, utc(2025, 6, 2, 7, 30)},
        // Skipped by the spring change: read with the offset before it.
        {"skipped", 2025, 3, 30, 2, 30, utc(2025, 3, 30, 1, 30)},
        // Twice on the autumn change: the first one.
        {"repeated", 2025, 10, 26, 2, 30, utc(2025, 10, 26, 0, 30)},
        {"leap day", 2024, 2, 29, 0, 0, utc(2024, 2, 28, 23, 0)},
        {"no such day", 2025, 2, 29, 0, 0, std::nullopt},
    }};
    const dates::WallClock clock(berlin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clock.instant(c.y, c.mo, c.d, c.h, c.mi, 0), c.expected);
        // The free function has to agree with the clock object on each row.
        EXPECT_EQ(dates::instantFromLocal(c.y, c.mo, c.d, c.h, c.mi, 0, berlin), c.expected);
    }
    // Month 13 and hour 24 are refused, not carried over into the next year or day.
    EXPECT_FALSE(clock.instant(2025, 13, 1, 0, 0, 0).has_value());
    EXPECT_FALSE(clock.instant(2025, 1, 1, 24, 0, 0).has_value());
    const auto c = clock.components(utc(2025, 6, 2, 7, 30));
    EXPECT_EQ(std::tie(c.year, c.month, c.day, c.hour, c.minute), std::tuple(2025, 6, 2, 9, 30));
}

TEST(WallClock, ZoneNamesIcuKnows) {
    EXPECT_EQ(dates::knownTimeZoneId(QStringLiteral("Europe/Berlin")), QStringLiteral("Europe/Berlin"));
    // A Windows zone name is mapped to its IANA name.
    EXPECT_EQ(dates::knownTimeZoneId(QStringLiteral("W. Europe Standard Time")), QStringLiteral("Europe/Berlin"));
    EXPECT_FALSE(dates::knownTimeZoneId(QStringLiteral("Fixture Coast Time")).has_value());
    EXPECT_FALSE(dates::knownTimeZoneId(QString()).has_value());
}

TEST(WallClock, FormatsInTheUsersOwnCalendar) {
    // Thai uses the Buddhist calendar, which counts years from 543 BC.
    text::setCurrentLocaleOverride(QStringLiteral("th_TH"));
    const QString year =
        dates::formatInUserCalendar(utc(2025, 6, 2, 12, 0), QStringLiteral("y"), QStringLiteral("UTC"));
    text::setCurrentLocaleOverride(QStringLiteral("en_US"));
    // Tokyo is nine hours ahead, so 23:05 UTC is 08:05 on the next day.
    const QString hours =
        dates::formatInUserCalendar(utc(2025, 6, 2, 23, 5), QStringLiteral("HH:mm"), QStringLiteral("Asia/Tokyo"));
    text::setCurrentLocaleOverride({});
    EXPECT_EQ(year, QStringLiteral("2568"));
    EXPECT_EQ(hours, QStringLiteral("08:05"));
}

}  // namespace
