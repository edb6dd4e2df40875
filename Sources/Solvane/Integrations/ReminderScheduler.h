#pragma once

#include "Foundation/Instant.h"
#include "Platform/Notifications/UserNotificationCenter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace morvelle {

// Todo reminders and meeting alerts as requests of the notification centre, whose pending
// requests are the only record of them. Main thread only. Every schedule, cancel and sync runs
// in call order, one after the other, behind the permission step.
class ReminderScheduler {
public:
    // A meeting that gets an alert 15 minutes before it starts.
    struct MeetingAlert {
        QString id;
        QString title;
        Instant start = 0;
        std::optional<QUrl> joinURL;
        bool operator==(const MeetingAlert&) const = default;
    };

    static inline const QString kTodoPrefix = QStringLiteral("todo-");
    static inline const QString kMeetingPrefix = QStringLiteral("meeting-");
    static inline const QString kJoinURLKey = QStringLiteral("joinURL");
    static constexpr double kAlertLead = 900;

    // Replaces the todo's pending reminder; repeatRule "daily", "weekly", "monthly", else once.
    static void schedule(const QUuid& todoID, const QString& text, Instant at,
                         const std::optional<QString>& repeatRule);
    static void cancel(const QUuid& todoID);
    // Makes the pending meeting alerts those of the list; with several syncs waiting, only the
    // newest list is applied.
    static void syncMeetingAlerts(const QList<MeetingAlert>& alerts);

    // "todo-" + the upper-case 36-character UUID.
    static QString todoIdentifier(const QUuid& todoID);
    // The request of a todo reminder, its components in the current time zone.
    static platform::NotificationRequest reminderRequest(const QUuid& todoID, const QString& text, Instant at,
                                                         const std::optional<QString>& repeatRule);
    // The request of a meeting alert, fired 15 minutes before the start, to the second.
    static platform::NotificationRequest alertRequest(const MeetingAlert& alert);

private:
    friend struct ReminderSequence;
    // Runs the callback on the main queue once the permission step is over, whatever its answer.
    static void ensureAuth(std::function<void()> callback);
};

size_t qHash(const ReminderScheduler::MeetingAlert& alert, size_t seed = 0);

}  // namespace morvelle
