/*
 * Translates a libical recurrence rule into a RecurrenceRule and expands one into wall times
 * within a window. expand() hands the work to a short-lived Expansion, whose run() derives the
 * limits and defaults, then walks days, weeks, months or years for DAILY and slower rules, or
 * hour, minute and second slots for faster ones. Candidates go through offer(), which applies the
 * start, COUNT and the window before calling back, and relies on them coming in ascending order.
 * WallCalendar supplies month facts, and ExpansionBudget ends an expansion that looks at too much.
 */
#include "Platform/Calendar/RecurrenceRule.h"

#include <libical/ical.h>

#include <QString>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>

namespace morvelle::platform {

namespace {

// Rounds down where C++ division truncates toward zero: floorDiv(-1, 7) is -1, not 0. Week numbers
// and slot indexes need this for values before their origin.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

qint64 ceilDiv(qint64 a, qint64 b) {
    // Rounds up by negating twice: ceilDiv(7, 3) is -floorDiv(-7, 3), which is 3.
    return -floorDiv(-a, b);
}

template <typename T>
bool contains(const std::vector<T>& values, int v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

// libical's BY arrays end at ICAL_RECURRENCE_ARRAY_MAX. Values outside [lo, hi] (or zero, where a
// negative value counts from the end) are dropped; a list whose every value is dropped makes the
// rule one that never matches.
template <typename T>
bool readList(const short* values, int size, int lo, int hi, bool signedValues, std::vector<T>& out) {
    // Tells an absent list from one whose values were all dropped. Both leave out empty, but an
    // absent list sets no limit and returns true.
    bool any = false;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        any = true;
        const int v = values[i];
        // For signed lists the bounds apply to the magnitude, so 1 to 31 also admits -31 to -1.
        const bool ok = signedValues ? (v != 0 && std::abs(v) >= lo && std::abs(v) <= hi) : (v >= lo && v <= hi);
        if (ok && !contains(out, v)) out.push_back(static_cast<T>(v));
    }
    // The expansion combines these lists in order and stops at the first time past the window, so
    // they must be ascending.
    std::sort(out.begin(), out.end());
    return !any || !out.empty();
}

}  // namespace

// ---- WallCalendar

struct WallCalendar::Impl {
    // UTC has no clock changes, so each day is exactly 86,400 seconds and day numbers can be had
    // by division.
    dates::WallClock utc{QStringLiteral("UTC")};
    std::map<int, Month> months;  // year * 12 + month - 1
};

WallCalendar::WallCalendar() : m_impl(std::make_unique<Impl>()) {}
WallCalendar::~WallCalendar() = default;

std::optional<WallTime> WallCalendar::make(int year, int month, int day, int hour, int minute, int second) const {
    if (year < 1 || year > 9999) return std::nullopt;
    // Second 60 is passed on as 59 and the missing second added afterwards, so 23:59:60 becomes
    // 00:00:00 of the next day.
    const auto t = m_impl->utc.instant(year, month, day, hour, minute, std::min(second, 59));
    if (!t) return std::nullopt;
    return static_cast<WallTime>(std::llround(*t)) + (second > 59 ? 1 : 0);
}

dates::Components WallCalendar::fields(WallTime t) const {
    return m_impl->utc.components(static_cast<Instant>(t));
}

const WallCalendar::Month* WallCalendar::month(int year, int month) const {
    // Stops a year earlier than make(), because the year's length is measured up to the next 1
    // January.
    if (year < 1 || year > 9998 || month < 1 || month > 12) return nullptr;
    const int key = year * 12 + month - 1;
    auto& cache = m_impl->months;
    if (auto it = cache.find(key); it != cache.end()) return &it->second;
    const auto first = make(year, month, 1);
    const auto next = month == 12 ? make(year + 1, 1, 1) : make(year, month + 1, 1);
    const auto jan1 = make(year, 1, 1);
    const auto nextJan1 = make(year + 1, 1, 1);
    if (!first || !next || !jan1 || !nextJan1) return nullptr;
    if (cache.size() > 4096) cache.clear();  // a long expansion must not keep every month it saw
    Month m;
    m.year = year;
    m.month = month;
    m.firstDay = dayNumber(*first);
    m.firstWeekday = fields(*first).weekday;
    // Counted from 1: in a common year 1 March is 59 days after 1 January, which gives 60.
    m.firstYearDay = static_cast<int>((*first - *jan1) / kSecondsPerDay) + 1;
    m.days = static_cast<int>((*next - *first) / kSecondsPerDay);
    m.yearDays = static_cast<int>((*nextJan1 - *jan1) / kSecondsPerDay);
    return &cache.emplace(key, m).first->second;
}

// ---- ExpansionBudget

ExpansionBudget::ExpansionBudget(qint64 steps, qint64 occurrences, ExpansionBudget* parent)
    : m_steps(steps), m_occurrences(occurrences), m_parent(parent) {}

// Charges this budget and its parent together or not at all: its own balance is checked first, so
// a request it can't afford costs the parent nothing. A refusal is final. With 5 steps left, a
// request for 7 fails, and so does a later request for 1.
bool ExpansionBudget::spendSteps(qint64 n) {
    if (m_exhausted) return false;
    if (m_steps < n || (m_parent && !m_parent->spendSteps(n))) {
        m_exhausted = true;
        return false;
    }
    m_steps -= n;
    return true;
}

// Shares the exhausted flag with spendSteps(), so running out of either allowance stops both.
bool ExpansionBudget::spendOccurrence() {
    if (m_exhausted) return false;
    if (m_occurrences < 1 || (m_parent && !m_parent->spendOccurrence())) {
        m_exhausted = true;
        return false;
    }
    --m_occurrences;
    return true;
}

// A parent drained through another budget counts here too, even if this one still has steps left.
bool ExpansionBudget::exhausted() const {
    return m_exhausted || (m_parent && m_parent->exhausted());
}

// ---- RecurrenceRule

std::optional<RecurrenceRule> RecurrenceRule::fromIcal(const icalrecurrencetype& rule) {
    RecurrenceRule r;
    switch (rule.freq) {
        case ICAL_SECONDLY_RECURRENCE:
            r.frequency = Frequency::Secondly;
            break;
        case ICAL_MINUTELY_RECURRENCE:
            r.frequency = Frequency::Minutely;
            break;
        case ICAL_HOURLY_RECURRENCE:
            r.frequency = Frequency::Hourly;
            break;
        case ICAL_DAILY_RECURRENCE:
            r.frequency = Frequency::Daily;
            break;
        case ICAL_WEEKLY_RECURRENCE:
            r.frequency = Frequency::Weekly;
            break;
        case ICAL_MONTHLY_RECURRENCE:
            r.frequency = Frequency::Monthly;
            break;
        case ICAL_YEARLY_RECURRENCE:
            r.frequency = Frequency::Yearly;
            break;
        default:
            return std::nullopt;
    }
    // A rule without RSCALE is taken as Gregorian. Other calendars are refused, since the day
    // arithmetic below is Gregorian.
    if (rule.rscale && qstricmp(rule.rscale, "GREGORIAN") != 0) return std::nullopt;
    // The interval is a divisor and a stride in the expansion; zero would divide by zero or stay
    // on one period.
    if (rule.interval < 1) return std::nullopt;
    r.interval = rule.interval;
    // Zero stands for no COUNT, and offer() and the skipping code test for it that way.
    r.count = std::max(rule.count, 0);
    if (rule.week_start >= ICAL_SUNDAY_WEEKDAY && rule.week_start <= ICAL_SATURDAY_WEEKDAY)
        r.weekStart = static_cast<qint8>(rule.week_start);

    // The && chain stops at the first list with nothing usable left, and the rule is then refused
    // as a whole. Seconds run to 60 to admit a leap second.
    bool ok = readList(rule.by_second, ICAL_BY_SECOND_SIZE, 0, 60, false, r.bySecond) &&
              readList(rule.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59, false, r.byMinute) &&
              readList(rule.by_hour, ICAL_BY_HOUR_SIZE, 0, 23, false, r.byHour) &&
              readList(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, 1, 31, true, r.byMonthDay) &&
              readList(rule.by_year_day, ICAL_BY_YEARDAY_SIZE, 1, 366, true, r.byYearDay) &&
              readList(rule.by_week_no, ICAL_BY_WEEKNO_SIZE, 1, 53, true, r.byWeekNo) &&
              readList(rule.by_set_pos, ICAL_BY_SETPOS_SIZE, 1, 366, true, r.bySetPos);
    // Months carry a leap flag (RFC 7529), which the Gregorian calendar never has.
    std::vector<short> months;
    // A leap month becomes 0, which the range 1 to 12 below then drops like any other bad value.
    for (int i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        months.push_back(icalrecurrencetype_month_is_leap(rule.by_month[i]) ? 0 : rule.by_month[i]);
    months.push_back(ICAL_RECURRENCE_ARRAY_MAX);
    ok = ok && readList(months.data(), static_cast<int>(months.size()), 1, 12, false, r.byMonth);

    bool anyDay = false;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        anyDay = true;
        const int day = icalrecurrencetype_day_day_of_week(rule.by_day[i]);
        const int ordinal = icalrecurrencetype_day_position(rule.by_day[i]);
        // Ordinal 0 means each such weekday. A bad entry is skipped on its own, and the rule is
        // refused only if no entry remains.
        if (day < ICAL_SUNDAY_WEEKDAY || day > ICAL_SATURDAY_WEEKDAY || std::abs(ordinal) > 53) continue;
        const Weekday w{static_cast<qint8>(ordinal), static_cast<qint8>(day)};
        if (std::find(r.byDay.begin(), r.byDay.end(), w) == r.byDay.end()) r.byDay.push_back(w);
    }
    if (anyDay && r.byDay.empty()) ok = false;
    if (!ok) return std::nullopt;
    return r;
}

namespace {

using Frequency = RecurrenceRule::Frequency;

// A day as the rules test it.
struct Day {
    qint64 number = 0;  // WallTime / 86,400
    int year = 0, month = 0, day = 0;
    int weekday = 1;  // 1 = Sunday
    int yearDay = 1;
    int monthDays = 31;
    int yearDays = 365;
};

// State of a single expansion. The rule, calendar, budget and callback are held by reference and
// must outlive it. run() is meant for one call per object, as it adds to the weekday sets and the
// count without clearing them.
class Expansion {
public:
    Expansion(const RecurrenceRule& rule, WallTime start, WallTime from, WallTime to, const WallCalendar& calendar,
              ExpansionBudget& budget, const std::function<bool(WallTime)>& onTime)
        : r(rule), m_start(start), m_from(from), m_to(to), m_cal(calendar), m_budget(budget), m_onTime(onTime) {}

    void run() {
        const dates::Components s = m_cal.fields(m_start);
        if (s.year < 1) return;
        m_startFields = s;
        m_startDay = dayNumber(m_start);
        m_toDay = dayNumber(m_to);
        // Ordinal weekdays count within the month or the year only where the rule's period is one.
        const bool yearly = r.frequency == Frequency::Yearly;
        // An ordinal counts within the month for MONTHLY rules, and for YEARLY ones that name
        // months but no week numbers. YEARLY rules with neither count it within the year: 20MO is
        // then the year's twentieth Monday.
        m_ordinalsInMonth = r.frequency == Frequency::Monthly || (yearly && !r.byMonth.empty() && r.byWeekNo.empty());
        m_ordinalsInYear = yearly && r.byMonth.empty() && r.byWeekNo.empty();
        for (const auto& w : r.byDay) {
            // Where ordinals have no period to count in, the number is ignored: 2MO in a WEEKLY
            // rule is simply Monday.
            if (w.ordinal != 0 && (m_ordinalsInMonth || m_ordinalsInYear))
                m_ordinals.push_back(w);
            else
                m_weekdays.set(static_cast<size_t>(w.day));
        }
        // Kept apart from m_weekdays, which stays empty when BYDAY holds just ordinals that count;
        // the day must still be tested then.
        m_byDay = !r.byDay.empty();
        m_byMonthDay = r.byMonthDay;
        m_byMonth = r.byMonth;
        // A period with no day of its own named takes the first occurrence's.
        const bool noDays = r.byWeekNo.empty() && r.byYearDay.empty() && r.byMonthDay.empty() && r.byDay.empty();
        // A yearly rule starting on 29 February becomes BYMONTH=2 with BYMONTHDAY=29, so it
        // matches in leap years alone. Months the rule names itself are kept and get just the
        // start's day.
        if (noDays && yearly) {
            if (m_byMonth.empty()) m_byMonth = {static_cast<qint8>(s.month)};
            m_byMonthDay = {static_cast<qint8>(s.day)};
        } else if (noDays && r.frequency == Frequency::Monthly) {
            // A start on the 31st leaves out shorter months instead of moving to their last day.
            m_byMonthDay = {static_cast<qint8>(s.day)};
        } else if (noDays && r.frequency == Frequency::Weekly) {
            m_weekdays.set(static_cast<size_t>(s.weekday));
            m_byDay = true;
        }

        switch (r.frequency) {
            case Frequency::Secondly:
            case Frequency::Minutely:
            case Frequency::Hourly:
                runSlots();
                break;
            default:
                runPeriods();
                break;
        }
    }

private:
    // One time of the set, in order. False when the expansion is over.
    bool offer(WallTime t) {
        // Times before the first occurrence are dropped without using up COUNT.
        if (t < m_start) return true;
        // COUNT is applied before the window, so occurrences ahead of the window use it up. With a
        // daily COUNT=3 from Monday and a window from Wednesday, Monday and Tuesday are counted
        // silently, Wednesday is reported and Thursday ends the expansion.
        if (r.count > 0 && m_counted >= r.count) return false;
        ++m_counted;
        // The end of the window is inclusive here. Ending at the first later time is right only
        // because times arrive in order.
        if (t > m_to) return false;
        if (t < m_from) return true;
        return m_onTime(t);
    }

    // The limits are combined with AND, and an empty list limits nothing. The ordinal sets may be
    // null when ordinals don't count in that period.
    bool dayPasses(const Day& d, const std::bitset<32>* monthOrdinals, const std::bitset<367>* yearOrdinals) const {
        if (!m_byMonth.empty() && !contains(m_byMonth, d.month)) return false;
        // Negative values count from the end: day 365 of a 365-day year is also 365 - 365 - 1 =
        // -1. Month days below work the same way.
        if (!r.byYearDay.empty() && !contains(r.byYearDay, d.yearDay) &&
            !contains(r.byYearDay, d.yearDay - d.yearDays - 1))
            return false;
        if (!m_byMonthDay.empty() && !contains(m_byMonthDay, d.day) && !contains(m_byMonthDay, d.day - d.monthDays - 1))
            return false;
        if (m_byDay) {
            // Plain weekdays and ordinals are alternatives: BYDAY=MO,-1FR passes each Monday as
            // well as the last Friday.
            bool ok = m_weekdays.test(static_cast<size_t>(d.weekday));
            if (!ok && monthOrdinals) ok = monthOrdinals->test(static_cast<size_t>(d.day));
            if (!ok && yearOrdinals) ok = yearOrdinals->test(static_cast<size_t>(d.yearDay));
            if (!ok) return false;
        }
        return true;
    }

    // Days (of the month or year) that the ordinal weekdays name, in a range starting on a given
    // weekday.
    template <size_t N>
    std::bitset<N> ordinalDays(int firstWeekday, int length) const {
        std::bitset<N> out;
        for (const auto& w : m_ordinals) {
            // In a 30-day month starting on Wednesday (4), Friday (6) first falls on 1 + 2 = 3 and
            // occurs 1 + 27 / 7 = 4 times. Ordinal -1 gives n = 4 + -1 + 1 = 4, day 3 + 21 = 24;
            // ordinal 5 exceeds the total and sets nothing.
            const int first = 1 + (w.day - firstWeekday + 7) % 7;
            const int total = first > length ? 0 : 1 + (length - first) / 7;
            const int n = w.ordinal > 0 ? w.ordinal : total + w.ordinal + 1;
            if (n >= 1 && n <= total) out.set(static_cast<size_t>(first + (n - 1) * 7));
        }
        return out;
    }

    // The week of the year (with the rule's week start) a day is in, when it is one of its own
    // year's weeks; RFC 5545's week 1 is the first with at least four days of the year.
    bool weekNoPasses(const Day& d, const WallCalendar::Month& january) const {
        if (r.byWeekNo.empty()) return true;
        // Week 1 starts at most three days before 1 January, or else in the days after it. With
        // weeks from Monday, a Thursday 1 January gives 3 days back and week1 = -2, which is 29
        // December; a Friday gives 4 and week1 = 4.
        const int daysBack = (january.firstWeekday - r.weekStart + 7) % 7;
        const int week1 = daysBack <= 3 ? 1 - daysBack : 8 - daysBack;
        // The same sum for the next year, in this year's day numbers, gives the number of weeks. A
        // 365-day year starting on Thursday is followed by one starting on Friday: nextWeek1 is
        // 365 + 4 = 369, and (369 + 2) / 7 = 53 weeks.
        const int nextFirstWeekday = (january.firstWeekday - 1 + d.yearDays) % 7 + 1;
        const int nextBack = (nextFirstWeekday - r.weekStart + 7) % 7;
        const int nextWeek1 = d.yearDays + (nextBack <= 3 ? 1 - nextBack : 8 - nextBack);
        const int weeks = (nextWeek1 - week1) / 7;
        // Needs rounding down: with week1 = 4, day 1 gives floorDiv(-3, 7) + 1 = 0 and is refused
        // below, where truncation would put it in week 1.
        const int week = static_cast<int>(floorDiv(d.yearDay - week1, 7)) + 1;
        if (week < 1 || week > weeks) return false;
        return contains(r.byWeekNo, week) || contains(r.byWeekNo, week - weeks - 1);
    }

    // A day's fields from the month it is in: arithmetic while the days stay near the last month
    // looked at, the calendar only for a jump.
    std::optional<Day> dayOf(qint64 number) {
        // Within 62 days of the month's first day, the loop below moves on two months at most.
        // Going backwards always asks the calendar.
        if (!m_month || number < m_month->firstDay || number >= m_month->firstDay + 62) {
            const dates::Components c = m_cal.fields(number * kSecondsPerDay);
            const WallCalendar::Month* m = m_cal.month(c.year, c.month);
            if (!m) return std::nullopt;
            // Copied by value, so the remembered month does not depend on the calendar's cache.
            m_month = *m;
        }
        while (number >= m_month->firstDay + m_month->days) {
            const WallCalendar::Month* next = m_month->month == 12 ? m_cal.month(m_month->year + 1, 1)
                                                                   : m_cal.month(m_month->year, m_month->month + 1);
            if (!next) return std::nullopt;
            m_month = *next;
        }
        const WallCalendar::Month& m = *m_month;
        const int day = static_cast<int>(number - m.firstDay) + 1;
        // Weekdays are turned to 0-based for the modulo and back: in a month starting on Wednesday
        // (4), the 10th is (3 + 9) % 7 + 1 = 6, Friday.
        return Day{number, m.year,    m.month, day, (m.firstWeekday - 1 + day - 1) % 7 + 1, m.firstYearDay + day - 1,
                   m.days, m.yearDays};
    }

    // Inside a month just the number, weekday and day counters move. Across its end the fields
    // come from the next month's record, and there is no next day once the calendar has no such
    // month.
    std::optional<Day> dayAfter(const Day& d) const {
        Day next = d;
        ++next.number;
        next.weekday = d.weekday % 7 + 1;
        if (d.day < d.monthDays) {
            ++next.day;
            ++next.yearDay;
            return next;
        }
        const WallCalendar::Month* m = d.month == 12 ? m_cal.month(d.year + 1, 1) : m_cal.month(d.year, d.month + 1);
        if (!m) return std::nullopt;
        return Day{m->firstDay, m->year, m->month, 1, m->firstWeekday, m->firstYearDay, m->days, m->yearDays};
    }

    // ---- DAILY and slower: periods of days, times within each day

    struct Times {
        // Times of one day as the product of three lists, addressed by a single index without
        // being stored.
        std::vector<qint8> hours, minutes, seconds;
        qint64 size() const {
            return static_cast<qint64>(hours.size()) * static_cast<qint64>(minutes.size()) *
                   static_cast<qint64>(seconds.size());
        }
        // Seconds vary fastest, then minutes, then hours, so ascending lists give ascending times.
        // With hours 9 and 17, minutes 0 and 30 and second 0, index 3 takes hours[1] and
        // minutes[1]: 17:30, or 63,000.
        qint64 at(qint64 i) const {
            const auto ns = static_cast<qint64>(seconds.size());
            const auto nm = static_cast<qint64>(minutes.size());
            return hours[static_cast<size_t>(i / (nm * ns))] * 3600 + minutes[static_cast<size_t>((i / ns) % nm)] * 60 +
                   seconds[static_cast<size_t>(i % ns)];
        }
    };

    Times dayTimes() const {
        Times t;
        // A part the rule leaves out is taken from the first occurrence, so no list is empty and
        // size() is at least 1, which the divisions by perDay need.
        t.hours = r.byHour.empty() ? std::vector<qint8>{static_cast<qint8>(m_startFields.hour)} : r.byHour;
        t.minutes = r.byMinute.empty() ? std::vector<qint8>{static_cast<qint8>(m_startFields.minute)} : r.byMinute;
        t.seconds = r.bySecond.empty() ? std::vector<qint8>{static_cast<qint8>(m_startFields.second)} : r.bySecond;
        return t;
    }

    // Positions BYSETPOS picks in a set of n, ascending.
    std::vector<qint64> setPositions(qint64 n) const {
        std::vector<qint64> out;
        for (const qint16 p : r.bySetPos) {
            // Positions become 0-based: in a set of 4, 1 gives 0 and -1 gives 3, while -5 gives -1
            // and is dropped.
            const qint64 i = p > 0 ? p - 1 : n + p;
            if (i >= 0 && i < n) out.push_back(i);
        }
        std::sort(out.begin(), out.end());
        // Positive and negative positions can meet, such as 4 and -1 in a set of 4; the time must
        // be offered and counted once.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // Every period holds the same number of times (so COUNT can be skipped over arithmetically).
    bool uniformPeriods() const {
        const bool noMonthLimits =
            m_byMonth.empty() && m_byMonthDay.empty() && r.byYearDay.empty() && r.byWeekNo.empty();
        if (r.frequency == Frequency::Daily) return noMonthLimits && !m_byDay;
        // BYDAY is no obstacle here, since each week has the same weekdays. Months and years
        // differ in length, so they are never treated as uniform.
        if (r.frequency == Frequency::Weekly) return noMonthLimits;
        return false;
    }

    // The days of period k that pass the rule, ascending; false past the last representable day.
    bool periodDays(qint64 k, std::vector<qint64>& days, qint64& firstDay) {
        // When this returns true, firstDay is set even if no day passed, so that runPeriods() can
        // tell it has left the window. False also means that the budget ran out.
        days.clear();
        const qint64 step = k * r.interval;
        switch (r.frequency) {
            case Frequency::Daily: {
                firstDay = m_startDay + step;
                const auto d = dayOf(firstDay);
                if (!d) return false;
                if (!m_budget.spendSteps(1)) return false;
                if (dayPasses(*d, nullptr, nullptr)) days.push_back(firstDay);
                return true;
            }
            case Frequency::Weekly: {
                firstDay = m_weekZero + step * 7;
                // The whole week is paid for before it is walked, so a refusal leaves no
                // half-filled list to emit.
                if (!m_budget.spendSteps(7)) return false;
                auto d = dayOf(firstDay);
                for (int i = 0; i < 7; ++i) {
                    // Tested at the top of the loop, so a missing day after the seventh does no
                    // harm.
                    if (!d) return false;
                    if (dayPasses(*d, nullptr, nullptr)) days.push_back(d->number);
                    d = dayAfter(*d);
                }
                return true;
            }
            case Frequency::Monthly: {
                // Months are numbered through the years as year * 12 + month - 1. November 2024 is
                // 24298; three months on, 24301 splits into 2025 and remainder 1, which is
                // February.
                const qint64 index = m_startMonthIndex + step;
                const WallCalendar::Month* m = m_cal.month(static_cast<int>(floorDiv(index, 12)),
                                                           static_cast<int>(index - floorDiv(index, 12) * 12) + 1);
                if (!m) return false;
                firstDay = m->firstDay;
                // Left empty before monthDays() is called, so months the rule rules out cost no
                // day steps.
                if (firstDay > m_toDay || (!m_byMonth.empty() && !contains(m_byMonth, m->month))) return true;
                return monthDays(*m, days);
            }
            case Frequency::Yearly: {
                const qint64 year = m_startFields.year + step;
                const WallCalendar::Month* january = year <= 9998 ? m_cal.month(static_cast<int>(year), 1) : nullptr;
                if (!january) return false;
                firstDay = january->firstDay;
                if (firstDay > m_toDay) return true;
                std::bitset<367> inYear;
                // Worked out once per year and shared by its months, because these ordinals count
                // across month borders.
                if (m_ordinalsInYear) inYear = ordinalDays<367>(january->firstWeekday, january->yearDays);
                for (int month = 1; month <= 12; ++month) {
                    if (!m_byMonth.empty() && !contains(m_byMonth, month)) continue;
                    const WallCalendar::Month* m = m_cal.month(static_cast<int>(year), month);
                    if (!m) return false;
                    // January is passed on for yearly rules alone, so this is the one path that
                    // tests BYWEEKNO.
                    if (!monthDays(*m, days, m_ordinalsInYear ? &inYear : nullptr, january)) return false;
                }
                return true;
            }
            default:
                return false;
        }
    }

    bool monthDays(const WallCalendar::Month& m, std::vector<qint64>& days, const std::bitset<367>* inYear = nullptr,
                   const WallCalendar::Month* january = nullptr) {
        // Charged for each day of the month, passing or not, since each one is tested.
        if (!m_budget.spendSteps(m.days)) return false;
        std::bitset<32> inMonth;
        if (m_ordinalsInMonth) inMonth = ordinalDays<32>(m.firstWeekday, m.days);
        for (int dayOfMonth = 1; dayOfMonth <= m.days; ++dayOfMonth) {
            const Day d{m.firstDay + dayOfMonth - 1,
                        m.year,
                        m.month,
                        dayOfMonth,
                        (m.firstWeekday - 1 + dayOfMonth - 1) % 7 + 1,
                        m.firstYearDay + dayOfMonth - 1,
                        m.days,
                        m.yearDays};
            if (!dayPasses(d, m_ordinalsInMonth ? &inMonth : nullptr, inYear)) continue;
            if (january && !weekNoPasses(d, *january)) continue;
            days.push_back(d.number);
        }
        return true;
    }

    void runPeriods() {
        const Times times = dayTimes();
        const qint64 perDay = times.size();
        m_startMonthIndex = static_cast<qint64>(m_startFields.year) * 12 + m_startFields.month - 1;
        // Start of the week holding the first occurrence, from which INTERVAL counts weeks. A
        // Wednesday (4) start with weeks from Monday (2) goes back 2 days.
        m_weekZero = m_startDay - (m_startFields.weekday - r.weekStart + 7) % 7;

        qint64 k = 0;
        // Periods before the window can be jumped over if there is no COUNT, or if what they use
        // of it can be computed. Otherwise the walk begins at the first period.
        if (r.count == 0 || uniformPeriods()) {
            const qint64 fromDay = dayNumber(m_from);
            qint64 k0 = 0;
            if (fromDay > m_startDay) {
                if (r.frequency == Frequency::Daily) {
                    // Rounds down to the last period beginning on or before the window's first
                    // day: from day 100 with interval 3, a window at day 110 gives k0 = 3, day
                    // 109.
                    k0 = floorDiv(fromDay - m_startDay, r.interval);
                } else if (r.frequency == Frequency::Weekly) {
                    const auto d = dayOf(fromDay);
                    if (!d) return;
                    // Both ends are moved to the start of their weeks before dividing, or a window
                    // early in a week could land on the wrong period.
                    const qint64 week = fromDay - (d->weekday - r.weekStart + 7) % 7;
                    k0 = floorDiv(week - m_weekZero, 7 * static_cast<qint64>(r.interval));
                } else {
                    const dates::Components f = m_cal.fields(m_from);
                    if (r.frequency == Frequency::Monthly)
                        k0 = floorDiv(static_cast<qint64>(f.year) * 12 + f.month - 1 - m_startMonthIndex, r.interval);
                    else
                        k0 = floorDiv(f.year - m_startFields.year, r.interval);
                }
            }
            if (k0 > 0 && r.count > 0) {
                // Times of the first period from the start on, then whole periods.
                std::vector<qint64> days;
                qint64 first = 0;
                if (!periodDays(0, days, first)) return;
                qint64 inFirst = 0, perPeriod = 0;
                const qint64 set = static_cast<qint64>(days.size()) * perDay;
                // Positions are picked from the full first period, including times before the
                // start, as emitPeriod() does; those times are then left out of the count.
                const std::vector<qint64> picked = setPositions(set);
                const qint64 n = r.bySetPos.empty() ? set : static_cast<qint64>(picked.size());
                perPeriod = n;
                for (qint64 i = 0; i < n; ++i) {
                    const qint64 index = r.bySetPos.empty() ? i : picked[static_cast<size_t>(i)];
                    const qint64 day = days[static_cast<size_t>(index / perDay)];
                    if (day * kSecondsPerDay + times.at(index % perDay) >= m_start) ++inFirst;
                }
                // For a weekly MO,WE,FR rule starting on a Wednesday, the first week holds 2 of
                // its 3 times. With k0 = 4 that makes 2 + 3 * 3 = 11 used, so COUNT=10 ends here.
                m_counted = inFirst + (k0 - 1) * perPeriod;
                if (m_counted >= r.count) return;
            }
            k = std::max<qint64>(k0, 0);
        }

        std::vector<qint64> days;
        while (true) {
            qint64 firstDay = 0;
            // One step is charged per period even if it yields nothing, so a rule that matches no
            // day still ends.
            if (!m_budget.spendSteps(1) || !periodDays(k, days, firstDay)) return;
            if (firstDay > m_toDay) return;
            if (!emitPeriod(days, times)) return;
            ++k;
        }
    }

    bool emitPeriod(const std::vector<qint64>& days, const Times& times) {
        const qint64 perDay = times.size();
        if (!r.bySetPos.empty()) {
            // A position indexes days and times together: with 5 days of 2 times, -1 is index 9,
            // day 4 and time 1. Days before the start stay in the set, because leaving them out
            // would shift the positions; offer() drops them.
            for (const qint64 index : setPositions(static_cast<qint64>(days.size()) * perDay)) {
                if (!m_budget.spendSteps(1)) return false;
                if (!offer(days[static_cast<size_t>(index / perDay)] * kSecondsPerDay + times.at(index % perDay)))
                    return false;
            }
            return true;
        }
        for (const qint64 day : days) {
            if (day < m_startDay) continue;
            if (day > m_toDay) return false;
            // The start's own day is excluded because some of its times may precede the start, and
            // adding perDay would count those too.
            if ((day + 1) * kSecondsPerDay <= m_from && day != m_startDay) {
                // A whole day before the window: counted, not looked at.
                if (r.count > 0) {
                    m_counted += perDay;
                    if (m_counted >= r.count) return false;
                }
                continue;
            }
            for (qint64 i = 0; i < perDay; ++i) {
                if (!m_budget.spendSteps(1)) return false;
                if (!offer(day * kSecondsPerDay + times.at(i))) return false;
            }
        }
        return true;
    }

    // ---- HOURLY, MINUTELY, SECONDLY: slots of the interval, times within each slot

    void runSlots() {
        const qint64 unit = r.frequency == Frequency::Hourly ? 3600 : r.frequency == Frequency::Minutely ? 60 : 1;
        const qint64 length = unit * r.interval;
        // Slots align to the start's own hour, minute or second: an hourly rule from 09:20:15 has
        // slot0 at 09:00:00 and, without BYMINUTE or BYSECOND, the offset 1,215.
        const qint64 slot0 = m_start - (m_start - m_startDay * kSecondsPerDay) % unit;

        // Times within a slot, as offsets from its start.
        std::vector<qint64> offsets;
        if (r.frequency == Frequency::Hourly) {
            const auto minutes =
                r.byMinute.empty() ? std::vector<qint8>{static_cast<qint8>(m_startFields.minute)} : r.byMinute;
            const auto seconds =
                r.bySecond.empty() ? std::vector<qint8>{static_cast<qint8>(m_startFields.second)} : r.bySecond;
            for (const qint8 m : minutes)
                for (const qint8 s : seconds) offsets.push_back(m * 60 + s);
        } else if (r.frequency == Frequency::Minutely) {
            const auto seconds =
                r.bySecond.empty() ? std::vector<qint8>{static_cast<qint8>(m_startFields.second)} : r.bySecond;
            for (const qint8 s : seconds) offsets.push_back(s);
        } else {
            offsets.push_back(0);
        }
        // The set is one slot here: hourly with BYMINUTE=0,15,30,45 and BYSETPOS=-1 keeps the
        // offset 2,700.
        if (!r.bySetPos.empty()) {
            std::vector<qint64> picked;
            for (const qint64 i : setPositions(static_cast<qint64>(offsets.size())))
                picked.push_back(offsets[static_cast<size_t>(i)]);
            offsets = picked;
        }
        // Happens when no position falls inside the slot, such as BYSETPOS=2 with a single offset.
        // The back() call below needs at least one.
        if (offsets.empty()) return;

        const bool hourLimit = !r.byHour.empty();
        // BYMINUTE and BYSECOND add times within a longer slot, where they are already in the
        // offsets, but filter slots of their own length or shorter.
        const bool minuteLimit = r.frequency != Frequency::Hourly && !r.byMinute.empty();
        const bool secondLimit = r.frequency == Frequency::Secondly && !r.bySecond.empty();
        const bool dayLimit = !m_byMonth.empty() || !r.byYearDay.empty() || !m_byMonthDay.empty() || m_byDay;
        const bool uniform = !hourLimit && !minuteLimit && !secondLimit && !dayLimit;

        qint64 k = 0;
        if ((r.count == 0 || uniform) && m_from > slot0) {
            // The last slot starting at or before the window: every 6 hours from 09:00, a window
            // at 10:00 the next day is 25 hours on and gives k = 4, 09:00 that day.
            k = floorDiv(m_from - slot0, length);
            if (k > 0 && r.count > 0) {
                const auto inFirst =
                    std::count_if(offsets.begin(), offsets.end(), [&](qint64 off) { return slot0 + off >= m_start; });
                // Hourly with BYMINUTE=0,30 from 09:20, the first slot holds just 09:30. With k =
                // 3 that makes 1 + 2 * 2 = 5 used.
                m_counted = inFirst + (k - 1) * static_cast<qint64>(offsets.size());
                if (m_counted >= r.count) return;
            }
        }

        const qint64 lastOffset = offsets.back();
        while (true) {
            if (!m_budget.spendSteps(1)) return;
            const qint64 slot = slot0 + k * length;
            if (slot > m_to) return;
            const qint64 slotDay = dayNumber(slot);
            const qint64 dayStart = slotDay * kSecondsPerDay;
            if (dayLimit) {
                const auto d = dayOf(slotDay);
                if (!d) return;
                if (!dayPasses(*d, nullptr, nullptr)) {
                    // Jumps to the first slot at or after midnight, so a refused day costs one
                    // step. Every 7 hours from 09:00, midnight is 15 hours on and ceilDiv gives 3,
                    // which is 06:00. Jumped slots match nothing, so COUNT is unaffected.
                    k = std::max(k + 1, ceilDiv(dayStart + kSecondsPerDay - slot0, length));
                    continue;
                }
            }
            const qint64 tod = slot - dayStart;
            if (hourLimit && !contains(r.byHour, static_cast<int>(tod / 3600))) {
                // The same jump to the next full hour; the refused minute below goes to the next
                // full minute.
                k = std::max(k + 1, ceilDiv(dayStart + (tod / 3600 + 1) * 3600 - slot0, length));
                continue;
            }
            if (minuteLimit && !contains(r.byMinute, static_cast<int>(tod / 60 % 60))) {
                k = std::max(k + 1, ceilDiv(dayStart + (tod / 60 + 1) * 60 - slot0, length));
                continue;
            }
            if (secondLimit && !contains(r.bySecond, static_cast<int>(tod % 60))) {
                ++k;
                continue;
            }
            // Compares the slot's last time, so a slot reaching into the window is still offered
            // time by time. Slots starting at or before the first occurrence also take that path,
            // as offer() must sort out their early times.
            if (slot + lastOffset < m_from && slot > m_start) {
                // A whole slot before the window: counted, not looked at.
                if (r.count > 0) {
                    m_counted += static_cast<qint64>(offsets.size());
                    if (m_counted >= r.count) return;
                }
                ++k;
                continue;
            }
            for (const qint64 off : offsets) {
                if (!offer(slot + off)) return;
            }
            ++k;
        }
    }

    const RecurrenceRule& r;
    const WallTime m_start, m_from, m_to;
    const WallCalendar& m_cal;
    ExpansionBudget& m_budget;
    const std::function<bool(WallTime)>& m_onTime;

    dates::Components m_startFields;
    qint64 m_startDay = 0;
    qint64 m_toDay = 0;
    qint64 m_startMonthIndex = 0;
    qint64 m_weekZero = 0;
    // Occurrences used against COUNT, including those jumped over by arithmetic.
    qint64 m_counted = 0;
    bool m_ordinalsInMonth = false;
    bool m_ordinalsInYear = false;
    bool m_byDay = false;
    // Indexed by weekday from 1 to 7; bit 0 is unused.
    std::bitset<8> m_weekdays;
    std::vector<RecurrenceRule::Weekday> m_ordinals;
    // This list and m_byMonth are the rule's own with the start's defaults filled in, so day tests
    // must read them and not the rule's.
    std::vector<qint8> m_byMonthDay;
    std::vector<qint8> m_byMonth;
    std::optional<WallCalendar::Month> m_month;  // the last one dayOf() used
};

}  // namespace

void RecurrenceRule::expand(WallTime start, WallTime from, WallTime to, const WallCalendar& calendar,
                            ExpansionBudget& budget, const std::function<bool(WallTime)>& onTime) const {
    // A window that is reversed or ends before the first occurrence holds nothing, and costs no
    // budget.
    if (to < start || to < from) return;
    Expansion(*this, start, from, to, calendar, budget, onTime).run();
}

}  // namespace morvelle::platform
