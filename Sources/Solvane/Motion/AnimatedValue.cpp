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
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_owner.tick(); }

private:
    AnimatedValue& m_owner;
};

namespace {

// The ease-out timing curve, a cubic Bézier through (0, 0), (0, 0), (0.58, 1), (1, 1): the
// progress at a fraction x of the duration.
double easeOutProgress(double x) {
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

void AnimatedValue::setTarget(double target) {
    if (m_creating)
        jumpTo(target);
    else if (m_fixedSpring.response > 0)
        setTarget(target, Animation::fromSpring(m_fixedSpring));
    else
        setTarget(target, AnimationTransaction::current());
}

void AnimatedValue::setTarget(double target, const std::optional<Animation>& animation) {
    if (target == m_target) return;
    const Instant now = m_clock.now();
    m_lastAnimation = animation;
    if (!animation) {
        m_target = target;
        m_easeOut.reset();
        m_spring.setValue(target);
        emit targetChanged();
        setAnimating(false);
        setValue(target);
        return;
    }
    const double from = valueAt(now);
    if (animation->curve == Animation::Curve::spring) {
        if (m_easeOut) {
            // A spring after an ease-out starts where the curve is, from rest.
            m_easeOut.reset();
            m_spring.setValue(from);
        }
        m_spring.animateTo(target, animation->spring);
    } else {
        m_easeOut = EaseOut{from, now, animation->duration};
        m_spring.setValue(target);
    }
    m_target = target;
    emit targetChanged();
    setAnimating(true);
    tick();
}

void AnimatedValue::jumpTo(double value) {
    m_lastAnimation.reset();
    m_easeOut.reset();
    m_spring.setValue(value);
    const bool retarget = value != m_target;
    m_target = value;
    if (retarget) emit targetChanged();
    setAnimating(false);
    setValue(value);
}

double AnimatedValue::valueAt(Instant now) const {
    if (m_easeOut) {
        if (m_easeOut->duration <= 0) return m_target;
        const double p = easeOutProgress((now - m_easeOut->startedAt) / m_easeOut->duration);
        return m_easeOut->from + (m_target - m_easeOut->from) * p;
    }
    return m_spring.value();
}

double AnimatedValue::velocity() const {
    if (!m_animating) return 0;
    if (m_easeOut) {
        const Instant now = m_clock.now();
        constexpr double h = 1e-4;
        return (valueAt(now + h) - valueAt(now)) / h;
    }
    return m_spring.velocity();
}

void AnimatedValue::tick() {
    if (!m_animating) return;
    const Instant now = m_clock.now();
    bool settled;
    if (m_easeOut)
        settled = now - m_easeOut->startedAt >= m_easeOut->duration;
    else
        settled = m_spring.isSettled(m_epsilon);
    if (settled) {
        m_easeOut.reset();
        m_spring.setValue(m_target);
        setAnimating(false);
        setValue(m_target);
        return;
    }
    setValue(valueAt(now));
}

void AnimatedValue::setAnimating(bool on) {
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
