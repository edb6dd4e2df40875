#pragma once

#include "Platform/Login/LoginService.h"

#include <optional>

// Launch at login for the main application, over the shared login service. It applies only to an
// installed copy of the program: for any other run it is off, and changing it does nothing.
namespace morvelle::LoginItem {

// Whether launch at login applies: this process is an installed copy of the program.
bool appliesToThisProgram();

// The service's status is Enabled (requires-approval and the others count as off).
bool isEnabled();

// Registers (true) or unregisters (false). Returns the service's refusal unchanged; an empty
// optional is success, also when nothing applies because the program is not installed.
[[nodiscard]] std::optional<platform::LoginServiceError> set(bool enabled);

// Once per installation, at launch: the first run of an installed copy marks
// "didAttemptLoginItemRegistration" and then registers. A refusal is not retried.
void registerOnFirstRun();

}  // namespace morvelle::LoginItem
