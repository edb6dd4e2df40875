#include "Solvane/Cards/TodoRowState.h"

#include "Solvane/Style/ViewStyle.h"
#include "Support/TodoCardFixture.h"

#include <memory>

using namespace morvelle;

namespace {

// Rows hold plain pointers to the fixture's environment and column. The rows vector is a member of
// this derived class, so it is destroyed before the base fixture's members and those pointers stay
// valid for the rows' lifetime.
class TodoRowTest : public test::TodoCardFixture {
protected:
    // A row for the todo with that text, fed from the store as the list delegate feeds it.
    TodoRowState& rowFor(const QString& text) {
        // The row lives on the heap so that the returned reference survives growth of the vector;
        // tests keep up to four such references at once. Clearing rows ends them.
        auto row = std::make_unique<TodoRowState>();
        row->setEnvironment(environment.get());
        row->setColumn(&column);
        row->setTodoID(key(text));
        rows.push_back(std::move(row));
        sync();
        return *rows.back();
    }
    // The list model's data reaches the rows.
    void sync() {
        for (auto& row : rows) {
            const std::optional<QUuid> id = parseStrictUuid(row->todoID());
            for (const Todo& t : store().todos()) {
                if (!id || t.id != *id) continue;
                // An empty optional becomes an invalid QVariant, which is how a row learns that a
                // reminder, event or note is absent. Passing it on also clears a value the row had
                // before.
                auto value = [](const auto& o) { return o ? QVariant::fromValue(*o) : QVariant(); };
                row->setText(t.text);
                row->setDone(t.done);
                row->setPrio(t.isPrio());
                row->setRemindAt(value(t.remindAt));
                row->setRemindRepeat(value(t.remindRepeat));
                row->setEventID(value(t.eventID));
                row->setSourceNote(value(t.sourceNote()));
            }
        }
    }
    // Stores the reminder and schedules its notification, as two separate steps: the store call
    // alone puts nothing in the pending list here. The delay is in seconds from the runtime's
    // present time, and no rule means it fires once.
    void setReminder(const QString& text, double in, std::optional<QString> rule = std::nullopt) {
        const QUuid id = idOf(text);
        store().setReminder(id, runtime.now() + in, rule);
        ReminderScheduler::schedule(id, text, runtime.now() + in, rule);
        runtime.runUntilIdle();
        sync();
    }

    std::vector<std::unique_ptr<TodoRowState>> rows;
};

}  // namespace

// --- Ticking off

TEST_F(TodoRowTest, TickingOffCancelsTheDailyReminderFirstAndOpeningAgainSetsNone) {
    add({"Stretch"});
    TodoRowState& row = rowFor(QStringLiteral("Stretch"));
    setReminder(QStringLiteral("Stretch"), 3600, QStringLiteral("daily"));
    const QString identifier = ReminderScheduler::todoIdentifier(idOf(QStringLiteral("Stretch")));
    // Checked as a precondition, since the later check that the notification is gone would
    // otherwise pass without one ever being scheduled.
    ASSERT_TRUE(pending().contains(identifier));
    EXPECT_TRUE(row.showBell());
    EXPECT_EQ(row.bellSymbol(), QStringLiteral("bell.badge.fill"));

    row.toggle();
    runtime.runUntilIdle();
    sync();
    const Todo* t = find(QStringLiteral("Stretch"));
    EXPECT_TRUE(t->done);
    EXPECT_EQ(t->remindAt, std::nullopt);
    EXPECT_EQ(t->remindRepeat, std::nullopt);
    EXPECT_FALSE(pending().contains(identifier));
    EXPECT_FALSE(row.showBell());
    EXPECT_EQ(row.checkSymbol(), QStringLiteral("checkmark.circle.fill"));

    // Forgets the calls made so far, so the count below covers only the reopening and not the Add
    // from scheduling the reminder.
    notes.clearCalls();
    row.toggle();
    runtime.runUntilIdle();
    EXPECT_FALSE(find(QStringLiteral("Stretch"))->done);
    EXPECT_EQ(find(QStringLiteral("Stretch"))->remindAt, std::nullopt);
    EXPECT_EQ(notes.count(platform::FakeUserNotificationCenter::CallKind::Add), 0);
}

TEST_F(TodoRowTest, TheBellClearsTheReminderAndItsNotification) {
    add({"Call mom"});
    TodoRowState& row = rowFor(QStringLiteral("Call mom"));
    setReminder(QStringLiteral("Call mom"), 600);
    EXPECT_EQ(row.bellSymbol(), QStringLiteral("bell.fill"));
    row.clearReminder();
    runtime.runUntilIdle();
    sync();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_FALSE(row.showBell());
    EXPECT_FALSE(find(QStringLiteral("Call mom"))->done);
}

// The static function builds the text from an instant and a rule; the row's own tooltip is the
// same text with the click hint appended.
TEST_F(TodoRowTest, TheReminderLineIsEmptyWithoutOneAndNamesTheRuleWhenItRepeats) {
    EXPECT_EQ(TodoRowState::reminderTooltip(std::nullopt, std::nullopt), QString());
    // The expected 09:30 is the wall time given here, so the check holds only while the tooltip
    // formats in a zone with Berlin's offset on that date.
    const Instant at = *dates::instantFromLocal(2026, 12, 21, 9, 30, 0, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(TodoRowState::reminderTooltip(at, std::nullopt), QStringLiteral("Reminder: 21 Dec 2026, 09:30"));
    EXPECT_EQ(TodoRowState::reminderTooltip(at, QStringLiteral("weekly")),
              QStringLiteral("Reminder: 21 Dec 2026, 09:30 \u00B7 repeats weekly"));
    add({"Stretch"});
    TodoRowState& row = rowFor(QStringLiteral("Stretch"));
    // Only the store is written, as the tooltip depends on the stored values and not on a pending
    // notification.
    store().setReminder(idOf(QStringLiteral("Stretch")), at, QStringLiteral("weekly"));
    sync();
    EXPECT_EQ(row.bellTooltip(), QStringLiteral("Reminder: 21 Dec 2026, 09:30 \u00B7 repeats weekly \u2014 click to clear"));
}

// --- Calendar marks

TEST_F(TodoRowTest, AChipOffersADateAheadAndADoneTodoShowsNoChipOrBell) {
    add({"Dentist at 15:00", "Call Ana yesterday at 9", "Buy 2 apples", "Standup tomorrow 9:30"});
    TodoRowState& later = rowFor(QStringLiteral("Dentist at 15:00"));
    TodoRowState& past = rowFor(QStringLiteral("Call Ana yesterday at 9"));
    TodoRowState& none = rowFor(QStringLiteral("Buy 2 apples"));
    TodoRowState& tomorrow = rowFor(QStringLiteral("Standup tomorrow 9:30"));
    EXPECT_TRUE(later.showChip());
    EXPECT_EQ(later.chipTooltip(), QStringLiteral("Add to Calendar \u2014 Fri 18 Dec, 15:00"));
    EXPECT_FALSE(past.showChip());
    EXPECT_FALSE(none.showChip());
    EXPECT_EQ(tomorrow.chipTooltip(), QStringLiteral("Add to Calendar \u2014 Sat 19 Dec, 09:30"));

    setReminder(QStringLiteral("Dentist at 15:00"), 600);
    // Toggling in the store bypasses row.toggle(), which would cancel the reminder. The hidden
    // bell below is thus due to the done flag alone.
    store().toggle(idOf(QStringLiteral("Dentist at 15:00")));
    sync();
    EXPECT_FALSE(later.showChip());
    EXPECT_FALSE(later.showBell());  // the reminder is still stored, but the todo is done
}

TEST_F(TodoRowTest, AChipWhoseDateHasPassedGoesAtTheNextDrawing) {
    add({"Dentist today at 10:30"});
    TodoRowState& row = rowFor(QStringLiteral("Dentist today at 10:30"));
    ASSERT_TRUE(row.showChip());
    // The chip shows at first, so the clock starts before 10:30, and one hour carries it past.
    // There is no sync() afterwards: the row's data is unchanged and only the time has moved.
    runtime.advance(3600);
    vm->setExpanded(true);  // the card is drawn again when the notch opens
    EXPECT_FALSE(row.showChip());
}

// A single time gets a default length of 3600 seconds, while a range keeps its own: 14:00 to 15:30
// is 90 minutes, or 5400 seconds. The events are saved in the order of the clicks.
TEST_F(TodoRowTest, AddingToTheCalendarMakesAnEventOfAnHourAndTheChipGivesWayToTheMark) {
    add({"Dentist at 15:00", "Review 14:00-15:30"});
    TodoRowState& moment = rowFor(QStringLiteral("Dentist at 15:00"));
    TodoRowState& span = rowFor(QStringLiteral("Review 14:00-15:30"));
    moment.addToCalendar();
    span.addToCalendar();
    runtime.runUntilIdle();
    // The new event id sits in the store until this copies it into the row, which then swaps the
    // chip for the calendar mark.
    sync();
    ASSERT_EQ(calendarStore.saved.size(), 2);
    EXPECT_EQ(calendarStore.saved[0].title, QStringLiteral("Dentist at 15:00"));
    EXPECT_EQ(calendarStore.saved[0].endDate - calendarStore.saved[0].startDate, 3600);
    EXPECT_EQ(calendarStore.saved[1].endDate - calendarStore.saved[1].startDate, 5400);
    EXPECT_TRUE(moment.showInCalendar());
    EXPECT_FALSE(moment.showChip());
    EXPECT_TRUE(find(QStringLiteral("Dentist at 15:00"))->eventID.has_value());

    // The mark stays once the todo is done.
    store().toggle(idOf(QStringLiteral("Dentist at 15:00")));
    sync();
    EXPECT_TRUE(moment.showInCalendar());
}

TEST_F(TodoRowTest, ASecondClickOnTheChipWhileTheFirstTaskRunsAddsNothing) {
    // With access undecided, the first task has to wait for the answer, which keeps it running
    // while the second click arrives.
    calendarStore.status = platform::CalendarAuthorizationStatus::NotDetermined;
    add({"Dentist at 15:00"});
    TodoRowState& row = rowFor(QStringLiteral("Dentist at 15:00"));
    row.addToCalendar();
    row.addToCalendar();
    runtime.runUntilIdle();
    EXPECT_EQ(calendarStore.requestCount, 1);
    calendarStore.answerRequests(true);
    runtime.runUntilIdle();
    EXPECT_EQ(calendarStore.saved.size(), 1);
}

TEST_F(TodoRowTest, WithCalendarAccessRefusedTheChipStaysAndNothingChanges) {
    calendarStore.status = platform::CalendarAuthorizationStatus::Denied;
    add({"Dentist at 15:00"});
    TodoRowState& row = rowFor(QStringLiteral("Dentist at 15:00"));
    row.addToCalendar();
    runtime.runUntilIdle();
    sync();
    EXPECT_TRUE(calendarStore.saved.isEmpty());
    // No event id was stored, so the row still offers the chip after the sync.
    EXPECT_TRUE(row.showChip());
    // Refused, the task is over: the next click asks again.
    calendarStore.status = platform::CalendarAuthorizationStatus::FullAccess;
    row.addToCalendar();
    runtime.runUntilIdle();
    EXPECT_EQ(calendarStore.saved.size(), 1);
}

// --- Editing

TEST_F(TodoRowTest, AnEditSavesTheTrimmedTextWithOneUndoStep) {
    add({"Buy milk"});
    TodoRowState& row = rowFor(QStringLiteral("Buy milk"));
    int keys = 0;
    // Counts the requests to make the notch the key window; starting an edit must post exactly
    // one.
    center.addObserver(notifications::makeNotchKey, nullptr, [&](const Notification&) { ++keys; });
    row.beginEdit();
    runtime.runUntilIdle();
    EXPECT_TRUE(row.isEditing());
    EXPECT_EQ(row.editText(), QStringLiteral("Buy milk"));
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    // Focus comes after a short delay. runUntilIdle() has run the queued work without reaching it,
    // and advancing 0.16 seconds does.
    EXPECT_FALSE(row.editFocused());
    runtime.advance(0.16);
    EXPECT_TRUE(row.editFocused());

    row.setEditText(QStringLiteral("  Buy oat milk \n"));
    row.commitEdit();
    sync();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Buy oat milk")});
    EXPECT_FALSE(row.isEditing());
    EXPECT_EQ(vm->reminderUIOpen(), 0);
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Buy milk")});
    // The second undo finds nothing, which proves that the edit pushed a single step.
    EXPECT_FALSE(undo.undo());
}

// Three edits run back to back: blank text is discarded, Escape drops "Buy bread" without saving,
// and " Buy milk " equals the old text once trimmed. Each also has to return its open count, hence
// the final zero.
TEST_F(TodoRowTest, BlanksEscapeAndAnUnchangedTextSaveNothingAndPushNoUndo) {
    add({"Buy milk"});
    TodoRowState& row = rowFor(QStringLiteral("Buy milk"));
    row.beginEdit();
    row.setEditText(QStringLiteral("   "));
    row.commitEdit();
    row.beginEdit();
    row.setEditText(QStringLiteral("Buy bread"));
    row.endEditSession();  // Escape
    row.beginEdit();
    row.setEditText(QStringLiteral(" Buy milk "));
    row.commitEdit();
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Buy milk")});
    EXPECT_FALSE(undo.undo());
    EXPECT_EQ(vm->reminderUIOpen(), 0);
}

TEST_F(TodoRowTest, TheEditorLosingTheFocusSavesWhatWasTyped) {
    add({"Buy milk"});
    TodoRowState& row = rowFor(QStringLiteral("Buy milk"));
    row.beginEdit();
    // The editor must have gained the focus before it can lose it, so the focus delay is let pass
    // first.
    runtime.advance(0.2);
    row.setEditText(QStringLiteral("Buy cheese"));
    row.setEditFocused(false);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Buy cheese")});
    EXPECT_FALSE(row.isEditing());
}

// The count is shared with other menus, so an edit may only add one and take one back, never reset
// it. Starting from 1, it reads 2 during the edit even after a second beginEdit(), and 1 again
// after each way out.
TEST_F(TodoRowTest, EveryWayOutOfEditingGivesTheOpenMenuCountBack) {
    add({"Buy milk"});
    TodoRowState& row = rowFor(QStringLiteral("Buy milk"));
    vm->setReminderUIOpen(1);  // another menu is open
    const std::vector<std::function<void()>> ends{
        [&] { row.commitEdit(); },
        [&] { row.endEditSession(); },
        [&] { row.setEditFocused(false); },
    };
    for (const auto& end : ends) {
        row.beginEdit();
        row.beginEdit();  // the edit option chosen again while editing
        runtime.advance(0.2);
        EXPECT_EQ(vm->reminderUIOpen(), 2);
        end();
        EXPECT_EQ(vm->reminderUIOpen(), 1);
    }
}

TEST_F(TodoRowTest, ARowThatGoesAwayWhileEditingGivesItsCountBack) {
    add({"Buy milk"});
    TodoRowState& row = rowFor(QStringLiteral("Buy milk"));
    row.beginEdit();
    EXPECT_EQ(vm->reminderUIOpen(), 1);
    // Destroys the row in mid-edit, so its destructor has to return the count. The row reference
    // is dead from here on and must not be used.
    rows.clear();
    EXPECT_EQ(vm->reminderUIOpen(), 0);
    runtime.advance(0.2);  // the delayed focus finds no row
    SUCCEED();
}

// --- Looks

TEST_F(TodoRowTest, TheFillFollowsHighlightPrioLiftAndHover) {
    add({"One", "Two"});
    TodoRowState& row = rowFor(QStringLiteral("One"));
    const ViewStyle& style = ViewStyle::shared();
    // QColor compares exact channel values, so the expected colours are built with the same float
    // alpha instead of being compared with a tolerance.
    auto alpha = [](QColor c, double a) {
        c.setAlphaF(static_cast<float>(a));
        return c;
    };
    // Qt::transparent is black with zero alpha, so white with zero alpha would not compare equal.
    EXPECT_EQ(row.fill(), QColor(Qt::transparent));
    EXPECT_EQ(row.verticalMargin(), 2);
    EXPECT_EQ(row.horizontalMargin(), 4);
    EXPECT_EQ(row.scale(), 1);

    column.pointerEntered(key(QStringLiteral("One")));
    EXPECT_TRUE(row.expanded());
    EXPECT_EQ(row.fill(), alpha(Qt::white, 0.1));
    EXPECT_EQ(row.scale(), 1.02);
    EXPECT_EQ(row.verticalMargin(), 5);
    EXPECT_EQ(row.shadowOpacity(), 0.35);

    column.pointerPressed(key(QStringLiteral("One")), {0, 0});
    // Moving 10 down while pressed lifts the row, and the offset follows the pointer one to one.
    // Lifting takes precedence over hover: the row is no longer expanded and its fill goes from
    // 0.1 to 0.16.
    column.pointerMoved(key(QStringLiteral("One")), {0, 10});
    EXPECT_TRUE(row.lifted());
    EXPECT_FALSE(row.expanded());
    EXPECT_EQ(row.fill(), alpha(Qt::white, 0.16));
    EXPECT_EQ(row.scale(), 1.04);
    EXPECT_EQ(row.horizontalMargin(), 6);
    EXPECT_EQ(row.yOffset(), 10);
    EXPECT_EQ(row.stacking(), 2);

    // Marked as PRIO in the middle of the drag, the row turns orange but still shows the lift
    // through the stronger alpha, 0.28 against 0.16 once the drag is cancelled.
    store().togglePrio(idOf(QStringLiteral("One")));
    sync();
    EXPECT_EQ(row.fill(), alpha(style.orange(), 0.28));
    column.pointerCanceled(key(QStringLiteral("One")));
    EXPECT_EQ(row.fill(), alpha(style.orange(), 0.16));
    EXPECT_TRUE(row.showPrioBar());
    EXPECT_EQ(row.checkColor(), style.orange());

    // A highlighted PRIO todo: the lavender fill and ring with the orange bar.
    center.post(notifications::revealTodo, key(QStringLiteral("One")));
    runtime.runUntilIdle();
    EXPECT_TRUE(row.highlighted());
    EXPECT_EQ(row.fill(), alpha(style.bellTint(), 0.3));
    EXPECT_TRUE(row.showPrioBar());
    // The highlight ends by itself within 3.1 seconds, without a further notification or sync.
    runtime.advance(3.1);
    EXPECT_FALSE(row.highlighted());

    store().toggle(idOf(QStringLiteral("One")));
    sync();
    EXPECT_FALSE(row.showPrioBar());
    EXPECT_EQ(row.fill(), QColor(Qt::transparent));
    EXPECT_EQ(row.textOpacity(), 0.35);
    EXPECT_EQ(row.checkColor(), alpha(style.green(), 0.9));
}

// The note's text is set as soon as the row is fed; the pointer decides only whether it is shown.
TEST_F(TodoRowTest, TheSourceNoteShowsOnlyWhileTheRowIsUnderThePointer) {
    store().addLinked(QStringLiteral("Reply to Dana"), QStringLiteral("reply-to-dana"), false);
    TodoRowState& row = rowFor(QStringLiteral("Reply to Dana"));
    EXPECT_EQ(row.noteText(), QStringLiteral("pulled from a brief item"));
    EXPECT_FALSE(row.showNote());
    column.pointerEntered(key(QStringLiteral("Reply to Dana")));
    EXPECT_TRUE(row.showNote());
    column.pointerExited(key(QStringLiteral("Reply to Dana")));
    EXPECT_FALSE(row.showNote());
}

TEST_F(TodoRowTest, TheRowFollowsTheSwipeWithItsHint) {
    add({"One"});
    TodoRowState& row = rowFor(QStringLiteral("One"));
    // Scroll samples name no row, so the pointer has to be over this one for the swipe to reach
    // it.
    column.pointerEntered(key(QStringLiteral("One")));
    hub.dispatch({0, 0, ScrollSample::Phase::began, ScrollSample::Phase::none, true});
    // The swipe is left without an end phase, so the row stays displaced by the full -45 while it
    // is checked. A leftward swipe gives the red hint, not the PRIO one.
    hub.dispatch({-45, 0, ScrollSample::Phase::changed, ScrollSample::Phase::none, true});
    EXPECT_EQ(row.xOffset(), -45);
    EXPECT_TRUE(row.hintShown());
    EXPECT_FALSE(row.hintPrio());
    QColor red = ViewStyle::shared().red();
    red.setAlphaF(0.5f);
    EXPECT_EQ(row.hintFill(), red);
}
