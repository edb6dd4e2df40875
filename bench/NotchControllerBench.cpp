/*
 * Times what one pointer sample costs the notch controller, once with the pointer still and once
 * with it moving. A Fixture joins a real NotchController to doubles for screens, desktop, spaces,
 * model and panel; each benchmark places the pointer in the fake screens and calls pointerMoved
 * directly.
 */
#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Screens/Screens.h"
#include "Platform/WindowServer/WindowSpaces.h"
#include "Solvane/Panel/NotchController.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Support/Doubles/FakeDesktopEvents.h"
#include "Support/Doubles/FakeScreens.h"
#include "Support/Doubles/FakeWindowSpaces.h"
#include "Support/Doubles/ManualRuntime.h"

#include <benchmark/benchmark.h>

using namespace morvelle;

namespace {

// Remembers just whether it is open. The setters for the two times drop their value, so both stay
// in the distant past and neither a keep-open nor a suppression period is ever running.
struct StillModel : NotchControllerModel {
    void start() override {}
    bool expanded() const override { return isOpen; }
    int reminderUIOpen() const override { return 0; }
    Instant keepOpenUntil() const override { return kDistantPast; }
    void setKeepOpenUntil(Instant) override {}
    Instant suppressExpandUntil() const override { return kDistantPast; }
    void setSuppressExpandUntil(Instant) override {}
    void open() override { isOpen = true; }
    void close() override { isOpen = false; }
    int briefingCount() const override { return 0; }
    QString themeName() const override { return {}; }
    bool isOpen = false;
};

struct StillPanel : NotchPanelWindow {
    explicit StillPanel(QRectF f) : m_frame(f) {}
    long windowNumber() const override { return 1; }
    void setCollectionBehavior(int) override {}
    QRectF frame() const override { return m_frame; }
    QRectF bodyFrame() const override { return {}; }
    bool isVisible() const override { return true; }
    bool isOnScreen() const override { return true; }
    void orderFrontRegardless() override {}
    void makeKey() override {}
    void close() override {}
    QRectF m_frame;
};

// The controller is declared last, so it is destroyed before the objects it was given. The runtime
// comes before the notification center, which takes its address on construction.
struct Fixture {
    Fixture() : center(&runtime) {
        platform::ScreenInfo s;
        s.frame = QRectF(0, 0, 1920, 1080);
        // The screen must be in the list before the controller is built and shown.
        screens.list = {s};
        controller = std::make_unique<NotchController>(
            model, [](const NotchMetrics& m) { return std::make_unique<StillPanel>(m.panelFrame()); }, center, runtime,
            screens, desktop, spaces);
        controller->show();
    }
    ManualRuntime runtime;
    LocalNotificationCenter center;
    platform::FakeScreens screens;
    platform::FakeDesktopEvents desktop;
    platform::FakeWindowSpaces spaces;
    StillModel model;
    std::unique_ptr<NotchController> controller;
};

// The 20-per-second sample with the pointer at rest: it must return before any work.
void BM_PointerSampleAtRest(benchmark::State& state) {
    Fixture f;
    f.screens.pointer = QPointF(300, 300);
    // Takes in the new position before timing starts, so the timed calls see an unmoved pointer.
    f.controller->pointerMoved();
    for (auto _ : state) f.controller->pointerMoved();
}
BENCHMARK(BM_PointerSampleAtRest);

// A sample after a move: the hover rule in full.
void BM_PointerSampleMoving(benchmark::State& state) {
    Fixture f;
    double x = 100;
    for (auto _ : state) {
        // Steps one point per sample and jumps from 1801 back to 100, so no two samples in a row
        // have the same position.
        x = x > 1800 ? 100 : x + 1;
        f.screens.pointer = QPointF(x, 600);
        f.controller->pointerMoved();
    }
}
BENCHMARK(BM_PointerSampleMoving);

}  // namespace
