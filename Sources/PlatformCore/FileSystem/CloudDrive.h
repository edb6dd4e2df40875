#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace morvelle::platform {

// Asks a cloud drive to fetch the real file behind a placeholder (".name.icloud"). Linux has no
// such drive, so the real backend does nothing; the stores' short wait still ends on its timeout.
class CloudDrive {
public:
    virtual ~CloudDrive() = default;
    virtual void startDownloading(const QString& placeholderPath) = 0;

    static CloudDrive& shared();
    static void setShared(CloudDrive* drive);
};

}  // namespace morvelle::platform
