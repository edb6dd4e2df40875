/*
 * Ties each kind of setting to the matching typed read, so a value of another kind comes back
 * absent and Setting::read() uses its fallback. It also builds the per-theme translucency settings
 * and the map of defaults to register.
 */
#include "PlatformCore/Defaults/Settings.h"

#include <cmath>

namespace morvelle {

template <>
std::optional<bool> Setting<bool>::stored(const platform::UserDefaults& defaults) const {
    return defaults.boolValue(m_key);
}

template <>
std::optional<double> Setting<double>::stored(const platform::UserDefaults& defaults) const {
    return defaults.numberValue(m_key);
}

template <>
std::optional<qint64> Setting<qint64>::stored(const platform::UserDefaults& defaults) const {
    const std::optional<double> v = defaults.numberValue(m_key);
    // NaN and infinities are absent too; 3.0 reads as 3, 2.5 as absent.
    if (!v || !std::isfinite(*v) || std::trunc(*v) != *v) return std::nullopt;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // The bounds differ because -2^63 fits a qint64 and 2^63 is one too many; casting a value out
    // of range would be undefined.
    if (*v >= limit || *v < -limit) return std::nullopt;
    return static_cast<qint64>(*v);
}

template <>
std::optional<QString> Setting<QString>::stored(const platform::UserDefaults& defaults) const {
    return defaults.stringValue(m_key);
}

template <>
std::optional<QStringList> Setting<QStringList>::stored(const platform::UserDefaults& defaults) const {
    return defaults.stringListValue(m_key);
}

namespace settings {

// The theme "glass" gives the key "translucency.glass" and falls back to 0.9.
Setting<double> translucency(const QString& themeRawValue) {
    return {QStringLiteral("translucency.") + themeRawValue, themeRawValue == QLatin1String("glass") ? 0.9 : 0.8};
}

QVariantMap registeredDefaults() {
    return {{glassTint.key(), glassTint.fallback()}};
}

}  // namespace settings
}  // namespace morvelle
