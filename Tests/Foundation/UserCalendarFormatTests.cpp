/*
 * Checks that formatting in the user's calendar follows the locale's calendar and the current or
 * given zone.
 */
#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <gtest/gtest.h>

using namespace morvelle;

TEST(DatesFormatInUserCalendar, UsesTheLocalesOwnCalendarAndTheCurrentZone) {
    const dates::ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    // The day starts at midnight in Berlin, so the zone has to be set first. Berlin is at UTC+1 in
    // December, hence 08:00 UTC.
    const Instant t = *dates::parseDay(QStringLiteral("2026-12-18")) + 9 * 3600;
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    text::setCurrentLocaleOverride(QStringLiteral("en_US"));
    EXPECT_EQ(dates::formatInUserCalendar(t, pattern), QStringLiteral("2026-12-18 09:00"));
    EXPECT_EQ(dates::formatInUserCalendar(t, pattern, QStringLiteral("UTC")), QStringLiteral("2026-12-18 08:00"));
    text::setCurrentLocaleOverride(QStringLiteral("th_TH"));
    // The Buddhist year is 2026 + 543.
    EXPECT_EQ(dates::formatInUserCalendar(t, pattern), QStringLiteral("2569-12-18 09:00"));
    EXPECT_EQ(dates::format(t, pattern, {}), QStringLiteral("2026-12-18 09:00")) << "format stays Gregorian";
    text::setCurrentLocaleOverride({});
}
