/*
 * Hands out a send function that writes into this object, which must therefore outlive it.
 */
#pragma once

#include "Platform/Media/MediaRemote.h"

#include <QList>

namespace morvelle::platform {

// Counts look-ups; when available, records every command sent.
class FakeMediaRemote final : public MediaRemote {
public:
    std::optional<MediaRemoteSendCommand> resolve() override {
        ++resolutions;
        if (!available) return std::nullopt;
        return [this](qint32 command, const void* options) {
            commands << command;
            // Sticky: one command with options keeps it true, whatever follows.
            sentWithOptions = sentWithOptions || options != nullptr;
            // Reports success for every command, known or not.
            return true;
        };
    }

    bool available = true;
    int resolutions = 0;
    QList<qint32> commands;
    bool sentWithOptions = false;
};

}  // namespace morvelle::platform
