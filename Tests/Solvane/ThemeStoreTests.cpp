/*
 * Checks the themes, their colour helpers and the store that keeps the chosen look in the user
 * defaults. The free functions map themes to raw text, gradient stops and packed colours. The
 * store reads its values from the defaults, replaces unusable ones and writes on each set, while
 * translucency lives under a separate key for each theme. Each store test has its own in-memory
 * defaults, so it can plant stored values beforehand and see exactly what was written.
 */
#include "Solvane/ViewModel/NotchTheme.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace morvelle;
using morvelle::platform::InMemoryUserDefaults;

namespace {

// Runs a change and returns the keys signalled meanwhile with their values. A key written twice
// appears once, with the later value. The slot refers to the local map, so it is disconnected
// before the function returns.
QVariantMap writesDuring(InMemoryUserDefaults& d, const std::function<void()>& change) {
    QVariantMap writes;
    auto conn = QObject::connect(&d, &platform::UserDefaults::changed,
                                 [&](const QString& key) { writes.insert(key, d.value(key)); });
    change();
    QObject::disconnect(conn);
    return writes;
}

TEST(NotchTheme, RawValuesAreExactAndInOrder) {
    QStringList names;
    for (NotchTheme t : allNotchThemes) names.append(rawValue(t));
    EXPECT_EQ(names, (QStringList{"glass", "haze", "sun", "dusk", "custom", "dark"}));
    for (NotchTheme t : allNotchThemes) EXPECT_EQ(notchThemeFromRawValue(rawValue(t)), t);
    // Raw values match only exactly: letter case and a leading space both count.
    for (const char* other : {"Glass", "DARK", " sun", "", "midnight"})
        EXPECT_EQ(notchThemeFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(NotchTheme, OnlyHazeSunAndDuskHaveAFixedWash) {
    // These themes give an empty optional, not an empty list.
    for (NotchTheme t : {NotchTheme::glass, NotchTheme::custom, NotchTheme::dark})
        EXPECT_FALSE(stops(t)) << rawValue(t).toStdString();
    const QList<GradientStop> haze = *stops(NotchTheme::haze);
    ASSERT_EQ(haze.size(), 5);
    EXPECT_EQ(haze[1], (GradientStop{QColor(165, 174, 198), 0.35}));
    EXPECT_EQ(haze[4], (GradientStop{QColor(23, 15, 22), 1}));
    const QList<GradientStop> sun = *stops(NotchTheme::sun);
    EXPECT_EQ(sun[2], (GradientStop{QColor(246, 217, 94), 0.5}));
    EXPECT_EQ(sun[3].location, 0.72);
    const QList<GradientStop> dusk = *stops(NotchTheme::dusk);
    EXPECT_EQ(dusk[3], (GradientStop{QColor(138, 90, 158), 0.64}));
    EXPECT_EQ(dusk[0].color, QColor(217, 198, 168));
    for (const auto& list : {haze, sun, dusk})
        for (const GradientStop& s : list) EXPECT_EQ(s.color.alpha(), 255);
}

TEST(NotchTheme, HexRoundTripsForEveryColour) {
    // All 16,777,216 colours are tried. A plain comparison comes first, so the test framework is
    // involved only when one fails.
    for (qint64 hex = 0; hex <= 0xFFFFFF; ++hex) {
        if (hexValue(colorFromHex(hex)) != hex) FAIL() << std::hex << hex;
    }
}

TEST(NotchTheme, HexTruncatesAndTakesOnlyTheLow24Bits) {
    QColor almostOne;
    // Rounding would have given FF and 80 for the first two channels.
    almostOne.setRgbF(0.999f, 0.5f, 0.0f);
    EXPECT_EQ(hexValue(almostOne), 0xFE7F00) << "254.7 and 127.5 truncate";
    EXPECT_EQ(hexValue(QColor()), 0) << "an invalid colour counts as black";
    // A colour held as hue, saturation and value has to be converted before its channels are
    // packed.
    EXPECT_EQ(hexValue(QColor::fromHsv(0, 255, 255)), 0xFF0000);
    // The extra leading 1 lies above bit 23 and is dropped, leaving 0xA7A6CE.
    EXPECT_EQ(colorFromHex(0x1A7A6CE), colorFromHex(0xA7A6CE));
    EXPECT_EQ(colorFromHex(0xA7A6CE).alpha(), 255);
}

TEST(ThemeStore, AFreshInstallationStartsWithGlassAndWritesNothing) {
    InMemoryUserDefaults d;
    // Registered defaults answer reads without counting as stored, so the empty stored() at the
    // end shows that building and reading the store wrote nothing.
    d.registerDefaults(settings::registeredDefaults());
    ThemeStore store(d);
    EXPECT_EQ(store.theme(), NotchTheme::glass);
    EXPECT_EQ(store.translucency(), 0.9);
    EXPECT_EQ(store.customTopHex(), 0xA7A6CE);
    EXPECT_EQ(store.customBottomHex(), 0x170F16);
    EXPECT_EQ(store.customStrength(), 0.55);
    EXPECT_TRUE(d.stored().isEmpty());
}

struct StoredThemeCase {
    const char* name;
    QVariant notchTheme;  // invalid: absent
    // Consulted only when notchTheme gives no known theme.
    QVariant glassTint;
    NotchTheme expected;
};

TEST(ThemeStore, AnUnknownStoredThemeFallsBackOnTheOldTintSetting) {
    // The limit is strict: a tint of 0.61 gives dark, while exactly 0.6 gives glass. Tint stored
    // as the text "0.9" is not read as a number, or the last case would be dark as well.
    const std::array cases{
        StoredThemeCase{"stored haze", QStringLiteral("haze"), 0.7, NotchTheme::haze},
        StoredThemeCase{"other letter case, tint 0.7", QStringLiteral("Haze"), 0.7, NotchTheme::dark},
        StoredThemeCase{"no raw value, tint exactly 0.6", QStringLiteral("neon"), 0.6, NotchTheme::glass},
        StoredThemeCase{"absent, tint 0.61", QVariant(), 0.61, NotchTheme::dark},
        StoredThemeCase{"absent, tint absent", QVariant(), QVariant(), NotchTheme::glass},
        StoredThemeCase{"not text, tint as text", 3, QStringLiteral("0.9"), NotchTheme::glass},
    };
    for (const StoredThemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults for each case keep a key planted by one from showing up in a case where
        // it must be absent.
        InMemoryUserDefaults d;
        if (c.notchTheme.isValid()) d.setValue(settings::notchTheme.key(), c.notchTheme);
        if (c.glassTint.isValid()) d.setValue(settings::glassTint.key(), c.glassTint);
        EXPECT_EQ(ThemeStore(d).theme(), c.expected);
    }
}

TEST(ThemeStore, StoredValuesOfTheWrongKindGiveTheDefaults) {
    InMemoryUserDefaults d;
    // Each value is close to usable but of the wrong kind: a fraction for a colour, text for a
    // number, and a boolean that QVariant would otherwise convert to 1.
    d.setValue(settings::customTopHex.key(), 1.5);
    d.setValue(settings::customBottomHex.key(), QStringLiteral("0x112233"));
    d.setValue(settings::customStrength.key(), true);
    d.setValue(QStringLiteral("translucency.glass"), QStringLiteral("0.3"));
    ThemeStore store(d);
    EXPECT_EQ(store.customTopHex(), 0xA7A6CE);
    EXPECT_EQ(store.customBottomHex(), 0x170F16);
    EXPECT_EQ(store.customStrength(), 0.55);
    EXPECT_EQ(store.translucency(), 0.9);

    d.setValue(settings::customTopHex.key(), 0x123456);
    d.setValue(settings::customStrength.key(), 0.25);
    d.setValue(QStringLiteral("translucency.glass"), 0.3);
    // A second store over the same defaults reads the corrected values, so the test does not rely
    // on the first one noticing the change.
    ThemeStore reread(d);
    EXPECT_EQ(reread.customTopHex(), 0x123456);
    EXPECT_EQ(reread.customStrength(), 0.25);
    EXPECT_EQ(reread.translucency(), 0.3);
}

TEST(ThemeStore, TranslucencyIsKeptPerTheme) {
    InMemoryUserDefaults d;
    d.setValue(QStringLiteral("translucency.haze"), 0.5);
    ThemeStore store(d);

    QVariantMap writes = writesDuring(d, [&] { store.setTheme(NotchTheme::sun); });
    // Nothing is stored for sun, so its default of 0.8 applies, and choosing the theme also writes
    // that value under its own key. The 0.5 kept for haze is untouched.
    EXPECT_EQ(store.translucency(), 0.8);
    EXPECT_EQ(writes, (QVariantMap{{"notchTheme", "sun"}, {"translucency.sun", 0.8}}));

    store.setTheme(NotchTheme::haze);
    EXPECT_EQ(store.translucency(), 0.5);

    // Only the current theme's key is written, and the theme itself is not written again.
    writes = writesDuring(d, [&] { store.setTranslucency(0.65); });
    EXPECT_EQ(writes, (QVariantMap{{"translucency.haze", 0.65}}));
    // Sun reads the value stored by the switch, while dusk and glass have nothing stored and give
    // their own defaults.
    EXPECT_EQ(ThemeStore::storedTranslucency(NotchTheme::sun, d), 0.8);
    EXPECT_EQ(ThemeStore::storedTranslucency(NotchTheme::dusk, d), 0.8);
    EXPECT_EQ(ThemeStore::storedTranslucency(NotchTheme::glass, d), 0.9);
}

TEST(ThemeStore, EverySetWritesThroughEvenWhenUnchanged) {
    InMemoryUserDefaults d;
    ThemeStore store(d);
    int themeSignals = 0;
    QObject::connect(&store, &ThemeStore::themeChanged, [&] { ++themeSignals; });

    // Re-choosing the chosen theme writes it again and reloads its translucency from the defaults.
    d.setValue(QStringLiteral("translucency.glass"), 0.4);
    QVariantMap writes = writesDuring(d, [&] { store.setTheme(NotchTheme::glass); });
    EXPECT_EQ(writes, (QVariantMap{{"notchTheme", "glass"}, {"translucency.glass", 0.4}}));
    EXPECT_EQ(store.translucency(), 0.4);
    EXPECT_EQ(themeSignals, 0) << "nothing a view shows changed";

    writes = writesDuring(d, [&] {
        // Three of these four calls pass the current value back, yet all four keys must appear
        // among the writes.
        store.setCustomTopHex(store.customTopHex());
        store.setCustomBottomHex(0x010203);
        store.setCustomStrength(store.customStrength());
        store.setTranslucency(store.translucency());
    });
    EXPECT_EQ(writes, (QVariantMap{{"customTopHex", double(0xA7A6CE)},
                                   {"customBottomHex", double(0x010203)},
                                   {"customStrength", 0.55},
                                   {"translucency.glass", 0.4}}));
}

TEST(ThemeStore, DerivedLookValues) {
    InMemoryUserDefaults d;
    ThemeStore store(d);
    store.setTranslucency(0.7);
    // Base opacity is 1 minus translucency, here 1 - 0.7. That is not exactly 0.3 in binary, hence
    // the tolerant comparison.
    EXPECT_DOUBLE_EQ(store.baseOpacity(), 0.3);
    EXPECT_EQ(store.washStrength(), 0.55);
    EXPECT_FALSE(store.washStops());

    store.setTheme(NotchTheme::dark);
    store.setTranslucency(0.95);
    // Dark stays opaque whatever its translucency; the subtraction would have given 0.05.
    EXPECT_EQ(store.baseOpacity(), 1);
    EXPECT_FALSE(store.washStops());

    store.setTheme(NotchTheme::dusk);
    EXPECT_EQ(store.washStops(), stops(NotchTheme::dusk));

    store.setTheme(NotchTheme::custom);
    store.setCustomStrength(0.3);
    store.setCustomTopHex(0x112233);
    store.setCustomBottomHex(0xFFEEDD);
    // The custom theme takes its strength from the setting and builds two stops, the top colour at
    // 0 and the bottom colour at 1.
    EXPECT_EQ(store.washStrength(), 0.3);
    EXPECT_EQ(store.washStops(), (QList<GradientStop>{{QColor(0x11, 0x22, 0x33), 0}, {QColor(0xFF, 0xEE, 0xDD), 1}}));
}

TEST(ThemeStore, QmlFacingThemeNameIgnoresUnknownNames) {
    InMemoryUserDefaults d;
    ThemeStore store(d);
    store.setThemeRawValue(QStringLiteral("sun"));
    EXPECT_EQ(store.theme(), NotchTheme::sun);
    // The wrong letter case makes this an unknown name, so both the store and the stored value
    // keep "sun".
    store.setThemeRawValue(QStringLiteral("Sun"));
    EXPECT_EQ(store.themeRawValue(), QStringLiteral("sun"));
    EXPECT_EQ(d.stringValue(settings::notchTheme.key()), QStringLiteral("sun"));
}

}  // namespace
