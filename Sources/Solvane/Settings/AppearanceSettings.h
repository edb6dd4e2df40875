#pragma once

#include "Solvane/ViewModel/NotchTheme.h"
#include "Solvane/ViewModel/ThemeStore.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantList>

namespace morvelle {

// The Appearance page: the theme tiles, the translucency of the chosen theme and the custom
// wash. It keeps nothing of its own; every value is the theme store's, so the notch follows at
// once. Main thread only.
class AppearanceSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the settings view.")
    Q_PROPERTY(morvelle::ThemeStore* themeStore READ themeStore CONSTANT)
    // One tile per theme in theme order: {theme, label, selected, stops: [{position, color}] x5}.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY swatchesChanged)
    Q_PROPERTY(bool showsTranslucency READ showsTranslucency NOTIFY themeChanged)
    Q_PROPERTY(bool showsCustom READ showsCustom NOTIFY themeChanged)
    // What the sliders show: the stored value held inside the slider's range.
    Q_PROPERTY(double translucency READ translucency NOTIFY translucencyChanged)
    Q_PROPERTY(double customStrength READ customStrength NOTIFY customStrengthChanged)
    Q_PROPERTY(QColor customTop READ customTop WRITE setCustomTop NOTIFY swatchesChanged)
    Q_PROPERTY(QColor customBottom READ customBottom WRITE setCustomBottom NOTIFY swatchesChanged)
    Q_PROPERTY(double translucencyMinimum READ translucencyMinimumValue CONSTANT)
    Q_PROPERTY(double translucencyMaximum READ translucencyMaximumValue CONSTANT)
    Q_PROPERTY(double strengthMinimum READ strengthMinimumValue CONSTANT)
    Q_PROPERTY(double strengthMaximum READ strengthMaximumValue CONSTANT)

public:
    static constexpr double translucencyMinimum = 0;
    static constexpr double translucencyMaximum = 1;
    static constexpr double strengthMinimum = 0.15;
    static constexpr double strengthMaximum = 0.9;
    static constexpr int swatchStopCount = 5;
    double translucencyMinimumValue() const { return translucencyMinimum; }
    double translucencyMaximumValue() const { return translucencyMaximum; }
    double strengthMinimumValue() const { return strengthMinimum; }
    double strengthMaximumValue() const { return strengthMaximum; }

    struct SwatchStop {
        double position = 0;
        QColor color;
        bool operator==(const SwatchStop&) const = default;
    };

    explicit AppearanceSettings(ThemeStore& themes, QObject* parent = nullptr);

    ThemeStore* themeStore() const { return &m_themes; }
    QVariantList swatches() const;
    bool showsTranslucency() const;
    bool showsCustom() const;
    double translucency() const;
    double customStrength() const;
    QColor customTop() const;
    QColor customBottom() const;
    // A picked colour is stored as its sRGB bytes (any alpha is dropped).
    void setCustomTop(const QColor& color);
    void setCustomBottom(const QColor& color);

    // The tile's label ("Frosted" for glass).
    static QString swatchLabel(NotchTheme theme);
    // The tile's fill from its top edge to its bottom edge, always five stops (a two-colour
    // gradient or a solid fill repeats its ends).
    static std::array<SwatchStop, swatchStopCount> swatchFill(NotchTheme theme, qint64 customTopHex,
                                                              qint64 customBottomHex);

    // A tile was clicked: the theme, inside the theme spring; the slider jumps to its value.
    Q_INVOKABLE void chooseTheme(const QString& raw);
    // The user moved a slider (never called for the slider's own clamping of a stored value).
    Q_INVOKABLE void moveTranslucency(double value);
    Q_INVOKABLE void moveStrength(double value);

signals:
    void swatchesChanged();
    void themeChanged();
    void translucencyChanged();
    void customStrengthChanged();

private:
    ThemeStore& m_themes;
};

}  // namespace morvelle
