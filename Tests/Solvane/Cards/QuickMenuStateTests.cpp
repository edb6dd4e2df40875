/*
 * Tests the press-and-hold gesture, the quick menu it opens and the reminder sheet behind the
 * menu's last choice, all on a runtime whose time moves only when told. A completed hold opens the
 * reminder page, a chosen row acts on the real stores, and the custom row closes the menu and
 * opens the sheet after a short wait. Menu and sheet each add one to a shared count of open
 * reminder popovers and must give it back however they end. Work put on the runtime shows up only
 * after it is advanced or run until idle.
 */
#include "Solvane/Cards/QuickMenuState.h"

#include "Foundation/Dates.h"
#include "Solvane/Cards/ReminderChoices.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Support/CardFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace morvelle;

namespace {

// The virtual clock is the shared one before the gesture is made.
struct SharedRuntime {
    // Clears the shared runtime again on destruction, so the next test does not find a pointer to
    // a runtime that is gone.
    explicit SharedRuntime(Runtime& r) { Runtime::setShared(&r); }
    ~SharedRuntime() { Runtime::setShared(nullptr); }
};

class HoldGestureTest : public ::testing::Test {
protected:
    // Time moves on and the ring follows.
    void advance(double seconds) {
        runtime.advance(seconds);
        hold->ring().tick();
    }

    // The order of these members matters. The gesture is built after its runtime is shared, and
    // since members are destroyed in reverse, it goes before the sharing ends and the runtime
    // dies.
    ManualRuntime runtime{1000};
    SharedRuntime shared{runtime};
    std::unique_ptr<HoldGesture> hold = std::make_unique<HoldGesture>();
    QSignalSpy held{hold.get(), &HoldGesture::held};
};

}  // namespace

TEST_F(HoldGestureTest, AHoldOfTheFullTimeWithinEightPointsCompletes) {
    hold->press({10, 10});
    EXPECT_TRUE(hold->pressing());
    // Half of the 0.45 s hold, so the ring stands at 0.5.
    advance(0.225);
    EXPECT_NEAR(hold->progress(), 0.5, 1e-6) << "the ring fills evenly";
    hold->move({15, 16});  // 7.8 pt away
    // The time held is now 0.225 + 0.2249 = 0.4499 s, just short. The next step brings it to
    // 0.4501.
    advance(0.2249);
    EXPECT_EQ(held.count(), 0);
    advance(0.0002);
    EXPECT_EQ(held.count(), 1);
    EXPECT_FALSE(hold->pressing());
    // Nobody opened a menu: the ring runs back.
    advance(HoldGesture::releaseDuration);
    EXPECT_EQ(hold->progress(), 0);
    // The button going up after a completed hold must not report it a second time.
    hold->release();
    EXPECT_EQ(held.count(), 1);
}

TEST_F(HoldGestureTest, AnEarlyReleaseOrAMoveOfMoreThanEightPointsOpensNothing) {
    hold->press({0, 0});
    advance(0.3);
    hold->release();
    // 0.3 of 0.45 s gives about 0.67.
    const double at = hold->progress();
    EXPECT_GT(at, 0.6);
    advance(0.09);
    EXPECT_LT(hold->progress(), at);
    advance(0.09);
    EXPECT_EQ(hold->progress(), 0) << "back to empty in 0.18 s";
    EXPECT_FALSE(hold->ringShown());

    hold->press({0, 0});
    advance(0.1);
    hold->move({8, 0});
    EXPECT_TRUE(hold->pressing()) << "8 pt is still a hold";
    // Distance is taken from the press point, not from the last position: (6, 6) is 8.49 pt from
    // the origin, though only 6.3 pt from (8, 0).
    hold->move({6, 6});
    EXPECT_FALSE(hold->pressing());
    // Far past the full hold time, so a timer left running after the cancel would show up as a
    // held signal.
    advance(1);
    EXPECT_EQ(held.count(), 0);
    EXPECT_EQ(hold->progress(), 0);
}

TEST_F(HoldGestureTest, OnceTheMenuIsOpenTheRingWaitsThenEmpties) {
    // Plays the part of the menu's owner, which answers held by opening the menu from within the
    // signal. The gesture has to cope with being called back while it is still emitting.
    QObject::connect(hold.get(), &HoldGesture::held, [&] {
        hold->setMenuOpen(true);
        hold->menuOpened();
    });
    hold->press({0, 0});
    advance(0.45);
    ASSERT_EQ(held.count(), 1);
    // The wait runs from 0.45 to 0.65 s. This step reaches 0.64, still full, and the one after the
    // release reaches 0.66, where emptying has begun.
    advance(0.19);
    EXPECT_NEAR(hold->progress(), 1, 1e-6) << "still full during the 0.2 s wait";
    hold->release();  // the button goes up with the menu open: the ring is left alone
    advance(0.02);
    EXPECT_LT(hold->progress(), 1);
    advance(0.3);
    EXPECT_EQ(hold->progress(), 0);
}

namespace {

// A todo row's menu, and a bullet card's, on the real stores.
class QuickMenuTest : public test::CardFixture {
protected:
    QuickMenuTest() : CardFixture(Stores::real) {
        reopenNotificationPermission();
        integrations.notifications.status = platform::AuthorizationStatus::Authorized;
        todos().add(QStringLiteral("Book the venue"));
        todoID = todos().todos()[0].id;
        todo = std::make_unique<QuickMenuState>();
        todo->setEnvironment(environment.get());
        todo->setTodoID(todoID.toString());
        todo->setText(QStringLiteral("Book the venue"));
        bullet = std::make_unique<QuickMenuState>();
        bullet->setEnvironment(environment.get());
        bullet->setKind(QuickMenuState::Kind::Bullet);
        bullet->setItemKey(item.id);
        bullet->setMarkdown(item.markdown);
    }
    const Todo* find(const QUuid& id) {
        for (const Todo& t : todos().todos())
            if (t.id == id) return &t;
        return nullptr;
    }
    // The row reports its frames as a menu lays them out: 26 pt rows, 2 pt apart, from y = 30.
    static void layOut(QuickMenuState& menu) {
        // Row tops fall at 30, 58, 86 and 114: 26 for the row and 2 for the gap.
        for (int i = 0; i < menu.options().size(); ++i) menu.setRowFrame(i, QRectF(8, 30 + i * 28, 156, 26));
    }

    // Reminder times are compared as wall-clock text, which needs a fixed zone.
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    const BriefingItem item{QStringLiteral("**Send the quarterly numbers** to Ana")};
    QUuid todoID;
    std::unique_ptr<QuickMenuState> todo;
    std::unique_ptr<QuickMenuState> bullet;
};

}  // namespace

// Each frame grows by 2 pt sideways and 1 pt up and down, and includes its left and top edges but
// not its right and bottom ones. Row 0 thus covers x from 8 up to 112 and y from 19 up to 47, and
// row 1 takes over at 47 and ends before 75.
TEST(QuickMenuRows, ThePointerMapsOntoTheRowUnderIt) {
    // Two rows 26 pt tall, 2 pt apart: grown frames meet without a gap and do not overlap.
    const QMap<int, QRectF> frames{{0, QRectF(10, 20, 100, 26)}, {1, QRectF(10, 48, 100, 26)}};
    struct Case {
        QPointF point;
        std::optional<int> row;
    };
    const std::array cases{
        Case{{50, 30}, 0},
        Case{{50, 19}, 0},             // 1 pt above the first row still hits it
        Case{{50, 18.9}, std::nullopt},
        Case{{8, 30}, 0},              // 2 pt to its left: the left edge is in
        Case{{7, 30}, std::nullopt},   // 3 pt to its left
        Case{{111.9, 30}, 0},
        Case{{112, 30}, std::nullopt},  // the right edge is out
        Case{{50, 47}, 1},             // the border between the rows belongs to the lower one
        Case{{50, 46.9}, 0},
        Case{{50, 74.9}, 1},
        Case{{50, 75}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickMenuState::optionIndex(c.point, frames), c.row) << c.point.x() << "," << c.point.y();
    // Before the rows have reported any frame, no point hits one.
    EXPECT_EQ(QuickMenuState::optionIndex({50, 30}, {}), std::nullopt);
}

TEST_F(QuickMenuTest, PagesHeadersAndRows) {
    // Compared as UTF-8 bytes because the header contains a middle dot.
    EXPECT_EQ(bullet->header().toUtf8(), QByteArray("Remind me \xC2\xB7 adds to todos"));
    EXPECT_EQ(bullet->options(), reminders::titles(false));
    EXPECT_EQ(bullet->menuWidth(), 182);
    EXPECT_EQ(bullet->ringRadius(), 10);
    EXPECT_EQ(todo->menuWidth(), 172);
    EXPECT_EQ(todo->ringRadius(), 8);

    todo->openFromRightClick();
    EXPECT_EQ(todo->mode(), QuickMenuState::Mode::Actions);
    EXPECT_EQ(todo->header(), QStringLiteral("Todo"));
    EXPECT_EQ(todo->options(), (QStringList{QStringLiteral("Edit\u2026"), "Mark as PRIO", QStringLiteral("Remind me\u2026"),
                                            "Delete"}));
    EXPECT_EQ(todo->hold()->progress(), 0) << "a right click runs no ring";
    EXPECT_FALSE(todo->isDestructive(0));
    EXPECT_TRUE(todo->isDestructive(3));
    todo->setPrio(true);
    EXPECT_EQ(todo->options()[1], QStringLiteral("Remove PRIO"));

    // "Remind me…" turns the page in place: the monitors stay, the frames start over.
    layOut(*todo);
    todo->select(2);
    EXPECT_TRUE(todo->isOpen());
    EXPECT_TRUE(todo->monitoring());
    // Frames of the old page would map the pointer onto rows that are no longer there, so they are
    // dropped until the new page reports its own.
    EXPECT_TRUE(todo->rowFrames().isEmpty());
    EXPECT_EQ(todo->header(), QStringLiteral("Remind me"));
    EXPECT_EQ(todo->options().size(), 4);
    // Only the menu is told of a reminder here. That alone adds the fifth row, "Clear reminder".
    todo->setRemindAt(runtime.now() + 60);
    EXPECT_EQ(todo->options().size(), 5);
    EXPECT_EQ(todo->options().last(), QStringLiteral("Clear reminder"));
    EXPECT_TRUE(todo->isDestructive(4));
    EXPECT_NEAR(todo->appearDelay(3), 0.165, 1e-12);
}

TEST_F(QuickMenuTest, AHoldOpensTheReminderPageAndTheRowsChoose) {
    // Opening and closing by right click first leaves the menu on its actions page, so the hold
    // below has to switch to the reminders itself.
    todo->openFromRightClick();
    todo->dismiss();
    todo->hold()->press({0, 0});
    // The runtime's own time completes the hold. The ring is not ticked here, so opening the menu
    // does not depend on its drawing.
    runtime.advance(0.45);
    EXPECT_TRUE(todo->isOpen());
    EXPECT_EQ(todo->mode(), QuickMenuState::Mode::Remind) << "a hold always opens the reminders";
    EXPECT_TRUE(todo->monitoring());
    todo->select(0);
    EXPECT_FALSE(todo->isOpen());
    EXPECT_FALSE(todo->monitoring());
    runtime.runUntilIdle();
    // The first row means one hour from now, 3600 s. The store and the pending notification are
    // both checked because they must change together.
    EXPECT_EQ(find(todoID)->remindAt, runtime.now() + 3600);
    EXPECT_EQ(integrations.notifications.pendingIdentifiers(), QStringList{ReminderScheduler::todoIdentifier(todoID)});

    // "Clear reminder", the fifth row while one is set.
    todo->setRemindAt(*find(todoID)->remindAt);
    todo->openFromHold();
    todo->select(4);
    runtime.runUntilIdle();
    EXPECT_EQ(find(todoID)->remindAt, std::nullopt);
    EXPECT_TRUE(integrations.notifications.pending().isEmpty());
}

TEST_F(QuickMenuTest, TheActions) {
    QSignalSpy edits(todo.get(), &QuickMenuState::editRequested);
    todo->openFromRightClick();
    todo->select(0);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_FALSE(todo->isOpen());

    todo->openFromRightClick();
    todo->select(1);
    EXPECT_EQ(find(todoID)->prio, true);

    todo->openFromRightClick();
    todo->select(3);
    EXPECT_EQ(find(todoID), nullptr);
    EXPECT_TRUE(undo.undo()) << "a delete can be undone";
    ASSERT_NE(find(todoID), nullptr);
}

TEST_F(QuickMenuTest, TheBulletMenuMakesALinkedTodoWithTheReminder) {
    flags().togglePrio(item);
    bullet->openFromHold();
    EXPECT_TRUE(bullet->monitoring());
    bullet->select(2);
    runtime.runUntilIdle();
    const auto linked = std::find_if(todos().todos().begin(), todos().todos().end(),
                                     [&](const Todo& t) { return t.sourceItemKey == item.id; });
    ASSERT_NE(linked, todos().todos().end());
    EXPECT_EQ(linked->text, QStringLiteral("Send the quarterly numbers"));
    EXPECT_EQ(linked->prio, true);
    EXPECT_EQ(dates::format(*linked->remindAt, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX")),
              QStringLiteral("2026-12-19 09:00"));
    EXPECT_TRUE(integrations.notifications.pendingRequest(ReminderScheduler::todoIdentifier(linked->id)));
}

TEST_F(QuickMenuTest, TheCounterComesBackHoweverTheMenuCloses) {
    // Starting from 1 shows that the menu adds and removes only its own share: 1, 2 while open,
    // then 1 again. Resetting the count to 0 on close would go unnoticed from an empty start.
    vm->setReminderUIOpen(1);  // another popover is open
    const auto ways = std::array<std::function<void(QuickMenuState&)>, 3>{
        [](QuickMenuState& m) { m.select(0); },  // a choice
        [](QuickMenuState& m) { m.dismiss(); },  // Escape or a press outside
        [](QuickMenuState& m) { m.select(1); },
    };
    for (const auto& close : ways) {
        todo->openFromHold();
        EXPECT_EQ(vm->reminderUIOpen(), 2);
        close(*todo);
        EXPECT_EQ(vm->reminderUIOpen(), 1);
        EXPECT_FALSE(todo->monitoring());
        EXPECT_EQ(todo->highlight(), std::nullopt);
    }
    // The owner goes away with the menu open: the count and the monitors go with it.
    const int monitors = MouseMonitor::liveCount();
    bullet->openFromHold();
    EXPECT_EQ(MouseMonitor::liveCount(), monitors + 2);
    EXPECT_EQ(vm->reminderUIOpen(), 2);
    // Destroying the menu while open has to do the same tidying as closing it.
    bullet.reset();
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    EXPECT_EQ(MouseMonitor::liveCount(), monitors);
}

TEST_F(QuickMenuTest, OpeningAgainWhileOpenKeepsOnePairOfMonitors) {
    const int monitors = MouseMonitor::liveCount();
    todo->openFromRightClick();
    layOut(*todo);
    // A second hold signal (the list's own press-and-hold beside ours) changes nothing shown.
    todo->openFromHold();
    todo->openFromRightClick();
    EXPECT_EQ(todo->mode(), QuickMenuState::Mode::Actions);
    EXPECT_EQ(todo->rowFrames().size(), 4) << "the rows shown keep their frames";
    EXPECT_EQ(MouseMonitor::liveCount(), monitors + 2);
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    todo->dismiss();
    EXPECT_EQ(MouseMonitor::liveCount(), monitors);
    EXPECT_EQ(vm->reminderUIOpen(), 0);
}

TEST_F(QuickMenuTest, CustomOpensTheSheetAfterTheMenuHasGone) {
    todo->openFromHold();
    // The fourth row is the custom choice. The sheet follows 0.18 s later: still closed at 0.179,
    // open at 0.181. In between neither menu nor sheet is counted, so the count passes through 0.
    todo->select(3);
    EXPECT_FALSE(todo->isOpen());
    EXPECT_EQ(vm->reminderUIOpen(), 0) << "the menu's 1 is given back first";
    runtime.advance(0.179);
    EXPECT_FALSE(todo->sheet()->isOpen());
    runtime.advance(0.002);
    EXPECT_TRUE(todo->sheet()->isOpen());
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    EXPECT_EQ(todo->sheet()->subject(), QStringLiteral("Book the venue"));
    EXPECT_FALSE(todo->sheet()->canClear());

    // "Monthly": stored and repeating on the chosen day of the month.
    todo->sheet()->setRepeatValue(QStringLiteral("monthly"));
    todo->sheet()->pickDay(2027, 1, 7);
    todo->sheet()->setHour(8);
    todo->sheet()->setMinute(15);
    todo->setReminderFromSheet();
    EXPECT_FALSE(todo->sheet()->isOpen());
    EXPECT_EQ(vm->reminderUIOpen(), 0);
    runtime.runUntilIdle();
    EXPECT_EQ(dates::format(*find(todoID)->remindAt, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX")),
              QStringLiteral("2027-01-07 08:15"));
    EXPECT_EQ(find(todoID)->remindRepeat, QStringLiteral("monthly"));
    const auto request = integrations.notifications.pendingRequest(ReminderScheduler::todoIdentifier(todoID));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->trigger.repeats);
    EXPECT_EQ(request->trigger.dateComponents.day, 7);
    // With a day and no month, the trigger matches the 7th of every month.
    EXPECT_EQ(request->trigger.dateComponents.month, std::nullopt);

    // The second opening shows what was picked; "Clear" shows while a reminder is set.
    todo->setRemindAt(*find(todoID)->remindAt);
    todo->openFromHold();
    todo->select(3);
    runtime.advance(0.18);
    EXPECT_EQ(todo->sheet()->repeatValue(), QStringLiteral("monthly"));
    EXPECT_EQ(todo->sheet()->day(), 7);
    EXPECT_EQ(todo->sheet()->hour(), 8);
    EXPECT_TRUE(todo->sheet()->canClear());
    // Clearing removes the date, the repeat rule and the pending notification. A rule left behind
    // would have no date to repeat from.
    todo->clearFromSheet();
    runtime.runUntilIdle();
    EXPECT_FALSE(todo->sheet()->isOpen());
    EXPECT_EQ(find(todoID)->remindAt, std::nullopt);
    EXPECT_EQ(find(todoID)->remindRepeat, std::nullopt);
    EXPECT_TRUE(integrations.notifications.pending().isEmpty());
}

TEST_F(QuickMenuTest, TheSheetWithNeverStoresNoRuleAndADismissalStoresNothing) {
    bullet->openFromHold();
    bullet->select(3);
    runtime.advance(0.18);
    ASSERT_TRUE(bullet->sheet()->isOpen());
    EXPECT_EQ(bullet->sheet()->subject(), QStringLiteral("Send the quarterly numbers"));
    EXPECT_FALSE(bullet->sheet()->canClear()) << "a bullet's sheet has no Clear";
    bullet->dismissSheet();
    EXPECT_EQ(vm->reminderUIOpen(), 0);
    EXPECT_EQ(todos().todos().size(), 1) << "nothing linked";

    bullet->openFromHold();
    bullet->select(3);
    runtime.advance(0.18);
    // Nothing was picked, so the sheet's defaults are stored: a time still ahead and the choice
    // "never", which is kept as no rule at all instead of as a word.
    bullet->setReminderFromSheet();
    const auto linked = std::find_if(todos().todos().begin(), todos().todos().end(),
                                     [&](const Todo& t) { return t.sourceItemKey == item.id; });
    ASSERT_NE(linked, todos().todos().end());
    EXPECT_EQ(linked->remindRepeat, std::nullopt);
    EXPECT_GT(*linked->remindAt, runtime.now());
}

TEST_F(QuickMenuTest, TheSheetAndItsOwnerGoingAwayTogether) {
    todo->openFromHold();
    todo->select(3);
    runtime.advance(0.18);
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    // The sheet is open and holds the count of 1, so its destruction has to give that back.
    todo.reset();
    EXPECT_EQ(vm->reminderUIOpen(), 0);

    // The owner goes during the wait: no sheet, no count.
    bullet->openFromHold();
    bullet->select(3);
    // The menu dies inside the 0.18 s wait with the sheet's opening still due. Advancing a full
    // second passes that moment, which must then do nothing.
    bullet.reset();
    runtime.advance(1);
    EXPECT_EQ(vm->reminderUIOpen(), 0);
}

namespace {

class ReminderSheetTest : public ::testing::Test {
protected:
    // Renders an instant as local time in the fixed zone, with a POSIX locale so the digits and
    // layout do not vary between machines.
    static QString wall(Instant t) {
        return dates::format(t, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX"));
    }

    // Must stay ahead of the runtime, whose starting instant is worked out from local time in this
    // zone.
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    ManualRuntime runtime{*dates::instantFromLocal(2026, 12, 18, 10, 20, 0)};
    SharedRuntime shared{runtime};
};

}  // namespace

TEST_F(ReminderSheetTest, StartsAnHourAfterTheCardAppearedAndKeepsWhatWasPicked) {
    ReminderSheet sheet(runtime.now());
    EXPECT_EQ(wall(sheet.date()), QStringLiteral("2026-12-18 11:20"));
    EXPECT_EQ(sheet.repeatValue(), QStringLiteral("never"));
    EXPECT_EQ(sheet.rule(), std::nullopt);
    sheet.show(runtime.now());
    sheet.pickDay(2026, 12, 24);
    // Changing the hour keeps the minutes, so 11:20 becomes 18:20.
    sheet.setHour(18);
    sheet.setRepeatIndex(2);
    sheet.hide();
    // Three days lead to 21 December, still before the picked 24th, so the choice survives
    // reopening.
    runtime.advance(3 * 86400);
    sheet.show(runtime.now());
    EXPECT_EQ(wall(sheet.date()), QStringLiteral("2026-12-24 18:20"));
    EXPECT_EQ(sheet.rule(), QStringLiteral("weekly"));
    EXPECT_EQ(sheet.shownMonth(), 12);
}

TEST_F(ReminderSheetTest, APassedDateStartsOverAnHourAheadAndNothingBeforeNowCanBePicked) {
    // The card has been up for days: an hour after it appeared is long gone.
    ReminderSheet sheet(runtime.now());
    // It is now 20 December 10:20 and the first proposal, 18 December 11:20, has passed. Showing
    // the sheet proposes an hour from now instead.
    runtime.advance(2 * 86400);
    sheet.show(runtime.now());
    EXPECT_EQ(wall(sheet.date()), QStringLiteral("2026-12-20 11:20"));
    sheet.pickDay(2026, 12, 19);
    EXPECT_EQ(sheet.date(), runtime.now()) << "no earlier than now";
    // Days are judged as a whole: the 19th is over, while the 20th stays selectable although part
    // of it has passed.
    EXPECT_FALSE(sheet.isSelectable(2026, 12, 19));
    EXPECT_TRUE(sheet.isSelectable(2026, 12, 20));
    // 09:20 today lies before 10:20, so the date is held at now. Setting 23 next keeps the 20
    // minutes of now and gives 23:20.
    sheet.setHour(9);  // earlier today
    EXPECT_EQ(sheet.date(), runtime.now());
    sheet.setHour(23);
    EXPECT_EQ(wall(sheet.date()), QStringLiteral("2026-12-20 23:20"));
    sheet.stepDays(7);
    EXPECT_EQ(wall(sheet.date()), QStringLiteral("2026-12-27 23:20"));
    // Thirty days back from 27 December lands in November, so the date stops at now.
    sheet.stepDays(-30);
    EXPECT_EQ(sheet.date(), runtime.now());
    // The grid pages forward freely, back no further than this month.
    EXPECT_FALSE(sheet.canShowEarlierMonth());
    sheet.showMonth(-1);
    EXPECT_EQ(sheet.shownMonth(), 12);
    // Paging on from December carries into January of the next year. Only the page shown moves,
    // not the chosen date.
    sheet.showMonth(1);
    EXPECT_EQ(sheet.shownYear(), 2027);
    EXPECT_EQ(sheet.shownMonth(), 1);
    EXPECT_TRUE(sheet.canShowEarlierMonth());
    // Days that name no date change nothing.
    const Instant before = sheet.date();
    // February has no 30th and minutes end at 59. Both are ignored, not rolled over into a later
    // date.
    sheet.pickDay(2027, 2, 30);
    sheet.setMinute(60);
    EXPECT_EQ(sheet.date(), before);
    EXPECT_EQ(sheet.repeatTitles(), (QStringList{"Never", "Daily", "Weekly", "Monthly"}));
    // Not one of the four choices, so the current one stays.
    sheet.setRepeatValue(QStringLiteral("hourly"));
    EXPECT_EQ(sheet.repeatValue(), QStringLiteral("never"));
}
