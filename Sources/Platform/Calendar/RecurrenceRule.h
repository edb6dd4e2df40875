#pragma once

#include "Foundation/Dates.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct icalrecurrencetype;

namespace morvelle::platform {

// A wall time with no zone, as whole seconds since 2001-01-01 00:00: the instant it would be in
// UTC. Days are then exactly 86,400 s apart, so stepping by days, hours or seconds is exact, and
// a zone turns it into an instant only at the end.
using WallTime = qint64;

inline constexpr qint64 kSecondsPerDay = 86400;

// The day a wall time falls on, counted from 2001-01-01.
inline constexpr qint64 dayNumber(WallTime t) {
    return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
}

// Calendar fields of wall times, through one ICU Gregorian calendar in UTC. Not for use from two
// threads at once.
class WallCalendar {
public:
    WallCalendar();
    ~WallCalendar();
    WallCalendar(const WallCalendar&) = delete;
    WallCalendar& operator=(const WallCalendar&) = delete;

    // Absent for a date that does not exist (30 February) or a year outside 1...9999.
    std::optional<WallTime> make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;
    dates::Components fields(WallTime t) const;

    // A month as the rules read it.
    struct Month {
        int year = 0, month = 0;
        qint64 firstDay = 0;   // day number (WallTime / 86,400) of its 1st
        int firstWeekday = 1;  // 1 = Sunday ... 7 = Saturday
        int firstYearDay = 1;  // day of the year of its 1st
        int days = 0;          // days in the month
        int yearDays = 0;      // days in its year
    };
    // Absent outside the years 1...9999.
    const Month* month(int year, int month) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// What an expansion may still spend: steps (days or time slots looked at) and occurrences (times
// handed on, each of which costs a zone conversion). Spending also draws on the parent, so one
// event's budget is part of its query's.
class ExpansionBudget {
public:
    ExpansionBudget(qint64 steps, qint64 occurrences, ExpansionBudget* parent = nullptr);

    // False, and the budget is spent, when this or the parent has too little left.
    bool spendSteps(qint64 n = 1);
    bool spendOccurrence();
    bool exhausted() const;

private:
    qint64 m_steps;
    qint64 m_occurrences;
    ExpansionBudget* m_parent;
    bool m_exhausted = false;
};

// One RRULE, in the few bytes it needs (libical's own record takes 2.7 KB). UNTIL is not part of
// it: the caller compares it as an instant.
struct RecurrenceRule {
    enum class Frequency { Secondly, Minutely, Hourly, Daily, Weekly, Monthly, Yearly };
    struct Weekday {
        qint8 ordinal = 0;  // 0: every such weekday; +-n: the nth from the start or end
        qint8 day = 1;      // 1 = Sunday ... 7 = Saturday

        bool operator==(const Weekday&) const = default;
    };

    Frequency frequency = Frequency::Daily;
    int interval = 1;
    int count = 0;        // 0: no COUNT
    qint8 weekStart = 2;  // Monday
    std::vector<qint8> bySecond, byMinute, byHour;
    std::vector<Weekday> byDay;
    std::vector<qint8> byMonthDay, byWeekNo, byMonth;
    std::vector<qint16> byYearDay, bySetPos;

    bool operator==(const RecurrenceRule&) const = default;

    // Absent for a rule that cannot be expanded: no frequency, a non-Gregorian RSCALE, an interval
    // below 1, or a BY list none of whose values exist.
    static std::optional<RecurrenceRule> fromIcal(const icalrecurrencetype& rule);

    // Hands `onTime` every time of the rule's set that lies in [from, to], in increasing order, for
    // a first occurrence at `start`: times before `start` are not in the set, times before `from`
    // are counted for COUNT without being handed on. Stops past `to`, when the budget is spent or
    // when `onTime` returns false. Rules without COUNT start near `from` arithmetically, keeping the
    // phase of their interval.
    void expand(WallTime start, WallTime from, WallTime to, const WallCalendar& calendar, ExpansionBudget& budget,
                const std::function<bool(WallTime)>& onTime) const;
};

}  // namespace morvelle::platform
