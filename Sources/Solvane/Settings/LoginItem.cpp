#include "Solvane/Settings/LoginItem.h"

#include "PlatformCore/Defaults/UserDefaults.h"

namespace morvelle::LoginItem {

using platform::LoginService;

namespace {
const QString attemptedKey = QStringLiteral("didAttemptLoginItemRegistration");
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
    if (!service.isInstalledProgram()) return;
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolValue(attemptedKey).value_or(false)) return;
    defaults.setValue(attemptedKey, true);
    (void)service.registerApp();  // a refusal stays silent; the settings switch can still turn it on
}

}  // namespace morvelle::LoginItem
