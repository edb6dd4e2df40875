/*
 * Checks the file helpers, the XDG config path and the folder watcher against real temporary
 * folders. The file helpers report failure through an empty or false result, which the tests
 * provoke with missing folders and entries of the wrong kind. The watcher posts its callback to a
 * serial queue, so those tests wait for a counter to move instead of reading it straight away.
 */
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/InotifyFolderWatcher.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

using namespace morvelle;
using namespace morvelle::platform;

TEST(Files, ListsHiddenEntriesWithDates) {
    const QString dir = test::makeTempFolder();
    test::writeFile(dir + "/2025-06-02.md", "x");
    test::writeFile(dir + "/.2025-06-03.md.icloud", "");
    QDir().mkdir(dir + "/sub");
    const auto entries = files::listFolder(dir, true);
    ASSERT_TRUE(entries);
    QStringList names;
    for (const auto& e : *entries) {
        names.append(e.name);
        EXPECT_TRUE(e.modified.has_value());
    }
    // A folder lists its entries in no fixed order.
    names.sort();
    EXPECT_EQ(names, (QStringList{".2025-06-03.md.icloud", "2025-06-02.md", "sub"}));
    // A missing folder and a plain file give no list at all, which callers can tell from an empty
    // folder.
    EXPECT_FALSE(files::listFolder(dir + "/missing", false));
    EXPECT_FALSE(files::listFolder(dir + "/2025-06-02.md", false));
}

// Opening a pipe for reading normally waits until someone opens it for writing. Nobody does so
// here, so a plain open would hang the test.
TEST(Files, ReadsOnlyRegularFilesAndNeverBlocks) {
    const QString dir = test::makeTempFolder();
    const QString fifo = dir + "/pipe.md";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(files::readAll(fifo));
    EXPECT_FALSE(files::readAll(dir));
    EXPECT_FALSE(files::readAll(dir + "/missing"));
    // The length is passed because the first byte is zero and would end a C string.
    test::writeFile(dir + "/a", QByteArray("\0\x01", 2));
    EXPECT_EQ(files::readAll(dir + "/a"), QByteArray("\0\x01", 2));
}

TEST(Files, AtomicWriteReplacesOrKeepsTheOldFile) {
    const QString dir = test::makeTempFolder();
    EXPECT_TRUE(files::writeAtomically(dir + "/f.json", "one"));
    EXPECT_TRUE(files::writeAtomically(dir + "/f.json", "two"));
    EXPECT_EQ(files::readAll(dir + "/f.json"), QByteArray("two"));
    // The write does not create a missing parent folder.
    EXPECT_FALSE(files::writeAtomically(dir + "/gone/f.json", "x"));
    EXPECT_FALSE(files::exists(dir + "/gone"));
}

TEST(XdgPaths, FollowTheEnvironmentAndIgnoreRelativeValues) {
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(xdg::configHome(), xdg::home() + "/.config");
    qputenv("XDG_CONFIG_HOME", (test::testHome() + "/.config").toUtf8());
    EXPECT_EQ(xdg::configHome(), test::testHome() + "/.config");
}

TEST(InotifyFolderWatcher, ReportsEntryChangesAndTheFoldersRemoval) {
    const QString dir = test::makeTempFolder();
    auto queue = QtRuntime::instance().makeSerialQueue(QStringLiteral("test.watch"));
    // Atomic because the callback counts on the queue while the test thread reads.
    std::atomic<int> events{0};
    InotifyFolderWatcher watcher;
    auto watch = watcher.watch(dir, *queue, [&] { ++events; });
    ASSERT_TRUE(watch);

    test::writeFile(dir + "/2025-06-02.md", "x");
    // One change to a folder can raise several inotify events, so the waits ask for more than
    // before and not for an exact count.
    EXPECT_TRUE(test::waitUntil([&] { return events.load() >= 1; }));
    int before = events.load();
    QFile::rename(dir + "/2025-06-02.md", dir + "/2025-06-03.md");
    EXPECT_TRUE(test::waitUntil([&] { return events.load() > before; }));
    before = events.load();
    QFile::remove(dir + "/2025-06-03.md");
    EXPECT_TRUE(test::waitUntil([&] { return events.load() > before; }));
    before = events.load();
    QDir(dir).removeRecursively();
    EXPECT_TRUE(test::waitUntil([&] { return events.load() > before; }));

    // The order matters: reset ends the watch, then sync lets callbacks already queued run. Only
    // after that is the count final.
    watch.reset();
    queue->sync([] {});
    const int final = events.load();
    test::writeFile(dir + "/after.md", "x");
    // A short pause gives a stray event time to arrive before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(events.load(), final);
}

TEST(InotifyFolderWatcher, MissingFolderCannotBeWatched) {
    auto queue = QtRuntime::instance().makeSerialQueue(QStringLiteral("test.watch2"));
    InotifyFolderWatcher watcher;
    EXPECT_FALSE(watcher.watch(test::makeTempFolder() + "/missing", *queue, [] {}));
}
