#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace morvelle::platform {

// The processes that the sound system knows of. Main thread; never blocks.
// Linux: the browsers' media sessions on the session bus stand for their processes.
class AudioProcessList {
public:
    struct Process {
        std::optional<QString> bundleIdentifier;  // absent when it cannot be read
        std::optional<bool> runningOutput;        // sound is playing; absent when it cannot be read
    };
    virtual ~AudioProcessList() = default;
    // Absent when the list cannot be read.
    virtual std::optional<QList<Process>> processes() const = 0;
};

}  // namespace morvelle::platform
