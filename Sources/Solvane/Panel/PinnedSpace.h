#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace morvelle {

// What pinning needs of a window.
class PinnableWindow {
public:
    virtual ~PinnableWindow() = default;
    virtual long windowNumber() const = 0;
    virtual void setCollectionBehavior(int behavior) = 0;
};

// Holds the panel in a private window-server space of its own where the window server has
// spaces; elsewhere pin() reports false and the panel's own flags keep it on every desktop.
class PinnedSpace {
public:
    static bool pin(PinnableWindow& window);
    static void reset();
    // How many times a space was torn down; readers compare with the value they saw last.
    static int generation();
    // The level of a new space: "pinnedSpaceLevel", 0 or absent meaning 500, clamped to 32 bits.
    static std::int32_t level();

    // Where the two log lines go (stderr by default).
    static void setLogger(std::function<void(const QString&)> logger);
    // Forgets the space and the generation (tests).
    static void resetForTesting();
};

}  // namespace morvelle
