/*
 * Checks the settings page that picks the briefings folder: what it stores, what it announces and
 * when it offers a reset. A page reads the stored path when it is built and then keeps its own
 * copy, so tests that need a starting folder write the default before calling page(). Confirming a
 * folder turns a file URL into a cleaned path, stores it and posts a change; resetting removes the
 * key, which brings the default directory back.
 */
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Solvane/Settings/BriefingsSettings.h"
#include "Support/QtPrinters.h"
#include "Support/SettingsWorld.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;

namespace {

const QString kKey = QStringLiteral("briefingsFolderPath");

struct BriefingsSettingsTest : ::testing::Test {
    std::unique_ptr<BriefingsSettings> page() { return std::make_unique<BriefingsSettings>(world.center); }
    // This is a running total for the whole test, so the expectations compare it with the number
    // of posts so far, not with the posts of the last step.
    int folderChanges() {
        return static_cast<int>(world.deliveredPosts().count(notifications::briefingsFolderChanged));
    }

    test::SettingsWorld world;
    ManualRuntime& runtime = world.runtime;
};

}  // namespace

TEST_F(BriefingsSettingsTest, ConfirmedFolderIsStoredAsItsPathExactlyAsSpelled) {
    struct Case {
        const char* what;
        QString path;
    };
    // These characters have a meaning in URLs or need escaping there. A path built by plain string
    // handling would be cut at the hash or question mark, or would have its percent sign decoded.
    const std::array<Case, 6> cases{{
        {"space", QStringLiteral("/home/me/My Briefs")},
        {"non-ASCII", QStringLiteral("/home/me/Brïefs – 日本")},
        {"percent", QStringLiteral("/home/me/100% briefs")},
        {"hash", QStringLiteral("/home/me/#briefs")},
        {"question mark", QStringLiteral("/home/me/why?")},
        {"all of them", QStringLiteral("/tmp/a b/%20#?x/é")},
    }};
    const auto briefings = page();
    int posts = 0;
    for (const Case& c : cases) {
        briefings->confirmFolder(QUrl::fromLocalFile(c.path));
        EXPECT_EQ(world.defaults.stringValue(kKey), c.path) << c.what;
        EXPECT_EQ(briefings->watchedFolder(), c.path) << c.what;
        EXPECT_EQ(folderChanges(), ++posts) << c.what;
        EXPECT_EQ(FolderBriefingProvider::currentDirectory(), c.path) << c.what;
    }
    // A chooser that hands back the URL's text form gives the same path.
    briefings->confirmFolder(QUrl(QStringLiteral("file:///tmp/a%20b/%2520%23%3Fx/%C3%A9/")));
    // Decoding happens exactly once: %2520 becomes the literal text %20, and a second pass would
    // turn that into a space.
    EXPECT_EQ(world.defaults.stringValue(kKey), QStringLiteral("/tmp/a b/%20#?x/é")) << "no trailing slash";
}

TEST_F(BriefingsSettingsTest, NoFolderNoChangeAndTheSameFolderAgainStillAnnounces) {
    world.defaults.setValue(kKey, QStringLiteral("/briefs"));
    const auto briefings = page();
    // An empty URL, a web address and a relative reference without a scheme name no local folder,
    // so the stored path has to survive all three.
    for (const QUrl& nothing :
         {QUrl(), QUrl(QStringLiteral("https://example.com/briefs")), QUrl(QStringLiteral("briefs"))})
        briefings->confirmFolder(nothing);
    EXPECT_EQ(world.defaults.stringValue(kKey), QStringLiteral("/briefs"));
    EXPECT_EQ(folderChanges(), 0) << "a cancelled or empty choice posts nothing";

    briefings->confirmFolder(QUrl::fromLocalFile(QStringLiteral("/briefs")));
    EXPECT_EQ(world.defaults.stringValue(kKey), QStringLiteral("/briefs"));
    // The post does not depend on the path being different; confirming the same folder still sends
    // one.
    EXPECT_EQ(folderChanges(), 1);
}

TEST_F(BriefingsSettingsTest, ResetRemovesTheKeyAndTheResetButtonShowsOnlyAwayFromTheDefault) {
    const QString home = FolderBriefingProvider::defaultDirectory();
    world.defaults.setValue(kKey, QStringLiteral("/elsewhere"));
    const auto briefings = page();
    EXPECT_TRUE(briefings->showsReset());

    briefings->resetToDefault();
    // The key is removed instead of being overwritten with the default path, so hasStoredValue is
    // false after a reset.
    EXPECT_FALSE(world.defaults.hasStoredValue(kKey));
    EXPECT_EQ(briefings->watchedFolder(), home);
    EXPECT_FALSE(briefings->showsReset());
    EXPECT_EQ(folderChanges(), 1);

    // The default picked by hand is stored as a path, and still counts as the default.
    briefings->confirmFolder(QUrl::fromLocalFile(home + QStringLiteral("/")));
    EXPECT_EQ(world.defaults.stringValue(kKey), home);
    EXPECT_FALSE(briefings->showsReset());
    briefings->setFolder(home + QStringLiteral("/./"));
    EXPECT_FALSE(briefings->showsReset()) << "compared as cleaned paths";
}

TEST_F(BriefingsSettingsTest, FolderIsReadOnceAndOpensInTheFileManager) {
    world.defaults.setValue(kKey, QStringLiteral("/first folder"));
    const auto briefings = page();
    // Written after the page was built, so the page must go on showing and opening the first
    // folder.
    world.defaults.setValue(kKey, QStringLiteral("/changed elsewhere"));
    EXPECT_EQ(briefings->watchedFolder(), QStringLiteral("/first folder"));
    EXPECT_EQ(briefings->watchedFolderUrl(), QUrl::fromLocalFile(QStringLiteral("/first folder")));

    world.opener.handled = false;  // a missing folder: nothing happens, nothing shows
    briefings->openInFileManager();
    // The opener is asked once even though it reports failure, and the URL comes from the page's
    // own copy of the path.
    EXPECT_EQ(world.opener.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/first folder"))});
    EXPECT_EQ(folderChanges(), 0);
}
