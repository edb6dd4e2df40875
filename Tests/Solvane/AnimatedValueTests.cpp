/*
 * Checks a number that moves to its target by a spring or a timed curve, or jumps there when no
 * animation applies. A test sets the target, usually inside an AnimationTransaction, then moves
 * the manual clock with at() and compares the value with the spring's own formula or with plain
 * arithmetic. The animation is chosen when setTarget() is called; later ticks only carry it on.
 */
#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Motion/AnimationTransaction.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {
struct AnimatedValueTest : ::testing::Test {
    // The clock starts away from zero, so mistaking clock time for elapsed time would show in the
    // results.
    ManualClock clock{100};
    // 200 is the starting value that the expected positions below are worked out from.
    AnimatedValue value{clock, 200, 0.05};

    // Takes the time since the start of the test, not a step: at(0.1) followed by at(0.15) moves
    // the clock by 0.05.
    void at(double seconds) {
        clock.set(100 + seconds);
        value.tick();
    }
};
}  // namespace

TEST_F(AnimatedValueTest, FollowsTheSpringOfTheTransaction) {
    const Spring open = Spring::open();
    AnimationTransaction::withAnimation(Animation::fromSpring(open), [&] { value.setTarget(720); });
    EXPECT_EQ(value.lastAnimation(), Animation::fromSpring(open));
    EXPECT_TRUE(value.isAnimating());
    for (double t : {0.05, 0.1, 0.2, 0.3}) {
        at(t);
        // The spring works on the distance from the target, so it starts at 200 - 720 = -520 at
        // rest, and the target is added back.
        EXPECT_NEAR(value.value(), 720 + open.evaluate({200 - 720, 0}, t).displacement, 1e-9) << t;
    }
    at(2);
    EXPECT_FALSE(value.isAnimating());
    // Once settled, the value is exactly the target, with no small remainder from the spring.
    EXPECT_EQ(value.value(), 720);
}

TEST_F(AnimatedValueTest, WithoutATransactionItJumps) {
    int changes = 0;
    QObject::connect(&value, &AnimatedValue::valueChanged, [&] { ++changes; });
    // With neither a transaction nor a fixed spring, the value changes inside this call, without a
    // tick and with one signal.
    value.setTarget(32);
    EXPECT_EQ(value.value(), 32);
    EXPECT_FALSE(value.isAnimating());
    EXPECT_EQ(value.lastAnimation(), std::nullopt);
    EXPECT_EQ(changes, 1);
}

TEST_F(AnimatedValueTest, RetargetKeepsPositionAndVelocity) {
    const Spring open = Spring::open(), close = Spring::close();
    AnimationTransaction::withAnimation(Animation::fromSpring(open), [&] { value.setTarget(720); });
    at(0.1);
    const double position = value.value();
    const double velocity = value.velocity();
    ASSERT_GT(velocity, 0);
    AnimationTransaction::withAnimation(Animation::fromSpring(close), [&] { value.setTarget(200); });
    EXPECT_EQ(value.value(), position);
    EXPECT_NEAR(value.velocity(), velocity, 1e-6);
    at(0.15);
    // The new spring starts at 0.1, so at 0.15 it has run for 0.05. Its start is the saved
    // position measured from the new target, 200, with the saved velocity.
    EXPECT_NEAR(value.value(), 200 + close.evaluate({position - 200, velocity}, 0.05).displacement, 1e-6);
}

TEST_F(AnimatedValueTest, SameTargetAgainChangesNothing) {
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [&] { value.setTarget(720); });
    at(0.1);
    const double position = value.value();
    value.setTarget(720);  // no transaction: would jump if it counted
    EXPECT_EQ(value.value(), position);
    EXPECT_TRUE(value.isAnimating());
    EXPECT_EQ(value.lastAnimation(), Animation::fromSpring(Spring::open()));
}

TEST_F(AnimatedValueTest, AFixedSpringWinsOverTheTransaction) {
    // Response and damping set on the value itself take precedence over the animation of the
    // surrounding transaction.
    value.setResponse(0.22);
    value.setDampingFraction(0.6);
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [&] { value.setTarget(1.15); });
    EXPECT_EQ(value.lastAnimation(), Animation::fromSpring({0.22, 0.6}));
}

TEST_F(AnimatedValueTest, EaseOutArrivesAtItsDuration) {
    AnimationTransaction::withAnimation(Animation::easeOut(0.4), [&] { value.setTarget(0); });
    at(0.1);
    // Ease-out: most of the way is covered early.
    EXPECT_LT(value.value(), 200 - 200 * 0.25);
    at(0.2);
    EXPECT_GT(value.value(), 0);
    at(0.4);
    EXPECT_EQ(value.value(), 0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimatedValueTest, ALinearCurveCoversEqualDistancesInEqualTimes) {
    AnimationTransaction::withAnimation(Animation::linear(0.45), [&] { value.setTarget(0); });
    for (double t : {0.0, 0.09, 0.225, 0.36}) {
        at(t);
        // For example, 0.09 is a fifth of 0.45, so the value has gone from 200 to 160.
        EXPECT_NEAR(value.value(), 200 * (1 - t / 0.45), 1e-9) << t;
    }
    at(0.45);
    EXPECT_EQ(value.value(), 0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimatedValueTest, ADelayedCurveHoldsStillUntilItsDelayIsOver) {
    AnimationTransaction::withAnimation(Animation::easeOut(0.3).delayed(0.2), [&] { value.setTarget(0); });
    at(0.1);
    EXPECT_EQ(value.value(), 200);
    // Waiting counts as animating, although the value has not moved yet.
    EXPECT_TRUE(value.isAnimating());
    at(0.2);
    EXPECT_EQ(value.value(), 200);
    at(0.3);
    EXPECT_LT(value.value(), 200);
    EXPECT_GT(value.value(), 0);
    // The end is delay plus duration: 0.2 + 0.3 = 0.5.
    at(0.5);
    EXPECT_EQ(value.value(), 0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimatedValueTest, AFixedSpringWithADelayStartsFromRestAtItsTime) {
    value.setResponse(0.45);
    value.setDampingFraction(0.7);
    value.setDelay(0.11);
    // No transaction is needed here, since the value's own spring and delay supply the animation.
    value.setTarget(0);
    EXPECT_EQ(value.lastAnimation(), Animation::fromSpring({0.45, 0.7}).delayed(0.11));
    at(0.1);
    EXPECT_EQ(value.value(), 200);
    EXPECT_EQ(value.velocity(), 0);
    // The first frame after the delay comes late: the spring keeps the timing it would have had.
    at(0.2);
    const Spring s{0.45, 0.7};
    // The spring has run for 0.09 by now, counted from the end of the delay and not from the late
    // frame.
    EXPECT_NEAR(value.value(), s.evaluate({200, 0}, 0.2 - 0.11).displacement, 1e-9);
    at(3);
    EXPECT_EQ(value.value(), 0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimatedValueTest, ACurveCutShortBySpringStartsTheSpringWhereTheCurveWas) {
    AnimationTransaction::withAnimation(Animation::linear(0.4), [&] { value.setTarget(0); });
    at(0.2);
    EXPECT_NEAR(value.value(), 100, 1e-9);
    // Halfway through the curve the value is 100, and the spring has to start there, not at the
    // curve's old start or end.
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [&] { value.setTarget(200); });
    EXPECT_NEAR(value.value(), 100, 1e-9);
    at(0.2 + 1e-6);
    EXPECT_NEAR(value.value(), 100, 0.01);
}
