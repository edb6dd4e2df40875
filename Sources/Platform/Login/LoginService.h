#pragma once

#include <QString>

#include <optional>

namespace morvelle::platform {

// Where the login service stands for this program.
enum class LoginItemStatus {
    NotRegistered,
    Enabled,
    RequiresApproval,  // registered, but the user has not allowed it yet
    NotFound,          // the service cannot find the program
};

// A refusal of the login service, in words the settings can show as they are.
struct LoginServiceError {
    QString description;
    bool operator==(const LoginServiceError&) const = default;
};

// Starts this program when the user logs in. Calls are synchronous; an empty optional is success.
class LoginService {
public:
    virtual ~LoginService() = default;

    // Whether this process is an installed copy of the program: launch at login applies only to
    // one, never to a developer's build-tree run.
    virtual bool isInstalledProgram() const = 0;
    virtual LoginItemStatus status() const = 0;
    [[nodiscard]] virtual std::optional<LoginServiceError> registerApp() = 0;
    [[nodiscard]] virtual std::optional<LoginServiceError> unregisterApp() = 0;

    // The process-wide service (XDG autostart unless replaced).
    static LoginService& shared();
    // Replaces the shared service (tests, main); nullptr restores the default.
    static void setShared(LoginService* service);
};

}  // namespace morvelle::platform
