#pragma once

#include "Platform/FileSystem/FolderWatcher.h"

#include <QList>

#include <map>

namespace morvelle::platform {

// Tests fire folder events by hand; folders that "cannot be opened" are listed in refused.
class FakeFolderWatcher final : public FolderWatcher {
public:
    std::unique_ptr<FolderWatch> watch(const QString& path, SerialQueue& queue, std::function<void()> onEvent) override;

    // Posts one event to every live watch of the path.
    void fire(const QString& path);
    int liveWatches(const QString& path) const;
    QStringList refused;

private:
    struct Watch;
    struct Registration {
        SerialQueue* queue;
        std::function<void()> onEvent;
        std::shared_ptr<bool> alive;
    };
    std::multimap<QString, Registration> m_watches;
};

}  // namespace morvelle::platform
