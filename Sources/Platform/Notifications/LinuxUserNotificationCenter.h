#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Platform/Notifications/UserNotificationCenter.h"

#include <QDBusConnection>

#include <deque>
#include <map>
#include <memory>

namespace morvelle::platform {

// The desktop's notification service (org.freedesktop.Notifications on the session bus) shows
// notifications but keeps no schedule, so pending requests live in a NotificationScheduler of our
// own. There is no notification permission on the desktop: the status is always authorised.
// Without a notification service, delivery fails silently.
class LinuxUserNotificationCenter final : public UserNotificationCenter {
    Q_OBJECT
public:
    explicit LinuxUserNotificationCenter(QObject* parent = nullptr);
    LinuxUserNotificationCenter(const QString& storePath, const QDBusConnection& bus, Runtime& runtime,
                                QObject* parent = nullptr);
    ~LinuxUserNotificationCenter() override;

    void getNotificationSettings(std::function<void(NotificationSettings)> completion) override;
    void requestAuthorization(int options, std::function<void(bool granted)> completion) override;
    void getPendingNotificationRequests(std::function<void(QList<NotificationRequest>)> completion) override;
    void removePendingNotificationRequests(const QStringList& identifiers) override;
    void add(const NotificationRequest& request) override;

    // The next fire of a pending request.
    std::optional<Instant> nextFireDate(const QString& identifier) const;

    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    // & < > escaped, for a service that reads the body as markup.
    static QString escapeBodyMarkup(const QString& body);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);
    void onPrepareForSleep(bool sleeping);

private:
    void deliver(const NotificationRequest& request);
    void notify(const NotificationRequest& request, bool withSound, const QStringList& capabilities);

    struct Shown {
        QString identifier;
        QVariantMap userInfo;
    };

    Runtime& m_runtime;
    QDBusConnection m_bus;
    std::unique_ptr<NotificationScheduler> m_scheduler;
    // Notifications on screen by the service's id, so a tap finds its request; the oldest go first.
    std::map<uint, Shown> m_shown;
    std::deque<uint> m_shownOrder;
};

}  // namespace morvelle::platform
