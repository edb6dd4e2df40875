/*
 * Checks the state machine that decides whether a scroll is a sideways swipe or a vertical scroll.
 * A began sample opens the gesture, changed samples add up until one direction wins, and ended
 * closes it, handing over the distance if a swipe was being followed. Each sample's outcome also
 * says whether it is swallowed or passed on to whatever lies underneath. The helpers build samples
 * for the separate phases, with momentum carried in a field of its own.
 */
#include "Solvane/Cards/SwipeRecognizer.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

using Phase = ScrollSample::Phase;

ScrollSample began() {
    return {0, 0, Phase::began, Phase::none, true};
}
ScrollSample changed(double dx, double dy) {
    return {dx, dy, Phase::changed, Phase::none, true};
}
ScrollSample ended() {
    return {0, 0, Phase::ended, Phase::none, true};
}
ScrollSample momentum() {
    return {3, 0, Phase::none, Phase::changed, true};
}

struct StartCase {
    const char* name;
    double dx, dy;
    bool active, rejected, swallowed;
};

// The thresholds are strict: exactly 4 across, or a lead of exactly 3, or a vertical excess of
// exactly 10, decides nothing yet.
const StartCase kStarts[] = {
    {"5 across, 1.5 down starts", 5, 1.5, true, false, true},
    {"5 across, 2 down waits", 5, 2, false, false, true},
    {"4 across waits", 4, 0, false, false, true},
    {"11 down rejects", 0, 11, false, true, false},
    {"3 across, 10 down waits", 3, 10, false, false, true},
    {"-5 across starts leftward", -5, 1, true, false, true},
};

class SwipeStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(SwipeStarts, FirstChangeDecides) {
    const StartCase c = GetParam();
    SwipeRecognizer r;
    EXPECT_TRUE(r.handle(began()).swallow);
    // With 5 across and 1.5 down, 5 exceeds 4 and the lead of 3.5 exceeds 3, so the swipe starts.
    // With 2 down the lead is exactly 3 and the sample is held back, still swallowed. With 11 down
    // and nothing across, the excess of 11 exceeds 10 and the gesture is rejected.
    EXPECT_EQ(r.handle(changed(c.dx, c.dy)).swallow, c.swallowed);
    EXPECT_EQ(r.active(), c.active);
    EXPECT_EQ(r.rejected(), c.rejected);
    if (c.active) {
        EXPECT_EQ(r.swipeX(), c.dx);
    }
}

// The case names contain commas, spaces and signs that test names do not allow, so the index is
// used.
INSTANTIATE_TEST_SUITE_P(Thresholds, SwipeStarts, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(SwipeRecognizer, AnUndecidedSwipeJumpsToTheWholeDistanceWhenItStarts) {
    SwipeRecognizer r;
    r.handle(began());
    EXPECT_TRUE(r.handle(changed(4, 0)).swallow);
    EXPECT_FALSE(r.active());
    // The earlier 4 counts too: 4 + 1 = 5 passes the threshold, and the swipe begins at 5, not at
    // 1.
    r.handle(changed(1, 0));
    EXPECT_TRUE(r.active());
    EXPECT_EQ(r.swipeX(), 5);
    // Once the swipe is followed, the 30 down can no longer reject it, and only the horizontal
    // part is added: 5 + 66 = 71.
    r.handle(changed(66, 30));
    EXPECT_EQ(r.swipeX(), 71);
    const auto out = r.handle(ended());
    EXPECT_TRUE(out.swallow);
    ASSERT_TRUE(out.released);
    EXPECT_EQ(*out.released, 71);
    EXPECT_FALSE(r.active());
}

TEST(SwipeRecognizer, AVerticalScrollPassesOnFromTheRejectingChangeButItsEndIsSwallowed) {
    SwipeRecognizer r;
    r.handle(began());
    EXPECT_TRUE(r.handle(changed(0, 6)).swallow);
    // The sum decides: 6 waits, while 6 + 6 = 12 exceeds 10 and rejects.
    EXPECT_FALSE(r.handle(changed(0, 6)).swallow);
    // By the totals, 20 across against 12 down would start a swipe, but a rejection holds until
    // the gesture ends.
    EXPECT_FALSE(r.handle(changed(20, 0)).swallow);
    EXPECT_FALSE(r.handle(momentum()).swallow);
    const auto out = r.handle(ended());
    EXPECT_TRUE(out.swallow);
    EXPECT_FALSE(out.released);
    EXPECT_FALSE(r.rejected());
}

TEST(SwipeRecognizer, MomentumIsSwallowedOnlyWhileFollowing) {
    SwipeRecognizer r;
    EXPECT_FALSE(r.handle(momentum()).swallow);
    r.handle(began());
    r.handle(changed(10, 0));
    EXPECT_TRUE(r.handle(momentum()).swallow);
    r.handle(ended());
    EXPECT_FALSE(r.handle(momentum()).swallow);
}

TEST(SwipeRecognizer, ANotchedWheelPassesOnAndOtherPhaselessSamplesAreSwallowed) {
    SwipeRecognizer r;
    // The last member is false for a notched wheel, which passes on while idle. The same kind of
    // sample with true is swallowed.
    EXPECT_FALSE(r.handle({0, -15, Phase::none, Phase::none, false}).swallow);
    EXPECT_TRUE(r.handle({0, -2, Phase::none, Phase::none, true}).swallow);
    EXPECT_TRUE(r.handle({0, 0, Phase::stationary, Phase::none, true}).swallow);
    EXPECT_TRUE(r.handle({0, 0, Phase::mayBegin, Phase::none, true}).swallow);
}

TEST(SwipeRecognizer, WhileASwipeIsFollowedEvenANotchedWheelIsSwallowed) {
    SwipeRecognizer r;
    r.handle(began());
    r.handle(changed(10, 0));
    EXPECT_TRUE(r.handle({0, -15, Phase::none, Phase::none, false}).swallow);
    // The wheel sample is swallowed without moving the swipe.
    EXPECT_EQ(r.swipeX(), 10);
    r.handle(ended());
    EXPECT_FALSE(r.handle({0, -15, Phase::none, Phase::none, false}).swallow);
}

TEST(SwipeRecognizer, LeavingTheRowStopsFollowingWithoutARelease) {
    SwipeRecognizer r;
    r.handle(began());
    r.handle(changed(30, 0));
    r.stopFollowing();
    EXPECT_EQ(r.swipeX(), 0);
    // The end finds no swipe being followed, so no distance is released even though 30 had been
    // reached.
    EXPECT_FALSE(r.handle(ended()).released);
}

}  // namespace
