#pragma once

#include "PlatformCore/FileSystem/FolderWatcher.h"

#include <QList>

#include <atomic>
#include <map>

namespace morvelle::platform {

// Tests fire folder events by hand (from one thread; the events may run on a queue of a real
// runtime); folders that "cannot be opened" are listed in refused.
class FakeFolderWatcher final : public FolderWatcher {
public:
    std::unique_ptr<FolderWatch> watch(const QString& path, SerialQueue& queue, std::function<void()> onEvent,
                                       NameFilter filter = {}) override;

    // Posts one event of the folder itself to every live watch of the path.
    void fire(const QString& path);
    // Posts one event about the entry `name` to every live watch of the path whose filter takes it.
    void fireEntry(const QString& path, const QString& name);
    int liveWatches(const QString& path) const;
    QStringList refused;

private:
    struct Watch;
    struct Registration {
        SerialQueue* queue;
        std::function<void()> onEvent;
        NameFilter filter;
        std::shared_ptr<std::atomic<bool>> alive;
    };
    std::multimap<QString, Registration> m_watches;
};

}  // namespace morvelle::platform
