#pragma once

#include <QString>

#include <optional>

namespace morvelle::platform {

// What a script that ran gives back.
struct ScriptResult {
    std::optional<QString> stringValue;  // the reply as text, absent when it has none
    bool booleanValue = false;           // the reply as a boolean, false when it is none
};

// Runs the media control's scripts (Platform/Media/MediaScripts.h). Called on the now-playing
// script queue only, one script at a time; a call may block for a short while.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    // Absent when the script cannot be made or fails.
    virtual std::optional<ScriptResult> execute(const QString& source) = 0;
};

}  // namespace morvelle::platform
