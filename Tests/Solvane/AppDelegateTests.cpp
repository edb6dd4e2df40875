/*
 * Checks how the app delegate launches, reacts to outside events and handles notification taps and
 * the undo key. services() fills its dependencies with fakes and with closures that append to
 * steps, so a test can compare the order of calls. Notifications sent through the local center end
 * up in posted, and opened links in opened. Deferred work runs on the manual runtime, so a test
 * calls runUntilIdle() before it checks those results.
 */
#include "Solvane/App/AppDelegate.h"

#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Distributed/DistributedNotifications.h"
#include "Platform/Instance/SingleInstance.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Panel/NotchController.h"
#include "Support/Doubles/FakeDesktopEvents.h"
#include "Support/Doubles/FakeDistributedNotifications.h"
#include "Support/Doubles/FakeSingleInstance.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

using namespace morvelle;
using namespace morvelle::platform;

namespace {
struct AppDelegateTest : ::testing::Test {
    // The closures and pointers refer to the fixture, so the delegate must not outlive it; each
    // test keeps its delegate as a local.
    AppServices services() {
        AppServices s;
        s.instance = &instance;
        s.distributed = &distributed;
        s.desktop = &desktop;
        s.defaults = &defaults;
        s.center = &center;
        s.notifications = &notifications;
        // Makes a closure that records the given name when it is called.
        auto step = [this](const char* name) { return [this, name] { steps.append(name); }; };
        s.buildMainMenu = step("menu");
        s.startHotkey = step("hotkey");
        s.installKeyMonitor = step("keys");
        s.registerLoginItem = step("login");
        s.writeWelcomeBrief = step("welcome");
        // Returns a null controller, so launching has to go on without one.
        s.makeController = [this] {
            steps.append("controller");
            return std::unique_ptr<NotchController>();
        };
        s.offerMoveToApplications = step("move");
        // Answers at once that access was not granted; calendarAccessUndetermined then decides
        // whether the alert follows.
        s.ensureCalendarAccess = [this](std::function<void(bool)> done) {
            steps.append("calendar");
            done(false);
        };
        s.calendarAccessUndetermined = [this] { return undetermined; };
        s.showCalendarAlert = step("calendarAlert");
        s.showOnboarding = step("tour");
        s.openURL = [this](const QString& url) { opened.append(url); };
        s.undo = [this] {
            steps.append("undo");
            return undoable;
        };
        s.textFieldFocused = [this] { return textFocused; };
        return s;
    }
    void SetUp() override {
        // The observers are in place before a test builds its delegate. An entry is the
        // notification's name, followed by "=" and the object when there is one.
        for (const QString& n : {notifications::revealTodo, notifications::collapseNotch})
            center.addObserver(n, nullptr, [this](const Notification& note) {
                posted.append(note.name + (note.object.isValid() ? "=" + note.object.toString() : QString()));
            });
    }

    // Declared before the center, which takes its address, and therefore destroyed after it.
    ManualRuntime rt;
    morvelle::LocalNotificationCenter center{&rt};
    FakeSingleInstance instance;
    FakeDistributedNotifications distributed;
    FakeDesktopEvents desktop;
    InMemoryUserDefaults defaults;
    FakeUserNotificationCenter notifications;
    QStringList steps, posted, opened;
    // Read when the closures run, so a test can change these after services() has been called.
    bool undetermined = false, undoable = true, textFocused = false;
};
}  // namespace

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder) {
    AppDelegate app(services(), rt);
    app.applicationDidFinishLaunching();
    EXPECT_EQ(instance.claims, 1);
    EXPECT_EQ(notifications.delegate(), &app);
    // Nothing in the test sets this value, so it shows that launching registered the defaults.
    EXPECT_EQ(defaults.numberValue("glassTint"), 0.0);
    // "calendar" is not in the list yet, because that request is put off until the runtime runs.
    EXPECT_EQ(steps, (QStringList{"menu", "hotkey", "keys", "login", "welcome", "controller", "move", "tour"}));
    rt.runUntilIdle();  // the calendar request runs after launching returned
    EXPECT_EQ(steps.last(), "calendar");
}

TEST_F(AppDelegateTest, CalendarAlertOnlyWhenStillUndeterminedAndTourOnlyUntilCompleted) {
    undetermined = true;
    defaults.setValue("didCompleteOnboarding", true);
    AppDelegate app(services(), rt);
    app.applicationDidFinishLaunching();
    rt.runUntilIdle();
    EXPECT_FALSE(steps.contains("tour"));
    // Access was refused and is still undetermined, so the alert comes after the calendar request.
    EXPECT_EQ(steps.last(), "calendarAlert");
}

TEST_F(AppDelegateTest, ExpandRequestAndDesktopChanges) {
    AppDelegate app(services(), rt);
    app.applicationDidFinishLaunching();
    // The expand request reveals the notch through "revealTodo" without an object, and the change
    // of space collapses it.
    distributed.post("quenlo.morvelle.expand");
    desktop.changeSpace();
    rt.runUntilIdle();
    EXPECT_TRUE(posted.contains("revealTodo"));
    EXPECT_TRUE(posted.contains("collapseNotch"));
}

TEST_F(AppDelegateTest, NewerInstanceAsksUsToQuit) {
    bool drained = false;
    AppServices s = services();
    // services() leaves this callback unset, so it is added before the services are moved into the
    // delegate.
    s.drainAndQuit = [&] { drained = true; };
    AppDelegate app(std::move(s), rt);
    app.applicationDidFinishLaunching();
    instance.requestQuit();
    EXPECT_TRUE(drained);
}

TEST_F(AppDelegateTest, TapsOpenOnlyMeetingLinksAndRevealTodos) {
    AppDelegate app(services(), rt);
    EXPECT_EQ(app.willPresent({}), 18);
    // Taps are handled here without a launch. The first link is opened and posts nothing.
    app.didReceive({"meeting-x@1", {{"joinURL", "https://zoom.us/j/123"}}, "default"});
    // A file link is not opened; the tap only reveals the notch, which is the plain "revealTodo"
    // entry.
    app.didReceive({"meeting-y", {{"joinURL", "file:///etc/passwd"}}, "default"});
    app.didReceive({"todo-1B4E28BA-2FA1-11D2-883F-0016D3CCA427", {}, "default"});
    rt.runUntilIdle();
    EXPECT_EQ(opened, QStringList{"https://zoom.us/j/123"});
    EXPECT_EQ(posted, (QStringList{"revealTodo", "revealTodo=1B4E28BA-2FA1-11D2-883F-0016D3CCA427"}));
}

TEST_F(AppDelegateTest, UndoKey) {
    AppDelegate app(services(), rt);
    EXPECT_TRUE(app.handleKey("z", app::Control));
    textFocused = true;
    EXPECT_FALSE(app.handleKey("z", app::Control));
    textFocused = false;
    // handleKey() reports a key as handled only if the undo really did something, so the same key
    // now returns false.
    undoable = false;
    EXPECT_FALSE(app.handleKey("z", app::Command));  // empty stack: the key goes on
    EXPECT_FALSE(app.handleKey("z", app::Command | app::Shift));
}
