/*
 * Serves a screen layout and a pointer position from plain fields that the test sets.
 */
#pragma once

#include "Platform/Screens/Screens.h"

namespace morvelle::platform {

class FakeScreens final : public Screens {
    Q_OBJECT
public:
    using Screens::Screens;
    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override {
        if (mainIndex < 0 || mainIndex >= list.size()) return std::nullopt;
        return list[mainIndex];
    }
    QPointF pointerLocation() const override { return pointer; }
    // Takes the first screen, whatever mainIndex says.
    double primaryHeight() const override { return list.isEmpty() ? 0 : list.first().frame.height(); }
    // Stores the list before the signal, so a slot that queries back sees the new layout.
    void changeScreens(QList<ScreenInfo> screens) {
        list = std::move(screens);
        emit screensChanged();
    }

    QList<ScreenInfo> list;
    int mainIndex = 0;
    QPointF pointer;
};

}  // namespace morvelle::platform
