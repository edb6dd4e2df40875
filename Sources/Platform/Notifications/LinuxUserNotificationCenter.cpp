/*
 * Shows notifications through the desktop's notification service on D-Bus and reports taps to the
 * delegate. The scheduler holds pending requests and calls deliver for a due one; deliver asks the
 * service for its capabilities, and notify then sends the request in a form that fits them. The id
 * in the service's reply ties the shown notification to its request in m_shown, where
 * onActionInvoked looks it up. m_shown and m_shownOrder must hold the same ids, so they are
 * changed together.
 */
#include "Platform/Notifications/LinuxUserNotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace morvelle::platform {

namespace {
const QString kAppName = QStringLiteral("Morvelle");
const QString kDefaultAction = QStringLiteral("default");
constexpr int kCallTimeoutMs = 5000;
// Taps are answered for this many of the newest notifications.
constexpr size_t kMaxShown = 256;
}  // namespace

LinuxUserNotificationCenter::LinuxUserNotificationCenter(QObject* parent)
    : LinuxUserNotificationCenter(NotificationScheduler::defaultPath(), QDBusConnection::sessionBus(),
                                  Runtime::shared(), parent) {
    // A resume from suspend fires what fell due meanwhile at once, rather than at the next 30 s check.
    QDBusConnection system = QDBusConnection::systemBus();
    // The sleep signal comes over the system bus, while notifications use the session bus. Without
    // a system bus the center works on, only without the check at resume.
    if (system.isConnected())
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(onPrepareForSleep(bool)));
}

LinuxUserNotificationCenter::LinuxUserNotificationCenter(const QString& storePath, const QDBusConnection& bus,
                                                         Runtime& runtime, QObject* parent)
    : UserNotificationCenter(parent), m_runtime(runtime), m_bus(bus) {
    // The callback holds a bare this, which relies on the scheduler being owned by this object.
    m_scheduler = std::make_unique<NotificationScheduler>(storePath, runtime,
                                                          [this](const NotificationRequest& r) { deliver(r); });
    if (m_bus.isConnected()) {
        // Bound to the service name, so only its owner's signals arrive.
        m_bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                      QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                      QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    }
}

LinuxUserNotificationCenter::~LinuxUserNotificationCenter() = default;

// Reports Authorized without asking anyone, in step with requestAuthorization, which grants
// whatever options it is given.
void LinuxUserNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completion) {
    m_runtime.main().async(
        [completion = std::move(completion)] { completion(NotificationSettings{AuthorizationStatus::Authorized}); });
}

void LinuxUserNotificationCenter::requestAuthorization(int, std::function<void(bool)> completion) {
    m_runtime.main().async([completion = std::move(completion)] { completion(true); });
}

void LinuxUserNotificationCenter::getPendingNotificationRequests(
    std::function<void(QList<NotificationRequest>)> completion) {
    // The pending list is taken now, so requests added or removed before the completion runs do
    // not show in it.
    m_runtime.main().async(
        [completion = std::move(completion), pending = m_scheduler->pending()] { completion(pending); });
}

void LinuxUserNotificationCenter::removePendingNotificationRequests(const QStringList& identifiers) {
    m_scheduler->remove(identifiers);
}

void LinuxUserNotificationCenter::add(const NotificationRequest& request) {
    m_scheduler->add(request);
}

std::optional<Instant> LinuxUserNotificationCenter::nextFireDate(const QString& identifier) const {
    return m_scheduler->nextFireDate(identifier);
}

// The ampersand must be replaced first. Otherwise the &lt; made from a less-than sign would have
// its own ampersand replaced and end up as &amp;lt;, which the user would see as stray characters.
QString LinuxUserNotificationCenter::escapeBodyMarkup(const QString& body) {
    QString out = body;
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

void LinuxUserNotificationCenter::deliver(const NotificationRequest& request) {
    const int options = presentationOptions(request);
    // At least one visible form is needed; a request allowed only a sound shows and plays nothing.
    if (!(options & (PresentationBanner | PresentationAlert | PresentationList))) return;
    if (!m_bus.isConnected()) return;
    // Sound needs both the request and the presentation options to ask for it.
    const bool withSound = request.content.sound && (options & PresentationSound);
    // Asked every time: the service may have been replaced since the last notification.
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    // The request is captured by value because the reply comes after deliver has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, withSound](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // No service (or a broken one): nothing is shown, silently.
        if (reply.isError()) return;
        notify(request, withSound, reply.value());
    });
}

void LinuxUserNotificationCenter::notify(const NotificationRequest& request, bool withSound,
                                         const QStringList& capabilities) {
    // A service without body-markup shows the body as it stands, so escaping there would put
    // entities on the screen. The title is sent as it is, since the protocol treats it as plain
    // text.
    const QString body = capabilities.contains(QStringLiteral("body-markup")) ? escapeBodyMarkup(request.content.body)
                                                                              : request.content.body;
    QVariantMap hints;
    // One of the two hints is always sent: without suppress-sound, a service could play a sound of
    // its own for a silent request.
    if (withSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    // In protocol order: application name, 0 to replace no earlier notification, no icon, title,
    // body, actions as key and label pairs, hints, and -1 to leave the expiry to the service. The
    // "default" key stands for a click on the notification itself.
    call << kAppName << uint(0) << QString() << request.content.title << body
         << QStringList{kDefaultAction, QStringLiteral("Open")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    const Shown shown{request.identifier, request.content.userInfo};
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, shown](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) return;
        // The id is chosen by the service and known only from this reply, so nothing can be
        // recorded before it.
        const uint id = reply.value();
        // An id enters the order list only when it is new to the map. If the service hands out an
        // id again, its entry is overwritten and keeps its old place, so the list never holds an
        // id twice.
        if (m_shown.insert_or_assign(id, shown).second) m_shownOrder.push_back(id);
        // The 257th notification pushes out the oldest, and a later tap on that one is ignored.
        while (m_shownOrder.size() > kMaxShown) {
            m_shown.erase(m_shownOrder.front());
            m_shownOrder.pop_front();
        }
    });
}

void LinuxUserNotificationCenter::onActionInvoked(uint id, const QString& actionKey) {
    if (actionKey != kDefaultAction) return;
    // The service can signal ids that belong to other programs' notifications; only those recorded
    // in m_shown are answered. The entry stays until the notification closes or is pushed out.
    const auto it = m_shown.find(id);
    if (it == m_shown.end()) return;
    const NotificationResponse response{it->second.identifier, it->second.userInfo, actionKey};
    if (UserNotificationCenterDelegate* d = delegate()) d->didReceive(response);
}

// The reason for closing is ignored. An unknown id returns early, and a known one leaves both
// containers so that they stay in step.
void LinuxUserNotificationCenter::onNotificationClosed(uint id, uint) {
    if (m_shown.erase(id) == 0) return;
    std::erase(m_shownOrder, id);
}

void LinuxUserNotificationCenter::onPrepareForSleep(bool sleeping) {
    // The signal comes with true before sleep and false after waking; only the second calls for a
    // check.
    if (!sleeping) m_scheduler->check();
}

}  // namespace morvelle::platform
