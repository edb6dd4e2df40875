/*
 * Wraps the shared login service so that each operation first asks whether this process is an
 * installed program, and otherwise reports off or does nothing.
 */
#include "Solvane/Settings/LoginItem.h"
#include "PlatformCore/Defaults/Settings.h"

#include "PlatformCore/Defaults/UserDefaults.h"

namespace morvelle::LoginItem {

using platform::LoginService;

bool appliesToThisProgram() {
    return LoginService::shared().isInstalledProgram();
}

bool isEnabled() {
    LoginService& service = LoginService::shared();
    return service.isInstalledProgram() && service.status() == platform::LoginItemStatus::Enabled;
}

std::optional<platform::LoginServiceError> set(bool enabled) {
    LoginService& service = LoginService::shared();
    if (!service.isInstalledProgram()) return std::nullopt;
    return enabled ? service.registerApp() : service.unregisterApp();
}

void registerOnFirstRun() {
    LoginService& service = LoginService::shared();
    // This test precedes the flag, so a run that is not installed does not use up the single
    // attempt.
    if (!service.isInstalledProgram()) return;
    if (settings::didAttemptLoginItemRegistration.read()) return;
    // Marked before registering, so the attempt counts whatever its result.
    settings::didAttemptLoginItemRegistration.write(true);
    (void)service.registerApp();  // a refusal stays silent; the settings switch can still turn it on
}

}  // namespace morvelle::LoginItem
