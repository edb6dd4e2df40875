/*
 * Checks the state behind the notch's root view: pure functions for height, veil and wash, and a
 * live NotchRootState wired to a view model, a theme store and a hand-driven clock. Changes to the
 * view model made inside an animation transaction reach the state, which moves its animated values
 * with that spring. Time passes only through the runtime, and tick() then samples the values, so
 * tests advance first and tick afterwards. Values that are compared exactly are read after
 * settle().
 */
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace morvelle;

namespace {

using Inputs = NotchRootState::HeightInputs;

// Fixed metrics, so expected numbers don't depend on a screen: closed body 200 x 32, open body 720
// wide, panel 780 wide. The side margin of an open body is therefore (780 - 720) / 2 = 30.
NotchMetrics panelMetrics() {
    NotchMetrics m;
    m.notchSize = {200, 32};
    m.cardWidth = 720;
    m.maxCardHeight = 918;
    m.panelSize = {780, 32 + 918 + 24};
    return m;
}

void expectStops(const QList<OpacityStop>& got, const QList<OpacityStop>& want) {
    // The size must stop the helper on a mismatch, because the loop indexes both lists.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].opacity, want[i].opacity, 1e-9) << "stop " << i;
        EXPECT_NEAR(got[i].location, want[i].location, 1e-9) << "stop " << i;
    }
}

// Member order matters: the runtime comes before the calendar and centre built on it, the defaults
// before the theme store, and the state last, because it refers to the view model and must be
// destroyed before it.
struct NotchRootStateTest : ::testing::Test {
    NotchRootStateTest() : themes(defaults), calendar(runtime.main()), center(&runtime) {
        vm = std::make_unique<NotchViewModel>(world.services(&calendar), runtime, center);
        NotchRootState::Actions actions;
        actions.showSettings = [this] { ++settingsShown; };
        // Reads the folder when called, so a test may change world.folder after the state was
        // built.
        actions.currentDirectory = [this] { return world.folder; };
        actions.openUrl = [this](const QUrl& url) { opened.append(url); };
        actions.quit = [this] { ++quits; };
        state = std::make_unique<NotchRootState>(*vm, themes, panelMetrics(), std::move(actions), runtime);
    }

    void open() {
        // The spring has to be current while expanded changes; the state takes it from the
        // transaction for its own values.
        AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [&] { vm->setExpanded(true); });
    }
    void close() {
        AnimationTransaction::withAnimation(Animation::fromSpring(Spring::close()), [&] { vm->setExpanded(false); });
    }
    void settle() {
        // Three seconds outlast the springs used here and the 0.34 s delay before the body hides.
        // Without the tick the values would not be sampled at the new time.
        runtime.advance(3);
        state->tick();
    }

    ManualRuntime runtime{1000};
    platform::InMemoryUserDefaults defaults;
    ThemeStore themes;
    FakeNotchCalendar calendar;
    LocalNotificationCenter center;
    FakeNotchWorld world;
    std::unique_ptr<NotchViewModel> vm;
    std::unique_ptr<NotchRootState> state;
    int settingsShown = 0;
    int quits = 0;
    QList<QUrl> opened;
};

}  // namespace

TEST(NotchRootStateHeight, Table) {
    struct Case {
        const char* name;
        Inputs in;
        double height;
    };
    auto in = [](int todos, bool sections, double measured, bool meeting, bool track, double cap = 918,
                 double notch = 32) { return Inputs{todos, sections, measured, meeting, track, notch, cap}; };
    const std::array cases{
        Case{"no todos, no brief", in(0, false, 0, false, false), 32 + 44 + 144 + 30},
        Case{"one todo counts as none", in(1, false, 0, false, false), 250},
        Case{"two todos", in(2, false, 0, false, false), 32 + 44 + 172 + 30},
        Case{"twelve todos", in(12, false, 0, false, false), 558},
        Case{"fifty todos count as twelve", in(50, false, 0, false, false), 558},
        Case{"no sections count 96 whatever was measured", in(0, false, 500, true, true), 32 + 44 + 96 + 42 + 54 + 30},
        Case{"sections not measured yet count 280", in(0, true, 0, false, false), 32 + 44 + 280 + 30},
        Case{"measured sections count the height plus 18", in(0, true, 300, false, false), 32 + 44 + 318 + 30},
        Case{"meeting and track enlarge only the brief column", in(12, true, 300, true, true), 558},
        Case{"a tall brief beats the todos", in(12, true, 500, true, false), 32 + 44 + 560 + 30},
        Case{"cut to the cap", in(12, true, 900, false, false, 700), 700},
        Case{"raised to 240", in(0, false, 0, false, false, 918, 0), 240},
        Case{"a cap below 240 wins", in(0, false, 0, false, false, 200), 200},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(NotchRootState::expandedHeight(c.in), c.height) << c.name;
}

TEST(NotchRootStateLook, VeilStops) {
    // Closed, the veil is fully opaque from end to end, whatever the theme and translucency.
    expectStops(NotchRootState::veilStops(false, NotchTheme::haze, 0.9), {{1, 0}, {1, 1}});
    // Above 0.5 a translucent theme's stops move up and thin out: at 0.9 the stop at 0.42 with
    // opacity 0.55 sits at 0.3 with 0.242. The first solid part shrinks from 0.22 to 0.124.
    expectStops(NotchRootState::veilStops(true, NotchTheme::glass, 0.9),
                {{1, 0}, {1, 0.124}, {0.242, 0.3}, {0.024, 0.42}, {0, 0.476}});
    // Up to 0.5 nothing moves; dark never moves whatever the translucency.
    const QList<OpacityStop> still{{1, 0}, {1, 0.22}, {0.55, 0.42}, {0.12, 0.58}, {0, 0.7}};
    expectStops(NotchRootState::veilStops(true, NotchTheme::sun, 0.5), still);
    expectStops(NotchRootState::veilStops(true, NotchTheme::dark, 0.9), still);
    expectStops(NotchRootState::veilStops(true, NotchTheme::dark, 1.0), still);
}

TEST(NotchRootStateLook, WashOpacity) {
    // Up to 0.6 the wash keeps its full 0.55. Above that it thins: 0.8 leaves 0.6 of it, which is
    // 0.33, and 1.0 leaves 0.2, which is 0.11.
    EXPECT_NEAR(NotchRootState::washOpacity(0.55, 0.8), 0.33, 1e-12);
    EXPECT_NEAR(NotchRootState::washOpacity(0.55, 0.6), 0.55, 1e-12);
    EXPECT_NEAR(NotchRootState::washOpacity(0.55, 0.2), 0.55, 1e-12);
    EXPECT_NEAR(NotchRootState::washOpacity(0.55, 1.0), 0.11, 1e-12);
}

TEST(NotchRootStateLook, TranslucencyOutsideTheRangeIsDrawnAtItsEnd) {
    // A hand-edited defaults file: 1.5 would give negative opacities and a veil whose stops
    // run backwards; -0.5 a base layer above full opacity.
    for (const double t : {1.5, 40.0}) {
        const QList<OpacityStop> veil = NotchRootState::veilStops(true, NotchTheme::glass, t);
        expectStops(veil, NotchRootState::veilStops(true, NotchTheme::glass, 1.0));
        // Gradient stops must not run backwards, so each location is compared with the one before.
        for (qsizetype i = 1; i < veil.size(); ++i) EXPECT_LE(veil[i - 1].location, veil[i].location);
        for (const OpacityStop& s : veil) EXPECT_GE(s.opacity, 0);
        EXPECT_GE(NotchRootState::washOpacity(0.55, t), 0);
    }
    expectStops(NotchRootState::veilStops(true, NotchTheme::glass, -0.5),
                NotchRootState::veilStops(true, NotchTheme::glass, 0));
    EXPECT_NEAR(NotchRootState::washOpacity(0.55, -0.5), 0.55, 1e-12);
}

TEST_F(NotchRootStateTest, StoredTranslucencyIsClampedWhereDrawnOnly) {
    themes.setThemeRawValue(QStringLiteral("haze"));
    themes.setTranslucency(1.4);
    open();
    settle();
    const NotchBodyLook look = state->bodyLook();
    // The base layer's opacity is 1 minus the clamped translucency: 1.4 counts as 1 and gives 0,
    // and -0.3 below counts as 0 and gives 1.
    EXPECT_EQ(look.baseOpacity, 0);
    EXPECT_NEAR(look.washOpacity, 0.55 * 0.2, 1e-12);
    for (const OpacityStop& s : look.veil) EXPECT_GE(s.opacity, 0);
    // The store and the backdrop keep the stored value.
    EXPECT_EQ(themes.translucency(), 1.4);
    EXPECT_EQ(state->translucency(), 1.4);
    themes.setTranslucency(-0.3);
    EXPECT_EQ(state->bodyLook().baseOpacity, 1);
}

TEST_F(NotchRootStateTest, OpenLookAtRest) {
    themes.setThemeRawValue(QStringLiteral("dusk"));  // translucency 0.8
    open();
    settle();
    const NotchBodyLook look = state->bodyLook();
    // The expected look combines the pure functions tested above with the theme's data: base 1 -
    // 0.8 = 0.2 and wash 0.33 from 0.55. Closing must bring back the opaque veil and take wash and
    // rim to exactly 0, not merely near it.
    EXPECT_EQ(look.size, QSizeF(720, state->expandedHeight()));
    EXPECT_EQ(look.shape, NotchRootState::openShape);
    EXPECT_NEAR(look.baseOpacity, 0.2, 1e-12);
    EXPECT_EQ(look.wash, *stops(NotchTheme::dusk));
    EXPECT_NEAR(look.washOpacity, 0.33, 1e-12);
    expectStops(look.veil, NotchRootState::veilStops(true, NotchTheme::dusk, 0.8));
    EXPECT_EQ(look.rimOpacity, 1);
    EXPECT_EQ(state->backdropCornerRadius(), 22);

    close();
    settle();
    const NotchBodyLook closed = state->bodyLook();
    EXPECT_EQ(closed.size, QSizeF(200, 32));
    EXPECT_EQ(closed.shape, NotchRootState::closedShape);
    EXPECT_EQ(closed.washOpacity, 0);
    EXPECT_EQ(closed.rimOpacity, 0);
    expectStops(closed.veil, {{1, 0}, {1, 1}});
    EXPECT_EQ(state->backdropCornerRadius(), 8);
}

TEST_F(NotchRootStateTest, BodyHidesAfterTheCloseUnlessReopened) {
    EXPECT_FALSE(state->blobVisible());
    open();
    EXPECT_TRUE(state->blobVisible());

    close();
    // The hide is due 0.34 s after the close; 0.33 is just before it and 0.35 just after.
    runtime.advance(0.33);
    EXPECT_TRUE(state->blobVisible());
    runtime.advance(0.02);
    EXPECT_FALSE(state->blobVisible());

    // Reopened within 0.34 s: the pending hide finds the notch open.
    open();
    close();
    runtime.advance(0.2);
    open();
    runtime.advance(1);
    EXPECT_TRUE(state->blobVisible());

    // An earlier close's hide runs early when it finds the notch closed again.
    close();  // hide due at +0.34
    runtime.advance(0.1);
    open();
    runtime.advance(0.1);
    close();  // hide due at +0.54
    runtime.advance(0.15);
    EXPECT_FALSE(state->blobVisible());
}

TEST_F(NotchRootStateTest, BodyStartsAsTheViewModelIsWhenItAppears) {
    open();
    // Built while the model is already open, a second state takes the open values at once instead
    // of animating up from the closed ones. It gets no actions, since none are called.
    NotchRootState second(*vm, themes, panelMetrics(), {}, runtime);
    EXPECT_TRUE(second.blobVisible());
    EXPECT_EQ(second.bodyWidth()->value(), 720);
    EXPECT_FALSE(second.isAnimating());
}

TEST_F(NotchRootStateTest, UnreadDotOnlyWhileClosed) {
    EXPECT_FALSE(NotchRootState::dotVisible(true, true));
    EXPECT_TRUE(NotchRootState::dotVisible(false, true));
    EXPECT_FALSE(NotchRootState::dotVisible(false, false));

    Briefing brief{QStringLiteral("a.md"), 0, QStringLiteral("A"), QStringLiteral("- one\n")};
    world.contents[world.folder] = {brief};
    vm->start();
    // Lists are applied in a later task. This first one only sets the baseline, so the brief has
    // to be rewritten and delivered again before it counts as unread.
    runtime.runUntilIdle();
    brief.markdown += QStringLiteral("- two\n");
    world.providers.last()->deliver({brief});
    runtime.runUntilIdle();
    ASSERT_TRUE(vm->hasUnread());
    EXPECT_TRUE(state->dotVisible());
    EXPECT_EQ(state->dotOpacity()->value(), 1);  // raised outside any animation: at once

    // The spring is asserted on the dot's opacity because dotVisible() flips at once while the
    // fade still runs.
    open();  // opening clears the mark; the dot leaves with the open spring
    EXPECT_FALSE(state->dotVisible());
    EXPECT_EQ(state->dotOpacity()->lastAnimation(), Animation::fromSpring(Spring::open()));

    // A new brief while open raises the mark again, but the dot waits for the close.
    brief.markdown += QStringLiteral("- three\n");
    world.providers.last()->deliver({brief});
    runtime.runUntilIdle();
    ASSERT_TRUE(vm->hasUnread());
    EXPECT_FALSE(state->dotVisible());
    close();
    EXPECT_TRUE(state->dotVisible());
}

// A pointer that leaves closes the notch only when neither the reminder UI nor the context menu is
// open. Ending the reminder UI does not close it by itself: the notch is still open at the next
// check, and a further leave is needed after the menu ends too.
TEST_F(NotchRootStateTest, HoverCloseRespectsOpenMenus) {
    state->hoverChanged(true);
    EXPECT_FALSE(vm->expanded());  // entering opens nothing here

    open();
    vm->setReminderUIOpen(1);
    state->hoverChanged(false);
    EXPECT_TRUE(vm->expanded());

    vm->setReminderUIOpen(0);
    state->setContextMenuOpen(true);
    state->hoverChanged(false);
    EXPECT_TRUE(vm->expanded());

    state->setContextMenuOpen(false);
    // No wait for a hold: the controller's keepOpenUntil does not apply to this close.
    vm->setKeepOpenUntil(runtime.now() + 60);
    state->hoverChanged(false);
    EXPECT_FALSE(vm->expanded());
    EXPECT_EQ(state->bodyHeight()->lastAnimation(), Animation::fromSpring(Spring::close()));
    // Closing through the hover path also switches the media source off, and last() needs a list
    // that is not empty.
    ASSERT_FALSE(world.mediaActive.isEmpty());
    EXPECT_FALSE(world.mediaActive.last());
}

TEST_F(NotchRootStateTest, EachChangeMovesWithItsSpring) {
    open();
    const std::optional<Animation> openSpring = Animation::fromSpring(Spring::open());
    for (AnimatedValue* v : {state->bodyWidth(), state->bodyHeight(), state->bottomRadius(), state->topRadius(),
                             state->openProgress(), state->cardOffset()})
        EXPECT_EQ(v->lastAnimation(), openSpring);
    settle();

    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<Animation> body;
    };
    const std::array cases{
        Case{"todo count", [&] { state->setTodoCount(9); }, Animation::fromSpring(NotchRootState::todoCountSpring)},
        Case{"brief height",
             [&] {
                 state->setCurrentHasSections(true);
                 settle();
                 vm->setBriefContentHeight(520);
             },
             Animation::fromSpring(NotchRootState::briefHeightSpring)},
        Case{"track", [&] { state->setHasTrack(true); }, Animation::fromSpring(NotchRootState::trackSpring)},
        Case{"meeting has no spring of its own", [&] { state->setHasNextMeeting(true); }, std::nullopt},
    };
    for (const Case& c : cases) {
        const double before = state->expandedHeight();
        c.change();
        EXPECT_NE(state->expandedHeight(), before) << c.name;
        EXPECT_EQ(state->bodyHeight()->target(), state->expandedHeight()) << c.name;
        EXPECT_EQ(state->bodyHeight()->lastAnimation(), c.body) << c.name;
        // The card's frame is the overlay's: no value spring reaches it.
        EXPECT_EQ(state->cardFrameHeight()->lastAnimation(), std::nullopt) << c.name;
        EXPECT_EQ(state->cardFrameHeight()->value(), state->expandedHeight()) << c.name;
        // Lets the spring finish, so the next case starts from rest.
        settle();
    }
}

TEST_F(NotchRootStateTest, RadiiMoveInStep) {
    open();
    bool sawHalfway = false;
    for (int i = 1; i <= 60; ++i) {
        runtime.advance(0.005);
        state->tick();
        const double b = state->bottomRadius()->value(), r = state->topRadius()->value();
        // Both radii must have covered the same share of their way: bottom 8 to 22, top 6 to 10.
        // Separate timing for either would distort the outline in mid-flight.
        EXPECT_NEAR((b - 8) / 14, (r - 6) / 4, 1e-9);
        // Halfway is 15 and 8. A bottom radius within 0.3 of 15 puts the top one within 0.3 * 4 /
        // 14, about 0.09, of 8, hence the tolerance of 0.1.
        if (std::abs(b - 15) < 0.3) {
            sawHalfway = true;
            EXPECT_NEAR(r, 8, 0.1);
        }
    }
    // Guards against a run in which no sample fell near the middle and the check above never ran.
    EXPECT_TRUE(sawHalfway);
}

TEST_F(NotchRootStateTest, CardSlidesFromAboveAndFades) {
    state->setTodoCount(3);
    const double h = state->expandedHeight();
    EXPECT_EQ(state->cardOffset()->value(), -0.45 * h);
    EXPECT_EQ(state->openProgress()->value(), 0);
    open();
    settle();
    EXPECT_EQ(state->cardOffset()->value(), 0);
    EXPECT_EQ(state->openProgress()->value(), 1);
    EXPECT_EQ(state->cardFrameHeight()->value(), h);
}

TEST_F(NotchRootStateTest, BodyRectFollowsTheFrameWithItsFlares) {
    // Panel coordinates: (780 - 200) / 2 = 290, widened on both sides by the top radius, which is
    // 6 closed and 10 open.
    EXPECT_EQ(state->bodyRect(), QRectF(290 - 6, 0, 212, 32));
    open();
    settle();
    EXPECT_EQ(state->bodyRect(), QRectF(30 - 10, 0, 740, state->expandedHeight()));
    // A menu open below the body takes the pointer too.
    state->setMenuRect(QRectF(300, 500, 200, 120));
    // The result is the union of both rectangles: the body keeps its x and width, and the menu's
    // lower edge at 500 + 120 = 620 sets the height.
    EXPECT_EQ(state->bodyRect(), QRectF(20, 0, 740, 620));
    state->setMenuRect({});
    state->setPanelWidth(1000);
    // The body is centred anew in the wider panel: (1000 - 720) / 2 = 140, less the flare.
    EXPECT_EQ(state->bodyRect().x(), 140 - 10);
}

TEST_F(NotchRootStateTest, HoverRegionIsTheOutline) {
    // Closed: 200 x 32 with radii 8 and 6.
    EXPECT_TRUE(state->contains({100, 16}));
    EXPECT_TRUE(state->contains({-2, 0.5}));     // the left flare
    EXPECT_FALSE(state->contains({0.5, 31.5}));  // the cut bottom corner
    EXPECT_FALSE(state->contains({100, 40}));
}

TEST_F(NotchRootStateTest, NothingRunsAtRest) {
    open();
    EXPECT_TRUE(state->isAnimating());
    settle();
    EXPECT_FALSE(state->isAnimating());
    int looks = 0;
    QObject::connect(state.get(), &NotchRootState::bodyLookChanged, [&] { ++looks; });
    // With the springs at rest neither passing time nor a tick may announce a new look, or the
    // view would redraw for nothing. A theme change still does, once.
    runtime.advance(5);
    state->tick();
    EXPECT_EQ(looks, 0);
    themes.setTranslucency(0.5);
    EXPECT_EQ(looks, 1);
}

TEST_F(NotchRootStateTest, ContextMenu) {
    EXPECT_EQ(state->settingsMenuTitle(), QString::fromUtf8("Settings\xE2\x80\xA6"));
    EXPECT_EQ(state->openFolderMenuTitle(), QStringLiteral("Open Briefings Folder"));
    EXPECT_EQ(state->quitMenuTitle(), QStringLiteral("Quit Solvane"));

    state->openSettings();
    EXPECT_EQ(settingsShown, 1);
    // The space and the # test the URL: parsed as URL text, the # would start a fragment and cut
    // the path, so the path must go in as a local file.
    world.folder = QStringLiteral("/home/ana/My Briefs #1");
    state->openBriefingsFolder();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), world.folder);
    state->quit();
    EXPECT_EQ(quits, 1);
}

TEST(NotchRootStateActions, SettingsStandInFoldsTheNotch) {
    ManualRuntime runtime;
    Runtime::setShared(&runtime);
    int collapses = 0;
    QObject owner;
    LocalNotificationCenter::defaultCenter().addObserver(notifications::collapseNotch, &owner,
                                                         [&](const Notification&) { ++collapses; });
    NotchRootState::Actions::standard([] { return QString(); }).showSettings();
    // The notification arrives in a later task, so the count is read after the queue has run.
    runtime.runUntilIdle();
    EXPECT_EQ(collapses, 1);
    // The runtime is a local of this test, so the shared pointer must not outlive it.
    Runtime::setShared(nullptr);
}
