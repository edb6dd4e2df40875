/*
 * Puts a player on the session bus through two adaptors, one for each MPRIS interface, which
 * answer from the public fields of the player object they hang on. A call from the bus raises its
 * counter first and then emits called(), so a listener reads the new count. The setters work the
 * other way: they store a value and announce it to the bus.
 */
#include "Support/Doubles/FakeMprisPlayer.h"

#include "Platform/Media/MprisNames.h"

#include <QAtomicInt>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace morvelle::platform {

// The class info gives the interface name clients see, and the public slots become its bus
// methods.
class FakeMprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(bool CanRaise READ canRaise)
public:
    explicit FakeMprisRootAdaptor(FakeMprisPlayer* player) : QDBusAbstractAdaptor(player), m_player(player) {}
    QString identity() const { return QStringLiteral("Fake player"); }
    bool canRaise() const { return true; }
public slots:
    void Raise() {
        ++m_player->raiseCalls;
        emit m_player->called(QStringLiteral("Raise"));
    }

private:
    FakeMprisPlayer* m_player;
};

class FakeMprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
public:
    explicit FakeMprisPlayerAdaptor(FakeMprisPlayer* player) : QDBusAbstractAdaptor(player), m_player(player) {}
    QString playbackStatus() const { return m_player->playbackStatus; }
    QVariantMap metadata() const { return m_player->metadata; }
public slots:
    void PlayPause() {
        ++m_player->playPauseCalls;
        emit m_player->called(QStringLiteral("PlayPause"));
    }
    void Next() {
        ++m_player->nextCalls;
        emit m_player->called(QStringLiteral("Next"));
    }
    void Previous() {
        ++m_player->previousCalls;
        emit m_player->called(QStringLiteral("Previous"));
    }

private:
    FakeMprisPlayer* m_player;
};

FakeMprisPlayer::FakeMprisPlayer(const QString& busName, QObject* parent) : QObject(parent), m_busName(busName) {
    static QAtomicInt counter;
    // connectToBus() returns the existing connection for a name already in use, so each player
    // needs its own: the first gets suffix 0, the next 1.
    m_connectionName = QStringLiteral("morvelle-fake-player-%1").arg(counter.fetchAndAddRelaxed(1));
    // Both adaptors belong to this object as QObject children, which deletes them.
    new FakeMprisRootAdaptor(this);
    new FakeMprisPlayerAdaptor(this);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    if (!bus.isConnected()) return;
    // Exported before the name is claimed, so a client that sees the name appear finds the object
    // already there.
    if (!bus.registerObject(MprisNames::objectPath, this, QDBusConnection::ExportAdaptors)) return;
    m_registered = bus.registerService(m_busName);
}

FakeMprisPlayer::~FakeMprisPlayer() {
    // Looks up the connection opened by the constructor; it does not open a new one.
    QDBusConnection bus(m_connectionName);
    if (m_registered) bus.unregisterService(m_busName);
    bus.unregisterObject(MprisNames::objectPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void FakeMprisPlayer::setPlaybackStatus(const QString& status) {
    // Stored before the signal goes out, so a client that reads the property back gets the new
    // value.
    playbackStatus = status;
    announce(QStringLiteral("PlaybackStatus"), status);
}

void FakeMprisPlayer::setMetadata(const QVariantMap& value) {
    metadata = value;
    announce(QStringLiteral("Metadata"), value);
}

void FakeMprisPlayer::announce(const QString& property, const QVariant& value) {
    // An unregistered player still keeps the new value; it just tells nobody.
    if (!m_registered) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        MprisNames::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The value travels in the map of changed properties, and the empty list says that none was
    // merely invalidated.
    signal << MprisNames::playerInterface << QVariantMap{{property, value}} << QStringList();
    QDBusConnection(m_connectionName).send(signal);
}

}  // namespace morvelle::platform

#include "FakeMprisPlayer.moc"
