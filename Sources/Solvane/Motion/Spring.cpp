/*
 * Solves a damped spring in closed form: its state at a given time, and a time after which the
 * displacement stays within a tolerance. Both queries reduce spring and start state to one of
 * three damping regimes with its coefficients, then branch on the regime. Nothing is kept between
 * calls, so times can be asked for in any order.
 */
#include "Solvane/Motion/Spring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace morvelle {

namespace {

// Below this distance from 1 the spring counts as critically damped (the underdamped
// formulas divide by a frequency that goes to 0 there).
constexpr double kCriticalTolerance = 1e-6;

enum class Regime { under, critical, over };

// The closed-form motion from one start:
//   under     e^(-decay·t) · (x0·cos(wd·t) + b·sin(wd·t))
//   critical  e^(-decay·t) · (x0 + b·t)
//   over      c1·e^(r1·t) + c2·e^(r2·t)
struct Motion {
    Regime regime = Regime::under;
    double x0 = 0, v0 = 0;
    double decay = 0, wd = 0, b = 0;
    double r1 = 0, r2 = 0, c1 = 0, c2 = 0;
};

// Requires a response above 0, which both callers check, because omega divides by it. With
// response 0.5, damping 0.825 and a unit step from rest, omega is about 12.57, decay 10.37, wd
// 7.10 and b 1.46.
Motion motionOf(const Spring& s, Spring::State start) {
    const double zeta = std::max(0.0, s.dampingFraction);
    const double omega = 2.0 * std::numbers::pi / s.response;
    Motion m;
    m.x0 = start.displacement;
    m.v0 = start.velocity;
    if (std::abs(zeta - 1.0) < kCriticalTolerance) {
        m.regime = Regime::critical;
        m.decay = omega;
        m.b = m.v0 + omega * m.x0;
    } else if (zeta > 1.0) {
        m.regime = Regime::over;
        const double root = std::sqrt(zeta * zeta - 1.0);
        m.r1 = -omega * (zeta - root);
        m.r2 = -omega * (zeta + root);
        // Solves c1 + c2 = x0 and c1·r1 + c2·r2 = v0. The roots differ by 2·omega·root, which is
        // above 0 in this branch.
        m.c2 = (m.v0 - m.r1 * m.x0) / (m.r2 - m.r1);
        m.c1 = m.x0 - m.c2;
    } else {
        m.decay = zeta * omega;
        m.wd = omega * std::sqrt(1.0 - zeta * zeta);
        // Makes the velocity at t = 0, wd·b - decay·x0, equal v0.
        m.b = (m.v0 + m.decay * m.x0) / m.wd;
    }
    return m;
}

// Smallest t in [from, ∞) with bound(t) <= epsilon, for a bound that decreases on [from, ∞).
template <typename Bound>
double firstTimeBelow(Bound bound, double from, double epsilon) {
    if (bound(from) <= epsilon) return from;
    double lo = from;
    // Tries from + 0.05, + 0.1, + 0.2 and so on; lo keeps the last time still above epsilon, so lo
    // and hi bracket the crossing.
    double step = 0.05;
    double hi = from + step;
    while (bound(hi) > epsilon) {
        lo = hi;
        step *= 2;
        hi = from + step;
        if (step > 1e9) return std::numeric_limits<double>::infinity();
    }
    // The round limit ends the loop for times so large that neighbouring doubles lie more than
    // 1e-9 apart.
    for (int i = 0; i < 100 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi);
        (bound(mid) > epsilon ? lo : hi) = mid;
    }
    // The upper end, because the bound is known to be within epsilon there.
    return hi;
}

}  // namespace

Spring::State Spring::evaluate(State start, double t) const {
    if (response <= 0) return {};
    if (t <= 0) return start;
    const Motion m = motionOf(*this, start);
    switch (m.regime) {
        case Regime::under: {
            const double e = std::exp(-m.decay * t);
            const double c = std::cos(m.wd * t);
            const double s = std::sin(m.wd * t);
            return {e * (m.x0 * c + m.b * s), e * (m.v0 * c - (m.decay * m.b + m.wd * m.x0) * s)};
        }
        case Regime::critical: {
            const double e = std::exp(-m.decay * t);
            return {e * (m.x0 + m.b * t), e * (m.v0 - m.decay * m.b * t)};
        }
        case Regime::over: {
            const double e1 = std::exp(m.r1 * t);
            const double e2 = std::exp(m.r2 * t);
            return {m.c1 * e1 + m.c2 * e2, m.c1 * m.r1 * e1 + m.c2 * m.r2 * e2};
        }
    }
    return {};
}

double Spring::settlingTime(State start, double epsilon) const {
    if (response <= 0) return 0;
    // An epsilon of 0 would divide by zero in the logarithm below.
    epsilon = std::max(epsilon, std::numeric_limits<double>::min());
    const Motion m = motionOf(*this, start);
    switch (m.regime) {
        case Regime::under: {
            // The displacement never leaves the envelope amplitude · e^(-decay·t).
            const double amplitude = std::hypot(m.x0, m.b);
            if (amplitude <= epsilon) return 0;
            // Without damping the swing never shrinks.
            if (m.decay <= 0) return std::numeric_limits<double>::infinity();
            // For the unit step above and epsilon 0.001, amplitude is about 1.77, so this gives
            // ln(1770) / 10.37, about 0.72 s.
            return std::log(amplitude / epsilon) / m.decay;
        }
        case Regime::critical: {
            const double x = std::abs(m.x0);
            // Magnitudes keep x0 and b from cancelling, so the bound is never below the real
            // displacement.
            const double b = std::abs(m.b);
            auto bound = [&](double t) { return std::exp(-m.decay * t) * (x + b * t); };
            // The bound rises until its peak, then falls.
            const double peak = b > 0 ? std::max(0.0, 1.0 / m.decay - x / b) : 0.0;
            if (bound(peak) <= epsilon) return 0;
            // Starts at the peak because the search needs a bound that only falls.
            return firstTimeBelow(bound, peak, epsilon);
        }
        case Regime::over: {
            const double c1 = std::abs(m.c1);
            const double c2 = std::abs(m.c2);
            auto bound = [&](double t) { return c1 * std::exp(m.r1 * t) + c2 * std::exp(m.r2 * t); };
            return firstTimeBelow(bound, 0.0, epsilon);
        }
    }
    return 0;
}

}  // namespace morvelle
