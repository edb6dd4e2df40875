#include "Solvane/Cards/TodoColumnState.h"

#include "Solvane/Motion/AnimationTransaction.h"
#include "Support/TodoCardFixture.h"

#include <array>

using namespace morvelle;
using Phase = ScrollSample::Phase;

namespace {

using TodoColumnTest = test::TodoCardFixture;

// A sample with the fingers on the trackpad and no momentum. The last member is true in all
// samples here except that of the notched wheel.
ScrollSample changed(double dx, double dy) {
    return {dx, dy, Phase::changed, Phase::none, true};
}
// Marks a step of the gesture without any movement.
ScrollSample phase(Phase p) {
    return {0, 0, p, Phase::none, true};
}
// Movement after the fingers have left: the gesture phase is none and only the momentum phase is
// set.
ScrollSample momentum() {
    return {3, 0, Phase::none, Phase::changed, true};
}

}  // namespace

// --- Header, list and add field

TEST_F(TodoColumnTest, TheCounterReadsDoneOverAllAndGoesWithTheLastTodo) {
    // An empty list gives an empty text, not "0/0".
    EXPECT_EQ(column.counterText(), QString());
    add({"One", "Two", "Three", "Four", "Five"});
    store().toggle(idOf(QStringLiteral("Two")));
    store().toggle(idOf(QStringLiteral("Four")));
    EXPECT_EQ(column.counterText(), QStringLiteral("2/5"));
    for (const QString& t : texts()) store().deleteTodo(idOf(t));
    EXPECT_EQ(column.counterText(), QString());
    EXPECT_EQ(column.count(), 0);
}

// The limit lies between twelve and thirteen rows; the height is checked once the list scrolls.
TEST_F(TodoColumnTest, TwelveRowsStandInTheColumnAndTheThirteenthScrolls) {
    for (int i = 1; i <= 12; ++i) store().add(QStringLiteral("Todo %1").arg(i));
    EXPECT_FALSE(column.scrolls());
    store().add(QStringLiteral("Todo 13"));
    EXPECT_TRUE(column.scrolls());
    EXPECT_EQ(column.listHeight(), 366);
}

TEST_F(TodoColumnTest, ReturnAddsATodoOfYoursEmptiesTheFieldAndKeepsTheFocus) {
    int collapses = 0;
    center.addObserver(notifications::collapseNotch, nullptr, [&](const Notification&) { ++collapses; });
    column.setInputFocused(true);
    column.setNewTodo(QStringLiteral("  Water the plants "));
    column.submit();
    column.setNewTodo(QStringLiteral("Call the bank"));
    column.submit();
    // Drained before the checks, so that a collapse still waiting to be delivered would be counted
    // too.
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Water the plants"), QStringLiteral("Call the bank")}));
    EXPECT_EQ(find(QStringLiteral("Call the bank"))->source, QStringLiteral("you"));
    EXPECT_EQ(column.newTodo(), QString());
    EXPECT_TRUE(column.inputFocused());
    EXPECT_EQ(collapses, 0);

    // An empty field is only emptied.
    column.setNewTodo(QStringLiteral("   "));
    column.submit();
    runtime.runUntilIdle();
    EXPECT_EQ(texts().size(), 2);
    EXPECT_EQ(column.newTodo(), QString());
    EXPECT_EQ(collapses, 0);
}

// The session starts with the notification, but the focus follows 0.25 seconds later: still
// missing at 0.24, there at 0.26. The submit then ends the session, drops the focus and closes the
// notch, unlike a submit outside capture mode.
TEST_F(TodoColumnTest, QuickCaptureFocusesTheFieldAfterAQuarterSecondAndItsSubmitClosesTheNotch) {
    int collapses = 0;
    center.addObserver(notifications::collapseNotch, nullptr, [&](const Notification&) { ++collapses; });
    center.post(notifications::quickCaptureFocus);
    runtime.runUntilIdle();
    EXPECT_TRUE(column.captureSession());
    EXPECT_FALSE(column.inputFocused());
    runtime.advance(0.24);
    EXPECT_FALSE(column.inputFocused());
    runtime.advance(0.02);
    EXPECT_TRUE(column.inputFocused());

    column.setNewTodo(QStringLiteral("Book the dentist"));
    column.submit();
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Book the dentist")});
    EXPECT_FALSE(column.captureSession());
    EXPECT_FALSE(column.inputFocused());
    EXPECT_EQ(collapses, 1);
}

TEST_F(TodoColumnTest, AnEmptySubmitInCaptureModeAddsNothingButStillClosesTheNotch) {
    int collapses = 0;
    center.addObserver(notifications::collapseNotch, nullptr, [&](const Notification&) { ++collapses; });
    center.post(notifications::quickCaptureFocus);
    // Goes past the quarter second, so the field has the focus when the empty submit comes.
    runtime.advance(0.3);
    column.submit();
    runtime.runUntilIdle();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(column.inputFocused());
    EXPECT_EQ(collapses, 1);
}

// Closing the notch ends the session but doesn't cancel the focus that is already on its way.
TEST_F(TodoColumnTest, AFoldWithinTheQuarterSecondEndsCaptureModeButTheFocusStillArrives) {
    center.post(notifications::quickCaptureFocus);
    runtime.advance(0.1);
    center.post(notifications::collapseNotch);
    runtime.runUntilIdle();
    EXPECT_FALSE(column.captureSession());
    // 0.3 seconds after the capture notification, and so past its delay.
    runtime.advance(0.2);
    EXPECT_TRUE(column.inputFocused());
}

TEST_F(TodoColumnTest, EscapeClosesTheNotchInAndOutOfCaptureModeAndKeepsTheText) {
    int collapses = 0;
    center.addObserver(notifications::collapseNotch, nullptr, [&](const Notification&) { ++collapses; });
    column.setInputFocused(true);
    column.setNewTodo(QStringLiteral("half typed"));
    column.escape();
    runtime.runUntilIdle();
    EXPECT_EQ(collapses, 1);
    EXPECT_FALSE(column.inputFocused());
    EXPECT_EQ(column.newTodo(), QStringLiteral("half typed"));

    center.post(notifications::quickCaptureFocus);
    runtime.advance(0.3);
    column.escape();
    runtime.runUntilIdle();
    EXPECT_EQ(collapses, 2);
    EXPECT_FALSE(column.captureSession());
    EXPECT_TRUE(texts().isEmpty());
}

// --- Drops

TEST_F(TodoColumnTest, ADroppedTextBecomesALinkedTodoOnlyWhenItIsTheBulletPayload) {
    // An empty key means that no link is expected. Where text equals dropped, the input isn't
    // accepted as a payload and is taken as plain text, braces included.
    struct Case {
        const char* dropped;
        const char* text;
        std::optional<const char*> key;
        bool prio;
    };
    // A payload needs "morvelle" to be the boolean true and "text" to be a string; the string
    // "true" isn't enough. A wrong type in the other fields only drops that field: "prio":"yes"
    // gives no flag and "key":7 gives no link, but the text is still used.
    const std::array<Case, 9> cases{{
        {R"({"morvelle":true,"key":"call-ana","text":"Call Ana","prio":true})", "Call Ana", "call-ana", true},
        {R"({"morvelle":true,"key":"call-ana","text":"Call Ana"})", "Call Ana", "call-ana", false},
        {R"({"morvelle":true,"text":"Call Ana","prio":"yes","key":7})", "Call Ana", std::nullopt, false},
        {R"({"morvelle":false,"key":"call-ana","text":"Call Ana","prio":true})",
         R"({"morvelle":false,"key":"call-ana","text":"Call Ana","prio":true})", std::nullopt, false},
        {R"({"morvelle":"true","text":"Call Ana"})", R"({"morvelle":"true","text":"Call Ana"})", std::nullopt, false},
        {R"({"morvelle":true,"text":7})", R"({"morvelle":true,"text":7})", std::nullopt, false},
        {R"({"morvelle":true,"text":"Call)", R"({"morvelle":true,"text":"Call)", std::nullopt, false},
        {"{}", "{}", std::nullopt, false},
        {"Buy milk", "Buy milk", std::nullopt, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        const DroppedTodo d = TodoColumnState::droppedTodo(QString::fromUtf8(c.dropped));
        EXPECT_EQ(d.text, QString::fromUtf8(c.text));
        // Compares optionals, so that a missing key and an empty one would not pass for each
        // other.
        EXPECT_EQ(d.sourceKey, c.key ? std::optional<QString>(QString::fromUtf8(*c.key)) : std::nullopt);
        EXPECT_EQ(d.prio, c.prio);
    }
}

TEST_F(TodoColumnTest, DroppingTheBulletPayloadAddsAPrioTodoLinkedToItsBullet) {
    EXPECT_TRUE(column.drop(QStringLiteral(R"({"morvelle":true,"key":"call-ana","text":"Call Ana","prio":true})")));
    EXPECT_TRUE(column.drop(QStringLiteral("Buy milk")));
    runtime.runUntilIdle();
    const Todo* ana = find(QStringLiteral("Call Ana"));
    ASSERT_TRUE(ana);
    EXPECT_TRUE(ana->isPrio());
    EXPECT_EQ(ana->sourceItemKey, QStringLiteral("call-ana"));
    EXPECT_EQ(ana->source, QStringLiteral("item"));
    EXPECT_EQ(find(QStringLiteral("Buy milk"))->source, QStringLiteral("you"));

    // Dropped again onto a todo of the same text: linked and flagged, not doubled.
    store().add(QStringLiteral("Pay rent"));
    column.drop(QStringLiteral(R"({"morvelle":true,"key":"pay-rent","text":"pay  rent ","prio":true})"));
    EXPECT_EQ(texts().count(QStringLiteral("Pay rent")), 1);
    EXPECT_TRUE(find(QStringLiteral("Pay rent"))->isPrio());
    EXPECT_EQ(find(QStringLiteral("Pay rent"))->sourceItemKey, QStringLiteral("pay-rent"));
}

TEST_F(TodoColumnTest, EachLineOfADroppedTextIsATodoOfItsOwnEachInItsOwnSpring) {
    std::vector<std::optional<Animation>> springs;
    // The slot runs inside the signal, while the store's change is still under way, so it sees the
    // animation the change was made in. One entry is recorded for each signal.
    QObject::connect(&store(), &TodoStore::todosChanged, [&] { springs.push_back(AnimationTransaction::current()); });
    EXPECT_TRUE(column.drop(QStringLiteral("Buy milk\r\nCall mom\n\n  \nWalk the dog")));
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("Buy milk"), QStringLiteral("Call mom"), QStringLiteral("Walk the dog")}));
    ASSERT_EQ(springs.size(), 3u);
    for (const auto& s : springs) EXPECT_EQ(s, Animation::fromSpring({0.32, 0.76}));
    // A payload written over several lines is still one payload.
    column.drop(QStringLiteral("{\n  \"morvelle\": true,\n  \"text\": \"Reply to Dana\"\n}"));
    EXPECT_EQ(texts().last(), QStringLiteral("Reply to Dana"));
}

TEST_F(TodoColumnTest, ADropOfBlanksStillReportsSuccessAndAddsNothing) {
    EXPECT_TRUE(column.drop(QStringLiteral("   \n ")));
    EXPECT_TRUE(texts().isEmpty());
    column.setDropTargeted(true);
    EXPECT_TRUE(column.isDropTargeted());
    // The drop itself takes the highlight away; no separate call to setDropTargeted is needed.
    column.drop(QStringLiteral("x"));
    EXPECT_FALSE(column.isDropTargeted());
}

// --- Delete with undo

TEST_F(TodoColumnTest, UndoingADeleteBringsTheTodoBackInItsPlace) {
    add({"One", "Two", "Three"});
    const QUuid two = idOf(QStringLiteral("Two"));
    deleteTodoWithUndo(two, store(), undo);
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
    // Deleting also marks the text as dismissed, under its key in lower case.
    EXPECT_TRUE(store().isDismissed(QStringLiteral("two")));
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_EQ(idOf(QStringLiteral("Two")), two);
    // The entry is used up by the first undo.
    EXPECT_FALSE(undo.undo());
}

TEST_F(TodoColumnTest, UndoingADeleteSchedulesAReminderStillAheadOrRepeatingAndClearsOneThatPassed) {
    add({"Ahead", "Passed", "Daily"});
    const Instant now = runtime.now();
    store().setReminder(idOf(QStringLiteral("Ahead")), now + 3600, std::nullopt);
    store().setReminder(idOf(QStringLiteral("Passed")), now + 60, std::nullopt);
    store().setReminder(idOf(QStringLiteral("Daily")), now + 60, QStringLiteral("daily"));
    for (const char* t : {"Ahead", "Passed", "Daily"}) {
        const QUuid id = idOf(QString::fromUtf8(t));
        const Todo& todo = *find(QString::fromUtf8(t));
        // setReminder only stores the fields, so the request has to be scheduled separately.
        ReminderScheduler::schedule(id, todo.text, *todo.remindAt, todo.remindRepeat);
    }
    runtime.runUntilIdle();
    ASSERT_EQ(pending().size(), 3);
    const QString ahead = ReminderScheduler::todoIdentifier(idOf(QStringLiteral("Ahead")));
    const QString passed = ReminderScheduler::todoIdentifier(idOf(QStringLiteral("Passed")));
    const QString daily = ReminderScheduler::todoIdentifier(idOf(QStringLiteral("Daily")));

    for (const char* t : {"Ahead", "Passed", "Daily"}) deleteTodoWithUndo(idOf(QString::fromUtf8(t)), store(), undo);
    runtime.runUntilIdle();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(texts().isEmpty());

    // "Ahead" still has 3480 seconds to go.
    runtime.advance(120);  // the one-off "Passed" and today's "Daily" are behind us now
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(undo.undo());
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Ahead"), QStringLiteral("Passed"), QStringLiteral("Daily")}));
    EXPECT_TRUE(pending().contains(ahead));
    EXPECT_TRUE(pending().contains(daily));
    EXPECT_FALSE(pending().contains(passed));
    EXPECT_EQ(find(QStringLiteral("Ahead"))->remindAt, now + 3600);
    EXPECT_EQ(find(QStringLiteral("Daily"))->remindRepeat, QStringLiteral("daily"));
    EXPECT_EQ(find(QStringLiteral("Passed"))->remindAt, std::nullopt);
    EXPECT_TRUE(notes.pendingRequest(daily)->trigger.repeats);
}

TEST_F(TodoColumnTest, DeletingAnIdNoLongerInTheListPushesNoUndoButStillCancelsItsReminder) {
    const QUuid gone = QUuid::createUuid();
    deleteTodoWithUndo(gone, store(), undo);
    runtime.runUntilIdle();
    EXPECT_FALSE(undo.undo());
    ASSERT_FALSE(notes.removalCalls().isEmpty());
    EXPECT_EQ(notes.removalCalls().last(), QStringList{ReminderScheduler::todoIdentifier(gone)});
}

TEST_F(TodoColumnTest, AnUndoOfADeletedTodoThatCameBackMeanwhileChangesNothing) {
    add({"One"});
    const Todo one = store().todos().first();
    deleteTodoWithUndo(one.id, store(), undo);
    store().restore(one, 0);
    store().setReminder(one.id, runtime.now() + 600, std::nullopt);
    EXPECT_TRUE(undo.undo());
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("One")});
    EXPECT_TRUE(pending().isEmpty());
}

// --- Mouse drag

TEST_F(TodoColumnTest, TheFirstMoveOfADragLocksItsAxis) {
    add({"One", "Two"});
    struct Case {
        QPointF move;
        TodoColumnState::DragAxis axis;
    };
    // Horizontal needs more sideways than vertical movement, whatever the sign, so the tie at (6,
    // 6) is vertical. The last case moves exactly six points, which is enough to start a drag.
    const std::array<Case, 4> cases{{
        {{6, 6}, TodoColumnState::DragAxis::vertical},
        {{7, 6}, TodoColumnState::DragAxis::horizontal},
        {{-7, 6}, TodoColumnState::DragAxis::horizontal},
        {{0, -6}, TodoColumnState::DragAxis::vertical},
    }};
    const QString one = key(QStringLiteral("One"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move.x());
        column.pointerPressed(one, {100, 100});
        column.pointerMoved(one, QPointF(100, 100) + c.move);
        EXPECT_EQ(column.dragAxis(), c.axis);
        // The axis holds for the rest of the drag.
        column.pointerMoved(one, QPointF(100, 100) + c.move * 5 + QPointF(c.move.y() * 9, c.move.x() * 9));
        // For {7, 6} the total is now (89, 93), more down than sideways, and the drag is still
        // horizontal.
        EXPECT_EQ(column.dragAxis(), c.axis);
        column.pointerCanceled(one);
        EXPECT_EQ(column.dragAxis(), TodoColumnState::DragAxis::none);
    }
}

// The release returns true for a click and false after a drag or a hold, so the caller can tell
// whether to act on it.
TEST_F(TodoColumnTest, APressThatMovesLessThanSixPointsIsAClickNotADrag) {
    add({"One"});
    const QString one = key(QStringLiteral("One"));
    column.pointerEntered(one);
    column.pointerPressed(one, {100, 100});
    // Four points each way are about 5.7 in a straight line, just under six.
    column.pointerMoved(one, {104, 104});
    EXPECT_FALSE(column.draggingID());
    EXPECT_TRUE(column.pointerReleased(one, {104, 104}));
    EXPECT_EQ(column.hoveredID(), idOf(QStringLiteral("One")));

    column.pointerPressed(one, {100, 100});
    column.pointerMoved(one, {100, 120});
    EXPECT_EQ(column.draggingID(), idOf(QStringLiteral("One")));
    EXPECT_FALSE(column.hoveredID());  // a drag takes the hover away
    // Counted from the press, so the points spent on reaching the threshold aren't lost.
    EXPECT_EQ(column.dragOffset(), 20);
    EXPECT_FALSE(column.pointerReleased(one, {100, 120}));

    // Held for the quick menu: no click at its release.
    column.pointerPressed(one, {100, 100});
    column.pointerHeld(one);
    EXPECT_FALSE(column.pointerReleased(one, {100, 100}));
}

TEST_F(TodoColumnTest, AVerticalDragLandsOnTheNearestStepClampedToTheList) {
    struct Case {
        double dy;
        int target;
    };
    // A step is 28 points, rounded to the nearest with halves going away from zero: 14 is half a
    // step and gives 4, -14 gives 2, and 42 is one and a half steps and gives 5. The result is
    // then held between 0 and 9.
    const std::array<Case, 7> cases{{{13.9, 3}, {14, 4}, {-14, 2}, {-13.9, 3}, {-200, 0}, {500, 9}, {42, 5}}};
    for (const Case& c : cases) EXPECT_EQ(TodoColumnState::reorderTarget(3, c.dy, 10), c.target) << c.dy;
    // With no rows the answer is 0, not the -1 that a last index would give.
    EXPECT_EQ(TodoColumnState::reorderTarget(0, 100, 0), 0);
}

TEST_F(TodoColumnTest, AVerticalDragMovesTheTodoAndSavesEvenWhenItLandsWhereItStarted) {
    for (int i = 0; i < 10; ++i) store().add(QStringLiteral("T%1").arg(i));
    runtime.runUntilIdle();
    int saves = 0;
    store().setSaveObserver([&](const QByteArray&) { ++saves; });
    const QString t3 = key(QStringLiteral("T3"));
    // The half-way move starts the drag and locks its axis; even for 13.9 it is 6.95 points, which
    // is over the threshold. The second move sets the final distance.
    auto drag = [&](double dy) {
        column.pointerPressed(t3, {50, 200});
        column.pointerMoved(t3, {50, 200 + dy / 2});
        column.pointerMoved(t3, {50, 200 + dy});
        column.pointerReleased(t3, {50, 200 + dy});
    };
    drag(13.9);
    EXPECT_EQ(texts().indexOf(QStringLiteral("T3")), 3);
    // Half a step wasn't reached, so the order is unchanged, but the release still saves once.
    EXPECT_EQ(saves, 1);
    drag(14);
    EXPECT_EQ(texts().indexOf(QStringLiteral("T3")), 4);
    drag(-200);
    EXPECT_EQ(texts().indexOf(QStringLiteral("T3")), 0);
    drag(500);
    EXPECT_EQ(texts().indexOf(QStringLiteral("T3")), 9);
    EXPECT_FALSE(column.draggingID());
    EXPECT_EQ(column.dragOffset(), 0);
    EXPECT_EQ(column.dragAxis(), TodoColumnState::DragAxis::none);
}

TEST_F(TodoColumnTest, AVerticalDragNeverTakesATodoOutOfItsGroup) {
    add({"P1", "P2", "O1", "O2", "D1"});
    store().togglePrio(idOf(QStringLiteral("P1")));
    store().togglePrio(idOf(QStringLiteral("P2")));
    store().toggle(idOf(QStringLiteral("D1")));
    auto drag = [&](const char* text, double dy) {
        const QString k = key(QString::fromUtf8(text));
        column.pointerPressed(k, {0, 0});
        column.pointerMoved(k, {0, dy});
        column.pointerReleased(k, {0, dy});
    };
    // Four steps down would be the last row, but the target is held at the end of the PRIO group,
    // one row down.
    drag("P1", 28 * 4);  // past the open and done todos
    EXPECT_EQ(texts(), (QStringList{"P2", "P1", "O1", "O2", "D1"}));
    drag("O2", -28 * 4);  // above the PRIO todos
    EXPECT_EQ(texts(), (QStringList{"P2", "P1", "O2", "O1", "D1"}));
    drag("D1", -28 * 4);
    EXPECT_EQ(texts().last(), QStringLiteral("D1"));
}

// The limit is strict: exactly 70 either way does nothing, 70.5 acts. The row springs back in each
// case where it stays.
TEST_F(TodoColumnTest, ASidewaysDragPastSeventyFlagsToTheRightAndDeletesWithUndoToTheLeft) {
    add({"One", "Two"});
    const QString one = key(QStringLiteral("One"));
    auto drag = [&](double dx) {
        column.pointerPressed(one, {100, 10});
        // A third of the way is enough to lock the axis before the row is asked for its offset.
        column.pointerMoved(one, {100 + dx / 3, 10});
        EXPECT_EQ(column.dragAxis(), TodoColumnState::DragAxis::horizontal);
        column.pointerMoved(one, {100 + dx, 10});
        // The row follows the pointer one to one, even beyond the limit.
        EXPECT_EQ(column.rowXOffset(idOf(QStringLiteral("One"))), dx);
        column.pointerReleased(one, {100 + dx, 10});
    };
    drag(70);
    EXPECT_FALSE(find(QStringLiteral("One"))->isPrio());
    drag(-70);
    EXPECT_EQ(texts().size(), 2);
    drag(70.5);
    EXPECT_TRUE(find(QStringLiteral("One"))->isPrio());
    EXPECT_EQ(column.dragX(), 0);
    EXPECT_FALSE(column.draggingID());
    drag(-70.5);
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Two")});
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
}

// --- Trackpad swipe

TEST_F(TodoColumnTest, ScrollingPassesWhileNoRowIsHoveredOrAMouseDragRuns) {
    add({"One"});
    // Installed by hand, since no row has been entered yet that would do it. The samples below
    // therefore do reach the column and are turned down by it.
    column.installSwipeMonitor();
    for (const ScrollSample& s : {phase(Phase::began), changed(20, 0), momentum(), phase(Phase::ended)})
        EXPECT_FALSE(hub.dispatch(s));
    const QString one = key(QStringLiteral("One"));
    column.pointerEntered(one);
    column.pointerPressed(one, {0, 0});
    column.pointerMoved(one, {0, 30});
    // The row was entered, but the running drag has the say over it, so a scroll at the same time
    // isn't taken as a swipe.
    for (const ScrollSample& s : {phase(Phase::began), changed(20, 0), phase(Phase::ended)})
        EXPECT_FALSE(hub.dispatch(s));
}

TEST_F(TodoColumnTest, TheSwipeThresholdsDecideBetweenASwipeAndAScroll) {
    add({"One"});
    column.pointerEntered(key(QStringLiteral("One")));
    // Entering a row registers the column by itself.
    ASSERT_TRUE(column.registered());

    EXPECT_TRUE(hub.dispatch(phase(Phase::began)));
    EXPECT_TRUE(hub.dispatch(changed(5, 1)));
    EXPECT_TRUE(column.swipeActive());
    EXPECT_EQ(column.swipeX(), 5);
    EXPECT_EQ(column.rowXOffset(idOf(QStringLiteral("One"))), 5);
    // Once a swipe is followed, only its sideways part counts, however large the vertical part: 5
    // - 2 leaves 3.
    EXPECT_TRUE(hub.dispatch(changed(-2, 9)));
    EXPECT_EQ(column.swipeX(), 3);
    EXPECT_TRUE(hub.dispatch(momentum()));  // consumed while following

    // A new gesture drops what is left of the one before, even though that one never sent its end.
    EXPECT_TRUE(hub.dispatch(phase(Phase::began)));
    EXPECT_FALSE(column.swipeActive());
    EXPECT_EQ(column.swipeX(), 0);
    // Consumed although undecided, so that the list doesn't start to move under a possible swipe.
    EXPECT_TRUE(hub.dispatch(changed(4, 0)));  // undecided
    EXPECT_FALSE(column.swipeActive());
    EXPECT_TRUE(hub.dispatch(changed(1, 0)));
    EXPECT_TRUE(column.swipeActive());
    // The undecided points are kept: 4 + 1 reaches the five that a swipe needs, and the row starts
    // at 5.
    EXPECT_EQ(column.swipeX(), 5);

    EXPECT_TRUE(hub.dispatch(phase(Phase::began)));
    EXPECT_FALSE(hub.dispatch(changed(0, 11)));  // a scroll
    EXPECT_TRUE(column.swipeRejected());
    // A rejected gesture stays a scroll until it ends, so a later sideways stretch can't turn it
    // into a swipe.
    EXPECT_FALSE(hub.dispatch(changed(30, 0)));
    EXPECT_FALSE(hub.dispatch(momentum()));
    // The end is consumed all the same, and it lifts the rejection for the next gesture.
    EXPECT_TRUE(hub.dispatch(phase(Phase::ended)));
    EXPECT_FALSE(column.swipeRejected());

    EXPECT_TRUE(hub.dispatch(phase(Phase::began)));
    EXPECT_TRUE(hub.dispatch(changed(3, 10)));  // 13 is not less than 10: still undecided
    EXPECT_FALSE(column.swipeActive());
    EXPECT_FALSE(column.swipeRejected());
}

TEST_F(TodoColumnTest, ANotchedWheelOverAHoveredRowScrollsTheListWhileOtherPhaselessSamplesStay) {
    add({"One"});
    column.pointerEntered(key(QStringLiteral("One")));
    // The false at the end is what sets this sample apart; the one below also has no phase and is
    // kept.
    EXPECT_FALSE(hub.dispatch({0, -40, Phase::none, Phase::none, false}));
    EXPECT_TRUE(hub.dispatch({0, -3, Phase::none, Phase::none, true}));
    EXPECT_TRUE(hub.dispatch(phase(Phase::stationary)));
    EXPECT_TRUE(hub.dispatch(phase(Phase::mayBegin)));
}

TEST_F(TodoColumnTest, ReleasingASwipeFlagsPutsBackDeletesOrSpringsBack) {
    add({"One", "Two", "Three"});
    const QString one = key(QStringLiteral("One"));
    column.pointerEntered(one);
    // The first five points start the swipe and the second sample adds the rest, so 75 comes as 5
    // and 70.
    auto swipe = [&](double x) {
        hub.dispatch(phase(Phase::began));
        hub.dispatch(changed(x > 0 ? 5 : -5, 0));
        hub.dispatch(changed(x > 0 ? x - 5 : x + 5, 0));
        EXPECT_EQ(column.swipeX(), x);
        hub.dispatch(phase(Phase::ended));
    };

    swipe(75);
    EXPECT_TRUE(find(QStringLiteral("One"))->isPrio());
    EXPECT_EQ(column.swipeX(), 0);
    EXPECT_FALSE(column.swipeActive());

    std::optional<Animation> springBack;
    // Keeps the animation of the last change only, which after a swipe is the return to zero on
    // release.
    QObject::connect(&column, &TodoColumnState::swipeChanged, [&] { springBack = AnimationTransaction::current(); });
    swipe(60);
    // Flagging would have toggled PRIO off again, so the flag still being there shows that 60
    // points did nothing.
    EXPECT_TRUE(find(QStringLiteral("One"))->isPrio());
    EXPECT_EQ(column.swipeX(), 0);
    EXPECT_EQ(springBack, Animation::fromSpring({0.3, 0.7}));

    swipe(-75);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_EQ(column.swipeX(), -75);  // the row's offset goes back a quarter second later
    runtime.advance(0.24);
    // The delay runs from the release: 0.24 seconds is too early, 0.26 is past it.
    EXPECT_EQ(column.swipeX(), -75);
    runtime.advance(0.02);
    EXPECT_EQ(column.swipeX(), 0);
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(texts().first(), QStringLiteral("One"));
}

TEST_F(TodoColumnTest, MovingOntoAnotherRowDuringASwipeMovesTheRestOfItThere) {
    add({"One", "Two"});
    column.pointerEntered(key(QStringLiteral("One")));
    hub.dispatch(phase(Phase::began));
    hub.dispatch(changed(30, 0));
    // Leaving alone doesn't say where the pointer goes next, so the swipe waits for the row
    // entered below.
    column.pointerExited(key(QStringLiteral("One")));
    EXPECT_TRUE(column.swipeActive());  // leaving the row keeps the swipe
    column.pointerEntered(key(QStringLiteral("Two")));
    // The 30 points belong to the first row and aren't carried over. The swipe stays active, so
    // the next sample moves the second row at once.
    EXPECT_EQ(column.swipeX(), 0);
    EXPECT_EQ(column.rowXOffset(idOf(QStringLiteral("One"))), 0);
    hub.dispatch(changed(80, 0));
    // 80, not 110: the count started again at zero.
    EXPECT_EQ(column.rowXOffset(idOf(QStringLiteral("Two"))), 80);
    hub.dispatch(phase(Phase::ended));
    EXPECT_TRUE(find(QStringLiteral("Two"))->isPrio());
    EXPECT_FALSE(find(QStringLiteral("One"))->isPrio());
}

TEST_F(TodoColumnTest, TheColumnRegistersOnceAheadOfEarlierHandlersAndLeavesWithItsState) {
    int asked = 0;
    // This handler would take every sample, so its counter tells whether it was asked at all.
    const QUuid earlier = hub.registerHandler([&](const ScrollSample&) {
        ++asked;
        return true;
    });
    add({"One"});
    column.installSwipeMonitor();
    // The second call must not add another handler, or the column would answer each sample twice.
    column.installSwipeMonitor();
    column.pointerEntered(key(QStringLiteral("One")));
    EXPECT_EQ(hub.handlers.size(), 2u);
    EXPECT_TRUE(hub.dispatch(phase(Phase::began)));
    EXPECT_EQ(asked, 0);  // the column answered first

    column.removeSwipeMonitor();
    EXPECT_EQ(hub.handlers.size(), 1u);
    // Removal isn't final; the next row entered registers the column again.
    column.pointerEntered(key(QStringLiteral("One")));
    EXPECT_EQ(hub.handlers.size(), 2u);
    {
        TodoColumnState other(hub);
        other.installSwipeMonitor();
        // Each column has a handler of its own, and this one's goes with its destructor at the end
        // of the block.
        EXPECT_EQ(hub.handlers.size(), 3u);
    }
    EXPECT_EQ(hub.handlers.size(), 2u);
    // The handler refers to a local counter, so it has to leave the hub before the test returns.
    hub.unregister(earlier);
}

// --- Offsets and hints

TEST_F(TodoColumnTest, TheHintShowsBeyondTenPointsAndDeepensWithTheOffset) {
    struct Case {
        double x;
        RowHint hint;
    };
    // The opacity is the distance over 90, so 45 gives 0.5. It stops at 0.85 to the right, reached
    // at 76.5, and at 0.9 to the left, reached at 81. Exactly ten points show nothing in either
    // direction.
    const std::array<Case, 9> cases{{
        {0, {}},
        {10, {}},
        {-10, {}},
        {10.5, {true, true, 10.5 / 90}},
        {45, {true, true, 0.5}},
        {76.5, {true, true, 0.85}},
        {200, {true, true, 0.85}},
        {-45, {true, false, 0.5}},
        {-81, {true, false, 0.9}},
    }};
    for (const Case& c : cases) {
        const RowHint h = TodoColumnState::rowHint(c.x);
        EXPECT_EQ(h.shown, c.hint.shown) << c.x;
        EXPECT_EQ(h.prio, c.hint.prio) << c.x;
        // The divisions don't come out exactly in binary, hence the small tolerance.
        EXPECT_NEAR(h.opacity, c.hint.opacity, 1e-12) << c.x;
    }
    EXPECT_EQ(TodoColumnState::rowHint(-200).opacity, 0.9);
}

TEST_F(TodoColumnTest, TheDraggedRowDrawsOverTheHoveredOneAndOnlyAVerticalDragLiftsIt) {
    add({"One", "Two"});
    const QUuid one = idOf(QStringLiteral("One"));
    const QUuid two = idOf(QStringLiteral("Two"));
    column.pointerEntered(uuidText(two));
    EXPECT_TRUE(column.rowExpanded(two));
    EXPECT_EQ(column.rowStacking(two), 1);
    column.pointerPressed(uuidText(one), {0, 0});
    column.pointerMoved(uuidText(one), {20, 0});
    // Entered again because the start of the drag took the hover away.
    column.pointerEntered(uuidText(two));
    // Two for the dragged row, above the one that a hovered row has.
    EXPECT_EQ(column.rowStacking(one), 2);
    EXPECT_FALSE(column.rowLifted(one));
    EXPECT_TRUE(column.rowExpanded(two));  // a sideways drag leaves hovering alone
    EXPECT_EQ(column.rowXOffset(two), 0);  // no swipe offset while a drag runs
    // Ends the sideways drag without an action, so that the next press can lock the other axis.
    column.pointerCanceled(uuidText(one));

    column.pointerPressed(uuidText(one), {0, 0});
    column.pointerMoved(uuidText(one), {0, 20});
    column.pointerEntered(uuidText(two));
    EXPECT_TRUE(column.rowLifted(one));
    // The same hover as before, but a vertical drag keeps rows from expanding while they are being
    // reordered.
    EXPECT_FALSE(column.rowExpanded(two));
    EXPECT_EQ(column.rowYOffset(one), 20);
    // Only the dragged row is offset.
    EXPECT_EQ(column.rowYOffset(two), 0);
}
