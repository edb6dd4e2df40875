/*
 * Maps themes to their stored names and colour washes, and converts colours to and from packed
 * integers. The functions are stateless. ThemeStore saves the names and the packed colours, so
 * both forms must stay stable for saved settings to be read back.
 */
#include "Solvane/ViewModel/NotchTheme.h"

#include <QRgba64>

#include <algorithm>
#include <cmath>

namespace morvelle {

// ThemeStore also appends this name to its translucency key, so a renamed theme would lose its
// saved translucency as well as its selection.
QString rawValue(NotchTheme theme) {
    switch (theme) {
        case NotchTheme::glass:
            return QStringLiteral("glass");
        case NotchTheme::haze:
            return QStringLiteral("haze");
        case NotchTheme::sun:
            return QStringLiteral("sun");
        case NotchTheme::dusk:
            return QStringLiteral("dusk");
        case NotchTheme::custom:
            return QStringLiteral("custom");
        case NotchTheme::dark:
            return QStringLiteral("dark");
    }
    return {};
}

// Searches with rawValue itself, so the two directions can't drift apart. A new theme must also
// join allNotchThemes to be found.
std::optional<NotchTheme> notchThemeFromRawValue(const QString& raw) {
    for (NotchTheme t : allNotchThemes)
        if (rawValue(t) == raw) return t;
    return std::nullopt;
}

namespace {
GradientStop stop(double location, int r, int g, int b) {
    return {QColor(r, g, b), location};
}
}  // namespace

// Locations rise from 0 to 1 within each list.
std::optional<QList<GradientStop>> stops(NotchTheme theme) {
    switch (theme) {
        case NotchTheme::haze:
            return QList<GradientStop>{stop(0, 167, 166, 206), stop(0.35, 165, 174, 198), stop(0.58, 198, 212, 194),
                                       stop(0.82, 78, 73, 80), stop(1, 23, 15, 22)};
        case NotchTheme::sun:
            return QList<GradientStop>{stop(0, 107, 107, 112), stop(0.3, 185, 185, 189), stop(0.5, 246, 217, 94),
                                       stop(0.72, 217, 217, 220), stop(1, 143, 143, 148)};
        case NotchTheme::dusk:
            return QList<GradientStop>{stop(0, 217, 198, 168), stop(0.3, 242, 162, 115), stop(0.48, 224, 112, 95),
                                       stop(0.64, 138, 90, 158), stop(1, 109, 123, 150)};
        case NotchTheme::glass:
        case NotchTheme::custom:
        case NotchTheme::dark:
            return std::nullopt;
    }
    return std::nullopt;
}

qint64 hexValue(const QColor& color) {
    if (!color.isValid()) return 0;
    // 16-bit channels read as doubles: QColor's float accessors would lose the exact n / 255.
    const QRgba64 c = color.toRgb().rgba64();
    auto channel = [](quint16 v) -> qint64 {
        // A channel of 65535 gives 255, and 32768 gives 127.502, cut to 127.
        const double unit = std::clamp(v / 65535.0, 0.0, 1.0);
        return static_cast<qint64>(std::trunc(unit * 255.0));
    };
    return channel(c.red()) << 16 | channel(c.green()) << 8 | channel(c.blue());
}

QColor colorFromHex(qint64 hex) {
    // 0xA7A6CE splits into 167, 166 and 206, the first stop of haze. The mask after each shift
    // keeps every channel within 0 to 255, even for a negative value.
    return QColor(static_cast<int>((hex >> 16) & 0xFF), static_cast<int>((hex >> 8) & 0xFF),
                  static_cast<int>(hex & 0xFF));
}

}  // namespace morvelle
