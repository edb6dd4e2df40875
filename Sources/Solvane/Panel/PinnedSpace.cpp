/*
 * Creates a single window-server space on the first pin that gets that far, then moves each pinned
 * window into it. The space id and the teardown count are shared by the whole process, so every
 * pinned window lands in the same space until reset() gives it up.
 */
#include "Solvane/Panel/PinnedSpace.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Platform/WindowServer/WindowSpaces.h"
#include "PlatformCore/Defaults/UserDefaults.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace morvelle {

namespace {
using F = platform::WindowSpaces::Function;

// 0 stands for no space: pin() then creates one, and reset() has nothing to do.
std::uint64_t g_spaceID = 0;
int g_generation = 0;

std::function<void(const QString&)>& logger() {
    static std::function<void(const QString&)> log = [](const QString& line) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    };
    return log;
}
}  // namespace

// Truncation comes first, so 0.4 becomes 0 and yields 500, as do NaN and infinity. The range
// checks must precede the cast, since converting an out-of-range double to an integer is
// undefined.
std::int32_t PinnedSpace::level() {
    const double v = std::trunc(settings::pinnedSpaceLevel.read());
    if (!std::isfinite(v) || v == 0) return 500;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

bool PinnedSpace::pin(PinnableWindow& window) {
    platform::WindowSpaces& ws = platform::WindowSpaces::shared();
    // All functions are checked before the first call, so a false from here leaves no space
    // behind.
    for (F f :
         {F::MainConnectionID, F::SpaceCreate, F::SpaceSetAbsoluteLevel, F::ShowSpaces, F::MoveWindowsToManagedSpace})
        if (!ws.has(f)) return false;
    const std::uint64_t connection = ws.mainConnectionID();
    if (g_spaceID == 0) {
        g_spaceID = ws.spaceCreate(connection);
        if (g_spaceID == 0) return false;
        // The level is read only at creation; a changed setting takes effect after reset() and
        // another pin().
        const std::int32_t lvl = level();
        ws.setAbsoluteLevel(connection, g_spaceID, lvl);
        logger()(QStringLiteral("PinnedSpace: space %1 at level %2").arg(g_spaceID).arg(lvl));
    }
    ws.showSpaces(connection, g_spaceID);
    window.setCollectionBehavior(336);
    ws.moveWindowsToManagedSpace(connection, window.windowNumber(), g_spaceID);
    logger()(QStringLiteral("PinnedSpace: window %1 -> space %2").arg(window.windowNumber()).arg(g_spaceID));
    return true;
}

void PinnedSpace::reset() {
    if (g_spaceID == 0) return;
    // Counts even when the functions for hiding and destroying are absent, because the id is
    // forgotten either way.
    ++g_generation;
    platform::WindowSpaces& ws = platform::WindowSpaces::shared();
    if (ws.has(F::MainConnectionID) && ws.has(F::HideSpaces) && ws.has(F::SpaceDestroy)) {
        const std::uint64_t connection = ws.mainConnectionID();
        ws.hideSpaces(connection, g_spaceID);
        ws.spaceDestroy(connection, g_spaceID);
    }
    g_spaceID = 0;
}

int PinnedSpace::generation() {
    return g_generation;
}

void PinnedSpace::setLogger(std::function<void(const QString&)> log) {
    logger() = std::move(log);
}

void PinnedSpace::resetForTesting() {
    g_spaceID = 0;
    g_generation = 0;
}

}  // namespace morvelle
