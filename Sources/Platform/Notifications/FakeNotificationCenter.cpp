/*
 * Plays the notification center in memory, with no timers: requests wait in m_pending until fire
 * delivers them, and tap answers a delivered one through the delegate. The calls made on it are
 * logged in m_calls for removalCalls and count to read. Completions are posted to the runtime's
 * main queue, so a caller sees them only after that queue has run.
 */
#include "Platform/Notifications/FakeNotificationCenter.h"

namespace morvelle::platform {

FakeNotificationCenter::FakeNotificationCenter(Runtime& runtime, QObject* parent)
    : NotificationCenter(parent), m_runtime(runtime) {}

void FakeNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completion) {
    m_calls.append({CallKind::GetSettings, {}, 0});
    // The status is captured now, so an answerPrompt that comes before the completion runs does
    // not alter this reply.
    m_runtime.main().async([completion = std::move(completion), s = status] { completion(NotificationSettings{s}); });
}

// Nothing is answered here; the completion waits until answerPrompt is called.
void FakeNotificationCenter::requestAuthorization(int options, std::function<void(bool)> completion) {
    m_calls.append({CallKind::RequestAuthorization, {}, options});
    m_prompts.append(std::move(completion));
}

// One answer settles all waiting prompts, and the status is set before their completions are
// posted. With no prompt waiting, only the status changes.
void FakeNotificationCenter::answerPrompt(bool granted) {
    status = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    // Emptying the list first means each completion is answered once, and a later request waits
    // for the next answer.
    const auto prompts = std::exchange(m_prompts, {});
    for (const auto& completion : prompts) m_runtime.main().async([completion, granted] { completion(granted); });
}

void FakeNotificationCenter::getPendingNotificationRequests(
    std::function<void(QList<NotificationRequest>)> completion) {
    m_calls.append({CallKind::GetPending, {}, 0});
    m_runtime.main().async([completion = std::move(completion), pending = m_pending] { completion(pending); });
}

// The call is logged even when no identifier matches.
void FakeNotificationCenter::removePendingNotificationRequests(const QStringList& identifiers) {
    m_calls.append({CallKind::Remove, identifiers, 0});
    m_pending.removeIf([&](const NotificationRequest& r) { return identifiers.contains(r.identifier); });
}

// Keeps at most one pending request per identifier. A replacement moves to the end: adding a, b
// and a again leaves b, a.
void FakeNotificationCenter::add(const NotificationRequest& request) {
    m_calls.append({CallKind::Add, {request.identifier}, 0});
    m_pending.removeIf([&](const NotificationRequest& r) { return r.identifier == request.identifier; });
    m_pending.append(request);
}

// Keeps one list per call, so removing two identifiers together differs from removing them one by
// one.
QList<QStringList> FakeNotificationCenter::removalCalls() const {
    QList<QStringList> out;
    for (const Call& c : m_calls)
        if (c.kind == CallKind::Remove) out.append(c.identifiers);
    return out;
}

int FakeNotificationCenter::count(CallKind kind) const {
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.kind == kind; }));
}

QStringList FakeNotificationCenter::pendingIdentifiers() const {
    QStringList out;
    for (const NotificationRequest& r : m_pending) out.append(r.identifier);
    return out;
}

std::optional<NotificationRequest> FakeNotificationCenter::pendingRequest(const QString& identifier) const {
    for (const NotificationRequest& r : m_pending)
        if (r.identifier == identifier) return r;
    return std::nullopt;
}

bool FakeNotificationCenter::fire(const QString& identifier) {
    // This is a copy, so it stays usable after the pending entry is removed below. A repeating
    // request stays pending and can be fired again.
    const auto request = pendingRequest(identifier);
    if (!request) return false;
    if (!request->trigger.repeats)
        m_pending.removeIf([&](const NotificationRequest& r) { return r.identifier == identifier; });
    // The returned options are not used: the request counts as delivered whatever they are.
    presentationOptions(*request);
    m_delivered.append(*request);
    return true;
}

bool FakeNotificationCenter::tap(const QString& identifier, const QString& actionIdentifier) {
    // Searches from the newest delivery, which matters when a repeating request was delivered
    // several times. The entry stays, so it can be tapped again; the result is true even without a
    // delegate.
    for (auto it = m_delivered.crbegin(); it != m_delivered.crend(); ++it) {
        if (it->identifier != identifier) continue;
        if (NotificationCenterDelegate* d = delegate())
            d->didReceive(NotificationResponse{it->identifier, it->content.userInfo, actionIdentifier});
        return true;
    }
    return false;
}

}  // namespace morvelle::platform
