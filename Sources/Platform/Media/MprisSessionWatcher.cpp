/*
 * Keeps an in-memory table of the player names that have an owner on the session bus, so queries
 * are answered without a bus call. Names enter and leave through onNameOwnerChanged, called by the
 * bus signal and, for names already there at startup, by follow. Browser sessions also get a
 * playback status, first from readPlaybackStatus and then from onPropertiesChanged. Bus calls are
 * asynchronous, so a reply can arrive after the table has moved on and is checked against it
 * before use.
 */
#include "Platform/Media/MprisSessionWatcher.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace morvelle::platform {

namespace {
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString playbackStatusKey = QStringLiteral("PlaybackStatus");

// A map nested in a D-Bus message arrives still packed as a QDBusArgument, which QVariant::toMap
// would turn into an empty map, so it is unpacked with qdbus_cast. A variant that already holds a
// map takes the second path.
QVariantMap toMap(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}
}  // namespace

MprisSessionWatcher::MprisSessionWatcher(QDBusConnection bus, MprisNames names, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_names(std::move(names)) {
    // Without a bus the table stays empty: isRunning answers false and processes gives an empty
    // list, not an absent one.
    if (!m_bus.isConnected()) return;
    // Subscribe before listing, so that no change between the two is missed.
    m_bus.connect(busService, busPath, busService, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    // The empty service name accepts this signal from any sender; onPropertiesChanged then keeps
    // only those sent by the owner of a known browser session.
    m_bus.connect(QString(), MprisNames::objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QDBusMessage)));

    const QDBusMessage list =
        QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QStringList> reply = *call;
        call->deleteLater();
        // If listing fails, names that gain an owner later are still picked up by the signal.
        if (reply.isError()) return;
        for (const QString& name : reply.value())
            if (isWatched(name)) follow(name);
    });
}

bool MprisSessionWatcher::isRunning(const QString& bundleIdentifier) const {
    if (bundleIdentifier == MprisNames::spotifyBundle) return m_sessions.count(m_names.spotify) > 0;
    if (bundleIdentifier == MprisNames::browserBundle) {
        for (const auto& [name, session] : m_sessions)
            if (m_names.isBrowserSession(name)) return true;
    }
    return false;
}

// Gives one entry per browser session, so one session "Playing" and another "Paused" give two
// entries, with runningOutput true and false. Spotify is never listed here, and the result is
// never absent.
std::optional<QList<AudioProcessList::Process>> MprisSessionWatcher::processes() const {
    QList<Process> list;
    for (const auto& [name, session] : m_sessions) {
        if (!m_names.isBrowserSession(name)) continue;
        Process process{MprisNames::browserBundle, std::nullopt};
        if (session.playbackStatus) process.runningOutput = *session.playbackStatus == QStringLiteral("Playing");
        list.append(process);
    }
    return list;
}

bool MprisSessionWatcher::isWatched(const QString& name) const {
    return name == m_names.spotify || m_names.isBrowserSession(name);
}

// Takes a name on only once its owner is confirmed: a name that vanished meanwhile answers an error.
void MprisSessionWatcher::follow(const QString& name) {
    // ListNames gives names without owners, and the owner is needed to match later signals to a
    // session.
    QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetNameOwner"));
    ask << name;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QString> reply = *call;
        call->deleteLater();
        if (reply.isError() || reply.value().isEmpty()) return;
        // Takes the same path as the signal. If the signal has already recorded this owner, the
        // call changes nothing.
        onNameOwnerChanged(name, QString(), reply.value());
    });
}

// An empty newOwner means the name was given up. A new owner replaces the whole session, because
// the old status belonged to another connection: a name passing from ":1.5" to ":1.9" starts again
// with an unknown status.
void MprisSessionWatcher::onNameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (!isWatched(name)) return;
    if (newOwner.isEmpty()) {
        if (m_sessions.erase(name) > 0) emit changed();
        return;
    }
    auto it = m_sessions.find(name);
    // The signal and follow can both report the same owner; without this return the second report
    // would wipe a status already read.
    if (it != m_sessions.end() && it->second.owner == newOwner) return;
    m_sessions[name] = Session{newOwner, std::nullopt};
    // For Spotify only ownership counts, so its status is not read.
    if (m_names.isBrowserSession(name)) readPlaybackStatus(name, newOwner);
    emit changed();
}

void MprisSessionWatcher::readPlaybackStatus(const QString& name, const QString& owner) {
    QDBusMessage ask =
        QDBusMessage::createMethodCall(name, MprisNames::objectPath, propertiesInterface, QStringLiteral("Get"));
    ask << MprisNames::playerInterface << playbackStatusKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name, owner](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        call->deleteLater();
        // Looked up again because the session may have gone, or changed owner, while the call was
        // under way; a late answer must not be stored for the new owner.
        auto it = m_sessions.find(name);
        if (reply.isError() || it == m_sessions.end() || it->second.owner != owner) return;
        it->second.playbackStatus = reply.value().variant().toString();
        emit changed();
    });
}

void MprisSessionWatcher::onPropertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || args.at(0).toString() != MprisNames::playerInterface) return;
    const QVariantMap changedProperties = toMap(args.at(1));
    // Names listed as invalidated have changed without their new value being sent, so the status
    // must then be asked for.
    const QStringList invalidated = args.size() > 2 ? args.at(2).toStringList() : QStringList();
    for (auto& [name, session] : m_sessions) {
        // A signal carries the sender's unique name, such as ":1.42", not its well-known name,
        // hence the comparison with owner. The loop goes on after a match because one connection
        // can own several names.
        if (session.owner != message.service() || !m_names.isBrowserSession(name)) continue;
        if (changedProperties.contains(playbackStatusKey)) {
            session.playbackStatus = changedProperties.value(playbackStatusKey).toString();
            emit changed();
        } else if (invalidated.contains(playbackStatusKey)) {
            readPlaybackStatus(name, session.owner);
        }
    }
}

}  // namespace morvelle::platform
