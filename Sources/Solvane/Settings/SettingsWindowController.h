#pragma once

namespace morvelle {

// Stands in for the settings window until it exists: show() folds the notch (the first thing
// the real one does, posting "collapseNotch") and shows nothing.
class SettingsWindowController {
public:
    static SettingsWindowController& shared();
    void show();

private:
    SettingsWindowController() = default;
};

}  // namespace morvelle
