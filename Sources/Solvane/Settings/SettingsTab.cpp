/*
 * Maps each settings page to its id, title and symbol through one constant table. Lookups by tab
 * index the table directly, and the lookup by id searches it.
 */
#include "Solvane/Settings/SettingsTab.h"

namespace morvelle {

namespace {

struct TabInfo {
    SettingsTab tab;
    const char* raw;
    const char* title;
    const char* symbol;
};

constexpr std::array<TabInfo, 4> kTabs{{
    {SettingsTab::appearance, "appearance", "Appearance", "paintpalette"},
    {SettingsTab::general, "general", "General", "gearshape"},
    {SettingsTab::briefings, "briefings", "Briefings", "folder"},
    {SettingsTab::ai, "ai", "AI Setup", "sparkles"},
}};

// Compares the table with allSettingsTabs at compile time. Since info() uses the enum value as
// index, briefings, with value 2, must be row 2.
constexpr bool inTabOrder() {
    for (size_t i = 0; i < kTabs.size(); ++i)
        if (kTabs[i].tab != allSettingsTabs[i]) return false;
    return true;
}
static_assert(inTabOrder(), "the table is indexed by the tab");

const TabInfo& info(SettingsTab tab) {
    return kTabs[static_cast<size_t>(tab)];
}

}  // namespace

QString rawValue(SettingsTab tab) {
    return QString::fromLatin1(info(tab).raw);
}

// The comparison is case-sensitive: "general" gives a tab, "General" gives none.
std::optional<SettingsTab> settingsTabFromRawValue(const QString& raw) {
    for (const TabInfo& t : kTabs)
        if (raw == QLatin1String(t.raw)) return t.tab;
    return std::nullopt;
}

QString title(SettingsTab tab) {
    return QString::fromLatin1(info(tab).title);
}

QString symbolName(SettingsTab tab) {
    return QString::fromLatin1(info(tab).symbol);
}

}  // namespace morvelle
