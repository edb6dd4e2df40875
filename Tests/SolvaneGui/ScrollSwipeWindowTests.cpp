#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWindow>

using namespace morvelle;

namespace {

// A wheel event as a touchpad on X11 sends it: no phase, smooth angle deltas.
bool sendTouchpadScroll(QWindow& window, QPoint angle) {
    static QPointingDevice touchpad(QStringLiteral("test touchpad"), 77, QInputDevice::DeviceType::TouchPad,
                                    QPointingDevice::PointerType::Finger,
                                    QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0);
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false, Qt::MouseEventNotSynthesized, &touchpad);
    QCoreApplication::sendEvent(&window, &e);
    return e.isAccepted();
}

// The hub takes wheel events at the panel's window, before its items, and never at another.
TEST(ScrollSwipeWindow, TheHubSeesTheEventsOfMarkedWindowsOnly) {
    ManualRuntime runtime;
    ScrollSwipeHub hub(runtime);
    std::vector<ScrollSample> seen;
    hub.registerHandler([&](const ScrollSample& s) {
        seen.push_back(s);
        return true;
    });
    QWindow panel, other;
    ScrollSwipeHub::markSwipeWindow(&panel);
    sendTouchpadScroll(other, QPoint(40, 0));
    EXPECT_TRUE(seen.empty());
    sendTouchpadScroll(panel, QPoint(40, 0));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, ScrollSample::Phase::began);
    EXPECT_EQ(seen[1].phase, ScrollSample::Phase::changed);
    EXPECT_EQ(seen[1].dx, 5);
    EXPECT_TRUE(seen[1].touchpad);
}

}  // namespace
