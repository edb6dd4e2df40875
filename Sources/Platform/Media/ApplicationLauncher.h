#pragma once

#include <QString>

#include <optional>

namespace morvelle::platform {

// Finds installed applications and opens them. Main thread.
class ApplicationLauncher {
public:
    virtual ~ApplicationLauncher() = default;
    // Where the application with this bundle identifier is installed; absent when it is not.
    virtual std::optional<QString> applicationLocation(const QString& bundleIdentifier) const = 0;
    // Opens (or brings forward) the application at location; failures are silent.
    virtual void openApplication(const QString& location, bool activates) = 0;
};

}  // namespace morvelle::platform
