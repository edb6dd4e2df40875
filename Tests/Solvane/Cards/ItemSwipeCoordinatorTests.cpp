/*
 * Drives the sideways swipe over a brief's hovered bullet: right toggles its PRIO flag, left
 * clears it and, once cleared, hides it. Most tests pass ScrollSamples straight to handle(), whose
 * result says whether the sample is swallowed or passes on to the scroll view; the last test sends
 * wheel events through the hub on the runtime's own clock. A gesture runs hover, began, changed,
 * ended: distances add up until the direction is decided, the bullet then follows the sum, and the
 * release compares it with 70. The outcome is read back from a real flag store and from the undo
 * stack.
 */
#include "Solvane/Cards/ItemSwipeCoordinator.h"

#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Support/CardFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

using Phase = ScrollSample::Phase;
using Input = platform::ScrollPhaseSynthesizer::Input;
using Source = platform::ScrollPhaseSynthesizer::Source;

// The values are the distances in x and y, the phase of the fingers, the phase of the momentum,
// and whether the sample comes from a touchpad.
ScrollSample began() {
    return {0, 0, Phase::began, Phase::none, true};
}
ScrollSample changed(double dx, double dy = 0) {
    return {dx, dy, Phase::changed, Phase::none, true};
}
ScrollSample ended() {
    return {0, 0, Phase::ended, Phase::none, true};
}
// Momentum has no finger phase, which is what sets it apart from a changed() sample of the same
// distance.
ScrollSample momentum(double dx = 4) {
    return {dx, 0, Phase::none, Phase::changed, true};
}
// Both phases are none, as in a phase-less touchpad sample, so the last value alone marks this one
// as a notched wheel.
ScrollSample notch(double dy = -15) {
    return {0, dy, Phase::none, Phase::none, false};
}

const QString kMarkdown = QStringLiteral("**Ship** the notch build");

class ItemSwipeCoordinatorTest : public test::CardFixture {
protected:
    // Real stores are needed because the tests read flags back and the hub test looks into the
    // written files. The coordinator gets plain pointers and owns neither the store nor the undo
    // stack.
    ItemSwipeCoordinatorTest() : CardFixture(Stores::real) {
        swipe.setFlags(&flags());
        swipe.setUndo(&undo);
    }
    // A swipe over the hovered bullet: began, the distances, ended.
    void swipeBy(std::initializer_list<double> dxs) {
        swipe.handle(began());
        for (double dx : dxs) swipe.handle(changed(dx));
        swipe.handle(ended());
        runtime.runUntilIdle();
    }
    // The coordinator is told the key and the markdown here, before any sample arrives; handle()
    // itself names no bullet.
    void hover() { swipe.pointerEntered(item.id, item.markdown); }

    // The order of these members matters: swipe is built on hub, so hub has to be constructed
    // first and destroyed last.
    ScrollSwipeHub hub{runtime};
    ItemSwipeCoordinator swipe{hub};
    BriefingItem item{kMarkdown};
};

// changes are the x and y distances in order; active and swipeX are what the coordinator must
// report after the last one. Starting takes more than 4 sideways, and X must outweigh Y clearly:
// at X 5 a Y of 1.5 starts the swipe and a Y of 2 does not. Until then swipeX stays 0.
struct StartCase {
    const char* name;
    QList<std::pair<double, double>> changes;
    bool active;
    double swipeX;
};

// Summed distances, compared strictly.
const StartCase kStarts[] = {
    {"X 5 and Y 1.5 start a swipe", {{5, 1.5}}, true, 5},
    {"X 5 and Y 2 wait", {{5, 2}}, false, 0},
    {"X 4 waits", {{4, 0}}, false, 0},
    {"the start jumps to the whole sum", {{3, 0}, {3, 0}}, true, 6},
    {"leftward", {{-2, 0}, {-3, 1}}, true, -5},
};

class BulletSwipeStarts : public ItemSwipeCoordinatorTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(BulletSwipeStarts, OverTheHoveredBullet) {
    hover();
    EXPECT_TRUE(swipe.handle(began()));
    // Changes are swallowed while the direction is still open, so the brief does not scroll under
    // a swipe that is about to start.
    for (const auto& [dx, dy] : GetParam().changes) EXPECT_TRUE(swipe.handle(changed(dx, dy)));
    EXPECT_EQ(swipe.active(), GetParam().active);
    EXPECT_EQ(swipe.swipeX(), GetParam().swipeX);
}

// The case names are free text, while a parameter name in GoogleTest may hold just letters, digits
// and underscores, hence caseName.
INSTANTIATE_TEST_SUITE_P(Thresholds, BulletSwipeStarts, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return test::caseName(info.param.name); });

// The two "before" flags are set up ahead of the swipe; prio, cleared and hidden are expected
// after it, with the number of undo steps it leaves.
struct ReleaseCase {
    const char* name;
    double x;
    bool prioBefore, clearedBefore;
    bool prio, cleared, hidden;
    int undoEntries;
};

// The limit is strict: 70 and -70 do nothing, 70.5 and -70.5 act. Right toggles PRIO and leaves no
// undo entry. Left moves the bullet one stage on, from open to cleared or from cleared to hidden,
// with one entry for the step; a hidden bullet still counts as cleared.
const ReleaseCase kReleases[] = {
    {"70 does nothing", 70, false, false, false, false, false, 0},
    {"-70 does nothing", -70, false, false, false, false, false, 0},
    {"70.5 flags PRIO", 70.5, false, false, true, false, false, 0},
    {"70.5 on a PRIO bullet unflags it without undo", 70.5, true, false, false, false, false, 0},
    {"-70.5 clears", -70.5, false, false, false, true, false, 1},
    {"-70.5 on a PRIO bullet clears and drops the flag", -70.5, true, false, false, true, false, 1},
    {"-70.5 on a cleared bullet hides it", -70.5, false, true, false, true, true, 1},
};

class BulletSwipeReleases : public ItemSwipeCoordinatorTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(BulletSwipeReleases, CommitBeyond70EitherWay) {
    const ReleaseCase c = GetParam();
    // The starting state is set on the store directly, which adds no undo entry, so the count at
    // the end belongs to the swipe alone.
    if (c.prioBefore) flags().togglePrio(item);
    if (c.clearedBefore) flags().toggleCleared(item);
    hover();
    swipeBy({c.x});
    EXPECT_EQ(flags().isPrio(item.id), c.prio);
    EXPECT_EQ(flags().isCleared(item.id), c.cleared);
    EXPECT_EQ(flags().isHidden(item.id), c.hidden);
    EXPECT_EQ(swipe.swipeX(), 0);
    EXPECT_FALSE(swipe.active());
    // undo() returns false once nothing is left, so the loop counts the entries. It also reverts
    // them, which is why the flags are checked first.
    int entries = 0;
    while (undo.undo()) ++entries;
    EXPECT_EQ(entries, c.undoEntries);
}

INSTANTIATE_TEST_SUITE_P(Commits, BulletSwipeReleases, ::testing::ValuesIn(kReleases),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(ItemSwipeCoordinatorTest, UndoOfALeftSwipe) {
    hover();
    // A PRIO bullet swiped left comes back uncleared, but without its flag.
    flags().togglePrio(item);
    swipeBy({-80});
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(flags().isCleared(item.id));
    EXPECT_FALSE(flags().isPrio(item.id));
    // A cleared bullet swiped left is hidden; undo shows it again, still cleared.
    flags().toggleCleared(item);
    // The first undo left the bullet open, so this swipe starts from the clearing done directly
    // above and takes it on to hidden.
    swipeBy({-80});
    EXPECT_TRUE(flags().isHidden(item.id));
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(flags().isHidden(item.id));
    EXPECT_TRUE(flags().isCleared(item.id));
}

TEST_F(ItemSwipeCoordinatorTest, TheCommitRunsInsideTheReleaseSpring) {
    hover();
    std::vector<std::optional<Animation>> seen;
    QObject::connect(&swipe, &ItemSwipeCoordinator::swipeXChanged, &swipe,
                     [&] { seen.push_back(AnimationTransaction::current()); });
    QObject::connect(&flags(), &ItemFlagStore::prioChanged, &swipe,
                     [&] { seen.push_back(AnimationTransaction::current()); });
    swipe.handle(began());
    // 30 starts the swipe and 50 brings it to 80, past the limit of 70. That makes four signals:
    // two while following, then the flag change and the return to 0, whose order the test leaves
    // open.
    swipe.handle(changed(30));
    swipe.handle(changed(50));
    swipe.handle(ended());
    // Following: no animation; the flag change and the spring back: the release spring.
    const Animation release = Animation::fromSpring(Spring::swipeRelease());
    // A wrong count ends the test here, before the indexing below can run past the end.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::nullopt);
    EXPECT_EQ(seen[1], std::nullopt);
    EXPECT_EQ(seen[2], release);
    EXPECT_EQ(seen[3], release);
}

TEST_F(ItemSwipeCoordinatorTest, WithoutAHoveredBulletEverythingPassesOn) {
    // Not even began is taken, so the scroll view gets the gesture from its first sample on.
    for (const ScrollSample& s : {began(), changed(20), momentum(), notch(), ended()}) EXPECT_FALSE(swipe.handle(s));
}

TEST_F(ItemSwipeCoordinatorTest, AVerticalScrollOverABulletPassesOnOnceRejected) {
    hover();
    EXPECT_TRUE(swipe.handle(began()));
    // The sums are now X 1 and Y 6. A scroll is rejected once Y exceeds X + 10, here 11, and until
    // then its samples are held back.
    EXPECT_TRUE(swipe.handle(changed(1, 6)));
    EXPECT_TRUE(swipe.handle(changed(0, 5)));   // Y 11 is exactly X + 10: not yet
    EXPECT_FALSE(swipe.handle(changed(0, 1)));  // 12 > 11
    EXPECT_TRUE(swipe.rejected());
    // Rejection lasts for the rest of the gesture: the sums are now X 31 and Y 12, yet no swipe
    // starts.
    EXPECT_FALSE(swipe.handle(changed(30, 0)));
    EXPECT_FALSE(swipe.handle(momentum()));
    // The release is swallowed all the same, though the changes before it passed on.
    EXPECT_TRUE(swipe.handle(ended()));
    EXPECT_EQ(flags().prio().size(), 0);
}

TEST_F(ItemSwipeCoordinatorTest, MomentumIsSwallowedWhileFollowingAndPassesAfterTheRelease) {
    hover();
    swipe.handle(began());
    swipe.handle(changed(20));
    // The momentum's distance of 4 is swallowed but not added, so swipeX stays at 20 and the 60
    // below makes 80, enough to flag.
    EXPECT_TRUE(swipe.handle(momentum()));
    EXPECT_EQ(swipe.swipeX(), 20);
    swipe.handle(changed(60));
    EXPECT_TRUE(swipe.handle(ended()));
    EXPECT_FALSE(swipe.handle(momentum()));
    EXPECT_TRUE(flags().isPrio(item.id));
}

TEST_F(ItemSwipeCoordinatorTest, PhaselessSamples) {
    hover();
    // A notched mouse wheel over a bullet scrolls the brief.
    EXPECT_FALSE(swipe.handle(notch()));
    // Phase-less touchpad samples, stationary and may-begin ones are swallowed...
    EXPECT_TRUE(swipe.handle({0, 2, Phase::none, Phase::none, true}));
    EXPECT_TRUE(swipe.handle({0, 0, Phase::stationary, Phase::none, true}));
    EXPECT_TRUE(swipe.handle({0, 0, Phase::mayBegin, Phase::none, true}));
    // ...and while a swipe is followed a phase-less sample of any kind stays with it.
    swipe.handle(began());
    swipe.handle(changed(20));
    // The wheel step is vertical and leaves swipeX alone; passing it on would scroll the brief in
    // the middle of a swipe.
    EXPECT_TRUE(swipe.handle(notch()));
    EXPECT_EQ(swipe.swipeX(), 20);
}

TEST_F(ItemSwipeCoordinatorTest, LeavingTheBulletDropsTheSwipe) {
    hover();
    swipe.handle(began());
    swipe.handle(changed(90));
    EXPECT_EQ(swipe.swipeX(), 90);
    // Connected after the bullet has reached 90, so what it records is the animation of the way
    // back and not of the following.
    std::optional<Animation> springBack;
    QObject::connect(&swipe, &ItemSwipeCoordinator::swipeXChanged, &swipe,
                     [&] { springBack = AnimationTransaction::current(); });
    // Leaving another bullet changes nothing.
    swipe.pointerExited(QStringLiteral("another-bullet"));
    EXPECT_EQ(swipe.swipeX(), 90);
    swipe.pointerExited(item.id);
    EXPECT_FALSE(swipe.hasHoveredItem());
    EXPECT_FALSE(swipe.active());
    EXPECT_EQ(swipe.swipeX(), 0);
    EXPECT_EQ(springBack, Animation::fromSpring(Spring{0.28, 0.7}));
    // The bullet is no longer hovered, so the release passes on and the 90 reached before flags
    // nothing.
    EXPECT_FALSE(swipe.handle(ended()));
    EXPECT_FALSE(flags().isPrio(item.id));
}

// 100 would flag the bullet if there were a store. Without one the commit is skipped, but the
// distance must still go back to 0. flags() reads the fixture's own store, which the coordinator
// no longer knows.
TEST_F(ItemSwipeCoordinatorTest, WithoutAFlagStoreAReleaseOnlySpringsBack) {
    swipe.setFlags(nullptr);
    hover();
    swipeBy({100});
    EXPECT_EQ(swipe.swipeX(), 0);
    EXPECT_FALSE(flags().isPrio(item.id));
}

TEST_F(ItemSwipeCoordinatorTest, InstallRegistersOnceAndAfterUninstallUnderANewToken) {
    swipe.install();
    // A repeated install must not add a second handler, or the hub would hold the same coordinator
    // twice.
    swipe.install();
    hover();  // hovering installs too
    ASSERT_EQ(hub.handlers.size(), 1u);
    const QUuid first = *swipe.token();
    EXPECT_EQ(hub.handlers.front().first, first);
    swipe.uninstall();
    EXPECT_TRUE(hub.handlers.empty());
    // An empty token means that no handler is registered, so a later install registers afresh
    // under a new one.
    EXPECT_FALSE(swipe.token());
    swipe.install();
    ASSERT_EQ(hub.handlers.size(), 1u);
    EXPECT_NE(*swipe.token(), first);
}

TEST_F(ItemSwipeCoordinatorTest, AHandlerLeftBehindByAGoneCoordinatorPassesEverythingOn) {
    auto gone = std::make_unique<ItemSwipeCoordinator>(hub);
    // Entering the bullet registers the handler and puts the coordinator in a state in which it
    // would swallow began().
    gone->pointerEntered(item.id, item.markdown);
    gone.reset();
    ASSERT_EQ(hub.handlers.size(), 1u);
    // The handler is still in the hub after its coordinator is destroyed, so it has to notice that
    // and return false instead of reaching into freed memory.
    EXPECT_FALSE(hub.dispatch(began()));
}

// The coordinator on the hub and its phase synthesizer, fed wheel events as X11 delivers a touchpad
// (no phases): the quiet gap after the last one is the release, and the flag lands in the folder's files.
TEST_F(ItemSwipeCoordinatorTest, ATouchpadSwipeThroughTheHubFlagsTheBulletInTheStoreFiles) {
    hover();
    const auto stroke = [&](double dx, double dy) {
        // The event carries eight times the wanted distance: a stroke of 10 sends 80 and moves the
        // bullet by 10.
        return hub.dispatchWheel(Input{Source::touchpad, {}, QPointF(dx * 8, dy * 8), Qt::NoScrollPhase});
    };
    EXPECT_TRUE(stroke(3, 0.5));  // began, then the change: undecided
    EXPECT_FALSE(swipe.active());
    // Strokes 16 ms apart stay within the quiet gap and so form one gesture. The sum goes from 3
    // to 13, which starts the swipe, and ends at 3 + 8 * 10 = 83.
    for (int i = 0; i < 8; ++i) {
        runtime.advance(0.016);
        EXPECT_TRUE(stroke(10, 0.5));
    }
    EXPECT_TRUE(swipe.active());
    EXPECT_EQ(swipe.swipeX(), 83);
    // Time alone marks the release here: 10 ms short of the gap nothing is committed, and the next
    // 20 ms go past it.
    runtime.advance(platform::ScrollPhaseSynthesizer::kQuietGap - 0.01);
    EXPECT_FALSE(flags().isPrio(item.id));
    runtime.advance(0.02);
    EXPECT_TRUE(flags().isPrio(item.id));
    EXPECT_EQ(swipe.swipeX(), 0);
    const QJsonObject stored = file(QStringLiteral("itemflags.json"));
    // The flag is stored under the bullet's key, with the text freed of its bold marks.
    EXPECT_EQ(stored.value(QStringLiteral("prio")).toObject().value(item.id).toString(),
              QStringLiteral("Ship the notch build"));
    const QJsonArray prio = file(QStringLiteral("feedback.json")).value(QStringLiteral("prio")).toArray();
    // One entry shows that the swipe was committed once; the distance has to count once for the
    // gesture, not for each stroke past 70.
    ASSERT_EQ(prio.size(), 1);
    EXPECT_TRUE(
        prio.at(0).toObject().value(QStringLiteral("text")).toString().contains(QStringLiteral("Ship the notch")));

    // A notched wheel over the same bullet passes through the hub to the scroll view.
    EXPECT_FALSE(hub.dispatchWheel(Input{Source::mouse, {}, QPointF(0, -120), Qt::NoScrollPhase}));
    // A vertical touchpad scroll too, from the change that rejects it.
    runtime.advance(1);
    // The second of silence ended the gesture before, so the sums start again at 0. Y 6 is still
    // undecided and swallowed; Y 14 is more than X + 10 and passes on.
    EXPECT_TRUE(stroke(0, 6));
    EXPECT_FALSE(stroke(0, 8));
    runtime.advance(1);
    // The rejected scroll also ends by silence and commits nothing, so the flag from the swipe is
    // still the single one.
    EXPECT_EQ(flags().prio().size(), 1);
}

}  // namespace
