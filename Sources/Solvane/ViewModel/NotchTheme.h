#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace morvelle {

// The looks of the notch, in the order the settings list them.
enum class NotchTheme { glass, haze, sun, dusk, custom, dark };

inline constexpr std::array<NotchTheme, 6> allNotchThemes{NotchTheme::glass, NotchTheme::haze,   NotchTheme::sun,
                                                          NotchTheme::dusk,  NotchTheme::custom, NotchTheme::dark};

// The stored name of a theme, which is also its id.
QString rawValue(NotchTheme theme);
// Exactly one of the six names, letter case included; anything else is no theme.
std::optional<NotchTheme> notchThemeFromRawValue(const QString& raw);

struct GradientStop {
    QColor color;
    double location = 0;  // 0 at the top of the gradient, 1 at the bottom
    bool operator==(const GradientStop&) const = default;
};

// The fixed colour wash of haze, sun and dusk; absent for the others (custom's comes from the store).
std::optional<QList<GradientStop>> stops(NotchTheme theme);

// A colour as 0xRRGGBB: in sRGB (black when it cannot be converted), each channel × 255
// truncated, not rounded, so colorFromHex(n) gives n back for every n.
qint64 hexValue(const QColor& color);
// An opaque sRGB colour from 0xRRGGBB; bits above the low 24 are ignored.
QColor colorFromHex(qint64 hex);

}  // namespace morvelle
