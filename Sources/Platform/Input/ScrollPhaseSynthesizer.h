#pragma once

#include "Foundation/Dispatch.h"

#include <QPointF>

#include <functional>
#include <vector>

class QWheelEvent;

namespace morvelle::platform {

// One scroll-wheel sample as the swipe handlers read it. Deltas are points; a positive dx moves
// the content (and a swiped row) to the right, a positive dy moves it down.
struct ScrollSample {
    enum class Phase { none, mayBegin, began, changed, stationary, ended, cancelled };

    double dx = 0;
    double dy = 0;
    Phase phase = Phase::none;
    // The coasting after the fingers lift; X11 never sends it.
    Phase momentumPhase = Phase::none;
    // From a touchpad (or any smooth source) rather than a notched wheel.
    bool touchpad = false;

    bool operator==(const ScrollSample&) const = default;
};

// Qt on X11 delivers touchpad scrolling as wheel events without a gesture phase. This gives each
// touchpad gesture a began, its changes and an ended after a short quiet gap; notched wheel
// samples stay phase-less. Where the platform reports phases itself (Wayland), they are kept.
// Main thread.
class ScrollPhaseSynthesizer {
public:
    // No sample for this long ends a touchpad gesture: longer than the gaps between the samples of
    // one stroke (about 10-20 ms), shorter than a deliberate second stroke.
    static constexpr double kQuietGap = 0.25;
    // A notch of a classic wheel is 120 in Qt's angle units; a touchpad sends other amounts.
    static constexpr int kNotch = 120;

    enum class Source { unknown, touchpad, mouse };
    struct Input {
        Source source = Source::unknown;
        QPointF pixelDelta;  // Qt's pixelDelta, null where the platform gives none
        QPointF angleDelta;  // Qt's angleDelta, eighths of a degree
        Qt::ScrollPhase phase = Qt::NoScrollPhase;
    };

    // onEnded receives a gesture's synthesized end when the quiet gap has passed.
    ScrollPhaseSynthesizer(Runtime& runtime, std::function<void(const ScrollSample&)> onEnded);
    // On whatever runtime is the shared one when a gap is timed (the process-wide hub, which
    // outlives the virtual runtimes of tests).
    explicit ScrollPhaseSynthesizer(std::function<void(const ScrollSample&)> onEnded);
    ~ScrollPhaseSynthesizer();

    // The samples one wheel event stands for, in order: a new touchpad gesture gives its began
    // first, then the change that carries the deltas.
    std::vector<ScrollSample> feed(const Input& input);
    static Input inputOf(const QWheelEvent& event);
    static bool isTouchpad(const Input& input);
    // Ends a gesture still open at once (the window lost the pointer).
    void cancel();
    bool inGesture() const { return m_inGesture; }

private:
    void armQuietTimer();
    Runtime& runtime() const;

    Runtime* m_runtime = nullptr;  // null: the shared one
    std::function<void(const ScrollSample&)> m_onEnded;
    bool m_inGesture = false;
    Cancellable m_quiet;
};

}  // namespace morvelle::platform
