#pragma once

#include <QString>

namespace morvelle::platform {

// Which applications run, by bundle identifier ("com.spotify.client"). Main thread; never blocks.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;
    virtual bool isRunning(const QString& bundleIdentifier) const = 0;
};

}  // namespace morvelle::platform
