/*
 * Checks how scroll samples are offered to a list of registered handlers until one of them
 * accepts. Registration puts a handler at the front of the list and returns a token, dispatch
 * walks the list from the front, and unregistering works by token. Wheel input takes a longer
 * path: it is first turned into samples with phases, and each goes through the same handlers. The
 * fixture's handlers write their names into a shared list, which makes the order of calls visible.
 */
#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

using namespace morvelle;

namespace {

using Phase = ScrollSample::Phase;
const ScrollSample kSample{1, 0, Phase::changed, Phase::none, true};

class ScrollSwipeHubTest : public ::testing::Test {
protected:
    ManualRuntime runtime;
    // The hub is built from the runtime, so the runtime has to be declared first.
    ScrollSwipeHub hub{runtime};
    QStringList calls;
    ScrollSwipeHub::Handle recording(const QString& name, bool accept) {
        return [this, name, accept](const ScrollSample&) {
            calls.append(name);
            return accept;
        };
    }
};

TEST_F(ScrollSwipeHubTest, WithNoHandlersNothingIsSwallowed) {
    EXPECT_FALSE(hub.dispatch(kSample));
}

TEST_F(ScrollSwipeHubTest, TheNewestRegistrationIsAskedFirstAndTheFirstToAcceptSwallows) {
    hub.registerHandler(recording("older", true));
    hub.registerHandler(recording("newer", true));
    EXPECT_TRUE(hub.dispatch(kSample));
    EXPECT_EQ(calls, QStringList{"newer"});
    calls.clear();
    // The newest pair sits at the front. Only its callback is swapped, so the token and the
    // position stay the same while it now declines.
    hub.handlers.front().second = recording("newer", false);
    EXPECT_TRUE(hub.dispatch(kSample));
    EXPECT_EQ(calls, (QStringList{"newer", "older"}));
}

TEST_F(ScrollSwipeHubTest, UnregisterRemovesEveryPairOfTheTokenAndNothingElse) {
    const QUuid a = hub.registerHandler(recording("a", false));
    // Two pairs under one token are made by inserting into the list directly. With b registered
    // last, the list holds b, "a again" and a, and the absent and unknown tokens must leave all
    // three.
    hub.handlers.insert(hub.handlers.begin(), {a, recording("a again", false)});
    hub.registerHandler(recording("b", false));
    hub.unregister(std::nullopt);
    hub.unregister(QUuid::createUuid());
    EXPECT_EQ(hub.handlers.size(), 3u);
    hub.unregister(a);
    ASSERT_EQ(hub.handlers.size(), 1u);
    hub.dispatch(kSample);
    EXPECT_EQ(calls, QStringList{"b"});
}

TEST_F(ScrollSwipeHubTest, AHandlerAddedDuringDispatchIsFirstAskedForTheNextSample) {
    hub.registerHandler([this](const ScrollSample&) {
        calls.append("first");
        // The size check limits the addition to the first dispatch, because the second one starts
        // with two handlers. The list grows while it is being walked, and the new front entry must
        // not disturb that walk.
        if (hub.handlers.size() == 1) hub.registerHandler(recording("added", false));
        return false;
    });
    hub.dispatch(kSample);
    EXPECT_EQ(calls, QStringList{"first"});
    calls.clear();
    hub.dispatch(kSample);
    EXPECT_EQ(calls, (QStringList{"added", "first"}));
}

TEST_F(ScrollSwipeHubTest, AWheelEventIsSwallowedWhenItsLastSampleIs) {
    // A vertical stroke: the began is swallowed, the change carrying the deltas is not.
    hub.registerHandler([](const ScrollSample& s) { return s.phase == Phase::began; });
    const platform::ScrollPhaseSynthesizer::Input stroke{
        platform::ScrollPhaseSynthesizer::Source::touchpad, {}, QPointF(0, 80), Qt::NoScrollPhase};
    EXPECT_FALSE(hub.dispatchWheel(stroke));
}

TEST_F(ScrollSwipeHubTest, TheSynthesizedEndReachesTheHandlers) {
    std::vector<Phase> seen;
    hub.registerHandler([&](const ScrollSample& s) {
        seen.push_back(s.phase);
        return true;
    });
    hub.dispatchWheel({platform::ScrollPhaseSynthesizer::Source::touchpad, {}, QPointF(40, 0), Qt::NoScrollPhase});
    // The input carries no scroll phase, so nothing in it marks the end of the stroke. Moving the
    // manual runtime forward lets the end be produced without real waiting.
    runtime.advance(1);
    EXPECT_EQ(seen, (std::vector{Phase::began, Phase::changed, Phase::ended}));
}

TEST_F(ScrollSwipeHubTest, EnsureMonitorInstallsOnce) {
    hub.ensureMonitor();
    hub.ensureMonitor();
    EXPECT_TRUE(hub.hasMonitor());
}

}  // namespace
