#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace morvelle::platform {

// The system's media-remote command: a command number and an optional options dictionary,
// answering whether it was sent.
using MediaRemoteSendCommand = std::function<bool(qint32 command, const void* options)>;

// Looks up the media-remote command at run time; may be called from any thread.
// Linux: there is no such service, so the command is always absent.
class MediaRemote {
public:
    virtual ~MediaRemote() = default;
    // Absent when the system has no such service.
    virtual std::optional<MediaRemoteSendCommand> resolve() = 0;
};

// Linux desktops have no such service: the command stays absent.
class UnavailableMediaRemote final : public MediaRemote {
public:
    std::optional<MediaRemoteSendCommand> resolve() override { return std::nullopt; }
};

}  // namespace morvelle::platform
