/*
 * Checks the settings view against a test world that builds it and counts the actions it triggers.
 * Tabs are known by raw text values, which the sidebar rows carry and which selectTab() takes
 * back, so the tests cover the mapping in both directions. Switching tabs is also checked for the
 * animation in force at the moment the change is signalled.
 */
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Settings/SettingsView.h"
#include "Support/QtPrinters.h"
#include "Support/SettingsWorld.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

struct SettingsViewTest : ::testing::Test {
    test::SettingsWorld world;
    // This refers into world, so it must stay declared after it.
    ManualRuntime& runtime = world.runtime;
};

}  // namespace

TEST_F(SettingsViewTest, FourTabsInSidebarOrder) {
    QStringList rows;
    for (const QVariant& tab : world.makeView()->tabs()) {
        const QVariantMap m = tab.toMap();
        rows.append(m.value("tab").toString() + " " + m.value("title").toString() + " " + m.value("symbol").toString());
    }
    EXPECT_EQ(rows, (QStringList{"appearance Appearance paintpalette", "general General gearshape",
                                 "briefings Briefings folder", "ai AI Setup sparkles"}));
    for (SettingsTab t : allSettingsTabs) EXPECT_EQ(settingsTabFromRawValue(rawValue(t)), t);
    // Parsing is exact: the title "Appearance" and the upper-case "AI" are not raw values, and
    // neither is empty text.
    for (const char* other : {"Appearance", "", "AI", "settings"})
        EXPECT_EQ(settingsTabFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST_F(SettingsViewTest, OpensOnAppearanceAndSwitchesTabsInsideTheTabSpring) {
    const auto view = world.makeView();
    EXPECT_EQ(view->tab(), SettingsTab::appearance);
    EXPECT_EQ(view->sectionTitle(), QStringLiteral("Appearance"));
    // The current animation is copied inside the slot, since it has to be read while the change is
    // being signalled. It stays empty if the signal comes outside a transaction, which the
    // assertion catches before the value is used.
    std::optional<Animation> during;
    int changes = 0;
    QObject::connect(view.get(), &SettingsView::tabChanged, [&] {
        ++changes;
        during = AnimationTransaction::current();
    });
    view->selectTab(QStringLiteral("ai"));
    EXPECT_EQ(view->sectionTitle(), QStringLiteral("AI Setup"));
    ASSERT_TRUE(during);
    EXPECT_EQ(during->spring, (Spring{0.25, 1.0}));
    view->selectTab(QStringLiteral("ai"));
    // An unknown name is ignored like a repeated one, so the count stays at the single change from
    // the first call.
    view->selectTab(QStringLiteral("nowhere"));
    EXPECT_EQ(changes, 1) << "the selected tab again changes nothing";
}

TEST_F(SettingsViewTest, SizesAndFooterActions) {
    const auto view = world.makeView();
    EXPECT_EQ(SettingsView::sidebarWidth, 172);
    EXPECT_EQ(SettingsView::formWidth, 450);
    EXPECT_EQ(SettingsView::windowHeight, 480);
    EXPECT_EQ(SettingsView::windowTitle, QStringLiteral("Morvelle"));
    view->showWelcomeTour();
    view->quit();
    EXPECT_EQ(world.tourShown, 1);
    EXPECT_EQ(world.quitCalls, 1);
}
