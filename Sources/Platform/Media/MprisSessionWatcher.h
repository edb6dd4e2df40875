#pragma once

#include "Platform/Media/AudioProcessList.h"
#include "Platform/Media/MprisNames.h"
#include "Platform/Media/RunningApplications.h"

#include <QDBusConnection>
#include <QObject>

#include <map>

class QDBusMessage;

namespace morvelle::platform {

// Follows the media players on the session bus from its signals, so that the main thread can ask
// which run and which sound without waiting on the bus. Spotify runs while its player name has an
// owner; the browser runs while it has at least one media session, and each session counts as one
// browser process that sounds while its PlaybackStatus is "Playing" (unknown: not sounding).
// Music has no counterpart here and never runs.
class MprisSessionWatcher final : public QObject, public RunningApplications, public AudioProcessList {
    Q_OBJECT
public:
    explicit MprisSessionWatcher(QDBusConnection bus, MprisNames names = {}, QObject* parent = nullptr);

    bool isRunning(const QString& bundleIdentifier) const override;
    std::optional<QList<Process>> processes() const override;

signals:
    // Something this watcher knows changed (a name came or went, a session's state changed).
    void changed();

private slots:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    struct Session {
        QString owner;
        std::optional<QString> playbackStatus;
    };

    bool isWatched(const QString& name) const;
    void follow(const QString& name);
    void readPlaybackStatus(const QString& name, const QString& owner);

    QDBusConnection m_bus;
    MprisNames m_names;
    std::map<QString, Session> m_sessions;  // by well-known name
};

}  // namespace morvelle::platform
