#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace morvelle::platform {

// A small MPRIS player on the session bus, for tests: it owns a bus name on a connection of its
// own, answers the player's properties and counts the calls it receives (on the main thread).
class FakeMprisPlayer final : public QObject {
    Q_OBJECT
public:
    explicit FakeMprisPlayer(const QString& busName, QObject* parent = nullptr);
    ~FakeMprisPlayer() override;

    // False when there is no session bus or the name is taken.
    bool isRegistered() const { return m_registered; }
    QString busName() const { return m_busName; }

    // Both announce the change with PropertiesChanged.
    void setPlaybackStatus(const QString& status);
    void setMetadata(const QVariantMap& metadata);

    QString playbackStatus = QStringLiteral("Stopped");
    QVariantMap metadata;
    int playPauseCalls = 0;
    int nextCalls = 0;
    int previousCalls = 0;
    int raiseCalls = 0;

signals:
    void called(const QString& method);

private:
    friend class FakeMprisPlayerAdaptor;
    friend class FakeMprisRootAdaptor;
    void announce(const QString& property, const QVariant& value);

    QString m_busName;
    QString m_connectionName;
    bool m_registered = false;
};

}  // namespace morvelle::platform
