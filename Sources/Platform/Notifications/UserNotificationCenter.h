#pragma once

#include "Platform/Notifications/CalendarTrigger.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace morvelle::platform {

enum class AuthorizationStatus { NotDetermined = 0, Denied = 1, Authorized = 2, Provisional = 3, Ephemeral = 4 };

// What a notification may do, as bits.
enum AuthorizationOption : int { AuthorizationBadge = 1, AuthorizationSound = 2, AuthorizationAlert = 4 };

// How a notification shows while the application runs, as bits.
enum PresentationOption : int {
    PresentationBadge = 1,
    PresentationSound = 2,
    PresentationAlert = 4,
    PresentationList = 8,
    PresentationBanner = 16,
};

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::NotDetermined;
};

struct NotificationContent {
    QString title;
    QString body;
    bool sound = false;  // the default sound
    QVariantMap userInfo;
    bool operator==(const NotificationContent&) const = default;
};

struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    CalendarTrigger trigger;
    bool operator==(const NotificationRequest&) const = default;
};

// A tap on a delivered notification.
struct NotificationResponse {
    QString identifier;
    QVariantMap userInfo;
    QString actionIdentifier;  // "default" for a tap on the notification itself
};

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // Presentation options (bits) for a notification that arrives while the application runs.
    virtual int willPresent(const NotificationRequest& request) = 0;
    virtual void didReceive(const NotificationResponse& response) = 0;
};

// The notification centre: pending requests that fire on their calendar triggers. Callbacks run
// on the main queue after the call has returned. Adding a request with the identifier of a
// pending one replaces it.
class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    explicit UserNotificationCenter(QObject* parent = nullptr);
    ~UserNotificationCenter() override;

    virtual void getNotificationSettings(std::function<void(NotificationSettings)> completion) = 0;
    // Options are AuthorizationOption bits; the completion gets whether it was granted.
    virtual void requestAuthorization(int options, std::function<void(bool granted)> completion) = 0;
    // In the order they were added.
    virtual void getPendingNotificationRequests(std::function<void(QList<NotificationRequest>)> completion) = 0;
    virtual void removePendingNotificationRequests(const QStringList& identifiers) = 0;
    virtual void add(const NotificationRequest& request) = 0;

    // Not owned; absent: every notification shows as a banner with its sound.
    void setDelegate(UserNotificationCenterDelegate* delegate) { m_delegate = delegate; }
    UserNotificationCenterDelegate* delegate() const { return m_delegate; }

    // Unique for the life of the process, unlike addresses, which a later centre may reuse.
    quint64 serial() const { return m_serial; }

    static UserNotificationCenter& current();
    // Replaces the current centre (tests, and main choosing the backend); nullptr restores it.
    static void setCurrent(UserNotificationCenter* centre);

protected:
    int presentationOptions(const NotificationRequest& request) const;

private:
    UserNotificationCenterDelegate* m_delegate = nullptr;
    quint64 m_serial;
};

}  // namespace morvelle::platform
