#include "Harness/NotchScene.h"
#include "Platform/Window/BlurBehind.h"
#include "Solvane/Panel/BackdropBlurView.h"
#include "Solvane/Panel/NotchBodyItem.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

using namespace morvelle;

namespace {

// Drawn through X11 and OpenGL under the test command's virtual display; the pictures are kept
// in the build's artefacts folder for people to look at, not compared with anything.
struct XvfbScreenshot : ::testing::Test {
    void SetUp() override {
        Runtime::setShared(&runtime);
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
    }
    void TearDown() override { Runtime::setShared(nullptr); }

    QImage shoot(const test::NotchSceneOptions& options, const QString& name) {
        test::NotchScene scene(runtime, options);
        scene.view().show();
        scene.settle(runtime);
        QImage image = scene.grab();
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name)) << name.toStdString();
        usedWindowBlur = scene.view().rootObject()->findChild<BackdropBlurView*>()->usesWindowBlur();
        return image;
    }

    ManualRuntime runtime;
    bool usedWindowBlur = true;
};

}  // namespace

TEST_F(XvfbScreenshot, OpenAndClosedNotchOnAThemedWash) {
    test::NotchSceneOptions open;
    open.theme = QStringLiteral("dusk");
    open.todos = 7;
    open.meeting = true;
    const QImage opened = shoot(open, QStringLiteral("notch-open-dusk.png"));
    ASSERT_FALSE(opened.isNull());
    // A plain X server has no blur behind windows: the fallback material stands in.
    EXPECT_FALSE(platform::BlurBehind::shared().isAvailable());
    EXPECT_FALSE(usedWindowBlur);
    // Under the notch the top is the veil's black; lower down dusk's orange band tints the body.
    const int left = (1000 - 720) / 2;
    EXPECT_EQ(opened.pixelColor(left + 360, 4).rgb(), qRgb(0, 0, 0));
    const QColor low = opened.pixelColor(left + 360, 170);
    EXPECT_GT(low.red(), low.blue());

    test::NotchSceneOptions closed = open;
    closed.open = false;
    closed.unread = true;
    const QImage shut = shoot(closed, QStringLiteral("notch-closed-dusk.png"));
    ASSERT_FALSE(shut.isNull());
    // Closed at rest only the orange dot shows, 14 from the notch's right end.
    const QColor dot = shut.pixelColor(400 + 200 - 14 - 3, 16);
    EXPECT_GT(dot.red(), 200);
    EXPECT_LT(dot.blue(), 80);

    test::NotchSceneOptions glass = open;
    glass.theme = QStringLiteral("glass");
    glass.todos = 14;
    glass.track = true;
    EXPECT_FALSE(shoot(glass, QStringLiteral("notch-open-glass.png")).isNull());
}
