#pragma once

#include "PlatformCore/Defaults/Settings.h"
#include "Solvane/ViewModel/NotchTheme.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQmlEngine;
class QJSEngine;

namespace morvelle {

// The user's look settings, written through to the user defaults on every set (also when
// unchanged), and the values the notch body draws with. Main thread only.
class ThemeStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qint64 customTopHex READ customTopHex WRITE setCustomTopHex NOTIFY customTopHexChanged)
    Q_PROPERTY(qint64 customBottomHex READ customBottomHex WRITE setCustomBottomHex NOTIFY customBottomHexChanged)
    Q_PROPERTY(double customStrength READ customStrength WRITE setCustomStrength NOTIFY customStrengthChanged)
    // The theme's raw value ("glass", "haze", ...); an unknown name is ignored.
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(double translucency READ translucency WRITE setTranslucency NOTIFY translucencyChanged)
    Q_PROPERTY(double baseOpacity READ baseOpacity NOTIFY lookChanged)
    Q_PROPERTY(double washStrength READ washStrength NOTIFY lookChanged)

public:
    // Reads the settings once; writes nothing until something is set.
    explicit ThemeStore(platform::UserDefaults& defaults, QObject* parent = nullptr);
    // On the standard user defaults, made on first use.
    static ThemeStore& shared();
    // The QML singleton: the shared store, owned here.
    static ThemeStore* create(QQmlEngine* engine, QJSEngine* js);

    qint64 customTopHex() const { return m_customTopHex; }
    qint64 customBottomHex() const { return m_customBottomHex; }
    double customStrength() const { return m_customStrength; }
    NotchTheme theme() const { return m_theme; }
    QString themeRawValue() const { return rawValue(m_theme); }
    double translucency() const { return m_translucency; }

    void setCustomTopHex(qint64 hex);
    void setCustomBottomHex(qint64 hex);
    void setCustomStrength(double strength);
    // Stores the theme, then loads that theme's own translucency (which writes it under its key).
    void setTheme(NotchTheme theme);
    void setThemeRawValue(const QString& raw);
    // Stored under the current theme's key only.
    void setTranslucency(double translucency);

    // Opacity of the black base layer: solid for dark, else what the translucency leaves.
    double baseOpacity() const;
    double washStrength() const;
    // The colour wash; absent for glass and dark.
    std::optional<QList<GradientStop>> washStops() const;

    // The translucency stored for a theme, else its default (0.9 glass, 0.8 the others).
    static double storedTranslucency(NotchTheme theme, const platform::UserDefaults& defaults);
    static double storedTranslucency(NotchTheme theme) {
        return storedTranslucency(theme, platform::UserDefaults::standard());
    }

signals:
    void customTopHexChanged();
    void customBottomHexChanged();
    void customStrengthChanged();
    void themeChanged();
    void translucencyChanged();
    // Any field changed: the derived values may have too.
    void lookChanged();

private:
    // Sets the field and writes it under the key; true when the value changed.
    template <typename T>
    bool store(T& field, T value, const Setting<T>& setting);
    void announce(void (ThemeStore::*fieldChanged)());

    platform::UserDefaults& m_defaults;
    qint64 m_customTopHex;
    qint64 m_customBottomHex;
    double m_customStrength;
    NotchTheme m_theme;
    double m_translucency;
};

}  // namespace morvelle
