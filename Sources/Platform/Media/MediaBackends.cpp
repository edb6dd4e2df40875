/*
 * Builds the Linux media backends and lends them out as a bundle of references, which stay valid
 * while the LinuxMediaBackends that owns them lives.
 */
#include "Platform/Media/MediaBackends.h"

#include "Platform/Media/DesktopApplicationLauncher.h"
#include "Platform/Media/MprisScriptRunner.h"
#include "Platform/Media/MprisSessionWatcher.h"
#include "Platform/Media/NetworkImageDownloader.h"

namespace morvelle::platform {

LinuxMediaBackends::LinuxMediaBackends(MprisNames names)
    : m_watcher(std::make_unique<MprisSessionWatcher>(QDBusConnection::sessionBus(), names)),
      m_scripts(std::make_unique<MprisScriptRunner>(MprisScriptRunner::Options{names, QString(), 1000})),
      m_launcher(std::make_unique<DesktopApplicationLauncher>()),
      m_images(std::make_unique<NetworkImageDownloader>()),
      m_mediaRemote(std::make_unique<UnavailableMediaRemote>()) {}

// Defined here because unique_ptr needs complete classes to delete, and the header only
// forward-declares four of them.
LinuxMediaBackends::~LinuxMediaBackends() = default;

MediaBackends LinuxMediaBackends::backends() {
    // The watcher fills two places: the running applications and the audio processes.
    return MediaBackends{*m_scripts, *m_watcher, *m_watcher, *m_launcher, *m_images, *m_mediaRemote};
}

LinuxMediaBackends& LinuxMediaBackends::system() {
    static auto* backends = new LinuxMediaBackends();
    return *backends;
}

}  // namespace morvelle::platform
