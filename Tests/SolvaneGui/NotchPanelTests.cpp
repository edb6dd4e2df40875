/*
 * Builds a NotchPanel on fakes for a 1280 by 800 screen and checks that the root view loads, fills
 * the panel, and that its body rectangle is converted correctly from panel coordinates to global
 * ones.
 */
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/Panel/NotchPanel.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/Style/ViewStyle.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/FakeIntegrations.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>

using namespace morvelle;

// The panel hosts the root view from the composition's initial properties and reads its body.
TEST(NotchPanelHostsTheRootView, ReadsTheBodyRect) {
    ManualRuntime runtime;
    platform::InMemoryUserDefaults defaults;
    ThemeStore themes(defaults);
    FakeNotchCalendar calendar(runtime.main());
    LocalNotificationCenter center(&runtime);
    FakeNotchWorld world;
    NotchViewModel vm(world.services(&calendar), runtime, center);
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1280, 800);
    const NotchMetrics metrics(screen);
    FakeIntegrations integrations(runtime);
    NotchEnvironment environment(vm, integrations.meetings, integrations.nowPlaying);
    std::unique_ptr<NotchRootState> state = environment.makeRootState(themes, metrics, {}, runtime);

    QQmlEngine engine;
    // The engine is prepared before the panel loads its root view with it.
    ViewStyle::prepare(engine);
    NotchPanel panel(metrics, &engine, environment.rootProperties(*state));
    ASSERT_TRUE(panel.errors().isEmpty()) << panel.errors().first().toString().toStdString();
    ASSERT_TRUE(panel.rootObject());
    EXPECT_EQ(panel.rootObject()->size(), metrics.panelSize);
    // At rest the body is 200 wide at x 290 plus 6 on each side, giving x 284 and width 212.
    EXPECT_EQ(panel.rootObject()->property("bodyRect").toRectF(), QRectF(290 - 6, 0, 212, 32));
    // The same body in global y-up points: what tells a press on the notch from one through the
    // panel's empty part.
    EXPECT_EQ(panel.bodyFrame(), QRectF(250 + 284, 800 - 32, 212, 32));
    panel.setInteractiveRect(QRectF(30, 0, 720, 500));
    EXPECT_EQ(panel.bodyFrame(), QRectF(250 + 30, 800 - 500, 720, 500));
    // An empty rectangle has to stay empty and not become a point at the panel's corner that could
    // take presses.
    panel.setInteractiveRect(QRectF());
    EXPECT_TRUE(panel.bodyFrame().isEmpty());
}
