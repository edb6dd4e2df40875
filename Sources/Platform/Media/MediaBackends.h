#pragma once

#include "Platform/Media/ApplicationLauncher.h"
#include "Platform/Media/AudioProcessList.h"
#include "Platform/Media/ImageDownloader.h"
#include "Platform/Media/MediaRemote.h"
#include "Platform/Media/MprisNames.h"
#include "Platform/Media/RunningApplications.h"
#include "Platform/Media/ScriptRunner.h"

#include <memory>

namespace morvelle::platform {

class MprisSessionWatcher;
class MprisScriptRunner;
class DesktopApplicationLauncher;
class NetworkImageDownloader;

// What the now-playing service talks to.
struct MediaBackends {
    ScriptRunner& scripts;
    RunningApplications& applications;
    AudioProcessList& audio;
    ApplicationLauncher& launcher;
    ImageDownloader& images;
    MediaRemote& mediaRemote;
};

// The Linux backends, made together on the main thread.
class LinuxMediaBackends {
public:
    explicit LinuxMediaBackends(MprisNames names = {});
    ~LinuxMediaBackends();
    LinuxMediaBackends(const LinuxMediaBackends&) = delete;
    LinuxMediaBackends& operator=(const LinuxMediaBackends&) = delete;

    MediaBackends backends();
    MprisSessionWatcher& watcher() { return *m_watcher; }

    // The process-wide set on the session bus, made on first use and never destroyed.
    static LinuxMediaBackends& system();

private:
    std::unique_ptr<MprisSessionWatcher> m_watcher;
    std::unique_ptr<MprisScriptRunner> m_scripts;
    std::unique_ptr<DesktopApplicationLauncher> m_launcher;
    std::unique_ptr<NetworkImageDownloader> m_images;
    std::unique_ptr<UnavailableMediaRemote> m_mediaRemote;
};

}  // namespace morvelle::platform
