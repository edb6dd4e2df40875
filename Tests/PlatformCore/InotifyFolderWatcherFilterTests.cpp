/*
 * Checks that the watcher asks a name filter about changed entries and posts the callback only for
 * accepted ones, while the removal of the folder itself gets through regardless. Recorder stands
 * between the threads: the filter and the callback write to it under a lock, and the test blocks
 * on it until the expected name or count has arrived.
 */
#include "Foundation/Dispatch.h"
#include "PlatformCore/FileSystem/InotifyFolderWatcher.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace morvelle::platform {
namespace {

using namespace std::chrono_literals;

// Records what the watcher consults and posts, from its threads; waits with short timeouts.
class Recorder {
public:
    // Notes the name before answering, so a waiting test learns that the filter was asked even
    // when the answer is no. Only names ending in .md pass.
    bool consult(const QString& name) {
        std::lock_guard lock(m_mutex);
        m_consulted.append(name);
        m_changed.notify_all();
        return name.endsWith(QStringLiteral(".md"));
    }
    void event() {
        std::lock_guard lock(m_mutex);
        ++m_events;
        m_changed.notify_all();
    }
    // The condition is checked before sleeping as well, so a name that arrived earlier is not
    // missed. After five seconds without it the result is false.
    bool waitConsulted(const QString& name) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_consulted.contains(name); });
    }
    bool waitEvents(int n) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_events >= n; });
    }
    int events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    // Guards the names and the count, which several threads use.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_consulted;
    int m_events = 0;
};

TEST(InotifyFolderWatcherFilterTest, EntriesTheFilterRejectsPostNothing) {
    const QString folder = test::makeTempFolder(QStringLiteral("watched"));
    std::shared_ptr<SerialQueue> queue = QtRuntime::instance().makeSerialQueue(QStringLiteral("watch-test"));
    // Declared before the watch, so it outlives it: both lambdas hold a reference to the recorder,
    // and an early return from a failed ASSERT destroys the watch first.
    Recorder recorder;
    InotifyFolderWatcher watcher;
    std::unique_ptr<FolderWatch> watch = watcher.watch(
        folder, *queue, [&] { recorder.event(); }, [&](const QString& name) { return recorder.consult(name); });
    ASSERT_TRUE(watch);

    // The watcher's thread handles one batch after the other: once it consults the last name,
    // it has posted whatever the earlier ones called for, and sync() lets those posts run.
    test::writeFile(folder + QStringLiteral("/todos.json"), "[]");
    ASSERT_TRUE(recorder.waitConsulted(QStringLiteral("todos.json")));
    test::writeFile(folder + QStringLiteral("/2025-06-02.md"), "# T");
    ASSERT_TRUE(recorder.waitConsulted(QStringLiteral("2025-06-02.md")));
    test::writeFile(folder + QStringLiteral("/itemflags.json"), "{}");
    ASSERT_TRUE(recorder.waitConsulted(QStringLiteral("itemflags.json")));
    queue->sync([] {});
    // Of the three files written only the .md one passes the filter, so exactly one callback has
    // run.
    EXPECT_EQ(recorder.events(), 1);

    // The folder's own removal always counts.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(recorder.waitEvents(2));
    watch.reset();
}

// The path exists and its name would suit a note, but only a folder can be watched, so no watch is
// returned.
TEST(InotifyFolderWatcherFilterTest, AFileIsNotWatched) {
    const QString folder = test::makeTempFolder(QStringLiteral("watched"));
    test::writeFile(folder + QStringLiteral("/file.md"), "x");
    std::shared_ptr<SerialQueue> queue = QtRuntime::instance().makeSerialQueue(QStringLiteral("watch-test"));
    InotifyFolderWatcher watcher;
    EXPECT_FALSE(watcher.watch(folder + QStringLiteral("/file.md"), *queue, [] {}));
}

}  // namespace
}  // namespace morvelle::platform
