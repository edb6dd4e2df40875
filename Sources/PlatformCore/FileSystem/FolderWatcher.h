#pragma once

#include "Foundation/Dispatch.h"

#include <QString>

#include <functional>
#include <memory>

namespace morvelle::platform {

// One running watch; destroying it stops the watch, and once the destructor has returned the
// watcher posts no further events.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
};

// Watches a folder itself, not its files' contents: entries created, removed or renamed inside
// it, and the folder's own move or deletion.
class FolderWatcher {
public:
    // Which entry names matter; events of the folder itself always do. Empty: every name. It may
    // run on a thread of the watcher's own, so it must be a pure function of the name.
    using NameFilter = std::function<bool(const QString& name)>;

    virtual ~FolderWatcher() = default;
    // onEvent is posted to queue for every event that passes the filter. Null when the folder
    // cannot be watched.
    virtual std::unique_ptr<FolderWatch> watch(const QString& path, SerialQueue& queue, std::function<void()> onEvent,
                                               NameFilter filter = {}) = 0;

    static FolderWatcher& shared();
    static void setShared(FolderWatcher* watcher);
};

}  // namespace morvelle::platform
