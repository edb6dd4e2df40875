/*
 * Checks how windows are pinned into a separate window-server space, and how the quick-capture
 * hotkey is registered and switched off. PinnedSpace keeps its space, generation and logger behind
 * static functions, so the fixture resets that state and installs fakes around each of its tests.
 * The fakes count what reaches them, which shows whether a call created, reused or dropped a
 * space. The hotkey test drives one manager through start, press, disable and a refused
 * registration, draining a manual runtime before it counts notifications.
 */
#include "Solvane/Panel/HotkeyManager.h"
#include "Solvane/Panel/PinnedSpace.h"

#include "Platform/WindowServer/WindowSpaces.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Support/Doubles/FakeGlobalHotkeys.h"
#include "Support/Doubles/FakeWindowSpaces.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using namespace morvelle::platform;

namespace {
struct Window : PinnableWindow {
    long windowNumber() const override { return 99; }
    void setCollectionBehavior(int b) override { behavior = b; }
    // An arbitrary starting value that pin() turns into 336, clearing the lowest bit. A window
    // still at 337 was not touched.
    int behavior = 337;
};

struct PinnedSpaceTest : ::testing::Test {
    void SetUp() override {
        UserDefaults::setStandard(&defaults);
        WindowSpaces::setShared(&spaces);
        // The space and its generation are static and would carry over from an earlier test; the
        // generation checks below rely on starting at 0.
        PinnedSpace::resetForTesting();
        // The callback captures this fixture, so it is valid only while the fixture lives.
        PinnedSpace::setLogger([this](const QString& l) { log.append(l); });
    }
    void TearDown() override {
        UserDefaults::setStandard(nullptr);
        WindowSpaces::setShared(nullptr);
        PinnedSpace::resetForTesting();
    }
    InMemoryUserDefaults defaults;
    FakeWindowSpaces spaces;
    QStringList log;
    Window window;
};
}  // namespace

TEST_F(PinnedSpaceTest, LevelDefaultAndClamping) {
    struct Case {
        std::optional<double> stored;
        std::int32_t level;
    };
    // Absent and zero both give the default 500, and a small negative value is kept. Values beyond
    // 32 bits stop at the limits: 3e9 becomes 2147483647. The minimum is spelled as a subtraction
    // because 2147483648 does not fit an int literal.
    const std::array cases{Case{std::nullopt, 500}, Case{0, 500}, Case{3e9, 2147483647}, Case{-3e9, -2147483647 - 1},
                           Case{-5, -5}};
    for (const Case& c : cases) {
        if (c.stored)
            defaults.setValue("pinnedSpaceLevel", *c.stored);
        else
            defaults.remove("pinnedSpaceLevel");
        EXPECT_EQ(PinnedSpace::level(), c.level);
    }
}

TEST_F(PinnedSpaceTest, TwoPinsMakeOneSpaceButMoveTheWindowTwice) {
    EXPECT_TRUE(PinnedSpace::pin(window));
    EXPECT_TRUE(PinnedSpace::pin(window));
    EXPECT_EQ(spaces.created, 1);
    // The second pin reuses the space but shows it and moves the window again, so the log holds
    // one creation line and two move lines.
    EXPECT_EQ(spaces.shown, 2);
    EXPECT_EQ(spaces.moved.size(), 2u);
    EXPECT_EQ(window.behavior, 336);
    EXPECT_EQ(log, (QStringList{"PinnedSpace: space 42 at level 500", "PinnedSpace: window 99 -> space 42",
                                "PinnedSpace: window 99 -> space 42"}));
}

TEST_F(PinnedSpaceTest, MissingFunctionsOrAFailedCreateChangeNothing) {
    // One missing function is enough to make pin() give up before it creates a space or changes
    // the window.
    spaces.missing = {WindowSpaces::Function::MoveWindowsToManagedSpace};
    EXPECT_FALSE(PinnedSpace::pin(window));
    EXPECT_EQ(window.behavior, 337);
    EXPECT_EQ(spaces.created, 0);
    spaces.missing.clear();
    // A space id of 0 means the creation failed. The fake still counts the attempt, which is why
    // the later success brings the count to 2, and the failure is not remembered.
    spaces.nextSpace = 0;
    EXPECT_FALSE(PinnedSpace::pin(window));
    spaces.nextSpace = 5;
    EXPECT_TRUE(PinnedSpace::pin(window));  // tries again
    EXPECT_EQ(spaces.created, 2);
    EXPECT_TRUE(log.isEmpty() == false);
}

TEST_F(PinnedSpaceTest, ResetBumpsTheGenerationOncePerSpace) {
    // Without a space there is nothing to reset, so the generation does not move.
    PinnedSpace::reset();
    EXPECT_EQ(PinnedSpace::generation(), 0);
    PinnedSpace::pin(window);
    spaces.missing = {WindowSpaces::Function::SpaceDestroy};
    PinnedSpace::reset();
    EXPECT_EQ(PinnedSpace::generation(), 1);
    EXPECT_EQ(spaces.destroyed, 0);  // lookups failed, the space is forgotten all the same
    PinnedSpace::reset();
    EXPECT_EQ(PinnedSpace::generation(), 1);
    spaces.missing.clear();
    PinnedSpace::pin(window);
    PinnedSpace::reset();
    // One hide across the whole test: the earlier reset, with SpaceDestroy missing, did not hide
    // its space either.
    EXPECT_EQ(spaces.hidden, 1);
    EXPECT_EQ(spaces.destroyed, 1);
    EXPECT_EQ(PinnedSpace::generation(), 2);
}

TEST_F(PinnedSpaceTest, X11HasNoPrivateSpaces) {
    X11WindowSpaces x11;
    EXPECT_FALSE(x11.has(WindowSpaces::Function::SpaceCreate));
    EXPECT_FALSE(x11.has(WindowSpaces::Function::MoveWindowsToManagedSpace));
    // Replaces the fixture's fake, so pin() meets a backend that reports the functions as missing
    // and must leave the window alone.
    WindowSpaces::setShared(&x11);
    EXPECT_FALSE(PinnedSpace::pin(window));
    EXPECT_EQ(window.behavior, 337);
}

TEST(HotkeyManager, RegistersControlSpaceOnceEnabledAndHandlesOnce) {
    InMemoryUserDefaults defaults;
    UserDefaults::setStandard(&defaults);
    ManualRuntime rt;
    LocalNotificationCenter center(&rt);
    FakeGlobalHotkeys keys;
    // Declared after the hotkeys and the notification centre it refers to, so it is destroyed
    // before them.
    HotkeyManager manager(keys, center);
    int presses = 0;
    center.addObserver(notifications::quickCapture, nullptr, [&](const Notification&) { ++presses; });

    manager.start();
    // A second start must add no second handler, or one press would post two notifications.
    manager.start();
    EXPECT_EQ(keys.handlers.size(), 1u);
    EXPECT_EQ(keys.registered, 1);
    ASSERT_FALSE(keys.registrations.empty());
    EXPECT_EQ(keys.registrations.back().keyCode, 49u);
    EXPECT_EQ(keys.registrations.back().modifiers, 0x1000u);
    EXPECT_EQ(keys.registrations.back().id, 1u);
    keys.press();
    // The notification arrives through the runtime's queue, so the count is read after draining
    // it.
    rt.runUntilIdle();
    EXPECT_EQ(presses, 1);

    manager.applyEnabled();  // re-registers, ending registered
    EXPECT_EQ(keys.registered, 1);
    EXPECT_TRUE(manager.isRegistered());

    // A stored value that is not a boolean does not switch the feature off; the real false below
    // does.
    defaults.setValue("quickCaptureEnabled", QStringLiteral("no"));
    EXPECT_TRUE(HotkeyManager::enabled());
    defaults.setValue("quickCaptureEnabled", false);
    manager.applyEnabled();
    EXPECT_EQ(keys.registered, 0);
    EXPECT_FALSE(manager.isRegistered());

    defaults.setValue("quickCaptureEnabled", true);
    // Enabled and registered are separate: the setting is on here, yet the refused registration
    // leaves the manager unregistered.
    keys.heldByAnotherProgram = true;
    manager.applyEnabled();
    EXPECT_FALSE(manager.isRegistered());
    UserDefaults::setStandard(nullptr);
}
