#include "Platform/Notifications/CalendarTrigger.h"

#include "Foundation/Dates.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>

namespace morvelle::platform {

namespace {

// Proleptic Gregorian day numbers (days since 1970-01-01), so stepping through days needs no
// calendar object; only the wall time of a matching day goes through ICU.
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};

Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// 1 = Sunday .. 7 = Saturday; 1970-01-01 was a Thursday.
int weekdayOf(int64_t z) {
    return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6) + 1;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Local wall times to instants in one zone. A wall time skipped by a clock change gives the first
// valid instant after the gap (02:30 on a spring-forward night fires at 03:00); one that occurs
// twice gives its first occurrence.
class WallClock {
public:
    explicit WallClock(const QString& zoneId) {
        const QString id = zoneId.isEmpty() ? dates::currentTimeZoneId() : zoneId;
        UErrorCode status = U_ZERO_ERROR;
        icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString()));
        m_calendar = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status)) {
            m_calendar.reset();
            return;
        }
        m_calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        m_calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    }

    // Fields already checked by the caller: the day exists in its month.
    std::optional<Instant> instant(int y, int m, int d, int h, int mi, int s) {
        if (!m_calendar) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->clear();
        m_calendar->set(UCAL_EXTENDED_YEAR, y);
        m_calendar->set(UCAL_MONTH, m - 1);
        m_calendar->set(UCAL_DATE, d);
        m_calendar->set(UCAL_HOUR_OF_DAY, h);
        m_calendar->set(UCAL_MINUTE, mi);
        m_calendar->set(UCAL_SECOND, s);
        const UDate out = m_calendar->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return instantFromUDate(out);
    }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
};

struct Range {
    int lo, hi;
};

bool inRange(const std::optional<int>& v, int lo, int hi) {
    return !v || (*v >= lo && *v <= hi);
}

// How far ahead a search goes before it gives up (28-year weekday cycles fit many times).
constexpr int kSearchYears = 400;

}  // namespace

std::optional<Instant> CalendarTrigger::nextFireDate(Instant after, const QString& zoneId) const {
    const DateComponents& c = dateComponents;
    if (c.isEmpty()) return std::nullopt;
    if (!inRange(c.year, 1, 1000000) || !inRange(c.month, 1, 12) || !inRange(c.day, 1, 31) || !inRange(c.hour, 0, 23) ||
        !inRange(c.minute, 0, 59) || !inRange(c.second, 0, 59) || !inRange(c.weekday, 1, 7))
        return std::nullopt;

    // 0 year, 1 month, 2 day and weekday, 3 hour, 4 minute, 5 second.
    int finest = 0;
    if (c.month) finest = 1;
    if (c.day || c.weekday) finest = 2;
    if (c.hour) finest = 3;
    if (c.minute) finest = 4;
    if (c.second) finest = 5;

    const std::optional<int> month = c.month ? c.month : (finest > 0 ? std::nullopt : std::optional<int>(1));
    const std::optional<int> day = c.day ? c.day : (finest >= 2 ? std::nullopt : std::optional<int>(1));
    const Range hours = c.hour ? Range{*c.hour, *c.hour} : (finest > 3 ? Range{0, 23} : Range{0, 0});
    const Range minutes = c.minute ? Range{*c.minute, *c.minute} : (finest > 4 ? Range{0, 59} : Range{0, 0});
    const Range seconds = c.second ? Range{*c.second, *c.second} : Range{0, 0};

    // Wall times of one day map onto non-decreasing instants (skipped ones onto the first valid
    // instant, repeated ones onto their first occurrence), so whole hours and minutes whose last
    // candidate is not after `after` can be passed over.
    WallClock wall(zoneId);
    auto firstInDay = [&](const Civil& d) -> std::optional<Instant> {
        for (int h = hours.lo; h <= hours.hi; ++h) {
            const auto hourEnd = wall.instant(d.year, d.month, d.day, h, minutes.hi, seconds.hi);
            if (!hourEnd || *hourEnd <= after) continue;
            for (int mi = minutes.lo; mi <= minutes.hi; ++mi) {
                const auto minuteEnd = wall.instant(d.year, d.month, d.day, h, mi, seconds.hi);
                if (!minuteEnd || *minuteEnd <= after) continue;
                for (int s = seconds.lo; s <= seconds.hi; ++s) {
                    const auto t = wall.instant(d.year, d.month, d.day, h, mi, s);
                    if (t && *t > after) return t;
                }
            }
        }
        return std::nullopt;
    };

    // Start a day early: where a clock change crosses midnight, a local day can begin before
    // the local date of `after`.
    const dates::Components start = dates::components(after, zoneId);
    int64_t dn = daysFromCivil(start.year, start.month, start.day) - 1;
    const int lastYear = start.year + kSearchYears;
    for (;;) {
        const Civil d = civilFromDays(dn);
        if (d.year > lastYear) return std::nullopt;
        if (c.year) {
            if (d.year > *c.year) return std::nullopt;
            if (d.year < *c.year) {
                dn = daysFromCivil(*c.year, 1, 1);
                continue;
            }
        }
        if (month && d.month != *month) {
            dn = daysFromCivil(d.month < *month ? d.year : d.year + 1, *month, 1);
            continue;
        }
        if (day && d.day != *day) {
            if (d.day < *day && *day <= daysInMonth(d.year, d.month))
                dn = daysFromCivil(d.year, d.month, *day);
            else
                dn = daysFromCivil(d.month == 12 ? d.year + 1 : d.year, d.month == 12 ? 1 : d.month + 1, 1);
            continue;
        }
        if (c.weekday && weekdayOf(dn) != *c.weekday) {
            ++dn;
            continue;
        }
        if (auto t = firstInDay(d)) return t;
        ++dn;
    }
}

}  // namespace morvelle::platform
