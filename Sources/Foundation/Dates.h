#pragma once

#include "Foundation/Instant.h"

#include <QString>

#include <memory>
#include <optional>

// Calendar work over ICU: Gregorian calendar unless the user's own calendar is asked for.
namespace morvelle::dates {

// The local time zone as an ICU id; tests override it (ScopedTimeZone).
QString currentTimeZoneId();
void setTimeZoneOverride(const QString& zoneId);

// Formats with an ICU pattern, in a locale ("en_US_POSIX", "en_US"; empty: the user's current
// locale) and a zone (empty: the current zone), in the Gregorian calendar.
QString format(Instant t, const QString& pattern, const QString& localeId, const QString& zoneId = {});
// The same in the user's current locale with that locale's own calendar (a Buddhist year in th_TH).
QString formatInUserCalendar(Instant t, const QString& pattern, const QString& zoneId = {});

// The user's locale's own styles of date and time, in its calendar ("medium" and "short": in
// en_GB "18 Dec 2026, 09:41"); the style none leaves that half out.
enum class FormatStyle { none, shortStyle, medium, longStyle, full };
QString formatInUserStyle(Instant t, FormatStyle date, FormatStyle time, const QString& zoneId = {});

// formatInUserStyle made once and used for many instants.
class UserStyleFormatter {
public:
    UserStyleFormatter(FormatStyle date, FormatStyle time, const QString& zoneId = {});
    ~UserStyleFormatter();
    UserStyleFormatter(const UserStyleFormatter&) = delete;
    UserStyleFormatter& operator=(const UserStyleFormatter&) = delete;
    QString format(Instant t) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// formatInUserCalendar made once and used for many instants (empty text for a broken pattern).
class UserCalendarFormatter {
public:
    explicit UserCalendarFormatter(const QString& pattern, const QString& zoneId = {});
    ~UserCalendarFormatter();
    UserCalendarFormatter(const UserCalendarFormatter&) = delete;
    UserCalendarFormatter& operator=(const UserCalendarFormatter&) = delete;
    QString format(Instant t) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// "yyyy-MM-dd" of t in en_US_POSIX, Gregorian, local time: brief names and the import day.
QString dayString(Instant t, const QString& zoneId = {});

// Local midnight of the named day ("2025-06-02"), strictly: a day that does not exist
// (month 13, 30 February) gives absent. Where midnight itself does not exist (a clock change at
// 00:00), the day's first existing instant.
std::optional<Instant> parseDay(const QString& yyyyMMdd, const QString& zoneId = {});

// Local midnight that starts the day holding t.
Instant startOfDay(Instant t, const QString& zoneId = {});

// t moved by whole calendar days, keeping the local time of day (the user's calendar).
std::optional<Instant> addDays(Instant t, int days, const QString& zoneId = {});

// t moved by calendar components (seconds..years) in the user's calendar.
std::optional<Instant> addComponents(Instant t, int years, int months, int days, int hours, int minutes, int seconds,
                                     const QString& zoneId = {});

// The next calendar day after the one holding t, at hour:minute:00 local time (the user's
// calendar). Where that time does not exist on that day (a clock change skips it), the first
// time after the gap; where it happens twice, its first occurrence.
std::optional<Instant> nextDayAt(Instant t, int hour, int minute, const QString& zoneId = {});

// Local date-time components of t.
struct Components {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int weekday = 0;  // 1 = Sunday .. 7 = Saturday
    double fraction = 0;
};
Components components(Instant t, const QString& zoneId = {});

// The instant of a local date and time (Gregorian) in the zone. A wall time that a clock change
// skips reads with the offset before the change; one that happens twice is its first occurrence.
// Absent when the zone has no such date.
std::optional<Instant> instantFromLocal(int year, int month, int day, int hour, int minute, int second,
                                        const QString& zoneId = {});

// Many wall-time conversions in one zone, reusing one calendar (instantFromLocal and
// components() make a new one per call). Not for use from two threads at once.
class WallClock {
public:
    explicit WallClock(const QString& zoneId = {});
    ~WallClock();
    WallClock(const WallClock&) = delete;
    WallClock& operator=(const WallClock&) = delete;

    // As instantFromLocal().
    std::optional<Instant> instant(int year, int month, int day, int hour, int minute, int second) const;
    // As components().
    Components components(Instant t) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The ICU zone id for a zone name: an id ICU knows as it is, a Windows zone name mapped to its
// IANA id; absent for anything else (ICU would silently read an unknown id as GMT).
std::optional<QString> knownTimeZoneId(const QString& name);

// ISO 8601 in UTC with whole seconds and "Z": "2025-06-02T08:30:00Z".
QString iso8601UTC(Instant t);

// Sets the zone for the life of the object (tests).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QString& zoneId);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QString m_previous;
};

}  // namespace morvelle::dates
