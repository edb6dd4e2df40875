#include "Foundation/Text.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Cards/MouseMonitor.h"
#include "Solvane/Cards/QuickMenuState.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "SolvaneGui/CardSceneTest.h"
#include "Support/Doubles/FakeTextDragSource.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QTest>

using namespace morvelle;

namespace {

// The tests build a BriefingItem from the first bullet's exact markdown to get its key, so
// rewording it here means rewording it there too.
const QString kBrief = QStringLiteral("### Today\n- **Renew the passport** before the trip\n- Ship the notch\n");

// The open card on the real stores, reminder notifications on a fake centre that is allowed to
// show them; the hold runs on the virtual clock, the mouse is Qt's own.
struct QuickMenuWindowTest : test::CardSceneTest {
    void SetUp() override {
        CardSceneTest::SetUp();
        // Rows are found by their exact English titles, so the locale must not depend on the
        // machine.
        text::setCurrentLocaleOverride(QStringLiteral("en_GB"));
        platform::TextDragSource::setShared(&drags);
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
        test::NotchSceneOptions options;
        options.todos = 0;
        options.briefMarkdown = kBrief;
        make(options);
        // The watcher's first alert sync asked for permission: answered yes.
        platform::FakeUserNotificationCenter& n = notes();
        if (n.isPromptShowing()) n.answerPrompt(true);
        runtime.runUntilIdle();
        for (const char* t : {"Book the venue", "Call the bank", "Water the plants"}) store().add(QString::fromLatin1(t));
        settle();
    }
    void TearDown() override {
        // The base is torn down while the fake drag source is still in place. The source is a
        // member of this fixture, so the shared pointer has to be cleared before the fixture goes.
        CardSceneTest::TearDown();
        platform::TextDragSource::setShared(nullptr);
        text::setCurrentLocaleOverride(QString());
    }
    void settle() {
        scene->settle(runtime);
        // The list's own transitions run on Qt's clock: wait until the rows stand still.
        QTest::qWait(300);
        test::waitUntilStill([this] {
            QList<QPointF> out;
            for (QQuickItem* row : drawn("todoRow")) out.append(row->mapToScene(QPointF()));
            return out;
        });
        // Settled a second time because the real-time wait above runs Qt events, which can leave
        // new work for the virtual clock.
        scene->settle(runtime);
    }
    // Virtual time moves on, the springs follow, and Qt's queued work and a frame (which lays
    // out what changed) run.
    void wait(double seconds) {
        // The order matters: springs ticked before the clock moved would see the old time, and a
        // frame drawn before the tick would show the old values.
        runtime.advance(seconds);
        AnimatedValue::tickAll();
        QTest::qWait(20);
    }
    // Every item drawn in the window, popovers included (they stand in its overlay).
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
        // Walks the visual tree, parents before children. Hidden items are included, so callers
        // that care ask isVisible themselves.
        if (item->objectName() == name) out.append(item);
        for (QQuickItem* child : item->childItems()) collect(child, name, out);
    }
    QList<QQuickItem*> drawn(const char* name) {
        QList<QQuickItem*> out;
        collect(scene->view().contentItem(), QString::fromLatin1(name), out);
        return out;
    }
    TodoStore& store() { return *scene->environment().todoStore(); }
    const Todo* todo(const QString& text) {
        for (const Todo& t : store().todos())
            if (t.text == text) return &t;
        return nullptr;
    }
    QQuickItem* todoRow(const QString& text) {
        // Only direct children of the list container are looked at. A row's text sits on the
        // object behind its rowState property, so rows without one are passed over. A miss records
        // a failure and gives null.
        for (QQuickItem* r : named("todoRows")->childItems())
            if (r->objectName() == QStringLiteral("todoRow") && r->property("rowState").value<QObject*>() &&
                r->property("rowState").value<QObject*>()->property("text").toString() == text)
                return r;
        ADD_FAILURE() << "no todo row " << text.toStdString();
        return nullptr;
    }
    QQuickItem* bulletCard(const QString& key) {
        // A card with the right key counts only while it is visible, since the tests go on to
        // press it.
        for (QQuickItem* b : drawn("bulletCard"))
            if (b->property("key").toString() == key && b->isVisible()) return b;
        ADD_FAILURE() << "no bullet " << key.toStdString();
        return nullptr;
    }
    static QuickMenuState* menuOf(QQuickItem* card) { return card->findChild<QuickMenuState*>(); }
    // A row of the open menu, by its title, once it is laid out and has told its menu where it
    // is (on a loaded machine a frame or two may come late).
    QQuickItem* menuRow(const QString& title) {
        QQuickItem* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                // Cleared on each poll, so a row seen in an earlier one and gone since is not
                // returned.
                found = nullptr;
                for (QQuickItem* r : drawn("quickMenuRow")) {
                    auto* menu = r->property("menu").value<QuickMenuState*>();
                    const int index = r->property("index").toInt();
                    // The frame the menu holds for this index must equal the row's present
                    // rectangle in the scene. Until it does, a pointer at the row's centre could
                    // be matched against an old place. An index without a frame gives an empty
                    // rectangle, which equals no laid out row.
                    if (r->property("modelData").toString() == title && r->isVisible() && menu &&
                        menu->rowFrames().value(index) == r->mapRectToScene(QRectF(0, 0, r->width(), r->height())))
                        found = r;
                }
                return found != nullptr;
            },
            3000);
        // Null if no row matched within three seconds; centreOf turns that into a recorded
        // failure.
        return found;
    }
    QPoint centreOf(QQuickItem* item) {
        if (!item) {
            // A null item becomes a failure and the point (0, 0), so the test runs on to its next
            // check instead of crashing here.
            ADD_FAILURE() << "no such item";
            return {};
        }
        // Mouse events take whole window coordinates, so the centre is rounded: an item 21 wide
        // whose left edge is at 10 has its centre at 20.5, which becomes 21.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QWindow* window() { return &scene->view(); }
    platform::FakeUserNotificationCenter& notes() { return scene->integrations().notifications; }
    void shoot(const QString& name) {
        const QImage image = scene->grab();
        // A failed assertion in a helper leaves only the helper; the calling test carries on.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name + QStringLiteral(".png")));
    }
    // Press and hold at the point for half a second of the virtual clock: the menu opens with
    // the button still down.
    void pressAndHold(QPoint at) {
        QTest::mouseMove(window(), at);
        QTest::mousePress(window(), Qt::LeftButton, {}, at);
        // Two steps of 0.25 s make up the half second, with the springs ticked and a frame run in
        // between.
        wait(0.25);
        wait(0.25);
    }
    // The pointer moves with the button down, in steps, as a hand drags.
    void dragTo(QPoint from, QPoint to) {
        // Counting from 1 leaves out the start, where the pointer already is, and 6 lands exactly
        // on the target. From (100, 100) to (160, 40) the points are (110, 90), (120, 80) and so
        // on up to (160, 40).
        for (int i = 1; i <= 6; ++i) {
            const QPoint p = from + (to - from) * i / 6;
            // A move is caused by no button, hence NoButton, but reports the left one as held,
            // which marks it as part of a drag.
            QMouseEvent move(QEvent::MouseMove, p, window()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            // Delivered before the call returns, so a test can read the highlight straight after
            // the drag.
            QCoreApplication::sendEvent(window(), &move);
        }
    }
    // Other test programs share the virtual display and its pointer, which can fold the notch:
    // open again before a picture's next step.
    void keepOpen() {
        if (scene->viewModel().expanded()) return;
        scene->setOpen(true);
        settle();
    }
    void release(QPoint at) { QTest::mouseRelease(window(), Qt::LeftButton, {}, at); }

    // Shared from SetUp to TearDown; its list of drags shows whether a text drag was started.
    platform::FakeTextDragSource drags;
};

using QuickMenuWindow = QuickMenuWindowTest;
using XvfbQuickMenuWindow = QuickMenuWindowTest;

}  // namespace

// Does the hold step by step instead of through pressAndHold, so that the ring can be read
// halfway.
TEST_F(QuickMenuWindow, HoldDragOntoInOneHourAndReleaseSetsTheTodosReminder) {
    QQuickItem* row = todoRow(QStringLiteral("Call the bank"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(menuOf(row)) << "a row makes its menu only when first pressed";
    const QPoint start = centreOf(row);
    QTest::mouseMove(window(), start);
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    QuickMenuState* menu = menuOf(row);
    ASSERT_TRUE(menu);
    wait(0.25);
    // Half of the half-second hold has passed, so the progress must be beyond 0.4 with the menu
    // still shut.
    EXPECT_GT(menu->hold()->progress(), 0.4) << "the ring fills while the button is down";
    EXPECT_FALSE(menu->isOpen());
    wait(0.25);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    // A hold opens straight on the reminder times, whereas a right click starts on the actions
    // page.
    QQuickItem* inOneHour = menuRow(QStringLiteral("In 1 hour"));
    ASSERT_TRUE(inOneHour);
    EXPECT_EQ(menu->rowFrames().size(), 4);

    const QPoint target = centreOf(inOneHour);
    dragTo(start, target);
    // The highlight is a row index, so 0 stands for the first row, the one dragged to.
    EXPECT_EQ(menu->highlight(), 0) << "the row under the pointer lights up while dragging";
    EXPECT_EQ(store().todos()[0].text, QStringLiteral("Book the venue")) << "the drag moved no row";
    release(target);
    wait(0.1);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    const Todo* t = todo(QStringLiteral("Call the bank"));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->done) << "the release was no click on the row";
    ASSERT_TRUE(t->remindAt);
    // Times count in seconds. The clock moved on 0.1 s after the release, so a reminder reckoned
    // from then lies about 3599.9 s ahead, within the tolerance of 1.
    EXPECT_NEAR(*t->remindAt - runtime.now(), 3600, 1);
    runtime.runUntilIdle();
    EXPECT_TRUE(notes().pendingRequest(ReminderScheduler::todoIdentifier(t->id)));

    // The row still takes an ordinary click afterwards: nothing holds the press.
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(todoRow(QStringLiteral("Water the plants"))));
    settle();
    EXPECT_TRUE(todo(QStringLiteral("Water the plants"))->done);
}

TEST_F(QuickMenuWindow, HoldingABulletAndChoosingInOneHourMakesALinkedTodo) {
    const BriefingItem passport(QStringLiteral("**Renew the passport** before the trip"));
    QQuickItem* card = bulletCard(passport.id);
    ASSERT_TRUE(card);
    QuickMenuState* menu = menuOf(card);
    const QPoint start = centreOf(card);
    pressAndHold(start);
    ASSERT_TRUE(menu->isOpen());
    QQuickItem* inOneHour = menuRow(QStringLiteral("In 1 hour"));
    ASSERT_TRUE(inOneHour);
    dragTo(start, centreOf(inOneHour));
    EXPECT_TRUE(drags.drags.isEmpty()) << "the held bullet is not dragged out";
    release(centreOf(inOneHour));
    wait(0.1);
    const Todo* linked = todo(QStringLiteral("Renew the passport"));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->sourceItemKey, passport.id);
    ASSERT_TRUE(linked->remindAt);
    EXPECT_NEAR(*linked->remindAt - runtime.now(), 3600, 1);
}

TEST_F(QuickMenuWindow, ARightClickOpensTheActionsAndClicksChooseAcrossPages) {
    QQuickItem* row = todoRow(QStringLiteral("Book the venue"));
    QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
    wait(0.1);
    QuickMenuState* menu = menuOf(row);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->header(), QStringLiteral("Todo"));
    // A right click needs no hold, so the ring has not moved.
    EXPECT_EQ(menu->hold()->progress(), 0);
    ASSERT_TRUE(menuRow(QStringLiteral("Remind me\u2026")));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(menuRow(QStringLiteral("Remind me\u2026"))));
    // Half a second lets the change of page finish. The menu stays the same object and stays open;
    // its header and rows are what change.
    wait(0.5);
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->header(), QStringLiteral("Remind me"));
    ASSERT_TRUE(menuRow(QStringLiteral("In 3 hours")));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(menuRow(QStringLiteral("In 3 hours"))));
    wait(0.1);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_NEAR(*todo(QStringLiteral("Book the venue"))->remindAt - runtime.now(), 3 * 3600, 1);
    EXPECT_FALSE(todo(QStringLiteral("Book the venue"))->done);
}

TEST_F(QuickMenuWindow, ReleasingOutsideTheRowsKeepsTheMenuAndEscapeClosesIt) {
    QQuickItem* row = todoRow(QStringLiteral("Water the plants"));
    const QPoint start = centreOf(row);
    pressAndHold(start);
    QuickMenuState* menu = menuOf(row);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isOpen());
    // The pointer has not moved since the press, so this is a hold let go in place. The menu has
    // to stay open for later clicks.
    release(start);
    wait(0.1);
    EXPECT_TRUE(menu->isOpen()) << "a release off the rows chooses nothing";
    EXPECT_FALSE(todo(QStringLiteral("Water the plants"))->done);
    EXPECT_FALSE(todo(QStringLiteral("Water the plants"))->remindAt);
    QTest::keyClick(window(), Qt::Key_Escape);
    wait(0.1);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
}

TEST_F(QuickMenuWindow, ATodoDeletedWithItsMenuOpenTakesItsMonitorsAndCountAway) {
    // The monitors alive before the menu opens are the baseline, so the check below counts just
    // the two that an open menu adds.
    const int monitors = MouseMonitor::liveCount();
    QQuickItem* row = todoRow(QStringLiteral("Call the bank"));
    QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
    wait(0.1);
    ASSERT_TRUE(menuOf(row)->isOpen());
    EXPECT_EQ(MouseMonitor::liveCount(), monitors + 2);
    store().deleteTodo(todo(QStringLiteral("Call the bank"))->id);
    settle();
    // Objects given to deleteLater die only when their DeferredDelete event is handled. Forcing
    // that here keeps the removed row's monitors from still being counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MouseMonitor::liveCount(), monitors);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    // Left drags reach the rows again: the first todo moves below the second.
    const QPoint from = centreOf(todoRow(QStringLiteral("Book the venue")));
    // Eight pixels past the centre of the lower row, so the drag crosses its middle.
    const QPoint to = centreOf(todoRow(QStringLiteral("Water the plants"))) + QPoint(0, 8);
    QTest::mouseMove(window(), from);
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(window(), from + (to - from) * i / 8);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, to);
    settle();
    EXPECT_EQ(store().todos()[0].text, QStringLiteral("Water the plants"));
}

TEST_F(QuickMenuWindow, CustomOpensTheSheetWhoseFieldsTakeTheKeyboardAndReturnSets) {
    QQuickItem* row = todoRow(QStringLiteral("Book the venue"));
    QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
    wait(0.1);
    QuickMenuState* menu = menuOf(row);
    ASSERT_TRUE(menu);
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(menuRow(QStringLiteral("Remind me\u2026"))));
    wait(0.5);
    ASSERT_TRUE(menuRow(QStringLiteral("Custom\u2026")));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(menuRow(QStringLiteral("Custom\u2026"))));
    wait(0.1);
    // The sheet does not open together with the menu's closing: it is still shut after 0.1 s and
    // open after 0.2 s.
    EXPECT_FALSE(menu->sheet()->isOpen());
    wait(0.1);
    ASSERT_TRUE(menu->sheet()->isOpen());
    // The menu has given its count back and the sheet has taken one, so the total is 1 and not 2.
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    // For an empty list value(0) gives null, so a missing field fails at the assertion instead of
    // reading out of range.
    auto* day = drawn("reminderDay").value(0);
    ASSERT_TRUE(day);
    // The key clicks go to the window, which passes them to the item with active focus, so the day
    // field must have it first.
    EXPECT_TRUE(day->hasActiveFocus());
    const Instant before = menu->sheet()->date();
    QTest::keyClick(window(), Qt::Key_Right);  // a day on
    QTest::keyClick(window(), Qt::Key_Tab);    // the hour wheel
    QTest::keyClick(window(), Qt::Key_Down);   // an hour on
    // One day and one hour make 25 hours, 90000 s; the 60 s leave room for seconds dropped from
    // the starting time.
    EXPECT_NEAR(menu->sheet()->date() - before, 25 * 3600, 60) << "the wheels set whole minutes";
    QTest::keyClick(window(), Qt::Key_Return);
    wait(0.1);
    EXPECT_FALSE(menu->sheet()->isOpen());
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    EXPECT_EQ(*todo(QStringLiteral("Book the venue"))->remindAt, menu->sheet()->date());
}

TEST_F(XvfbQuickMenuWindow, PicturesOfTheMenusAndTheSheet) {
    const BriefingItem passport(QStringLiteral("**Renew the passport** before the trip"));
    // As if another popover stood open: the real pointer, wherever other programs on the shared
    // display leave it, does not fold the notch between the pictures.
    scene->viewModel().setReminderUIOpen(1);
    keepOpen();
    QQuickItem* card = bulletCard(passport.id);
    const QPoint start = centreOf(card);
    QTest::mouseMove(window(), start);
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    // Short of the half-second hold, so the picture catches the ring partly filled and the menu
    // not yet open.
    wait(0.3);
    shoot(QStringLiteral("quick-menu-hold-ring"));
    EXPECT_TRUE(drawn("holdRing").value(0));
    // Together with the 0.3 s above this completes the hold and opens the menu; the further second
    // gives its springs time to come to rest before the picture.
    wait(0.2);
    wait(1);
    dragTo(start, centreOf(menuRow(QStringLiteral("Tomorrow at 9:00"))));
    shoot(QStringLiteral("quick-menu-bullet"));
    release(start + QPoint(0, 200));
    // A release off the rows leaves the menu open, so it is closed explicitly before the next
    // pictures.
    menuOf(card)->dismiss();
    wait(1);

    store().setReminder(todo(QStringLiteral("Call the bank"))->id, runtime.now() + 7200, std::nullopt);
    settle();
    keepOpen();
    // Looked up only now, as the list may have rebuilt its rows when the reminder was set.
    QQuickItem* row = todoRow(QStringLiteral("Call the bank"));
    QTest::mouseClick(window(), Qt::RightButton, {}, centreOf(row));
    wait(1);
    shoot(QStringLiteral("quick-menu-todo-actions"));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(menuRow(QStringLiteral("Remind me\u2026"))));
    wait(1);
    QTest::mouseMove(window(), centreOf(menuRow(QStringLiteral("In 3 hours"))));
    wait(0.1);
    shoot(QStringLiteral("quick-menu-todo-remind"));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(menuRow(QStringLiteral("Custom\u2026"))));
    wait(1);
    shoot(QStringLiteral("reminder-sheet"));
    auto* day = drawn("reminderDay").value(0);
    ASSERT_TRUE(day);
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(day));
    wait(1);
    shoot(QStringLiteral("reminder-sheet-calendar"));
}
