/*
 * Moves requests from pending to delivered through fire(), and hands a delivered one to the
 * delegate through tap(). The overridden calls enter the log before they act, while the helpers
 * for tests leave it alone. Completions are posted to the main queue, so with a manual runtime
 * they wait until the test runs it.
 */
#include "Support/Doubles/FakeUserNotificationCenter.h"

namespace morvelle::platform {

FakeUserNotificationCenter::FakeUserNotificationCenter(Runtime& runtime, QObject* parent)
    : UserNotificationCenter(parent), m_runtime(runtime) {}

void FakeUserNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completion) {
    m_calls.append({CallKind::GetSettings, {}, 0});
    // The status is copied at the call, so a change made before the completion runs does not reach
    // it.
    m_runtime.main().async([completion = std::move(completion), s = status] { completion(NotificationSettings{s}); });
}

void FakeUserNotificationCenter::requestAuthorization(int options, std::function<void(bool)> completion) {
    m_calls.append({CallKind::RequestAuthorization, {}, options});
    // Nothing is posted yet: the completion waits here for answerPrompt().
    m_prompts.append(std::move(completion));
}

void FakeUserNotificationCenter::answerPrompt(bool granted) {
    status = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    // Taking the list empties it first, so a second answer cannot call the same completions again.
    // Requests that piled up all get this one answer.
    const auto prompts = std::exchange(m_prompts, {});
    for (const auto& completion : prompts) m_runtime.main().async([completion, granted] { completion(granted); });
}

void FakeUserNotificationCenter::getPendingNotificationRequests(
    std::function<void(QList<NotificationRequest>)> completion) {
    m_calls.append({CallKind::GetPending, {}, 0});
    m_runtime.main().async([completion = std::move(completion), pending = m_pending] { completion(pending); });
}

void FakeUserNotificationCenter::removePendingNotificationRequests(const QStringList& identifiers) {
    m_calls.append({CallKind::Remove, identifiers, 0});
    m_pending.removeIf([&](const NotificationRequest& r) { return identifiers.contains(r.identifier); });
}

void FakeUserNotificationCenter::add(const NotificationRequest& request) {
    m_calls.append({CallKind::Add, {request.identifier}, 0});
    // A request with a pending identifier replaces the old one and goes last: A, B and then A
    // again leaves B, A.
    m_pending.removeIf([&](const NotificationRequest& r) { return r.identifier == request.identifier; });
    m_pending.append(request);
}

QList<QStringList> FakeUserNotificationCenter::removalCalls() const {
    QList<QStringList> out;
    for (const Call& c : m_calls)
        if (c.kind == CallKind::Remove) out.append(c.identifiers);
    return out;
}

int FakeUserNotificationCenter::count(CallKind kind) const {
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.kind == kind; }));
}

QStringList FakeUserNotificationCenter::pendingIdentifiers() const {
    QStringList out;
    for (const NotificationRequest& r : m_pending) out.append(r.identifier);
    return out;
}

std::optional<NotificationRequest> FakeUserNotificationCenter::pendingRequest(const QString& identifier) const {
    for (const NotificationRequest& r : m_pending)
        if (r.identifier == identifier) return r;
    return std::nullopt;
}

bool FakeUserNotificationCenter::fire(const QString& identifier) {
    // A copy, so it stays usable after the removal below.
    const auto request = pendingRequest(identifier);
    if (!request) return false;
    if (!request->trigger.repeats)
        m_pending.removeIf([&](const NotificationRequest& r) { return r.identifier == identifier; });
    presentationOptions(*request);
    m_delivered.append(*request);
    return true;
}

bool FakeUserNotificationCenter::tap(const QString& identifier, const QString& actionIdentifier) {
    // Searches from the newest, since a repeating request can be delivered several times under one
    // identifier.
    for (auto it = m_delivered.crbegin(); it != m_delivered.crend(); ++it) {
        if (it->identifier != identifier) continue;
        // Without a delegate the tap still returns true: the result says that the notification was
        // found.
        if (UserNotificationCenterDelegate* d = delegate())
            d->didReceive(NotificationResponse{it->identifier, it->content.userInfo, actionIdentifier});
        return true;
    }
    return false;
}

}  // namespace morvelle::platform
