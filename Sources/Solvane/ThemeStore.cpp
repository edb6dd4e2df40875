/*
 * Holds the chosen theme, its translucency and the custom colours, and keeps them in the user
 * defaults. The constructor reads the saved values with fallbacks and sends no signals. Each
 * setter updates the member, writes the default and then signals if the value differs, so
 * listeners find both already updated. Besides its own signal, each change sends lookChanged,
 * which a view can follow alone. The opacity and wash getters derive what to draw from these
 * members.
 */
#include "ThemeStore.h"

#include <cmath>
#include <limits>

namespace morvelle {

namespace {

constexpr qint64 kDefaultTopHex = 0xA7A6CE;     // the haze wash's first colour
constexpr qint64 kDefaultBottomHex = 0x170F16;  // and its last
constexpr double kDefaultStrength = 0.55;

// A number that is a whole integer (as an integer default reads back); anything else is absent.
std::optional<qint64> integerValue(const platform::UserDefaults& d, const QString& key) {
    // Numbers arrive as doubles, so 3.0 passes as 3 while 3.5, infinity and NaN count as absent.
    const std::optional<double> v = d.numberValue(key);
    if (!v || !std::isfinite(*v) || std::trunc(*v) != *v) return std::nullopt;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // Casting a double outside the range of qint64 is undefined. 2^63 itself is too large, but
    // -2^63 still fits.
    if (*v >= limit || *v < -limit) return std::nullopt;
    return static_cast<qint64>(*v);
}

}  // namespace

ThemeStore::ThemeStore(platform::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    m_customTopHex = integerValue(defaults, customTopHexKey).value_or(kDefaultTopHex);
    m_customBottomHex = integerValue(defaults, customBottomHexKey).value_or(kDefaultBottomHex);
    m_customStrength = defaults.numberValue(customStrengthKey).value_or(kDefaultStrength);
    std::optional<NotchTheme> stored;
    // A recognised stored name wins. Without one the glass tint decides: 0.7 gives dark, while 0.6
    // or no value gives glass.
    if (const std::optional<QString> raw = defaults.stringValue(themeKey)) stored = notchThemeFromRawValue(*raw);
    if (stored)
        m_theme = *stored;
    else
        m_theme = defaults.numberValue(glassTintKey).value_or(0.0) > 0.6 ? NotchTheme::dark : NotchTheme::glass;
    // Has to follow the choice of theme, because translucency is stored per theme.
    m_translucency = storedTranslucency(m_theme, defaults);
}

ThemeStore& ThemeStore::shared() {
    static ThemeStore store(platform::UserDefaults::standard());
    return store;
}

void ThemeStore::setCustomTopHex(qint64 hex) {
    const bool changed = hex != m_customTopHex;
    m_customTopHex = hex;
    // Written even when the value is unchanged, so choosing the current fallback still saves it.
    m_defaults.setValue(customTopHexKey, hex);
    if (!changed) return;
    emit customTopHexChanged();
    emit lookChanged();
}

void ThemeStore::setCustomBottomHex(qint64 hex) {
    const bool changed = hex != m_customBottomHex;
    m_customBottomHex = hex;
    m_defaults.setValue(customBottomHexKey, hex);
    if (!changed) return;
    emit customBottomHexChanged();
    emit lookChanged();
}

void ThemeStore::setCustomStrength(double strength) {
    const bool changed = strength != m_customStrength;
    m_customStrength = strength;
    m_defaults.setValue(customStrengthKey, strength);
    if (!changed) return;
    emit customStrengthChanged();
    emit lookChanged();
}

void ThemeStore::setTheme(NotchTheme theme) {
    const bool changed = theme != m_theme;
    m_theme = theme;
    m_defaults.setValue(themeKey, rawValue(theme));
    if (changed) {
        emit themeChanged();
        emit lookChanged();
    }
    // Runs after m_theme is set, because setTranslucency builds its key from it; earlier, the new
    // value would land under the old theme. It also saves the fallback for a theme that had none.
    // Going from glass at 0.9 to haze at 0.8 sends lookChanged twice, once for the theme and once
    // for the translucency.
    setTranslucency(storedTranslucency(theme, m_defaults));
}

void ThemeStore::setThemeRawValue(const QString& raw) {
    // An unknown name leaves the current theme in place.
    if (const std::optional<NotchTheme> t = notchThemeFromRawValue(raw)) setTheme(*t);
}

void ThemeStore::setTranslucency(double translucency) {
    const bool changed = translucency != m_translucency;
    m_translucency = translucency;
    m_defaults.setValue(translucencyKeyPrefix + rawValue(m_theme), translucency);
    if (!changed) return;
    emit translucencyChanged();
    emit lookChanged();
}

// Dark ignores translucency and stays opaque; glass at 0.9 gives an opacity of 0.1.
double ThemeStore::baseOpacity() const {
    return m_theme == NotchTheme::dark ? 1.0 : 1.0 - m_translucency;
}

double ThemeStore::washStrength() const {
    return m_theme == NotchTheme::custom ? m_customStrength : 0.55;
}

// Custom runs from its top colour to its bottom one. Glass and dark have no wash and give nullopt.
std::optional<QList<GradientStop>> ThemeStore::washStops() const {
    if (m_theme == NotchTheme::custom)
        return QList<GradientStop>{{colorFromHex(m_customTopHex), 0.0}, {colorFromHex(m_customBottomHex), 1.0}};
    return stops(m_theme);
}

double ThemeStore::storedTranslucency(NotchTheme theme, const platform::UserDefaults& defaults) {
    if (const std::optional<double> v = defaults.numberValue(translucencyKeyPrefix + rawValue(theme))) return *v;
    return theme == NotchTheme::glass ? 0.9 : 0.8;
}

}  // namespace morvelle
