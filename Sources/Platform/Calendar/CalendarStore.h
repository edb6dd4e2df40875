#pragma once

#include "Foundation/Instant.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace morvelle::platform {

// Access to calendar events. Only FullAccess lets the application read; WriteOnly counts as none.
enum class CalendarAuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    FullAccess = 3,
    WriteOnly = 4,
};

// Kinds of calendars; only Birthday has a meaning for the application.
enum class CalendarType : int {
    Local = 0,
    CalDAV = 1,
    Exchange = 2,
    Subscription = 3,
    Birthday = 4,
};

// One event calendar.
struct EventCalendar {
    QString calendarIdentifier;
    QString title;
    CalendarType type = CalendarType::Local;

    bool operator==(const EventCalendar&) const = default;
};

// One event (one occurrence of a recurring event) as the store returns it.
struct CalendarEvent {
    // Shared by every occurrence of a recurring event; absent when the store gives none.
    std::optional<QString> eventIdentifier;
    std::optional<QString> title;
    Instant startDate = 0;
    Instant endDate = 0;
    bool isAllDay = false;
    std::optional<EventCalendar> calendar;
    bool hasAttendees = false;
    std::optional<QString> location;
    std::optional<QUrl> url;
    std::optional<QString> notes;

    bool operator==(const CalendarEvent&) const = default;
};

// What a new event is made of; saved for this event only.
struct NewCalendarEvent {
    QString title;
    Instant startDate = 0;
    Instant endDate = 0;
    std::optional<EventCalendar> calendar;  // absent: the save fails

    bool operator==(const NewCalendarEvent&) const = default;
};

// Whether an event belongs to the window [start, end): it overlaps it, or, lasting no time at
// all, it happens inside it.
inline bool overlapsWindow(Instant eventStart, Instant eventEnd, Instant start, Instant end) {
    if (eventEnd <= eventStart) return eventStart >= start && eventStart < end;
    return eventStart < end && eventEnd > start;
}

// The system calendar store. Everything is called on the main thread.
class CalendarStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CalendarStore() override;

    virtual CalendarAuthorizationStatus authorizationStatus() const = 0;
    // Asks for full access to events (the system may prompt). The completion runs exactly once,
    // later, possibly on another thread: granted, or false when the request failed.
    virtual void requestFullAccessToEvents(std::function<void(bool granted)> completion) = 0;

    // Events of every calendar overlapping [start, end), recurring events expanded, in the
    // store's order.
    virtual QList<CalendarEvent> events(Instant start, Instant end) = 0;
    // The event calendars, in the store's order.
    virtual QList<EventCalendar> calendars() = 0;
    virtual std::optional<EventCalendar> defaultCalendarForNewEvents() = 0;
    // Saves a new event (this event only); its identifier, or absent when the save failed or the
    // store gives none.
    virtual std::optional<QString> saveEvent(const NewCalendarEvent& event) = 0;

    // The process's store: the vdir backend unless one was installed.
    static CalendarStore& shared();
    // Installs the store shared() answers (main choosing the backend, tests); nullptr restores it.
    static void setShared(CalendarStore* store);

signals:
    // After any change of calendar data, on the main thread.
    void changed();
};

size_t qHash(const EventCalendar& v, size_t seed = 0);
size_t qHash(const CalendarEvent& v, size_t seed = 0);

}  // namespace morvelle::platform
