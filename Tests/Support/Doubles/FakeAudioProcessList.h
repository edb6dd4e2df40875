/*
 * Hands out the list the test has set and counts the reads.
 */
#pragma once

#include "Platform/Media/AudioProcessList.h"

namespace morvelle::platform {

class FakeAudioProcessList final : public AudioProcessList {
public:
    std::optional<QList<Process>> processes() const override {
        ++reads;
        return list;
    }
    // Engaged but empty at first; nullopt has to be set explicitly.
    std::optional<QList<Process>> list = QList<Process>{};
    mutable int reads = 0;
};

}  // namespace morvelle::platform
