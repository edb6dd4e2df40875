#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "MorvelleCore/Briefs/BriefingProvider.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the notch view model drives, seen from the view model: the two stores, the calendar
// gateway, the folder provider and the two switches of the meeting watcher and now playing.
// The composition root adapts the real objects to these; tests drive small fakes.
namespace morvelle {

// The fields of a todo that the view model reads.
struct NotchTodo {
    QString text;
    bool done = false;
    std::optional<bool> prio;
    std::optional<QString> sourceItemKey;
    std::optional<Instant> remindAt;
    std::optional<QString> remindRepeat;
};

// The todo store (todos.json).
class NotchTodoStore {
public:
    virtual ~NotchTodoStore() = default;
    // The store object the views bind to.
    virtual QObject* object() = 0;
    virtual void ingest(const Briefing& brief) = 0;
    virtual void importCalendarTodos(const QStringList& titles) = 0;
    // In the store's order.
    virtual QList<NotchTodo> todos() const = 0;
    virtual bool isDismissed(const QString& title) const = 0;
    // Called with the changed todo after the user flagged or unflagged it.
    virtual void setOnPrioChanged(std::function<void(const NotchTodo&)> callback) = 0;
    // Called on the main thread at each change signal of the store (it signals before a change).
    virtual void observeChanges(std::function<void()> callback) = 0;
};

// The item flag store (itemflags.json, feedback.json).
class NotchFlagStore {
public:
    virtual ~NotchFlagStore() = default;
    virtual QObject* object() = 0;
    virtual bool isPrio(const QString& key) const = 0;
    virtual bool isCleared(const QString& key) const = 0;
    virtual void setPrio(const QString& key, const QString& text, bool on) = 0;
    virtual void refreshPrioReferences(const QStringList& texts) = 0;
    virtual void updateUntouched(const QStringList& texts) = 0;
    virtual void updateReminders(const QStringList& lines) = 0;
    virtual void observeChanges(std::function<void()> callback) = 0;
};

// The one gateway to the calendar (shared for the process).
class NotchCalendar {
public:
    virtual ~NotchCalendar() = default;
    // Answers on the main thread, later: true when full access is held (asking the user if never decided).
    virtual void ensureAccess(std::function<void(bool granted)> completion) = 0;
    // The calendar-only brief of today.
    virtual std::optional<Briefing> todayBriefing() = 0;
    virtual QStringList todayCalendarTodoTitles() = 0;
    virtual QStringList todayEventTitles() = 0;
    // Replaces the callback run on every calendar change.
    virtual void setOnChange(std::function<void()> callback) = 0;
    virtual void setIsDismissedTodo(std::function<bool(const QString& title)> test) = 0;
};

struct NotchServices {
    // The briefings folder in force, read afresh at every call.
    std::function<QString()> currentDirectory;
    // Deletes dated briefs older than keepDays in the folder.
    std::function<void(const QString& folder, int keepDays)> cleanupOldBriefings;
    std::function<std::unique_ptr<BriefingProvider>(const QString& folder)> makeProvider;
    std::function<std::unique_ptr<NotchTodoStore>(const QString& folder)> openTodoStore;
    std::function<std::unique_ptr<NotchFlagStore>(const QString& folder)> openFlagStore;
    // Shared for the process; not owned.
    NotchCalendar* calendar = nullptr;
    // A meeting refresh that may ask for calendar access (the meeting watcher's setActive(true)).
    std::function<void()> refreshMeetings;
    // Media polling on while the notch is open.
    std::function<void(bool active)> setMediaActive;
};

}  // namespace morvelle
