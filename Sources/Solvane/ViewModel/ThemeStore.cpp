#include "Solvane/ViewModel/ThemeStore.h"

#include <QJSEngine>

#include <cmath>

namespace morvelle {

namespace {

constexpr qint64 kDefaultTopHex = 0xA7A6CE;     // the haze wash's first colour
constexpr qint64 kDefaultBottomHex = 0x170F16;  // and its last
constexpr double kDefaultStrength = 0.55;

// A number that is a whole integer (as an integer default reads back); anything else is absent.
std::optional<qint64> integerValue(const platform::UserDefaults& d, const QString& key) {
    const std::optional<double> v = d.numberValue(key);
    if (!v || !std::isfinite(*v) || std::trunc(*v) != *v) return std::nullopt;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (*v >= limit || *v < -limit) return std::nullopt;
    return static_cast<qint64>(*v);
}

}  // namespace

ThemeStore::ThemeStore(platform::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    m_customTopHex = integerValue(defaults, customTopHexKey).value_or(kDefaultTopHex);
    m_customBottomHex = integerValue(defaults, customBottomHexKey).value_or(kDefaultBottomHex);
    m_customStrength = defaults.numberValue(customStrengthKey).value_or(kDefaultStrength);
    std::optional<NotchTheme> stored;
    if (const std::optional<QString> raw = defaults.stringValue(themeKey)) stored = notchThemeFromRawValue(*raw);
    if (stored)
        m_theme = *stored;
    else
        m_theme = defaults.numberValue(glassTintKey).value_or(0.0) > 0.6 ? NotchTheme::dark : NotchTheme::glass;
    m_translucency = storedTranslucency(m_theme, defaults);
}

ThemeStore& ThemeStore::shared() {
    static ThemeStore store(platform::UserDefaults::standard());
    return store;
}

ThemeStore* ThemeStore::create(QQmlEngine*, QJSEngine*) {
    ThemeStore* store = &shared();
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

template <typename T>
bool ThemeStore::store(T& field, T value, const QString& key) {
    const bool changed = field != value;
    field = value;
    m_defaults.setValue(key, value);
    return changed;
}

void ThemeStore::setCustomTopHex(qint64 hex) {
    if (store(m_customTopHex, hex, customTopHexKey)) announce(&ThemeStore::customTopHexChanged);
}

void ThemeStore::setCustomBottomHex(qint64 hex) {
    if (store(m_customBottomHex, hex, customBottomHexKey)) announce(&ThemeStore::customBottomHexChanged);
}

void ThemeStore::setCustomStrength(double strength) {
    if (store(m_customStrength, strength, customStrengthKey)) announce(&ThemeStore::customStrengthChanged);
}

void ThemeStore::setTheme(NotchTheme theme) {
    const bool changed = theme != m_theme;
    m_theme = theme;
    m_defaults.setValue(themeKey, rawValue(theme));
    if (changed) announce(&ThemeStore::themeChanged);
    setTranslucency(storedTranslucency(theme, m_defaults));
}

void ThemeStore::setThemeRawValue(const QString& raw) {
    if (const std::optional<NotchTheme> t = notchThemeFromRawValue(raw)) setTheme(*t);
}

void ThemeStore::setTranslucency(double translucency) {
    if (store(m_translucency, translucency, translucencyKeyPrefix + rawValue(m_theme)))
        announce(&ThemeStore::translucencyChanged);
}

void ThemeStore::announce(void (ThemeStore::*fieldChanged)()) {
    emit(this->*fieldChanged)();
    emit lookChanged();
}

double ThemeStore::baseOpacity() const {
    return m_theme == NotchTheme::dark ? 1.0 : 1.0 - m_translucency;
}

double ThemeStore::washStrength() const {
    return m_theme == NotchTheme::custom ? m_customStrength : 0.55;
}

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
