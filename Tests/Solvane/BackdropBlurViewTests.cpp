/*
 * Checks how the backdrop's blur radius, filters, corner radius and generation follow the values
 * passed in, and how a blur region is turned into numbers for the window system. The host tests
 * share a fixture that supplies the layer factory, the generation source and a count of layers
 * made. A host remembers the generation its layer was built for; an update compares the two,
 * rebuilds only on a difference, and then applies the radius and filters to whichever layer it
 * holds.
 */
#include "Solvane/Panel/BackdropBlurView.h"
#include "Solvane/Panel/NotchShape.h"
#include "Support/BackdropTestFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;

using test::BackdropTest;
using Type = BackdropFilter::Type;

TEST(BackdropBlurViewRules, BlurRadiusFollowsTranslucency) {
    struct Case {
        double translucency, radius;
    };
    // The radius stays at 28 up to 0.6 and then falls by 30 per unit: 0.85 gives 28 - 0.25 * 30 =
    // 20.5. It is not clamped at 1, so 1.2 continues down to 10.
    const std::array cases{Case{0, 28},      Case{0.3, 28}, Case{0.6, 28}, Case{0.8, 22},
                           Case{0.85, 20.5}, Case{0.9, 19}, Case{1, 16},   Case{1.2, 10}};
    for (const Case& c : cases)
        EXPECT_NEAR(BackdropBlurView::blurRadius(c.translucency), c.radius, 1e-12) << c.translucency;
}

TEST(BackdropBlurViewRules, FiltersAreReplacedSaturationFirst) {
    BackdropLayer layer;
    BackdropBlurView::apply(layer, 22, 0.8);
    // The second call must replace both filters; appending would leave four entries and break the
    // list comparison below.
    BackdropBlurView::apply(layer, 8, 1.0);
    const QList<BackdropFilter> expected{{Type::colorSaturate, 1.7, false}, {Type::gaussianBlur, 16, true}};
    EXPECT_EQ(layer.filters(), expected);
    EXPECT_EQ(layer.cornerRadius(), 8);
}

TEST_F(BackdropTest, WithoutTheWindowManagersBlurTheFallbackStandsIn) {
    available = false;
    EXPECT_EQ(BackdropBlurView::makeHost(22, 0.9, factory(), generationSource()), nullptr);
    blur.available = false;
    EXPECT_EQ(BackdropSupport::makeBackdropLayer(), nullptr);
    blur.available = true;
    EXPECT_NE(BackdropSupport::makeBackdropLayer(), nullptr);
}

TEST_F(BackdropTest, MadeHostStartsAtTheCurrentGeneration) {
    auto host = BackdropBlurView::makeHost(22, 0.8, factory(), generationSource());
    ASSERT_TRUE(host);
    EXPECT_EQ(made, 1);
    // The host takes over the current generation, 3, while being made, so the updates that follow
    // find no difference and keep the first layer.
    EXPECT_EQ(host->lastGeneration, 3);
    ASSERT_TRUE(host->backdrop);
    EXPECT_TRUE(host->backdrop->masksToBounds());
    EXPECT_EQ(host->backdrop->cornerRadius(), 22);
    EXPECT_EQ(host->backdrop->filters()[1].amount, 22);

    // Updates with the same generation rebuild nothing.
    BackdropBlurView::updateHost(*host, 22, 0.9);
    BackdropBlurView::updateHost(*host, 8, 0.9);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(host->backdrop->cornerRadius(), 8);

    // After two teardowns one update rebuilds once; the new layer gets the new values.
    generation = 5;
    BackdropBlurView::updateHost(*host, 22, 1.0);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(host->lastGeneration, 5);
    EXPECT_EQ(host->backdrop->cornerRadius(), 22);
    EXPECT_EQ(host->backdrop->filters()[1].amount, 16);
    BackdropBlurView::updateHost(*host, 22, 1.0);
    EXPECT_EQ(made, 2);
}

TEST_F(BackdropTest, HostMadeDirectlyRebuildsOnItsFirstUpdate) {
    BackdropHostView host(factory(), generationSource());
    EXPECT_EQ(host.lastGeneration, -1);
    EXPECT_FALSE(host.backdrop);
    BackdropBlurView::updateHost(host, 8, 0.5);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(host.lastGeneration, 3);
    ASSERT_TRUE(host.backdrop);
    EXPECT_EQ(host.backdrop->filters()[1].amount, 28);
}

TEST(BlurBehindRegion, EncodedInDevicePixels) {
    const QRegion region = QRegion(10, 0, 100, 32) + QRegion(0, 32, 120, 8);
    const std::vector<std::uint32_t> once = platform::BlurBehind::encodeRegion(region, 1);
    EXPECT_EQ(once, (std::vector<std::uint32_t>{10, 0, 100, 32, 0, 32, 120, 8}));
    const std::vector<std::uint32_t> twice = platform::BlurBehind::encodeRegion(QRegion(10, 0, 100, 32), 2);
    EXPECT_EQ(twice, (std::vector<std::uint32_t>{20, 0, 200, 64}));
    // Anything left of or above the window is cut off, never wrapped into huge numbers.
    const std::vector<std::uint32_t> cut = platform::BlurBehind::encodeRegion(QRegion(-5, -5, 10, 10), 1);
    // The rectangle spans -5 to 5 on both axes, so cutting at 0 also shrinks its size from 10 to
    // 5.
    EXPECT_EQ(cut, (std::vector<std::uint32_t>{0, 0, 5, 5}));
}
