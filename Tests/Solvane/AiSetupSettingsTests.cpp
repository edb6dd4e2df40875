/*
 * Checks the settings page that offers a morning and an evening task prompt for copying. The
 * prompts are built from the stored briefings folder, or from the provider's default directory
 * when none is set, and the page takes up a new folder on refresh(). Copying goes to the world's
 * clipboard, and the confirmation runs on its manual clock.
 */
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Solvane/Settings/AiSetupSettings.h"
#include "Solvane/Welcome/Onboarding.h"
#include "Support/QtPrinters.h"
#include "Support/SettingsWorld.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

struct AiSetupSettingsTest : ::testing::Test {
    test::SettingsWorld world;
    // Declared after world, because members are initialised in declaration order and this one
    // refers into it.
    ManualRuntime& runtime = world.runtime;
};

}  // namespace

TEST_F(AiSetupSettingsTest, EachBoxCopiesItsOwnPromptAndConfirmsForTwoSeconds) {
    const QString folder = QStringLiteral("/home/me/Brïefs and notes");
    world.defaults.setValue(QStringLiteral("briefingsFolderPath"), folder);
    AiSetupSettings ai(runtime);
    EXPECT_EQ(ai.morningPrompt(), Onboarding::morningTaskPrompt(folder));
    EXPECT_TRUE(ai.morningPrompt().contains(folder + QStringLiteral("/"))) << "the path stands as it reads";
    EXPECT_EQ(ai.morningCopy()->label(), QStringLiteral("Copy Task Prompt"));
    EXPECT_EQ(ai.morningCopy()->symbol(), QStringLiteral("doc.on.doc"));

    ai.copyMorning();
    EXPECT_EQ(world.clipboard.copied, QStringList{Onboarding::morningTaskPrompt(folder)});
    EXPECT_EQ(ai.morningCopy()->label(), QStringLiteral("Copied \u2713"));
    EXPECT_EQ(ai.morningCopy()->symbol(), QStringLiteral("checkmark"));
    EXPECT_FALSE(ai.eveningCopy()->copied());
    // 1.9 seconds is just inside the two-second confirmation; the further 0.2 makes 2.1 and ends
    // it.
    runtime.advance(1.9);
    EXPECT_TRUE(ai.morningCopy()->copied());
    runtime.advance(0.2);
    EXPECT_FALSE(ai.morningCopy()->copied());

    ai.copyEvening();
    EXPECT_EQ(world.clipboard.text(), Onboarding::eveningTaskPrompt(folder));
    EXPECT_TRUE(ai.eveningCopy()->copied());
    EXPECT_FALSE(ai.morningCopy()->copied());
}

TEST_F(AiSetupSettingsTest, PromptsFollowTheFolderWhenThePageIsShownAgain) {
    AiSetupSettings ai(runtime);
    EXPECT_EQ(ai.eveningPrompt(), Onboarding::eveningTaskPrompt(FolderBriefingProvider::defaultDirectory()));
    int changes = 0;
    QObject::connect(&ai, &AiSetupSettings::promptsChanged, [&] { ++changes; });
    world.defaults.setValue(QStringLiteral("briefingsFolderPath"), QStringLiteral("/new place"));
    // A change in the store alone does not reach the prompts; they keep the old folder until
    // refresh().
    EXPECT_EQ(ai.morningPrompt(), Onboarding::morningTaskPrompt(FolderBriefingProvider::defaultDirectory()));
    ai.refresh();
    EXPECT_EQ(ai.morningPrompt(), Onboarding::morningTaskPrompt(QStringLiteral("/new place")));
    // The folder is the same as at the last refresh, so no second signal is sent and the count
    // stays at 1.
    ai.refresh();
    EXPECT_EQ(changes, 1);
}
