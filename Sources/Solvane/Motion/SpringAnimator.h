#pragma once

#include "Foundation/Clock.h"
#include "Solvane/Motion/Spring.h"

namespace morvelle {

// One animated number driven by a Spring on an injected clock. Retargeting mid-flight keeps the
// current position and velocity, so a reversed gesture bends the motion instead of restarting it.
// Nothing ticks by itself: readers ask for the value at the clock's now (a frame, a test).
class SpringAnimator {
public:
    explicit SpringAnimator(const Clock& clock, double value = 0);

    // Jumps to the value at once and stops moving.
    void setValue(double value);
    // Moves toward target with the spring, starting from where the value is now and how fast it moves.
    void animateTo(double target, const Spring& spring);
    // From rest where the value stands, as if the move had started at startedAt (a delayed start
    // keeps its timing whenever the first frame after it comes).
    void animateFromRest(double target, const Spring& spring, Instant startedAt);

    double value() const;
    double velocity() const;
    double target() const { return m_target; }
    // True once the value stays within epsilon of the target for good.
    bool isSettled(double epsilon) const;

private:
    Spring::State stateNow() const;

    const Clock& m_clock;
    Spring m_spring;
    double m_target;
    Instant m_startedAt = 0;
    Spring::State m_start;  // relative to m_target at m_startedAt
};

}  // namespace morvelle
