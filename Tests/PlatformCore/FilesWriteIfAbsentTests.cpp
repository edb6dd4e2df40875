/*
 * Checks that a file is published only under a free name, complete and without leftovers, and that
 * a failed atomic write gives a reason. After each attempt the tests list the whole folder, hidden
 * entries included, so a forgotten temporary file would be noticed.
 */
#include "PlatformCore/FileSystem/Files.h"

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace morvelle;
using namespace morvelle::platform;

namespace {
// Without the System filter Qt leaves out dangling links, and one of the cases below creates such
// a link.
QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}  // namespace

TEST(FilesWriteIfAbsent, PublishesANewFileWholeAndLeavesNothingElse) {
    const QString dir = test::makeTempFolder();
    const QByteArray bytes("# 👋 hello\nno final newline");
    EXPECT_TRUE(files::writeAtomicallyIfAbsent(dir + "/2025-06-02.md", bytes));
    EXPECT_EQ(test::readFile(dir + "/2025-06-02.md"), bytes);
    EXPECT_EQ(entriesOf(dir), QStringList{"2025-06-02.md"});
    EXPECT_TRUE(QFileInfo(dir + "/2025-06-02.md").permissions() & QFile::ReadOther);  // not a private temp file
}

TEST(FilesWriteIfAbsent, NeverReplacesAnyEntryOfThatName) {
    const QString dir = test::makeTempFolder();
    const QString target = dir + "/2025-06-02.md";
    // make puts an entry in the way, and intact tells afterwards whether it is still as it was.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> intact;
    };
    // The dangling link is the subtle case: an existence check that follows links calls the name
    // free, and writing through the link would create the file "nowhere".
    const std::array<Case, 4> cases{{
        {"a file", [&] { test::writeFile(target, "theirs"); }, [&] { return test::readFile(target) == "theirs"; }},
        {"an empty file", [&] { test::writeFile(target, ""); }, [&] { return QFileInfo(target).size() == 0; }},
        {"a folder", [&] { QDir().mkpath(target); }, [&] { return QFileInfo(target).isDir(); }},
        {"a dangling link", [&] { QFile::link(dir + "/nowhere", target); },
         [&] { return QFileInfo(target).isSymLink() && !QFileInfo::exists(dir + "/nowhere"); }},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with an empty folder, since the entry of the case before holds the
        // same name.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        c.make();
        EXPECT_FALSE(files::writeAtomicallyIfAbsent(target, "welcome"));
        EXPECT_TRUE(c.intact());
        EXPECT_EQ(entriesOf(dir), QStringList{"2025-06-02.md"});
    }
}

TEST(FilesWriteIfAbsent, FailsWithoutAFolder) {
    const QString dir = test::makeTempFolder();
    EXPECT_FALSE(files::writeAtomicallyIfAbsent(dir + "/missing/2025-06-02.md", "x"));
    EXPECT_EQ(entriesOf(dir), QStringList{});
}

// A folder holding the target name cannot be replaced by a file, which makes the write fail even
// though the parent folder exists.
TEST(FilesWriteAtomically, SaysWhyItFailed) {
    const QString dir = test::makeTempFolder();
    QDir().mkpath(dir + "/taken");
    QString reason;
    EXPECT_FALSE(files::writeAtomically(dir + "/taken", "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(files::writeAtomically(dir + "/fine", "x", &reason));
}
