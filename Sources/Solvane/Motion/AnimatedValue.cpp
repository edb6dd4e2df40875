/*
 * Moves a number towards its target along a spring or a timed curve and announces each change by
 * signal. A retarget records the motion in one of three forms: the running spring, a spring
 * waiting for its delay, or a timed curve. From then on tick, called by the frame driver or by
 * tickAll, reads the clock, publishes the current value and ends the motion once it has settled.
 * setAnimating keeps the flag, the driver and the list of moving values in step.
 */
#include "Solvane/Motion/AnimatedValue.h"

#include "Foundation/Dispatch.h"

#include <QAbstractAnimation>

#include <QList>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace morvelle {

// Ticks its value once per animation frame of Qt's unified timer while it runs.
class FrameDriver final : public QAbstractAnimation {
public:
    explicit FrameDriver(AnimatedValue& owner) : m_owner(owner) {}
    // A duration of -1 means no fixed end to Qt, so the driver runs until stop is called.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_owner.tick(); }

private:
    AnimatedValue& m_owner;
};

namespace {

// Instants are seconds since 2001: a curve's end, reached by adding, may land a hair short.
constexpr double kTimeSlack = 1e-9;

// The ease-out timing curve, a cubic Bézier through (0, 0), (0, 0), (0.58, 1), (1, 1): the
// progress at a fraction x of the duration.
double easeOutProgress(double x) {
    // The curve gives x and y in terms of a parameter s, so s has to be found for the given x
    // first. x grows with s, which allows bisection, and 40 halvings narrow s to about 1e-12. For
    // example, x = 0.3425 leads to s = 0.5 and a progress of 0.5.
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    auto bx = [](double s) { return 3 * (1 - s) * s * s * 0.58 + s * s * s; };
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (bx(mid) < x ? lo : hi) = mid;
    }
    const double s = (lo + hi) / 2;
    return 3 * (1 - s) * s * s + s * s * s;
}

// The values that are moving now, for tickAll().
QList<AnimatedValue*>& moving() {
    static QList<AnimatedValue*> values;
    return values;
}

}  // namespace

void AnimatedValue::tickAll() {
    // A tick may settle a value (and so take it off the list) or start another.
    QList<QPointer<AnimatedValue>> now;
    // Guarded pointers are used because a signal handler run by one tick may delete a value
    // further down the copied list.
    for (AnimatedValue* v : moving()) now.append(v);
    for (const QPointer<AnimatedValue>& v : now)
        if (v) v->tick();
}

AnimatedValue::AnimatedValue(QObject* parent) : AnimatedValue(Runtime::shared(), 0, 0.001, parent) {}

AnimatedValue::AnimatedValue(const Clock& clock, double value, double epsilon, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_target(value),
      m_value(value),
      m_epsilon(epsilon),
      m_spring(clock, value),
      m_driver(std::make_unique<FrameDriver>(*this)) {}

// Stops the driver directly and not through setAnimating, so no animatingChanged is emitted during
// destruction. Leaving the list is required, or tickAll would reach a dead object.
AnimatedValue::~AnimatedValue() {
    m_driver->stop();
    moving().removeOne(this);
}

void AnimatedValue::setEpsilon(double epsilon) {
    if (epsilon == m_epsilon) return;
    m_epsilon = epsilon;
    emit epsilonChanged();
}

void AnimatedValue::setResponse(double response) {
    if (response == m_fixedSpring.response) return;
    m_fixedSpring.response = response;
    emit springChanged();
}

void AnimatedValue::setDampingFraction(double dampingFraction) {
    if (dampingFraction == m_fixedSpring.dampingFraction) return;
    m_fixedSpring.dampingFraction = dampingFraction;
    emit springChanged();
}

void AnimatedValue::setDelay(double delay) {
    if (delay == m_fixedDelay) return;
    m_fixedDelay = delay;
    emit springChanged();
}

void AnimatedValue::setTarget(double target) {
    // The order is the precedence: creation beats the fixed spring, and the fixed spring beats the
    // transaction.
    if (m_creating)
        jumpTo(target);
    else if (m_fixedSpring.response > 0)
        setTarget(target, Animation::fromSpring(m_fixedSpring).delayed(m_fixedDelay));
    else
        setTarget(target, AnimationTransaction::current());
}

void AnimatedValue::setTarget(double target, const std::optional<Animation>& animation) {
    if (target == m_target) return;
    const Instant now = m_clock.now();
    m_lastAnimation = animation;
    if (!animation) {
        m_target = target;
        m_timed.reset();
        m_delayedSpring.reset();
        m_spring.setValue(target);
        emit targetChanged();
        setAnimating(false);
        setValue(target);
        return;
    }
    // Must be read before the motion state and m_target change, since a running curve computes its
    // position from both.
    const double from = valueAt(now);
    const double delay = std::max(0.0, animation->delay);
    if (animation->curve == Animation::Curve::spring) {
        if (m_timed || m_delayedSpring || delay > 0) {
            // A spring after a curve or a wait starts where the value is, from rest.
            m_timed.reset();
            m_delayedSpring.reset();
            m_spring.setValue(from);
        }
        if (delay > 0)
            m_delayedSpring = DelayedSpring{animation->spring, now + delay};
        else
            m_spring.animateTo(target, animation->spring);
    } else {
        m_delayedSpring.reset();
        m_timed = Timed{from, now + delay, animation->duration, animation->curve == Animation::Curve::linear};
        // While a curve runs, valueAt does not consult the spring, so it can rest at the end point
        // already.
        m_spring.setValue(target);
    }
    m_target = target;
    emit targetChanged();
    setAnimating(true);
    // Publishes the first value without waiting for a frame. A curve with no duration and no delay
    // settles right here.
    tick();
}

// Has no early return for an unchanged target, because it must also stop a motion already heading
// there.
void AnimatedValue::jumpTo(double value) {
    m_lastAnimation.reset();
    m_timed.reset();
    m_delayedSpring.reset();
    m_spring.setValue(value);
    const bool retarget = value != m_target;
    m_target = value;
    if (retarget) emit targetChanged();
    setAnimating(false);
    setValue(value);
}

double AnimatedValue::valueAt(Instant now) const {
    if (m_timed) {
        const double elapsed = now - m_timed->startedAt;
        // During the delay the elapsed time is negative and the value holds. Afterwards, a linear
        // curve from 200 to 720 over 0.4 s is at 330 after 0.1 s.
        if (elapsed < 0) return m_timed->from;
        if (m_timed->duration <= 0) return m_target;
        const double x = elapsed / m_timed->duration;
        const double p = m_timed->linear ? std::clamp(x, 0.0, 1.0) : easeOutProgress(x);
        return m_timed->from + (m_target - m_timed->from) * p;
    }
    return m_spring.value();
}

double AnimatedValue::velocity() const {
    if (!m_animating || m_delayedSpring) return 0;
    if (m_timed) {
        const Instant now = m_clock.now();
        constexpr double h = 1e-4;
        // A timed curve stores no velocity, so it is estimated from two positions 0.1 ms apart;
        // during the delay both are equal and the result is 0.
        return (valueAt(now + h) - valueAt(now)) / h;
    }
    return m_spring.velocity();
}

void AnimatedValue::tick() {
    if (!m_animating) return;
    const Instant now = m_clock.now();
    if (m_delayedSpring && now >= m_delayedSpring->startsAt) {
        // Starts at the planned moment and not at now, so a late frame does not shift the motion:
        // a tick 12 ms late finds the spring 12 ms under way.
        m_spring.animateFromRest(m_target, m_delayedSpring->spring, m_delayedSpring->startsAt);
        m_delayedSpring.reset();
    }
    bool settled;
    if (m_delayedSpring)
        settled = false;
    else if (m_timed)
        settled = now - m_timed->startedAt >= m_timed->duration - kTimeSlack;
    else
        settled = m_spring.isSettled(m_epsilon);
    if (settled) {
        m_timed.reset();
        // Lands exactly on the target: a spring that counts as arrived may still be off by a
        // fraction within epsilon.
        m_spring.setValue(m_target);
        setAnimating(false);
        setValue(m_target);
        return;
    }
    setValue(valueAt(now));
}

void AnimatedValue::setAnimating(bool on) {
    // Without this return, a retarget in mid-flight would enter the value in the moving list a
    // second time.
    if (on == m_animating) return;
    m_animating = on;
    if (on) {
        m_driver->start();
        moving().append(this);
    } else {
        m_driver->stop();
        moving().removeOne(this);
    }
    emit animatingChanged();
}

void AnimatedValue::setValue(double v) {
    if (v == m_value) return;
    m_value = v;
    emit valueChanged();
}

}  // namespace morvelle
