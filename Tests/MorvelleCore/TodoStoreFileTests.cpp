#include "MorvelleCore/Todos/TodoStore.h"
#include "Support/TodoStoreTestSupport.h"

#include "PlatformCore/FileSystem/Files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace morvelle {
namespace {

namespace files = platform::files;
using test::idOf;
using test::morningOf;
using test::readFile;
using test::textsOf;
using test::writeFile;

using test::setModificationTime;

// A file written by another program, dated `unixSeconds`.
void writeOutside(const QString& path, const QByteArray& bytes, double unixSeconds) {
    writeFile(path, bytes);
    setModificationTime(path, unixSeconds);
}

// The text goes in unescaped, which lets a case carry invalid UTF-8. extra must begin with a
// comma. When it repeats a key, as in "done":true after the fixed "done":false, the tests rely on
// the later value counting.
QByteArray todoJson(const char* id, const char* text, const char* extra = "") {
    return QByteArray(R"({"id":")") + id + R"(","text":")" + text + R"(","done":false,"createdAt":1)" + extra + "}";
}

// top is pasted in after a comma, so it must hold at least one member and no outer braces. The
// default leaves out dismissed, which a load has to accept.
QByteArray fileOf(std::initializer_list<QByteArray> todos, const QByteArray& top = R"("lastImportDay":"2025-06-01")") {
    QByteArrayList list(todos);
    return "{\"todos\":[" + list.join(',') + "]," + top + "}";
}

const QByteArray kOneTodo = fileOf({todoJson("00000000-0000-0000-0000-000000000001", "One")});
const QByteArray kTwoTodos = fileOf(
    {todoJson("00000000-0000-0000-0000-000000000001", "One"), todoJson("00000000-0000-0000-0000-000000000002", "Two")},
    R"("lastImportDay":"2025-06-02","dismissed":["gone"])");

class TodoStoreFile : public test::TodoStoreFixture {
protected:
    void countChanges(TodoStore& s) {
        QObject::connect(&s, &TodoStore::todosChanged, [this] { ++changes; });
    }
    int changes = 0;
};

// ---- loading

TEST_F(TodoStoreFile, LoadsTheFileInGroupOrderWithItsDayAndAnEmptyDismissedList) {
    writeFile(path, fileOf({todoJson("00000000-0000-0000-0000-00000000000D", "Done", R"(,"done":true)"),
                            todoJson("00000000-0000-0000-0000-00000000000A", "Open"),
                            todoJson("00000000-0000-0000-0000-00000000000B", "Flagged", R"(,"prio":true)"),
                            todoJson("00000000-0000-0000-0000-00000000000C", "Unflagged", R"(,"prio":false)")}));
    TodoStore& s = open();
    // The groups are flagged, open, done, and file order is kept within a group: an explicit
    // "prio":false puts Unflagged with Open, behind it.
    EXPECT_EQ(textsOf(s), (QStringList{"Flagged", "Open", "Unflagged", "Done"}));
    EXPECT_EQ(s.lastImportDay(), QStringLiteral("2025-06-01"));
    EXPECT_TRUE(s.dismissed().isEmpty());
    EXPECT_FALSE(s.lastKnownMtime());  // recorded by the first tick or save, not by loading
    EXPECT_EQ(s.fileURL(), path);

    s.add(QStringLiteral("New"));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(saves[0].endsWith(R"("lastImportDay":"2025-06-01","dismissed":[]})"));
}

TEST_F(TodoStoreFile, CreatesAMissingFolderWithItsParents) {
    folder += QStringLiteral("/a/b");
    TodoStore& s = open();
    EXPECT_TRUE(files::isDirectory(folder));
    EXPECT_TRUE(s.todos().isEmpty());
    EXPECT_TRUE(s.lastImportDay().isEmpty());
}

struct BadFileCase {
    const char* name;
    QByteArray bytes;
};

class TodoStoreBadFile : public test::TodoStoreFixture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(TodoStoreBadFile, LeavesTheStoreEmptyAndKeepsTheFileUntilTheFirstSaveBacksItUp) {
    const QByteArray& bad = GetParam().bytes;
    writeFile(path, bad);
    TodoStore& s = open();
    EXPECT_TRUE(s.todos().isEmpty());
    runtime.advance(10);
    EXPECT_EQ(readFile(path), bad);

    s.add(QStringLiteral("New"));
    runtime.runUntilIdle();
    EXPECT_EQ(readFile(path + QStringLiteral(".bak")), bad);
    const auto written = TodoStore::Persisted::decode(readFile(path));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->todos, s.todos());

    // Only once: the next save leaves the copy alone.
    writeFile(path + QStringLiteral(".bak"), "kept");
    s.add(QStringLiteral("Newer"));
    runtime.runUntilIdle();
    EXPECT_EQ(readFile(path + QStringLiteral(".bak")), QByteArray("kept"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TodoStoreBadFile,
    ::testing::Values(BadFileCase{"truncated", kTwoTodos.left(kTwoTodos.size() / 2)}, BadFileCase{"empty", ""},
                      BadFileCase{"array", "[1,2]"},
                      BadFileCase{"numbersAsText", R"({"todos":"[]","lastImportDay":""})"},
                      BadFileCase{"oneBadId", fileOf({todoJson("00000000-0000-0000-0000-000000000001", "One"),
                                                      todoJson("{00000000-0000-0000-0000-000000000002}", "Two")})},
                      BadFileCase{"invalidUtf8",
                                  fileOf({todoJson("00000000-0000-0000-0000-000000000001", "\xFF\xFE")})},
                      BadFileCase{"binary", QByteArray("\x00\x01\x02{", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TodosFileTruncation, NoStrictPrefixOfAFileDecodes) {
    // Each length from 0 to one byte short of the end must fail, so a file caught in the middle of
    // a write is not mistaken for a shorter list.
    for (qsizetype n = 0; n < kTwoTodos.size(); ++n) EXPECT_FALSE(TodoStore::Persisted::decode(kTwoTodos.left(n))) << n;
    EXPECT_TRUE(TodoStore::Persisted::decode(kTwoTodos));
}

// ---- changes by other writers

TEST_F(TodoStoreFile, AnOutsideChangeIsPickedUpOnlyOnceADateWasRecorded) {
    writeOutside(path, kOneTodo, 1'750'000'000);
    TodoStore& s = open();
    countChanges(s);

    // Rewritten before the first tick: that tick only records the date.
    writeOutside(path, kTwoTodos, 1'750'000'100);
    runtime.advance(2.0);
    EXPECT_EQ(textsOf(s), QStringList{"One"});
    ASSERT_TRUE(s.lastKnownMtime());
    EXPECT_EQ(*s.lastKnownMtime(), instantFromUnix(1'750'000'100));
    EXPECT_EQ(changes, 0);

    writeOutside(path, kTwoTodos, 1'750'000'200);
    // The last check was at 2.0 s and the next is due at 4.0 s, so at 3.9 s the old list must
    // still stand.
    runtime.advance(1.9);
    EXPECT_EQ(textsOf(s), QStringList{"One"});
    runtime.advance(0.1);
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two"}));
    EXPECT_EQ(s.lastImportDay(), QStringLiteral("2025-06-02"));
    EXPECT_EQ(s.dismissed(), QStringList{"gone"});
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(saves.isEmpty());  // a reload does not save

    // Nothing new: no reload, no signal.
    const int before = changes;
    runtime.advance(10);
    EXPECT_EQ(changes, before);
}

TEST_F(TodoStoreFile, ADateThatGoesBackIsRecordedWithoutAReload) {
    writeOutside(path, kOneTodo, 1'750'000'000);
    TodoStore& s = open();
    runtime.advance(2.0);
    // Dates are compared with the last one recorded, not with the highest seen. 1740000000 is
    // earlier, so it is only recorded; 1745000000 is then later than that and loads the file,
    // although it is still before the first date.
    writeOutside(path, kTwoTodos, 1'740'000'000);
    runtime.advance(2.0);
    EXPECT_EQ(textsOf(s), QStringList{"One"});
    EXPECT_EQ(*s.lastKnownMtime(), instantFromUnix(1'740'000'000));
    setModificationTime(path, 1'745'000'000);
    runtime.advance(2.0);
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two"}));
}

TEST_F(TodoStoreFile, AnUndecodableOutsideChangeKeepsTheStateButStillAnnounces) {
    writeOutside(path, kTwoTodos, 1'750'000'000);
    TodoStore& s = open();
    countChanges(s);
    runtime.advance(2.0);
    writeOutside(path, R"({"todos":[)", 1'750'000'100);
    runtime.advance(2.0);
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two"}));
    EXPECT_EQ(s.dismissed(), QStringList{"gone"});
    // The signal comes even though nothing was loaded. The date is recorded with the failed read,
    // which keeps later checks from announcing it again.
    EXPECT_EQ(changes, 1);
    runtime.advance(10);  // not read again until its date moves
    EXPECT_EQ(changes, 1);

    s.add(QStringLiteral("Three"));
    runtime.runUntilIdle();
    EXPECT_EQ(readFile(path + QStringLiteral(".bak")), QByteArray(R"({"todos":[)"));
    EXPECT_EQ(TodoStore::Persisted::decode(readFile(path))->todos.size(), 3);
}

TEST_F(TodoStoreFile, AReloadDoesNotCallThePrioHook) {
    writeOutside(path, kOneTodo, 1'750'000'000);
    TodoStore& s = open();
    int calls = 0;
    s.onPrioChanged = [&calls](const Todo&) { ++calls; };
    runtime.advance(2.0);
    writeOutside(path, fileOf({todoJson("00000000-0000-0000-0000-000000000001", "One", R"(,"prio":true)")}),
                 1'750'000'100);
    runtime.advance(2.0);
    EXPECT_TRUE(s.todos()[0].isPrio());
    EXPECT_EQ(calls, 0);
}

TEST_F(TodoStoreFile, TheStoresOwnWriteIsNotTakenForAnOutsideChange) {
    TodoStore& s = open();
    countChanges(s);
    s.add(QStringLiteral("Mine"));
    runtime.runUntilIdle();
    ASSERT_TRUE(s.lastKnownMtime());
    // The save records the date the file has after the store's own write. Without that, a later
    // check could take this write for someone else's and reload it.
    EXPECT_EQ(s.lastKnownMtime(), files::modificationDate(path));
    const int before = changes;
    runtime.advance(6.0);
    EXPECT_EQ(changes, before);

    // Recorded by the save, so the next outside write is picked up at the next tick.
    writeOutside(path, kOneTodo, unixFromInstant(*s.lastKnownMtime()) + 60);
    runtime.advance(2.0);
    EXPECT_EQ(textsOf(s), QStringList{"One"});
}

TEST_F(TodoStoreFile, TheCheckWaitsWhileAWriteIsInFlight) {
    writeOutside(path, kOneTodo, 1'750'000'000);
    TodoStore& s = open();
    runtime.advance(2.0);
    s.add(QStringLiteral("Mine"));
    runtime.runUntilIdle();
    ASSERT_TRUE(s.lastKnownMtime());

    // A newer file lands just as the user adds a todo at the moment of the next tick. The add reads
    // that file first and applies to it; the tick then runs while the write is queued and must not
    // swap the list for the file's older content.
    writeOutside(path, kTwoTodos, unixFromInstant(*s.lastKnownMtime()) + 60);
    // Moves the clock without running what is due, so the check is still waiting when add is
    // called; advance() would run the check first and the two would not overlap.
    runtime.setNow(runtime.now() + 2.0);
    s.add(QStringLiteral("Mine too"));
    runtime.runUntilIdle();
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two", "Mine too"}));
    EXPECT_EQ(TodoStore::Persisted::decode(readFile(path))->todos, s.todos());
    runtime.advance(4.0);
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two", "Mine too"}));
}

// ---- another writer just before a local change

const QUuid kMine = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000A"));
const QUuid kShared = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000B"));
const QByteArray kMineJson = todoJson("00000000-0000-0000-0000-00000000000A", "Mine");
const QByteArray kSharedJson = todoJson("00000000-0000-0000-0000-00000000000B", "Shared");

struct RaceCase {
    const char* name;
    QByteArray theirs;                       // the file another writer leaves 0.5 s before the change
    std::function<void(TodoStore&)> change;  // the user's operation
    QStringList texts;                       // the list afterwards, in memory and on disk
    bool writes;                             // false: the operation was dropped, their file stays
    std::function<void(const TodoStore&)> check = {};
};

const RaceCase kRaces[] = {
    {"a new todo joins theirs",
     fileOf({kMineJson, kSharedJson, todoJson("00000000-0000-0000-0000-00000000000C", "Theirs")}),
     [](TodoStore& s) { s.add(QStringLiteral("Local")); },
     {"Mine", "Shared", "Theirs", "Local"},
     true},
    {"a tick on a todo they ticked too keeps their tick",
     fileOf({kMineJson, todoJson("00000000-0000-0000-0000-00000000000B", "Shared", R"(,"done":true,"doneAt":5)")}),
     [](TodoStore& s) { s.toggle(kShared); },
     {"Mine", "Shared"},
     true,
     [](const TodoStore& s) {
         // The user saw Shared open and meant to tick it. A plain flip on their version would
         // untick it, so the outcome has to stay done, with their doneAt of 5 and not a new time.
         EXPECT_TRUE(s.todos().at(1).done);
         EXPECT_EQ(s.todos().at(1).doneAt, 5.0);
     }},
    {"a flag on a todo they renamed keeps their text",
     fileOf({kMineJson, todoJson("00000000-0000-0000-0000-00000000000B", "Shared, edited")}),
     [](TodoStore& s) { s.togglePrio(kShared); },
     {"Shared, edited", "Mine"},
     true,
     [](const TodoStore& s) { EXPECT_TRUE(s.todos().at(0).isPrio()); }},
    {"a half-written file of theirs is kept aside and the change written over it",
     kTwoTodos.left(40),
     [](TodoStore& s) { s.add(QStringLiteral("Local")); },
     {"Mine", "Shared", "Local"},
     true,
     [](const TodoStore& s) { EXPECT_EQ(readFile(s.fileURL() + QStringLiteral(".bak")), kTwoTodos.left(40)); }},
    {"a rename of a todo they deleted is dropped",
     fileOf({kMineJson}),
     [](TodoStore& s) { s.rename(kShared, QStringLiteral("Renamed")); },
     {"Mine"},
     false},
    {"a deletion of a todo they deleted is dropped",
     fileOf({kMineJson}),
     [](TodoStore& s) { s.deleteTodo(kShared); },
     {"Mine"},
     false,
     [](const TodoStore& s) { EXPECT_FALSE(s.isDismissed(QStringLiteral("Shared"))); }},
    {"a reminder on a todo they deleted is dropped",
     fileOf({kMineJson}),
     [](TodoStore& s) { s.setReminder(kShared, 800000000.0, std::nullopt); },
     {"Mine"},
     false},
};

// GoogleTest finds this by name when it prints a parameter; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << c.name;
}

class TodoStoreRace : public test::TodoStoreFixture, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(TodoStoreRace, AnOutsideWriteHalfASecondBeforeALocalChangeIsReadFirst) {
    const RaceCase& c = GetParam();
    writeOutside(path, fileOf({kMineJson, kSharedJson}), 1'750'000'000);
    TodoStore& s = open();
    runtime.advance(2.0);  // the first check records the date
    ASSERT_TRUE(s.lastKnownMtime());

    // Within the 2 s between two checks: the change must not be written over theirs unseen.
    writeOutside(path, c.theirs, 1'750'000'100);
    // Reaches 2.5 s, before the check due at 4 s, so only the change itself can find their file.
    runtime.advance(0.5);
    c.change(s);
    runtime.runUntilIdle();

    EXPECT_EQ(textsOf(s), c.texts);
    EXPECT_EQ(saves.size(), c.writes ? 1 : 0);
    if (c.writes)
        EXPECT_EQ(TodoStore::Persisted::decode(readFile(path))->todos, s.todos());
    else
        EXPECT_EQ(readFile(path), c.theirs);
    if (c.check) c.check(s);

    // The next check finds nothing new.
    int changes = 0;
    QObject::connect(&s, &TodoStore::todosChanged, [&changes] { ++changes; });
    runtime.advance(2.0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(saves.size(), c.writes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TodoStoreRace, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(TodoStoreFile, AnOutsideWriteBeforeTheFirstCheckIsReadBeforeTheFirstSave) {
    writeOutside(path, kOneTodo, 1'750'000'000);
    TodoStore& s = open();
    // No date recorded yet: the 2 s check would only record this one, the save must not lose it.
    writeOutside(path, kTwoTodos, 1'750'000'100);
    runtime.advance(0.5);
    // lastKnownMtime() is still empty here, so the store cannot rely on it to see that the file is
    // no longer the one it loaded.
    s.add(QStringLiteral("Mine"));
    runtime.runUntilIdle();
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two", "Mine"}));
    EXPECT_EQ(s.dismissed(), QStringList{"gone"});
    EXPECT_EQ(TodoStore::Persisted::decode(readFile(path))->todos, s.todos());
}

TEST_F(TodoStoreFile, AWriteInPlaceThatKeepsTheDateIsSeenByItsSize) {
    writeOutside(path, kOneTodo, 1'750'000'000);
    TodoStore& s = open();
    runtime.advance(2.0);
    // Same inode, same modification date: only the size tells this version from the one read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kTwoTodos);
    file.close();
    // Puts back the date the write has just changed; add then has to find the new version by
    // itself and keep Two from being overwritten.
    setModificationTime(path, 1'750'000'000);
    s.add(QStringLiteral("Mine"));
    runtime.runUntilIdle();
    EXPECT_EQ(textsOf(s), (QStringList{"One", "Two", "Mine"}));
}

TEST_F(TodoStoreFile, SavesWriteTheWholeStateAndLeaveNoTemporaryFiles) {
    TodoStore& s = open();
    s.ingest(morningOf("2025-06-02"), {test::actionItem("Call Bob", false, QStringLiteral("WRK"))});
    s.add(QStringLiteral("Gone"));
    s.deleteTodo(idOf(s, QStringLiteral("Gone")));
    runtime.runUntilIdle();
    EXPECT_EQ(readFile(path), saves.last());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    // There is no .bak either, since no unreadable file was overwritten.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"todos.json"});

    store.reset();
    TodoStore& again = open();
    EXPECT_EQ(textsOf(again), QStringList{"Call Bob"});
    EXPECT_EQ(again.lastImportDay(), QStringLiteral("2025-06-02"));
    EXPECT_TRUE(again.isDismissed(QStringLiteral("gone")));
}

// ---- a folder that vanishes, a store that goes

TEST_F(TodoStoreFile, AVanishedFolderChangesNothingOnDiskAndKeepsTheList) {
    TodoStore& s = open();
    s.add(QStringLiteral("A"));
    runtime.runUntilIdle();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    s.add(QStringLiteral("B"));
    s.toggle(idOf(s, QStringLiteral("A")));
    // Unlike open(), a save does not create the folder again. The checks that fall due in these 6
    // s find no file, and this must not empty the list.
    runtime.advance(6.0);
    EXPECT_FALSE(files::exists(folder));
    EXPECT_EQ(textsOf(s), (QStringList{"B", "A"}));
    EXPECT_EQ(saves.size(), 3);
}

TEST_F(TodoStoreFile, TicksAndWriteCompletionsAfterTheStoreIsGoneDoNothing) {
    TodoStore& s = open();
    s.add(QStringLiteral("A"));
    store.reset();
    // The write of A is still queued when the store goes. Running past it and past five check
    // times must end with nothing pending, so the check may not keep scheduling itself.
    runtime.advance(10.0);
    EXPECT_EQ(runtime.pendingCount(), 0u);
}

// ---- big input

TEST_F(TodoStoreFile, AHundredThousandTodosLoadAndTakeOneMore) {
    QByteArrayList todos;
    todos.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
        todos.append(R"({"id":")" + id + R"(","text":"todo )" + QByteArray::number(i) + R"(","done":)" +
                     (i % 3 == 0 ? "true" : "false") + R"(,"createdAt":)" + QByteArray::number(i) + "}");
    }
    writeFile(path, "{\"todos\":[" + todos.join(',') + "],\"lastImportDay\":\"2025-06-02\"}");
    TodoStore& s = open();
    ASSERT_EQ(s.todos().size(), 100'000);
    EXPECT_FALSE(s.todos()[0].done);
    EXPECT_TRUE(s.todos().last().done);
    s.add(QStringLiteral("One more"));
    EXPECT_EQ(s.todos().size(), 100'001);
    EXPECT_EQ(s.doneCount(), 33'334);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(TodoStore::Persisted::decode(saves[0])->todos, s.todos());
}

TEST_F(TodoStoreFile, AMegabyteTextIsKeptWhole) {
    // 4 characters times 262144 make 1048576. The two spaces at the end are trimmed from the
    // stored text, while the double spaces inside stay.
    const QString huge = QStringLiteral("Ab  ").repeated(256 * 1024);
    TodoStore& s = open();
    s.add(huge);
    s.ingest(morningOf("2025-06-02"), {test::actionItem(huge.toUpper())});
    ASSERT_EQ(s.todos().size(), 1);
    const auto written = TodoStore::Persisted::decode(saves.last());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->todos[0].text, huge.trimmed());
    s.deleteTodo(s.todos()[0].id);
    EXPECT_TRUE(s.isDismissed(huge));
}

}  // namespace
}  // namespace morvelle
