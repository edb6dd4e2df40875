/*
 * Stores a motion as target, spring, start time and start state relative to the target, and
 * computes position and velocity from them on demand. A start state of zero means rest and
 * bypasses the spring.
 */
#include "Solvane/Motion/SpringAnimator.h"

namespace morvelle {

SpringAnimator::SpringAnimator(const Clock& clock, double value) : m_clock(clock), m_target(value) {}

void SpringAnimator::setValue(double value) {
    m_target = value;
    m_start = {};
    m_startedAt = m_clock.now();
}

void SpringAnimator::animateTo(double target, const Spring& spring) {
    // Read before the fields it depends on are overwritten. At 40 on the way to 100 the
    // displacement is -60; retargeted to 0 it becomes 40, with the velocity carried over.
    const Spring::State now = stateNow();
    const double position = m_target + now.displacement;
    m_startedAt = m_clock.now();
    m_spring = spring;
    m_start = {position - target, now.velocity};
    m_target = target;
}

void SpringAnimator::animateFromRest(double target, const Spring& spring, Instant startedAt) {
    // The position is taken at the clock's now, not at startedAt, and any velocity in flight is
    // dropped.
    const double position = value();
    m_startedAt = startedAt;
    m_spring = spring;
    m_start = {position - target, 0};
    m_target = target;
}

Spring::State SpringAnimator::stateNow() const {
    if (m_start.displacement == 0 && m_start.velocity == 0) return {};
    return m_spring.evaluate(m_start, m_clock.now() - m_startedAt);
}

double SpringAnimator::value() const {
    return m_target + stateNow().displacement;
}

double SpringAnimator::velocity() const {
    return stateNow().velocity;
}

bool SpringAnimator::isSettled(double epsilon) const {
    if (m_start.displacement == 0 && m_start.velocity == 0) return true;
    return m_clock.now() - m_startedAt >= m_spring.settlingTime(m_start, epsilon);
}

}  // namespace morvelle
