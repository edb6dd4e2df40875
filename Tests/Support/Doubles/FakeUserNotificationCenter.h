#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Notifications/UserNotificationCenter.h"

#include <optional>

namespace morvelle::platform {

// An in-memory centre for tests: a status to set, a permission prompt that the test answers,
// a log of every call, and firing and tapping on demand. Completions run on the runtime's main
// queue, as the real centre's do.
class FakeUserNotificationCenter final : public UserNotificationCenter {
    Q_OBJECT
public:
    explicit FakeUserNotificationCenter(Runtime& runtime = Runtime::shared(), QObject* parent = nullptr);

    enum class CallKind { GetSettings, RequestAuthorization, GetPending, Remove, Add };
    struct Call {
        CallKind kind;
        QStringList identifiers;  // Remove: the identifiers; Add: the request's
        int options = 0;          // RequestAuthorization
    };

    void getNotificationSettings(std::function<void(NotificationSettings)> completion) override;
    void requestAuthorization(int options, std::function<void(bool granted)> completion) override;
    void getPendingNotificationRequests(std::function<void(QList<NotificationRequest>)> completion) override;
    void removePendingNotificationRequests(const QStringList& identifiers) override;
    void add(const NotificationRequest& request) override;

    AuthorizationStatus status = AuthorizationStatus::NotDetermined;

    // A permission prompt waits until the test answers it; the answer decides the status.
    bool isPromptShowing() const { return !m_prompts.isEmpty(); }
    void answerPrompt(bool granted);

    const QList<Call>& calls() const { return m_calls; }
    QList<QStringList> removalCalls() const;
    int count(CallKind kind) const;
    void clearCalls() { m_calls.clear(); }

    // The pending requests, read without logging a call.
    const QList<NotificationRequest>& pending() const { return m_pending; }
    QStringList pendingIdentifiers() const;
    std::optional<NotificationRequest> pendingRequest(const QString& identifier) const;

    // Delivers a pending request now (it stays pending when it repeats); false when there is none.
    bool fire(const QString& identifier);
    const QList<NotificationRequest>& delivered() const { return m_delivered; }
    // Taps the newest delivered notification with this identifier; false when there is none.
    bool tap(const QString& identifier, const QString& actionIdentifier = QStringLiteral("default"));

private:
    Runtime& m_runtime;
    QList<Call> m_calls;
    QList<NotificationRequest> m_pending;
    QList<NotificationRequest> m_delivered;
    QList<std::function<void(bool)>> m_prompts;
};

}  // namespace morvelle::platform
