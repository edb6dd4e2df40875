/*
 * Converts between instants and calendar fields, day strings and display text on top of ICU. Two
 * kinds of calendar are kept apart: a Gregorian one for fixed-form days and wall-clock fields, and
 * the user's own for display text and for moving by days or months. Both are handed out as clones
 * from a per-thread cache, while format builds its own. An empty zone id resolves through
 * currentTimeZoneId, which looks at a process-wide override under a mutex before it asks ICU. ICU
 * failures surface as empty strings, nullopt, default components or, in startOfDay, the unchanged
 * instant.
 */
#include "Foundation/Dates.h"

#include "Foundation/Text.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace morvelle::dates {

namespace {

// Guards the string behind zoneOverride, which is shared by all threads.
std::mutex g_zoneMutex;
// Hands out a reference, so g_zoneMutex must be held for as long as the caller reads or writes
// through it. An empty value means no override.
QString& zoneOverride() {
    static QString value;
    return value;
}

// ICU answers an id it does not know with a zone that behaves as GMT, so a misspelt id gives GMT
// times and no error.
std::unique_ptr<icu::TimeZone> zoneFor(const QString& zoneId) {
    const QString id = zoneId.isEmpty() ? currentTimeZoneId() : zoneId;
    const QByteArray utf8 = id.toUtf8();
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(utf8.constData())));
}

// An empty id stands for the user's current locale, looked up again on each call.
icu::Locale localeFor(const QString& localeId) {
    const QString id = localeId.isEmpty() ? text::currentLocaleId() : localeId;
    return icu::Locale(id.toUtf8().constData());
}

// The calendar takes ownership of the zone, hence the release. With the next-valid option a time
// inside a clock change moves to the end of the gap: where midnight is skipped, the day begins at
// 01:00.
std::unique_ptr<icu::Calendar> makeGregorian(const QString& zoneId) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zoneFor(zoneId).release(), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return cal;
}

// The user's calendar in the current locale.
std::unique_ptr<icu::Calendar> makeUserCalendar(const QString& zoneId) {
    // The locale decides the calendar system, which need not be Gregorian; when ICU cannot make
    // it, the Gregorian calendar takes its place.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(zoneFor(zoneId).release(), localeFor({}), status));
    if (U_FAILURE(status) || !cal) return makeGregorian(zoneId);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return cal;
}

// Making a calendar loads zone and locale data (microseconds); cloning one is cheap. Each thread
// keeps one per zone (and locale) and hands out clones.
std::unique_ptr<icu::Calendar> cachedCalendar(bool user, const QString& zoneId) {
    // The zone is resolved before the key is built, so a change of the override or of the default
    // leads to another entry and not to a stale calendar.
    const QString zone = zoneId.isEmpty() ? currentTimeZoneId() : zoneId;
    // The locale is part of the key only for user calendars: "de_DE|Europe/Berlin" against
    // "|Europe/Berlin" for the Gregorian one.
    const QString key = (user ? text::currentLocaleId() : QString()) + u'|' + zone;
    thread_local std::map<QString, std::unique_ptr<icu::Calendar>> prototypes;
    auto it = prototypes.find(key);
    if (it == prototypes.end()) {
        std::unique_ptr<icu::Calendar> made = user ? makeUserCalendar(zone) : makeGregorian(zone);
        // A failure is not stored, so the next call tries again.
        if (!made) return nullptr;
        it = prototypes.emplace(key, std::move(made)).first;
    }
    // Callers set times and options on what they get; the clone keeps those changes away from the
    // prototype.
    return std::unique_ptr<icu::Calendar>(it->second->clone());
}

std::unique_ptr<icu::Calendar> gregorian(const QString& zoneId) {
    return cachedCalendar(false, zoneId);
}

std::unique_ptr<icu::Calendar> userCalendar(const QString& zoneId) {
    return cachedCalendar(true, zoneId);
}

// The length is passed because an ICU buffer need not end in a zero.
QString fromIcu(const icu::UnicodeString& u) {
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

}  // namespace

QString currentTimeZoneId() {
    {
        // The lock covers only the read of the override and is released before ICU is asked for
        // the system zone.
        std::lock_guard lock(g_zoneMutex);
        if (!zoneOverride().isEmpty()) return zoneOverride();
    }
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    tz->getID(id);
    std::string s;
    id.toUTF8String(s);
    return QString::fromStdString(s);
}

// An empty id removes the override, and the system zone counts again.
void setTimeZoneOverride(const QString& zoneId) {
    std::lock_guard lock(g_zoneMutex);
    zoneOverride() = zoneId;
}

// The locale supplies words and digits only; the calendar is Gregorian whatever the locale, unlike
// in formatInUserCalendar. A pattern that ICU rejects gives an empty string.
QString format(Instant t, const QString& pattern, const QString& localeId, const QString& zoneId) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString p(reinterpret_cast<const UChar*>(pattern.utf16()), static_cast<int32_t>(pattern.size()));
    icu::SimpleDateFormat fmt(p, localeFor(localeId), status);
    if (U_FAILURE(status)) return {};
    UErrorCode calStatus = U_ZERO_ERROR;
    fmt.adoptCalendar(new icu::GregorianCalendar(zoneFor(zoneId).release(), localeFor(localeId), calStatus));
    icu::UnicodeString out;
    fmt.format(udateFromInstant(t), out);
    return fromIcu(out);
}

namespace {

// A date format on the user's calendar in the zone, or null when either cannot be made.
std::unique_ptr<icu::DateFormat> inUserCalendar(std::unique_ptr<icu::DateFormat> fmt, const QString& zoneId) {
    // The adopted calendar replaces the one the format was made with and brings the zone along, so
    // the format needs no separate zone setting.
    std::unique_ptr<icu::Calendar> cal = userCalendar(zoneId);
    if (!fmt || !cal) return nullptr;
    fmt->adoptCalendar(cal.release());
    return fmt;
}

QString formatWith(const icu::DateFormat* fmt, Instant t) {
    if (!fmt) return {};
    icu::UnicodeString out;
    fmt->format(udateFromInstant(t), out);
    return fromIcu(out);
}

}  // namespace

// A null format records that construction failed; format then returns an empty string.
struct UserCalendarFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
};

UserCalendarFormatter::UserCalendarFormatter(const QString& pattern, const QString& zoneId)
    : d(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString p(reinterpret_cast<const UChar*>(pattern.utf16()), static_cast<int32_t>(pattern.size()));
    auto fmt = std::make_unique<icu::SimpleDateFormat>(p, localeFor({}), status);
    // Leaves the format null, as a constructor has no other result to give.
    if (U_FAILURE(status)) return;
    d->format = inUserCalendar(std::move(fmt), zoneId);
}

UserCalendarFormatter::~UserCalendarFormatter() = default;

QString UserCalendarFormatter::format(Instant t) const {
    return formatWith(d->format.get(), t);
}

// Builds a formatter for a single use; for many instants with one pattern, keeping a
// UserCalendarFormatter saves that work.
QString formatInUserCalendar(Instant t, const QString& pattern, const QString& zoneId) {
    return UserCalendarFormatter(pattern, zoneId).format(t);
}

struct UserStyleFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
};

UserStyleFormatter::UserStyleFormatter(FormatStyle date, FormatStyle time, const QString& zoneId)
    : d(std::make_unique<Impl>()) {
    using F = icu::DateFormat;
    auto icuStyle = [](FormatStyle s) {
        switch (s) {
            case FormatStyle::none:
                return F::kNone;
            case FormatStyle::shortStyle:
                return F::kShort;
            case FormatStyle::medium:
                return F::kMedium;
            case FormatStyle::longStyle:
                return F::kLong;
            case FormatStyle::full:
                return F::kFull;
        }
        // Reached only by a value outside the enumerators, which counts as no style.
        return F::kNone;
    };
    d->format = inUserCalendar(std::unique_ptr<F>(F::createDateTimeInstance(icuStyle(date), icuStyle(time), localeFor({}))),
                               zoneId);
}

UserStyleFormatter::~UserStyleFormatter() = default;

QString UserStyleFormatter::format(Instant t) const {
    return formatWith(d->format.get(), t);
}

QString formatInUserStyle(Instant t, FormatStyle date, FormatStyle time, const QString& zoneId) {
    return UserStyleFormatter(date, time, zoneId).format(t);
}

// The POSIX locale fixes the digits to ASCII whatever the user's locale, so parseDay can read the
// result back.
QString dayString(Instant t, const QString& zoneId) {
    return format(t, QStringLiteral("yyyy-MM-dd"), QStringLiteral("en_US_POSIX"), zoneId);
}

// Strict inverse of dayString: exactly ten characters, ASCII digits and two hyphens. The result is
// the start of that day in the zone.
std::optional<Instant> parseDay(const QString& s, const QString& zoneId) {
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-') return std::nullopt;
    // Gives -1 for a non-digit, which the range check on year, month and day below then rejects.
    auto digits = [&](int from, int count) -> int {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    // "yyyy" is the year of the era: year 0000 is no day either.
    if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
    auto cal = gregorian(zoneId);
    if (!cal) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    cal->clear();
    // Day 1 is set first, so that the calendar is in the right month when asked for its length; a
    // day such as 31 could already have rolled into the next one.
    cal->set(year, month - 1, 1, 0, 0, 0);
    // Month lengths by rule after the Gregorian change (asking the calendar clones it); before
    // it the calendar's own Julian months decide.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 2024-02-30 fails, as 28 + 1 = 29 is below 30. 1900-02-29 fails too, since 1900 divides by
    // 100 but not by 400, while 1500-02-29 passes because the Julian calendar has that day.
    const int32_t daysInMonth = year > 1582 ? kDays[month - 1] + (month == 2 && leap ? 1 : 0)
                                            : cal->getActualMaximum(UCAL_DAY_OF_MONTH, status);
    if (U_FAILURE(status) || day > daysInMonth) return std::nullopt;
    cal->set(UCAL_DATE, day);
    const UDate d = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return instantFromUDate(d);
}

// Reads the date of t in the zone, then rebuilds it with the time at zero. Where the zone skips
// midnight, the result is the first valid moment of the day.
Instant startOfDay(Instant t, const QString& zoneId) {
    auto cal = gregorian(zoneId);
    if (!cal) return t;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(udateFromInstant(t), status);
    const int32_t y = cal->get(UCAL_YEAR, status), m = cal->get(UCAL_MONTH, status), d = cal->get(UCAL_DATE, status);
    // The year read above counts within its era, and clear would fall back to the current era, so
    // the era is put back before the date.
    const int32_t era = cal->get(UCAL_ERA, status);
    cal->clear();
    cal->set(UCAL_ERA, era);
    cal->set(y, m, d, 0, 0, 0);
    const UDate out = cal->getTime(status);
    return U_SUCCESS(status) ? instantFromUDate(out) : t;
}

// Works from the largest unit to the smallest, and the order matters: in a Gregorian calendar 30
// January 2023 plus one month and one day is 28 February, then 1 March, whereas the day first
// would give 31 January, then 28 February. Days and larger units keep the wall-clock time across a
// clock change; hours and smaller ones add elapsed time.
std::optional<Instant> addComponents(Instant t, int years, int months, int days, int hours, int minutes, int seconds,
                                     const QString& zoneId) {
    auto cal = userCalendar(zoneId);
    if (!cal) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU calendars hold whole milliseconds, so the rest is set aside and added back at the end.
    // Floor keeps that rest non-negative before the epoch: -0.5 splits into -1 and 0.5.
    const double whole = std::floor(udateFromInstant(t));
    const double fraction = udateFromInstant(t) - whole;
    cal->setTime(whole, status);
    if (years) cal->add(UCAL_YEAR, years, status);
    if (months) cal->add(UCAL_MONTH, months, status);
    if (days) cal->add(UCAL_DATE, days, status);
    if (hours) cal->add(UCAL_HOUR_OF_DAY, hours, status);
    if (minutes) cal->add(UCAL_MINUTE, minutes, status);
    if (seconds) cal->add(UCAL_SECOND, seconds, status);
    const UDate out = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return instantFromUDate(out + fraction);
}

// Gives the given time on the day after t. In Berlin, from 30 March 2024 15:00 with 2:30, it goes
// to 30 March 00:00, then 31 March 00:00, then to 02:30, which is skipped that night and becomes
// 03:00. A time that occurs twice means its first occurrence.
std::optional<Instant> nextDayAt(Instant t, int hour, int minute, const QString& zoneId) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    auto cal = userCalendar(zoneId);
    if (!cal) return std::nullopt;
    cal->setLenient(true);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(std::floor(udateFromInstant(t)), status);
    // The start of today, one day on by the calendar, then the time of day on that day: a day of
    // 23 or 25 hours between the two changes nothing, and no skipped hour pushes the date on.
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    // Resolves the fields set so far into an instant, so the day is added to today's start and not
    // to t.
    cal->getTime(status);
    cal->add(UCAL_DATE, 1, status);
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    const UDate out = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return instantFromUDate(out);
}

// Moves by calendar days, not by 24-hour steps: across a clock change the wall-clock time stays
// the same.
std::optional<Instant> addDays(Instant t, int days, const QString& zoneId) {
    return addComponents(t, 0, 0, days, 0, 0, 0, zoneId);
}

// Both const methods of WallClock set the time of this one calendar, so an object must not be used
// from two threads at once. Reusing it spares a clone for each conversion.
struct WallClock::Impl {
    std::unique_ptr<icu::Calendar> cal;
};

WallClock::WallClock(const QString& zoneId) : m_impl(std::make_unique<Impl>()) {
    m_impl->cal = gregorian(zoneId);
}

WallClock::~WallClock() = default;

// Returns default components when the calendar could not be made.
Components WallClock::components(Instant t) const {
    Components c;
    icu::Calendar* cal = m_impl->cal.get();
    if (!cal) return c;
    UErrorCode status = U_ZERO_ERROR;
    const double ms = udateFromInstant(t);
    // Floor, not truncation, keeps times before the epoch right: -500 ms becomes second -1, shown
    // in UTC as 23:59:59 with a fraction of 0.5.
    cal->setTime(std::floor(ms / 1000.0) * 1000.0, status);
    // The extended year runs through zero into negative numbers, so no era is needed and instant
    // can take the same value back.
    c.year = cal->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    // ICU numbers weekdays from 1 for Sunday to 7 for Saturday.
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    c.fraction = ms / 1000.0 - std::floor(ms / 1000.0);
    return c;
}

// Returns nullopt for a field out of range or a day the month does not have. A skipped time moves
// on by the length of the gap, so 02:30 in a one-hour gap reads as 03:30, where the calendars of
// startOfDay and nextDayAt would give 03:00.
std::optional<Instant> WallClock::instant(int year, int month, int day, int hour, int minute, int second) const {
    if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 60)
        return std::nullopt;
    icu::Calendar* cal = m_impl->cal.get();
    if (!cal) return std::nullopt;
    // Lenient, so skipped wall times resolve; the day is checked by hand instead.
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    // When clocks go back and a time occurs twice, the earlier instant is taken.
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Gregorian month lengths (asking the calendar for its actual maximum costs more than the rest).
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // A lenient calendar would turn 31 April into 1 May without an error.
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Drops the fields and milliseconds left by an earlier call on the same calendar.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, year);
    cal->set(UCAL_MONTH, month - 1);
    cal->set(UCAL_DATE, day);
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, std::min(second, 59));  // a leap second reads as :59
    const UDate out = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return instantFromUDate(out);
}

// Makes a WallClock for one conversion; callers with many instants in one zone do better to keep
// their own.
Components components(Instant t, const QString& zoneId) {
    return WallClock(zoneId).components(t);
}

std::optional<Instant> instantFromLocal(int year, int month, int day, int hour, int minute, int second,
                                        const QString& zoneId) {
    return WallClock(zoneId).instant(year, month, day, hour, minute, second);
}

// Accepts a system zone id and returns it as written, even when it is an alias of another;
// otherwise tries the name as a Windows zone, so "W. Europe Standard Time" gives "Europe/Berlin".
// Anything else is nullopt.
std::optional<QString> knownTimeZoneId(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(name.utf16()), static_cast<int32_t>(name.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystem = false;
    icu::TimeZone::getCanonicalID(u, canonical, isSystem, status);
    if (U_SUCCESS(status) && isSystem) return name;
    // ICU functions return at once when handed a failed status, so it is reset before the second
    // lookup.
    status = U_ZERO_ERROR;
    icu::UnicodeString mapped;
    icu::TimeZone::getIDForWindowsID(u, nullptr, mapped, status);
    if (U_SUCCESS(status) && !mapped.isEmpty()) return fromIcu(mapped);
    return std::nullopt;
}

// The Z is quoted literal text, true only because the zone is fixed to UTC here. Floor drops a
// fraction downwards, before the epoch as well.
QString iso8601UTC(Instant t) {
    return format(std::floor(t), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"), QStringLiteral("en_US_POSIX"),
                  QStringLiteral("UTC"));
}

// Swaps the process-wide override, so other threads see the new zone too. The lock is held for the
// swap only, not for the lifetime of the object.
ScopedTimeZone::ScopedTimeZone(const QString& zoneId) {
    std::lock_guard lock(g_zoneMutex);
    m_previous = zoneOverride();
    zoneOverride() = zoneId;
}

// Puts back what the constructor found, including an empty value for no override. Nested scopes
// must therefore end in reverse order, or an outer zone is restored too early.
ScopedTimeZone::~ScopedTimeZone() {
    std::lock_guard lock(g_zoneMutex);
    zoneOverride() = m_previous;
}

}  // namespace morvelle::dates
