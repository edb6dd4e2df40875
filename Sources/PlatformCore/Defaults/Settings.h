#pragma once

#include "PlatformCore/Defaults/UserDefaults.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace morvelle {

// One user setting: its key, its kind and what an absent setting reads as. A stored value of
// another kind counts as absent. Reads and writes go through the defaults handed in, the
// standard domain unless a test hands in another.
template <typename T>
class Setting {
public:
    Setting(QString key, T fallback) : m_key(std::move(key)), m_fallback(std::move(fallback)) {}

    const QString& key() const { return m_key; }
    const T& fallback() const { return m_fallback; }

    // The value stored (or registered) with this kind, else absent.
    std::optional<T> stored(const platform::UserDefaults& defaults = platform::UserDefaults::standard()) const;
    T read(const platform::UserDefaults& defaults = platform::UserDefaults::standard()) const {
        return stored(defaults).value_or(m_fallback);
    }
    void write(const T& value, platform::UserDefaults& defaults = platform::UserDefaults::standard()) const {
        defaults.setValue(m_key, QVariant::fromValue(value));
    }
    void remove(platform::UserDefaults& defaults = platform::UserDefaults::standard()) const { defaults.remove(m_key); }

private:
    QString m_key;
    T m_fallback;
};

template <>
std::optional<bool> Setting<bool>::stored(const platform::UserDefaults& defaults) const;
template <>
std::optional<double> Setting<double>::stored(const platform::UserDefaults& defaults) const;
// A whole number; a fraction or a number past 64 bits counts as absent.
template <>
std::optional<qint64> Setting<qint64>::stored(const platform::UserDefaults& defaults) const;
template <>
std::optional<QString> Setting<QString>::stored(const platform::UserDefaults& defaults) const;
// A list whose every element is a text.
template <>
std::optional<QStringList> Setting<QStringList>::stored(const platform::UserDefaults& defaults) const;

// Every setting of the program.
namespace settings {

// The briefings folder as the user chose it (a local path); empty or absent: the default folder.
inline const Setting<QString> briefingsFolderPath{QStringLiteral("briefingsFolderPath"), QString()};

inline const Setting<QString> notchTheme{QStringLiteral("notchTheme"), QString()};
// Kept per theme: "translucency." plus the theme's raw value.
Setting<double> translucency(const QString& themeRawValue);
inline const Setting<qint64> customTopHex{QStringLiteral("customTopHex"), 0xA7A6CE};  // the haze wash's first colour
inline const Setting<qint64> customBottomHex{QStringLiteral("customBottomHex"), 0x170F16};  // and its last
inline const Setting<double> customStrength{QStringLiteral("customStrength"), 0.55};
// The look of earlier versions: above 0.6 stands for the dark theme.
inline const Setting<double> glassTint{QStringLiteral("glassTint"), 0.0};

inline const Setting<bool> quickCaptureEnabled{QStringLiteral("quickCaptureEnabled"), true};
inline const Setting<bool> calendarTodosEnabled{QStringLiteral("calendarTodosEnabled"), true};
// Calendars whose events all become todos.
inline const Setting<QStringList> todoCalendarIDs{QStringLiteral("todoCalendarIDs"), QStringList()};
inline const Setting<double> pinnedSpaceLevel{QStringLiteral("pinnedSpaceLevel"), 0};

// The calendars' vdir root folder and the calendar that events made from todos go to.
inline const Setting<QString> calendarVdirRoot{QStringLiteral("calendarVdirRoot"), QString()};
inline const Setting<QString> calendarVdirDefault{QStringLiteral("calendarVdirDefault"), QString()};

// First-run markers.
inline const Setting<bool> didCompleteOnboarding{QStringLiteral("didCompleteOnboarding"), false};
inline const Setting<bool> didWriteWelcomeBrief{QStringLiteral("didWriteWelcomeBrief"), false};
inline const Setting<bool> didAttemptLoginItemRegistration{QStringLiteral("didAttemptLoginItemRegistration"), false};

// What the program registers at launch: answers for keys never set, never stored.
QVariantMap registeredDefaults();

}  // namespace settings
}  // namespace morvelle
