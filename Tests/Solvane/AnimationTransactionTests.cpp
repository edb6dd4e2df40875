/*
 * Checks that an animation is current only while the change passed to withAnimation() runs. Nested
 * calls behave like a stack, and the former state returns on a normal exit as well as on an
 * exception.
 */
#include "Solvane/Motion/AnimationTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace morvelle;

TEST(AnimationTransaction, NestedChangesSeeTheInnermostAnimationAndTheOuterOneAfterwards) {
    EXPECT_FALSE(AnimationTransaction::current().has_value());
    std::optional<Animation> inner, outerAfter;
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [&] {
        // Read inside the inner change, then again after it, to show that the outer animation is
        // restored and not cleared.
        AnimationTransaction::withAnimation(Animation::easeOut(0.4), [&] { inner = AnimationTransaction::current(); });
        outerAfter = AnimationTransaction::current();
    });
    EXPECT_EQ(inner, Animation::easeOut(0.4));
    EXPECT_EQ(outerAfter, Animation::fromSpring(Spring::open()));
    EXPECT_FALSE(AnimationTransaction::current().has_value());
}

TEST(AnimationTransaction, AThrowingChangeLeavesNoAnimationBehind) {
    EXPECT_THROW(AnimationTransaction::withAnimation(Animation::fromSpring(Spring::close()),
                                                     [] { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    // A leftover animation would apply to later, unrelated changes.
    EXPECT_FALSE(AnimationTransaction::current().has_value());
}
