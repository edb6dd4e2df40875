/*
 * Checks the closed-form motion of a damped spring and the animator that runs on it. The formula
 * is compared with a step-by-step numerical solution of the same equation, over a table of springs
 * that covers damping below, at and above the critical value. Displacement is measured from the
 * target, so 0 means arrived and a change of sign means overshoot. The animator tests move a
 * manual clock by hand and look at value, velocity and settling between the moves.
 */
#include "Solvane/Motion/Spring.h"
#include "Solvane/Motion/SpringAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace morvelle;

namespace {

// The spring's equation x'' = -k x - c x' integrated with small fourth-order Runge-Kutta steps.
Spring::State integrate(const Spring& s, Spring::State start, double t) {
    // The response is the period of the undamped spring in seconds. For {0.4, 1.0} this gives w of
    // about 15.7, k of about 247 and c of about 31.4.
    const double w = 2 * std::numbers::pi / s.response;
    const double k = w * w;
    const double c = 2 * s.dampingFraction * w;
    auto accel = [&](double x, double v) { return -k * x - c * v; };
    // Rounding up keeps each step at 1e-4 or less, and dividing t by the count makes the last step
    // land on t.
    const int steps = static_cast<int>(std::ceil(t / 1e-4));
    const double h = t / steps;
    double x = start.displacement, v = start.velocity;
    for (int i = 0; i < steps; ++i) {
        // Position and velocity advance together: each stage takes its slopes from the state the
        // previous stage predicts, so all four must be computed before x and v change.
        const double k1x = v, k1v = accel(x, v);
        const double k2x = v + h / 2 * k1v, k2v = accel(x + h / 2 * k1x, v + h / 2 * k1v);
        const double k3x = v + h / 2 * k2v, k3v = accel(x + h / 2 * k2x, v + h / 2 * k2v);
        const double k4x = v + h * k3v, k4v = accel(x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return {x, v};
}

struct SpringCase {
    const char* name;
    Spring spring;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpringCase. Failures then show the name.
void PrintTo(const SpringCase& c, std::ostream* os) {
    *os << c.name;
}

const SpringCase kSprings[] = {
    {"open", Spring::open()},
    {"close", Spring::close()},
    {"undo", Spring::undo()},
    {"swipe release", Spring::swipeRelease()},
    {"card change", Spring::cardChange()},
    {"critical", {0.4, 1.0}},
    {"overdamped", {0.4, 1.6}},
};

class SpringSolution : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringSolution, MatchesTheEquationOfMotion) {
    const Spring s = GetParam().spring;
    // The three starts are a displacement at rest, a displacement with velocity, and a velocity
    // alone at the target.
    for (const Spring::State start : {Spring::State{1, 0}, Spring::State{-0.3, 4}, Spring::State{0, -2}}) {
        for (double t : {0.02, 0.1, 0.25, 0.6}) {
            const Spring::State exact = s.evaluate(start, t);
            const Spring::State numeric = integrate(s, start, t);
            EXPECT_NEAR(exact.displacement, numeric.displacement, 1e-7) << "t " << t;
            EXPECT_NEAR(exact.velocity, numeric.velocity, 1e-6) << "t " << t;
        }
    }
}

TEST_P(SpringSolution, StaysWithinEpsilonFromItsSettlingTimeOn) {
    const Spring s = GetParam().spring;
    for (const Spring::State start : {Spring::State{1, 0}, Spring::State{-40, 900}}) {
        for (double eps : {0.01, 0.001}) {
            const double settle = s.settlingTime(start, eps);
            ASSERT_GT(settle, 0);
            ASSERT_LT(settle, 5);
            // An underdamped spring can come within the tolerance and swing out again, so two
            // seconds after the settling time are sampled every millisecond. The tiny factor
            // allows for rounding where the displacement is just at the limit.
            for (double t = settle; t < settle + 2; t += 0.001)
                ASSERT_LE(std::abs(s.evaluate(start, t).displacement), eps * (1 + 1e-9)) << "t " << t;
            EXPECT_GT(s.settlingTime(start, eps / 10), settle);
        }
    }
}

// Test names may not contain spaces, so "swipe release" becomes "swiperelease".
INSTANTIATE_TEST_SUITE_P(NotchSprings, SpringSolution, ::testing::ValuesIn(kSprings), [](const auto& info) {
    std::string n = info.param.name;
    std::erase(n, ' ');
    return n;
});

TEST(Spring, TheNotchSpringsHaveTheirOwnResponseAndDamping) {
    EXPECT_EQ(Spring::open(), (Spring{0.38, 0.82}));
    EXPECT_EQ(Spring::close(), (Spring{0.3, 0.95}));
    EXPECT_EQ(Spring::undo(), (Spring{0.32, 0.76}));
    EXPECT_EQ(Spring::swipeRelease(), (Spring{0.32, 0.72}));
    EXPECT_EQ(Spring::cardChange(), (Spring{0.35, 0.85}));
}

TEST(Spring, TheUnderdampedOpenSpringOvershootsAndTheCloseSpringBarely) {
    // The start is 1, so passing the target gives negative values, and the lowest one negated is
    // the overshoot. It is about 0.011 for the open spring and about 0.00007 for the close spring.
    auto overshoot = [](const Spring& s) {
        double most = 0;
        for (double t = 0; t < 2; t += 0.001) most = std::min(most, s.evaluate({1, 0}, t).displacement);
        return -most;
    };
    // e^(-πζ/√(1-ζ²)) for a step from rest.
    EXPECT_NEAR(overshoot(Spring::open()), std::exp(-std::numbers::pi * 0.82 / std::sqrt(1 - 0.82 * 0.82)), 1e-4);
    EXPECT_LT(overshoot(Spring::close()), 0.001);
    // Above critical damping a start from rest never crosses the target, so the minimum keeps its
    // initial 0.
    EXPECT_EQ(overshoot({0.4, 1.6}), 0);
}

TEST(Spring, AtRestOrWithoutResponseThereIsNothingToSettle) {
    EXPECT_EQ(Spring::open().settlingTime({0, 0}, 0.001), 0);
    // Half the tolerance away with no velocity already counts as settled.
    EXPECT_EQ(Spring::open().settlingTime({0.0005, 0}, 0.001), 0);
    // With a zero response the spring is at its target at once, whatever the starting state, and
    // there is no period to divide by.
    const Spring instant{0, 0.8};
    EXPECT_EQ(instant.settlingTime(), 0);
    EXPECT_EQ(instant.evaluate({5, 3}, 0.01).displacement, 0);
    EXPECT_EQ(Spring::open().evaluate({5, 3}, 0).displacement, 5);
}

TEST(SpringAnimator, ReachesItsTargetAndSettles) {
    // Starting the clock at 100 shows that motion depends on the time since animateTo(), not on
    // the clock's reading.
    ManualClock clock(100);
    SpringAnimator a(clock, 0);
    EXPECT_TRUE(a.isSettled(0.25));
    a.animateTo(200, Spring::open());
    EXPECT_EQ(a.value(), 0);
    EXPECT_FALSE(a.isSettled(0.25));
    clock.advance(0.1);
    EXPECT_GT(a.value(), 0);
    EXPECT_LT(a.value(), 200);
    // The state is value minus target, hence -200. The 0.1 already passed comes on top, so this is
    // later than the computed settling time.
    clock.advance(Spring::open().settlingTime({-200, 0}, 0.25));
    EXPECT_TRUE(a.isSettled(0.25));
    EXPECT_NEAR(a.value(), 200, 0.25);
}

TEST(SpringAnimator, RetargetingMidFlightKeepsPositionAndVelocity) {
    ManualClock clock;
    SpringAnimator a(clock, 0);
    a.animateTo(100, Spring::open());
    clock.advance(0.08);
    const double position = a.value();
    const double velocity = a.velocity();
    ASSERT_GT(velocity, 100);

    // The new target changes the displacement the spring starts from, while position and velocity
    // must carry over without a jump.
    a.animateTo(0, Spring::close());
    EXPECT_DOUBLE_EQ(a.value(), position);
    EXPECT_DOUBLE_EQ(a.velocity(), velocity);
    clock.advance(0.005);
    EXPECT_GT(a.value(), position) << "still moving the old way for a moment";
    clock.advance(2);
    EXPECT_NEAR(a.value(), 0, 1e-3);
}

TEST(SpringAnimator, SetValueJumpsAndStops) {
    ManualClock clock;
    SpringAnimator a(clock, 0);
    a.animateTo(100, Spring::open());
    clock.advance(0.05);
    // The jump also drops the old target: a second later the value is still 30 and has not gone on
    // towards 100.
    a.setValue(30);
    EXPECT_EQ(a.value(), 30);
    EXPECT_EQ(a.velocity(), 0);
    EXPECT_TRUE(a.isSettled(0.001));
    clock.advance(1);
    EXPECT_EQ(a.value(), 30);
}

}  // namespace
