/*
 * Follows an application start from text to process: the Exec value is read out of a desktop
 * entry, split into arguments, and at last run from an entry found on disk. The first two steps
 * are static functions on strings and are tested with tables and literals. The last test writes a
 * real entry and a shell script, starts it and reads back the arguments it was given.
 */
#include "Platform/Media/DesktopApplicationLauncher.h"
#include "Platform/Media/MprisNames.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace morvelle::platform {
namespace {

TEST(DesktopApplicationLauncher, ExecLinesSplitIntoArguments) {
    struct Case {
        const char* exec;
        // No value means the line is refused, which differs from an empty list: the empty Exec
        // line is accepted and gives zero arguments.
        std::optional<QStringList> arguments;
    };
    // Field codes such as %U vanish without leaving an empty argument, while a quoted "" stays as
    // one. Inside quotes a backslash frees a quote, dollar, backslash or backtick, and $HOME
    // remains plain text. An open quote, an unknown code, a lone % and an unknown escape refuse
    // the whole line.
    const std::array cases{
        Case{"spotify %U", QStringList{"spotify"}},
        Case{"flatpak run --branch=stable com.spotify.Client  %u",
             QStringList{"flatpak", "run", "--branch=stable", "com.spotify.Client"}},
        Case{R"("/opt/My App/run" --flag %F)", QStringList{"/opt/My App/run", "--flag"}},
        Case{R"(env "A=\"q\" \$HOME \\ \`" app)", QStringList{"env", R"(A="q" $HOME \ `)", "app"}},
        Case{"app 100%%", QStringList{"app", "100%"}},
        Case{R"(app "")", QStringList{"app", ""}},
        Case{R"(app "open)", std::nullopt},
        Case{"app %z", std::nullopt},
        Case{"app %", std::nullopt},
        Case{R"(app "\n")", std::nullopt},
        Case{"", QStringList{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopApplicationLauncher::parseExec(QString::fromUtf8(c.exec)), c.arguments);
    }
}

TEST(DesktopApplicationLauncher, ExecComesFromTheDesktopEntryGroup) {
    // Decoys surround the right line: a comment, groups before and after, and the key Executable,
    // which begins like Exec. The entry's own \s escape must come out as a space.
    const QString text = QStringLiteral(
        "# Exec=commented\n"
        "[Desktop Action New]\nExec=wrong\n"
        "[Desktop Entry]\nName=Spotify\nExecutable=no\nExec = spotify\\s--uri=%U\n"
        "[Other]\nExec=also wrong\n");
    EXPECT_EQ(DesktopApplicationLauncher::execOfDesktopEntry(text), QStringLiteral("spotify --uri=%U"));
    EXPECT_FALSE(DesktopApplicationLauncher::execOfDesktopEntry(QStringLiteral("[Desktop Entry]\nName=x\n")));
    EXPECT_FALSE(DesktopApplicationLauncher::execOfDesktopEntry(QStringLiteral("Exec=outside\n")));
    // Only ASCII blanks leave the ends of a line; another space ending the program is part of it.
    EXPECT_EQ(
        DesktopApplicationLauncher::execOfDesktopEntry(QStringLiteral("[Desktop Entry]\n Exec = player\u00a0 \r\n")),
        QStringLiteral("player\u00a0"));
}

TEST(DesktopApplicationLauncher, FindsSpotifyAmongTheDesktopEntriesAndOpensIt) {
    DesktopApplicationLauncher launcher;
    EXPECT_FALSE(launcher.applicationLocation(MprisNames::musicBundle));
    EXPECT_FALSE(launcher.applicationLocation(QStringLiteral("org.example.unknown")));

    const QString folder = test::makeTempFolder(QStringLiteral("launch"));
    const QString marker = folder + QStringLiteral("/opened");
    const QString program = folder + QStringLiteral("/fake spotify");
    // The script records its arguments in the marker file. Its path contains a space, so the entry
    // below has to quote it.
    test::writeFile(program, ("#!/bin/sh\necho \"$@\" > '" + marker + "'\n").toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString entry = xdg::dataHome() + QStringLiteral("/applications/spotify.desktop");
    test::writeFile(
        entry, ("[Desktop Entry]\nType=Application\nName=Spotify\nExec=\"" + program + "\" --started %U\n").toUtf8());

    const std::optional<QString> location = launcher.applicationLocation(MprisNames::spotifyBundle);
    ASSERT_EQ(location, entry);
    launcher.openApplication(*location, true);
    // The shell creates the marker before echo fills it, so waiting for mere existence could read
    // an empty file.
    test::waitUntil([&] { return QFileInfo(marker).size() > 0; });
    EXPECT_EQ(test::readFile(marker), QByteArray("--started\n"));
    // The entry lies outside this test's own folder and would otherwise stay there for later
    // lookups.
    QFile::remove(entry);
}

}  // namespace
}  // namespace morvelle::platform
