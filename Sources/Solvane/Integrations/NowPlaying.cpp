/*
 * Finds out what is playing, in two player applications or a browser tab, and controls it. A poll
 * notes which programs run and whether the browser sounds, a job on the script queue asks them for
 * details, and finishChoosing publishes the answer back on the main queue. m_choosing admits one
 * such job at a time. Jobs work on copies and static methods, and return to the main queue to
 * change members. Play and pause alter the shown track at once, and a later poll replaces it with
 * what the programs report. Covers load separately and are matched to the track by their address.
 */
#include "Solvane/Integrations/NowPlaying.h"

#include "Foundation/Text.h"
#include "Platform/Media/MediaScripts.h"
#include "Solvane/Motion/AnimationTransaction.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace morvelle {

namespace scripts = platform::scripts;

namespace {

const QString separator = QStringLiteral("|||");
const QString browserBundle = QStringLiteral("com.google.Chrome");
const QString videoDomain = QStringLiteral("youtube.com");
const QString thumbnailBase = QStringLiteral("https://i.ytimg.com");
const QString faviconBase = QStringLiteral("https://www.google.com");
const QString watchTitleSuffix = QStringLiteral(" - YouTube");
constexpr int maxCoverSide = 4096;
constexpr qsizetype artworkCacheLimit = 24;
constexpr double pollInterval = 2.0;
constexpr double pollAfterCommandDelay = 0.4;
constexpr qint32 mediaRemoteTogglePlayPause = 2;

// The value of the first query item "v", when it is a plain video id.
std::optional<QString> videoID(const QString& pageURL) {
    const QUrl url(pageURL, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery()) return std::nullopt;
    const QUrlQuery query(url);
    // The first "v" decides: when its value is unfit, no later one is tried.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QStringLiteral("v")) continue;
        // It becomes part of an address: only the characters video ids are made of.
        if (value.isEmpty() || value.size() > 64) return std::nullopt;
        for (const QChar c : value) {
            const bool plain =
                (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
            if (!plain) return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

QString hostOf(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return QString();
    QString host = url.host(QUrl::FullyEncoded);
    host.remove(QStringLiteral("www."));
    return host;
}

}  // namespace

// ---- players and verbs

std::optional<NowPlaying::Player> NowPlaying::playerFromRawValue(const QString& value) {
    for (Player player : {Player::spotify, Player::music, Player::youtube})
        if (rawValue(player) == value) return player;
    return std::nullopt;
}

QString NowPlaying::rawValue(Player player) {
    switch (player) {
        case Player::spotify:
            return QStringLiteral("com.spotify.client");
        case Player::music:
            return QStringLiteral("com.apple.Music");
        case Player::youtube:
            // A tab goes by the id of its browser, not of a site, so this is also what trackValue
            // publishes as its player.
            return browserBundle;
    }
    return QString();
}

QString NowPlaying::applicationName(Player player) {
    switch (player) {
        case Player::spotify:
            return QStringLiteral("Spotify");
        case Player::music:
            return QStringLiteral("Music");
        case Player::youtube:
            return QStringLiteral("Google Chrome");
    }
    return QString();
}

QString NowPlaying::verbText(Verb verb) {
    // These words go into the player's script and are also what verbFromText accepts, so a change
    // here changes both.
    switch (verb) {
        case Verb::playPause:
            return QStringLiteral("playpause");
        case Verb::nextTrack:
            return QStringLiteral("next track");
        case Verb::previousTrack:
            return QStringLiteral("previous track");
    }
    return QString();
}

std::optional<NowPlaying::Verb> NowPlaying::verbFromText(const QString& text) {
    for (Verb verb : {Verb::playPause, Verb::nextTrack, Verb::previousTrack})
        if (verbText(verb) == text) return verb;
    return std::nullopt;
}

const QStringList& NowPlaying::musicHosts() {
    static const QStringList hosts{
        QStringLiteral("soundcloud.com"), QStringLiteral("bandcamp.com"),     QStringLiteral("mixcloud.com"),
        QStringLiteral("audiomack.com"),  QStringLiteral("open.spotify.com"), QStringLiteral("music.youtube.com"),
        QStringLiteral("deezer.com"),     QStringLiteral("tidal.com"),        QStringLiteral("radioparadise.com"),
        QStringLiteral("twitch.tv"),      QStringLiteral("vimeo.com"),
    };
    return hosts;
}

const platform::MediaRemoteSendCommand* NowPlaying::MediaRemoteBridge::send() {
    // Resolved on the first call and never again, so a failed resolve means nullptr for good.
    // Callers have to be ready for that.
    std::call_once(m_once, [this] { m_send = m_mediaRemote.resolve(); });
    return m_send ? &*m_send : nullptr;
}

// ---- the instance

NowPlaying::NowPlaying(platform::MediaBackends backends, Runtime& runtime, QObject* parent)
    : QObject(parent),
      m_backends(backends),
      m_runtime(runtime),
      m_scriptQueue(runtime.namedQueue(QStringLiteral("quenlo.nowplaying"))),
      m_mediaRemote(std::make_shared<MediaRemoteBridge>(backends.mediaRemote)) {}

NowPlaying::~NowPlaying() {
    m_timer.cancel();
}

NowPlaying& NowPlaying::shared() {
    // Allocated and never deleted, so its destructor does not run at exit.
    static auto* instance = new NowPlaying(platform::LinuxMediaBackends::system().backends(), Runtime::shared());
    return *instance;
}

QVariant NowPlaying::trackValue() const {
    if (!m_track) return QVariant();
    const Track& t = *m_track;
    return QVariantMap{
        {QStringLiteral("title"), t.title},
        {QStringLiteral("artist"), t.artist},
        {QStringLiteral("playing"), t.playing},
        {QStringLiteral("artworkURL"), t.artworkURL ? QVariant(*t.artworkURL) : QVariant()},
        {QStringLiteral("player"), rawValue(t.player)},
        {QStringLiteral("chromeWindow"), t.chromeWindow},
        {QStringLiteral("chromeTab"), t.chromeTab},
        {QStringLiteral("chromeTabID"), t.chromeTabID},
        {QStringLiteral("pageURL"), t.pageURL ? QVariant(*t.pageURL) : QVariant()},
    };
}

void NowPlaying::setActive(bool active) {
    // The old timer goes first, so repeated activation never leaves two running. Deactivation
    // stops the polls but keeps the last track, and a job already under way still publishes its
    // result.
    if (m_timer.isValid()) {
        m_timer.cancel();
        m_timer = Cancellable();
    }
    if (!active) return;
    poll();
    QPointer<NowPlaying> self(this);
    m_timer = m_runtime.main().repeating(pollInterval, pollInterval, [self] {
        if (self) self->poll();
    });
}

void NowPlaying::poll() {
    // A tick that comes while a job is running is dropped, which keeps slow scripts from piling
    // up; a later tick makes up for it.
    if (m_choosing) return;
    Census census;
    for (Player player : {Player::spotify, Player::music})
        if (m_backends.applications.isRunning(rawValue(player))) census.runningPlayers.append(player);
    census.chromeRunning = m_backends.applications.isRunning(browserBundle);
    census.chromeAudible = census.chromeRunning && chromeEmitsAudio();
    // Remembers that a tab is on show, so that choose can keep it, as paused, after its sound
    // stops.
    census.tabShownBefore = m_track && m_track->player == Player::youtube;
    // With no program to ask, the track is cleared here without running a script, and the mute
    // state is not read.
    if (census.runningPlayers.isEmpty() && !census.chromeRunning) {
        apply(std::nullopt);
        return;
    }

    m_choosing = true;
    platform::ScriptRunner* scripts = &m_backends.scripts;
    SerialQueue* main = &m_runtime.main();
    // The job only carries the QPointer; it is tested back on the main queue, so this object may
    // go while the scripts run. The runner is reached through a plain pointer and has to outlive
    // the job.
    QPointer<NowPlaying> self(this);
    m_scriptQueue.async([scripts, main, self, census] {
        const std::optional<Track> chosen = choose(*scripts, census);
        const bool muted = readOutputMuted(*scripts);
        main->async([self, chosen, muted] {
            if (self) self->finishChoosing(chosen, muted);
        });
    });
}

// A playing application (Spotify before Music), then a sounding or already shown browser tab,
// then a paused application.
std::optional<NowPlaying::Track> NowPlaying::choose(platform::ScriptRunner& scripts, const Census& census) {
    // Each running application is asked before any is chosen, because a paused one may still be
    // needed at the end. The tracks keep the order of the census, which lists Spotify first.
    QList<Track> applicationTracks;
    for (Player player : census.runningPlayers)
        if (std::optional<Track> track = query(scripts, player)) applicationTracks.append(*track);
    for (const Track& track : applicationTracks)
        if (track.playing) return track;
    // With Spotify paused and a silent tab already on show, the tab wins and gets playing = false.
    // A silent tab that was not on show is passed over, and if no tab can be read, the paused
    // application is used after all.
    if (census.chromeRunning && (census.chromeAudible || census.tabShownBefore)) {
        if (std::optional<Track> tab = queryYouTube(scripts)) {
            tab->playing = census.chromeAudible;
            return tab;
        }
    }
    if (!applicationTracks.isEmpty()) return applicationTracks.constFirst();
    return std::nullopt;
}

bool NowPlaying::readOutputMuted(platform::ScriptRunner& scripts) {
    // A failed script counts as not muted.
    const std::optional<platform::ScriptResult> result = scripts.execute(scripts::outputMutedRead());
    return result && result->booleanValue;
}

void NowPlaying::finishChoosing(const std::optional<Track>& chosen, bool muted) {
    // Cleared before the pending poll below, which would otherwise return at once.
    m_choosing = false;
    // Kept after the sound has stopped: youtubeToggle uses it to judge whether a toggle without a
    // named target would reach the tab.
    if (chosen && chosen->playing) m_lastAudibleSource = chosen->player;
    apply(chosen);
    if (m_outputMuted != muted) setOutputMuted(muted);
    if (m_pollWhenChosen) {
        m_pollWhenChosen = false;
        poll();
    }
}

// The re-poll after a command must not be lost to a job still in flight: it then follows that job.
void NowPlaying::pollAfterCommand() {
    if (m_choosing) {
        m_pollWhenChosen = true;
        return;
    }
    poll();
}

bool NowPlaying::chromeEmitsAudio() const {
    const std::optional<QList<platform::AudioProcessList::Process>> processes = m_backends.audio.processes();
    if (!processes) return false;
    for (const platform::AudioProcessList::Process& process : *processes) {
        // The prefix also takes in the browser's helper processes, such as
        // "com.google.Chrome.helper", which may be the ones holding the sound. A process whose
        // output state is unknown counts as silent.
        if (!process.bundleIdentifier || !process.bundleIdentifier->startsWith(browserBundle)) continue;
        if (process.runningOutput.value_or(false)) return true;
    }
    return false;
}

// ---- queries

std::optional<NowPlaying::Track> NowPlaying::query(platform::ScriptRunner& scripts, Player player) {
    if (player == Player::youtube) return std::nullopt;
    const QString source = player == Player::music ? scripts::musicQuery() : scripts::spotifyQuery();
    const std::optional<platform::ScriptResult> result = scripts.execute(source);
    if (!result || !result->stringValue) return std::nullopt;
    const QString& reply = *result->stringValue;
    if (reply == QStringLiteral("stopped")) return std::nullopt;
    // "playing|||Song|||Band" splits into state, title and artist; a fourth piece, when there, is
    // the address of the cover. Fewer than three pieces mean no track, and a state other than
    // "playing" or "stopped" counts as paused.
    const QStringList pieces = reply.split(separator);
    if (pieces.size() < 3) return std::nullopt;
    Track track;
    track.playing = pieces.at(0) == QStringLiteral("playing");
    track.title = pieces.at(1);
    track.artist = pieces.at(2);
    if (pieces.size() >= 4) track.artworkURL = pieces.at(3);
    track.player = player;
    return track;
}

std::optional<NowPlaying::Track> NowPlaying::queryYouTube(platform::ScriptRunner& scripts) {
    const std::optional<platform::ScriptResult> result = scripts.execute(scripts::tabListing());
    if (!result || !result->stringValue) return std::nullopt;
    QList<Tab> tabs;
    // A line that does not parse, such as an empty last one, is skipped without spoiling the
    // others.
    for (const QString& line : result->stringValue->split(QLatin1Char('\n')))
        if (std::optional<Tab> tab = parseTabLine(line)) tabs.append(*tab);
    const std::optional<Tab> chosen = chooseTab(tabs);
    if (!chosen) return std::nullopt;
    return trackForTab(*chosen);
}

std::optional<NowPlaying::Tab> NowPlaying::parseTabLine(const QString& line) {
    // The pieces are window, tab, active flag, tab id, address and title. A line starting
    // "1|||3|||1|||42" gives tab 3 of window 1, active, with id 42. If one of the three numbers
    // cannot be read, the whole line is dropped, since the controls need the id.
    const QStringList pieces = line.split(separator);
    if (pieces.size() < 6) return std::nullopt;
    const std::optional<qint64> win = scripts::parseInteger(pieces.at(0));
    const std::optional<qint64> tab = scripts::parseInteger(pieces.at(1));
    const std::optional<qint64> id = scripts::parseInteger(pieces.at(3));
    if (!win || !tab || !id) return std::nullopt;
    return Tab{*win, *tab, pieces.at(2) == QStringLiteral("1"), *id, pieces.at(4), pieces.at(5), hostOf(pieces.at(4))};
}

bool NowPlaying::isWatchPage(const Tab& tab) {
    // This is a substring test on the whole address, so "music.youtube.com/watch" counts as well.
    // Such a page then ranks as a watch page in chooseTab, ahead of the other music hosts.
    return tab.url.contains(videoDomain + QStringLiteral("/watch"));
}

bool NowPlaying::isMediaTab(const Tab& tab) {
    for (const QString& suffix : musicHosts())
        if (tab.host.endsWith(suffix)) return true;
    return false;
}

std::optional<NowPlaying::Tab> NowPlaying::chooseTab(const QList<Tab>& tabs) {
    const Tab* front = nullptr;
    for (const Tab& tab : tabs) {
        if (tab.win == 1 && tab.active) {
            front = &tab;
            break;
        }
    }
    // A front tab that is a watch page or on a music host wins. Otherwise a watch page in any
    // window beats a music host, whatever their order in the listing: with a mail page in front, a
    // SoundCloud tab and then a watch page, the watch page is chosen. A front tab of any other
    // site is the last resort, because the browser may be sounding from there.
    if (front && (isWatchPage(*front) || isMediaTab(*front))) return *front;
    for (const Tab& tab : tabs)
        if (isWatchPage(tab)) return tab;
    for (const Tab& tab : tabs)
        if (isMediaTab(tab)) return tab;
    if (front) return *front;
    return std::nullopt;
}

NowPlaying::Track NowPlaying::trackForTab(const Tab& tab) {
    Track track;
    if (isWatchPage(tab)) {
        // The suffix is ten graphemes long, so "Song - YouTube" becomes "Song". A title without it
        // is kept whole.
        track.title = text::hasSuffix(tab.title, watchTitleSuffix)
                          ? text::dropLastGraphemes(tab.title, text::graphemeCount(watchTitleSuffix))
                          : tab.title;
        track.artist = QStringLiteral("YouTube");
        // A watch address without a plain id leaves the track without a cover.
        if (const std::optional<QString> id = videoID(tab.url))
            track.artworkURL = thumbnailBase + QStringLiteral("/vi/") + *id + QStringLiteral("/hqdefault.jpg");
    } else {
        track.title = tab.title;
        track.artist = tab.host;
        if (!tab.host.isEmpty())
            track.artworkURL = faviconBase + QStringLiteral("/s2/favicons?domain=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(tab.host)) + QStringLiteral("&sz=128");
    }
    // Provisional: choose overwrites it with whether the browser is sounding.
    track.playing = true;
    track.player = Player::youtube;
    track.chromeWindow = tab.win;
    track.chromeTab = tab.tab;
    track.chromeTabID = tab.id;
    track.pageURL = tab.url;
    return track;
}

// ---- publishing and covers

void NowPlaying::apply(const std::optional<Track>& track) {
    // m_track may hold a play state flipped by a control. When the programs report otherwise, the
    // two differ here and the reported state takes over. The signal is emitted inside the
    // animation block, so that directly connected receivers make their changes within it.
    if (track != m_track) {
        AnimationTransaction::withAnimation(Animation::fromSpring(Spring::cardChange()), [&] {
            m_track = track;
            emit trackChanged();
        });
    }
    updateArtwork(track);
}

void NowPlaying::updateArtwork(const std::optional<Track>& track) {
    const std::optional<QString> key = track ? track->artworkURL : std::nullopt;
    // Successive polls mostly bring the same key and end here. It also means that a failed
    // download is not tried again until the key has changed.
    if (key == m_artworkKey) return;
    m_artworkKey = key;
    if (!key) {
        setArtwork(std::nullopt);
        return;
    }
    const auto cached = m_artworkCache.constFind(*key);
    // When the cover is not cached, the previous one is cleared at once, so the new track does not
    // appear with the old picture while its own loads.
    setArtwork(cached == m_artworkCache.constEnd() ? std::nullopt : std::optional<QImage>(*cached));
    if (!m_artwork) fetchArtwork(*key);
}

bool NowPlaying::coverAddressAllowed(const QUrl& url) {
    // An https address needs a host; plain http and other schemes are refused, apart from file
    // below.
    if (url.scheme() == QStringLiteral("https")) return !url.host().isEmpty();
    // Players keep covers in the user's cache folder; the downloader checks the file's place.
    return url.scheme() == QStringLiteral("file");
}

void NowPlaying::fetchArtwork(const QString& key) {
    if (m_artworkCache.contains(key)) return;
    const QUrl url(key, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !coverAddressAllowed(url)) return;
    QPointer<NowPlaying> self(this);
    // The key travels with the request, so the answer is stored under its own address even if the
    // track has changed meanwhile. A failed download or undecodable data leaves the artwork as it
    // is.
    m_backends.images.fetch(url, [self, key](std::optional<QByteArray> bytes) {
        if (!self || !bytes) return;
        const std::optional<QImage> image = decodeCover(*bytes);
        if (image) self->storeCover(key, *image);
    });
}

std::optional<QImage> NowPlaying::decodeCover(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so an oversized picture is turned away
    // without that cost. Not every format tells its size beforehand, which is why the decoded
    // image is measured again. A side of 4096 passes, 4097 does not.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxCoverSide || size.height() > maxCoverSide)) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    if (image.width() > maxCoverSide || image.height() > maxCoverSide) return std::nullopt;
    return image;
}

// A finished download is cached even when its track has gone; only the current key is shown.
void NowPlaying::storeCover(const QString& key, const QImage& image) {
    // With a limit of 24, an insert that finds 25 covers empties the cache first, so it never
    // holds more than 25. The cover on show survives this, as m_artwork keeps its own reference to
    // the pixels.
    if (m_artworkCache.size() > artworkCacheLimit) m_artworkCache.clear();
    m_artworkCache.insert(key, image);
    if (m_artworkKey == key) setArtwork(image);
}

void NowPlaying::setArtwork(std::optional<QImage> image) {
    // cacheKey compares the identity of the image data, not the pixels: a copy from the cache
    // equals the one on show, while a fresh decode of the same file does not. The comparison has
    // to come before the move, which replaces the old image.
    const bool same = (!image && !m_artwork) || (image && m_artwork && image->cacheKey() == m_artwork->cacheKey());
    m_artwork = std::move(image);
    if (!same) emit artworkChanged();
}

void NowPlaying::setOutputMuted(bool muted) {
    if (m_outputMuted == muted) return;
    m_outputMuted = muted;
    emit outputMutedChanged();
}

// ---- controls

void NowPlaying::playPause() {
    // A tab has no application command to answer to, so it takes its own path; command ignores
    // tabs and a missing track.
    if (m_track && m_track->player == Player::youtube) {
        youtubeToggle(*m_track);
        return;
    }
    command(Verb::playPause);
}

void NowPlaying::command(const QString& verb) {
    // A text that verbFromText does not know is ignored.
    if (const std::optional<Verb> known = verbFromText(verb)) command(*known);
}

void NowPlaying::command(Verb verb) {
    if (!m_track || m_track->player == Player::youtube) return;
    if (verb == Verb::playPause) {
        // The state flips before the player has answered, so the view reacts at once. The poll 0.4
        // s later puts it right if the command had no effect.
        m_track->playing = !m_track->playing;
        emit trackChanged();
    }
    const QString source = scripts::applicationCommand(applicationName(m_track->player), verbText(verb));
    platform::ScriptRunner* scripts = &m_backends.scripts;
    m_scriptQueue.async([scripts, source] { scripts->execute(source); });
    QPointer<NowPlaying> self(this);
    m_runtime.main().asyncAfter(pollAfterCommandDelay, [self] {
        if (self) self->pollAfterCommand();
    });
}

void NowPlaying::youtubeToggle(const Track& track) {
    // playPause passes *m_track itself, so these values must be copied before the flip below
    // changes them.
    const bool wasPlaying = track.playing;
    const qint64 tabID = track.chromeTabID;
    const bool lastAudibleWasTab = m_lastAudibleSource == Player::youtube;
    if (m_track) {
        m_track->playing = !m_track->playing;
        emit trackChanged();
    }
    platform::ScriptRunner* scripts = &m_backends.scripts;
    // Shared ownership keeps the bridge alive for a job that outlasts this object.
    std::shared_ptr<MediaRemoteBridge> mediaRemote = m_mediaRemote;
    m_scriptQueue.async([scripts, mediaRemote, tabID, wasPlaying, lastAudibleWasTab] {
        const std::optional<QString> reply = chromeRunJS(*scripts, tabID, scripts::toggleMediaJavaScript());
        // Any answer but "ok", a failed script included, leads on to the fallback.
        if (reply == QStringLiteral("ok")) return;
        // The fallback toggle names no target. With the tab paused and the last sound from
        // elsewhere, it could start another player, so nothing is sent.
        if (!wasPlaying && !lastAudibleWasTab) return;
        if (const platform::MediaRemoteSendCommand* send = mediaRemote->send())
            (*send)(mediaRemoteTogglePlayPause, nullptr);
    });
}

std::optional<QString> NowPlaying::chromeRunJS(platform::ScriptRunner& scripts, qint64 tabID, const QString& js) {
    const std::optional<platform::ScriptResult> result = scripts.execute(scripts::tabJavaScript(tabID, js));
    if (!result || !result->stringValue) return std::nullopt;
    return *result->stringValue;
}

void NowPlaying::openSource() {
    if (!m_track) return;
    if (m_track->player == Player::youtube) {
        // The tab is addressed by its id, because its window and position may have changed since
        // the last poll.
        const QString source = scripts::focusTab(m_track->chromeTabID);
        platform::ScriptRunner* scripts = &m_backends.scripts;
        m_scriptQueue.async([scripts, source] { scripts->execute(source); });
        return;
    }
    // When the application cannot be located, nothing happens.
    if (const std::optional<QString> location = m_backends.launcher.applicationLocation(rawValue(m_track->player)))
        m_backends.launcher.openApplication(*location, true);
}

void NowPlaying::toggleMute() {
    platform::ScriptRunner* scripts = &m_backends.scripts;
    SerialQueue* main = &m_runtime.main();
    QPointer<NowPlaying> self(this);
    m_scriptQueue.async([scripts, main, self] {
        // Reads the current state instead of using m_outputMuted, which may have gone stale since
        // the last poll. The requested state is published without checking the script's result; a
        // later poll corrects it if the change failed.
        const bool muted = readOutputMuted(*scripts);
        scripts->execute(scripts::setOutputMuted(!muted));
        main->async([self, muted] {
            if (self) self->setOutputMuted(!muted);
        });
    });
}

size_t qHash(NowPlaying::Player player, size_t seed) {
    return qHash(NowPlaying::rawValue(player), seed);
}

size_t qHash(const NowPlaying::Track& t, size_t seed) {
    // The presence flags keep a missing address apart from an empty one, which value_or alone
    // would merge.
    return qHashMulti(seed, t.title, t.artist, t.playing, t.artworkURL.has_value(), t.artworkURL.value_or(QString()),
                      NowPlaying::rawValue(t.player), t.chromeWindow, t.chromeTab, t.chromeTabID, t.pageURL.has_value(),
                      t.pageURL.value_or(QString()));
}

}  // namespace morvelle
