#include "Solvane/Panel/BackdropBlurView.h"
#include "Solvane/Panel/NotchShape.h"
#include "Support/BackdropTestFixture.h"

#include <gtest/gtest.h>

#include <QWindow>

using namespace morvelle;

using test::BackdropTest;

TEST_F(BackdropTest, EnteringAWindowStartsFromAFreshLayer) {
    auto host = BackdropBlurView::makeHost(22, 0.9, factory(), generationSource());
    ASSERT_TRUE(host);
    QWindow window;
    host->layout(QRectF(30, 0, 720, 400), std::nullopt);
    host->didMoveToWindow(&window);
    EXPECT_EQ(made, 2);
    // The callback holds the latest values, so the fresh layer has them too.
    EXPECT_EQ(host->backdrop->cornerRadius(), 22);
    EXPECT_EQ(host->backdrop->frame(), QRectF(30, 0, 720, 400));
    EXPECT_EQ(host->backdrop->window(), &window);
    EXPECT_TRUE(blur.regions.contains(&window));

    // Leaving takes the layer out of the window's request; the desktop losing its blur leaves
    // the host without a backdrop on the next entry.
    host->didMoveToWindow(nullptr);
    EXPECT_FALSE(blur.regions.contains(&window));
    available = false;
    host->didMoveToWindow(&window);
    EXPECT_FALSE(host->backdrop);
    EXPECT_FALSE(blur.regions.contains(&window));
}

TEST_F(BackdropTest, WindowManagerBlursTheRoundedFrameCutToTheOutline) {
    auto host = BackdropBlurView::makeHost(22, 0.9, factory(), generationSource());
    ASSERT_TRUE(host);
    QWindow window;
    const QRectF frame(30, 0, 720, 400);
    host->layout(frame, NotchShape{22, 10}.path(frame));
    host->didMoveToWindow(&window);
    const QRegion region = blur.regions.value(&window);
    EXPECT_TRUE(region.contains(QPoint(390, 200)));
    EXPECT_TRUE(region.contains(QPoint(31, 30)));
    EXPECT_FALSE(region.contains(QPoint(31, 398)));  // the rounded bottom corner
    EXPECT_FALSE(region.contains(QPoint(25, 1)));    // the flares are not the backdrop's
    EXPECT_LE(region.boundingRect().right(), 750);

    // Hidden with the body, and withdrawn when the layer goes.
    host->setHidden(true);
    EXPECT_FALSE(blur.regions.contains(&window));
    host->setHidden(false);
    EXPECT_TRUE(blur.regions.contains(&window));
    host.reset();
    EXPECT_FALSE(blur.regions.contains(&window));
}

TEST_F(BackdropTest, LayersOfOneWindowShareItsRequest) {
    QWindow window;
    BackdropLayer a, b;
    a.setFrame(QRectF(0, 0, 10, 10));
    b.setFrame(QRectF(50, 0, 10, 10));
    a.addToWindow(&window);
    b.addToWindow(&window);
    EXPECT_EQ(blur.regions.value(&window), QRegion(0, 0, 10, 10) + QRegion(50, 0, 10, 10));
    a.removeFromWindow();
    EXPECT_EQ(blur.regions.value(&window), QRegion(50, 0, 10, 10));
}
