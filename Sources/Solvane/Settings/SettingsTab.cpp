#include "Solvane/Settings/SettingsTab.h"

namespace morvelle {

QString rawValue(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::appearance:
            return QStringLiteral("appearance");
        case SettingsTab::general:
            return QStringLiteral("general");
        case SettingsTab::briefings:
            return QStringLiteral("briefings");
        case SettingsTab::ai:
            return QStringLiteral("ai");
    }
    return {};
}

std::optional<SettingsTab> settingsTabFromRawValue(const QString& raw) {
    for (SettingsTab tab : allSettingsTabs)
        if (rawValue(tab) == raw) return tab;
    return std::nullopt;
}

QString title(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::appearance:
            return QStringLiteral("Appearance");
        case SettingsTab::general:
            return QStringLiteral("General");
        case SettingsTab::briefings:
            return QStringLiteral("Briefings");
        case SettingsTab::ai:
            return QStringLiteral("AI Setup");
    }
    return {};
}

QString symbolName(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::appearance:
            return QStringLiteral("paintpalette");
        case SettingsTab::general:
            return QStringLiteral("gearshape");
        case SettingsTab::briefings:
            return QStringLiteral("folder");
        case SettingsTab::ai:
            return QStringLiteral("sparkles");
    }
    return {};
}

}  // namespace morvelle
