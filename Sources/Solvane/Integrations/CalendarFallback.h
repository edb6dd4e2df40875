#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "Platform/Calendar/CalendarStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace morvelle {

// The application's one gateway to the calendar: access, events added from todos, which events
// are todos rather than meetings, today's titles and the calendar-only brief for days without a
// brief. Everything runs on the main thread.
class CalendarFallback : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool authorized READ authorized NOTIFY authorizedChanged)
public:
    // Over the given store (not owned; it outlives this object).
    explicit CalendarFallback(platform::CalendarStore& store, QObject* parent = nullptr);
    ~CalendarFallback() override;

    // The single instance, over CalendarStore::shared(), made on first use.
    static CalendarFallback& shared();
    // Installs the instance shared() answers (tests); nullptr restores the process's own.
    static void setShared(CalendarFallback* fallback);

    platform::CalendarStore& store() const { return m_store; }
    // True while full access to events is held; follows every ensureAccess().
    bool authorized() const { return m_authorized; }

    // Run on the main thread, as a task of its own, after every change of the calendar store.
    std::function<void()> onChange;
    // True when the user dismissed the calendar todo of that title: it no longer routes.
    std::function<bool(const QString& title)> isDismissedTodo;

    // Whether full access is held, asking the user when it was never decided. Sets authorized,
    // then runs the completion on the main queue as a task of its own (never inside this call).
    void ensureAccess(std::function<void(bool granted)> completion = {});

    // A new event in the default calendar; end = start + duration above 60 s, else one hour.
    // Its identifier, or absent without access or when the save fails.
    std::optional<QString> addEvent(const QString& title, Instant start, double duration);

    // Today's events of all calendars (current calendar and zone), unsorted.
    QList<platform::CalendarEvent> todayEvents() const;
    // Whether the event belongs on the todo list instead of the schedule.
    bool routesToTodos(const platform::CalendarEvent& event) const;
    // Titles of all of today's events with a title, trimmed of blanks.
    QStringList todayEventTitles() const;
    // The same over today's events that route to the todo list.
    QStringList todayCalendarTodoTitles() const;
    // The calendar-only brief for today, or absent without access.
    std::optional<Briefing> todayBriefing() const;
    // The event calendars sorted by title (localised, case-insensitive, stable); empty without access.
    QList<platform::EventCalendar> allCalendars() const;

signals:
    void authorizedChanged();

private:
    static bool isTasksTitledCalendar(const std::optional<platform::EventCalendar>& calendar);
    static bool looksLikeTodo(const platform::CalendarEvent& event);
    // Start of the current day and the start of the next, by calendar arithmetic.
    static std::optional<std::pair<Instant, Instant>> todayWindow();
    void setAuthorized(bool value);
    QStringList titles(bool routedOnly) const;

    platform::CalendarStore& m_store;
    bool m_authorized = false;
};

}  // namespace morvelle
