/*
 * Feeds wheel input to a ScrollPhaseSynthesizer and moves a ManualRuntime's clock by hand to see
 * when gestures open and close. Samples come back by two routes: feed returns those the input
 * causes at once, while the end that follows a quiet gap, or a cancel, goes to the callback and
 * collects in ended.
 */
#include "Platform/Input/ScrollPhaseSynthesizer.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

using Phase = ScrollSample::Phase;
using Source = ScrollPhaseSynthesizer::Source;

ScrollPhaseSynthesizer::Input touchpad(double dx, double dy) {
    // Angle deltas hold eight units for each unit of scroll reported, so touchpad(3, 1) sends (24,
    // 8) and is read back as dx 3, dy 1.
    return {Source::touchpad, {}, QPointF(dx * 8, dy * 8), Qt::NoScrollPhase};
}
ScrollPhaseSynthesizer::Input notch(int notches) {
    return {Source::mouse, {}, QPointF(0, notches * 120), Qt::NoScrollPhase};
}

class ScrollPhaseSynthesizerTest : public ::testing::Test {
protected:
    std::vector<Phase> phasesOf(const std::vector<ScrollSample>& samples) {
        std::vector<Phase> out;
        for (const auto& s : samples) out.push_back(s.phase);
        return out;
    }
    // Declared before synth, which is built on runtime and whose callback writes to ended; both
    // must outlive it.
    ManualRuntime runtime;
    std::vector<ScrollSample> ended;
    ScrollPhaseSynthesizer synth{runtime, [this](const ScrollSample& s) { ended.push_back(s); }};
};

TEST_F(ScrollPhaseSynthesizerTest, ATouchpadBurstIsOneGestureEndedAfterTheQuietGap) {
    const auto first = synth.feed(touchpad(3, 1));
    EXPECT_EQ(phasesOf(first), (std::vector{Phase::began, Phase::changed}));
    EXPECT_EQ(first[1].dx, 3);
    EXPECT_EQ(first[1].dy, 1);
    for (int i = 0; i < 5; ++i) {
        runtime.advance(0.016);
        EXPECT_EQ(phasesOf(synth.feed(touchpad(2, 0))), (std::vector{Phase::changed}));
    }
    // Measured from the last of the five inputs, not from the first: one millisecond short of the
    // gap nothing has ended, one past it the gesture has.
    runtime.advance(ScrollPhaseSynthesizer::kQuietGap - 0.001);
    EXPECT_TRUE(ended.empty());
    runtime.advance(0.002);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].phase, Phase::ended);
    EXPECT_FALSE(synth.inGesture());
}

TEST_F(ScrollPhaseSynthesizerTest, APauseLongerThanTheGapStartsANewGesture) {
    synth.feed(touchpad(5, 0));
    runtime.advance(0.4);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(phasesOf(synth.feed(touchpad(5, 0))), (std::vector{Phase::began, Phase::changed}));
}

TEST_F(ScrollPhaseSynthesizerTest, ANotchedWheelStaysPhaseless) {
    const auto samples = synth.feed(notch(-1));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].phase, Phase::none);
    EXPECT_FALSE(samples[0].touchpad);
    // One notch is 120 units, and 120 / 8 gives 15.
    EXPECT_EQ(samples[0].dy, -15);
    runtime.advance(1);
    EXPECT_TRUE(ended.empty());
}

TEST_F(ScrollPhaseSynthesizerTest, AnUnknownDeviceIsATouchpadWhenItsDeltasAreNotWholeNotches) {
    struct Case {
        ScrollPhaseSynthesizer::Input input;
        bool touchpad;
    };
    // 240 is two whole notches, so a mouse; 56 is not a multiple of 120, so a touchpad. In the
    // third case 120 would pass for a notch, but the pixel delta settles it as a touchpad.
    const Case cases[] = {
        {{Source::unknown, {}, QPointF(0, 240), Qt::NoScrollPhase}, false},
        {{Source::unknown, {}, QPointF(0, 56), Qt::NoScrollPhase}, true},
        {{Source::unknown, QPointF(0, 3), QPointF(0, 120), Qt::NoScrollPhase}, true},
        {{Source::mouse, {}, QPointF(-120, 0), Qt::NoScrollPhase}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollPhaseSynthesizer::isTouchpad(c.input), c.touchpad);
}

TEST_F(ScrollPhaseSynthesizerTest, PhasesThePlatformReportsAreKept) {
    auto one = [&](Qt::ScrollPhase p) { return synth.feed({Source::touchpad, QPointF(1, 0), {}, p}).at(0); };
    EXPECT_EQ(one(Qt::ScrollBegin).phase, Phase::began);
    EXPECT_EQ(one(Qt::ScrollUpdate).phase, Phase::changed);
    EXPECT_EQ(one(Qt::ScrollEnd).phase, Phase::ended);
    EXPECT_EQ(one(Qt::ScrollMomentum).momentumPhase, Phase::changed);
    // The platform has already ended this gesture, so the quiet gap must not add an end of its
    // own.
    runtime.advance(1);
    EXPECT_TRUE(ended.empty());
}

TEST_F(ScrollPhaseSynthesizerTest, CancelEndsAnOpenGestureOnce) {
    synth.feed(touchpad(5, 0));
    synth.cancel();
    synth.cancel();
    // Letting the gap pass after a cancel shows that no ended sample follows the cancelled one.
    runtime.advance(1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].phase, Phase::cancelled);
}

}  // namespace
