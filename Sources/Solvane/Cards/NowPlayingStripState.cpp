/*
 * Turns the now-playing service's track, mute and artwork signals into the values the strip binds
 * to. Those signals lead to evaluate(), which copies the service's state into the shown track,
 * mute and cover fields and then announces them. The button actions go straight to the service and
 * leave these fields alone, so their effect shows once the service signals again. Without a
 * service the strip is not present and the button actions do nothing.
 */
#include "Solvane/Cards/NowPlayingStripState.h"

#include "Solvane/Cards/CoverImageProvider.h"
#include "Solvane/Panel/NotchEnvironment.h"

namespace morvelle {

NowPlayingStripState::NowPlayingStripState(QObject* parent) : CardState(parent) {}

NowPlayingStripState::~NowPlayingStripState() = default;

QString NowPlayingStripState::sourceTooltip(Player player) {
    if (player == Player::youtube) return QStringLiteral("Open this tab in Chrome");
    return QStringLiteral("Open ") + NowPlaying::applicationName(player);
}

QString NowPlayingStripState::coverSymbol(Player player) {
    return player == Player::youtube ? QStringLiteral("play.rectangle.fill") : QStringLiteral("music.note");
}

QString NowPlayingStripState::playSymbol(bool playing) {
    return playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString NowPlayingStripState::muteSymbol(bool muted) {
    return muted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
}

// The generation makes a new cover a new URL: after the third artworkChanged the address ends in
// /3. With an unchanged URL a QML image would keep the picture it has.
QUrl NowPlayingStripState::coverSource() const {
    if (!m_hasArtwork) return {};
    return QUrl(QStringLiteral("image://%1/%2").arg(CoverImageProvider::providerName).arg(m_coverGeneration));
}

NowPlaying* NowPlayingStripState::service() const {
    return environment() ? environment()->nowPlaying() : nullptr;
}

void NowPlayingStripState::attach(NotchEnvironment* environment) {
    if (environment) {
        NowPlaying* np = environment->nowPlaying();
        follow(np, &NowPlaying::trackChanged, [this] { evaluate(); });
        follow(np, &NowPlaying::outputMutedChanged, [this] { evaluate(); });
        follow(np, &NowPlaying::artworkChanged, [this] {
            // Counted before evaluate(), whose changed() makes bindings read coverSource() again:
            // they must find the new number.
            ++m_coverGeneration;
            evaluate();
        });
    }
    // Takes over the state as it stands now, instead of waiting for the next signal.
    evaluate();
}

void NowPlayingStripState::evaluate() {
    NowPlaying* np = service();
    const std::optional<NowPlaying::Track> track = np ? np->track() : std::nullopt;
    const bool present = track.has_value();
    const bool muted = np && np->outputMuted();
    // A leaving strip keeps its cover as it was.
    const bool hasArtwork = present ? np->artwork().has_value() : m_hasArtwork;
    // Without a track the last one stays, so the title and symbols do not go blank while the strip
    // leaves. Before a first track both are empty and the getters fall back to their defaults.
    const std::optional<NowPlaying::Track> shown = track ? track : m_shown;
    m_shown = shown;
    m_muted = muted;
    m_hasArtwork = hasArtwork;
    // Goes out on each evaluation, even when nothing differs. presentChanged() follows only on a
    // flip, so a strip that appears finds its title and cover already in place.
    emit changed();
    if (present != m_present) {
        m_present = present;
        emit presentChanged();
    }
}

void NowPlayingStripState::setButtonHovered(const QString& id, bool inside) {
    if (inside) {
        if (m_hoverButton == id) return;
        m_hoverButton = id;
    } else {
        if (m_hoverButton != id) return;
        m_hoverButton.clear();
    }
    emit hoverButtonChanged();
}

void NowPlayingStripState::openSource() {
    if (NowPlaying* np = service()) np->openSource();
}

void NowPlayingStripState::previous() {
    if (NowPlaying* np = service()) np->command(NowPlaying::Verb::previousTrack);
}

void NowPlayingStripState::playPause() {
    if (NowPlaying* np = service()) np->playPause();
}

void NowPlayingStripState::next() {
    if (NowPlaying* np = service()) np->command(NowPlaying::Verb::nextTrack);
}

void NowPlayingStripState::toggleMute() {
    if (NowPlaying* np = service()) np->toggleMute();
}

}  // namespace morvelle
