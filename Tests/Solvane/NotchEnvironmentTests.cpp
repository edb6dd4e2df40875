#include "Solvane/Panel/NotchEnvironment.h"

#include "Solvane/App/NotchServiceAdapters.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/FakeIntegrations.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

const Briefing kWithSections{QStringLiteral("2026-12-18.md"), 0, QStringLiteral("Morning Briefing"),
                             QStringLiteral("### Today\n- Ship the notch\n")};
// Same file name and title as kWithSections but no body, so delivering it changes only whether the
// current briefing has sections.
const Briefing kTitleOnly{QStringLiteral("2026-12-18.md"), 0, QStringLiteral("Morning Briefing"), QString()};

// The wiring the program and the developer harness share: a root state made by the environment
// follows the stores and services without anyone feeding it.
class NotchEnvironmentTest : public ::testing::Test {
protected:
    NotchEnvironmentTest() {
        Runtime::setShared(&runtime);
        world.folder = test::makeTempFolder(QStringLiteral("briefs"));
        world.contents[world.folder] = {kWithSections};
    }
    // Dependents go before what they observe. The last drain runs work still queued while the
    // fakes it may refer to are alive, since members are destroyed only after this body.
    ~NotchEnvironmentTest() override {
        state.reset();
        environment.reset();
        vm.reset();
        runtime.runUntilIdle();
    }

    void make(bool realStores) {
        NotchServices services = world.services(&calendar);
        if (realStores) {
            services.openTodoStore = adapters::openTodoStore;
            services.openFlagStore = adapters::openFlagStore;
        }
        vm = std::make_unique<NotchViewModel>(std::move(services), runtime, center);
        vm->start();
        environment = std::make_unique<NotchEnvironment>(*vm, integrations.meetings, integrations.nowPlaying);
        state = environment->makeRootState(themes, metrics(), {}, runtime);
        // Lets the work queued by the start finish, so that tests begin with the first briefings
        // already delivered.
        runtime.runUntilIdle();
    }
    static NotchMetrics metrics() {
        platform::ScreenInfo screen;
        screen.frame = QRectF(0, 0, 1280, 800);
        return NotchMetrics(screen);
    }

    ManualRuntime runtime{800000000};
    platform::InMemoryUserDefaults defaults;
    ThemeStore themes{defaults};
    FakeNotchCalendar calendar{runtime.main()};
    LocalNotificationCenter center{&runtime};
    FakeNotchWorld world;
    FakeIntegrations integrations{runtime};
    std::unique_ptr<NotchViewModel> vm;
    std::unique_ptr<NotchEnvironment> environment;
    std::unique_ptr<NotchRootState> state;
};

TEST_F(NotchEnvironmentTest, HandsTheViewsTheRealStoresTyped) {
    make(true);
    // Asserted rather than expected, because the tests that follow this pattern dereference the
    // store.
    ASSERT_NE(environment->todoStore(), nullptr);
    ASSERT_NE(environment->flagStore(), nullptr);
    // The list model must wrap the very store handed out; a second instance would miss edits made
    // through the other.
    EXPECT_EQ(environment->todos()->store(), environment->todoStore());
    EXPECT_EQ(environment->viewModel(), vm.get());
    const QVariantMap properties = environment->rootProperties(*state);
    EXPECT_EQ(properties.value(QStringLiteral("rootState")).value<NotchRootState*>(), state.get());
    EXPECT_EQ(properties.value(QStringLiteral("environment")).value<NotchEnvironment*>(), environment.get());
}

TEST_F(NotchEnvironmentTest, TheTodoCountFollowsTheStore) {
    make(true);
    EXPECT_EQ(state->todoCount(), 0);
    environment->todoStore()->add(QStringLiteral("Call the bank"));
    environment->todoStore()->add(QStringLiteral("Book the train"));
    // No drain is needed: the count follows the store's change within the call to add().
    EXPECT_EQ(state->todoCount(), 2);
    environment->todoStore()->deleteTodo(environment->todoStore()->todos().first().id);
    EXPECT_EQ(state->todoCount(), 1);
}

TEST_F(NotchEnvironmentTest, SectionsMeetingAndTrackFollowTheirSources) {
    make(true);
    EXPECT_TRUE(state->currentHasSections());
    // A delivery replaces the briefings, so the one with sections is gone and the flag must fall
    // back to false.
    world.providers.last()->deliver({kTitleOnly});
    runtime.runUntilIdle();
    EXPECT_FALSE(state->currentHasSections());

    EXPECT_FALSE(state->hasNextMeeting());
    integrations.setMeeting(true, runtime.now());
    runtime.runUntilIdle();
    EXPECT_TRUE(state->hasNextMeeting());

    EXPECT_FALSE(state->hasTrack());
    integrations.setTrack(true);
    // Having a track is not enough; the now-playing source has to be active before the state
    // learns of it.
    integrations.nowPlaying.setActive(true);
    runtime.runUntilIdle();
    EXPECT_TRUE(state->hasTrack());
    integrations.setTrack(false);
    // No signal announces the lost track. Advancing the clock by 2.5 s is what lets the source
    // notice it.
    runtime.advance(2.5);
    EXPECT_FALSE(state->hasTrack());
}

TEST_F(NotchEnvironmentTest, StandInStoresStillFeedTheCountAndAGoneStateIsLeftAlone) {
    make(false);
    EXPECT_EQ(environment->todoStore(), nullptr);
    EXPECT_EQ(environment->todos()->rowCount(), 0);
    // Changing the list is silent by itself; the count moves only once signalChange() is called.
    world.todos->list.resize(2);
    world.todos->signalChange();
    EXPECT_EQ(state->todoCount(), 2);
    // The environment outlives the state here, so its connections must end with the state or the
    // next signal would reach a destroyed object.
    state.reset();
    world.todos->signalChange();  // the panel was rebuilt: nothing reaches the old state
}

}  // namespace
