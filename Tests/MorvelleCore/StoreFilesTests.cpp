/*
 * Runs the placeholder wait, the coordinated writes and the StoreFile guard against real files in
 * temporary folders. Most tests install a ManualRuntime as the shared one, so queued writes and
 * their completions run only inside runUntilIdle and time is virtual. The shared pointer refers to
 * an object owned by the test or fixture and is reset before that object dies. The crash test
 * writes from a forked process, and the last test uses real threads with the Qt event loop.
 */
#include "MorvelleCore/StoreFiles/StoreFile.h"
#include "MorvelleCore/Todos/TodoStore.h"

#include "PlatformCore/FileSystem/CloudDrive.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/FakeCloudDrive.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace morvelle {
namespace {

namespace files = platform::files;
using test::makeTempFolder;
using test::readFile;
using test::writeFile;

// Hidden files are listed too, so a leftover temporary with a leading dot would show. QDir sorts
// by name by default, which lets callers compare with a fixed list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// ---- the placeholder wait, in virtual time

struct DownloadCase {
    const char* name;
    bool file;         // the real file is there from the start
    bool placeholder;  // ".name.icloud" is there
    double timeout;
    int arrivesAfterSleeps;  // the download lands after this many sleeps; -1: never, 0: at the request
    int requests;
    double waited;  // virtual seconds spent
};

constexpr DownloadCase kDownloadCases[] = {
    {"file present: no look for a placeholder", true, true, 1.5, -1, 0, 0.0},
    {"nothing present: no request", false, false, 1.5, -1, 0, 0.0},
    {"download never completes: the timeout", false, true, 1.5, -1, 1, 1.5},
    {"timeout 0: right after the request", false, true, 0.0, -1, 1, 0.0},
    {"arrives during the wait: first test after it", false, true, 1.5, 3, 1, 0.3},
    {"arrives with the request: no sleep", false, true, 1.5, 0, 1, 0.0},
};

class EnsureDownloaded : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(EnsureDownloaded, WaitsOnlyForAPlaceholder) {
    const DownloadCase& c = GetParam();
    ManualRuntime runtime(1000);
    // Both shared pointers now refer to locals of this test. The checks below are EXPECT, not
    // ASSERT, because an early return would skip the reset at the end and leave the pointers
    // dangling.
    Runtime::setShared(&runtime);
    platform::FakeCloudDrive drive;
    platform::CloudDrive::setShared(&drive);

    const QString folder = makeTempFolder();
    const QString path = folder + QStringLiteral("/todos.json");
    if (c.file) writeFile(path, "{}");
    if (c.placeholder) writeFile(folder + QStringLiteral("/.todos.json.icloud"), "");
    // The file lands inside the request call itself, before any sleep could start.
    if (c.arrivesAfterSleeps == 0) drive.onRequest = [&](const QString&) { writeFile(path, "{}"); };
    int sleeps = 0;
    runtime.onSleep = [&](double seconds) {
        EXPECT_DOUBLE_EQ(seconds, 0.1);
        // The counter is at least 1 here, so the values 0 and -1 never match. With 3, the file
        // appears during the third sleep, at 0.3 virtual seconds.
        if (++sleeps == c.arrivesAfterSleeps) writeFile(path, "{}");
    };

    TodoStore::ensureDownloaded(path, c.timeout);

    EXPECT_EQ(drive.requests.size(), c.requests);
    if (c.requests) {
        EXPECT_EQ(drive.requests.first(), folder + QStringLiteral("/.todos.json.icloud"));
    }
    const double waited = runtime.now() - 1000;
    EXPECT_GE(waited, c.waited - 1e-9);
    // At most one 0.1 s sleep past the timeout.
    EXPECT_LE(waited, c.waited + 0.1 + 1e-9);
    // When the arrival is known, the wait must end exactly there; the looser bound above is for
    // the timeout, which repeated steps of 0.1 may not hit exactly.
    if (c.arrivesAfterSleeps > 0) {
        EXPECT_NEAR(waited, c.waited, 1e-9);
    }

    platform::CloudDrive::setShared(nullptr);
    Runtime::setShared(nullptr);
}

// Test names may hold only letters, digits and underscores, while these have spaces and colons, so
// they go through caseName.
INSTANTIATE_TEST_SUITE_P(StoreFiles, EnsureDownloaded, ::testing::ValuesIn(kDownloadCases),
                         [](const auto& info) { return test::caseName(info.param.name); });

// ---- writes

class StoreWrites : public ::testing::Test {
protected:
    void SetUp() override { Runtime::setShared(&runtime); }
    void TearDown() override { Runtime::setShared(nullptr); }
    ManualRuntime runtime{0};
};

TEST_F(StoreWrites, AsyncWriteLandsOnTheQueueAndCompletesOnMainAfterIt) {
    const QString path = makeTempFolder() + QStringLiteral("/itemflags.json");
    QStringList trace;
    TodoStore::coordinatedWriteAsync("first", path, [&] {
        EXPECT_TRUE(runtime.main().isCurrent());
        trace << QString::fromUtf8(readFile(path));
    });
    TodoStore::coordinatedWriteAsync("second", path, [&] { trace << QString::fromUtf8(readFile(path)); });
    // No completion is passed here, so the trace gets two entries for three writes.
    TodoStore::coordinatedWriteAsync("third", path);
    EXPECT_FALSE(files::exists(path)) << "written later, not on the calling thread";

    runtime.runUntilIdle();
    // Each completion runs after its own write; the queue is serial, so all writes had landed.
    EXPECT_EQ(trace, (QStringList{"third", "third"}));
    EXPECT_EQ(readFile(path), "third");
}

TEST_F(StoreWrites, WriteIntoAVanishedFolderChangesNothingAndStillCompletes) {
    const QString folder = makeTempFolder();
    // Leaves a well-formed path whose parent is missing, so the write has to fail. The completion
    // must still run, and the folder must not be created again.
    QDir(folder).removeRecursively();
    bool completed = false;
    TodoStore::coordinatedWriteAsync("{}", folder + QStringLiteral("/itemflags.json"), [&] { completed = true; });
    runtime.runUntilIdle();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(files::exists(folder));
}

TEST_F(StoreWrites, FullDiskKeepsThePreviousFileWhole) {
    const QString folder = makeTempFolder();
    const QString path = folder + QStringLiteral("/itemflags.json");
    const QByteArray previous = R"({"prio":{"a":"Alpha"},"cleared":{}})";
    writeFile(path, previous);
    // Four times the 64 KiB limit set below, so the write starts and then fails.
    const QByteArray next(256 * 1024, 'x');

    // A file-size limit stands in for a full disk: writes past it fail part-way.
    struct Limit {
        Limit() {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that
            // the code under test can handle.
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            // Only the soft limit drops; an unprivileged process could not raise a lowered hard
            // limit again.
            small.rlim_cur = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Limit() {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        rlimit saved{};
        void (*oldHandler)(int) = nullptr;
    };
    {
        // The limit covers the whole process, so this block keeps it to the writes under test and
        // the destructor lifts it before the final checks.
        Limit limit;
        TodoStore::coordinatedWrite(next, path);
        // The same failure tears a plain in-place write: the case the atomic write is for.
        const QString plain = folder + QStringLiteral("/plain.json");
        writeFile(plain, previous);
        files::writePlain(plain, next);
        // The plain write replaced the old text and stopped at the limit, which proves that the
        // limit really bites.
        EXPECT_EQ(QFileInfo(plain).size(), 64 * 1024);
    }
    EXPECT_EQ(readFile(path), previous);
    EXPECT_EQ(entries(folder), (QStringList{"itemflags.json", "plain.json"})) << "no temporary file left behind";
}

TEST(StoreFileCrash, KilledWriterLeavesOneWholeFile) {
    const QString path = makeTempFolder() + QStringLiteral("/itemflags.json");
    // Each content is one repeated letter, so a mixed or cut-off file equals neither. The size
    // makes it likely that the kill lands during a write.
    const QByteArray a(4 * 1024 * 1024, 'a');
    const QByteArray b(4 * 1024 * 1024, 'b');
    writeFile(path, a);
    // An old date lets the parent notice the first finished write by its newer one.
    test::setModificationTime(path, 1000);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The loop has no exit, so the child never returns into the test runner; only the kill
        // ends it. The first round writes b, which differs from what is on disk.
        for (int i = 0;; ++i) TodoStore::coordinatedWrite(i % 2 ? a : b, path);
    }
    // Kill it in the middle of some write, after at least one rename landed.
    QElapsedTimer waited;
    waited.start();
    while (files::modificationDate(path).value_or(0) <= instantFromUnix(1000) && waited.elapsed() < 5000)
        QThread::msleep(1);
    QThread::msleep(30);
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it has stopped writing before the file is read.
    int status = 0;
    ::waitpid(child, &status, 0);

    const QByteArray after = readFile(path);
    EXPECT_TRUE(after == a || after == b) << "size " << after.size();
}

// ---- the store file guard

TEST_F(StoreWrites, OwnWritesInFlightAreNeverTakenForOutsideChanges) {
    const QString path = makeTempFolder() + QStringLiteral("/itemflags.json");
    writeFile(path, "old");
    test::setModificationTime(path, 1000);
    StoreFile file(path);
    EXPECT_FALSE(file.changedOutside()) << "the first check only records";
    EXPECT_EQ(file.lastKnownMtime(), instantFromUnix(1000));

    // Both saves stay queued until runUntilIdle, so the count is 2 and the new date set below is
    // put down to the object's own writes.
    file.save("one");
    file.save("two");
    // As if the first write had landed before its completion ran.
    writeFile(path, "one");
    test::setModificationTime(path, 2000);
    EXPECT_EQ(file.writesInFlight(), 2);
    EXPECT_FALSE(file.changedOutside());

    runtime.runUntilIdle();
    EXPECT_EQ(file.writesInFlight(), 0);
    EXPECT_EQ(readFile(path), "two");
    EXPECT_EQ(file.lastKnownMtime(), files::modificationDate(path)) << "the last completion records the date";
    EXPECT_FALSE(file.changedOutside());

    writeFile(path, "theirs");
    // Far ahead of the real clock, so it cannot equal the date that the last completion recorded.
    test::setModificationTime(path, 4'000'000'000.0);
    EXPECT_TRUE(file.changedOutside());
    // The previous check recorded the date as it reported it, so one outside change is reported
    // once.
    EXPECT_FALSE(file.changedOutside()) << "the same date is no change";
}

TEST_F(StoreWrites, UndecodableFileIsKeptOnceBeforeItIsOverwritten) {
    const QString path = makeTempFolder() + QStringLiteral("/itemflags.json");
    writeFile(path, "{\"prio\":{\"half-synced");
    StoreFile file(path);
    // The bytes come back as they are, cut off or not; the caller tells the object whether they
    // decoded.
    ASSERT_EQ(file.read(), QByteArray("{\"prio\":{\"half-synced"));
    file.markUndecodable();

    file.save("first");
    // If this save made a backup again, the copy would hold "first" and the original bytes would
    // be lost.
    file.save("second");
    runtime.runUntilIdle();
    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(readFile(file.backupPath()), "{\"prio\":{\"half-synced") << "kept once, not replaced by a later save";
    EXPECT_TRUE(file.backupPath().endsWith(QStringLiteral("/itemflags.json.bak")));
}

TEST_F(StoreWrites, DecodedFileIsNotCopied) {
    const QString path = makeTempFolder() + QStringLiteral("/itemflags.json");
    writeFile(path, "{}");
    StoreFile file(path);
    file.markUndecodable();
    // Clears the mark before any save, so the overwrite makes no backup.
    file.markDecoded();  // a later read decoded
    file.save("next");
    runtime.runUntilIdle();
    EXPECT_FALSE(files::exists(file.backupPath()));
}

TEST_F(StoreWrites, CompletionAfterTheFileObjectIsGoneDoesNothing) {
    const QString path = makeTempFolder() + QStringLiteral("/itemflags.json");
    {
        StoreFile file(path);
        // The object dies with the write still queued. The bytes must land anyway, and the
        // completion must not touch the destroyed object.
        file.save("bytes");
    }
    runtime.runUntilIdle();
    EXPECT_EQ(readFile(path), "bytes");
}

// ---- the real queue

TEST(StoreWritesOnThreads, WritesAndCompletionsKeepSubmissionOrder) {
    Runtime::setShared(nullptr);
    const QString path = makeTempFolder() + QStringLiteral("/todos.json");
    QList<int> completions;
    QList<QByteArray> seen;
    constexpr int kWrites = 20;
    for (int i = 0; i < kWrites; ++i) {
        // The index is captured by value because the completion runs after its loop round has
        // ended.
        TodoStore::coordinatedWriteAsync(QByteArray::number(i), path, [&, i] {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            completions << i;
            // Later writes may already have landed, so completion 3 can read 7, but not 2.
            seen << readFile(path);
        });
    }
    QElapsedTimer waited;
    waited.start();
    // Completions arrive through this thread's event loop, so it has to be pumped; the 5 second
    // cap turns a lost completion into a failure instead of a hang.
    while (completions.size() < kWrites && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    ASSERT_EQ(completions.size(), kWrites);
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(completions[i], i);
    EXPECT_EQ(readFile(path), QByteArray::number(kWrites - 1));
    // A completion never sees an older file than its own write.
    for (int i = 0; i < kWrites; ++i) EXPECT_GE(seen[i].toInt(), i);
    // Submission order relies on every call returning the same queue.
    EXPECT_EQ(&TodoStore::ioQueue(), &TodoStore::ioQueue());
    EXPECT_EQ(TodoStore::ioQueue().label(), QStringLiteral("perlane.store.io"));
}

}  // namespace
}  // namespace morvelle
