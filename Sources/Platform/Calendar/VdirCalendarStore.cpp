#include "Platform/Calendar/VdirCalendarStore.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/FolderWatcher.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <libical/ical.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <sys/stat.h>

namespace morvelle::platform {

namespace {

// A calendar file is one event; anything this big is not one we can use.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Upper bound on the steps of one recurrence rule per query, so a rule that repeats every second
// for years costs a bounded time.
constexpr int kMaxRecurrenceSteps = 20000;

struct IcalFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using IcalPtr = std::unique_ptr<icalcomponent, IcalFree>;

QString fromUtf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

std::optional<QString> textProperty(const char* s) {
    if (!s) return std::nullopt;
    return QString::fromUtf8(s);
}

// How a DATE-TIME value's wall time maps to an instant.
struct Zone {
    enum class Kind { Floating, Utc, Vtimezone, Named };
    Kind kind = Kind::Floating;
    icaltimezone* vtimezone = nullptr;  // owned by the store's cache
    QString id;                         // an ICU zone id for Named
};

bool isUsableTime(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && icaltime_is_valid_time(t);
}

// A parsed calendar file, kept while the file stays the same.
struct ParsedFile {
    qint64 modifiedNs = 0;
    qint64 size = 0;
    quint64 inode = 0;
    std::shared_ptr<icalcomponent> root;
    std::vector<icalcomponent*> vevents;
};

}  // namespace

// What outlives one query. Parsed files, since every refresh reads every file again. Zone names
// ICU knows, and the files' own VTIMEZONE definitions shared by their text, since libical
// expands a definition's rules (from 1601, for some writers) on first use.
struct VdirCalendarStore::Cache {
    std::map<QString, std::map<QString, ParsedFile>> folders;  // folder -> file name -> parsed
    QHash<QByteArray, std::optional<QString>> known;
    std::map<QByteArray, icaltimezone*> defined;

    ~Cache() {
        for (auto& [text, zone] : defined) icaltimezone_free(zone, 1);
    }

    std::optional<QString> knownId(const QByteArray& tzid) {
        auto it = known.find(tzid);
        if (it == known.end()) it = known.insert(tzid, dates::knownTimeZoneId(QString::fromUtf8(tzid)));
        return *it;
    }

    icaltimezone* definedZone(icalcomponent* vtimezone) {
        char* text = icalcomponent_as_ical_string_r(vtimezone);
        if (!text) return nullptr;
        const QByteArray key(text);
        icalmemory_free_buffer(text);
        if (auto it = defined.find(key); it != defined.end()) return it->second;
        // A calendar folder full of distinct definitions must not grow this without bound.
        if (defined.size() >= 64) return nullptr;
        icaltimezone* zone = icaltimezone_new();
        icalcomponent* copy = icalcomponent_new_clone(vtimezone);
        if (!icaltimezone_set_component(zone, copy)) {  // the zone owns the copy only on success
            icalcomponent_free(copy);
            icaltimezone_free(zone, 1);
            return nullptr;
        }
        defined.emplace(key, zone);
        return zone;
    }
};

namespace {

// Wall times and instants, with floating times and dates in the current zone of this query.
class Converter {
public:
    explicit Converter(VdirCalendarStore::Cache& cache) : m_zones(cache), m_localZone(dates::currentTimeZoneId()) {}

    // A value's zone: UTC, a zone ICU knows by its TZID, the file's own VTIMEZONE, else local time.
    Zone zoneOf(icalproperty* prop, const icaltimetype& t, icalcomponent* root) const {
        Zone z;
        if (t.is_date) return z;
        if (icaltime_is_utc(t)) {
            z.kind = Zone::Kind::Utc;
            return z;
        }
        icalparameter* param = prop ? icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER) : nullptr;
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        if (!tzid || !*tzid) return z;
        if (const auto id = m_zones.knownId(QByteArray(tzid))) {
            z.kind = Zone::Kind::Named;
            z.id = *id;
            return z;
        }
        if (icalcomponent* vtimezone = findTimezone(root, tzid)) {
            if (icaltimezone* zone = m_zones.definedZone(vtimezone)) {
                z.kind = Zone::Kind::Vtimezone;
                z.vtimezone = zone;
            }
        }
        return z;
    }

    std::optional<Instant> toInstant(const icaltimetype& t, const Zone& z) const {
        if (!isUsableTime(t)) return std::nullopt;
        if (t.is_date) return clock(m_localZone).instant(t.year, t.month, t.day, 0, 0, 0);
        switch (z.kind) {
            case Zone::Kind::Utc:
                return instantFromUnix(
                    static_cast<double>(icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone())));
            case Zone::Kind::Vtimezone:
                return instantFromUnix(static_cast<double>(icaltime_as_timet_with_zone(t, z.vtimezone)));
            case Zone::Kind::Named:
                return clock(z.id).instant(t.year, t.month, t.day, t.hour, t.minute, t.second);
            case Zone::Kind::Floating:
                break;
        }
        return clock(m_localZone).instant(t.year, t.month, t.day, t.hour, t.minute, t.second);
    }

    // The wall time of an instant in the zone, as the recurrence iterator counts.
    icaltimetype toWallTime(Instant t, const Zone& z, bool isDate) const {
        icaltimetype out;
        const auto unix = static_cast<time_t>(std::floor(unixFromInstant(t)));
        if (z.kind == Zone::Kind::Utc) {
            out = icaltime_from_timet_with_zone(unix, 0, icaltimezone_get_utc_timezone());
        } else if (z.kind == Zone::Kind::Vtimezone) {
            out = icaltime_from_timet_with_zone(unix, 0, z.vtimezone);
        } else {
            const auto c = clock(z.kind == Zone::Kind::Named ? z.id : m_localZone).components(t);
            out = icaltime_null_time();
            out.year = c.year;
            out.month = c.month;
            out.day = c.day;
            out.hour = c.hour;
            out.minute = c.minute;
            out.second = c.second;
        }
        if (isDate) {
            out.is_date = 1;
            out.hour = out.minute = out.second = 0;
        }
        return out;
    }

private:
    static icalcomponent* findTimezone(icalcomponent* root, const char* tzid) {
        if (!root || icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) return nullptr;
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            if (id && qstrcmp(icalproperty_get_tzid(id), tzid) == 0) return c;
        }
        return nullptr;
    }

    const dates::WallClock& clock(const QString& zoneId) const {
        auto& slot = m_clocks[zoneId];
        if (!slot) slot = std::make_unique<dates::WallClock>(zoneId);
        return *slot;
    }

    VdirCalendarStore::Cache& m_zones;
    QString m_localZone;
    mutable std::map<QString, std::unique_ptr<dates::WallClock>> m_clocks;
};

bool sameDate(const icaltimetype& a, const icaltimetype& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// One VEVENT with what the expansion needs.
struct ParsedEvent {
    icalcomponent* component = nullptr;
    icalcomponent* root = nullptr;
    QString uid;
    icaltimetype start{};
    Zone startZone;
    bool allDay = false;
    int allDayLength = 1;    // days, for all-day events
    double timedLength = 0;  // seconds, for timed events
    bool cancelled = false;
    bool isOverride = false;
    icaltimetype recurrenceId{};
    Zone recurrenceZone;
};

// Whole days between two dates.
int daysBetween(const icaltimetype& from, const icaltimetype& to) {
    icaltimetype a = from, b = to;
    a.is_date = b.is_date = 1;
    a.zone = b.zone = nullptr;
    const double seconds = difftime(icaltime_as_timet(b), icaltime_as_timet(a));
    return static_cast<int>(std::lround(seconds / 86400.0));
}

std::optional<ParsedEvent> parseEvent(icalcomponent* ev, icalcomponent* root, const QString& fallbackUid,
                                      const Converter& conv) {
    icalproperty* startProp = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!startProp) return std::nullopt;
    ParsedEvent p;
    p.component = ev;
    p.root = root;
    p.start = icalproperty_get_dtstart(startProp);
    if (!isUsableTime(p.start)) return std::nullopt;
    p.startZone = conv.zoneOf(startProp, p.start, root);
    p.allDay = p.start.is_date;
    const auto startInstant = conv.toInstant(p.start, p.startZone);
    if (!startInstant) return std::nullopt;

    const char* uid = icalcomponent_get_uid(ev);
    p.uid = uid && *uid ? QString::fromUtf8(uid) : fallbackUid;

    icalproperty* endProp = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY);
    icalproperty* durationProp = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY);
    if (p.allDay) {
        if (endProp) {
            const icaltimetype end = icalproperty_get_dtend(endProp);
            if (isUsableTime(end)) p.allDayLength = daysBetween(p.start, end);
        } else if (durationProp) {
            const icaldurationtype d = icalproperty_get_duration(durationProp);
            if (!icaldurationtype_is_bad_duration(d) && !d.is_neg)
                p.allDayLength = static_cast<int>(d.weeks * 7 + d.days + (d.hours > 0 || d.minutes > 0 ? 1 : 0));
        }
        p.allDayLength = std::max(p.allDayLength, 1);
    } else {
        if (endProp) {
            const icaltimetype end = icalproperty_get_dtend(endProp);
            if (const auto endInstant = conv.toInstant(end, conv.zoneOf(endProp, end, root)))
                p.timedLength = std::max(0.0, *endInstant - *startInstant);
        } else if (durationProp) {
            const icaldurationtype d = icalproperty_get_duration(durationProp);
            if (!icaldurationtype_is_bad_duration(d) && !d.is_neg)
                p.timedLength = static_cast<double>(icaldurationtype_as_int(d));
        }
    }

    p.cancelled = icalcomponent_get_status(ev) == ICAL_STATUS_CANCELLED;
    if (icalproperty* rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
        const icaltimetype t = icalproperty_get_recurrenceid(rid);
        if (isUsableTime(t)) {
            p.isOverride = true;
            p.recurrenceId = t;
            p.recurrenceZone = conv.zoneOf(rid, t, root);
        }
    }
    return p;
}

CalendarEvent baseEvent(const ParsedEvent& p, const EventCalendar& calendar) {
    CalendarEvent e;
    e.eventIdentifier = calendar.calendarIdentifier + u'/' + p.uid;
    e.title = textProperty(icalcomponent_get_summary(p.component));
    e.isAllDay = p.allDay;
    e.calendar = calendar;
    e.hasAttendees = icalcomponent_get_first_property(p.component, ICAL_ATTENDEE_PROPERTY) != nullptr;
    e.location = textProperty(icalcomponent_get_location(p.component));
    e.notes = textProperty(icalcomponent_get_description(p.component));
    if (icalproperty* url = icalcomponent_get_first_property(p.component, ICAL_URL_PROPERTY)) {
        const QUrl u(fromUtf8(icalproperty_get_url(url)));
        if (u.isValid() && !u.isEmpty()) e.url = u;
    }
    return e;
}

// One candidate start of a recurring event.
struct Occurrence {
    icaltimetype wallTime{};
    Zone zone;
    std::optional<Instant> end;  // a PERIOD in RDATE gives its own
};

class Expander {
public:
    Expander(const Converter& conv, Instant windowStart, Instant windowEnd)
        : m_conv(conv), m_start(windowStart), m_end(windowEnd) {}

    // Appends the event's occurrences in the window, leaving out those the overrides replace.
    void expand(const ParsedEvent& p, const QList<const ParsedEvent*>& overrides, const EventCalendar& calendar,
                QList<CalendarEvent>& out) const {
        if (p.cancelled) return;
        std::vector<Occurrence> candidates;
        candidates.push_back({p.start, p.startZone, std::nullopt});
        addRules(p, candidates);
        addRecurrenceDates(p, candidates);

        const CalendarEvent base = baseEvent(p, calendar);
        std::set<Instant> seen;
        for (const Occurrence& occ : candidates) {
            const auto start = m_conv.toInstant(occ.wallTime, occ.zone);
            if (!start || !seen.insert(*start).second) continue;
            if (isExcluded(p, occ, *start) || isOverridden(p, overrides, occ, *start)) continue;
            const auto end = occ.end ? occ.end : endOf(p, occ, *start);
            if (!end || !overlapsWindow(*start, *end, m_start, m_end)) continue;
            CalendarEvent e = base;
            e.startDate = *start;
            e.endDate = *end;
            out.append(std::move(e));
        }
    }

    // A lone event (an override without its master, or one that is not recurring).
    void single(const ParsedEvent& p, const EventCalendar& calendar, QList<CalendarEvent>& out) const {
        if (p.cancelled) return;
        const auto start = m_conv.toInstant(p.start, p.startZone);
        if (!start) return;
        const auto end = endOf(p, {p.start, p.startZone, std::nullopt}, *start);
        if (!end || !overlapsWindow(*start, *end, m_start, m_end)) return;
        CalendarEvent e = baseEvent(p, calendar);
        e.startDate = *start;
        e.endDate = *end;
        out.append(std::move(e));
    }

private:
    std::optional<Instant> endOf(const ParsedEvent& p, const Occurrence& occ, Instant start) const {
        if (!p.allDay || !occ.wallTime.is_date) return start + p.timedLength;
        icaltimetype end = occ.wallTime;
        icaltime_adjust(&end, p.allDayLength, 0, 0, 0);
        return m_conv.toInstant(end, occ.zone);
    }

    // The latest possible start of an occurrence that still reaches into the window.
    double reach(const ParsedEvent& p) const { return p.allDay ? p.allDayLength * 86400.0 : p.timedLength; }

    void addRules(const ParsedEvent& p, std::vector<Occurrence>& out) const {
        for (icalproperty* rp = icalcomponent_get_first_property(p.component, ICAL_RRULE_PROPERTY); rp;
             rp = icalcomponent_get_next_property(p.component, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(rp);
            if (rule.freq == ICAL_NO_RECURRENCE) continue;
            // UNTIL is compared here as an instant: the iterator would compare wall times of
            // different zones.
            std::optional<Instant> until;
            if (!icaltime_is_null_time(rule.until)) {
                until = untilInstant(p, rule.until);
                if (!until) continue;
                rule.until = icaltime_null_time();
            }
            icaltimetype dtstart = p.start;
            dtstart.zone = p.startZone.kind == Zone::Kind::Vtimezone ? p.startZone.vtimezone
                           : p.startZone.kind == Zone::Kind::Utc     ? icaltimezone_get_utc_timezone()
                                                                     : nullptr;
            icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
            if (!it) continue;
            // Rules without COUNT can start near the window instead of at DTSTART.
            const double margin = reach(p) + 2 * 86400.0;
            if (rule.count <= 0) {
                const auto first = m_conv.toInstant(p.start, p.startZone);
                if (first && *first < m_start - margin) {
                    icaltimetype from = m_conv.toWallTime(m_start - margin, p.startZone, p.allDay);
                    from.zone = dtstart.zone;
                    icalrecur_iterator_set_start(it, from);
                }
            }
            for (int step = 0; step < kMaxRecurrenceSteps; ++step) {
                const icaltimetype t = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(t)) break;
                const auto start = m_conv.toInstant(t, p.startZone);
                if (!start) continue;
                if (*start >= m_end || (until && *start > *until)) break;
                out.push_back({t, p.startZone, std::nullopt});
            }
            icalrecur_iterator_free(it);
        }
    }

    std::optional<Instant> untilInstant(const ParsedEvent& p, const icaltimetype& until) const {
        if (!until.is_date) {
            Zone z = p.startZone;
            if (icaltime_is_utc(until)) z.kind = Zone::Kind::Utc;
            return m_conv.toInstant(until, z);
        }
        if (p.allDay) return m_conv.toInstant(until, p.startZone);
        // A date as the end of timed occurrences: the whole of that day, in the event's zone.
        icaltimetype next = until;
        icaltime_adjust(&next, 1, 0, 0, 0);
        next.is_date = 0;
        next.hour = next.minute = next.second = 0;
        const auto end = m_conv.toInstant(next, p.startZone);
        if (!end) return std::nullopt;
        return *end - 0.001;
    }

    void addRecurrenceDates(const ParsedEvent& p, std::vector<Occurrence>& out) const {
        for (icalproperty* rp = icalcomponent_get_first_property(p.component, ICAL_RDATE_PROPERTY); rp;
             rp = icalcomponent_get_next_property(p.component, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rd = icalproperty_get_rdate(rp);
            if (isUsableTime(rd.time)) {
                out.push_back({rd.time, m_conv.zoneOf(rp, rd.time, p.root), std::nullopt});
                continue;
            }
            if (!isUsableTime(rd.period.start)) continue;
            const Zone z = m_conv.zoneOf(rp, rd.period.start, p.root);
            std::optional<Instant> end;
            if (isUsableTime(rd.period.end)) {
                Zone endZone = z;
                if (icaltime_is_utc(rd.period.end)) endZone.kind = Zone::Kind::Utc;
                end = m_conv.toInstant(rd.period.end, endZone);
            } else if (!icaldurationtype_is_bad_duration(rd.period.duration)) {
                if (const auto s = m_conv.toInstant(rd.period.start, z))
                    end = *s + icaldurationtype_as_int(rd.period.duration);
            }
            out.push_back({rd.period.start, z, end});
        }
    }

    // Whether one of the event's own EXDATEs removes this occurrence.
    bool isExcluded(const ParsedEvent& p, const Occurrence& occ, Instant start) const {
        for (icalproperty* xp = icalcomponent_get_first_property(p.component, ICAL_EXDATE_PROPERTY); xp;
             xp = icalcomponent_get_next_property(p.component, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype ex = icalproperty_get_exdate(xp);
            if (!isUsableTime(ex)) continue;
            if (matches(ex, m_conv.zoneOf(xp, ex, p.root), occ, start)) return true;
        }
        return false;
    }

    bool isOverridden(const ParsedEvent&, const QList<const ParsedEvent*>& overrides, const Occurrence& occ,
                      Instant start) const {
        for (const ParsedEvent* o : overrides)
            if (matches(o->recurrenceId, o->recurrenceZone, occ, start)) return true;
        return false;
    }

    // A date names the whole day of an occurrence; a date-time names its start.
    bool matches(const icaltimetype& t, const Zone& z, const Occurrence& occ, Instant start) const {
        if (t.is_date || occ.wallTime.is_date) return sameDate(t, occ.wallTime);
        const auto at = m_conv.toInstant(t, z);
        return at && std::abs(*at - start) < 0.5;
    }

    const Converter& m_conv;
    Instant m_start;
    Instant m_end;
};

// A file's parsed form: from the cache while its size, modification time and inode are the same.
std::optional<ParsedFile> parsedFile(const QString& path, std::map<QString, ParsedFile>& cached, const QString& name) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size > kMaxFileBytes || st.st_size == 0) return std::nullopt;
    const qint64 modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (auto it = cached.find(name); it != cached.end()) {
        const ParsedFile& f = it->second;
        if (f.modifiedNs == modifiedNs && f.size == st.st_size && f.inode == st.st_ino) return f;
    }
    const auto bytes = files::readAll(path);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    ParsedFile f;
    f.modifiedNs = modifiedNs;
    f.size = st.st_size;
    f.inode = st.st_ino;
    f.root.reset(icalparser_parse_string(bytes->constData()), IcalFree());
    if (!f.root) return std::nullopt;
    icalcomponent* root = f.root.get();
    // Collected once: reading an event must not disturb the component iterator.
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        f.vevents.push_back(root);
    } else {
        for (icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); ev;
             ev = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            f.vevents.push_back(ev);
    }
    return f;
}

// The events of one calendar folder in the window; returns the folder's parsed files.
std::map<QString, ParsedFile> readCalendar(const QString& folder, const EventCalendar& calendar, const Converter& conv,
                                           Instant start, Instant end, std::map<QString, ParsedFile>& cached,
                                           QList<CalendarEvent>& out) {
    std::map<QString, ParsedFile> seen;
    const auto entries = files::listFolder(folder, false);
    if (!entries) return seen;
    QStringList names;
    for (const auto& entry : *entries)
        if (entry.name.endsWith(u".ics") && !entry.name.startsWith(u'.')) names.append(entry.name);
    names.sort();

    std::vector<ParsedEvent> parsed;
    for (const QString& name : names) {
        auto file = parsedFile(folder + u'/' + name, cached, name);
        if (!file) continue;
        const QString fallbackUid = name.chopped(4);
        for (icalcomponent* ev : file->vevents)
            if (auto p = parseEvent(ev, file->root.get(), fallbackUid, conv)) parsed.push_back(*p);
        seen.emplace(name, std::move(*file));
    }

    // Overrides belong to the master of their UID, wherever in the folder it is.
    QHash<QString, QList<const ParsedEvent*>> overridesByUid;
    for (const ParsedEvent& p : parsed)
        if (p.isOverride) overridesByUid[p.uid].append(&p);
    const Expander expander(conv, start, end);
    for (const ParsedEvent& p : parsed) {
        if (p.isOverride) {
            expander.single(p, calendar, out);
        } else {
            expander.expand(p, overridesByUid.value(p.uid), calendar, out);
        }
    }
    return seen;
}

QString readDisplayName(const QString& folder) {
    const auto bytes = files::readAll(folder + QStringLiteral("/displayname"));
    if (!bytes) return {};
    const auto decoded = text::decodeUtf8(*bytes);
    if (!decoded) return {};
    const QStringList lines = text::splitLines(*decoded);
    return lines.isEmpty() ? QString() : text::trimmedWhitespaceAndNewlines(lines.first());
}

icaltimetype utcTime(Instant t) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(std::floor(unixFromInstant(t))), 0,
                                         icaltimezone_get_utc_timezone());
}

}  // namespace

VdirCalendarStore::VdirCalendarStore(FolderWatcher* watcher, QObject* parent)
    : CalendarStore(parent),
      m_watcher(watcher ? *watcher : FolderWatcher::shared()),
      m_alive(std::make_shared<bool>(true)),
      m_cache(std::make_unique<Cache>()) {
    // A malformed file must never abort the process.
    icalerror_set_errors_are_fatal(0);
    updateWatches(calendarFolders());
}

VdirCalendarStore::~VdirCalendarStore() {
    m_debounce.cancel();
    m_watches.clear();
}

CalendarAuthorizationStatus VdirCalendarStore::authorizationStatus() const {
    return CalendarAuthorizationStatus::FullAccess;
}

void VdirCalendarStore::requestFullAccessToEvents(std::function<void(bool granted)> completion) {
    Runtime::shared().main().async([completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

QString VdirCalendarStore::rootFolder() {
    QString root = settings::calendarVdirRoot.read();
    if (root.isEmpty()) return xdg::home() + QStringLiteral("/.calendars");
    if (root == u"~" || root.startsWith(u"~/")) root = xdg::home() + root.mid(1);
    return QDir::cleanPath(root);
}

QList<VdirCalendarStore::CalendarFolder> VdirCalendarStore::calendarFolders() const {
    QList<CalendarFolder> out;
    const QString root = rootFolder();
    const auto entries = files::listFolder(root, false);
    if (!entries) return out;
    QStringList names;
    for (const auto& entry : *entries)
        if (!entry.name.startsWith(u'.') && files::isDirectory(root + u'/' + entry.name)) names.append(entry.name);
    names.sort();
    for (const QString& name : names) {
        CalendarFolder f;
        f.path = root + u'/' + name;
        f.calendar.calendarIdentifier = name;
        const QString displayName = readDisplayName(f.path);
        f.calendar.title = displayName.isEmpty() ? name : displayName;
        f.calendar.type = CalendarType::Local;
        out.append(f);
    }
    return out;
}

QList<CalendarEvent> VdirCalendarStore::events(Instant start, Instant end) {
    const QList<CalendarFolder> folders = calendarFolders();
    updateWatches(folders);
    QList<CalendarEvent> out;
    if (!(end > start)) return out;
    const Converter conv(*m_cache);
    std::map<QString, std::map<QString, ParsedFile>> kept;
    for (const CalendarFolder& f : folders) {
        auto& files = kept[f.path];
        files = readCalendar(f.path, f.calendar, conv, start, end, m_cache->folders[f.path], out);
    }
    m_cache->folders = std::move(kept);
    std::stable_sort(out.begin(), out.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.startDate < b.startDate; });
    return out;
}

QList<EventCalendar> VdirCalendarStore::calendars() {
    const QList<CalendarFolder> folders = calendarFolders();
    updateWatches(folders);
    QList<EventCalendar> out;
    for (const CalendarFolder& f : folders) out.append(f.calendar);
    return out;
}

std::optional<EventCalendar> VdirCalendarStore::defaultCalendarForNewEvents() {
    const QList<EventCalendar> all = calendars();
    if (all.isEmpty()) return std::nullopt;
    const QString chosen = settings::calendarVdirDefault.read();
    for (const EventCalendar& c : all)
        if (!chosen.isEmpty() && c.calendarIdentifier == chosen) return c;
    QList<EventCalendar> byTitle = all;
    std::stable_sort(byTitle.begin(), byTitle.end(), [](const EventCalendar& a, const EventCalendar& b) {
        return text::localizedCaseInsensitiveCompare(a.title, b.title) < 0;
    });
    return byTitle.first();
}

std::optional<QString> VdirCalendarStore::saveEvent(const NewCalendarEvent& event) {
    if (!event.calendar) return std::nullopt;
    // Only into a calendar that exists: the identifier becomes part of a path.
    std::optional<CalendarFolder> target;
    for (const CalendarFolder& f : calendarFolders())
        if (f.calendar.calendarIdentifier == event.calendar->calendarIdentifier) target = f;
    if (!target) return std::nullopt;

    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray uidUtf8 = uid.toUtf8();
    const QByteArray title = event.title.toUtf8();
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(uidUtf8.constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(utcTime(Runtime::shared().now())));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(utcTime(event.startDate)));
    icalcomponent_add_property(vevent, icalproperty_new_dtend(utcTime(event.endDate)));
    icalcomponent_add_property(vevent, icalproperty_new_summary(title.constData()));
    IcalPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Morvelle//Morvelle//EN"));
    icalcomponent_add_component(calendar.get(), vevent);

    char* serialised = icalcomponent_as_ical_string_r(calendar.get());
    if (!serialised) return std::nullopt;
    const QByteArray bytes(serialised);
    icalmemory_free_buffer(serialised);

    const QString path = target->path + u'/' + uid + QStringLiteral(".ics");
    if (files::exists(path) || !files::writeAtomically(path, bytes)) return std::nullopt;
    return target->calendar.calendarIdentifier + u'/' + uid;
}

void VdirCalendarStore::updateWatches(const QList<CalendarFolder>& calendars) {
    const QString root = rootFolder();
    QStringList folders;
    for (const CalendarFolder& f : calendars) folders.append(f.path);
    const bool rootMoved = !m_watchedRoot.isEmpty() && root != m_watchedRoot;
    const bool rootWatched = !m_watches.empty() && m_watches.front() != nullptr;
    if (root == m_watchedRoot && folders == m_watchedFolders && rootWatched) return;

    m_watches.clear();
    std::weak_ptr<bool> alive = m_alive;
    auto onEvent = [this, alive] {
        if (alive.lock()) folderEvent();
    };
    SerialQueue& main = Runtime::shared().main();
    // The root's watch comes first; it is null while the root does not exist.
    m_watches.push_back(m_watcher.watch(root, main, onEvent));
    for (const QString& folder : folders)
        if (auto w = m_watcher.watch(folder, main, onEvent)) m_watches.push_back(std::move(w));
    m_watchedRoot = root;
    m_watchedFolders = folders;
    if (rootMoved) folderEvent();
}

void VdirCalendarStore::folderEvent() {
    m_debounce.cancel();
    std::weak_ptr<bool> alive = m_alive;
    m_debounce = Runtime::shared().main().asyncAfter(kChangeDebounce, [this, alive] {
        if (!alive.lock()) return;
        updateWatches(calendarFolders());
        emit changed();
    });
}

}  // namespace morvelle::platform
