/*
 * Holds the look settings in fields loaded from the user defaults and writes them back as they are
 * set. A changed field is announced by its own signal and then by lookChanged, which makes QML
 * read the derived opacity and wash strength again. Translucency is kept per theme, so a theme
 * switch also loads another translucency.
 */
#include "Solvane/ViewModel/ThemeStore.h"

#include <QJSEngine>

namespace morvelle {

ThemeStore::ThemeStore(platform::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    m_customTopHex = settings::customTopHex.read(defaults);
    m_customBottomHex = settings::customBottomHex.read(defaults);
    m_customStrength = settings::customStrength.read(defaults);
    std::optional<NotchTheme> stored;
    if (const std::optional<QString> raw = settings::notchTheme.stored(defaults)) stored = notchThemeFromRawValue(*raw);
    // Without a stored theme name that is known, the glass tint decides: 0.7 gives dark, 0.6 gives
    // glass.
    if (stored)
        m_theme = *stored;
    else
        m_theme = settings::glassTint.read(defaults) > 0.6 ? NotchTheme::dark : NotchTheme::glass;
    // Needs m_theme to be set, since the value is stored under the theme's key.
    m_translucency = storedTranslucency(m_theme, defaults);
}

ThemeStore& ThemeStore::shared() {
    static ThemeStore store(platform::UserDefaults::standard());
    return store;
}

ThemeStore* ThemeStore::create(QQmlEngine*, QJSEngine*) {
    ThemeStore* store = &shared();
    // The QML engine could otherwise take ownership and delete the store, which is a static
    // object.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

template <typename T>
bool ThemeStore::store(T& field, T value, const Setting<T>& setting) {
    // Compared before the field is overwritten; the caller announces only if this is true.
    const bool changed = field != value;
    field = value;
    setting.write(value, m_defaults);
    return changed;
}

void ThemeStore::setCustomTopHex(qint64 hex) {
    if (store(m_customTopHex, hex, settings::customTopHex)) announce(&ThemeStore::customTopHexChanged);
}

void ThemeStore::setCustomBottomHex(qint64 hex) {
    if (store(m_customBottomHex, hex, settings::customBottomHex)) announce(&ThemeStore::customBottomHexChanged);
}

void ThemeStore::setCustomStrength(double strength) {
    if (store(m_customStrength, strength, settings::customStrength)) announce(&ThemeStore::customStrengthChanged);
}

void ThemeStore::setTheme(NotchTheme theme) {
    const bool changed = theme != m_theme;
    m_theme = theme;
    settings::notchTheme.write(rawValue(theme), m_defaults);
    if (changed) announce(&ThemeStore::themeChanged);
    // Must follow the change of m_theme, because setTranslucency() writes under the current
    // theme's key. Done earlier, it would overwrite the old theme's value with the new theme's.
    setTranslucency(storedTranslucency(theme, m_defaults));
}

void ThemeStore::setThemeRawValue(const QString& raw) {
    if (const std::optional<NotchTheme> t = notchThemeFromRawValue(raw)) setTheme(*t);
}

void ThemeStore::setTranslucency(double translucency) {
    if (store(m_translucency, translucency, settings::translucency(rawValue(m_theme))))
        announce(&ThemeStore::translucencyChanged);
}

void ThemeStore::announce(void (ThemeStore::*fieldChanged)()) {
    emit(this->*fieldChanged)();
    emit lookChanged();
}

double ThemeStore::baseOpacity() const {
    // A translucency of 0.9 leaves a base opacity of 0.1; dark ignores the translucency.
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
    return settings::translucency(rawValue(theme)).read(defaults);
}

}  // namespace morvelle
