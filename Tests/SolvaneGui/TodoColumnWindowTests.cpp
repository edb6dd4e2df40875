#include "Foundation/Text.h"
#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Solvane/Cards/TodoColumnState.h"
#include "Solvane/Cards/TodoRowState.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "SolvaneGui/CardSceneTest.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

using namespace morvelle;
using Phase = ScrollSample::Phase;

namespace {

// The open card in the harness's scene with the todo column on the real store, reminder
// notifications and the calendar on fakes.
struct TodoWindowTest : test::CardSceneTest {
    void SetUp() override {
        CardSceneTest::SetUp();
        // The locale is pinned so that formatted texts do not depend on the machine that runs the
        // tests.
        text::setCurrentLocaleOverride(QStringLiteral("en_GB"));
        notes = std::make_unique<platform::FakeUserNotificationCenter>(runtime);
        notes->status = platform::AuthorizationStatus::Authorized;
        platform::UserNotificationCenter::setCurrent(notes.get());
        calendarStore.defaultCalendar = platform::EventCalendar{QStringLiteral("home"), QStringLiteral("Home")};
        CalendarFallback::setShared(&calendarService);
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
    }
    void TearDown() override {
        // The base teardown runs while the fakes are still installed. The shared slots are emptied
        // next, before the members they point to are destroyed, so no later test meets a dangling
        // pointer.
        CardSceneTest::TearDown();
        CalendarFallback::setShared(nullptr);
        platform::UserNotificationCenter::setCurrent(nullptr);
        text::setCurrentLocaleOverride(QString());
    }
    void makeWith(const QStringList& todos) {
        test::NotchSceneOptions options;
        options.todos = 0;
        make(options);
        for (const QString& t : todos) store().add(t);
        settle();
    }
    void settle() {
        scene->settle(runtime);
        // The list's own transitions run on Qt's clock, slower in a sanitizer build or a busy
        // machine: wait until its rows stand still.
        QTest::qWait(350);
        test::waitUntilStill([this] { return rowPositions(); });
        // A second pass for work on the manual clock that came up while Qt's clock was running.
        scene->settle(runtime);
    }
    QList<QPointF> rowPositions() {
        QList<QPointF> out;
        for (QQuickItem* r : rows()) out.append(r->position());
        return out;
    }
    TodoStore& store() { return *scene->environment().todoStore(); }
    TodoColumnState* columnState() {
        return named("todoColumn")->property("columnState").value<TodoColumnState*>();
    }
    QStringList texts() {
        QStringList out;
        for (const Todo& t : store().todos()) out.append(t.text);
        return out;
    }
    const Todo* find(const QString& text) {
        for (const Todo& t : store().todos())
            if (t.text == text) return &t;
        return nullptr;
    }
    // The live row delegates (not the pictures of rows that left), top to bottom.
    QList<QQuickItem*> rows() {
        QList<QQuickItem*> out;
        for (QQuickItem* i : named("todoRows")->childItems())
            if (i->objectName() == QStringLiteral("todoRow")) out.append(i);
        // The order of child items says nothing about their place in the list, so the rows are
        // sorted by position. During a transition the positions are in between, so call settle()
        // first.
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return out;
    }
    static TodoRowState* rowStateOf(QQuickItem* row) { return row->property("rowState").value<TodoRowState*>(); }
    QQuickItem* row(const QString& text) {
        for (QQuickItem* r : rows())
            if (rowStateOf(r)->text() == text) return r;
        // Records the failure without ending the test, so the message names the missing row even
        // if a later line fails too.
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }
    QQuickItem* child(QQuickItem* in, const char* name) {
        // Searches all levels below the item and gives null when nothing has the name, which tests
        // also use to show that an editor is gone.
        return in->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // The offset is in the item's own coordinates, counted from its centre. Tests use it to press
    // beside a control in the row and not on it.
    QPoint centreOf(QQuickItem* item, QPointF offset = {}) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2) + offset).toPoint();
    }
    // The whole window, and the todo column alone at twice the size for a closer look.
    void shoot(const QString& name) {
        const QImage image = scene->grab();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name + QStringLiteral(".png")));
        QQuickItem* column = named("todoColumn");
        const qreal ratio = image.devicePixelRatio();
        // Takes a margin of 20 at the sides and 10 above and below, so that things drawn just
        // outside the column are in the picture.
        const QRectF area = column->mapRectToScene(QRectF(-20, -10, column->width() + 40, column->height() + 20));
        // The scene counts in logical units and the image in device pixels. At a ratio of 2, an
        // area at (80, 40) of 340 by 386 becomes (160, 80) of 680 by 772, and the enlargement
        // below doubles that again.
        const QImage close = image.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
        EXPECT_TRUE(close.scaled(close.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name + QStringLiteral("-column.png")));
    }
    // A press, a drag in steps and a release of the left button, as a mouse does it.
    void mouseDrag(QPoint from, QPoint to, int steps = 8) {
        QWindow* w = &scene->view();
        QTest::mouseMove(w, from);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // Multiplies before dividing, so the steps do not add up rounding errors: for 60 pixels in
        // 8 steps the first is 7.5, rounded to 8, and the last is exactly the target.
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(w, from + (to - from) * i / steps);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }
    // Types Latin-1 text into the window's focused item.
    void type(const QString& text) {
        for (QChar c : text) QTest::keyClick(&scene->view(), c.toLatin1());
    }
    // Moves the pointer off the rows (into the brief), lets them settle, then onto the item.
    void hover(QQuickItem* item) {
        // Starting from outside the rows makes sure that the item is newly entered. The extra move
        // by one pixel then gives it a movement inside its bounds.
        QTest::mouseMove(&scene->view(), centreOf(named("leftColumn")));
        settle();
        QTest::mouseMove(&scene->view(), centreOf(item));
        QTest::mouseMove(&scene->view(), centreOf(item, {1, 0}));
    }
    void swipe(std::initializer_list<double> dxs) {
        // Feeds the shared hub directly, without window events. Each call begins a gesture and
        // leaves it open, so a picture can show the row in mid-swipe; endSwipe() lets go. The
        // samples passed here hold distances and no position, so hover the row first.
        ScrollSwipeHub& hub = ScrollSwipeHub::shared();
        hub.dispatch({0, 0, Phase::began, Phase::none, true});
        for (double dx : dxs) hub.dispatch({dx, 0, Phase::changed, Phase::none, true});
    }
    void endSwipe() { ScrollSwipeHub::shared().dispatch({0, 0, Phase::ended, Phase::none, true}); }

    std::unique_ptr<platform::FakeUserNotificationCenter> notes;
    platform::FakeCalendarStore calendarStore;
    // Built from calendarStore, which must therefore stay declared above it.
    CalendarFallback calendarService{calendarStore};
};

using TodoWindow = TodoWindowTest;
using XvfbTodoWindow = TodoWindowTest;

}  // namespace

TEST_F(TodoWindow, AnEmptyListSaysSoWithoutACounterAndFiveTodosCountTheirDoneOnes) {
    makeWith({});
    EXPECT_TRUE(named("todoEmpty")->isVisible());
    EXPECT_EQ(named("todoEmpty")->property("text").toString(), QStringLiteral("Nothing yet — add one below."));
    EXPECT_FALSE(named("todoCounter")->isVisible());
    for (int i = 1; i <= 5; ++i) store().add(QStringLiteral("Todo %1").arg(i));
    store().toggle(store().todos()[1].id);
    store().toggle(store().todos()[3].id);
    settle();
    EXPECT_FALSE(named("todoEmpty")->isVisible());
    EXPECT_TRUE(named("todoCounter")->isVisible());
    EXPECT_EQ(named("todoCounter")->property("text").toString(), QStringLiteral("2/5"));
}

TEST_F(TodoWindow, RowsAreTwentySixHighTwentyEightApartAndTheThirteenthScrolls) {
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) twelve.append(QStringLiteral("Todo %1").arg(i));
    makeWith(twelve);
    const QList<QQuickItem*> r = rows();
    ASSERT_EQ(r.size(), 12);
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i]->height(), 26) << i;
        // 26 of height and a gap of 2 make the step of 28.
        EXPECT_EQ(r[i]->y(), 28 * i) << i;
    }
    QQuickItem* list = named("todoList");
    // No gap follows the last row: 12 * 26 + 11 * 2 = 334.
    EXPECT_EQ(list->height(), 12 * 28 - 2);
    EXPECT_FALSE(list->property("interactive").toBool());
    store().add(QStringLiteral("Todo 13"));
    settle();
    // The rows alone would come to 13 * 28 - 2 = 362, so once the list scrolls its height is no
    // longer the sum of its rows.
    EXPECT_EQ(list->height(), 366);
    EXPECT_TRUE(list->property("interactive").toBool());
}

TEST_F(TodoWindow, ATickReRendersOneRowAndRecreatesNoDelegate) {
    QStringList many;
    for (int i = 1; i <= 40; ++i) many.append(QStringLiteral("Todo %1").arg(i));
    makeWith(many);
    // A QPointer turns null when its item is destroyed, so a delegate that was replaced shows up
    // even if a new one took its address.
    QList<QPointer<QQuickItem>> before;
    QMap<TodoRowState*, int> changes;
    for (QQuickItem* r : rows()) {
        before.append(r);
        TodoRowState* s = rowStateOf(r);
        // An entry appears in the map with a row's first signal, so rows that stay quiet are
        // absent from it.
        QObject::connect(s, &TodoRowState::lookChanged, [&changes, s] { ++changes[s]; });
    }
    QQuickItem* third = row(QStringLiteral("Todo 3"));
    TodoRowState* thirdState = rowStateOf(third);
    thirdState->toggle();
    settle();
    EXPECT_TRUE(find(QStringLiteral("Todo 3"))->done);
    EXPECT_EQ(texts().last(), QStringLiteral("Todo 3"));
    // Every delegate is the one from before, the ticked one now last.
    const QList<QQuickItem*> after = rows();
    ASSERT_EQ(after.size(), before.size());
    for (const QPointer<QQuickItem>& r : before) EXPECT_TRUE(r && after.contains(r.data()));
    EXPECT_EQ(after.last(), third);
    // Only the ticked row changed its looks.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.key() != thirdState) {
            EXPECT_EQ(it.value(), 0) << it.key()->text().toStdString();
        }
    // Shows that the signal is counted at all; without this the silence of the other rows would
    // prove nothing.
    EXPECT_GT(changes.value(thirdState), 0);
}

TEST_F(TodoWindow, AMouseDragOfTheSecondTodoAboveTheFirstReordersTheList) {
    makeWith({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    QQuickItem* second = row(QStringLiteral("Second"));
    const QPoint from = centreOf(second, {40, 0});
    // The second row's centre is at 28 + 13 = 41. A move of 30 up takes it to 11, just above the
    // first row's centre at 13.
    mouseDrag(from, from - QPoint(0, 30));
    settle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Second"), QStringLiteral("First"), QStringLiteral("Third")}));
    EXPECT_FALSE(find(QStringLiteral("First"))->done);  // the drag is no click
    EXPECT_FALSE(find(QStringLiteral("Second"))->done);
    EXPECT_EQ(rows().first(), second);
    // The dragged delegate itself has come to rest in the first place, with nothing left of the
    // drag's offset.
    EXPECT_EQ(second->y(), 0);
}

TEST_F(TodoWindow, ASidewaysMouseDragPastSeventyFlagsAndOneShortOfItSpringsBack) {
    makeWith({QStringLiteral("First"), QStringLiteral("Second")});
    QQuickItem* first = row(QStringLiteral("First"));
    const QPoint from = centreOf(first, {-60, 0});
    // 60 is short of the limit of 70, so letting go must change nothing.
    mouseDrag(from, from + QPoint(60, 0));
    settle();
    EXPECT_FALSE(find(QStringLiteral("First"))->isPrio());
    // 80 is past the limit, and the 2 pixels downwards must not turn the sideways drag into a
    // reordering.
    mouseDrag(from, from + QPoint(80, 2));
    settle();
    EXPECT_TRUE(find(QStringLiteral("First"))->isPrio());
    EXPECT_FALSE(find(QStringLiteral("First"))->done);
    // The row returns to its place after the flag is set, which also lets the next drag start from
    // a resting row.
    EXPECT_EQ(rowStateOf(first)->xOffset(), 0);
    EXPECT_TRUE(child(first, "todoPrioBar"));

    // To the left: deleted, and one undo brings it back.
    mouseDrag(centreOf(row(QStringLiteral("Second")), {40, 0}), centreOf(row(QStringLiteral("Second")), {-45, 0}));
    settle();
    // The drag ran from 40 right of the centre to 45 left of it, 85 in all.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("First")});
    EXPECT_TRUE(scene->environment().undo()->undo());
    settle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
}

// The quick menus open from these requests: "actions" on a right click, "remind" once the left
// button is held; neither ticks the todo off.
TEST_F(TodoWindow, ARightClickAndAHeldPressAskForTheQuickMenuAndTickNothingOff) {
    makeWith({QStringLiteral("First")});
    QQuickItem* first = row(QStringLiteral("First"));
    // QQuickItem itself has no such signal, so it is named by a string and looked up at run time.
    QSignalSpy requests(first, SIGNAL(quickMenuRequested(QString)));
    const QPoint at = centreOf(first, {40, 0});
    QTest::mouseClick(&scene->view(), Qt::RightButton, {}, at);
    settle();
    ASSERT_EQ(requests.size(), 1);
    // takeFirst() also empties the spy, so the next part counts from zero again.
    EXPECT_EQ(requests.takeFirst().at(0).toString(), QStringLiteral("actions"));

    QTest::mousePress(&scene->view(), Qt::LeftButton, {}, at);
    // The button stays down while this waits on Qt's clock for the request, for 2 seconds at most.
    // A release before the request would make the press a plain click.
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 2000);
    QTest::mouseRelease(&scene->view(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(requests.takeFirst().at(0).toString(), QStringLiteral("remind"));
    // The release that ends a held press must not count as a click.
    EXPECT_FALSE(find(QStringLiteral("First"))->done);

    // A plain click still ticks it off and asks for no menu.
    QTest::mouseClick(&scene->view(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(find(QStringLiteral("First"))->done);
}

TEST_F(TodoWindow, AClickOnARowTicksItOffAndOnTheInYourCalendarMarkToo) {
    makeWith({QStringLiteral("First"), QStringLiteral("Second")});
    QTest::mouseClick(&scene->view(), Qt::LeftButton, {}, centreOf(row(QStringLiteral("First")), {40, 0}));
    settle();
    EXPECT_TRUE(find(QStringLiteral("First"))->done);
    // The event id is set straight in the store, which makes the mark appear without a trip
    // through the calendar.
    store().setEventID(QStringLiteral("event-1"), find(QStringLiteral("Second"))->id);
    settle();
    QQuickItem* mark = child(row(QStringLiteral("Second")), "todoInCalendar");
    ASSERT_TRUE(mark);
    QTest::mouseClick(&scene->view(), Qt::LeftButton, {}, centreOf(mark));
    settle();
    // Unlike the bell and the chip, the mark takes no clicks of its own: the click ticks off the
    // row under it.
    EXPECT_TRUE(find(QStringLiteral("Second"))->done);
}

TEST_F(TodoWindow, TypingAndReturnInTheAddFieldAddsTodosOneAfterTheOther) {
    makeWith({});
    QQuickItem* field = named("addTodoField");
    QTest::mouseClick(&scene->view(), Qt::LeftButton, {}, centreOf(field));
    // Keys go to the focused item, so without the focus the rest of the test would type into
    // nothing.
    ASSERT_TRUE(field->hasActiveFocus());
    type(QStringLiteral("Water the plants"));
    QTest::keyClick(&scene->view(), Qt::Key_Return);
    // There is no second click into the field: it has to keep the focus and empty itself after
    // Return, or the two texts would run together.
    type(QStringLiteral("Call the bank"));
    QTest::keyClick(&scene->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Water the plants"), QStringLiteral("Call the bank")}));
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(TodoWindow, QuickCaptureFocusesTheFieldAndItsTodoClosesTheNotch) {
    makeWith({});
    scene->viewModel().notificationCenter().post(notifications::quickCaptureFocus);
    runtime.runUntilIdle();
    QQuickItem* field = named("addTodoField");
    // Delivering the post is not enough: the focus follows after a delay on the manual clock,
    // which has not moved yet.
    EXPECT_FALSE(field->hasActiveFocus());
    runtime.advance(0.3);
    EXPECT_TRUE(field->hasActiveFocus());
    type(QStringLiteral("Book the dentist"));
    QTest::keyClick(&scene->view(), Qt::Key_Return);
    runtime.runUntilIdle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Book the dentist")});
    EXPECT_FALSE(scene->viewModel().expanded());
    EXPECT_FALSE(field->hasActiveFocus());
}

TEST_F(TodoWindow, TheInlineEditorTakesTheFocusAfterItOpensAndReturnSaves) {
    makeWith({QStringLiteral("Buy milk")});
    TodoRowState* s = rowStateOf(row(QStringLiteral("Buy milk")));
    s->beginEdit();
    runtime.runUntilIdle();
    QQuickItem* editor = child(row(QStringLiteral("Buy milk")), "todoEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->property("text").toString(), QStringLiteral("Buy milk"));
    // An open editor counts as one open menu, and saving has to give that one back.
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    runtime.advance(0.2);
    ASSERT_TRUE(editor->hasActiveFocus());
    // Puts the caret at the end, so the typed text is added to the old one whatever was selected
    // when the editor opened.
    QTest::keyClick(&scene->view(), Qt::Key_End);
    type(QStringLiteral(" and eggs  "));
    QTest::keyClick(&scene->view(), Qt::Key_Return);
    settle();
    // The two spaces typed at the end are trimmed before the text is stored.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Buy milk and eggs")});
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    EXPECT_FALSE(child(row(QStringLiteral("Buy milk and eggs")), "todoEditor"));
}

TEST_F(TodoWindow, ARowDeletedWhileItsEditorIsOpenGivesTheOpenMenuCountBack) {
    makeWith({QStringLiteral("Buy milk"), QStringLiteral("Call mom")});
    rowStateOf(row(QStringLiteral("Buy milk")))->beginEdit();
    runtime.advance(0.2);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    store().deleteTodo(find(QStringLiteral("Buy milk"))->id);
    settle();
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(TodoWindow, ANotchedWheelOverAHoveredRowScrollsTheList) {
    QStringList many;
    // More than the twelve rows that fit without scrolling, so the list is interactive.
    for (int i = 1; i <= 20; ++i) many.append(QStringLiteral("Todo %1").arg(i));
    makeWith(many);
    QQuickItem* list = named("todoList");
    QQuickItem* fifth = row(QStringLiteral("Todo 5"));
    hover(fifth);
    // The hover must be in place first, since the test is about a wheel event that arrives over a
    // hovered row.
    ASSERT_EQ(columnState()->hoveredIDText(), rowStateOf(fifth)->todoID());
    const QPoint at = centreOf(fifth);
    // One notch of a plain wheel: an angle of -120 is downwards, with no pixel distance and no
    // gesture phase.
    QWheelEvent wheel(at, scene->view().mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&scene->view(), &wheel);
    // The list scrolls on Qt's clock, so this has to be a real wait.
    QTest::qWait(400);
    EXPECT_GT(list->property("contentY").toDouble(), 0);
}

TEST_F(TodoWindow, ARowTellsAScreenReaderItsTextAndStateAndTicksOffByItsAction) {
    makeWith({QStringLiteral("Call Ana")});
    store().togglePrio(find(QStringLiteral("Call Ana"))->id);
    settle();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row(QStringLiteral("Call Ana")));
    ASSERT_TRUE(a && a->actionInterface());
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Call Ana, PRIO"));
    EXPECT_FALSE(a->state().checked);
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_TRUE(find(QStringLiteral("Call Ana"))->done);
    // The same interface is asked before and after the tick, so the row's item must live through
    // it.
    EXPECT_TRUE(a->state().checked);
    // In the spoken name "done" takes the place of "PRIO".
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Call Ana, done"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(named("addTodoField"));
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Add a todo…"));
}

TEST_F(TodoWindow, TheBellAndTheChipAreButtonsOfTheirOwnAndTheNotchStaysOpenWhenTheyGo) {
    makeWith({QStringLiteral("Dentist at 15:00"), QStringLiteral("Stretch")});
    // The time is counted from the manual runtime's clock and not from the machine's.
    store().setReminder(find(QStringLiteral("Stretch"))->id, runtime.now() + 600, std::nullopt);
    settle();
    QQuickItem* bell = child(row(QStringLiteral("Stretch")), "todoBell");
    ASSERT_TRUE(bell && bell->isVisible());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(bell);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Clear reminder"));
    // The pointer is really on the bell when the click removes it, which is the case in which the
    // notch might fold.
    QTest::mouseMove(&scene->view(), centreOf(bell));
    QTest::mouseClick(&scene->view(), Qt::LeftButton, {}, centreOf(bell));
    settle();
    // The bell went from under the pointer; the notch stays open.
    EXPECT_TRUE(scene->viewModel().expanded());
    EXPECT_EQ(find(QStringLiteral("Stretch"))->remindAt, std::nullopt);
    EXPECT_FALSE(find(QStringLiteral("Stretch"))->done);  // the bell's click is not the row's

    QQuickItem* chip = child(row(QStringLiteral("Dentist at 15:00")), "todoCalendarChip");
    ASSERT_TRUE(chip && chip->isVisible());
    QTest::mouseClick(&scene->view(), Qt::LeftButton, {}, centreOf(chip));
    settle();
    EXPECT_EQ(calendarStore.saved.size(), 1);
    EXPECT_TRUE(find(QStringLiteral("Dentist at 15:00"))->eventID.has_value());
    EXPECT_FALSE(find(QStringLiteral("Dentist at 15:00"))->done);
    EXPECT_TRUE(child(row(QStringLiteral("Dentist at 15:00")), "todoInCalendar")->isVisible());
    EXPECT_TRUE(scene->viewModel().expanded());
}

// --- Pictures of every state, drawn through X11 and OpenGL

TEST_F(XvfbTodoWindow, PicturesOfTheTodoColumn) {
    makeWith({});
    // As if a popover stood open: the real pointer, wherever other programs on the shared display
    // leave it, does not fold the notch between the pictures.
    scene->viewModel().setReminderUIOpen(1);
    shoot(QStringLiteral("todos-empty"));

    store().add(QStringLiteral("Call Ana about the launch date"));
    store().add(QStringLiteral("Dentist at 15:00"));
    store().add(QStringLiteral("Stretch"));
    store().add(QStringLiteral("Send the invoice to the client before the weekend, with the hours attached"));
    store().add(QStringLiteral("Review 14:00-15:30"));
    store().add(QStringLiteral("Water the plants"));
    store().addLinked(QStringLiteral("Reply to Dana"), QStringLiteral("reply-to-dana"), false);
    auto id = [&](const char* t) { return find(QString::fromUtf8(t))->id; };
    store().togglePrio(id("Call Ana about the launch date"));
    // The changes from here on give the rows different looks: flagged with a reminder, a repeating
    // reminder, already in the calendar, and done.
    store().setReminder(id("Stretch"), runtime.now() + 3600, QStringLiteral("daily"));
    store().setReminder(id("Call Ana about the launch date"), runtime.now() + 7200, std::nullopt);
    store().setEventID(QStringLiteral("event-1"), id("Review 14:00-15:30"));
    store().toggle(id("Water the plants"));
    settle();
    shoot(QStringLiteral("todos-rows"));

    // Under the pointer: the row grows with its wrapped text; the source note shows.
    hover(row(QStringLiteral("Send the invoice to the client before the weekend, with the hours attached")));
    settle();
    shoot(QStringLiteral("todos-hover-wrapped"));
    hover(row(QStringLiteral("Reply to Dana")));
    settle();
    shoot(QStringLiteral("todos-hover-source-note"));

    // The chip's tooltip.
    QQuickItem* chip = child(row(QStringLiteral("Dentist at 15:00")), "todoCalendarChip");
    ASSERT_TRUE(chip);
    // The row is hovered before the pointer goes on to its chip.
    hover(row(QStringLiteral("Dentist at 15:00")));
    QTest::mouseMove(&scene->view(), centreOf(chip));
    // The tooltip waits on Qt's clock, so the manual runtime cannot bring it up.
    QTest::qWait(800);
    scene->settle(runtime);
    shoot(QStringLiteral("todos-chip-tooltip"));

    // A two-finger swipe to the right with its PRIO hint, then to the left with the delete hint.
    QQuickItem* stretch = row(QStringLiteral("Stretch"));
    hover(stretch);
    // 45 to the right, with the gesture left open, so the picture catches the hint while the row
    // is still held aside.
    swipe({5, 40});
    scene->settle(runtime);
    shoot(QStringLiteral("todos-swipe-prio-hint"));
    swipe({-5, -55});
    scene->settle(runtime);
    shoot(QStringLiteral("todos-swipe-delete-hint"));
    // A new gesture of 2 to the left, then the release. The row must not be deleted, because the
    // editing step further down looks "Stretch" up again.
    swipe({-2});
    endSwipe();  // a short one springs back
    settle();

    // A vertical mouse drag in the middle: the row lifted over the others.
    QWindow* w = &scene->view();
    const QPoint from = centreOf(row(QStringLiteral("Dentist at 15:00")), {40, 0});
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Six moves of 6 make 36 pixels, more than one row step of 28. The button stays down until the
    // picture is taken, as the row is lifted just for the length of the drag.
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(w, from + QPoint(0, 6 * i));
    scene->settle(runtime);
    shoot(QStringLiteral("todos-drag-lifted"));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, 36));
    settle();

    // Editing a todo inline. Other tests' windows share the display and may have come up under
    // the pointer, which folds the notch: the pointer comes back first.
    scene->setOpen(true);
    // The pointer rests on the row before the editor opens, so the notch has no reason to fold
    // while the text is typed.
    hover(row(QStringLiteral("Stretch")));
    rowStateOf(row(QStringLiteral("Stretch")))->beginEdit();
    runtime.advance(0.2);
    type(QStringLiteral(" for ten minutes"));
    settle();
    // Checked before the picture, so that a picture of a closed editor or a folded notch does not
    // pass unnoticed.
    EXPECT_TRUE(rowStateOf(row(QStringLiteral("Stretch")))->isEditing());
    EXPECT_TRUE(scene->viewModel().expanded());
    shoot(QStringLiteral("todos-editing"));
    QTest::keyClick(w, Qt::Key_Escape);
    settle();

    // A reminder tapped: the row highlighted; and a drag of text over the column.
    scene->viewModel().notificationCenter().post(notifications::revealTodo,
                                                 uuidText(id("Call Ana about the launch date")));
    runtime.runUntilIdle();
    // Sets the drop state directly, which spares the test a real drag from another program.
    columnState()->setDropTargeted(true);
    runtime.advance(1);  // within the highlight's 3 s
    // The animated values are brought up to date by hand instead of through settle(), so the
    // manual clock moves by the chosen second and no further while the highlight lasts.
    AnimatedValue::tickAll();
    QTest::qWait(300);
    shoot(QStringLiteral("todos-highlight-drop-target"));
    // Read after the picture: if the highlight still holds now, it held while the picture was
    // taken.
    EXPECT_TRUE(rowStateOf(row(QStringLiteral("Call Ana about the launch date")))->highlighted());
}
