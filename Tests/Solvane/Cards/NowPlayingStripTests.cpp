/*
 * Drives the strip that shows the current track through the now-playing service and reads back
 * what a view would display. Tests either hand the service a track directly or let it read one
 * from scripted replies, then run the queued work before checking results that arrive later.
 * Covers follow a longer path: the track's address starts a load, the test finishes it with PNG
 * bytes, and the strip then offers an image address that the provider answers.
 */
#include "Solvane/Cards/NowPlayingStripState.h"

#include "Platform/Media/MediaScripts.h"
#include "Solvane/Cards/CoverImageProvider.h"
#include "Support/CardFixture.h"

#include <QBuffer>
#include <QImage>

using namespace morvelle;

namespace {

struct NowPlayingStripTest : test::CardFixture {
    // The base fixture is complete before this body runs, so the environment already exists when
    // the strip is bound to it.
    NowPlayingStripTest() { strip.setEnvironment(environment.get()); }
    // Title and artist are fixed, so two tracks differ only in player, playing state and artwork.
    // Without an artwork address the strip has nothing to load and stays on its placeholder.
    NowPlaying::Track track(NowPlaying::Player player, bool playing = true,
                            std::optional<QString> artwork = std::nullopt) {
        NowPlaying::Track t;
        t.title = QStringLiteral("Weightless");
        t.artist = QStringLiteral("Marconi Union");
        t.playing = playing;
        t.player = player;
        t.artworkURL = std::move(artwork);
        return t;
    }
    // PNG is lossless, so a pixel read back from the provider can be compared with the fill colour
    // exactly.
    static QByteArray png(QColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    NowPlaying& np() { return integrations.nowPlaying; }
    NowPlayingStripState strip;
};

}  // namespace

TEST_F(NowPlayingStripTest, WithoutATrackItShowsNothing) {
    EXPECT_FALSE(strip.present());
    EXPECT_TRUE(strip.title().isEmpty());
    EXPECT_FALSE(strip.hasArtwork());
    EXPECT_TRUE(strip.coverSource().isEmpty());
}

TEST_F(NowPlayingStripTest, EachPlayerItsTooltipPlaceholderAndButtons) {
    struct Case {
        NowPlaying::Player player;
        const char* tooltip;
        const char* cover;
        bool skips;
    } cases[] = {
        {NowPlaying::Player::spotify, "Open Spotify", "music.note", true},
        {NowPlaying::Player::music, "Open Music", "music.note", true},
        {NowPlaying::Player::youtube, "Open this tab in Chrome", "play.rectangle.fill", false},
    };
    // One strip goes through all players in turn, so each new track also has to replace what the
    // former player set.
    for (const Case& c : cases) {
        np().apply(track(c.player));
        EXPECT_TRUE(strip.present());
        EXPECT_EQ(strip.sourceTooltip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(strip.coverSymbol(), QString::fromUtf8(c.cover));
        EXPECT_EQ(strip.showsSkipButtons(), c.skips);
        EXPECT_FALSE(strip.hasArtwork());
    }
}

TEST_F(NowPlayingStripTest, SymbolsFollowPlayingAndMuted) {
    np().apply(track(NowPlaying::Player::spotify, true));
    EXPECT_EQ(strip.playSymbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(strip.playButtonName(), QStringLiteral("Pause"));
    EXPECT_EQ(strip.muteSymbol(), QStringLiteral("speaker.wave.2.fill"));
    np().apply(track(NowPlaying::Player::spotify, false));
    EXPECT_EQ(strip.playSymbol(), QStringLiteral("play.fill"));

    // The mute symbol changes once the service has read the new state back.
    integrations.scripts.replyBoolean(platform::scripts::outputMutedRead(), false);
    strip.toggleMute();
    EXPECT_EQ(strip.muteSymbol(), QStringLiteral("speaker.wave.2.fill"));
    // The toggle only queues work. Before this call the old symbol is still showing, as the line
    // above checks.
    runtime.runUntilIdle();
    EXPECT_EQ(strip.muteSymbol(), QStringLiteral("speaker.slash.fill"));
    EXPECT_EQ(strip.muteButtonName(), QStringLiteral("Unmute"));
}

TEST_F(NowPlayingStripTest, TheCoverReplacesThePlaceholderWhenItArrives) {
    const QString url = QStringLiteral("https://i.scdn.co/image/cover");
    CoverImageProvider provider(np());
    np().apply(track(NowPlaying::Player::spotify, true, url));
    EXPECT_FALSE(strip.hasArtwork());
    ASSERT_TRUE(integrations.images.finish(QUrl(url), png(Qt::red)));
    runtime.runUntilIdle();
    ASSERT_TRUE(strip.hasArtwork());
    const QUrl first = strip.coverSource();
    EXPECT_EQ(first.scheme(), QStringLiteral("image"));
    EXPECT_EQ(first.host(), CoverImageProvider::providerName);
    QSize size;
    // The path starts with a slash that is not part of the image id, so mid(1) drops it.
    EXPECT_EQ(provider.requestImage(first.path().mid(1), &size, {}).pixelColor(0, 0), QColor(Qt::red));

    // A new cover is a new address, so the view asks again.
    const QString second = QStringLiteral("https://i.scdn.co/image/other");
    np().apply(track(NowPlaying::Player::spotify, true, second));
    ASSERT_TRUE(integrations.images.finish(QUrl(second), png(Qt::blue)));
    runtime.runUntilIdle();
    EXPECT_NE(strip.coverSource(), first);
    // An empty id is enough to get the current cover. The id in the address serves to make the
    // address differ between covers.
    EXPECT_EQ(provider.requestImage({}, &size, {}).pixelColor(0, 0), QColor(Qt::blue));

    // The track stopping keeps the strip's last look while it leaves.
    np().apply(std::nullopt);
    // Presence drops at once while title and cover stay, so a strip that is animating out does not
    // go blank.
    EXPECT_FALSE(strip.present());
    EXPECT_TRUE(strip.hasArtwork());
    EXPECT_EQ(strip.title(), QStringLiteral("Weightless"));
}

// Moving from one button to its neighbour can deliver the neighbour's enter before the old
// button's leave. A leave therefore counts only when it names the button hovered now: play, next,
// then leaving play still gives next, and leaving next gives empty.
TEST_F(NowPlayingStripTest, ALateLeaveDoesNotClearTheNeighboursHover) {
    strip.setButtonHovered(QStringLiteral("play"), true);
    strip.setButtonHovered(QStringLiteral("next"), true);
    strip.setButtonHovered(QStringLiteral("play"), false);
    EXPECT_EQ(strip.hoverButton(), QStringLiteral("next"));
    strip.setButtonHovered(QStringLiteral("next"), false);
    EXPECT_TRUE(strip.hoverButton().isEmpty());
}

TEST_F(NowPlayingStripTest, EachButtonIsOneNowPlayingOperation) {
    // Here the track comes in through the service's own reading of the player, not through apply,
    // so the service must be active and the queue drained before the strip is present.
    integrations.setTrack(true);
    np().setActive(true);
    runtime.runUntilIdle();
    ASSERT_TRUE(strip.present());
    // Drops the scripts that ran while the service started, leaving only what follows the button
    // presses.
    integrations.scripts.executed.clear();
    strip.previous();
    strip.next();
    strip.playPause();
    runtime.runUntilIdle();
    const QStringList& ran = integrations.scripts.executed;
    EXPECT_TRUE(ran.contains(
        platform::scripts::applicationCommand(QStringLiteral("Spotify"), QStringLiteral("previous track"))));
    EXPECT_TRUE(
        ran.contains(platform::scripts::applicationCommand(QStringLiteral("Spotify"), QStringLiteral("next track"))));
    EXPECT_TRUE(
        ran.contains(platform::scripts::applicationCommand(QStringLiteral("Spotify"), QStringLiteral("playpause"))));
    // The source is opened through its installed desktop entry, so the launcher has to know the
    // application before openSource.
    integrations.launcher.installed.insert(QStringLiteral("com.spotify.client"),
                                           QStringLiteral("/usr/share/applications/spotify.desktop"));
    strip.openSource();
    EXPECT_EQ(integrations.launcher.opened, QStringList{QStringLiteral("/usr/share/applications/spotify.desktop")});
    np().setActive(false);
}
