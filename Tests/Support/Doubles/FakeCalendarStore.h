#pragma once

#include "Platform/Calendar/CalendarStore.h"

#include <QStringList>

#include <utility>

namespace morvelle::platform {

// An in-memory calendar store that tests drive: they set the status, answer access requests
// when they choose, add events and calendars, make saves fail and post change signals.
class FakeCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    using CalendarStore::CalendarStore;

    CalendarAuthorizationStatus status = CalendarAuthorizationStatus::FullAccess;
    QList<CalendarEvent> storedEvents;
    QList<EventCalendar> storedCalendars;
    std::optional<EventCalendar> defaultCalendar;
    bool saveFails = false;
    // Saved events get this identifier followed by a counter; empty: the store gives none.
    QString identifierPrefix = QStringLiteral("fake-");

    QList<NewCalendarEvent> saved;
    int requestCount = 0;
    int eventQueries = 0;
    QList<std::pair<Instant, Instant>> queriedWindows;

    CalendarAuthorizationStatus authorizationStatus() const override { return status; }

    void requestFullAccessToEvents(std::function<void(bool granted)> completion) override {
        ++requestCount;
        m_pending.append(std::move(completion));
    }

    // Answers every waiting request as the user would; the status follows the answer.
    void answerRequests(bool granted) {
        status = granted ? CalendarAuthorizationStatus::FullAccess : CalendarAuthorizationStatus::Denied;
        runPending(granted);
    }
    // Answers every waiting request with an error: the status stays as it is.
    void failRequests() { runPending(false); }
    int pendingRequests() const { return static_cast<int>(m_pending.size()); }

    QList<CalendarEvent> events(Instant start, Instant end) override {
        ++eventQueries;
        queriedWindows.append({start, end});
        QList<CalendarEvent> out;
        for (const CalendarEvent& e : storedEvents)
            if (overlapsWindow(e.startDate, e.endDate, start, end)) out.append(e);
        return out;
    }

    QList<EventCalendar> calendars() override { return storedCalendars; }
    std::optional<EventCalendar> defaultCalendarForNewEvents() override { return defaultCalendar; }

    std::optional<QString> saveEvent(const NewCalendarEvent& event) override {
        if (saveFails || !event.calendar) return std::nullopt;
        saved.append(event);
        if (identifierPrefix.isEmpty()) return std::nullopt;
        return identifierPrefix + QString::number(saved.size());
    }

    void emitChanged() { emit changed(); }

private:
    void runPending(bool granted) {
        const auto pending = std::exchange(m_pending, {});
        for (const auto& completion : pending) completion(granted);
    }

    QList<std::function<void(bool)>> m_pending;
};

}  // namespace morvelle::platform
