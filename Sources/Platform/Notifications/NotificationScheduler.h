#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Notifications/UserNotificationCenter.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace morvelle::platform {

// The pending requests of a centre whose desktop service only shows notifications: kept in a
// JSON file (replaced atomically on every change) so they survive a restart, and fired on the
// runtime's clock. One main-queue timer waits for the earliest fire, never longer than 30 s, so
// a clock change or a suspend delays a reminder by at most that; one missed while the process
// did not run fires at the next start. A damaged file keeps the requests that still read and is
// copied once to its ".bak" before the first save replaces it.
class NotificationScheduler {
public:
    using Deliver = std::function<void(const NotificationRequest&)>;

    NotificationScheduler(QString path, Runtime& runtime, Deliver deliver);
    ~NotificationScheduler();
    NotificationScheduler(const NotificationScheduler&) = delete;
    NotificationScheduler& operator=(const NotificationScheduler&) = delete;

    // $XDG_DATA_HOME/morvelle/pending-notifications.json
    static QString defaultPath();
    static constexpr double kMaxWait = 30;

    QList<NotificationRequest> pending() const;
    // Replaces a pending request with the same identifier (the new one goes last; an equal one
    // stays where it is); a trigger that will never fire is dropped.
    void add(const NotificationRequest& request);
    void remove(const QStringList& identifiers);
    // Delivers every due request, then arms the timer again (also after a resume from suspend).
    void check();
    // The next fire of a pending request.
    std::optional<Instant> nextFireDate(const QString& identifier) const;

private:
    struct Entry {
        NotificationRequest request;
        Instant anchor;               // the next fire is the first match after this instant
        std::optional<Instant> next;  // cached by add() and check()
    };

    void load();
    void save();
    void arm();

    QString m_path;
    Runtime& m_runtime;
    Deliver m_deliver;
    QList<Entry> m_entries;
    Cancellable m_timer;
    QString m_zone;  // the zone and time of the last computation of the fire dates
    Instant m_lastCheck = 0;
    bool m_keepBeforeSave = false;  // the file held something that did not read
};

}  // namespace morvelle::platform
