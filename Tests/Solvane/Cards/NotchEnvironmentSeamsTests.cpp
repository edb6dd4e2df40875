/*
 * Checks that copying, opening links, dragging text and showing settings go to the objects an
 * environment was given, and that one built without them falls back on the shared undo and
 * clipboard. The fixture's recording doubles keep what reached them.
 */
#include "Solvane/Panel/NotchEnvironment.h"

#include "Support/CardFixture.h"

using namespace morvelle;

namespace {
using NotchEnvironmentSeams = test::CardFixture;
}

TEST_F(NotchEnvironmentSeams, TheCardsActionsReachTheSeamsItWasGiven) {
    environment->copyText(QStringLiteral("Ship the build"));
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("Ship the build")});

    environment->openUrl(QUrl(QStringLiteral("https://acme.zoom.us/j/42")));
    environment->openUrl(QUrl());  // nothing to open
    // Two calls but one entry: the empty address was dropped.
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened[0], QUrl(QStringLiteral("https://acme.zoom.us/j/42")));

    QObject source;
    environment->startTextDrag(&source, QStringLiteral("{\"morvelle\":true}"));
    ASSERT_EQ(dragSource.drags.size(), 1);
    EXPECT_EQ(dragSource.drags[0].source, &source);
    EXPECT_EQ(dragSource.drags[0].text, QStringLiteral("{\"morvelle\":true}"));

    environment->showSettings();
    EXPECT_EQ(settingsShown, 1);

    EXPECT_EQ(environment->undo(), &undo);
    EXPECT_EQ(environment->notifications(), &center);
}

TEST_F(NotchEnvironmentSeams, WithoutSeamsTheDesktopsOwnAreUsed) {
    NotchEnvironment plain(*vm, integrations.meetings, integrations.nowPlaying);
    EXPECT_EQ(plain.undo(), &NotchUndo::shared());
    // Set after the environment was built, so the shared clipboard has to be looked up when
    // copying. It is cleared afterwards because the clipboard belongs to the fixture.
    platform::Clipboard::setShared(&clipboard);
    plain.copyText(QStringLiteral("copied"));
    platform::Clipboard::setShared(nullptr);
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("copied")});
}
