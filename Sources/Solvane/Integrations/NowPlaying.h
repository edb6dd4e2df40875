#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Media/MediaBackends.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>

namespace morvelle {

// What plays right now in Spotify, Music or a browser tab, and the transport controls. While the
// notch is open it polls every 2 s; every script runs on the serial queue "quenlo.nowplaying";
// all state below is read and written on the main thread.
class NowPlaying final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One for the process.")
    // The track shown, as a map of its fields (null when there is none).
    Q_PROPERTY(QVariant track READ trackValue NOTIFY trackChanged)
    // The decoded cover of the track (a null image when there is none).
    Q_PROPERTY(QImage artwork READ artworkImage NOTIFY artworkChanged)
    Q_PROPERTY(bool outputMuted READ outputMuted NOTIFY outputMutedChanged)

public:
    // Raw values are the applications' bundle identifiers. `youtube` is any media tab of the browser.
    enum class Player { spotify, music, youtube };
    Q_ENUM(Player)

    static std::optional<Player> playerFromRawValue(const QString& rawValue);
    static QString rawValue(Player player);
    // The name the scripts address the application by.
    static QString applicationName(Player player);

    struct Track {
        QString title;
        QString artist;  // for a browser tab "YouTube" or the tab's host
        bool playing = false;
        std::optional<QString> artworkURL;
        Player player = Player::spotify;
        qint64 chromeWindow = 0;  // 1-based; 0 for the applications
        qint64 chromeTab = 0;     // 1-based; 0 for the applications
        qint64 chromeTabID = 0;   // the browser's own id; 0 for the applications
        std::optional<QString> pageURL;
        bool operator==(const Track&) const = default;
    };

    // One line of the browser's tab listing.
    struct Tab {
        qint64 win = 0;
        qint64 tab = 0;
        bool active = false;
        qint64 id = 0;
        QString url;
        QString title;
        QString host;
        bool operator==(const Tab&) const = default;
    };

    // The transport verbs of the applications.
    enum class Verb { playPause, nextTrack, previousTrack };
    static QString verbText(Verb verb);
    static std::optional<Verb> verbFromText(const QString& text);

    // The system's media-remote command, resolved on first use and kept.
    class MediaRemoteBridge {
    public:
        explicit MediaRemoteBridge(platform::MediaRemote& mediaRemote) : m_mediaRemote(mediaRemote) {}
        // Absent when the system has none; any thread.
        const platform::MediaRemoteSendCommand* send();

    private:
        platform::MediaRemote& m_mediaRemote;
        std::once_flag m_once;
        std::optional<platform::MediaRemoteSendCommand> m_send;
    };

    NowPlaying(platform::MediaBackends backends, Runtime& runtime, QObject* parent = nullptr);
    ~NowPlaying() override;

    // The process-wide instance on the desktop's backends, made on first use (main thread).
    static NowPlaying& shared();

    // Host suffixes of music and video sites whose tabs count as media tabs.
    static const QStringList& musicHosts();

    const std::optional<Track>& track() const { return m_track; }
    const std::optional<QImage>& artwork() const { return m_artwork; }
    bool outputMuted() const { return m_outputMuted; }
    std::optional<Player> lastAudibleSource() const { return m_lastAudibleSource; }
    // Polling is on.
    bool isActive() const { return m_timer.isValid(); }

    QVariant trackValue() const;
    QImage artworkImage() const { return m_artwork.value_or(QImage()); }
    qsizetype artworkCacheCount() const { return m_artworkCache.size(); }

    // Polling on while the notch is open: a poll at once, then every 2 s.
    Q_INVOKABLE void setActive(bool active);
    // One census of the players and, when something runs, one choosing job on the script queue.
    void poll();
    // A new track is published inside the card-change spring; the controls' optimistic flips are not animated.
    void apply(const std::optional<Track>& track);
    void updateArtwork(const std::optional<Track>& track);
    void fetchArtwork(const QString& key);

    // ---- controls (main thread; nothing is reported)
    Q_INVOKABLE void playPause();
    void command(Verb verb);
    // Any text but "playpause", "next track" and "previous track" does nothing.
    Q_INVOKABLE void command(const QString& verb);
    Q_INVOKABLE void openSource();
    Q_INVOKABLE void toggleMute();
    void youtubeToggle(const Track& track);

    // ---- script-queue work (touches no state of the instance)
    static std::optional<Track> query(platform::ScriptRunner& scripts, Player player);
    static std::optional<Track> queryYouTube(platform::ScriptRunner& scripts);
    static std::optional<QString> chromeRunJS(platform::ScriptRunner& scripts, qint64 tabID, const QString& js);

    // ---- rules, public for tests
    static std::optional<Tab> parseTabLine(const QString& line);
    static std::optional<Tab> chooseTab(const QList<Tab>& tabs);
    static Track trackForTab(const Tab& tab);
    static bool isWatchPage(const Tab& tab);
    static bool isMediaTab(const Tab& tab);
    // Whether a cover address may be fetched at all.
    static bool coverAddressAllowed(const QUrl& url);
    // Decodes cover bytes within bounded dimensions; absent on failure.
    static std::optional<QImage> decodeCover(const QByteArray& bytes);

    // Main thread: whether a browser process is sounding now.
    bool chromeEmitsAudio() const;

signals:
    void trackChanged();
    void artworkChanged();
    void outputMutedChanged();

private:
    struct Census {
        QList<Player> runningPlayers;
        bool chromeRunning = false;
        bool chromeAudible = false;
        bool tabShownBefore = false;
    };
    static std::optional<Track> choose(platform::ScriptRunner& scripts, const Census& census);
    static bool readOutputMuted(platform::ScriptRunner& scripts);
    void finishChoosing(const std::optional<Track>& chosen, bool muted);
    void pollAfterCommand();
    void setArtwork(std::optional<QImage> image);
    void setOutputMuted(bool muted);
    void storeCover(const QString& key, const QImage& image);

    platform::MediaBackends m_backends;
    Runtime& m_runtime;
    SerialQueue& m_scriptQueue;
    std::shared_ptr<MediaRemoteBridge> m_mediaRemote;

    std::optional<Track> m_track;
    std::optional<QImage> m_artwork;
    bool m_outputMuted = false;
    std::optional<Player> m_lastAudibleSource;
    Cancellable m_timer;
    std::optional<QString> m_artworkKey;
    QHash<QString, QImage> m_artworkCache;
    // At most one choosing job in flight, so a slow script cannot pile up stale results.
    bool m_choosing = false;
    bool m_pollWhenChosen = false;
};

size_t qHash(NowPlaying::Player player, size_t seed = 0);
size_t qHash(const NowPlaying::Track& track, size_t seed = 0);

}  // namespace morvelle
