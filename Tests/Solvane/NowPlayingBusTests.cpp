/*
 * Checks NowPlaying end to end against a live D-Bus session: a fake player announces a track and
 * its cover, the real Linux backends pick both up, and a play/pause command travels back to the
 * player. Most of the steps are asynchronous, so the test waits on conditions instead of counting
 * calls. The order matters: cover file, player, backends, then NowPlaying, with its queue drained
 * before they are destroyed.
 */
#include "Solvane/Integrations/NowPlaying.h"

#include "Platform/Media/MprisSessionWatcher.h"
#include "PlatformCore/FileSystem/XdgPaths.h"
#include "Support/Doubles/FakeMprisPlayer.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>

#include <atomic>

namespace morvelle {
namespace {

// The real backends on a session bus, with a fake Spotify player under a name of this test's own.
TEST(NowPlayingOnTheBus, APlayingTrackShowsWithItsCoverAndPlayPauseReachesThePlayer) {
    // The variable is tested first, so with no address set sessionBus() is not called at all.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // The process id keeps test processes that share one bus from claiming the same player name.
    const QString tag =
        QStringLiteral("org.mpris.MediaPlayer2.morvelle_bus_%1").arg(QCoreApplication::applicationPid());
    const platform::MprisNames names{tag + QStringLiteral("_spotify"), tag + QStringLiteral("_browser.instance")};

    const QString coverPath = platform::xdg::cacheHome() + QStringLiteral("/player/cover.png");
    QImage cover(6, 6, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    cover.save(&png, "PNG");
    test::writeFile(coverPath, png.data());
    const QString coverURL = QUrl::fromLocalFile(coverPath).toString();

    platform::FakeMprisPlayer player(names.spotify);
    ASSERT_TRUE(player.isRegistered());
    // Filled in before the backends exist, so their first read already finds a complete track.
    player.playbackStatus = QStringLiteral("Playing");
    player.metadata = {{QStringLiteral("xesam:title"), QStringLiteral("Bus Song")},
                       {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Bus Artist")}},
                       {QStringLiteral("mpris:artUrl"), coverURL}};

    platform::LinuxMediaBackends backends(names);
    NowPlaying nowPlaying(backends.backends(), Runtime::shared());
    ASSERT_TRUE(test::waitUntil([&] { return backends.watcher().isRunning(QStringLiteral("com.spotify.client")); }));

    nowPlaying.setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return nowPlaying.track().has_value(); }));
    const NowPlaying::Track track = *nowPlaying.track();
    EXPECT_EQ(track.title, QStringLiteral("Bus Song"));
    EXPECT_EQ(track.artist, QStringLiteral("Bus Artist"));
    EXPECT_TRUE(track.playing);
    EXPECT_EQ(track.player, NowPlaying::Player::spotify);
    EXPECT_EQ(track.artworkURL, coverURL);
    ASSERT_TRUE(test::waitUntil([&] { return nowPlaying.artwork().has_value(); }));
    EXPECT_EQ(nowPlaying.artwork()->size(), QSize(6, 6));

    nowPlaying.playPause();
    // Checked without waiting: the flip is made inside playPause(), before the player has
    // answered.
    EXPECT_FALSE(nowPlaying.track()->playing);
    EXPECT_TRUE(test::waitUntil([&] { return player.playPauseCalls == 1; }));
    // The re-poll brings back what the player says.
    EXPECT_TRUE(test::waitUntil([&] { return nowPlaying.track() && nowPlaying.track()->playing; }));

    // Nothing may still run against the backends when they go.
    nowPlaying.setActive(false);
    // On a queue that runs its jobs in order, this marker finishes after those queued earlier. It
    // is atomic because the job may set it off the waiting thread.
    std::atomic<bool> drained{false};
    Runtime::shared().namedQueue(QStringLiteral("quenlo.nowplaying")).async([&] { drained = true; });
    EXPECT_TRUE(test::waitUntil([&] { return drained.load(); }));
}

}  // namespace
}  // namespace morvelle
