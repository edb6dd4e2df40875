#pragma once

#include <QString>

#include <array>
#include <optional>

namespace morvelle {

// The settings window's pages, in sidebar order.
enum class SettingsTab { appearance, general, briefings, ai };

inline constexpr std::array<SettingsTab, 4> allSettingsTabs{SettingsTab::appearance, SettingsTab::general,
                                                            SettingsTab::briefings, SettingsTab::ai};

// The tab's id ("appearance", "general", "briefings", "ai").
QString rawValue(SettingsTab tab);
// Exactly one of the four ids; anything else is no tab.
std::optional<SettingsTab> settingsTabFromRawValue(const QString& raw);
// The sidebar's and the section header's title.
QString title(SettingsTab tab);
// The sidebar's symbol name.
QString symbolName(SettingsTab tab);

}  // namespace morvelle
