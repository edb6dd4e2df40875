/*
 * Checks the appearance page, which shows the theme store's values and writes the user's choices
 * back through it. Stored numbers outside the slider's range are limited for display only, and the
 * store keeps them until the user moves the slider. Choosing a theme happens inside an animation,
 * so listeners to the change signal can move along with it. The tests look at the raw stored
 * values as well as the page, because the two may differ.
 */
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Settings/AppearanceSettings.h"
#include "Support/QtPrinters.h"
#include "Support/SettingsWorld.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

using Stop = AppearanceSettings::SwatchStop;

// relaunch() destroys the previous ThemeStore, so a test calls it after preparing the stored
// values and before building a page on the store.
struct AppearanceSettingsTest : ::testing::Test {
    // The store made anew from the stored settings, as at a launch.
    void relaunch() { world.themes = std::make_unique<ThemeStore>(world.defaults); }
    // Looks at set values only: a key that was never set gives an invalid QVariant, not the
    // setting's fallback.
    QVariant stored(const QString& key) const { return world.defaults.stored().value(key); }

    test::SettingsWorld world;
    ManualRuntime& runtime = world.runtime;
};

QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

}  // namespace

TEST_F(AppearanceSettingsTest, TilesInThemeOrderWithTheirLabelsAndFills) {
    AppearanceSettings page(*world.themes);
    QStringList labels;
    for (const QVariant& tile : page.swatches()) labels.append(tile.toMap().value(QStringLiteral("label")).toString());
    // The order matters to other tests too: Custom is fifth, and the colour test below picks it
    // out by index 4.
    EXPECT_EQ(labels, (QStringList{"Frosted", "Haze", "Sun", "Dusk", "Custom", "Dark"}));

    const auto glass = AppearanceSettings::swatchFill(NotchTheme::glass, 0, 0);
    EXPECT_EQ(glass.front(), (Stop{0, white(0.35)}));
    EXPECT_EQ(glass.back(), (Stop{1, white(0.1)}));
    const auto dusk = AppearanceSettings::swatchFill(NotchTheme::dusk, 0, 0);
    EXPECT_EQ(dusk[3], (Stop{0.64, QColor(138, 90, 158)}));
    const auto custom = AppearanceSettings::swatchFill(NotchTheme::custom, 0xFF0000, 0x0000FF);
    EXPECT_EQ(custom.front(), (Stop{0, QColor(255, 0, 0)}));
    EXPECT_EQ(custom.back(), (Stop{1, QColor(0, 0, 255)}));
    // Red is passed for both custom colours to show that the dark theme ignores them.
    for (const Stop& s : AppearanceSettings::swatchFill(NotchTheme::dark, 0xFF0000, 0xFF0000))
        EXPECT_EQ(s.color, QColor(Qt::black));
}

TEST_F(AppearanceSettingsTest, OutOfRangeStoredValuesStayUntilTheUserMovesTheSlider) {
    world.defaults.setValue(QStringLiteral("translucency.glass"), 1.4);
    world.defaults.setValue(QStringLiteral("customStrength"), 0.02);
    relaunch();
    int writes = 0;
    // Connected after the preparation, so only writes caused by building or reading the page are
    // counted.
    QObject::connect(&world.defaults, &platform::UserDefaults::changed, [&] { ++writes; });
    AppearanceSettings page(*world.themes);
    (void)page.swatches();
    EXPECT_DOUBLE_EQ(page.translucency(), 1.0) << "shown at the slider's end";
    // The stored 0.02 is below the slider's lower end, so 0.15 is shown while the store stays
    // unchanged.
    EXPECT_DOUBLE_EQ(page.customStrength(), 0.15);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(stored(QStringLiteral("translucency.glass")), 1.4);

    page.moveTranslucency(0.42);
    EXPECT_EQ(stored(QStringLiteral("translucency.glass")), 0.42);
    // User input is limited before it is stored: 3 becomes 0.9, and 0.1 becomes 0.15.
    page.moveStrength(3);
    EXPECT_EQ(stored(QStringLiteral("customStrength")), 0.9);
    page.moveStrength(0.1);
    EXPECT_EQ(stored(QStringLiteral("customStrength")), 0.15);
}

TEST_F(AppearanceSettingsTest, ChoosingAThemeStoresItInsideTheThemeSpringAndLoadsItsTranslucency) {
    world.defaults.setValue(QStringLiteral("translucency.sun"), 0.3);
    relaunch();
    AppearanceSettings page(*world.themes);
    std::optional<Animation> during;
    // The animation is current only while the change runs, so it has to be read inside the signal
    // handler; after chooseTheme() returns it would be gone.
    QObject::connect(&page, &AppearanceSettings::themeChanged, [&] { during = AnimationTransaction::current(); });

    page.chooseTheme(QStringLiteral("sun"));
    EXPECT_EQ(stored(QStringLiteral("notchTheme")), QStringLiteral("sun"));
    EXPECT_DOUBLE_EQ(page.translucency(), 0.3);
    // Stops the test if no animation was seen, since the next line dereferences it.
    ASSERT_TRUE(during);
    EXPECT_EQ(during->spring, (Spring{0.3, 0.95}));

    page.chooseTheme(QStringLiteral("dusk"));
    EXPECT_DOUBLE_EQ(page.translucency(), 0.8) << "the default while none is stored";
    EXPECT_TRUE(page.showsTranslucency());
    EXPECT_FALSE(page.showsCustom());
    page.chooseTheme(QStringLiteral("dark"));
    EXPECT_FALSE(page.showsTranslucency());
    page.chooseTheme(QStringLiteral("custom"));
    EXPECT_TRUE(page.showsTranslucency());
    EXPECT_TRUE(page.showsCustom());
    // An unknown name is ignored, and the theme chosen before it stays stored.
    page.chooseTheme(QStringLiteral("midnight"));
    EXPECT_EQ(stored(QStringLiteral("notchTheme")), QStringLiteral("custom"));

    // The same theme again is set again.
    int writes = 0;
    QObject::connect(&world.defaults, &platform::UserDefaults::changed, [&](const QString& key) {
        // Counts only the theme's own key, so writes to other settings cannot change the result.
        if (key == QStringLiteral("notchTheme")) ++writes;
    });
    page.chooseTheme(QStringLiteral("custom"));
    EXPECT_EQ(writes, 1);
}

TEST_F(AppearanceSettingsTest, PickedColoursAreStoredAsTheirSrgbBytesAndRepaintTheCustomTile) {
    AppearanceSettings page(*world.themes);
    int repaints = 0;
    QObject::connect(&page, &AppearanceSettings::swatchesChanged, [&] { ++repaints; });
    page.setCustomTop(QColor(255, 0, 0));
    // Compared as a number, so the integer type that the store holds does not matter.
    EXPECT_EQ(stored(QStringLiteral("customTopHex")).toLongLong(), 0xFF0000);
    QColor translucentBlue(0, 0, 255);
    translucentBlue.setAlphaF(0.5f);
    // Only red, green and blue are kept: half-transparent blue is stored as plain 0x0000FF.
    page.setCustomBottom(translucentBlue);
    EXPECT_EQ(stored(QStringLiteral("customBottomHex")).toLongLong(), 0x0000FF);
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(page.customTop(), QColor(255, 0, 0));
    // The tile's first stop is the top colour and its last the bottom one, so both picks must show
    // up here.
    const QVariantMap custom = page.swatches().at(4).toMap();
    const QVariantList stops = custom.value(QStringLiteral("stops")).toList();
    EXPECT_EQ(stops.first().toMap().value(QStringLiteral("color")).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(stops.last().toMap().value(QStringLiteral("color")).value<QColor>(), QColor(0, 0, 255));
}
