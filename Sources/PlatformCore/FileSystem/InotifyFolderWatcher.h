#pragma once

#include "PlatformCore/FileSystem/FolderWatcher.h"

namespace morvelle::platform {

// inotify, with a small reader thread per watch.
class InotifyFolderWatcher final : public FolderWatcher {
public:
    std::unique_ptr<FolderWatch> watch(const QString& path, SerialQueue& queue, std::function<void()> onEvent,
                                       NameFilter filter = {}) override;
};

}  // namespace morvelle::platform
