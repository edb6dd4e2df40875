/*
 * Lets a test play folder events: watch() files a registration under its path, and fireEntry()
 * posts the handler to that registration's queue. One atomic flag, shared by the registration, the
 * returned handle and the posted blocks, tells whether the watch still lives.
 */
#include "Support/Doubles/FakeFolderWatcher.h"

namespace morvelle::platform {

struct FakeFolderWatcher::Watch final : FolderWatch {
    explicit Watch(std::shared_ptr<std::atomic<bool>> a) : alive(std::move(a)) {}
    ~Watch() override { *alive = false; }
    std::shared_ptr<std::atomic<bool>> alive;
};

std::unique_ptr<FolderWatch> FakeFolderWatcher::watch(const QString& path, SerialQueue& queue,
                                                      std::function<void()> onEvent, NameFilter filter) {
    if (refused.contains(path)) return nullptr;
    auto alive = std::make_shared<std::atomic<bool>>(true);
    // Registrations stay in the map after their handle is gone; the cleared flag is what makes
    // later calls skip them.
    m_watches.emplace(path, Registration{&queue, std::move(onEvent), std::move(filter), alive});
    return std::make_unique<Watch>(alive);
}

void FakeFolderWatcher::fire(const QString& path) {
    fireEntry(path, QString());
}

void FakeFolderWatcher::fireEntry(const QString& path, const QString& name) {
    auto [first, last] = m_watches.equal_range(path);
    for (auto it = first; it != last; ++it) {
        if (!*it->second.alive) continue;
        // An empty name means the folder itself and bypasses the filter.
        if (!name.isEmpty() && it->second.filter && !it->second.filter(name)) continue;
        std::shared_ptr<std::atomic<bool>> alive = it->second.alive;
        std::function<void()> onEvent = it->second.onEvent;
        it->second.queue->async([alive, onEvent] {
            // Checked again because the handle may be destroyed between posting and running.
            if (*alive) onEvent();
        });
    }
}

int FakeFolderWatcher::liveWatches(const QString& path) const {
    int n = 0;
    auto [first, last] = m_watches.equal_range(path);
    for (auto it = first; it != last; ++it) n += *it->second.alive ? 1 : 0;
    return n;
}

}  // namespace morvelle::platform
