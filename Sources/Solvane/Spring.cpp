/*
 * Solves the motion of a damped spring towards displacement 0 in closed form, and estimates how
 * long that motion takes to stay within a given distance of 0. Both methods first reject a
 * response of 0 or less, then let termsOf turn the settings into a frequency, a damping ratio and
 * one of three regimes, each with its own formula. The position comes straight from the elapsed
 * time, so no state is carried from one call to the next. Settling is judged on a decaying upper
 * bound of the displacement, not on the velocity.
 */
#include "Spring.h"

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

struct Terms {
    Regime regime;
    double omega;  // undamped angular frequency
    double zeta;
};

Terms termsOf(const Spring& s) {
    // Negative damping would make the motion grow without end, so it counts as none.
    const double zeta = std::max(0.0, s.dampingFraction);
    const double omega = 2.0 * std::numbers::pi / s.response;
    Regime regime = Regime::under;
    if (std::abs(zeta - 1.0) < kCriticalTolerance)
        regime = Regime::critical;
    else if (zeta > 1.0)
        regime = Regime::over;
    return {regime, omega, zeta};
}

// Smallest t in [from, ∞) with bound(t) <= epsilon, for a bound that decreases on [from, ∞).
template <typename Bound>
double firstTimeBelow(Bound bound, double from, double epsilon) {
    // Doubles the step until [lo, hi] brackets the crossing, then halves the bracket. A crossing
    // at 0.3 from 0 tries 0.05, 0.1, 0.2 and 0.4, and bisects between 0.2 and 0.4.
    if (bound(from) <= epsilon) return from;
    double lo = from;
    double step = 0.05;
    double hi = from + step;
    while (bound(hi) > epsilon) {
        lo = hi;
        step *= 2;
        hi = from + step;
        if (step > 1e9) return std::numeric_limits<double>::infinity();
    }
    for (int i = 0; i < 100 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi);
        (bound(mid) > epsilon ? lo : hi) = mid;
    }
    // hi is the end where the bound is known to be within epsilon; lo is still above it.
    return hi;
}

}  // namespace

Spring::State Spring::evaluate(State start, double t) const {
    // Tested before t, so a spring without a response gives the default State even at t = 0.
    if (response <= 0) return {};
    if (t <= 0) return start;
    const Terms k = termsOf(*this);
    const double x0 = start.displacement;
    const double v0 = start.velocity;
    switch (k.regime) {
        case Regime::under: {
            const double a = k.zeta * k.omega;
            // The damped frequency: omega 12.57 with zeta 0.6 gives 12.57 · 0.8, about 10.05.
            const double wd = k.omega * std::sqrt(1.0 - k.zeta * k.zeta);
            const double b = (v0 + a * x0) / wd;
            const double e = std::exp(-a * t);
            const double c = std::cos(wd * t);
            const double s = std::sin(wd * t);
            return {e * (x0 * c + b * s), e * (v0 * c - (a * b + wd * x0) * s)};
        }
        case Regime::critical: {
            const double w = k.omega;
            const double b = v0 + w * x0;
            const double e = std::exp(-w * t);
            return {e * (x0 + b * t), e * (v0 - w * b * t)};
        }
        case Regime::over: {
            // The roots are real and negative; r1 is the slow one and r2 the fast one. They meet
            // as zeta nears 1, so the critical tolerance also keeps r2 - r1 away from 0.
            const double root = std::sqrt(k.zeta * k.zeta - 1.0);
            const double r1 = -k.omega * (k.zeta - root);
            const double r2 = -k.omega * (k.zeta + root);
            // c1 and c2 solve c1 + c2 = x0 and c1 · r1 + c2 · r2 = v0.
            const double c2 = (v0 - r1 * x0) / (r2 - r1);
            const double c1 = x0 - c2;
            const double e1 = std::exp(r1 * t);
            const double e2 = std::exp(r2 * t);
            return {c1 * e1 + c2 * e2, c1 * r1 * e1 + c2 * r2 * e2};
        }
    }
    return {};
}

double Spring::settlingTime(State start, double epsilon) const {
    if (response <= 0) return 0;
    // Keeps the divisor in the logarithm below above 0 when the caller passes 0 or less.
    epsilon = std::max(epsilon, std::numeric_limits<double>::min());
    const Terms k = termsOf(*this);
    const double x0 = start.displacement;
    const double v0 = start.velocity;
    switch (k.regime) {
        case Regime::under: {
            // The displacement never leaves the envelope amplitude · e^(-ζωt).
            const double a = k.zeta * k.omega;
            const double wd = k.omega * std::sqrt(1.0 - k.zeta * k.zeta);
            const double b = (v0 + a * x0) / wd;
            const double amplitude = std::hypot(x0, b);
            if (amplitude <= epsilon) return 0;
            // Without damping the swing keeps its amplitude, so it doesn't settle.
            if (a <= 0) return std::numeric_limits<double>::infinity();
            // Solves amplitude · e^(-at) = epsilon: amplitude 1, epsilon 0.001 and a = 7.54 give
            // 6.91 / 7.54, about 0.92.
            return std::log(amplitude / epsilon) / a;
        }
        case Regime::critical: {
            const double w = k.omega;
            const double b = std::abs(v0 + w * x0);
            const double x = std::abs(x0);
            auto bound = [&](double t) { return std::exp(-w * t) * (x + b * t); };
            // The bound rises until its peak, then falls.
            const double peak = b > 0 ? std::max(0.0, 1.0 / w - x / b) : 0.0;
            // A peak within epsilon means the displacement stays there from the start. Otherwise
            // the search begins at the peak, since firstTimeBelow needs a falling bound.
            if (bound(peak) <= epsilon) return 0;
            return firstTimeBelow(bound, peak, epsilon);
        }
        case Regime::over: {
            const double root = std::sqrt(k.zeta * k.zeta - 1.0);
            const double r1 = -k.omega * (k.zeta - root);
            const double r2 = -k.omega * (k.zeta + root);
            const double c2 = std::abs((v0 - r1 * x0) / (r2 - r1));
            const double c1 = std::abs(x0 - (v0 - r1 * x0) / (r2 - r1));
            // Absolute coefficients stop the two terms from cancelling, so the bound falls
            // steadily from t = 0 even where the displacement crosses 0.
            auto bound = [&](double t) { return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t); };
            return firstTimeBelow(bound, 0.0, epsilon);
        }
    }
    return 0;
}

}  // namespace morvelle
