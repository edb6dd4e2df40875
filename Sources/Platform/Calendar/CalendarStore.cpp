/*
 * Holds the process-wide choice of calendar store and hashes calendars and events. shared()
 * prefers the installed pointer and otherwise builds the vdir store on first use; the hashes cover
 * the same fields that the defaulted equality operators compare.
 */
#include "Platform/Calendar/CalendarStore.h"

#include "Platform/Calendar/VdirCalendarStore.h"

#include <QHashFunctions>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<CalendarStore*> g_shared{nullptr};

template <typename T>
size_t hashOptional(const std::optional<T>& v, size_t seed) {
    // The :: is needed because this namespace's own qHash overloads hide the global ones from an
    // int argument.
    return v ? qHash(*v, seed) : ::qHash(-1, seed);
}
}  // namespace

CalendarStore::~CalendarStore() = default;

CalendarStore& CalendarStore::shared() {
    if (CalendarStore* s = g_shared.load()) return *s;
    static VdirCalendarStore vdir;
    return vdir;
}

void CalendarStore::setShared(CalendarStore* store) { g_shared.store(store); }

size_t qHash(const EventCalendar& v, size_t seed) {
    return qHashMulti(seed, v.calendarIdentifier, v.title, static_cast<int>(v.type));
}

size_t qHash(const CalendarEvent& v, size_t seed) {
    seed = qHashMulti(seed, v.startDate, v.endDate, v.isAllDay, v.hasAttendees);
    seed = hashOptional(v.eventIdentifier, seed);
    seed = hashOptional(v.title, seed);
    seed = hashOptional(v.calendar, seed);
    seed = hashOptional(v.location, seed);
    seed = hashOptional(v.url, seed);
    return hashOptional(v.notes, seed);
}

}  // namespace morvelle::platform
