/*
 * Gives the process one controller, built on first use; its show() posts collapseNotch to the
 * default notification center.
 */
#include "SettingsWindowController.h"

#include "NotificationCenter.h"

namespace morvelle {

SettingsWindowController& SettingsWindowController::shared() {
    static SettingsWindowController controller;
    return controller;
}

void SettingsWindowController::show() {
    NotificationCenter::defaultCenter().post(notifications::collapseNotch);
}

}  // namespace morvelle
