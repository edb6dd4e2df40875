#pragma once

#include "Foundation/Dates.h"
#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Calendar/RecurrenceRule.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

typedef struct _icaltimezone icaltimezone;
typedef struct icalcomponent_impl icalcomponent;

namespace morvelle::platform {

// Owns a libical component tree.
struct IcalComponentFree {
    void operator()(icalcomponent* c) const;
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// Time zones that calendar files define themselves (VTIMEZONE), shared by their text between
// files and between index builds: libical works out a definition's changes (from 1601, for some
// writers) on first use. Safe from any thread; the zones live as long as this object.
class DefinedZones {
public:
    DefinedZones();
    ~DefinedZones();
    DefinedZones(const DefinedZones&) = delete;
    DefinedZones& operator=(const DefinedZones&) = delete;

    // The zone a VTIMEZONE defines, or null when it is not one we can use safely or too many
    // distinct definitions were seen.
    icaltimezone* zoneFor(icalcomponent* vtimezone);

    static constexpr size_t kMaxZones = 64;

private:
    std::mutex m_mutex;
    std::map<QByteArray, icaltimezone*> m_zones;
};

// How a DATE-TIME's wall time maps to an instant.
struct TimeZoneRef {
    enum class Kind : quint8 { Floating, Utc, Named, Defined };
    Kind kind = Kind::Floating;
    QString id;                       // the ICU zone id, for Named
    icaltimezone* defined = nullptr;  // for Defined; owned by DefinedZones

    bool operator==(const TimeZoneRef&) const = default;
};

// Wall times and instants on one thread, with floating times and dates in the local zone it is
// given. Keeps its ICU calendars between uses.
class TimeConverter {
public:
    TimeConverter();
    ~TimeConverter();
    TimeConverter(const TimeConverter&) = delete;
    TimeConverter& operator=(const TimeConverter&) = delete;

    void setLocalZone(const QString& zoneId);
    const QString& localZone() const { return m_local; }

    // A DATE is local midnight; a DATE-TIME reads in its zone (floating: the local one).
    std::optional<Instant> instant(WallTime t, bool isDate, const TimeZoneRef& zone);
    // The wall time of an instant in the zone (floating and dates: the local one).
    std::optional<WallTime> wallTime(Instant t, const TimeZoneRef& zone);

    const WallCalendar& calendar() const { return m_calendar; }

    // The ICU zone id of a TZID (an IANA id, or a Windows name), looked up once.
    std::optional<QString> knownZoneId(const QByteArray& tzid);

private:
    const dates::WallClock& clock(const QString& zoneId);

    WallCalendar m_calendar;
    QString m_local;
    std::map<QString, std::unique_ptr<dates::WallClock>> m_clocks;
    std::map<QByteArray, std::optional<QString>> m_known;
};

// One DATE or DATE-TIME value as a file wrote it.
struct CalendarTime {
    WallTime wall = 0;
    bool isDate = false;
    TimeZoneRef zone;
    std::optional<Instant> fixed;  // its instant, when that does not depend on the local zone
};

// EXDATEs, or the RECURRENCE-IDs of a recurring event's overrides: the occurrences they remove,
// read once per event. A DATE names an occurrence's whole day, a DATE-TIME its start.
struct CalendarExclusions {
    std::vector<qint64> days;            // day numbers (WallTime / 86,400) of DATE values
    std::vector<qint64> daysOfTimes;     // and of DATE-TIME values, for occurrences that are dates
    std::vector<Instant> instants;       // DATE-TIME values that do not depend on the local zone
    std::vector<CalendarTime> floating;  // the others, read in each query's zone

    void add(const CalendarTime& t);
    void finish();  // sorts
    bool isEmpty() const { return days.empty() && daysOfTimes.empty() && instants.empty() && floating.empty(); }
};

// One VEVENT as the index keeps it.
struct IndexedEvent {
    struct Rule {
        RecurrenceRule rule;
        std::optional<CalendarTime> until;
    };
    struct ExtraDate {  // an RDATE
        CalendarTime start;
        std::optional<CalendarTime> end;  // of a PERIOD
        double duration = -1;             // of a PERIOD given with a duration
    };

    QString uid;
    CalendarEvent base;  // identifier, texts and flags; the dates and calendar come per occurrence
    CalendarTime start;
    int allDayDays = 1;      // length of an all-day event
    double timedLength = 0;  // length of a timed one, in seconds
    bool cancelled = false;
    std::optional<CalendarTime> recurrenceId;  // set on an override
    std::vector<Rule> rules;
    std::vector<ExtraDate> extraDates;
    CalendarExclusions excluded;
    // Conservative bounds of every occurrence, for skipping events far from a query.
    Instant spanStart = 0;
    Instant spanEnd = 0;

    bool recurs() const { return !rules.empty() || !extraDates.empty(); }
};

// A calendar file's events, kept while its identity stays the same.
struct IndexedFile {
    struct Identity {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity identity;
    std::vector<IndexedEvent> events;
};

// The parsed events of every calendar under a vdir root, as of one read. Built off the main
// thread; queries only expand what overlaps their window, within budgets, so a hostile file
// costs a bounded time and the rest of the calendar still comes back.
class CalendarIndex {
public:
    struct Calendar {
        EventCalendar calendar;
        QString path;
        std::map<QString, std::shared_ptr<const IndexedFile>> files;  // by file name
        struct Entry {
            const IndexedEvent* event = nullptr;
            std::shared_ptr<const CalendarExclusions> replaced;  // the overrides' RECURRENCE-IDs
        };
        std::vector<Entry> entries;  // in file name order, then file order
    };

    // Reads the root's calendars; files whose identity (size, modification time, inode) is the
    // same as in `previous` are taken from it instead of being read again.
    static std::shared_ptr<const CalendarIndex> build(const QString& root, const CalendarIndex* previous,
                                                      std::shared_ptr<DefinedZones> zones);
    // Events overlapping [start, end), recurring events expanded, in calendar and file order.
    QList<CalendarEvent> events(Instant start, Instant end, TimeConverter& converter) const;

    const QString& root() const { return m_root; }
    const std::vector<Calendar>& calendars() const { return m_calendars; }
    // The same calendars and the same files, by identity.
    bool sameAs(const CalendarIndex& other) const;

    // A calendar file is one event; anything this big is not one we can use.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Longest occurrence taken at its word; longer ones are cut to this.
    static constexpr double kMaxEventLength = 366 * 86400.0;
    // What every recurring event may spend at first look, what one that needs more may spend,
    // and what all of those together may spend in one query. A step is a day or time slot looked
    // at (tens of nanoseconds), an occurrence a time turned into an instant (about a microsecond).
    static constexpr qint64 kQuickSteps = 2048;
    static constexpr qint64 kQuickOccurrences = 256;
    static constexpr qint64 kEventSteps = 20000;
    static constexpr qint64 kEventOccurrences = 1000;
    static constexpr qint64 kQuerySteps = 200000;
    static constexpr qint64 kQueryOccurrences = 5000;

private:
    QString m_root;
    std::vector<Calendar> m_calendars;
    std::shared_ptr<DefinedZones> m_zones;
};

}  // namespace morvelle::platform
