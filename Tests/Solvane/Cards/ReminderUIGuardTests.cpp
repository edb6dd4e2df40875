/*
 * Holds a guard to adding at most one to the view model's count, and to giving back only that one
 * when it closes, is destroyed or loses its environment. The count is shared with other menus, so
 * the tests compare it before and after.
 */
#include "Solvane/Cards/ReminderUIGuard.h"

#include "Support/CardFixture.h"

using namespace morvelle;

namespace {
using ReminderUIGuardTest = test::CardFixture;
}

TEST_F(ReminderUIGuardTest, CountsOneWhileOpenAndGivesItBackOnceHowEverItEnds) {
    vm->setReminderUIOpen(2);  // two other menus are open already
    auto guard = std::make_unique<ReminderUIGuard>();
    guard->setEnvironment(environment.get());
    guard->setOpen(true);
    guard->setOpen(true);
    EXPECT_EQ(vm->reminderUIOpen(), 3);
    guard->setOpen(false);
    guard->setOpen(false);
    EXPECT_EQ(vm->reminderUIOpen(), 2);

    // Its owner goes away with the popover open.
    guard->setOpen(true);
    EXPECT_EQ(vm->reminderUIOpen(), 3);
    guard.reset();
    EXPECT_EQ(vm->reminderUIOpen(), 2);
}

TEST_F(ReminderUIGuardTest, OpenedBeforeItHasAnEnvironmentItCountsOnceItGetsOne) {
    ReminderUIGuard guard;
    guard.setOpen(true);
    EXPECT_EQ(vm->reminderUIOpen(), 0);
    guard.setEnvironment(environment.get());
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    // The guard is still open here; losing the environment is enough to give the count back.
    guard.setEnvironment(nullptr);
    EXPECT_EQ(vm->reminderUIOpen(), 0);
}

TEST_F(ReminderUIGuardTest, OutlivingTheViewModelIsHarmless) {
    auto guard = std::make_unique<ReminderUIGuard>();
    guard->setEnvironment(environment.get());
    guard->setOpen(true);
    // Both go before the guard, so the close and the destructor below run with no view model left.
    environment.reset();
    vm.reset();
    guard->setOpen(false);
    guard.reset();
    SUCCEED();
}
