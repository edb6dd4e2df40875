#include "Solvane/Settings/SettingsWindowController.h"

#include "Solvane/ViewModel/LocalNotificationCenter.h"

namespace morvelle {

SettingsWindowController& SettingsWindowController::shared() {
    static SettingsWindowController controller;
    return controller;
}

void SettingsWindowController::show() {
    LocalNotificationCenter::defaultCenter().post(notifications::collapseNotch);
}

}  // namespace morvelle
