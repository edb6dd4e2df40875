/*
 * Stands between the theme store and the Appearance page. Getters read the store and clamp or
 * convert its values for display, while setters and slider moves write to the store and emit
 * nothing themselves. The page learns of a change when the store's signal comes back through the
 * connections made in the constructor. The tiles are built anew at each read.
 */
#include "Solvane/Settings/AppearanceSettings.h"

#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/ViewModel/ThemeStore.h"

#include <QVariantMap>

#include <algorithm>

namespace morvelle {

namespace {
constexpr Spring kThemeSpring{0.3, 0.95};

QColor white(double opacity) {
    QColor c(255, 255, 255);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}
}  // namespace

AppearanceSettings::AppearanceSettings(ThemeStore& themes, QObject* parent) : QObject(parent), m_themes(themes) {
    // A new theme also moves the selected flag from one tile to another, so the tiles must be
    // announced too.
    connect(&themes, &ThemeStore::themeChanged, this, [this] {
        emit themeChanged();
        emit swatchesChanged();
    });
    // The custom colours feed the custom tile's stops as well as customTop and customBottom, which
    // all notify through swatchesChanged.
    connect(&themes, &ThemeStore::customTopHexChanged, this, &AppearanceSettings::swatchesChanged);
    connect(&themes, &ThemeStore::customBottomHexChanged, this, &AppearanceSettings::swatchesChanged);
    connect(&themes, &ThemeStore::translucencyChanged, this, &AppearanceSettings::translucencyChanged);
    connect(&themes, &ThemeStore::customStrengthChanged, this, &AppearanceSettings::customStrengthChanged);
}

QString AppearanceSettings::swatchLabel(NotchTheme theme) {
    switch (theme) {
        case NotchTheme::glass:
            return QStringLiteral("Frosted");
        case NotchTheme::haze:
            return QStringLiteral("Haze");
        case NotchTheme::sun:
            return QStringLiteral("Sun");
        case NotchTheme::dusk:
            return QStringLiteral("Dusk");
        case NotchTheme::custom:
            return QStringLiteral("Custom");
        case NotchTheme::dark:
            return QStringLiteral("Dark");
    }
    // Reached only by a value outside the listed themes, which gets a null string as its label.
    return {};
}

std::array<AppearanceSettings::SwatchStop, AppearanceSettings::swatchStopCount> AppearanceSettings::swatchFill(
    NotchTheme theme, qint64 customTopHex, qint64 customBottomHex) {
    // Stops at 0, 0, 0, 1, 1 draw the same gradient as two stops would, while keeping the fixed
    // count of five.
    const auto twoColours = [](const QColor& top, const QColor& bottom) {
        return std::array<SwatchStop, swatchStopCount>{{{0, top}, {0, top}, {0, top}, {1, bottom}, {1, bottom}}};
    };
    switch (theme) {
        case NotchTheme::glass:
            return twoColours(white(0.35), white(0.1));
        case NotchTheme::custom:
            return twoColours(colorFromHex(customTopHex), colorFromHex(customBottomHex));
        case NotchTheme::dark:
            return twoColours(Qt::black, Qt::black);
        // These three leave the switch to take their fill from the theme's own stops below.
        case NotchTheme::haze:
        case NotchTheme::sun:
        case NotchTheme::dusk:
            break;
    }
    std::array<SwatchStop, swatchStopCount> fill{};
    const std::optional<QList<GradientStop>> themeStops = stops(theme);
    // The count must match exactly, because the copy loop below indexes all five entries and would
    // run past a shorter list.
    if (!themeStops || themeStops->size() != swatchStopCount) {
        // No wash: an empty fill over the window background.
        fill.fill({0, QColor(Qt::transparent)});
        return fill;
    }
    for (int i = 0; i < swatchStopCount; ++i) fill[i] = {(*themeStops)[i].location, (*themeStops)[i].color};
    return fill;
}

QVariantList AppearanceSettings::swatches() const {
    QVariantList out;
    // Both custom colours are passed for each tile, though only the custom theme's fill uses them.
    for (NotchTheme theme : allNotchThemes) {
        QVariantList stopList;
        for (const SwatchStop& s : swatchFill(theme, m_themes.customTopHex(), m_themes.customBottomHex()))
            stopList.append(QVariantMap{{QStringLiteral("position"), s.position}, {QStringLiteral("color"), s.color}});
        out.append(QVariantMap{{QStringLiteral("theme"), rawValue(theme)},
                               {QStringLiteral("label"), swatchLabel(theme)},
                               {QStringLiteral("selected"), theme == m_themes.theme()},
                               {QStringLiteral("stops"), stopList}});
    }
    return out;
}

bool AppearanceSettings::showsTranslucency() const {
    return m_themes.theme() != NotchTheme::dark;
}

bool AppearanceSettings::showsCustom() const {
    return m_themes.theme() == NotchTheme::custom;
}

// The clamp affects only what is shown: a stored 1.4 reads as 1 here and stays 1.4 in the store
// until something writes a new value.
double AppearanceSettings::translucency() const {
    return std::clamp(m_themes.translucency(), translucencyMinimum, translucencyMaximum);
}

// Works like translucency() with a narrower range, so a stored 0.05 is shown as 0.15.
double AppearanceSettings::customStrength() const {
    return std::clamp(m_themes.customStrength(), strengthMinimum, strengthMaximum);
}

QColor AppearanceSettings::customTop() const {
    return colorFromHex(m_themes.customTopHex());
}

QColor AppearanceSettings::customBottom() const {
    return colorFromHex(m_themes.customBottomHex());
}

void AppearanceSettings::setCustomTop(const QColor& color) {
    m_themes.setCustomTopHex(hexValue(color));
}

void AppearanceSettings::setCustomBottom(const QColor& color) {
    m_themes.setCustomBottomHex(hexValue(color));
}

void AppearanceSettings::chooseTheme(const QString& raw) {
    // An unknown name leaves the theme as it is and starts no animation.
    const std::optional<NotchTheme> theme = notchThemeFromRawValue(raw);
    if (!theme) return;
    // The store is written inside the transaction so that the change belongs to the spring
    // animation. The lambda captures the local theme by reference, so it has to run before this
    // method returns.
    AnimationTransaction::withAnimation(Animation::fromSpring(kThemeSpring), [&] { m_themes.setTheme(*theme); });
}

void AppearanceSettings::moveTranslucency(double value) {
    m_themes.setTranslucency(std::clamp(value, translucencyMinimum, translucencyMaximum));
}

void AppearanceSettings::moveStrength(double value) {
    m_themes.setCustomStrength(std::clamp(value, strengthMinimum, strengthMaximum));
}

}  // namespace morvelle
