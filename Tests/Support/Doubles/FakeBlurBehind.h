/*
 * Keeps the blur state as a map from window to region.
 */
#pragma once

#include "Platform/Window/BlurBehind.h"

#include <QHash>

namespace morvelle::platform {

// Records the blur requested for each window.
class FakeBlurBehind final : public BlurBehind {
public:
    bool isAvailable() override { return available; }
    void setRegion(QWindow* window, const QRegion& region) override {
        ++requests;
        // An empty region drops the window's entry, so regions holds just the windows with blur,
        // while requests counts removals too.
        if (region.isEmpty())
            regions.remove(window);
        else
            regions.insert(window, region);
    }

    bool available = true;
    int requests = 0;
    QHash<QWindow*, QRegion> regions;
};

}  // namespace morvelle::platform
