/*
 * Checks how an element fades in and out along a spring on a clock set by hand. Only a change of
 * presence starts motion, and a new value merely replaces the held one. Progress moves on when the
 * clock is set and the presence is ticked, so tests go through at().
 */
#include "Solvane/Motion/Presence.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {
struct PresenceTest : ::testing::Test {
    ManualClock clock{1000};
    Presence presence{clock, false};
    // Takes seconds since the start, not a step from the last call.
    void at(double seconds) {
        clock.set(1000 + seconds);
        presence.tick();
    }
};
}  // namespace

TEST_F(PresenceTest, ComesAndGoesAlongItsSpringAndOnlyOnPresence) {
    presence.setPresent(true);
    EXPECT_TRUE(presence.shown());
    EXPECT_TRUE(presence.isAnimating());
    const Spring spring = Spring::cardChange();
    at(0.1);
    // The spring measures distance from its target 1, so starting at progress 0 is a displacement
    // of -1.
    EXPECT_NEAR(presence.progress(), 1 + spring.evaluate({-1, 0}, 0.1).displacement, 1e-9);
    at(3);
    EXPECT_EQ(presence.progress(), 1);
    EXPECT_FALSE(presence.isAnimating());

    // A new value in place of the old one moves nothing.
    presence.setValue(QStringLiteral("Design review"));
    presence.setValue(QStringLiteral("Standup"));
    EXPECT_FALSE(presence.isAnimating());
    EXPECT_EQ(presence.heldValue(), QVariant(QStringLiteral("Standup")));

    // Going away, it keeps what it showed until it is gone.
    presence.setPresent(false);
    presence.setValue(QVariant());
    EXPECT_EQ(presence.heldValue(), QVariant(QStringLiteral("Standup")));
    // A tenth of a second after leaving began at 3.
    at(3.1);
    EXPECT_TRUE(presence.shown());
    EXPECT_GT(presence.progress(), 0);
    at(6);
    EXPECT_EQ(presence.progress(), 0);
    EXPECT_FALSE(presence.shown());
    EXPECT_EQ(presence.opacity(), 0);
}

TEST_F(PresenceTest, AReversalMidFlightKeepsItsVelocity) {
    presence.setPresent(true);
    at(0.08);
    const double velocity = presence.velocity();
    ASSERT_GT(velocity, 0);
    presence.setPresent(false);
    // Still moving in, now braking toward 0 instead of jumping back.
    EXPECT_NEAR(presence.velocity(), velocity, 1e-9);
    at(0.09);
    EXPECT_GT(presence.progress(), 0);
}

TEST_F(PresenceTest, MadeInQmlItStartsWhereItIsUnanimated) {
    Presence made(clock, false);
    // Setting presence between these two calls is the initial state, so it lands at 1 without a
    // run.
    made.classBegin();
    made.setPresent(true);
    made.componentComplete();
    EXPECT_EQ(made.progress(), 1);
    EXPECT_FALSE(made.isAnimating());
    EXPECT_TRUE(made.shown());
}
