/*
 * Gives scroll events a uniform course of began, changed and ended, also where the platform
 * reports no phases. Input with platform phases and mouse wheel steps pass straight through feed.
 * Other touchpad input opens a gesture that stays open while samples keep coming. A timer on the
 * main queue, or cancel, closes it and reports that through onEnded, not through feed's result.
 */
#include "Platform/Input/ScrollPhaseSynthesizer.h"

#include <QInputDevice>
#include <QPointingDevice>
#include <QWheelEvent>

#include <cmath>

namespace morvelle::platform {

namespace {

using Phase = ScrollSample::Phase;

// Zero counts as whole, so an axis that did not move never makes the input look smooth.
bool wholeNotches(double angle) {
    return std::fmod(std::abs(angle), ScrollPhaseSynthesizer::kNotch) == 0;
}

// Points: the platform's pixels where it gives them, else Qt's angle in eighths of a degree, which
// on X11 is eight times the driver's own smooth-scroll units.
QPointF pointsOf(const ScrollPhaseSynthesizer::Input& in) {
    if (!in.pixelDelta.isNull()) return in.pixelDelta;
    // An angle of 120 gives 15 points.
    return in.angleDelta / 8.0;
}

}  // namespace

ScrollPhaseSynthesizer::ScrollPhaseSynthesizer(Runtime& runtime, std::function<void(const ScrollSample&)> onEnded)
    : m_runtime(&runtime), m_onEnded(std::move(onEnded)) {}

ScrollPhaseSynthesizer::ScrollPhaseSynthesizer(std::function<void(const ScrollSample&)> onEnded)
    : m_onEnded(std::move(onEnded)) {}

ScrollPhaseSynthesizer::~ScrollPhaseSynthesizer() {
    // The timer's closure holds this object's pointer, so it must not fire after destruction.
    m_quiet.cancel();
}

ScrollPhaseSynthesizer::Input ScrollPhaseSynthesizer::inputOf(const QWheelEvent& event) {
    Input in;
    if (const QPointingDevice* device = event.pointingDevice()) {
        if (device->type() == QInputDevice::DeviceType::TouchPad)
            in.source = Source::touchpad;
        else if (device->type() == QInputDevice::DeviceType::Mouse)
            in.source = Source::mouse;
    }
    in.pixelDelta = event.pixelDelta();
    in.angleDelta = event.angleDelta();
    in.phase = event.phase();
    return in;
}

bool ScrollPhaseSynthesizer::isTouchpad(const Input& in) {
    if (in.source == Source::touchpad) return true;
    // Pixel deltas are taken as a touchpad's even when the device calls itself a mouse.
    if (!in.pixelDelta.isNull()) return true;
    // A core-protocol mouse or an unknown device: whole notches are a wheel, anything else smooth.
    return !wholeNotches(in.angleDelta.x()) || !wholeNotches(in.angleDelta.y());
}

std::vector<ScrollSample> ScrollPhaseSynthesizer::feed(const Input& in) {
    const QPointF d = pointsOf(in);
    ScrollSample sample{d.x(), d.y(), Phase::none, Phase::none, isTouchpad(in)};

    if (in.phase != Qt::NoScrollPhase) {
        // The platform knows the phases: keep them.
        switch (in.phase) {
            case Qt::ScrollBegin:
                sample.phase = Phase::began;
                break;
            case Qt::ScrollUpdate:
                sample.phase = Phase::changed;
                break;
            case Qt::ScrollEnd:
                sample.phase = Phase::ended;
                break;
            case Qt::ScrollMomentum:
                sample.momentumPhase = Phase::changed;
                break;
            case Qt::NoScrollPhase:
                break;
        }
        // Returned without touching m_inGesture or the timer, since the platform sends its own
        // end.
        return {sample};
    }
    // A wheel step has no gesture: both phases stay none.
    if (!sample.touchpad) return {sample};

    std::vector<ScrollSample> out;
    if (!m_inGesture) {
        m_inGesture = true;
        // The opening sample has no movement; the first delta follows as changed. The first input
        // thus gives two samples and later ones give one each.
        out.push_back(ScrollSample{0, 0, Phase::began, Phase::none, true});
    }
    sample.phase = Phase::changed;
    out.push_back(sample);
    armQuietTimer();
    return out;
}

void ScrollPhaseSynthesizer::cancel() {
    // With no gesture open nothing is reported, so a second cancel is harmless.
    if (!m_inGesture) return;
    m_quiet.cancel();
    m_inGesture = false;
    if (m_onEnded) m_onEnded(ScrollSample{0, 0, Phase::cancelled, Phase::none, true});
}

Runtime& ScrollPhaseSynthesizer::runtime() const {
    // Without a runtime of its own, the shared one is looked up at each use.
    return m_runtime ? *m_runtime : Runtime::shared();
}

void ScrollPhaseSynthesizer::armQuietTimer() {
    // Each sample replaces the timer, so the gesture ends kQuietGap after the last one, not after
    // the first.
    m_quiet.cancel();
    m_quiet = runtime().main().asyncAfter(kQuietGap, [this] {
        // Cleared before the callback, so input fed from inside it begins a new gesture.
        m_inGesture = false;
        if (m_onEnded) m_onEnded(ScrollSample{0, 0, Phase::ended, Phase::none, true});
    });
}

}  // namespace morvelle::platform
