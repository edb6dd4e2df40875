#include "FakeNotchServices.h"
#include "NotchPanel.h"
#include "NotchRootState.h"
#include "NotchViewModel.h"
#include "Platform/Defaults/UserDefaults.h"
#include "ThemeStore.h"
#include "ViewStyle.h"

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
    NotificationCenter center(&runtime);
    FakeNotchWorld world;
    NotchViewModel vm(world.services(&calendar), runtime, center);
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1280, 800);
    const NotchMetrics metrics(screen);
    NotchRootState state(vm, themes, metrics, {}, runtime);

    QQmlEngine engine;
    ViewStyle::prepare(engine);
    NotchPanel panel(metrics, &engine, state.rootProperties());
    ASSERT_TRUE(panel.errors().isEmpty()) << panel.errors().first().toString().toStdString();
    ASSERT_TRUE(panel.rootObject());
    EXPECT_EQ(panel.rootObject()->size(), metrics.panelSize);
    EXPECT_EQ(panel.rootObject()->property("bodyRect").toRectF(), QRectF(290 - 6, 0, 212, 32));
}
