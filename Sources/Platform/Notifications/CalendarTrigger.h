#pragma once

#include "Foundation/Instant.h"

#include <QString>

#include <optional>

namespace morvelle::platform {

// Calendar fields a trigger matches, in the Gregorian calendar and the current time zone. An
// absent field below the finest given one takes its least value (no seconds: hh:mm:00); an
// absent field above it matches every value.
struct DateComponents {
    std::optional<int> year = std::nullopt;
    std::optional<int> month = std::nullopt;  // 1..12
    std::optional<int> day = std::nullopt;    // day of the month
    std::optional<int> hour = std::nullopt;   // 0..23
    std::optional<int> minute = std::nullopt;
    std::optional<int> second = std::nullopt;
    std::optional<int> weekday = std::nullopt;  // 1 = Sunday .. 7 = Saturday

    bool isEmpty() const { return !year && !month && !day && !hour && !minute && !second && !weekday; }
    bool operator==(const DateComponents&) const = default;
};

// Fires when the local wall time matches the components: once, or at every match.
struct CalendarTrigger {
    DateComponents dateComponents;
    bool repeats = false;

    // The earliest matching instant strictly after `after`; absent when none will come. A day
    // that a month lacks is never matched; a wall time skipped by a clock change matches at the
    // first valid instant after it; a wall time that occurs twice matches only the first time.
    std::optional<Instant> nextFireDate(Instant after, const QString& zoneId = {}) const;

    bool operator==(const CalendarTrigger&) const = default;
};

}  // namespace morvelle::platform
