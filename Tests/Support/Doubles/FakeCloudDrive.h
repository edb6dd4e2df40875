#pragma once

#include "PlatformCore/FileSystem/CloudDrive.h"

#include <QStringList>

#include <functional>

namespace morvelle::platform {

// Records the requests; a test may complete a "download" from onRequest.
class FakeCloudDrive final : public CloudDrive {
public:
    void startDownloading(const QString& placeholderPath) override {
        requests.append(placeholderPath);
        if (onRequest) onRequest(placeholderPath);
    }
    QStringList requests;
    std::function<void(const QString&)> onRequest;
};

}  // namespace morvelle::platform
