/*
 * Hands out the installed cloud drive, or one that does nothing, so callers need no null check.
 */
#include "PlatformCore/FileSystem/CloudDrive.h"

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<CloudDrive*> g_shared{nullptr};

// Linux has no cloud drive to ask.
class NoCloudDrive final : public CloudDrive {
public:
    void startDownloading(const QString&) override {}
};
}  // namespace

CloudDrive& CloudDrive::shared() {
    if (CloudDrive* d = g_shared.load()) return *d;
    static NoCloudDrive none;
    return none;
}

// The pointer is not owned; null brings back the drive that does nothing.
void CloudDrive::setShared(CloudDrive* drive) {
    g_shared.store(drive);
}

}  // namespace morvelle::platform
