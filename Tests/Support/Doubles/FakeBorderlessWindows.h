#pragma once

#include "Platform/Window/BorderlessWindows.h"

#include <QHash>

namespace morvelle::platform {

// A window manager with or without a compositor that keeps what each window asked for.
class FakeBorderlessWindows final : public BorderlessWindows {
public:
    bool compositing() override { return compositor; }
    void setShape(QWindow* window, const QRegion& region) override { shapes.insert(window, region); }
    void setFrameExtents(QWindow* window, const QMargins& margins) override { extents.insert(window, margins); }

    bool compositor = true;
    QHash<QWindow*, QRegion> shapes;
    QHash<QWindow*, QMargins> extents;
};

}  // namespace morvelle::platform
