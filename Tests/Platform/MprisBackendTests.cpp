/*
 * Feeds script texts to the runner and checks the replies and the calls they cause. Media scripts
 * are answered by fake players on the session bus, under names made for each test, and those tests
 * are skipped when there is no bus. The watcher is tested against the same kind of players as they
 * appear, change and leave. Mute scripts go to a small shell script that logs its arguments, so
 * those tests call the runner directly on the main thread.
 */
#include "Platform/Media/MediaScripts.h"
#include "Platform/Media/MprisScriptRunner.h"
#include "Platform/Media/MprisSessionWatcher.h"
#include "Support/Doubles/FakeMprisPlayer.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <memory>
#include <thread>

namespace morvelle::platform {
namespace {

// The runner blocks on the bus, and the fake players answer on the main thread: run it beside.
std::optional<ScriptResult> executeOffMain(MprisScriptRunner& runner, const QString& source) {
    // The worker writes this plain variable and the main thread reads it after join(), so it needs
    // no lock. The atomic flag serves the waiting loop.
    std::optional<ScriptResult> result;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = runner.execute(source);
        finished = true;
    });
    // Joining straight away would block the thread the players answer on, and the call could not
    // complete. The join still has to follow before returning, because the worker refers to locals
    // of this function.
    test::waitUntil([&] { return finished.load(); }, 10000);
    worker.join();
    return result;
}

// No value means the runner refused or failed the script, which is different from a reply such as
// "gone" or "stopped".
std::optional<QString> replyText(MprisScriptRunner& runner, const QString& source) {
    const std::optional<ScriptResult> result = executeOffMain(runner, source);
    if (!result) return std::nullopt;
    return result->stringValue;
}

// Names of this test alone, so tests running side by side on one bus never meet.
MprisNames uniqueNames() {
    // The process id separates programs and the counter separates tests within one. Process 4711
    // first gets names ending in _4711_0_spotify and _4711_0_browser.instance, then the same with
    // _4711_1.
    static int counter = 0;
    const QString tag = QStringLiteral("org.mpris.MediaPlayer2.morvelle_test_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(counter++);
    return MprisNames{tag + QStringLiteral("_spotify"), tag + QStringLiteral("_browser.instance")};
}

class MprisBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is checked first, so without an address no connection is tried. Skipping
        // here also skips the test body, which would otherwise use a null runner.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        names = uniqueNames();
        // The path names no sound tool, as these tests concern players alone.
        runner = std::make_unique<MprisScriptRunner>(
            MprisScriptRunner::Options{names, QStringLiteral("/nonexistent"), 1000});
    }

    // The caller must keep the result for as long as the player should be on the bus, since
    // destroying it makes the player disappear.
    std::unique_ptr<FakeMprisPlayer> makePlayer(const QString& busName, const QString& status,
                                                const QVariantMap& metadata) {
        auto player = std::make_unique<FakeMprisPlayer>(busName);
        player->playbackStatus = status;
        player->metadata = metadata;
        EXPECT_TRUE(player->isRegistered()) << busName.toStdString();
        return player;
    }

    MprisNames names;
    std::unique_ptr<MprisScriptRunner> runner;
};

TEST_F(MprisBackendTest, SpotifyQueryIsAnsweredFromThePlayer) {
    // Without a player under the name there is no reply at all, not "stopped".
    EXPECT_FALSE(executeOffMain(*runner, scripts::spotifyQuery()));  // not running

    auto spotify = makePlayer(names.spotify, QStringLiteral("Playing"),
                              {{QStringLiteral("xesam:title"), QStringLiteral("Song ||| One\nTwo")},
                               {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("A"), QStringLiteral("B")}},
                               {QStringLiteral("mpris:artUrl"), QStringLiteral("https://i.example.com/c.jpg")}});
    // Since ||| separates the fields, one inside the title becomes a single space, which with its
    // neighbours makes three between Song and One. The line feed also becomes a space, and the
    // artists are joined with a comma.
    EXPECT_EQ(replyText(*runner, scripts::spotifyQuery()),
              QStringLiteral("playing|||Song   One Two|||A, B|||https://i.example.com/c.jpg"));
    spotify->playbackStatus = QStringLiteral("Paused");
    EXPECT_EQ(replyText(*runner, scripts::spotifyQuery())->section(QStringLiteral("|||"), 0, 0),
              QStringLiteral("paused"));
    spotify->playbackStatus = QStringLiteral("Stopped");
    // A stopped player gives the bare word, although its metadata is still set.
    EXPECT_EQ(replyText(*runner, scripts::spotifyQuery()), QStringLiteral("stopped"));

    EXPECT_FALSE(executeOffMain(*runner, scripts::musicQuery()));
    EXPECT_FALSE(executeOffMain(*runner, QStringLiteral("tell application \"Finder\" to quit")));
}

TEST_F(MprisBackendTest, TransportVerbsReachTheSpotifyPlayer) {
    auto spotify = makePlayer(names.spotify, QStringLiteral("Playing"), {});
    const auto send = [&](const char* app, const char* verb) {
        return executeOffMain(*runner, scripts::applicationCommand(QString::fromUtf8(app), QString::fromUtf8(verb)))
            .has_value();
    };
    EXPECT_TRUE(send("Spotify", "playpause"));
    EXPECT_TRUE(send("Spotify", "next track"));
    EXPECT_TRUE(send("Spotify", "previous track"));
    // An unknown verb and another application are both refused, and the counts below show that
    // neither reached the player.
    EXPECT_FALSE(send("Spotify", "quit"));
    EXPECT_FALSE(send("Music", "playpause"));
    EXPECT_EQ(spotify->playPauseCalls, 1);
    EXPECT_EQ(spotify->nextCalls, 1);
    EXPECT_EQ(spotify->previousCalls, 1);
}

TEST_F(MprisBackendTest, BrowserSessionsAreListedAsTabs) {
    // The session with the higher number is registered first, so the expected order must come from
    // sorting. Sorting as text would put 20 before 3, so the numbers have to be compared as
    // numbers.
    auto later = makePlayer(names.browserSessionName(20), QStringLiteral("Paused"),
                            {{QStringLiteral("xesam:title"), QStringLiteral("Second")}});
    auto first = makePlayer(names.browserSessionName(3), QStringLiteral("Playing"),
                            {{QStringLiteral("xesam:title"), QStringLiteral("Clip|||with\nbreaks")},
                             {QStringLiteral("xesam:url"), QStringLiteral("https://www.youtube.com/watch?v=abc")}});
    // It shares the browser prefix, but x is no session number, so it must be missing from the
    // listing.
    auto other = makePlayer(names.browserPrefix + QStringLiteral("x"), QStringLiteral("Playing"), {});
    // The first field counts the rows and the fourth is the session number that later scripts use
    // as the tab id. A session without an address keeps its empty field, which gives six bars in a
    // row in the second row.
    EXPECT_EQ(replyText(*runner, scripts::tabListing()),
              QStringLiteral("1|||1|||1|||3|||https://www.youtube.com/watch?v=abc|||Clip with breaks\n"
                             "2|||1|||1|||20||||||Second\n"));
}

TEST_F(MprisBackendTest, TabScriptsBecomeSessionCalls) {
    auto session = makePlayer(names.browserSessionName(3), QStringLiteral("Playing"), {});
    const QString toggle = scripts::toggleMediaJavaScript();
    EXPECT_EQ(replyText(*runner, scripts::tabJavaScript(3, toggle)), QStringLiteral("ok"));
    EXPECT_EQ(session->playPauseCalls, 1);
    // A tab id without a session is an ordinary reply, whereas JavaScript other than the toggle
    // script is refused even for a session that exists.
    EXPECT_EQ(replyText(*runner, scripts::tabJavaScript(4, toggle)), QStringLiteral("gone"));
    EXPECT_FALSE(executeOffMain(*runner, scripts::tabJavaScript(3, QStringLiteral("document.title"))));
    EXPECT_EQ(replyText(*runner, scripts::focusTab(3)), QStringLiteral("ok"));
    EXPECT_EQ(session->raiseCalls, 1);
    EXPECT_EQ(replyText(*runner, scripts::focusTab(5)), QStringLiteral("gone"));
    // Still one: neither the missing tab, the refused JavaScript nor the focus request toggled
    // playback.
    EXPECT_EQ(session->playPauseCalls, 1);
}

TEST_F(MprisBackendTest, WatcherFollowsPlayersAndBrowserSound) {
    // This player is there before the watcher, so it must be found by looking at the names already
    // on the bus. The browser session further down arrives later and must be noticed as a change.
    auto early = makePlayer(names.spotify, QStringLiteral("Paused"), {});
    MprisSessionWatcher watcher(QDBusConnection::sessionBus(), names);
    EXPECT_TRUE(test::waitUntil([&] { return watcher.isRunning(MprisNames::spotifyBundle); }));
    EXPECT_FALSE(watcher.isRunning(MprisNames::browserBundle));
    EXPECT_FALSE(watcher.isRunning(MprisNames::musicBundle));

    auto session = makePlayer(names.browserSessionName(9), QStringLiteral("Playing"), {});
    // Gives no value until exactly one process is listed, so the waits below go on through that
    // state instead of taking it for silence.
    const auto sounding = [&]() -> std::optional<bool> {
        const auto list = watcher.processes();
        if (!list || list->size() != 1) return std::nullopt;
        EXPECT_EQ(list->constFirst().bundleIdentifier, MprisNames::browserBundle);
        return list->constFirst().runningOutput;
    };
    EXPECT_TRUE(test::waitUntil([&] { return sounding() == true; }));
    EXPECT_TRUE(watcher.isRunning(MprisNames::browserBundle));
    // A paused session stays listed and merely stops counting as sounding.
    session->setPlaybackStatus(QStringLiteral("Paused"));
    EXPECT_TRUE(test::waitUntil([&] { return sounding() == false; }));

    session.reset();
    early.reset();
    EXPECT_TRUE(test::waitUntil([&] {
        return !watcher.isRunning(MprisNames::browserBundle) && !watcher.isRunning(MprisNames::spotifyBundle);
    }));
    // With the players gone the list is present but empty, so dereferencing it holds here.
    EXPECT_EQ(watcher.processes()->size(), 0);
}

// ---- the sound server (no bus needed)

class SoundToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::makeTempFolder(QStringLiteral("pactl"));
        log = folder + QStringLiteral("/calls");
    }

    // Writes a script that logs LC_ALL and its arguments and prints the answer for get-sink-mute
    // alone. The extra text runs before the logging. Every call writes the same path, so a later
    // tool replaces an earlier one, also for runners made before. The answer stands in single
    // quotes and must not contain one.
    QString writeTool(const QString& getAnswer, const QString& extra = QString()) {
        const QString path = folder + QStringLiteral("/pactl");
        test::writeFile(
            path, (QStringLiteral("#!/bin/sh\n") + extra + QStringLiteral("echo \"$LC_ALL $*\" >> '") + log +
                   QStringLiteral("'\ncase \"$1\" in get-sink-mute) echo '") + getAnswer + QStringLiteral("';; esac\n"))
                      .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString folder;
    QString log;
};

TEST_F(SoundToolTest, MuteIsReadAndSetThroughTheToolWithFixedArguments) {
    MprisScriptRunner runner({MprisNames{}, writeTool(QStringLiteral("Mute: yes")), 2000});
    const auto read = runner.execute(scripts::outputMutedRead());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->booleanValue);
    EXPECT_TRUE(runner.execute(scripts::setOutputMuted(false)));
    EXPECT_TRUE(runner.execute(scripts::setOutputMuted(true)));
    // The leading C is LC_ALL as the tool saw it. That locale keeps command output untranslated,
    // which matters when the words yes and no are read from it.
    EXPECT_EQ(QString::fromUtf8(test::readFile(log)),
              QStringLiteral("C get-sink-mute @DEFAULT_SINK@\nC set-sink-mute @DEFAULT_SINK@ 0\n"
                             "C set-sink-mute @DEFAULT_SINK@ 1\n"));

    MprisScriptRunner unmuted({MprisNames{}, writeTool(QStringLiteral("Mute: no")), 2000});
    EXPECT_FALSE(unmuted.execute(scripts::outputMutedRead())->booleanValue);
}

TEST_F(SoundToolTest, WithoutAWorkingToolTheOutputCountsAsNotMuted) {
    MprisScriptRunner missing({MprisNames{}, folder + QStringLiteral("/absent"), 2000});
    // Reading still gives a result, with false in it, when the tool is absent. Setting has no such
    // fallback and reports failure.
    ASSERT_TRUE(missing.execute(scripts::outputMutedRead()));
    EXPECT_FALSE(missing.execute(scripts::outputMutedRead())->booleanValue);
    EXPECT_FALSE(missing.execute(scripts::setOutputMuted(true)));

    // With exec, sleep takes over the shell's process, so ending that process leaves no sleeping
    // child behind. The logging and the answer after it are not reached, and the "yes" therefore
    // cannot arrive.
    MprisScriptRunner hanging(
        {MprisNames{}, writeTool(QStringLiteral("Mute: yes"), QStringLiteral("exec sleep 5\n")), 100});
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(hanging.execute(scripts::outputMutedRead())->booleanValue);
    // The tool would sleep for 5000 ms, so finishing below 2000 shows that the runner gave up
    // waiting.
    EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace
}  // namespace morvelle::platform
