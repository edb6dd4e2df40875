/*
 * Turns a folder of calendar folders holding .ics files into an index of events, and expands that
 * index into the occurrences that fall in a time window. CalendarIndex::build() parses new or
 * changed files, takes unchanged ones from the previous index, and pairs recurring events with the
 * overrides that replace some of their occurrences. Times with a real zone become instants while
 * loading; floating times and dates stay wall times and are resolved by the TimeConverter given to
 * each query. events() feeds the entries to a Query, whose finish() must come last because it does
 * the postponed expansions, sorts and hands the results over.
 */
#include "Platform/Calendar/CalendarIndex.h"

#include "Foundation/Text.h"
#include "PlatformCore/FileSystem/Files.h"

#include <libical/ical.h>

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <sys/stat.h>

namespace morvelle::platform {

namespace {

// Marks a span with no known end, so the window test in Query::add() can't skip the event for
// being over.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A zone's clock changes move its wall times by at most this.
constexpr qint64 kWallSlack = 3 * 3600;
// Floating times differ by at most this between any two zones.
constexpr double kFloatingSlack = 2 * 86400.0;
// Instants further than ten thousand years away are not turned into wall times.
constexpr double kMaxInstant = 10000 * 366 * 86400.0;

// Keeps a missing property (absent) apart from one that is present but empty (an empty string).
std::optional<QString> textProperty(const char* s) {
    if (!s) return std::nullopt;
    return QString::fromUtf8(s);
}

bool isUsableTime(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && icaltime_is_valid_time(t);
}

// The result has no zone and is not a date, as icaltime_null_time() leaves them. Callers that need
// libical to read it as UTC must set the zone themselves, as TimeConverter::wallTime() does.
icaltimetype icalTime(const dates::Components& f) {
    icaltimetype t = icaltime_null_time();
    t.year = f.year;
    t.month = f.month;
    t.day = f.day;
    t.hour = f.hour;
    t.minute = f.minute;
    t.second = f.second;
    return t;
}

// libical ends a by-list with ICAL_RECURRENCE_ARRAY_MAX unless the array is full, so the size has
// to bound the scan as well.
int listSize(const short* values, int size) {
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
    return n;
}

// A zone's change rule in a shape that gives at most one change a year and always finds one:
// libical works a definition's rules out step by step under one process-wide lock, so a rule
// that repeats every second, or never matches, would stall every zone conversion for good.
bool isYearlyChange(const icalrecurrencetype& r, int startYear) {
    // A definition without a DTSTART arrives here as year 0 and is refused by the same test as a
    // very early start, which would make libical step through centuries of changes.
    if (r.freq != ICAL_YEARLY_RECURRENCE || r.interval < 1 || startYear < 1600) return false;
    // One entry in these lists is enough to refuse the rule: they can multiply the changes within
    // a year or filter them all away.
    if (listSize(r.by_second, ICAL_BY_SECOND_SIZE) || listSize(r.by_minute, ICAL_BY_MINUTE_SIZE) ||
        listSize(r.by_hour, ICAL_BY_HOUR_SIZE) || listSize(r.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
        listSize(r.by_week_no, ICAL_BY_WEEKNO_SIZE) || listSize(r.by_set_pos, ICAL_BY_SETPOS_SIZE))
        return false;
    // Exactly one month must be named, and it may not be a leap month of another calendar scale;
    // the table below is indexed by it.
    if (listSize(r.by_month, ICAL_BY_MONTH_SIZE) != 1 || icalrecurrencetype_month_is_leap(r.by_month[0])) return false;
    const int month = r.by_month[0];
    if (month < 1 || month > 12) return false;
    // February counts 29 days, its longest form.
    static constexpr int kLongest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int longest = kLongest[month - 1];
    const int days = listSize(r.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = listSize(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (days > 1) return false;
    const int ordinal = days ? icalrecurrencetype_day_position(r.by_day[0]) : 0;
    if (days && monthDays == 0) return std::abs(ordinal) <= 5;  // "the last Sunday of October"
    if (days) {
        // "the Sunday on or after the 8th": a run of seven days holds every weekday once.
        if (ordinal != 0 || monthDays != 7) return false;
        // Sorted because the list may come in any order. For 8 to 14 the ends differ by 6 and no
        // value repeats, so seven values must be seven days in a row; 8, 8, 9, 10, 11, 12, 14 has
        // the same ends but fails on the repeated 8.
        std::vector<int> v(r.by_month_day, r.by_month_day + 7);
        std::sort(v.begin(), v.end());
        return v.front() >= 1 && v.back() <= longest && v.back() - v.front() == 6 &&
               std::adjacent_find(v.begin(), v.end()) == v.end();
    }
    if (monthDays > 1) return false;
    // Without BYMONTHDAY the day comes from DTSTART. A day counted from the end of the month (a
    // negative one) is refused, as is one past the month's longest length.
    return monthDays == 0 || (r.by_month_day[0] >= 1 && r.by_month_day[0] <= longest);
}

// Decides whether a VTIMEZONE may be handed to libical at all. The three counters run over the
// whole definition, not per observance: 16 rules spread over several observances pass and the 17th
// refuses everything. A definition without a STANDARD or DAYLIGHT part is refused too, since it
// gives no offsets.
bool isUsableDefinition(icalcomponent* vtimezone) {
    int observances = 0, rules = 0, dates = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
        if (++observances > 256) return false;
        icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        const int startYear = start ? icalproperty_get_dtstart(start).year : 0;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY))
            if (++dates > 1000) return false;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
            if (++rules > 16 || !isYearlyChange(icalproperty_get_rrule(p), startYear)) return false;
    }
    return observances > 0;
}

// Stands for "the query's local zone", and is used for dates as well, whose zone is ignored.
const TimeZoneRef kFloating{};

// Reads one file's VEVENTs; zones are looked up once per TZID of the file.
class FileReader {
public:
    // Keeps references only, so the parsed tree, the zones and the converter must outlive the
    // reader.
    FileReader(icalcomponent* root, DefinedZones& zones, TimeConverter& converter)
        : m_root(root), m_zones(zones), m_conv(converter) {}

    // Builds one event, or nothing when DTSTART is missing, unusable or can't be converted; the
    // caller then skips that event and goes on with the file. All text is copied into Qt strings
    // because parseFile() frees the libical tree when it returns.
    std::optional<IndexedEvent> event(icalcomponent* ev, const QString& calendarIdentifier,
                                      const QString& fallbackUid) {
        icalproperty* startProp = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
        if (!startProp) return std::nullopt;
        const icaltimetype s = icalproperty_get_dtstart(startProp);
        if (!isUsableTime(s)) return std::nullopt;
        const auto start = timeOf(startProp, s);
        if (!start) return std::nullopt;
        // A floating start has no instant of its own. It is resolved in the converter's local zone
        // here just to measure the length; the event keeps the wall time.
        const auto startInstant = start->fixed ? start->fixed : m_conv.instant(start->wall, start->isDate, kFloating);
        if (!startInstant) return std::nullopt;

        IndexedEvent e;
        e.start = *start;
        const char* uid = icalcomponent_get_uid(ev);
        e.uid = uid && *uid ? QString::fromUtf8(uid) : fallbackUid;
        CalendarEvent& b = e.base;
        // Every occurrence of an event, and its overrides with the same UID, carry this same
        // identifier; the start date tells them apart.
        b.eventIdentifier = calendarIdentifier + u'/' + e.uid;
        b.title = textProperty(icalcomponent_get_summary(ev));
        b.isAllDay = s.is_date;
        b.hasAttendees = icalcomponent_get_first_property(ev, ICAL_ATTENDEE_PROPERTY) != nullptr;
        b.location = textProperty(icalcomponent_get_location(ev));
        b.notes = textProperty(icalcomponent_get_description(ev));
        if (icalproperty* url = icalcomponent_get_first_property(ev, ICAL_URL_PROPERTY)) {
            const QUrl u(QString::fromUtf8(icalproperty_get_url(url)));
            if (u.isValid() && !u.isEmpty()) b.url = u;
        }
        readLength(ev, e, *startInstant);
        e.cancelled = icalcomponent_get_status(ev) == ICAL_STATUS_CANCELLED;
        // An event with a RECURRENCE-ID replaces one occurrence of the event with the same UID.
        // build() collects these values as exclusions for the master, and Query::add() treats the
        // override as a single event even if it has rules.
        if (icalproperty* rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype t = icalproperty_get_recurrenceid(rid);
            if (isUsableTime(t)) e.recurrenceId = timeOf(rid, t);
        }
        readRecurrence(ev, e);
        return e;
    }

private:
    // A value's zone: UTC, a zone ICU knows by its TZID, the file's own VTIMEZONE, else local time.
    TimeZoneRef zoneOf(icalproperty* prop, const icaltimetype& t) {
        TimeZoneRef z;
        if (t.is_date) return z;
        // UTC is settled before the TZID is looked at, so a TZID parameter on a UTC value has no
        // effect.
        if (icaltime_is_utc(t)) {
            z.kind = TimeZoneRef::Kind::Utc;
            return z;
        }
        icalparameter* param = prop ? icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER) : nullptr;
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        if (!tzid || !*tzid) return z;
        const QByteArray key(tzid);
        // Failed lookups are stored as well, as floating, so a file that repeats an unknown TZID
        // on a thousand events searches for it once.
        if (auto it = m_byTzid.find(key); it != m_byTzid.end()) return it->second;
        if (const auto id = m_conv.knownZoneId(key)) {
            z.kind = TimeZoneRef::Kind::Named;
            z.id = *id;
        } else if (icalcomponent* vtimezone = findTimezone(tzid)) {
            // A refused definition leaves z as it was, floating, and the time then reads in local
            // time instead of the event being lost.
            if (icaltimezone* zone = m_zones.zoneFor(vtimezone)) {
                z.kind = TimeZoneRef::Kind::Defined;
                z.defined = zone;
            }
        }
        m_byTzid.emplace(key, z);
        return z;
    }

    // Checks the fields by building a wall time and, for a real zone, fixes the instant now. Dates
    // and floating times leave `fixed` empty on purpose: their instant depends on the local zone,
    // which can differ from one query to the next. A fixed zone that gives no instant rejects the
    // value.
    std::optional<CalendarTime> timeIn(const icaltimetype& t, const TimeZoneRef& zone) {
        const auto wall = m_conv.calendar().make(t.year, t.month, t.day, t.is_date ? 0 : t.hour,
                                                 t.is_date ? 0 : t.minute, t.is_date ? 0 : t.second);
        if (!wall) return std::nullopt;
        CalendarTime c;
        c.wall = *wall;
        c.isDate = t.is_date;
        c.zone = t.is_date ? kFloating : zone;
        if (!c.isDate && c.zone.kind != TimeZoneRef::Kind::Floating) {
            c.fixed = m_conv.instant(c.wall, false, c.zone);
            if (!c.fixed) return std::nullopt;
        }
        return c;
    }

    std::optional<CalendarTime> timeOf(icalproperty* prop, const icaltimetype& t) { return timeIn(t, zoneOf(prop, t)); }

    // Sets allDayDays for a date start and timedLength for a timed one. DTEND wins over DURATION:
    // when both exist and DTEND is unusable, the default (one day, or zero seconds) applies and
    // the duration is not consulted. A negative or bad duration counts as absent.
    void readLength(icalcomponent* ev, IndexedEvent& e, Instant startInstant) {
        icalproperty* endProp = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY);
        icalproperty* durationProp = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY);
        std::optional<icaldurationtype> duration;
        if (durationProp) {
            const icaldurationtype d = icalproperty_get_duration(durationProp);
            if (!icaldurationtype_is_bad_duration(d) && !d.is_neg) duration = d;
        }
        if (e.start.isDate) {
            double days = 1;
            if (endProp) {
                const icaltimetype end = icalproperty_get_dtend(endProp);
                if (isUsableTime(end)) {
                    if (const auto w = m_conv.calendar().make(end.year, end.month, end.day))
                        days = static_cast<double>(dayNumber(*w) - dayNumber(e.start.wall));
                }
            } else if (duration) {
                // A part of a day takes up a whole one, as all-day events have no finer unit: one
                // day and 12 hours gives 2, one week and 2 days gives 9.
                days = duration->weeks * 7.0 + duration->days + (duration->hours > 0 || duration->minutes > 0 ? 1 : 0);
            }
            // Computed as a number of days, never by stepping; an endless one is cut.
            e.allDayDays = static_cast<int>(std::clamp(days, 1.0, kMaxEventLengthDays));
            return;
        }
        double length = 0;
        if (endProp) {
            const icaltimetype end = icalproperty_get_dtend(endProp);
            if (isUsableTime(end)) {
                if (const auto t = timeOf(endProp, end)) {
                    if (const auto endInstant = t->fixed ? t->fixed : m_conv.instant(t->wall, t->isDate, kFloating))
                        length = *endInstant - startInstant;
                }
            }
        } else if (duration) {
            // One hour and 30 minutes gives (60 + 30) * 60 = 5400 seconds. Days count as 24 hours
            // here, also across a clock change.
            length = (((duration->weeks * 7.0 + duration->days) * 24 + duration->hours) * 60 + duration->minutes) * 60 +
                     duration->seconds;
        }
        // An end before the start becomes length zero, and a huge one is cut; reachOf() and the
        // span rely on this bound.
        e.timedLength = std::clamp(length, 0.0, CalendarIndex::kMaxEventLength);
    }

    // Collects RRULE, RDATE and EXDATE. A value that can't be read is dropped on its own and the
    // rest of the event stays.
    void readRecurrence(icalcomponent* ev, IndexedEvent& e) {
        for (icalproperty* rp = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY); rp;
             rp = icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(rp);
            auto r = RecurrenceRule::fromIcal(rule);
            if (!r) continue;
            IndexedEvent::Rule out{std::move(*r), std::nullopt};
            if (!icaltime_is_null_time(rule.until)) {
                // UNTIL reads in the start's zone unless it is UTC, and is compared as an instant.
                TimeZoneRef z = e.start.zone;
                if (icaltime_is_utc(rule.until)) z.kind = TimeZoneRef::Kind::Utc;
                out.until = timeIn(rule.until, z);
                // A rule whose UNTIL can't be read is left out: added without its limit it would
                // repeat forever.
                if (!out.until) continue;
            }
            e.rules.push_back(std::move(out));
        }
        for (icalproperty* rp = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); rp;
             rp = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
            // An RDATE holds either a plain time or a period, and a period carries its end or its
            // duration. A plain time sets neither, so the occurrence takes the event's own length
            // in Query::expand().
            const icaldatetimeperiodtype rd = icalproperty_get_rdate(rp);
            IndexedEvent::ExtraDate extra;
            if (isUsableTime(rd.time)) {
                const auto t = timeOf(rp, rd.time);
                if (!t) continue;
                extra.start = *t;
            } else if (isUsableTime(rd.period.start)) {
                const auto t = timeOf(rp, rd.period.start);
                if (!t) continue;
                extra.start = *t;
                if (isUsableTime(rd.period.end)) {
                    // The period's end is read in the zone of its start unless it is marked UTC
                    // itself.
                    TimeZoneRef z = t->zone;
                    if (icaltime_is_utc(rd.period.end)) z.kind = TimeZoneRef::Kind::Utc;
                    extra.end = timeIn(rd.period.end, z);
                } else if (!icaldurationtype_is_bad_duration(rd.period.duration) && !rd.period.duration.is_neg) {
                    const icaldurationtype& d = rd.period.duration;
                    extra.duration = (((d.weeks * 7.0 + d.days) * 24 + d.hours) * 60 + d.minutes) * 60 + d.seconds;
                }
            } else {
                continue;
            }
            e.extraDates.push_back(std::move(extra));
        }
        for (icalproperty* xp = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); xp;
             xp = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype ex = icalproperty_get_exdate(xp);
            if (!isUsableTime(ex)) continue;
            if (const auto t = timeOf(xp, ex)) e.excluded.add(*t);
        }
        // Query::removes() searches these lists by bisection, so they must be sorted before the
        // event is used.
        e.excluded.finish();
    }

    // Finds the file's first VTIMEZONE with exactly this TZID. A file whose root is a lone VEVENT
    // has no place for definitions and gives null.
    icalcomponent* findTimezone(const char* tzid) const {
        if (!m_root || icalcomponent_isa(m_root) != ICAL_VCALENDAR_COMPONENT) return nullptr;
        for (icalcomponent* c = icalcomponent_get_first_component(m_root, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(m_root, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            if (id && qstrcmp(icalproperty_get_tzid(id), tzid) == 0) return c;
        }
        return nullptr;
    }

    static constexpr double kMaxEventLengthDays = CalendarIndex::kMaxEventLength / 86400.0;

    icalcomponent* m_root;
    DefinedZones& m_zones;
    TimeConverter& m_conv;
    // Holds TZIDs of this file only. The same TZID may be defined differently in another file, so
    // this must not be shared between files.
    std::map<QByteArray, TimeZoneRef> m_byTzid;
};

// The longest an occurrence can reach back into a window from its start.
qint64 reachOf(const IndexedEvent& e) {
    // Two hours are added for all-day events because a local day can last longer than 24 hours
    // when clocks go back: one day reaches 86400 + 7200 = 93600 seconds. Timed lengths are rounded
    // up so the window's edge is not missed.
    return e.start.isDate ? e.allDayDays * kSecondsPerDay + 2 * 3600 : static_cast<qint64>(std::ceil(e.timedLength));
}

// Gives the last instant at which an occurrence may start, the limit included. An absent result
// means the limit has no instant: computeSpan() then leaves the end open, and Query::expand()
// leaves the rule out.
std::optional<Instant> untilInstant(const IndexedEvent& e, const CalendarTime& until, TimeConverter& conv) {
    if (!until.isDate) return until.fixed ? until.fixed : conv.instant(until.wall, false, until.zone);
    if (e.start.isDate) return conv.instant(until.wall, true, kFloating);
    // A date as the end of timed occurrences: the whole of that day, in the event's zone.
    const auto next = conv.instant(until.wall + kSecondsPerDay, false, e.start.zone);
    if (!next) return std::nullopt;
    // One millisecond short of the next midnight, because callers accept starts equal to the
    // limit. With UNTIL 10 March, an occurrence at 23:30 on the 10th stays and one at 00:00 on the
    // 11th is out.
    return *next - 0.001;
}

// Bounds of every occurrence, worked out off the main thread so queries can skip the event.
void computeSpan(IndexedEvent& e, TimeConverter& conv) {
    // Set as soon as one of the event's times depends on the local zone. The span is computed with
    // this converter's zone, but a query may use another, so such spans are widened at the end.
    bool floating = !e.start.fixed;
    auto instantOf = [&](const CalendarTime& t) {
        if (!t.fixed) floating = true;
        return t.fixed ? t.fixed : conv.instant(t.wall, t.isDate, kFloating);
    };
    const double reach = static_cast<double>(reachOf(e));
    const Instant start = instantOf(e.start).value_or(0);
    Instant lo = start, hi = start + reach;
    for (const auto& extra : e.extraDates) {
        const auto s = instantOf(extra.start);
        if (!s) continue;
        lo = std::min(lo, *s);
        // An RDATE period can be longer than the event itself, so the longest length expand()
        // allows is assumed instead of the real one.
        hi = std::max(hi, *s + std::max(reach, CalendarIndex::kMaxEventLength));
    }
    // The last of a counted rule, found within a budget of the event's own.
    ExpansionBudget budget(CalendarIndex::kEventSteps, 0);
    for (const auto& rule : e.rules) {
        if (rule.until) {
            if (!rule.until->fixed) floating = true;
            const auto u = untilInstant(e, *rule.until, conv);
            // When in doubt the end is infinite: too wide a span costs a query some work, while
            // too narrow a one would hide occurrences. The same holds for a counted rule below.
            hi = std::max(hi, u ? *u + reach : kInfinity);
        } else if (rule.rule.count > 0) {
            std::optional<WallTime> last;
            // Some 400 years after the start. The expansion begins at the event's start, not
            // later, as the count runs from there.
            const WallTime far = e.start.wall + 400LL * 366 * kSecondsPerDay;
            rule.rule.expand(e.start.wall, e.start.wall, far, conv.calendar(), budget, [&](WallTime t) {
                last = t;
                return true;
            });
            // The last time found is only the true last one if the budget held. An exhausted
            // budget, or a rule that gave no time at all, leaves the span open.
            const auto lastInstant =
                last && !budget.exhausted()
                    ? conv.instant(*last, e.start.isDate, e.start.isDate ? kFloating : e.start.zone)
                    : std::nullopt;
            hi = std::max(hi, lastInstant ? *lastInstant + reach : kInfinity);
        } else {
            hi = kInfinity;
        }
    }
    const double slack = floating ? kFloatingSlack : 0;
    e.spanStart = lo - slack;
    e.spanEnd = hi + slack;
}

// Matches within half a second, from t - 0.5 up to but not including t + 0.5, as instants are
// floating point and may carry a fraction. The vector must be sorted.
bool near(const std::vector<Instant>& sorted, Instant t) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), t - 0.5);
    return it != sorted.end() && *it < t + 0.5;
}

// One query over the index. Every event is first expanded within a small budget of its own,
// which ordinary events never use up; the few that do are expanded again afterwards, each within
// an event's budget drawn from the query's. So events that need a lot cannot crowd out the rest,
// and a query costs a bounded time beyond one quick look at every event.
class Query {
public:
    Query(Instant start, Instant end, TimeConverter& conv)
        : m_start(start),
          m_end(end),
          m_conv(conv),
          m_budget(CalendarIndex::kQuerySteps, CalendarIndex::kQueryOccurrences) {}

    // Takes one entry of the index. Whatever is passed is kept by pointer when the event has to be
    // tried again, so the event, its exclusions and the calendar must stay alive until finish().
    void add(const IndexedEvent& e, const CalendarExclusions* replaced, const EventCalendar& calendar) {
        // Counted before the event can be skipped, so the number reflects its place in the index
        // and not what this window happened to contain.
        const quint32 order = m_order++;
        if (e.cancelled) return;
        if (e.spanEnd < m_start || e.spanStart > m_end) return;
        if (e.recurrenceId || !e.recurs()) {
            single(e, calendar, order);
            return;
        }
        ExpansionBudget quick(CalendarIndex::kQuickSteps, CalendarIndex::kQuickOccurrences);
        // A failed quick try has added nothing to m_found, so the second try can't produce an
        // occurrence twice.
        if (!expand(e, replaced, calendar, order, quick, false)) m_again.push_back({&e, replaced, &calendar, order});
    }

    // In calendar and file order among equal starts.
    QList<CalendarEvent> finish() {
        for (const Again& a : m_again) {
            if (m_budget.exhausted()) break;
            // Tied to the query's budget: each retried event gets its own limit, and all of them
            // together share m_budget. Partial results are accepted now, as there is no further
            // try.
            ExpansionBudget budget(CalendarIndex::kEventSteps, CalendarIndex::kEventOccurrences, &m_budget);
            expand(*a.event, a.replaced, *a.calendar, a.order, budget, true);
        }
        // Sorted by index: moving the events themselves costs more than the rest of a query.
        std::vector<quint32> sorted(m_found.size());
        for (quint32 i = 0; i < sorted.size(); ++i) sorted[i] = i;
        std::sort(sorted.begin(), sorted.end(), [this](quint32 a, quint32 b) {
            const Found& x = m_found[a];
            const Found& y = m_found[b];
            if (x.event.startDate != y.event.startDate) return x.event.startDate < y.event.startDate;
            // The index breaks the last tie, because std::sort doesn't keep equal elements in
            // order by itself.
            return x.order != y.order ? x.order < y.order : a < b;
        });
        QList<CalendarEvent> out;
        out.reserve(static_cast<qsizetype>(sorted.size()));
        for (const quint32 i : sorted) out.append(std::move(m_found[i].event));
        return out;
    }

private:
    struct Again {
        const IndexedEvent* event;
        const CalendarExclusions* replaced;
        const EventCalendar* calendar;
        quint32 order;
    };
    struct Found {
        quint32 order;
        CalendarEvent event;
    };

    // An occurrence that overlaps the window but has not been checked against the exclusions. The
    // wall time and the date flag are kept because exclusions by day compare days of the wall
    // clock, not instants.
    struct Candidate {
        Instant start;
        Instant end;
        WallTime wall;
        bool isDate;
    };

    std::optional<Instant> endOf(const IndexedEvent& e, WallTime wall, bool isDate, Instant start) {
        if (!e.start.isDate || !isDate) return start + e.timedLength;
        // Counts days on the wall clock and converts afterwards, so an all-day event ends at local
        // midnight even when a clock change makes one of its days 23 or 25 hours long.
        return m_conv.instant(wall + e.allDayDays * kSecondsPerDay, true, kFloating);
    }

    void append(const IndexedEvent& e, const EventCalendar& calendar, Instant start, Instant end, quint32 order) {
        Found f{order, e.base};
        f.event.calendar = calendar;
        f.event.startDate = start;
        f.event.endDate = end;
        m_found.push_back(std::move(f));
    }

    // Handles events without repetition and overrides. No budget is spent, as there is at most one
    // result, and EXDATEs are not applied.
    void single(const IndexedEvent& e, const EventCalendar& calendar, quint32 order) {
        const auto start = e.start.fixed ? e.start.fixed : m_conv.instant(e.start.wall, e.start.isDate, kFloating);
        if (!start) return;
        const auto end = endOf(e, e.start.wall, e.start.isDate, *start);
        if (!end || !overlapsWindow(*start, *end, m_start, m_end)) return;
        append(e, calendar, *start, *end, order);
    }

    // The lowest wall time in the zone of any instant from t on: a clock put back soon after t
    // reads earlier than t does. Worked out once per zone and t in a query.
    std::optional<WallTime> lowerWall(Instant t, const TimeZoneRef& zone) {
        for (const auto& [key, wall] : m_lower)
            if (key.first == t && key.second == zone) return wall;
        const auto a = m_conv.wallTime(t, zone);
        const auto b = m_conv.wallTime(t + kWallSlack, zone);
        const std::optional<WallTime> wall = a && b ? std::optional(std::min(*a, *b - kWallSlack)) : std::nullopt;
        // Past 64 pairs the results are still right but are worked out each time; the cap keeps
        // the linear search above short.
        if (m_lower.size() < 64) m_lower.emplace_back(std::pair{t, zone}, wall);
        return wall;
    }

    // The highest wall time in the zone of any instant up to t.
    std::optional<WallTime> upperWall(Instant t, const TimeZoneRef& zone) {
        for (const auto& [key, wall] : m_upper)
            if (key.first == t && key.second == zone) return wall;
        const auto a = m_conv.wallTime(t, zone);
        const auto b = m_conv.wallTime(t - kWallSlack, zone);
        const std::optional<WallTime> wall = a && b ? std::optional(std::max(*a, *b + kWallSlack)) : std::nullopt;
        if (m_upper.size() < 64) m_upper.emplace_back(std::pair{t, zone}, wall);
        return wall;
    }

    // False when the budget ran out; what was found so far is kept only when `partial` is allowed.
    bool expand(const IndexedEvent& e, const CalendarExclusions* replaced, const EventCalendar& calendar, quint32 order,
                ExpansionBudget& budget, bool partial) {
        // The rule's times whose occurrences can reach into the window.
        const TimeZoneRef& zone = e.start.isDate ? kFloating : e.start.zone;
        // Starts the reach of one occurrence before the window, so an event that began earlier and
        // still runs is found. Both bounds err on the wide side; consider() tests the real
        // overlap.
        const auto from = lowerWall(m_start - static_cast<double>(reachOf(e)), zone);
        const auto to = upperWall(m_end, zone);
        // A window beyond the supported instants gives no occurrences. It counts as complete,
        // since a larger budget would change nothing.
        if (!from || !to) return true;

        std::vector<Candidate> found;
        // Converts one time, works out its end and keeps it if it overlaps the window. False means
        // the budget is spent and the caller should stop; a time that can't be converted, or lies
        // outside, is skipped with true. Occurrences outside the window are charged as well, since
        // they cost a conversion.
        auto consider = [&](const CalendarTime& t, std::optional<Instant> ownEnd) {
            if (!budget.spendOccurrence()) return false;
            const auto start = t.fixed ? t.fixed : m_conv.instant(t.wall, t.isDate, t.zone);
            if (!start) return true;
            const auto end = ownEnd ? ownEnd : endOf(e, t.wall, t.isDate, *start);
            if (end && overlapsWindow(*start, *end, m_start, m_end)) found.push_back({*start, *end, t.wall, t.isDate});
            return true;
        };

        // DTSTART is an occurrence of its own, even if none of the rules produces it.
        consider(e.start, std::nullopt);
        for (const IndexedEvent::Rule& rule : e.rules) {
            if (budget.exhausted()) break;
            std::optional<Instant> until;
            WallTime ruleTo = *to;
            if (rule.until) {
                until = untilInstant(e, *rule.until, m_conv);
                if (!until) continue;
                // Only shortens the search. The exact limit is the comparison of instants below,
                // so a limit without a wall time does no harm here.
                if (const auto w = upperWall(*until, zone)) ruleTo = std::min(ruleTo, *w);
            }
            rule.rule.expand(e.start.wall, *from, ruleTo, m_conv.calendar(), budget, [&](WallTime w) {
                const CalendarTime t{w, e.start.isDate, e.start.zone, std::nullopt};
                if (until) {
                    // UNTIL is an instant: the rule's wall times may belong to another zone's clock.
                    const auto s = m_conv.instant(w, t.isDate, t.zone);
                    if (!s || *s > *until) return true;
                    // The instant is passed along as `fixed` so that consider() doesn't convert it
                    // a second time.
                    return consider({w, t.isDate, t.zone, s}, std::nullopt);
                }
                return consider(t, std::nullopt);
            });
        }
        for (const IndexedEvent::ExtraDate& extra : e.extraDates) {
            if (!budget.spendSteps()) break;
            std::optional<Instant> end;
            // This date brings its own end or duration instead of the event's length. The start
            // has to be resolved first, because a duration is added to it and the cap below is
            // measured from it.
            if (extra.end || extra.duration >= 0) {
                const auto start = extra.start.fixed
                                       ? extra.start.fixed
                                       : m_conv.instant(extra.start.wall, extra.start.isDate, extra.start.zone);
                if (!start) continue;
                if (extra.end)
                    end = extra.end->fixed ? extra.end->fixed
                                           : m_conv.instant(extra.end->wall, extra.end->isDate, extra.end->zone);
                else
                    end = *start + extra.duration;
                if (!end) continue;
                // Keeps the period within the length that computeSpan() assumed for extra dates; a
                // longer one could reach windows for which the event was already skipped.
                end = std::min(*end, *start + CalendarIndex::kMaxEventLength);
                CalendarTime at = extra.start;
                at.fixed = start;
                if (!consider(at, end)) break;
                continue;
            }
            if (!consider(extra.start, std::nullopt)) break;
        }
        // Read before the exclusions are resolved, which draw on the same budget. The answer thus
        // says whether the candidates are complete, and an event that got as far as append() in a
        // quick try is not queued again.
        const bool complete = !budget.exhausted();
        if (!complete && !partial) return false;
        if (found.empty()) return complete;

        // The first candidate of a start wins: DTSTART, then the rules, then RDATEs.
        std::stable_sort(found.begin(), found.end(),
                         [](const Candidate& a, const Candidate& b) { return a.start < b.start; });
        // unique() compares neighbours only and keeps the first of each run, which is why the sort
        // above has to be stable.
        found.erase(std::unique(found.begin(), found.end(),
                                [](const Candidate& a, const Candidate& b) { return a.start == b.start; }),
                    found.end());
        const std::vector<Instant> floatingExcluded = resolve(e.excluded, budget);
        const std::vector<Instant> floatingReplaced = replaced ? resolve(*replaced, budget) : std::vector<Instant>{};
        for (const Candidate& c : found) {
            if (removes(e.excluded, floatingExcluded, c) || (replaced && removes(*replaced, floatingReplaced, c)))
                continue;
            append(e, calendar, c.start, c.end, order);
        }
        return complete;
    }

    // Floating EXDATEs and RECURRENCE-IDs in this query's zone, once per event.
    std::vector<Instant> resolve(const CalendarExclusions& x, ExpansionBudget& budget) {
        std::vector<Instant> out;
        for (const CalendarTime& t : x.floating) {
            if (!budget.spendOccurrence()) break;
            if (const auto i = m_conv.instant(t.wall, false, t.zone)) out.push_back(*i);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // An exclusion given as a date removes any occurrence on that day, timed or not. One given
    // with a time removes an all-day occurrence on its day, but a timed occurrence only if the
    // instants match: an EXDATE of 10 March 09:00 leaves the one at 15:00 alone.
    static bool removes(const CalendarExclusions& x, const std::vector<Instant>& floating, const Candidate& c) {
        const qint64 day = dayNumber(c.wall);
        if (std::binary_search(x.days.begin(), x.days.end(), day)) return true;
        if (c.isDate) return std::binary_search(x.daysOfTimes.begin(), x.daysOfTimes.end(), day);
        return near(x.instants, c.start) || near(floating, c.start);
    }

    const Instant m_start;
    const Instant m_end;
    TimeConverter& m_conv;
    ExpansionBudget m_budget;
    quint32 m_order = 0;
    std::vector<Again> m_again;
    std::vector<Found> m_found;
    // Results of lowerWall() and upperWall(), kept for this query. Absent results are stored too,
    // so a failed conversion isn't repeated.
    std::vector<std::pair<std::pair<Instant, TimeZoneRef>, std::optional<WallTime>>> m_lower, m_upper;
};

// Gives the first line of the folder's "displayname" file, trimmed. A missing, too large or
// undecodable file gives an empty string, for which build() uses the folder's name.
QString readDisplayName(const QString& folder) {
    const auto bytes = files::readAll(folder + QStringLiteral("/displayname"), 64 * 1024);
    if (!bytes) return {};
    const auto decoded = text::decodeUtf8(*bytes);
    if (!decoded) return {};
    const QStringList lines = text::splitLines(*decoded);
    return lines.isEmpty() ? QString() : text::trimmedWhitespaceAndNewlines(lines.first());
}

// Describes a file well enough to notice a change without reading it. The inode catches a file
// replaced by another of the same size and time. Empty files, files over the limit and anything
// but regular files have no identity, and build() skips them.
std::optional<IndexedFile::Identity> identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size > CalendarIndex::kMaxFileBytes || st.st_size == 0) return std::nullopt;
    IndexedFile::Identity id;
    id.size = st.st_size;
    // Nanoseconds since the epoch: 5 s and 250 ns give 5000000250.
    id.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.inode = st.st_ino;
    return id;
}

// Names are sorted because the folder's own order is arbitrary, while the order of equal starts in
// a query and the pairwise comparison in sameAs() depend on it. A folder that can't be listed
// counts as empty.
QStringList sortedNames(const QString& folder, const std::function<bool(const QString&)>& take) {
    QStringList names;
    const auto entries = files::listFolder(folder, false);
    if (!entries) return names;
    for (const auto& entry : *entries)
        if (!entry.name.startsWith(u'.') && take(entry.name)) names.append(entry.name);
    names.sort();
    return names;
}

// One calendar file's events.
std::shared_ptr<IndexedFile> parseFile(const QByteArray& bytes, const QString& calendarIdentifier,
                                       const QString& fallbackUid, DefinedZones& zones, TimeConverter& converter) {
    // A file that can't be parsed gives an IndexedFile without events, not null. build() stores it
    // with its identity, so a broken file isn't parsed again until it changes.
    auto file = std::make_shared<IndexedFile>();
    if (bytes.isEmpty()) return file;
    IcalComponentPtr root(icalparser_parse_string(bytes.constData()));
    if (!root) return file;
    // Collected first: reading an event must not disturb the component iterator.
    std::vector<icalcomponent*> vevents;
    // libical returns the outermost component, which for a file without a VCALENDAR around it can
    // be the event itself.
    if (icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT) {
        vevents.push_back(root.get());
    } else {
        for (icalcomponent* ev = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); ev;
             ev = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
            vevents.push_back(ev);
    }
    FileReader reader(root.get(), zones, converter);
    for (icalcomponent* ev : vevents) {
        auto e = reader.event(ev, calendarIdentifier, fallbackUid);
        if (!e) continue;
        // Runs after the event is complete, since the span depends on its length, rules and extra
        // dates.
        computeSpan(*e, converter);
        file->events.push_back(std::move(*e));
    }
    return file;
}

}  // namespace

void IcalComponentFree::operator()(icalcomponent* c) const {
    icalcomponent_free(c);
}

// ---- DefinedZones

DefinedZones::DefinedZones() = default;

DefinedZones::~DefinedZones() {
    // The 1 frees the zone structure along with its contents. Every TimeZoneRef of kind Defined
    // points at one of these zones, so this object must outlive the events that use it.
    for (auto& [text, zone] : m_zones) icaltimezone_free(zone, 1);
}

// Returns a shared zone for a definition, or null when it is refused or can't be built. The key is
// the full text and not the TZID, so two files that define one TZID differently get separate
// zones, while equal definitions share one. The zone stays owned by this object.
icaltimezone* DefinedZones::zoneFor(icalcomponent* vtimezone) {
    if (!isUsableDefinition(vtimezone)) return nullptr;
    char* text = icalcomponent_as_ical_string_r(vtimezone);
    if (!text) return nullptr;
    const QByteArray key(text);
    icalmemory_free_buffer(text);
    // Checks and text are done before the lock; from here on the lookup and the insertion must be
    // one step, or two threads could add the same definition twice.
    std::lock_guard lock(m_mutex);
    if (auto it = m_zones.find(key); it != m_zones.end()) return it->second;
    // A calendar folder full of distinct definitions must not grow this without bound.
    if (m_zones.size() >= kMaxZones) return nullptr;
    icaltimezone* zone = icaltimezone_new();
    if (!zone) return nullptr;
    icalcomponent* copy = icalcomponent_new_clone(vtimezone);
    if (!copy || !icaltimezone_set_component(zone, copy)) {  // the zone owns the copy only on success
        if (copy) icalcomponent_free(copy);
        icaltimezone_free(zone, 1);
        return nullptr;
    }
    m_zones.emplace(key, zone);
    return zone;
}

// ---- TimeConverter

TimeConverter::TimeConverter() : m_local(dates::currentTimeZoneId()) {}
TimeConverter::~TimeConverter() = default;

// Affects dates and floating times converted from now on. Instants already fixed in events don't
// depend on the local zone and stay valid.
void TimeConverter::setLocalZone(const QString& zoneId) {
    m_local = zoneId;
}

std::optional<QString> TimeConverter::knownZoneId(const QByteArray& tzid) {
    if (auto it = m_known.find(tzid); it != m_known.end()) return it->second;
    // TZIDs come from the files, so the cache is simply emptied when it grows past 1024 entries;
    // they are looked up again when needed.
    if (m_known.size() > 1024) m_known.clear();
    return m_known.emplace(tzid, dates::knownTimeZoneId(QString::fromUtf8(tzid))).first->second;
}

// Creates a zone's clock on first use and keeps it for the converter's lifetime, so conversions in
// the same zone don't set it up again.
const dates::WallClock& TimeConverter::clock(const QString& zoneId) {
    auto& slot = m_clocks[zoneId];
    if (!slot) slot = std::make_unique<dates::WallClock>(zoneId);
    return *slot;
}

// A wall time counts seconds as if its zone were UTC, so for UTC the number is already the
// instant, and for another zone the offset is subtracted: 12:00 at an offset of 3600 gives 11:00
// UTC. A date ignores the zone and means local midnight.
std::optional<Instant> TimeConverter::instant(WallTime t, bool isDate, const TimeZoneRef& zone) {
    const dates::Components f = m_calendar.fields(t);
    if (isDate) return clock(m_local).instant(f.year, f.month, f.day, 0, 0, 0);
    switch (zone.kind) {
        case TimeZoneRef::Kind::Utc:
            return static_cast<Instant>(t);
        case TimeZoneRef::Kind::Named:
            return clock(zone.id).instant(f.year, f.month, f.day, f.hour, f.minute, f.second);
        case TimeZoneRef::Kind::Defined: {
            icaltimetype tt = icalTime(f);
            int daylight = 0;
            return static_cast<Instant>(t - icaltimezone_get_utc_offset(zone.defined, &tt, &daylight));
        }
        case TimeZoneRef::Kind::Floating:
            break;
    }
    return clock(m_local).instant(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

// The inverse of instant(). NaN, infinities and far-off values are refused before the cast to an
// integer, which would be undefined for them.
std::optional<WallTime> TimeConverter::wallTime(Instant t, const TimeZoneRef& zone) {
    if (!std::isfinite(t) || std::abs(t) > kMaxInstant) return std::nullopt;
    // Rounds down, not towards zero, so times before the epoch stay in their own second: -0.5
    // becomes -1.
    const auto whole = static_cast<WallTime>(std::floor(t));
    if (zone.kind == TimeZoneRef::Kind::Utc) return whole;
    if (zone.kind == TimeZoneRef::Kind::Defined) {
        icaltimetype tt = icalTime(m_calendar.fields(whole));
        // libical expects the fields in UTC here and looks up the offset in force at that moment,
        // so unlike in instant() there is no ambiguity around a clock change.
        tt.zone = icaltimezone_get_utc_timezone();
        int daylight = 0;
        return whole + icaltimezone_get_utc_offset_of_utc_time(zone.defined, &tt, &daylight);
    }
    const dates::Components c = clock(zone.kind == TimeZoneRef::Kind::Named ? zone.id : m_local).components(whole);
    return m_calendar.make(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

// ---- CalendarExclusions

void CalendarExclusions::add(const CalendarTime& t) {
    const qint64 day = dayNumber(t.wall);
    if (t.isDate) {
        days.push_back(day);
        return;
    }
    daysOfTimes.push_back(day);
    if (t.fixed)
        instants.push_back(*t.fixed);
    else
        floating.push_back(t);
}

// Leaves `floating` untouched, since its entries become instants only in a query, where resolve()
// sorts them.
void CalendarExclusions::finish() {
    auto tidy = [](auto& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    tidy(days);
    tidy(daysOfTimes);
    tidy(instants);
}

// ---- CalendarIndex

std::shared_ptr<const CalendarIndex> CalendarIndex::build(const QString& root, const CalendarIndex* previous,
                                                          std::shared_ptr<DefinedZones> zones) {
    // Reused events point to zones owned by the DefinedZones of the earlier build, so a caller
    // that passes `previous` must pass the same `zones` again. The new index holds on to it for as
    // long as it lives.
    auto index = std::make_shared<CalendarIndex>();
    index->m_root = root;
    index->m_zones = zones;
    TimeConverter converter;
    const bool reuse = previous && previous->m_root == root;

    for (const QString& name :
         sortedNames(root, [&](const QString& n) { return files::isDirectory(root + u'/' + n); })) {
        Calendar c;
        c.path = root + u'/' + name;
        c.calendar.calendarIdentifier = name;
        const QString displayName = readDisplayName(c.path);
        c.calendar.title = displayName.isEmpty() ? name : displayName;
        c.calendar.type = CalendarType::Local;
        const Calendar* before = nullptr;
        if (reuse)
            for (const Calendar& p : previous->m_calendars)
                if (p.path == c.path) before = &p;

        for (const QString& file : sortedNames(c.path, [](const QString& n) { return n.endsWith(u".ics"); })) {
            const QString path = c.path + u'/' + file;
            // Taken before the file is read. If the file changes in between, the stored identity
            // is the older one, and the next build sees a difference and reads it again.
            const auto identity = identityOf(path);
            if (!identity) continue;
            if (before) {
                const auto it = before->files.find(file);
                if (it != before->files.end() && it->second->identity == *identity) {
                    // Shares the parsed file with the previous index instead of copying it, so
                    // nothing may change its events after they were built.
                    c.files.emplace(file, it->second);
                    continue;
                }
            }
            const auto bytes = files::readAll(path, kMaxFileBytes);
            if (!bytes) continue;
            // The name without ".ics" stands in for a missing UID.
            auto parsed = parseFile(*bytes, name, file.chopped(4), *zones, converter);
            parsed->identity = *identity;
            c.files.emplace(file, std::move(parsed));
        }

        // Overrides belong to the master of their UID, wherever in the calendar it is.
        std::map<QString, std::vector<const IndexedEvent*>> overrides;
        // Cancelled overrides are collected too: the master's occurrence must vanish although
        // nothing takes its place. The loop below then gives the cancelled override no entry of
        // its own.
        for (const auto& [file, parsed] : c.files)
            for (const IndexedEvent& e : parsed->events)
                if (e.recurrenceId) overrides[e.uid].push_back(&e);
        for (const auto& [file, parsed] : c.files) {
            for (const IndexedEvent& e : parsed->events) {
                if (e.cancelled) continue;
                // Points into the parsed file, which c.files keeps alive. Moving the calendar into
                // the index moves the pointers to the files and not the files, so the address
                // stays valid.
                Calendar::Entry entry{&e, nullptr};
                if (!e.recurrenceId) {
                    if (const auto it = overrides.find(e.uid); it != overrides.end()) {
                        auto replaced = std::make_shared<CalendarExclusions>();
                        for (const IndexedEvent* o : it->second) replaced->add(*o->recurrenceId);
                        replaced->finish();
                        entry.replaced = std::move(replaced);
                    }
                }
                c.entries.push_back(std::move(entry));
            }
        }
        index->m_calendars.push_back(std::move(c));
    }
    return index;
}

QList<CalendarEvent> CalendarIndex::events(Instant start, Instant end, TimeConverter& converter) const {
    // Written this way round so that a NaN bound also gives an empty list.
    if (!(end > start)) return {};
    Query query(start, end, converter);
    for (const Calendar& c : m_calendars)
        for (const Calendar::Entry& entry : c.entries) query.add(*entry.event, entry.replaced.get(), c.calendar);
    return query.finish();
}

// Compares folders, calendars and file identities, not events, so it stays cheap. The sizes are
// checked first, which lets the two file iterators run in step without passing the end of either.
bool CalendarIndex::sameAs(const CalendarIndex& other) const {
    if (m_root != other.m_root || m_calendars.size() != other.m_calendars.size()) return false;
    for (size_t i = 0; i < m_calendars.size(); ++i) {
        const Calendar& a = m_calendars[i];
        const Calendar& b = other.m_calendars[i];
        if (a.path != b.path || !(a.calendar == b.calendar) || a.files.size() != b.files.size()) return false;
        for (auto ia = a.files.begin(), ib = b.files.begin(); ia != a.files.end(); ++ia, ++ib)
            if (ia->first != ib->first || !(ia->second->identity == ib->second->identity)) return false;
    }
    return true;
}

}  // namespace morvelle::platform
