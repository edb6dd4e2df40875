/*
 * Checks how FolderBriefingProvider turns the .md files of a folder into sorted lists of Briefing,
 * when it delivers those lists, and how its clean-up and its stored folder path behave. The first
 * fixture puts a virtual clock and fakes in place; a test writes files, fires the watcher,
 * advances the clock and then compares the recorded deliveries. The second fixture leaves the
 * runtime real, so reloads arrive from another thread and two small helper classes do the waiting.
 * In both, a provider is built after the shared doubles are installed and destroyed before they
 * are taken away.
 */
#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/CloudDrive.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/FakeCloudDrive.h"
#include "Support/Doubles/FakeFolderWatcher.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/QtPrinters.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimeZone>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace morvelle {
namespace {

namespace files = platform::files;
using namespace std::chrono_literals;

// The parts are read as UTC whatever zone the fixture sets, so an expected instant doesn't depend
// on the local-midnight rule under test.
Instant utc(int y, int mo, int d, int h = 0, int mi = 0) {
    return instantFromUnix(
        static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()));
}

// Sets access and modification time alike and drops fractions of a second. A failed ASSERT in a
// helper leaves only the helper, so the test goes on with the file's old time.
void setModified(const QString& path, Instant t) {
    const auto seconds = static_cast<time_t>(unixFromInstant(t));
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

QStringList idsOf(const QList<Briefing>& briefs) {
    QStringList ids;
    for (const Briefing& b : briefs) ids.append(b.id);
    return ids;
}

// A folder that can't be listed gives the same empty list as an empty one. Names are sorted
// because the listing order isn't fixed, so expected lists must be written in sorted order, with
// dot files before digits and digits before letters.
QStringList entryNames(const QString& folder) {
    QStringList names;
    for (const files::Entry& e : files::listFolder(folder, false).value_or(QList<files::Entry>{})) names.append(e.name);
    names.sort();
    return names;
}

// A realistic day's brief, about 1.5 KB.
QByteArray sampleBrief() {
    return "# \xF0\x9F\x8C\x85 Morning Briefing\n\nGood morning. Three things matter today.\n\n"
           "### \xF0\x9F\x93\x85 Schedule\n- **09:30 Standup** with the platform team \xE2\x80\x94 "
           "[Join](https://meet.example.com/abc)\n- 14:00 Budget review, bring the Q3 numbers\n  and the forecast\n\n"
           "**\xF0\x9F\x94\xA5 Hot topics**\n- Launch moved to Friday \xF0\x9F\x9A\x80\n- Hiring: two offers out\n\n"
           "### \xE2\x9C\x85 Action Items\n- [ ] \xF0\x9F\x92\xBC Send the invoice to ACME\n- [x] WRK Book travel\n"
           "- [ ] \xF0\x9F\x8F\xA0 Call the dentist\n";
}

// One call of the provider's callback: the virtual time at which it ran and the ids in the order
// they were handed over.
struct Delivery {
    Instant at;
    QStringList ids;
};

// Virtual time, a fake watcher and a fake cloud drive: everything runs on the test's thread.
class FolderBriefingProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::setShared(&runtime);
        platform::FolderWatcher::setShared(&watcher);
        platform::CloudDrive::setShared(&cloud);
        platform::UserDefaults::setStandard(&defaults);
        folder = test::makeTempFolder(QStringLiteral("briefs"));
    }
    // The provider goes first, while the clock, the watcher and the drive it works with are still
    // installed; the shared pointers are then cleared in reverse order of SetUp(). Left to the
    // member destructors, the provider would outlive those registrations.
    void TearDown() override {
        provider.reset();
        platform::UserDefaults::setStandard(nullptr);
        platform::CloudDrive::setShared(nullptr);
        platform::FolderWatcher::setShared(nullptr);
        Runtime::setShared(nullptr);
    }

    void write(const QString& name, const QByteArray& content = "- a bullet\n") {
        test::writeFile(folder + u'/' + name, content);
    }

    // The first delivery is made inside this call, so `deliveries` already has one entry when it
    // returns. The callback holds `this`, and a second call replaces the earlier provider but
    // keeps what it had delivered.
    void start(const QString& directory) {
        provider = std::make_unique<FolderBriefingProvider>(directory);
        provider->start([this](const QList<Briefing>& briefs) {
            deliveries.push_back({runtime.now(), idsOf(briefs)});
        });
    }

    // Berlin is two hours ahead of UTC in June, so a day in a file name starts at 22:00 UTC of the
    // day before. A mix-up of local and UTC midnight therefore shows in the expected dates.
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    // The clock starts at 1000, so every expected time below is 1000 plus the seconds advanced:
    // the first poll, for example, comes at 1020.
    ManualRuntime runtime{1000};
    platform::FakeFolderWatcher watcher;
    platform::FakeCloudDrive cloud;
    platform::InMemoryUserDefaults defaults;
    QString folder;
    std::vector<Delivery> deliveries;
    std::unique_ptr<FolderBriefingProvider> provider;
};

// ---- deliveries

TEST_F(FolderBriefingProviderTest, StartingOnAMissingFolderCreatesItAndDeliversAnEmptyListAtOnce) {
    // Two levels are missing, so creating just the last one would not be enough.
    const QString missing = folder + QStringLiteral("/a/b");
    start(missing);
    // Delivered inside start(), before the runtime ran anything.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].at, 1000);
    EXPECT_TRUE(deliveries[0].ids.isEmpty());
    EXPECT_TRUE(files::isDirectory(missing));
}

// Four of the seven entries count. The suffix matches in either case and a leading dot doesn't
// exclude a brief, while .json, .txt and files in subfolders are left out. notes.MD has no day in
// its name, so its modification time of 5 June sorts it ahead of 3 June.
TEST_F(FolderBriefingProviderTest, BriefsArriveNewestFirstAndUndatedOnesByTheirModificationDate) {
    write(QStringLiteral("2025-06-02.md"));
    write(QStringLiteral("2025-06-03.md"));
    write(QStringLiteral("notes.MD"));
    setModified(folder + QStringLiteral("/notes.MD"), utc(2025, 6, 5, 10));
    write(QStringLiteral(".hidden-2025-06-01.md"));
    write(QStringLiteral("itemflags.json"), "{}");
    write(QStringLiteral("2025-06-09.txt"));
    write(QStringLiteral("sub/2025-06-10.md"));
    start(folder);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].ids, (QStringList{"notes.MD", "2025-06-03.md", "2025-06-02.md", ".hidden-2025-06-01.md"}));
    const QList<Briefing> briefs = FolderBriefingProvider::loadBriefings(folder);
    EXPECT_EQ(briefs[0].date, utc(2025, 6, 5, 10));
    // 3 June begins at midnight in Berlin, which is 22:00 UTC on 2 June.
    EXPECT_EQ(briefs[1].date, utc(2025, 6, 2, 22));
}

// Four briefs share one date, and the sort has to leave them as the folder listing gave them. That
// order depends on the file system, so the test lists the folder itself instead of assuming a, b,
// c, d.
TEST_F(FolderBriefingProviderTest, BriefsOfTheSameDayKeepTheListingOrder) {
    for (const char* name :
         {"c-2025-06-02.md", "a-2025-06-02.md", "2025-06-03.md", "b-2025-06-02.md", "d-2025-06-02.md"})
        write(QString::fromUtf8(name));
    QStringList listed;
    const QList<files::Entry> entries = files::listFolder(folder, false).value_or(QList<files::Entry>{});
    for (const files::Entry& e : entries)
        if (e.name != u"2025-06-03.md") listed.append(e.name);
    EXPECT_EQ(idsOf(FolderBriefingProvider::loadBriefings(folder)), QStringList{"2025-06-03.md"} + listed);
}

// A placeholder stands for a file that is still in the cloud. Those of a brief and of
// itemflags.json are each requested exactly once, while x.ICLOUD, with its upper-case suffix, is
// not requested at all.
TEST_F(FolderBriefingProviderTest, PlaceholdersAskForADownloadAndAreNeverParsed) {
    write(QStringLiteral(".2025-06-04.md.icloud"), "# Not a brief");
    write(QStringLiteral(".itemflags.json.icloud"), "x");
    write(QStringLiteral("x.ICLOUD"), "x");
    start(folder);
    EXPECT_TRUE(deliveries[0].ids.isEmpty());
    QStringList requested = cloud.requests;
    requested.sort();
    EXPECT_EQ(requested, (QStringList{folder + "/.2025-06-04.md.icloud", folder + "/.itemflags.json.icloud"}));

    // The download lands: the placeholder goes and the brief appears.
    QFile::remove(folder + QStringLiteral("/.2025-06-04.md.icloud"));
    write(QStringLiteral("2025-06-04.md"));
    watcher.fireEntry(folder, QStringLiteral("2025-06-04.md"));
    // Half a second is enough for the 0.4 s delay between an event and its reload, and far too
    // short for a poll to explain the second delivery.
    runtime.advance(0.5);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].ids, QStringList{"2025-06-04.md"});
}

// Each event restarts the 0.4 s delay. The ten events run from 1001 to 1001.3, so nothing may
// arrive by 1001.699 and the one reload comes at 1001.7. A delay counted from the first event
// would fire at 1001.4 and fail the check.
TEST_F(FolderBriefingProviderTest, TenEventsWithinAThirdOfASecondGiveOneReloadAfterTheLast) {
    start(folder);
    runtime.advance(1);
    Instant last = 0;
    for (int i = 0; i < 10; ++i) {
        watcher.fire(folder);
        last = runtime.now();
        // No step follows the tenth event, so `last` is also the current time when the loop ends.
        if (i < 9) runtime.advance(0.3 / 9);
    }
    runtime.advance(0.399);
    EXPECT_EQ(deliveries.size(), 1u);
    runtime.advance(0.002);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_NEAR(deliveries[1].at, last + 0.4, 1e-9);
    // This stops near 1006.7, well before the poll at 1020, so an extra delivery could come only
    // from a leftover event.
    runtime.advance(5);
    EXPECT_EQ(deliveries.size(), 2u);
}

// The polls fall at 1020, 1040 and 1060. The file is written at 1025, so the delivery at 1020 is
// still empty and the one at 1040 has it. The last poll finds nothing new and delivers the same
// list again: polling doesn't compare with the previous list.
TEST_F(FolderBriefingProviderTest, WithoutEventsTheWholeListArrivesEveryTwentySeconds) {
    start(folder);
    runtime.advance(25);
    // Rewritten without a folder event: the next poll brings it.
    write(QStringLiteral("2025-06-02.md"));
    runtime.advance(35.5);
    ASSERT_EQ(deliveries.size(), 4u);
    const Instant expected[] = {1000, 1020, 1040, 1060};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(deliveries[i].at, expected[i]);
    EXPECT_TRUE(deliveries[1].ids.isEmpty());
    EXPECT_EQ(deliveries[2].ids, QStringList{"2025-06-02.md"});
    EXPECT_EQ(deliveries[3].ids, deliveries[2].ids);
}

// If the JSON files counted, each save of the stores would cause a reload of the briefs. The empty
// name stands for an event on the folder itself. The whole test takes 3 s of virtual time, so no
// poll adds to the counts.
TEST_F(FolderBriefingProviderTest, OnlyBriefsPlaceholdersAndTheFolderItselfTriggerAReload) {
    start(folder);
    // The stores replace their files by rename inside this folder.
    for (const char* name : {"todos.json", "todos.json.AbC123", "itemflags.json", "feedback.json", "notes.txt"})
        watcher.fireEntry(folder, QString::fromUtf8(name));
    runtime.advance(1);
    EXPECT_EQ(deliveries.size(), 1u);

    for (const char* name : {"2025-06-02.md", "NOTES.MD", ".2025-06-02.md.icloud", ""}) {
        const size_t before = deliveries.size();
        watcher.fireEntry(folder, QString::fromUtf8(name));
        runtime.advance(0.5);
        EXPECT_EQ(deliveries.size(), before + 1) << name;
    }
}

// The event at 1000 would reload at 1000.4, but stop() comes at 1000.1, so a reload that is
// already scheduled has to be cancelled too. The 100 s afterwards cover a second event and five
// polls.
TEST_F(FolderBriefingProviderTest, AfterStopNothingReachesTheCallback) {
    start(folder);
    watcher.fire(folder);
    runtime.advance(0.1);
    provider->stop();
    EXPECT_EQ(watcher.liveWatches(folder), 0);
    watcher.fire(folder);
    runtime.advance(100);
    EXPECT_EQ(deliveries.size(), 1u);
}

// Destroying the provider must do what stop() does, with no earlier call to it: release the watch
// and drop the scheduled reload.
TEST_F(FolderBriefingProviderTest, AProviderThatIsDestroyedDeliversNothingMore) {
    start(folder);
    watcher.fire(folder);
    provider.reset();
    EXPECT_EQ(watcher.liveWatches(folder), 0);
    runtime.advance(100);
    EXPECT_EQ(deliveries.size(), 1u);
}

// With stopAt 1 the callback calls stop() while start() is still running, and start() must not
// leave a watch behind when it returns. With stopAt 2 the call comes from a reload. In both cases
// stop() is called from within a delivery, so it can't wait for that delivery to end.
TEST_F(FolderBriefingProviderTest, TheCallbackMayStopTheProvider) {
    for (int stopAt : {1, 2}) {
        provider = std::make_unique<FolderBriefingProvider>(folder);
        int calls = 0;
        provider->start([&](const QList<Briefing>&) {
            if (++calls == stopAt) provider->stop();
        });
        watcher.fire(folder);
        runtime.advance(100);
        EXPECT_EQ(calls, stopAt);
        EXPECT_EQ(watcher.liveWatches(folder), 0);
    }
}

// The watcher refuses this folder, so the first delivery is followed by the polls at 1020 and 1040
// alone.
TEST_F(FolderBriefingProviderTest, AFolderThatCannotBeWatchedIsStillPolled) {
    watcher.refused.append(folder);
    start(folder);
    runtime.advance(40);
    EXPECT_EQ(deliveries.size(), 3u);
}

// ---- clean-up

TEST_F(FolderBriefingProviderTest, CleanupDeletesDatedBriefsOlderThanTheCutoff) {
    struct Case {
        Instant now;
        QStringList kept;
    };
    // The names vary the place of the day and the case of the suffix: x-2025-01-01-y.md and
    // 2025-01-01.MD are dated briefs and go, while the .txt file, the placeholder and the undated
    // notes.md stay.
    const QStringList names{"2025-06-01.md", "2025-06-02.md",  "x-2025-01-01-y.md",     "2025-06-03.md",
                            "notes.md",      "2025-01-01.txt", ".2025-01-01.md.icloud", "2025-01-01.MD"};
    const Case cases[] = {
        // 10:00 on 2025-07-02.
        {utc(2025, 7, 2, 8), {".2025-01-01.md.icloud", "2025-01-01.txt", "2025-06-03.md", "notes.md"}},
        // At the stroke of midnight the day exactly 30 days ago stays.
        {utc(2025, 7, 1, 22),
         {".2025-01-01.md.icloud", "2025-01-01.txt", "2025-06-02.md", "2025-06-03.md", "notes.md"}},
    };
    // Thirty days before 10:00 on 2 July is 10:00 on 2 June, and the brief of 2 June, dated at
    // midnight, is older and goes. In the second case it is midnight in Berlin, the cutoff equals
    // the brief's date, and equal is not older.
    for (const Case& c : cases) {
        // The previous case deleted some of the files, so all of them are written again.
        for (const QString& name : names) write(name);
        runtime.setNow(c.now);
        FolderBriefingProvider::cleanupOldBriefings(folder, 30);
        EXPECT_EQ(entryNames(folder), c.kept);
    }
}

// At the clock's 1000 it is 1 January 2001, so a brief of 1 January 2000 is old enough to go. It
// must survive because the path given as the folder is the file itself.
TEST_F(FolderBriefingProviderTest, CleanupOfAMissingFolderOrAFileDoesNothing) {
    FolderBriefingProvider::cleanupOldBriefings(folder + QStringLiteral("/missing"), 30);
    write(QStringLiteral("2000-01-01.md"), "keep");
    FolderBriefingProvider::cleanupOldBriefings(folder + QStringLiteral("/2000-01-01.md"), 30);
    EXPECT_EQ(test::readFile(folder + QStringLiteral("/2000-01-01.md")), "keep");
}

// ---- the folder's location

TEST_F(FolderBriefingProviderTest, CurrentDirectoryIsAStoredAbsolutePathElseTheDefault) {
    const QString fallback =
        test::testHome() + QStringLiteral("/Library/Mobile Documents/iCloud~quenlo~morvelle/Documents");
    EXPECT_EQ(FolderBriefingProvider::defaultDirectory(), fallback);
    // Folder choices already stored are found by this key, so a changed spelling would send those
    // users back to the default folder.
    EXPECT_EQ(FolderBriefingProvider::folderDefaultsKey, u"briefingsFolderPath");
    struct Case {
        QVariant stored;
        QString current;
    };
    // A path counts only if it starts with a slash: "~" is not expanded, and a stored boolean
    // falls back as well. Trailing slashes are cut, except that the root stays "/".
    const Case cases[] = {
        {QVariant(), fallback},
        {QString(), fallback},
        {QStringLiteral("relative/briefs"), fallback},
        {QStringLiteral("~/briefs"), fallback},
        {true, fallback},
        {QStringLiteral("/data/briefs"), "/data/briefs"},
        {QStringLiteral("/data/my briefs//"), "/data/my briefs"},
        {QStringLiteral("/"), "/"},
    };
    for (const Case& c : cases) {
        // An invalid QVariant means that nothing is stored. A QVariant holding an empty QString is
        // valid, so that case does store an empty value.
        if (c.stored.isValid())
            defaults.setValue(FolderBriefingProvider::folderDefaultsKey, c.stored);
        else
            defaults.remove(FolderBriefingProvider::folderDefaultsKey);
        EXPECT_EQ(FolderBriefingProvider::currentDirectory(), c.current) << c.stored.toString().toStdString();
    }
}

// ---- bad input

TEST_F(FolderBriefingProviderTest, BrokenHugeAndOddEntriesAreLeftOutAndTheRestDelivered) {
    write(QStringLiteral("2025-06-08.md"), sampleBrief());
    write(QStringLiteral("bad-2025-06-01.md"), "# Title\n\xC3\x28 broken");
    QByteArray binary;
    // 7919 is odd, so the low byte takes all 256 values in each run of 256 steps. The content thus
    // holds zero bytes and sequences that are not UTF-8.
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 7919) & 0xFF));
    write(QStringLiteral("bin-2025-06-02.md"), binary);
    QByteArray big;
    while (big.size() < 10 * 1024 * 1024) big += sampleBrief();
    write(QStringLiteral("big-2025-06-03.md"), big);
    write(QStringLiteral("line-2025-06-04.md"),
          "- " + QByteArray(1024 * 1024, 'x') + "**\n- [ ] " + QByteArray(1024 * 1024, 'y'));
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opened
    // this entry would hang inside start().
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo-2025-06-05.md")).constData(), 0600), 0);
    QDir(folder).mkdir(QStringLiteral("dir-2025-06-06.md"));
    QFile::link(QStringLiteral("loop-2025-06-07.md"), folder + QStringLiteral("/loop-2025-06-07.md"));
    QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/dangling-2025-06-09.md"));
    QFile oversized(folder + QStringLiteral("/huge-2025-06-10.md"));
    ASSERT_TRUE(oversized.open(QIODevice::WriteOnly));
    // Grows the file to one byte over the limit without writing the content. Dated 10 June, it
    // would head the list if it were accepted.
    ASSERT_TRUE(oversized.resize(FolderBriefingProvider::maxBriefBytes + 1));
    oversized.close();

    QList<Briefing> briefs;
    provider = std::make_unique<FolderBriefingProvider>(folder);
    provider->start([&](const QList<Briefing>& delivered) { briefs = delivered; });
    // Two large files are kept: one of more than 10 MB and one with lines of a megabyte each. Size
    // alone excludes a brief only above maxBriefBytes.
    EXPECT_EQ(idsOf(briefs), (QStringList{"2025-06-08.md", "line-2025-06-04.md", "big-2025-06-03.md"}));
    ASSERT_EQ(briefs.size(), 3);
    const Briefing& line = briefs[1];
    ASSERT_EQ(line.sections().size(), 1);
    EXPECT_EQ(line.sections()[0].items.size(), 1);
    EXPECT_EQ(line.actionItems().size(), 1);
    const Briefing& huge = briefs[2];
    const QList<BriefingSection> sections = huge.sections();
    EXPECT_GT(sections.size(), 1000);
    for (const BriefingItem& item : sections[1].items) EXPECT_FALSE(item.suggestedTodoText().isEmpty());
    EXPECT_GT(huge.actionItems().size(), 1000);
}

// The event reloads at 1000.4 and the poll follows at 1020. Both deliver an empty list, so the
// receiver drops briefs that no longer exist instead of keeping the old list.
TEST_F(FolderBriefingProviderTest, AFolderThatVanishesDeliversEmptyLists) {
    write(QStringLiteral("2025-06-02.md"));
    start(folder);
    EXPECT_EQ(deliveries[0].ids, QStringList{"2025-06-02.md"});
    ASSERT_TRUE(QDir(folder).removeRecursively());
    watcher.fire(folder);
    runtime.advance(20.5);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_TRUE(deliveries[1].ids.isEmpty());
    EXPECT_TRUE(deliveries[2].ids.isEmpty());
}

TEST_F(FolderBriefingProviderTest, AFolderThatIsAFileGivesEmptyListsAndIsLeftAlone) {
    platform::FolderWatcher::setShared(nullptr);  // inotify refuses a file
    const QString file = folder + QStringLiteral("/2025-06-02.md");
    write(QStringLiteral("2025-06-02.md"), "keep me");
    // start() creates a missing folder, but here a file already has that name and must be neither
    // replaced nor read as a brief.
    start(file);
    runtime.advance(40);
    ASSERT_EQ(deliveries.size(), 3u);
    for (const Delivery& d : deliveries) EXPECT_TRUE(d.ids.isEmpty());
    EXPECT_EQ(test::readFile(file), "keep me");
}

// ---- real threads: Qt's runtime, inotify

// Collects deliveries from any thread; waits with a short timeout instead of sleeping.
class Inbox {
public:
    void add(const QList<Briefing>& briefs) {
        std::lock_guard lock(m_mutex);
        m_lists.push_back({idsOf(briefs), QThread::currentThread()});
        m_changed.notify_all();
    }
    // True as soon as one of the lists received so far is accepted, not just the latest, so a
    // delivery made before the call counts. `accept` runs with the mutex held and must not call
    // back into the Inbox.
    bool waitFor(const std::function<bool(const QStringList&)>& accept, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::any_of(m_lists.begin(), m_lists.end(), [&](const auto& l) { return accept(l.ids); });
        });
    }
    struct List {
        QStringList ids;
        // Kept for comparison with the test's own thread; it is not dereferenced.
        QThread* thread;
    };
    // Returns a copy, so the caller can read it while other threads go on adding.
    std::vector<List> lists() {
        std::lock_guard lock(m_mutex);
        return m_lists;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<List> m_lists;
};

// A one-shot flag threads can wait on.
class Signal {
public:
    void raise() {
        std::lock_guard lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    // False means that the time ran out. The flag is not reset, so a raise() before the wait is
    // not lost.
    bool wait(std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

class FolderBriefingProviderThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::CloudDrive::setShared(&cloud);
        folder = test::makeTempFolder(QStringLiteral("briefs"));
    }
    void TearDown() override {
        provider.reset();
        platform::FolderWatcher::setShared(nullptr);
        platform::CloudDrive::setShared(nullptr);
    }
    platform::FakeCloudDrive cloud;
    QString folder;
    std::unique_ptr<FolderBriefingProvider> provider;
};

TEST_F(FolderBriefingProviderThreadTest, ABriefWrittenIntoTheWatchedFolderArrivesOnTheProvidersQueue) {
    Inbox inbox;
    provider = std::make_unique<FolderBriefingProvider>(folder);
    provider->start([&](const QList<Briefing>& briefs) { inbox.add(briefs); });
    // Even with real threads the first list comes from inside start(), on the caller's own thread.
    ASSERT_EQ(inbox.lists().size(), 1u);
    EXPECT_EQ(inbox.lists()[0].thread, QThread::currentThread());

    ASSERT_TRUE(files::writeAtomically(folder + QStringLiteral("/2025-06-02.md"), sampleBrief()));
    ASSERT_TRUE(inbox.waitFor([](const QStringList& ids) { return ids == QStringList{"2025-06-02.md"}; }));
    EXPECT_NE(inbox.lists().back().thread, QThread::currentThread());
}

TEST_F(FolderBriefingProviderThreadTest, StopWaitsForADeliveryInProgress) {
    platform::FakeFolderWatcher watcher;
    platform::FolderWatcher::setShared(&watcher);
    Signal delivering;
    std::atomic<bool> finished{false};
    std::atomic<int> calls{0};
    QThread* const owner = QThread::currentThread();
    provider = std::make_unique<FolderBriefingProvider>(folder);
    provider->start([&](const QList<Briefing>&) {
        ++calls;
        // The first delivery comes on the test's own thread from start() and must not raise the
        // signal; only the reload may.
        if (QThread::currentThread() == owner) return;
        delivering.raise();
        // Keeps the callback busy after the signal, so that stop() is called while it runs.
        // `finished` is set last, so it proves that stop() waited for the end.
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    watcher.fire(folder);
    ASSERT_TRUE(delivering.wait());
    provider->stop();
    EXPECT_TRUE(finished);
    EXPECT_EQ(calls, 2);
}

TEST_F(FolderBriefingProviderThreadTest, AReloadRunningWhenStopIsCalledDeliversNothingAfterwards) {
    platform::FakeFolderWatcher watcher;
    platform::FolderWatcher::setShared(&watcher);
    test::writeFile(folder + QStringLiteral("/.2025-06-02.md.icloud"), "x");
    QThread* const owner = QThread::currentThread();
    // The placeholder's download request holds the queue's reload in the middle of the listing.
    Signal loading, release;
    cloud.onRequest = [&](const QString&) {
        // The load inside start() makes the same request on this thread. Waiting there would hold
        // up start() itself, as `release` is raised further down.
        if (QThread::currentThread() == owner) return;
        loading.raise();
        release.wait();
    };
    std::atomic<bool> stopped{false};
    std::atomic<int> lateDeliveries{0};
    provider = std::make_unique<FolderBriefingProvider>(folder);
    provider->start([&](const QList<Briefing>&) {
        if (stopped) ++lateDeliveries;
    });
    watcher.fire(folder);
    ASSERT_TRUE(loading.wait());
    provider->stop();
    // Set before the reload is let go, so any delivery from then on counts as late.
    stopped = true;
    release.raise();
    provider.reset();  // waits for the queue's running reload
    EXPECT_EQ(lateDeliveries, 0);
}

}  // namespace
}  // namespace morvelle
