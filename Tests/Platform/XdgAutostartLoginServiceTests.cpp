/*
 * Runs the login service against throwaway folders and checks both its answers and the bytes it
 * leaves on disk. The fixture sets up paths for a config home and two system config folders, plus
 * an empty program file. The tests write desktop entries there themselves or through registerApp
 * and unregisterApp, then ask status what the session would start. The exec tests need no folders:
 * execValue turns a path into an Exec value and execArguments splits such a value into arguments
 * again. Tests that change PATH or XDG_CONFIG_DIRS put the old value back, because the environment
 * belongs to the whole process.
 */
#include "Platform/Login/XdgAutostartLoginService.h"

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

// A temporary config home, two system config folders and an installed program.
class Autostart : public ::testing::Test {
protected:
    // Only the program file is written here. The config folders are just names at this point, so
    // the first registerApp has to create the autostart folder itself. The program gets no execute
    // permission either; the test that looks it up through PATH adds that.
    void SetUp() override {
        root = test::makeTempFolder(QStringLiteral("autostart"));
        folders = {root + QStringLiteral("/config"),
                   {root + QStringLiteral("/etc-xdg"), root + QStringLiteral("/vendor-xdg")}};
        program = root + QStringLiteral("/prefix/bin/Morvelle");
        test::writeFile(program, "");
    }

    // Every call builds a new service over the same folders, so two services with different paths
    // see the same entries. The relative "bin" and "share" are resolved against the prefix the
    // program lies in: root/prefix/bin/Morvelle leads to root/prefix/share.
    XdgAutostartLoginService service(const QString& path) const {
        return XdgAutostartLoginService({path, QStringLiteral("bin"), QStringLiteral("share")}, folders);
    }
    XdgAutostartLoginService service() const { return service(program); }
    QString userEntry() const { return folders.configHome + QStringLiteral("/autostart/quenlo.morvelle.desktop"); }
    // The index follows the order of configDirs: 0 is etc-xdg and 1 is vendor-xdg. Other values
    // are out of range.
    QString systemEntry(int i) const {
        return folders.configDirs[i] + QStringLiteral("/autostart/quenlo.morvelle.desktop");
    }
    // Builds a minimal entry that starts the given path. The value from execValue is already
    // quoted and escaped for the file, so it goes in unchanged. The text ends in a newline inside
    // the main group, which lets callers append further keys such as Hidden=true. A path that
    // execValue refuses would give an empty Exec.
    QByteArray entryFor(const QString& path) const {
        return "[Desktop Entry]\nType=Application\nName=Morvelle\nExec=" +
               XdgAutostartLoginService::execValue(path).value_or(QString()).toUtf8() + "\n";
    }

    QString root;
    XdgAutostartLoginService::Folders folders;
    QString program;
};

}  // namespace

TEST_F(Autostart, RegisterWritesTheEntryAndReadsAsEnabled) {
    auto s = service();
    EXPECT_EQ(s.status(), LoginItemStatus::NotRegistered);
    EXPECT_EQ(s.registerApp(), std::nullopt);
    EXPECT_EQ(s.userEntryPath(), userEntry());
    // The path is expected without quotes, which holds only while the temporary folder's own path
    // has no character that needs quoting.
    EXPECT_EQ(test::readFile(userEntry()), QByteArray("[Desktop Entry]\nType=Application\nName=Morvelle\nExec=") +
                                               program.toUtf8() + "\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(s.status(), LoginItemStatus::Enabled);
    // Hidden names are listed too, so a temporary file left behind by the write would show up
    // here.
    EXPECT_EQ(QDir(folders.configHome + "/autostart").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"quenlo.morvelle.desktop"});

    // With no system entry to override, switching off deletes the user's file instead of leaving a
    // mask.
    EXPECT_EQ(s.unregisterApp(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(userEntry()));
    EXPECT_EQ(s.status(), LoginItemStatus::NotRegistered);
    EXPECT_EQ(s.unregisterApp(), std::nullopt);  // already off
}

// Two layers apply in turn: quoting for the command line, then escaping for a string in the entry
// file. A double quote in the path becomes \" in the first step and \\" in the second.
TEST(AutostartExec, QuotesPerTheDesktopEntryRules) {
    struct Case {
        const char* path;
        const char* exec;  // as it stands in the file
    };
    // The C++ literals add one more layer of backslashes. The single backslash in back\slash is
    // doubled by quoting and doubled again by the string escape, so the file holds four and the
    // literal eight. A percent sign becomes %% and puts env in front, while spaces, single quotes
    // and characters such as ~ or ; only need the surrounding quotes. Letters outside ASCII need
    // nothing.
    const std::array<Case, 11> cases{{
        {"/usr/bin/Morvelle", "/usr/bin/Morvelle"},
        {"/home/ana/My Apps/bin/Morvelle", "\"/home/ana/My Apps/bin/Morvelle\""},
        {"/opt/say \"hi\"/bin/Morvelle", "\"/opt/say \\\\\"hi\\\\\"/bin/Morvelle\""},
        {"/opt/$HOME/bin/Morvelle", "\"/opt/\\\\$HOME/bin/Morvelle\""},
        {"/opt/back\\slash/bin/Morvelle", "\"/opt/back\\\\\\\\slash/bin/Morvelle\""},
        {"/opt/100%/bin/Morvelle", "env /opt/100%%/bin/Morvelle"},
        {"/opt/%f and %u/Morvelle", "env \"/opt/%%f and %%u/Morvelle\""},
        {"/opt/it's/Morvelle", "\"/opt/it's/Morvelle\""},
        {"/opt/a`b`/Morvelle", "\"/opt/a\\\\`b\\\\`/Morvelle\""},
        {"/opt/~(x);|&<>*?#/Morvelle", "\"/opt/~(x);|&<>*?#/Morvelle\""},
        {"/opt/zoë/日本/Morvelle", "/opt/zoë/日本/Morvelle"},
    }};
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        const auto exec = XdgAutostartLoginService::execValue(path);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(exec);
        EXPECT_EQ(*exec, QString::fromUtf8(c.exec));
        // The way back folds %% into % again. A path with a percent sign yields two arguments, env
        // and the path; the other paths yield just one.
        const QStringList started = path.contains(u'%') ? QStringList{"env", path} : QStringList{path};
        EXPECT_EQ(XdgAutostartLoginService::execArguments(*exec), started);
    }
}

// No quoting rescues an equals sign, a line break, a carriage return, a tab or an empty path: the
// result is nullopt, not an altered path.
TEST(AutostartExec, RefusesPathsNoEntryCanHold) {
    for (const char* path :
         {"/opt/a=b/Morvelle", "/opt/line\nbreak/Morvelle", "/opt/cr\r/Morvelle", "/opt/tab\t/M", ""}) {
        EXPECT_FALSE(XdgAutostartLoginService::execValue(QString::fromUtf8(path))) << path;
    }
}

TEST(AutostartExec, ReadsTheArgumentsOfOtherEntries) {
    struct Case {
        const char* value;
        // nullopt means the value is malformed, while an empty list means it is well formed but
        // names nothing to start.
        std::optional<QStringList> args;
    };
    // Splitting works on the text left after string escapes are decoded. /a\sb turns into "/a b"
    // and falls into two arguments, but inside quotes it stays one. Several blanks in a row
    // separate like one, and a field code such as %U is handed back as it stands.
    const std::array<Case, 9> cases{{
        {"/usr/bin/Morvelle --hidden %U", QStringList{"/usr/bin/Morvelle", "--hidden", "%U"}},
        {"Morvelle", QStringList{"Morvelle"}},
        {"/a\\sb", QStringList{"/a", "b"}},  // string escapes come first: an unquoted space
        {"\"/a\\sb\"", QStringList{"/a b"}},
        {"\"/a b\"  x", QStringList{"/a b", "x"}},
        {"\"/a b", std::nullopt},    // unterminated quote
        {"/a $HOME", std::nullopt},  // reserved character outside quotes
        {"/a\\q", std::nullopt},     // not a string escape
        {"", QStringList{}},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(XdgAutostartLoginService::execArguments(QString::fromUtf8(c.value)), c.args) << c.value;
    }
}

// Each folder name needs a different part of the quoting, or none, and must survive the trip
// through the file. All rounds write the same user entry, so each registerApp also has to replace
// the entry of the round before.
TEST_F(Autostart, AnAwkwardLocationReadsBackAsThisProgram) {
    for (const char* folder : {"My Apps", "say \"hi\"", "$HOME", "back\\slash", "100%", "%f %u", "it's", "zoë"}) {
        SCOPED_TRACE(folder);
        const QString path = root + u'/' + QString::fromUtf8(folder) + QStringLiteral("/bin/Morvelle");
        test::writeFile(path, "");
        auto s = service(path);
        ASSERT_EQ(s.registerApp(), std::nullopt);
        EXPECT_EQ(s.status(), LoginItemStatus::Enabled);
        EXPECT_EQ(service().status(), LoginItemStatus::NotRegistered);  // not the program at the usual place
    }
}

// Where the value stands unquoted, a trim that also takes Unicode spaces, as QString::trimmed
// does, would cut the last character off the path, and status would no longer recognise the
// program.
TEST_F(Autostart, AProgramNameEndingInAnotherSpaceReadsBackAsThisProgram) {
    // Only ASCII blanks leave the ends of an entry's lines, as the session's own reader has it; a
    // no-break or ideographic space ending the name is part of it.
    for (const char* name : {"Morvelle\u00a0", "Morvelle\u2003", "Morvelle\u3000"}) {
        SCOPED_TRACE(name);
        const QString path = root + QStringLiteral("/bin/") + QString::fromUtf8(name);
        test::writeFile(path, "");
        auto s = service(path);
        ASSERT_EQ(s.registerApp(), std::nullopt);
        EXPECT_EQ(s.status(), LoginItemStatus::Enabled);
    }
}

// The equals sign makes execValue refuse the path, so registerApp must report an error and leave
// no half-made entry behind.
TEST_F(Autostart, RegisterRefusesAPathThatCannotBeStarted) {
    const QString odd = root + QStringLiteral("/a=b/bin/Morvelle");
    auto s = service(odd);
    const auto error = s.registerApp();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->description.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(userEntry()));
}

TEST_F(Autostart, StatusReadsTheDecidingEntry) {
    const QByteArray ours = entryFor(program);
    struct Case {
        const char* what;
        QByteArray file;
        LoginItemStatus status;
    };
    // The Exec line may carry extra arguments and still count as ours, and a Hidden key in another
    // group has no effect. The file is judged as a whole, though: invalid UTF-8 in an unrelated
    // Name key, or one line that is no key, makes an otherwise matching entry count as not
    // registered.
    const std::array<Case, 16> cases{{
        {"ours", ours, LoginItemStatus::Enabled},
        {"enabled said so", ours + "X-GNOME-Autostart-enabled=true\n", LoginItemStatus::Enabled},
        {"hidden false", ours + "Hidden=false\n", LoginItemStatus::Enabled},
        {"comments, blanks, spaces round =, other groups",
         "# made by hand\n\n[Desktop Entry]\nType = Application\nExec = " +
             XdgAutostartLoginService::execValue(program)->toUtf8() + " --flag\n[Desktop Action x]\nHidden=true\n",
         LoginItemStatus::Enabled},
        {"hidden", ours + "Hidden=true\n", LoginItemStatus::NotRegistered},
        {"hidden as 1", ours + "Hidden=1\n", LoginItemStatus::NotRegistered},
        {"disabled", ours + "X-GNOME-Autostart-enabled=false\n", LoginItemStatus::NotRegistered},
        {"disabled as 0", ours + "X-GNOME-Autostart-enabled=0\n", LoginItemStatus::NotRegistered},
        {"another program", entryFor(root + "/elsewhere/Morvelle"), LoginItemStatus::NotRegistered},
        {"not an application", "[Desktop Entry]\nType=Link\nExec=" + program.toUtf8() + "\n",
         LoginItemStatus::NotRegistered},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=Morvelle\n", LoginItemStatus::NotRegistered},
        {"broken Exec", "[Desktop Entry]\nType=Application\nExec=\"" + program.toUtf8() + "\n",
         LoginItemStatus::NotRegistered},
        {"not UTF-8", ours + "Name[de]=\xff\xfe\n", LoginItemStatus::NotRegistered},
        {"another group first", "[Other]\n" + ours, LoginItemStatus::NotRegistered},
        {"a line that is no key", ours + "just words\n", LoginItemStatus::NotRegistered},
        {"empty", "", LoginItemStatus::NotRegistered},
    }};
    // One service serves all cases, so status has to read the file anew on each call and may not
    // keep an earlier answer.
    auto s = service();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(userEntry(), c.file);
        EXPECT_EQ(s.status(), c.status);
    }
}

// The link has a different name from the program, so the entry matches only if the name is looked
// up in PATH and the link is followed to its target.
TEST_F(Autostart, AProgramNamedWithoutAPathIsFoundOnThePath) {
    QDir().mkpath(root + "/path");
    ASSERT_TRUE(QFile::link(program, root + "/path/morvelle-start"));
    // A PATH lookup accepts only files that may be executed.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The test's folder comes first, so its link wins over a command of the same name elsewhere.
    qputenv("PATH", (root + "/path:").toUtf8() + oldPath);
    test::writeFile(userEntry(), "[Desktop Entry]\nType=Application\nExec=morvelle-start\n");
    EXPECT_EQ(service().status(), LoginItemStatus::Enabled);
    qputenv("PATH", oldPath);
}

// A system entry is left alone when the user switches off. Instead, a user entry with the same
// file name and Hidden=true takes precedence over it. Both system folders are tried, since either
// can hold the entry.
TEST_F(Autostart, ASystemEntryIsMaskedRatherThanRemoved) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Clearing all three folders keeps the mask and the system entry of round 0 from deciding
        // round 1.
        QDir(folders.configHome).removeRecursively();
        QDir(root + "/etc-xdg").removeRecursively();
        QDir(root + "/vendor-xdg").removeRecursively();
        test::writeFile(systemEntry(i), entryFor(program));
        auto s = service();
        EXPECT_EQ(s.status(), LoginItemStatus::Enabled);  // the system entry starts us already

        EXPECT_EQ(s.unregisterApp(), std::nullopt);
        EXPECT_EQ(test::readFile(userEntry()),
                  QByteArray("[Desktop Entry]\nType=Application\nName=Morvelle\nHidden=true\n"));
        EXPECT_EQ(s.status(), LoginItemStatus::NotRegistered);
        EXPECT_EQ(test::readFile(systemEntry(i)), entryFor(program));

        EXPECT_EQ(s.registerApp(), std::nullopt);  // ours replaces the mask
        EXPECT_EQ(s.status(), LoginItemStatus::Enabled);
    }
}

// The user's entry decides in both directions: first it enables us over a system entry for another
// program, then it hides a system entry that would start us.
TEST_F(Autostart, TheUserEntryOverridesASystemOne) {
    test::writeFile(systemEntry(0), entryFor(root + "/elsewhere/Morvelle"));
    auto s = service();
    EXPECT_EQ(s.status(), LoginItemStatus::NotRegistered);
    EXPECT_EQ(s.registerApp(), std::nullopt);
    EXPECT_EQ(s.status(), LoginItemStatus::Enabled);

    test::writeFile(systemEntry(0), entryFor(program));
    test::writeFile(userEntry(), entryFor(program) + "Hidden=true\n");
    EXPECT_EQ(s.status(), LoginItemStatus::NotRegistered);
}

// Each error text has to name the path that stood in the way, so that the user can find it.
TEST_F(Autostart, FailuresComeBackAsErrorTexts) {
    // The autostart folder cannot be made: a file holds its name.
    test::writeFile(folders.configHome + "/autostart", "in the way");
    auto s = service();
    auto error = s.registerApp();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description.contains(folders.configHome + "/autostart")) << error->description.toStdString();
    // The autostart folder can be created again from here on, which the second half needs.
    QFile::remove(folders.configHome + "/autostart");

    // The entry's name is taken by a folder that cannot be replaced or removed.
    QDir().mkpath(userEntry() + "/inside");
    error = s.registerApp();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description.contains(userEntry())) << error->description.toStdString();
    error = s.unregisterApp();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->description.contains(userEntry())) << error->description.toStdString();
    QDir(userEntry()).removeRecursively();
}

TEST_F(Autostart, AReadOnlyFolderGivesAnErrorAndKeepsTheEntry) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    auto s = service();
    ASSERT_EQ(s.registerApp(), std::nullopt);
    const QString folder = folders.configHome + "/autostart";
    // Creating, renaming and removing files needs write permission on the folder, not on the file.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Both calls run before the permissions are restored, and the checks come after that. A failed
    // ASSERT returns at once and would otherwise leave a folder that cannot be cleaned up.
    const auto off = s.unregisterApp();
    const auto on = s.registerApp();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(off);
    ASSERT_TRUE(on);
    EXPECT_FALSE(off->description.isEmpty());
    EXPECT_FALSE(on->description.isEmpty());
    EXPECT_EQ(s.status(), LoginItemStatus::Enabled);
}

TEST_F(Autostart, OnlyAnInstalledProgramCounts) {
    test::writeFile(root + "/prefix/share/applications/quenlo.morvelle.desktop", "[Desktop Entry]\n");
    struct Case {
        QString path;
        bool installed;
    };
    // The first path ends in bin, and its prefix also holds share/applications with our entry. The
    // others each miss a part: no bin folder, no entry under the prefix, or no absolute path at
    // all.
    const std::array<Case, 5> cases{{
        {program, true},
        {root + "/build/Sources/Solvane/Morvelle", false},
        {root + "/other/bin/Morvelle", false},  // a bin folder, but no installed application entry
        {"bin/Morvelle", false},
        {"", false},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(service(c.path).isInstalledProgram(), c.installed) << c.path.toStdString();
    }
    // Absolute locations are used as given, so the share folder may lie in another tree than the
    // program. The program file itself is not created here and is not needed for the answer.
    EXPECT_TRUE(
        XdgAutostartLoginService({root + "/abs/bin/Morvelle", root + "/abs/bin", root + "/prefix/share"}, folders)
            .isInstalledProgram());
}

TEST(AutostartFolders, FollowTheEnvironment) {
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    // The relative item is dropped, because the XDG rules accept only absolute paths, and the
    // trailing slash of /etc/two/ is removed.
    qputenv("XDG_CONFIG_DIRS", "/etc/one:relative:/etc/two/");
    const auto folders = XdgAutostartLoginService::Folders::fromEnvironment();
    EXPECT_EQ(folders.configDirs, (QStringList{"/etc/one", "/etc/two"}));
    EXPECT_EQ(folders.configHome, test::testHome() + "/.config");
    // An empty variable counts as unset and gives the default folder.
    qputenv("XDG_CONFIG_DIRS", "");
    EXPECT_EQ(XdgAutostartLoginService::Folders::fromEnvironment().configDirs, QStringList{"/etc/xdg"});
    // qgetenv returns a null array for a variable that was not set, so unset and empty can be told
    // apart when restoring.
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_DIRS");
    } else {
        qputenv("XDG_CONFIG_DIRS", saved);
    }
}
