/*
 * Drives NowPlaying with scripted fakes and a manual runtime, so that queued jobs and timers run
 * only when a test lets them. A fake script runner maps each script's text to a reply and records
 * what was executed; the tests poll or send a command, run the runtime and then compare the track,
 * the cover and the recorded scripts. The static helpers for parsing, choosing tabs and decoding
 * covers are tested directly with tables of cases. Where several rows share the fakes, each row
 * first resets what the previous one left behind.
 */
#include "Solvane/Integrations/NowPlaying.h"
#include "Solvane/Motion/AnimationTransaction.h"

#include "Platform/Media/MediaScripts.h"
#include "Support/Doubles/FakeApplicationLauncher.h"
#include "Support/Doubles/FakeAudioProcessList.h"
#include "Support/Doubles/FakeImageDownloader.h"
#include "Support/Doubles/FakeMediaRemote.h"
#include "Support/Doubles/FakeRunningApplications.h"
#include "Support/Doubles/FakeScriptRunner.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>
#include <QBuffer>

#include <array>

namespace morvelle {
namespace {

namespace scripts = platform::scripts;
using Player = NowPlaying::Player;
using Track = NowPlaying::Track;
using Tab = NowPlaying::Tab;

// These ids key the fake set of running applications and are also the raw values of Player.
// Matching is case-sensitive, so a different letter case makes a player unknown.
const QString spotifyBundle = QStringLiteral("com.spotify.client");
const QString musicBundle = QStringLiteral("com.apple.Music");
const QString chromeBundle = QStringLiteral("com.google.Chrome");

// Encodes a real PNG so that the decoder has something to work on. Tests vary the width to tell
// covers apart: 4 for one, 8 for the next.
QByteArray pngBytes(int width = 4, int height = 4) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Has no artworkURL, so applying it starts no cover download. The id matters most, because tab
// scripts address the tab by it and not by window and position.
Track tabTrack(qint64 tabID = 7, bool playing = true) {
    Track track;
    track.title = QStringLiteral("A video");
    track.artist = QStringLiteral("YouTube");
    track.playing = playing;
    track.player = Player::youtube;
    track.chromeWindow = 1;
    track.chromeTab = 1;
    track.chromeTabID = tabID;
    track.pageURL = QStringLiteral("https://www.youtube.com/watch?v=abc");
    return track;
}

// Leaves the tab fields and the cover address at their defaults; tests about covers set artworkURL
// themselves.
Track applicationTrack(Player player, const QString& title, bool playing) {
    Track track;
    track.title = title;
    track.artist = QStringLiteral("Someone");
    track.playing = playing;
    track.player = player;
    return track;
}

// Gives each test its own NowPlaying wired to fresh fakes. Nothing queued runs until the test
// calls runUntilIdle() or advance(), which lets a test look at the state between a call and its
// background work.
class NowPlayingTest : public ::testing::Test {
protected:
    NowPlayingTest() {
        QObject::connect(&nowPlaying, &NowPlaying::trackChanged, [this] {
            ++trackChanges;
            // The slot runs directly inside the signal, so current() still sees the transaction
            // the change was published in. Called later, it would miss it.
            animations.append(AnimationTransaction::current().has_value());
        });
        QObject::connect(&nowPlaying, &NowPlaying::outputMutedChanged, [this] { ++mutedChanges; });
    }

    // Both halves are needed: an application outside the running set is not queried, and a running
    // one without a reply counts as a failed script.
    void runSpotify(const QString& reply) {
        applications.running.insert(spotifyBundle);
        // Before "::" the compiler looks up only namespaces and types, so "scripts::" is the
        // namespace alias while "scripts." is the fixture's runner of the same name.
        scripts.reply(scripts::spotifyQuery(), reply);
    }
    void runMusic(const QString& reply) {
        applications.running.insert(musicBundle);
        scripts.reply(scripts::musicQuery(), reply);
    }
    // Replaces the whole audio list with one browser process. The sounding flag is separate from
    // the listing, because sound decides whether the tabs are asked for at all.
    void runChrome(bool sounding, const QString& listing) {
        applications.running.insert(chromeBundle);
        audio.list = QList<platform::AudioProcessList::Process>{{chromeBundle, sounding}};
        scripts.reply(scripts::tabListing(), listing);
    }
    // poll() only queues the choosing job; running the runtime lets it finish and publish. Tests
    // that care about the moment in between call poll() themselves.
    void pollNow() {
        nowPlaying.poll();
        runtime.runUntilIdle();
    }

    // The runtime and the fakes must stay declared above nowPlaying: members are built in
    // declaration order and its initializer uses them all, and they are destroyed in reverse,
    // after it.
    ManualRuntime runtime;
    platform::FakeScriptRunner scripts;
    platform::FakeRunningApplications applications;
    platform::FakeAudioProcessList audio;
    platform::FakeApplicationLauncher launcher;
    platform::FakeImageDownloader images;
    platform::FakeMediaRemote mediaRemote;
    NowPlaying nowPlaying{platform::MediaBackends{scripts, applications, audio, launcher, images, mediaRemote},
                          runtime};
    int trackChanges = 0;
    int mutedChanges = 0;
    // One entry for each trackChanged, in order: true when the change was published inside an
    // animation transaction.
    QList<bool> animations;
};

// ---- choosing a track

TEST_F(NowPlayingTest, NothingRunningClearsTheTrackAtOnceWithoutAnyScript) {
    // Starts with a shown track and a muted output, so that the last poll has one thing to clear
    // and one it must leave alone.
    nowPlaying.apply(applicationTrack(Player::spotify, QStringLiteral("Old"), true));
    runSpotify(QStringLiteral("playing|||Song|||Artist"));
    scripts.replyBoolean(scripts::outputMutedRead(), true);
    pollNow();
    ASSERT_TRUE(nowPlaying.outputMuted());
    applications.running.clear();
    scripts.executed.clear();

    // Plain poll() rather than pollNow(): the track must be gone when the call returns, and a
    // pending count of 0 shows that no job was queued for it.
    nowPlaying.poll();
    EXPECT_FALSE(nowPlaying.track());
    EXPECT_FALSE(nowPlaying.artwork());
    EXPECT_EQ(runtime.pendingCount(), 0u);
    runtime.runUntilIdle();
    EXPECT_TRUE(scripts.executed.isEmpty());
    EXPECT_TRUE(nowPlaying.outputMuted());
}

// One row for the choice between players. Besides the resulting track it records whether the tabs
// were listed, since a poll may list them and still settle on an application, as when the browser
// sounds but has no tab to show.
struct ChoiceCase {
    const char* name;
    const char* spotify;  // reply, or null when Spotify does not run
    const char* music;
    bool chromeRuns;
    bool chromeSounds;
    bool tabShownBefore;
    const char* listing;
    // expected
    std::optional<Player> player;
    // Read only when a player is expected; rows with std::nullopt leave it empty, and their
    // playing value is not checked either.
    const char* title;
    bool playing;
    bool tabsListed;
};

// The rows fix this order: a playing application, Spotify before Music; then a browser tab, if the
// browser sounds or a tab is already shown; then a paused application, again Spotify first. With
// both applications paused, a silent browser and no tab shown, the tabs are not listed and
// Spotify's "S" wins. With a sounding browser the "Band" tab in window 2 beats the news page in
// front, because its host is a media host. A tab of a silent browser is shown as paused.
const std::array choiceCases{
    ChoiceCase{"paused Spotify and playing Music", "paused|||S|||A", "playing|||M|||B", false, false, false, nullptr,
               Player::music, "M", true, false},
    ChoiceCase{"both playing", "playing|||S|||A", "playing|||M|||B", false, false, false, nullptr, Player::spotify, "S",
               true, false},
    ChoiceCase{"both paused, browser silent, no tab before", "paused|||S|||A", "paused|||M|||B", true, false, false,
               "1|||1|||1|||5|||https://www.youtube.com/watch?v=x|||Clip - YouTube\n", Player::spotify, "S", false,
               false},
    ChoiceCase{"paused Spotify, browser sounding on a media host", "paused|||S|||A", nullptr, true, true, false,
               "1|||1|||1|||5|||https://news.example.org/|||News\n2|||1|||1|||6|||https://x.bandcamp.com/|||Band\n",
               Player::youtube, "Band", true, true},
    ChoiceCase{"paused Spotify, browser sounding on an ordinary front tab", "paused|||S|||A", nullptr, true, true,
               false, "1|||1|||1|||5|||https://news.example.org/|||News\n", Player::youtube, "News", true, true},
    ChoiceCase{"browser silent but a tab shown before", "paused|||S|||A", nullptr, true, false, true,
               "1|||1|||1|||5|||https://www.youtube.com/watch?v=x|||Clip - YouTube\n", Player::youtube, "Clip", false,
               true},
    ChoiceCase{"browser silent, tab before, but Spotify plays", "playing|||S|||A", nullptr, true, false, true,
               "1|||1|||1|||5|||https://www.youtube.com/watch?v=x|||Clip\n", Player::spotify, "S", true, false},
    ChoiceCase{"browser sounding but no tab to show", "paused|||S|||A", nullptr, true, true, false, "", Player::spotify,
               "S", false, true},
    ChoiceCase{"only the browser, silent", nullptr, nullptr, true, false, false,
               "1|||1|||1|||11|||https://news.example.org/a|||News\n", std::nullopt, "", false, false},
    ChoiceCase{"Spotify stopped", "stopped", nullptr, false, false, false, nullptr, std::nullopt, "", false, false},
};

TEST_F(NowPlayingTest, ChoosesPlayingApplicationThenBrowserTabThenPausedApplication) {
    for (const ChoiceCase& c : choiceCases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, because the shown track and the last audible source both
        // influence the next choice. The fakes are shared with the fixture and so are emptied by
        // hand.
        NowPlaying fresh(platform::MediaBackends{scripts, applications, audio, launcher, images, mediaRemote}, runtime);
        applications.running.clear();
        scripts.replies.clear();
        scripts.executed.clear();
        audio.list = QList<platform::AudioProcessList::Process>{};
        if (c.spotify) runSpotify(QString::fromUtf8(c.spotify));
        if (c.music) runMusic(QString::fromUtf8(c.music));
        if (c.chromeRuns) runChrome(c.chromeSounds, QString::fromUtf8(c.listing));
        // A tab already on show is what makes a poll list the tabs of a silent browser, so it has
        // to be in place before the poll.
        if (c.tabShownBefore) fresh.apply(tabTrack());

        fresh.poll();
        runtime.runUntilIdle();

        ASSERT_EQ(fresh.track().has_value(), c.player.has_value());
        EXPECT_EQ(scripts.count(scripts::tabListing()), c.tabsListed ? 1 : 0);
        if (!c.player) continue;
        EXPECT_EQ(fresh.track()->player, *c.player);
        EXPECT_EQ(fresh.track()->title, QString::fromUtf8(c.title));
        EXPECT_EQ(fresh.track()->playing, c.playing);
        // The source is recorded only when the chosen track plays. The row with a tab shown before
        // also proves that apply() alone records nothing: tabTrack() is playing, yet after a
        // silent poll the last audible source must not be the tab.
        EXPECT_EQ(fresh.lastAudibleSource() == c.player, c.playing);
    }
}

TEST_F(NowPlayingTest, OnceAnApplicationTrackShowsASilentBrowserIsNotAskedAgain) {
    runSpotify(QStringLiteral("paused|||S|||A"));
    runChrome(false, QStringLiteral("1|||1|||1|||5|||https://www.youtube.com/watch?v=x|||Clip\n"));
    nowPlaying.apply(tabTrack());
    pollNow();
    ASSERT_EQ(nowPlaying.track()->player, Player::youtube);
    EXPECT_FALSE(nowPlaying.track()->playing);

    // The tab went away: the paused application track takes over, and then the tabs rest.
    scripts.reply(scripts::tabListing(), QString());
    // This poll still lists the tabs, because the track on show when it starts is a tab. The empty
    // listing then leaves only paused Spotify.
    pollNow();
    ASSERT_EQ(nowPlaying.track()->player, Player::spotify);
    // Forgets the earlier listings, so that the count below covers the last poll alone.
    scripts.executed.clear();
    pollNow();
    EXPECT_EQ(scripts.count(scripts::tabListing()), 0);
}

TEST_F(NowPlayingTest, BrowserSoundIsCheckedOnlyWhileItRuns) {
    runSpotify(QStringLiteral("paused|||S|||A"));
    // Paused Spotify does not end the choice, so the browser would be next. Only its absence from
    // the running set keeps the audio list from being read.
    pollNow();
    EXPECT_EQ(audio.reads, 0);
    runChrome(false, QString());
    pollNow();
    EXPECT_EQ(audio.reads, 1);
}

TEST_F(NowPlayingTest, BrowserSoundsWhenAProcessOfItsFamilyRunsOutput) {
    using Process = platform::AudioProcessList::Process;
    // The outer optional stands for a list that cannot be read at all; inside a process, the id
    // and the output state can each be missing too.
    struct Case {
        const char* name;
        std::optional<QList<Process>> list;
        bool sounding;
    };
    // Whatever is unknown counts as silence. A helper id that extends the browser's own id belongs
    // to the family, while Spotify's does not. In the last row the scan has to go on past the
    // process without an id to reach the sounding browser behind it.
    const std::array cases{
        Case{"list unreadable", std::nullopt, false},
        Case{"empty list", QList<Process>{}, false},
        Case{"browser silent", QList<Process>{{chromeBundle, false}}, false},
        Case{"helper process sounding", QList<Process>{{QStringLiteral("com.google.Chrome.helper"), true}}, true},
        Case{"output state unreadable", QList<Process>{{chromeBundle, std::nullopt}}, false},
        Case{"other application sounding", QList<Process>{{spotifyBundle, true}}, false},
        Case{"unnamed process skipped", QList<Process>{{std::nullopt, true}, {chromeBundle, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio.list = c.list;
        // Asks the audio list only: no application is marked as running here, and the helper row
        // is still expected to sound.
        EXPECT_EQ(nowPlaying.chromeEmitsAudio(), c.sounding);
    }
}

// ---- replies of the applications

TEST_F(NowPlayingTest, ApplicationRepliesBecomeTracks) {
    struct Case {
        Player player;
        std::optional<QString> reply;  // absent: the script fails
        bool present;
        bool playing;
        std::optional<QString> artworkURL;
    };
    // A reply is split at "|||" into state, title, artist and an optional cover address. Two
    // fields, as in "playing|||Song", are too few and give no track. Only the exact lowercase
    // "playing" counts as playing, so "Playing" gives a track that is present but paused. Without
    // a fourth field the address stays absent rather than empty.
    const std::array cases{
        Case{Player::spotify, QStringLiteral("stopped"), false, false, std::nullopt},
        Case{Player::spotify, QStringLiteral("playing|||Song"), false, false, std::nullopt},
        Case{Player::spotify, std::nullopt, false, false, std::nullopt},
        Case{Player::spotify, QStringLiteral("paused|||Song|||Artist"), true, false, std::nullopt},
        Case{Player::spotify, QStringLiteral("Playing|||Song|||Artist"), true, false, std::nullopt},
        Case{Player::spotify, QStringLiteral("playing|||Song|||Artist|||https://i.example.com/c.jpg"), true, true,
             QStringLiteral("https://i.example.com/c.jpg")},
        Case{Player::music, QStringLiteral("playing|||Song|||Artist"), true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.value_or(QStringLiteral("(fails)")).toStdString());
        // Drops the previous row's reply; otherwise the row meant to fail would be answered by it.
        scripts.replies.clear();
        const QString source = c.player == Player::music ? scripts::musicQuery() : scripts::spotifyQuery();
        if (c.reply) scripts.reply(source, *c.reply);
        const std::optional<Track> track = NowPlaying::query(scripts, c.player);
        ASSERT_EQ(track.has_value(), c.present);
        if (!track) continue;
        EXPECT_EQ(track->title, QStringLiteral("Song"));
        EXPECT_EQ(track->artist, QStringLiteral("Artist"));
        EXPECT_EQ(track->playing, c.playing);
        EXPECT_EQ(track->artworkURL, c.artworkURL);
        EXPECT_EQ(track->player, c.player);
        // Application tracks keep tab id 0 and no page address, so nothing left over from a tab
        // can be mistaken for theirs.
        EXPECT_EQ(track->chromeTabID, 0);
        EXPECT_FALSE(track->pageURL);
    }
    // A reply that is no text counts as not found, and the browser is never asked this way.
    scripts.replyBoolean(scripts::spotifyQuery(), true);
    EXPECT_FALSE(NowPlaying::query(scripts, Player::spotify));
    EXPECT_FALSE(NowPlaying::query(scripts, Player::youtube));
}

// ---- the tab listing

TEST(NowPlayingTabs, LineParser) {
    struct Case {
        const char* line;
        bool parses;
        // In order: window, position, active flag, id, address, title, and the host derived from
        // the address. The host is empty when the address has none.
        Tab tab;
    };
    const std::array cases{
        Case{"1|||2|||1|||33|||https://www.youtube.com/watch?v=a|||Title",
             true,
             {1, 2, true, 33, "https://www.youtube.com/watch?v=a", "Title", "youtube.com"}},
        Case{"1|||2|||1|||33|||https://a.b/", false, {}},
        Case{"x|||2|||1|||33|||u|||t", false, {}},
        Case{"1|||2.5|||1|||33|||u|||t", false, {}},
        Case{"1|||2|||1||| 33|||u|||t", false, {}},
        Case{"1|||2|||1||||||u|||t", false, {}},
        Case{"+|||2|||1|||3|||u|||t", false, {}},
        Case{"+5|||-2|||0|||3|||u|||t", true, {5, -2, false, 3, "u", "t", ""}},
        Case{"1|||1|||1|||9223372036854775807|||u|||t", true, {1, 1, true, 9223372036854775807LL, "u", "t", ""}},
        Case{"1|||1|||1|||-9223372036854775808|||u|||t",
             true,
             {1, 1, true, std::numeric_limits<qint64>::min(), "u", "t", ""}},
        Case{"1|||1|||1|||9223372036854775808|||u|||t", false, {}},
        Case{"1|||1|||1|||-9223372036854775809|||u|||t", false, {}},
        Case{"1|||1|||1|||3|||https://a.example/|||Part one|||part two",
             true,
             {1, 1, true, 3, "https://a.example/", "Part one", "a.example"}},
        Case{"1|||1|||true|||3|||https://shop.www.example.com/|||t",
             true,
             {1, 1, false, 3, "https://shop.www.example.com/", "t", "shop.example.com"}},
        Case{"1|||1|||1|||3|||about:blank|||New Tab", true, {1, 1, true, 3, "about:blank", "New Tab", ""}},
        Case{"1|||1|||1|||3|||http://exa mple.com/|||t", true, {1, 1, true, 3, "http://exa mple.com/", "t", ""}},
        Case{"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<Tab> tab = NowPlaying::parseTabLine(QString::fromUtf8(c.line));
        ASSERT_EQ(tab.has_value(), c.parses);
        if (tab) {
            EXPECT_EQ(*tab, c.tab);
        }
    }
}

TEST(NowPlayingTabs, ChoiceRules) {
    const Tab frontOrdinary{1, 1, true, 1, "https://news.example.org/", "News", "news.example.org"};
    const Tab frontMedia{1, 1, true, 2, "https://x.bandcamp.com/", "Band", "x.bandcamp.com"};
    // Active, but in window 2, so it does not count as the front tab. It can only win as a watch
    // page.
    const Tab watchBehind{2, 3, true, 3, "https://www.youtube.com/watch?v=v", "Clip", "youtube.com"};
    const Tab mediaBehind{1, 2, false, 4, "https://soundcloud.com/a", "Set", "soundcloud.com"};
    const Tab ordinaryBehind{1, 2, false, 5, "https://example.com/", "Page", "example.com"};
    // The active tab of another window. On an ordinary page that is not enough to be chosen.
    const Tab activeInSecondWindow{2, 1, true, 6, "https://example.net/", "Other", "example.net"};
    struct Case {
        const char* name;
        QList<Tab> tabs;
        std::optional<qint64> chosenID;
    };
    // The order these rows fix: the front tab on a media host, then a watch page anywhere, then a
    // tab on a media host, then the ordinary front tab, and otherwise nothing. The position in the
    // list does not decide: in the fourth row the media tab comes first and the watch page, id 3,
    // still wins.
    const std::array cases{
        Case{"ordinary front tab, watch page in another window", {frontOrdinary, watchBehind}, 3},
        Case{"front tab on a media host, watch page elsewhere", {frontMedia, watchBehind}, 2},
        Case{"ordinary front tab, media tab behind", {frontOrdinary, mediaBehind}, 4},
        Case{"watch page before media tab", {mediaBehind, watchBehind}, 3},
        Case{"only an ordinary front tab", {ordinaryBehind, frontOrdinary}, 1},
        Case{"no front tab, nothing special", {ordinaryBehind, activeInSecondWindow}, std::nullopt},
        Case{"no tabs", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Tab> chosen = NowPlaying::chooseTab(c.tabs);
        ASSERT_EQ(chosen.has_value(), c.chosenID.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->id, *c.chosenID);
        }
    }
}

TEST(NowPlayingTabs, WatchPageAndOrdinaryPageTracks) {
    struct Case {
        const char* url;
        const char* title;
        const char* expectedTitle;
        const char* expectedArtist;
        std::optional<QString> artworkURL;
    };
    // On a watch page the title loses a final " - YouTube" and the cover comes from the first "v"
    // value, so "v=first&v=second" gives "first". " - YouTube Music" is a different ending and
    // stays. With "v" missing or empty there is no cover. Other pages show the host as artist and
    // its favicon as cover, with the title untouched even if it ends in " - YouTube"; a /watch
    // path on another host does not make a watch page. A file address has no host, so both artist
    // and cover are missing.
    const std::array cases{
        Case{"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=3", "Song - YouTube", "Song", "YouTube",
             QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg")},
        Case{"https://www.youtube.com/watch?v=a_-1", " - YouTube", "", "YouTube",
             QStringLiteral("https://i.ytimg.com/vi/a_-1/hqdefault.jpg")},
        Case{"https://m.youtube.com/watch?list=x&v=first&v=second", "Song - YouTube Music", "Song - YouTube Music",
             "YouTube", QStringLiteral("https://i.ytimg.com/vi/first/hqdefault.jpg")},
        Case{"https://www.youtube.com/watch", "Clip", "Clip", "YouTube", std::nullopt},
        Case{"https://www.youtube.com/watch?list=x", "Clip", "Clip", "YouTube", std::nullopt},
        Case{"https://www.youtube.com/watch?v", "Clip", "Clip", "YouTube", std::nullopt},
        Case{"https://www.youtube.com/watch?v=", "Clip", "Clip", "YouTube", std::nullopt},
        // Ids that would change the address they are put into give no cover.
        Case{"https://www.youtube.com/watch?v=..%2F..%2Fx", "Clip", "Clip", "YouTube", std::nullopt},
        Case{"https://www.youtube.com/watch?v=a%22b", "Clip", "Clip", "YouTube", std::nullopt},
        Case{"https://www.example.com/radio", "Live", "Live", "example.com",
             QStringLiteral("https://www.google.com/s2/favicons?domain=example.com&sz=128")},
        Case{"https://shop.example.com/watch", "Shop - YouTube", "Shop - YouTube", "shop.example.com",
             QStringLiteral("https://www.google.com/s2/favicons?domain=shop.example.com&sz=128")},
        Case{"file:///home/u/a.mp3", "a.mp3", "a.mp3", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Goes through the parser instead of filling a Tab by hand, so the host is the one real
        // listings would give.
        const std::optional<Tab> tab =
            NowPlaying::parseTabLine(QStringLiteral("1|||2|||1|||42|||") + QString::fromUtf8(c.url) +
                                     QStringLiteral("|||") + QString::fromUtf8(c.title));
        ASSERT_TRUE(tab);
        const Track track = NowPlaying::trackForTab(*tab);
        EXPECT_EQ(track.title, QString::fromUtf8(c.expectedTitle));
        EXPECT_EQ(track.artist, QString::fromUtf8(c.expectedArtist));
        EXPECT_EQ(track.artworkURL, c.artworkURL);
        // trackForTab() does not know whether the browser sounds and reports playing here; the
        // poll is what turns it into paused for a silent browser.
        EXPECT_TRUE(track.playing);
        EXPECT_EQ(track.player, Player::youtube);
        EXPECT_EQ(track.chromeWindow, 1);
        EXPECT_EQ(track.chromeTab, 2);
        EXPECT_EQ(track.chromeTabID, 42);
        EXPECT_EQ(track.pageURL, QString::fromUtf8(c.url));
    }
}

TEST(NowPlayingTabs, FaviconHostIsEncodedAsAQueryValue) {
    // Put in unencoded, this host would add a second "sz" parameter and begin a fragment at "#".
    // Encoded as %26, %3D and %23, it stays one value.
    Tab tab{1, 1, true, 1, "u", "t", "a&sz=1#b"};
    EXPECT_EQ(NowPlaying::trackForTab(tab).artworkURL,
              QStringLiteral("https://www.google.com/s2/favicons?domain=a%26sz%3D1%23b&sz=128"));
}

TEST_F(NowPlayingTest, TabListingDropsBrokenLinesAndTheTrailingEmptyOne) {
    // The third line has "x" as its id and must be dropped. If it were kept, its watch page would
    // beat the ordinary front tab and the title would be "B".
    scripts.reply(scripts::tabListing(), QStringLiteral("1|||1|||1|||5|||https://a.example/|||A\n"
                                                        "garbage\n"
                                                        "1|||2|||0|||x|||https://www.youtube.com/watch?v=v|||B\n"));
    const std::optional<Track> track = NowPlaying::queryYouTube(scripts);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->title, QStringLiteral("A"));
    // Splits into empty lines only, which leaves no tab, just like the failed script below.
    scripts.reply(scripts::tabListing(), QStringLiteral("\n"));
    EXPECT_FALSE(NowPlaying::queryYouTube(scripts));
    scripts.fail(scripts::tabListing());
    EXPECT_FALSE(NowPlaying::queryYouTube(scripts));
}

// ---- publishing

TEST_F(NowPlayingTest, UnchangedTracksAreNotRepublishedAndNewOnesAnimate) {
    runSpotify(QStringLiteral("playing|||S|||A"));
    pollNow();
    pollNow();
    // The second poll finds an equal track and publishes nothing.
    EXPECT_EQ(trackChanges, 1);
    EXPECT_EQ(animations, QList<bool>{true});
    // The mute state is published on its own: it raises its signal once over two polls and leaves
    // the track count at 1.
    scripts.replyBoolean(scripts::outputMutedRead(), true);
    pollNow();
    pollNow();
    EXPECT_EQ(trackChanges, 1);
    EXPECT_EQ(mutedChanges, 1);
    EXPECT_TRUE(nowPlaying.outputMuted());
    // In the map form the player appears as its bundle id, not as a number.
    EXPECT_EQ(nowPlaying.trackValue().toMap().value(QStringLiteral("title")), QStringLiteral("S"));
    EXPECT_EQ(nowPlaying.trackValue().toMap().value(QStringLiteral("player")), spotifyBundle);
}

TEST_F(NowPlayingTest, SetActiveKeepsOneTimerAndPollsEveryTwoSeconds) {
    runSpotify(QStringLiteral("playing|||S|||A"));
    nowPlaying.setActive(true);
    // The repeated call must change nothing. A second timer or a second first poll would show up
    // in the counts below.
    nowPlaying.setActive(true);
    runtime.runUntilIdle();
    EXPECT_TRUE(nowPlaying.isActive());
    // The first poll comes with activation, without waiting for the timer: no time has passed yet.
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 1);
    // 1.9 and 0.1 seconds bracket the interval: still one query just before two seconds, the
    // second exactly at two. Four more seconds then add two, making four.
    runtime.advance(1.9);
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 1);
    runtime.advance(0.1);
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 2);
    runtime.advance(4.0);
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 4);

    nowPlaying.setActive(false);
    nowPlaying.setActive(false);
    // Long enough for five more polls if a timer had survived.
    runtime.advance(10.0);
    EXPECT_FALSE(nowPlaying.isActive());
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 4);
    ASSERT_TRUE(nowPlaying.track());  // state survives deactivation
}

TEST_F(NowPlayingTest, AtMostOneChoosingJobIsInFlight) {
    runSpotify(QStringLiteral("playing|||S|||A"));
    // The first call queues the job; the other two find it in flight and are dropped, not saved
    // up, so one run of each script answers all three.
    nowPlaying.poll();
    nowPlaying.poll();
    nowPlaying.poll();
    runtime.runUntilIdle();
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 1);
    EXPECT_EQ(scripts.count(scripts::outputMutedRead()), 1);
    // Finishing the job must release the in-flight mark, or polling would stop for good after the
    // first round.
    pollNow();
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 2);
}

TEST_F(NowPlayingTest, AJobQueuedBeforePollingStopsStillPublishes) {
    runSpotify(QStringLiteral("playing|||S|||A"));
    nowPlaying.setActive(true);
    // Ends the timer but does not cancel the job that activation has already queued.
    nowPlaying.setActive(false);
    runtime.runUntilIdle();
    ASSERT_TRUE(nowPlaying.track());
    EXPECT_EQ(nowPlaying.track()->title, QStringLiteral("S"));
}

// ---- covers

TEST_F(NowPlayingTest, StaleCoverIsCachedButNotShown) {
    Track first = applicationTrack(Player::spotify, QStringLiteral("One"), true);
    first.artworkURL = QStringLiteral("https://i.example.com/1.png");
    Track second = applicationTrack(Player::spotify, QStringLiteral("Two"), true);
    second.artworkURL = QStringLiteral("https://i.example.com/2.png");

    nowPlaying.apply(first);
    // Both downloads are now open and the second track is the current one, so the first answer
    // arrives late.
    nowPlaying.apply(second);
    ASSERT_EQ(images.requested.size(), 2);
    ASSERT_TRUE(images.finish(QUrl(*first.artworkURL), pngBytes()));
    // A finished cover is shown only if its address is still that of the current track; it is
    // stored either way, which saves the download on return.
    EXPECT_FALSE(nowPlaying.artwork());
    EXPECT_EQ(nowPlaying.artworkCacheCount(), 1);

    ASSERT_TRUE(images.finish(QUrl(*second.artworkURL), pngBytes(8)));
    ASSERT_TRUE(nowPlaying.artwork());
    EXPECT_EQ(nowPlaying.artwork()->width(), 8);

    // Back to the first: its cover comes from the cache, without a download.
    nowPlaying.apply(first);
    ASSERT_TRUE(nowPlaying.artwork());
    EXPECT_EQ(nowPlaying.artwork()->width(), 4);
    EXPECT_EQ(images.requested.size(), 2);

    // Clearing the track clears its cover as well, even though both images stay cached.
    nowPlaying.apply(std::nullopt);
    EXPECT_FALSE(nowPlaying.artwork());
}

TEST_F(NowPlayingTest, ChangingToAnUncachedCoverClearsTheOldOneAtOnce) {
    Track first = applicationTrack(Player::spotify, QStringLiteral("One"), true);
    first.artworkURL = QStringLiteral("https://i.example.com/1.png");
    nowPlaying.apply(first);
    images.finish(QUrl(*first.artworkURL), pngBytes());
    ASSERT_TRUE(nowPlaying.artwork());
    // A copy that differs only in the cover address: the title is the same, so the address alone
    // has to trigger the change.
    Track second = first;
    second.artworkURL = QStringLiteral("https://i.example.com/2.png");
    nowPlaying.apply(second);
    EXPECT_FALSE(nowPlaying.artwork());
}

TEST_F(NowPlayingTest, TheTwentySixthCoverEmptiesTheCache) {
    for (int i = 1; i <= 26; ++i) {
        Track track = applicationTrack(Player::spotify, QString::number(i), true);
        track.artworkURL = QStringLiteral("https://i.example.com/%1.png").arg(i);
        nowPlaying.apply(track);
        ASSERT_TRUE(images.finish(QUrl(*track.artworkURL), pngBytes()));
        // The cache holds up to 25 covers. Storing one more empties it first, so after the 26th
        // the count is 1 and not 26, and what remains is the cover now on show.
        EXPECT_EQ(nowPlaying.artworkCacheCount(), i <= 25 ? i : 1);
    }
    EXPECT_TRUE(nowPlaying.artwork());
}

TEST_F(NowPlayingTest, FailedCoversAreNotCachedAndAreTriedAgainAfterAnotherKey) {
    Track track = applicationTrack(Player::spotify, QStringLiteral("One"), true);
    track.artworkURL = QStringLiteral("https://i.example.com/1.png");
    nowPlaying.apply(track);
    // No bytes stands for a failed download. The address still remains the current key, so
    // applying the same track again does not start another request.
    images.finish(QUrl(*track.artworkURL), std::nullopt);
    nowPlaying.apply(track);  // same key: nothing new
    EXPECT_EQ(images.requested.size(), 1);
    Track other = track;
    other.artworkURL = QStringLiteral("https://i.example.com/2.png");
    nowPlaying.apply(other);
    // Bytes that arrive but do not decode are treated like a failed download: nothing shown,
    // nothing cached.
    images.finish(QUrl(*other.artworkURL), QByteArray("not an image"));
    EXPECT_FALSE(nowPlaying.artwork());
    EXPECT_EQ(nowPlaying.artworkCacheCount(), 0);
    nowPlaying.apply(track);
    // One request for the first address, one for the second, and one more on returning to the
    // first, since its failure was not cached.
    EXPECT_EQ(images.requested.size(), 3);
}

TEST_F(NowPlayingTest, OnlySafeCoverAddressesAreFetched) {
    struct Case {
        const char* address;
        bool fetched;
    };
    // Only https addresses with a host and file addresses reach the downloader. Plain http, other
    // schemes, an https address without a host, empty text and text that is no URL are turned down
    // before any request.
    const std::array cases{
        Case{"https://i.scdn.co/image/ab67", true},
        Case{"file:///home/u/.cache/spotify/cover", true},
        Case{"http://i.example.com/c.jpg", false},
        Case{"ftp://i.example.com/c.jpg", false},
        Case{"javascript:alert(1)", false},
        Case{"https:///nohost", false},
        Case{"", false},
        Case{"not a url at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        images.requested.clear();
        Track track = applicationTrack(Player::spotify, QString::fromUtf8(c.address), true);
        track.artworkURL = QString::fromUtf8(c.address);
        nowPlaying.apply(track);
        EXPECT_EQ(images.requested.size(), c.fetched ? 1 : 0);
        // Holds for the fetched rows too, because no download is ever finished here.
        EXPECT_FALSE(nowPlaying.artwork());
    }
}

TEST(NowPlayingCovers, DecodingIsBounded) {
    // Each side is limited on its own: 4097 by 1 is refused although it has few pixels, and so is
    // 1 by 4097. A correct signature followed by garbage, as in the GIF row, is refused as well.
    EXPECT_TRUE(NowPlaying::decodeCover(pngBytes(16)));
    EXPECT_FALSE(NowPlaying::decodeCover(QByteArray()));
    EXPECT_FALSE(NowPlaying::decodeCover(QByteArray("GIF89a garbage")));
    EXPECT_FALSE(NowPlaying::decodeCover(pngBytes(4097, 1)));
    EXPECT_FALSE(NowPlaying::decodeCover(pngBytes(1, 4097)));
}

// ---- controls

TEST_F(NowPlayingTest, PlayPauseOnASpotifyTrackFlipsAtOnceSendsTheScriptAndPollsLater) {
    runSpotify(QStringLiteral("playing|||S|||A"));
    pollNow();
    scripts.executed.clear();
    const int changesBefore = trackChanges;

    nowPlaying.playPause();
    // The flip is visible before the queue has run, so the control reacts without waiting for the
    // script.
    EXPECT_FALSE(nowPlaying.track()->playing);
    EXPECT_EQ(trackChanges, changesBefore + 1);
    // Unlike a track found by polling, this flip is published outside an animation transaction.
    EXPECT_FALSE(animations.constLast());
    runtime.runUntilIdle();
    // Exactly one script so far: the command goes out at once, while the re-poll waits for the
    // clock.
    EXPECT_EQ(scripts.executed, QStringList{QStringLiteral("tell application \"Spotify\" to playpause")});

    // 0.39 and 0.01 seconds bracket the delay of 0.4 seconds, which gives the player time to act
    // before it is asked again.
    runtime.advance(0.39);
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 0);
    runtime.advance(0.01);
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 1);
    // The player still says "playing": the poll result equals the track before the flip and is shown.
    EXPECT_TRUE(nowPlaying.track()->playing);
}

TEST_F(NowPlayingTest, CommandsTakeOnlyTheThreeVerbs) {
    runMusic(QStringLiteral("playing|||M|||B"));
    pollNow();
    scripts.executed.clear();
    nowPlaying.command(QStringLiteral("next track"));
    nowPlaying.command(QStringLiteral("previous track"));
    nowPlaying.command(QStringLiteral("quit"));
    // The text must equal a verb as a whole. This one begins with a verb and the next has one as
    // its first line, but neither matches, so neither ends up inside a script.
    nowPlaying.command(QStringLiteral("playpause\" & (do shell script \"touch /tmp/x\") & \""));
    nowPlaying.command(QStringLiteral("next track\nquit"));
    runtime.runUntilIdle();
    EXPECT_EQ(scripts.executed, (QStringList{QStringLiteral("tell application \"Music\" to next track"),
                                             QStringLiteral("tell application \"Music\" to previous track")}));
    // Only playpause flips the flag in advance; skipping to another track leaves it as it was.
    EXPECT_TRUE(nowPlaying.track()->playing);
}

TEST_F(NowPlayingTest, CommandsDoNothingWithoutATrackOrOnATab) {
    nowPlaying.playPause();
    nowPlaying.command(NowPlaying::Verb::nextTrack);
    // Well past the 0.4 second delay, so a re-poll scheduled by mistake would have come due.
    runtime.advance(1.0);
    EXPECT_TRUE(scripts.executed.isEmpty());

    nowPlaying.apply(tabTrack());
    const int changesBefore = trackChanges;
    // As a command the verb has no effect on a tab; toggling a tab goes through playPause().
    nowPlaying.command(NowPlaying::Verb::playPause);
    nowPlaying.command(NowPlaying::Verb::nextTrack);
    runtime.advance(1.0);
    EXPECT_TRUE(scripts.executed.isEmpty());
    // Also rules out a re-poll: with no application running, a poll would clear the tab track and
    // raise the count.
    EXPECT_EQ(trackChanges, changesBefore);
}

TEST_F(NowPlayingTest, RepollAfterACommandHappensWhileInactiveAndFollowsAJobInFlight) {
    runSpotify(QStringLiteral("playing|||S|||A"));
    pollNow();
    scripts.executed.clear();
    // A slow query: the job is still in flight when the re-poll comes due.
    scripts.onExecute = [this](const QString& source) {
        // Spends one second of the manual clock inside the query, longer than the 0.4 second delay
        // of the re-poll.
        if (source == scripts::spotifyQuery()) runtime.sleep(1.0);
    };
    nowPlaying.poll();
    nowPlaying.command(NowPlaying::Verb::nextTrack);
    runtime.advance(3.0);
    // The slow query and the re-poll after it. An ordinary poll() during a job is dropped, but the
    // one owed to a command must still happen, or the track after the skip would go unseen while
    // inactive.
    EXPECT_EQ(scripts.count(scripts::spotifyQuery()), 2);
    EXPECT_FALSE(nowPlaying.isActive());
}

// One row for toggling a tab: what the page script answers, what was known before, and how many
// media remote commands should follow.
struct ToggleCase {
    const char* name;
    std::optional<QString> reply;  // of the tab script; absent: it fails
    bool wasPlaying;
    bool lastAudibleWasTab;
    bool remoteAvailable;
    int commandsSent;
};

TEST_F(NowPlayingTest, TabToggleFallsBackToTheMediaRemoteOnlyWhenItShould) {
    // The media remote is used only if the page did not answer "ok" and either the track was
    // playing or the tab was the last audible source. The closed tab was paused but last audible,
    // so one command goes out; the paused tab with neither condition sends none, as the key could
    // reach another application.
    const std::array cases{
        ToggleCase{"page toggled", QStringLiteral("ok"), true, true, true, 0},
        ToggleCase{"no media element, was playing", QStringLiteral("novideo"), true, false, true, 1},
        ToggleCase{"tab closed, last audible was the tab", QStringLiteral("gone"), false, true, true, 1},
        ToggleCase{"script failed, was playing", std::nullopt, true, false, true, 1},
        ToggleCase{"paused tab, an application was last audible", QStringLiteral("novideo"), false, false, true, 0},
        ToggleCase{"no media remote on this system", QStringLiteral("novideo"), true, true, false, 0},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate remote for each row, so that its commands and resolutions are counted from
        // zero.
        platform::FakeMediaRemote remote;
        remote.available = c.remoteAvailable;
        NowPlaying fresh(platform::MediaBackends{scripts, applications, audio, launcher, images, remote}, runtime);
        applications.running.clear();
        scripts.replies.clear();
        scripts.executed.clear();
        // The last audible source is set through a real poll of a sounding browser, since applying
        // a track does not record it.
        if (c.lastAudibleWasTab) {
            runChrome(true, QStringLiteral("1|||1|||1|||7|||https://www.youtube.com/watch?v=abc|||A video\n"));
            fresh.poll();
            runtime.runUntilIdle();
            ASSERT_EQ(fresh.lastAudibleSource(), Player::youtube);
        }
        fresh.apply(tabTrack(7, c.wasPlaying));
        // The fake matches scripts by their full text, so the id has to be the 7 given to
        // tabTrack() above.
        const QString source = scripts::tabJavaScript(7, scripts::toggleMediaJavaScript());
        if (c.reply) scripts.reply(source, *c.reply);

        fresh.playPause();
        // Flipped whatever the script will answer, even in the rows where it fails.
        EXPECT_EQ(fresh.track()->playing, !c.wasPlaying);
        runtime.runUntilIdle();
        EXPECT_EQ(scripts.count(source), 1);
        EXPECT_EQ(remote.commands.size(), c.commandsSent);
        if (c.commandsSent) {
            EXPECT_EQ(remote.commands.constFirst(), 2);
        }
        EXPECT_FALSE(remote.sentWithOptions);
        // The remote is looked up only when the fallback needs it: not after "ok" and not for the
        // paused tab, but once where it turns out to be unavailable.
        EXPECT_EQ(remote.resolutions, c.commandsSent || !c.remoteAvailable ? 1 : 0);
        EXPECT_EQ(runtime.pendingCount(), 0u);  // no re-poll
    }
}

TEST_F(NowPlayingTest, MediaRemoteIsResolvedOnceForGood) {
    mediaRemote.available = false;
    nowPlaying.apply(tabTrack(7, true));
    nowPlaying.playPause();
    // Flips the shown state from paused back to playing, which sets up the third call below.
    nowPlaying.playPause();
    runtime.runUntilIdle();
    EXPECT_EQ(mediaRemote.resolutions, 1);
    mediaRemote.available = true;
    // The track counts as playing again, so this call wants the remote. The earlier failed lookup
    // is kept, and the remote is not used although it is now available.
    nowPlaying.playPause();
    runtime.runUntilIdle();
    EXPECT_EQ(mediaRemote.resolutions, 1);
    EXPECT_TRUE(mediaRemote.commands.isEmpty());
}

TEST_F(NowPlayingTest, TabScriptsCarryTheFullSixtyFourBitId) {
    // One above 2 to the power of 53: passed through a double it would become 9007199254740992 and
    // address another tab.
    const qint64 id = 9007199254740993LL;  // not exact as a double
    nowPlaying.apply(tabTrack(id, true));
    nowPlaying.playPause();
    nowPlaying.openSource();
    runtime.runUntilIdle();
    ASSERT_EQ(scripts.executed.size(), 2);
    EXPECT_EQ(scripts.executed.at(0), scripts::tabJavaScript(id, scripts::toggleMediaJavaScript()));
    // The script compares the id as quoted text, so no number conversion can round it there
    // either.
    EXPECT_TRUE(scripts.executed.at(0).contains(QStringLiteral("is \"9007199254740993\" then")));
    EXPECT_EQ(scripts.executed.at(1), scripts::focusTab(id));
}

TEST_F(NowPlayingTest, ChromeRunJSEscapesWhatItEmbeds) {
    const QString js = QStringLiteral(R"js(alert("a\b"))js");
    // No reply is set yet, so this call fails; only the text it executed matters here.
    NowPlaying::chromeRunJS(scripts, 3, js);
    ASSERT_EQ(scripts.executed.size(), 1);
    EXPECT_TRUE(scripts.executed.constFirst().contains(QStringLiteral(R"js(javascript "alert(\"a\\b\")")js")));
    // Parsing the script gives back the original JavaScript, which shows that escaping the quotes
    // and the backslash loses nothing.
    EXPECT_EQ(platform::scripts::parseTabJavaScript(scripts.executed.constFirst())->javaScript, js);

    scripts.reply(scripts::tabJavaScript(3, js), QStringLiteral("gone"));
    EXPECT_EQ(NowPlaying::chromeRunJS(scripts, 3, js), QStringLiteral("gone"));
    // A reply that is not text is reported as no result, not converted to a string.
    scripts.replyBoolean(scripts::tabJavaScript(3, js), true);
    EXPECT_FALSE(NowPlaying::chromeRunJS(scripts, 3, js));
}

TEST_F(NowPlayingTest, OpenSourceOpensTheInstalledApplicationOrFocusesTheTab) {
    // Without a track there is nothing to open.
    nowPlaying.openSource();
    EXPECT_TRUE(launcher.opened.isEmpty());

    launcher.installed.insert(spotifyBundle, QStringLiteral("/usr/share/applications/spotify.desktop"));
    nowPlaying.apply(applicationTrack(Player::spotify, QStringLiteral("S"), true));
    nowPlaying.openSource();
    EXPECT_EQ(launcher.opened, QStringList{QStringLiteral("/usr/share/applications/spotify.desktop")});
    EXPECT_TRUE(launcher.lastActivates);

    nowPlaying.apply(applicationTrack(Player::music, QStringLiteral("M"), true));
    // Music is not in the installed list, so nothing is launched and the count stays at 1.
    nowPlaying.openSource();
    EXPECT_EQ(launcher.opened.size(), 1);
    runtime.runUntilIdle();
    EXPECT_TRUE(scripts.executed.isEmpty());
}

TEST_F(NowPlayingTest, ToggleMuteSetsTheOppositeOfWhatItRead) {
    struct Case {
        std::optional<bool> read;  // absent: the read fails
        const char* sent;
        bool mutedAfter;
    };
    const std::array cases{
        Case{std::nullopt, "set volume with output muted", true},
        Case{false, "set volume with output muted", true},
        Case{true, "set volume without output muted", false},
    };
    // One object goes through all rows, so its remembered state carries over. In the second row it
    // remembers muted while the read says unmuted, and the output is muted again: the fresh read
    // decides, not the memory. A failed read counts as unmuted.
    for (const Case& c : cases) {
        scripts.replies.clear();
        scripts.executed.clear();
        if (c.read) scripts.replyBoolean(scripts::outputMutedRead(), *c.read);
        nowPlaying.toggleMute();
        runtime.runUntilIdle();
        // The read has to come first, because its answer selects the second script.
        EXPECT_EQ(scripts.executed, (QStringList{scripts::outputMutedRead(), QString::fromUtf8(c.sent)}));
        // Updated by the toggle itself; no poll runs in this test.
        EXPECT_EQ(nowPlaying.outputMuted(), c.mutedAfter);
    }
}

TEST(NowPlayingPlayer, RawValuesAndNames) {
    EXPECT_EQ(NowPlaying::playerFromRawValue(QStringLiteral("com.spotify.client")), Player::spotify);
    EXPECT_EQ(NowPlaying::playerFromRawValue(QStringLiteral("com.apple.Music")), Player::music);
    // The tab player is identified by the browser's id, whichever site the tab shows.
    EXPECT_EQ(NowPlaying::playerFromRawValue(QStringLiteral("com.google.Chrome")), Player::youtube);
    EXPECT_FALSE(NowPlaying::playerFromRawValue(QStringLiteral("com.google.chrome")));
    EXPECT_EQ(NowPlaying::applicationName(Player::youtube), QStringLiteral("Google Chrome"));
    EXPECT_EQ(NowPlaying::musicHosts().size(), 11);
    // Hashing a player equals hashing its raw string, so the two agree as hash keys.
    EXPECT_EQ(qHash(Player::music), qHash(QStringLiteral("com.apple.Music")));
}

}  // namespace
}  // namespace morvelle
