/*
 * Checks the typed setting objects against an in-memory store: which key each one uses, what a
 * read gives when the value is missing or of the wrong kind, and how a registered default differs
 * from a stored value. Tests that need a store build their own, so no value carries over between
 * them. stored() hands back an optional, while read() fills a gap with the setting's fallback.
 */
#include "PlatformCore/Defaults/Settings.h"
#include "Support/Doubles/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

// Stored files from earlier runs rely on these names.
TEST(Settings, KeysAreTheStoredNames) {
    // The per-theme setting builds its key from the theme name, so "dusk" gives
    // "translucency.dusk".
    const std::vector<std::pair<QString, const char*>> keys{
        {settings::briefingsFolderPath.key(), "briefingsFolderPath"},
        {settings::notchTheme.key(), "notchTheme"},
        {settings::translucency(QStringLiteral("dusk")).key(), "translucency.dusk"},
        {settings::customTopHex.key(), "customTopHex"},
        {settings::customBottomHex.key(), "customBottomHex"},
        {settings::customStrength.key(), "customStrength"},
        {settings::glassTint.key(), "glassTint"},
        {settings::quickCaptureEnabled.key(), "quickCaptureEnabled"},
        {settings::calendarTodosEnabled.key(), "calendarTodosEnabled"},
        {settings::todoCalendarIDs.key(), "todoCalendarIDs"},
        {settings::pinnedSpaceLevel.key(), "pinnedSpaceLevel"},
        {settings::calendarVdirRoot.key(), "calendarVdirRoot"},
        {settings::calendarVdirDefault.key(), "calendarVdirDefault"},
        {settings::didCompleteOnboarding.key(), "didCompleteOnboarding"},
        {settings::didWriteWelcomeBrief.key(), "didWriteWelcomeBrief"},
        {settings::didAttemptLoginItemRegistration.key(), "didAttemptLoginItemRegistration"},
    };
    for (const auto& [key, name] : keys) EXPECT_EQ(key, QString::fromLatin1(name));
}

TEST(Settings, AValueOfAnotherKindReadsAsAbsent) {
    platform::InMemoryUserDefaults d;
    EXPECT_TRUE(settings::quickCaptureEnabled.read(d));
    // The text "false" is not turned into a bool: stored() is empty and read() goes back to the
    // fallback, true.
    d.setValue(settings::quickCaptureEnabled.key(), QStringLiteral("false"));
    EXPECT_FALSE(settings::quickCaptureEnabled.stored(d).has_value());
    EXPECT_TRUE(settings::quickCaptureEnabled.read(d));
    settings::quickCaptureEnabled.write(false, d);
    EXPECT_FALSE(settings::quickCaptureEnabled.read(d));

    // 1.5 is not a whole number, so the colour reads as its fallback instead of being rounded.
    d.setValue(settings::customTopHex.key(), 1.5);
    EXPECT_EQ(settings::customTopHex.read(d), 0xA7A6CE);
    settings::customTopHex.write(0x123456, d);
    EXPECT_EQ(settings::customTopHex.read(d), 0x123456);
}

TEST(Settings, AnEmptyListStaysStoredAndRemovingReturnsToTheFallback) {
    platform::InMemoryUserDefaults d;
    settings::todoCalendarIDs.write({}, d);
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(settings::todoCalendarIDs.stored(d).has_value());
    EXPECT_TRUE(settings::todoCalendarIDs.stored(d)->isEmpty());
    settings::todoCalendarIDs.remove(d);
    EXPECT_FALSE(d.hasStoredValue(settings::todoCalendarIDs.key()));
}

TEST(Settings, TranslucencyFallsBackPerTheme) {
    platform::InMemoryUserDefaults d;
    // Nothing is stored or registered here, so both numbers are the setting's own fallbacks.
    EXPECT_DOUBLE_EQ(settings::translucency(QStringLiteral("glass")).read(d), 0.9);
    EXPECT_DOUBLE_EQ(settings::translucency(QStringLiteral("sun")).read(d), 0.8);
}

TEST(Settings, RegisteredDefaultsAnswerWithoutBeingStored) {
    platform::InMemoryUserDefaults d;
    d.registerDefaults(settings::registeredDefaults());
    // stored() also answers from registered defaults, so a value from it does not prove that one
    // was written; hasStoredValue() tells the two apart.
    EXPECT_EQ(settings::glassTint.stored(d), 0.0);
    EXPECT_FALSE(d.hasStoredValue(settings::glassTint.key()));
}

}  // namespace
