#include "Foundation/Dates.h"
#include "Harness/NotchScene.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Cards/BriefColumnState.h"
#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "SolvaneGui/CardSceneTest.h"
#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/FakeTextDragSource.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPointingDevice>
#include <QQuickItem>
#include <QWheelEvent>

using namespace morvelle;

namespace {

// A day's brief as the user's AI writes it: a recap, a meeting with its link, and enough bullets
// that the column scrolls.
const QString kBrief = QStringLiteral(
    "### \U0001F319 Yesterday's recap\nYou shipped the **notch** and closed ~~four~~ five tickets.\n"
    "- Replied to Dana about the launch date\n\n"
    "### \U0001F4C5 Today\n"
    "- **Standup** 9:50 with the platform team \u00B7 [Join](https://zoom.us/j/555)\n"
    "- Ship the `v2.3` build to staging\n"
    "- Budget review with Dana at 14:00 \u2014 bring the Q3 forecast\n"
    "- Answer the ACME security questionnaire\n\n"
    "### \U0001F525 Hot topics\nWhat the team talks about:\n"
    "- Launch moved to **Friday** \U0001F680\n- Checkout error rate rose to 0.8%\n\n"
    "### \U0001F4C8 Metrics\n- Revenue +4.2%\n- Churn flat at 1.1%\n");

// Both strings repeat a bullet of kBrief without its leading dash. bullet() compares the whole
// markdown, so a change in one place has to be made in the other.
const QString kStandup = QStringLiteral("**Standup** 9:50 with the platform team \u00B7 [Join](https://zoom.us/j/555)");
const QString kShip = QStringLiteral("Ship the `v2.3` build to staging");

// The card on the real stores in a temporary folder, as the harness shows it.
struct BriefColumnScene : test::CardSceneTest {
    // The fakes are installed here, ahead of make, so that they are already the shared drag source
    // and clipboard when the scene is built.
    void SetUp() override {
        CardSceneTest::SetUp();
        platform::TextDragSource::setShared(&drags);
        platform::Clipboard::setShared(&clipboard);
    }
    void make(const QString& markdown = kBrief, int todos = 3) {
        test::NotchSceneOptions options;
        options.briefMarkdown = markdown;
        options.todos = todos;
        CardSceneTest::make(options);
        settle();
    }
    // Springs settled and the items laid out (positioners and text lay out in the polish before a
    // frame), with what that layout reported.
    void settle() {
        scene->settle(runtime);
        scene->grab();
        // The layout done by the first grab can report a new height and set things moving again.
        // The second round settles that and lays out the result.
        scene->settle(runtime);
        scene->grab();
    }
    void TearDown() override {
        // No touchpad gesture stays open in the shared hub for the next test.
        runtime.advance(1);
        CardSceneTest::TearDown();
        // The fakes are members of this fixture, so the shared pointers are reset before they are
        // destroyed, and only after the scene's own teardown has run.
        platform::TextDragSource::setShared(nullptr);
        platform::Clipboard::setShared(nullptr);
    }
    ItemFlagStore& flags() { return *scene->environment().flagStore(); }
    // Delegates have no QObject parent: walk the item tree.
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
        // Depth first, a parent before its children, so the first match is the one found earliest
        // in tree order. The search goes on below a match, so nested items of the same name are
        // found too.
        if (item->objectName() == name) out.append(item);
        for (QQuickItem* child : item->childItems()) collect(child, name, out);
    }
    // With no starting item the search covers the whole card. A starting item is itself tested,
    // not just its descendants.
    QList<QQuickItem*> itemsNamed(const QString& name, QQuickItem* below = nullptr) const {
        QList<QQuickItem*> out;
        collect(below ? below : card(), name, out);
        return out;
    }
    // isVisible is false when an ancestor is hidden as well, so the bullets of a closed section
    // are left out here even if their delegates still exist.
    QList<QQuickItem*> bullets() const {
        QList<QQuickItem*> out;
        for (QQuickItem* item : itemsNamed(QStringLiteral("bulletCard")))
            if (item->isVisible()) out.append(item);
        return out;
    }
    // Null means that no visible bullet has exactly this markdown. The tests rely on that to check
    // that a bullet is closed away or hidden.
    QQuickItem* bullet(const QString& markdown) const {
        for (QQuickItem* item : bullets())
            if (item->property("markdown").toString() == markdown) return item;
        return nullptr;
    }
    // Returns the first match in tree order. A null parent widens the search to the whole card, as
    // in itemsNamed.
    QQuickItem* childNamed(QQuickItem* parent, const char* name) const {
        const QList<QQuickItem*> found = itemsNamed(QString::fromLatin1(name), parent);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The point is in scene coordinates and holds only for the current layout, so it is computed
    // again after anything that moves the item.
    QPointF centre(QQuickItem* item) const { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }
    // A move with no button held: it only sets what is hovered.
    void moveTo(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, scene->view().mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene->view(), &e);
    }
    void rightClick(QPointF at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event, so the press carries the right
            // button and the release carries none.
            QMouseEvent e(type, at, scene->view().mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&scene->view(), &e);
        }
    }
    // One wheel event as X11 delivers it: no phase; a touchpad's smooth deltas or a wheel's notches.
    bool wheel(QPointF at, QPoint angle, bool touchpad) {
        // The devices are static so that all events of a kind come from one and the same device,
        // which outlives the events pointing to it. The device type is what tells a smooth stroke
        // from a notched wheel, as the events are otherwise built alike.
        static QPointingDevice pad(QStringLiteral("test touchpad"), 78, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0);
        static QPointingDevice mouse(QStringLiteral("test mouse"), 79, QInputDevice::DeviceType::Mouse,
                                     QPointingDevice::PointerType::Generic,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 3);
        // Only the angle delta is filled in; the pixel delta stays null, so the receiver has to
        // work from angles.
        QWheelEvent e(at, scene->view().mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, touchpad ? &pad : &mouse);
        // sendEvent delivers synchronously, so the accepted state can be read right after it.
        QCoreApplication::sendEvent(&scene->view(), &e);
        return e.isAccepted();
    }
    // A two-finger stroke over the point, points per event; the quiet gap after it is the release.
    void swipe(QPointF at, double dx, int events, bool release = true) {
        for (int i = 0; i < events; ++i) {
            // Angle deltas count 8 to the point here: 10 points an event is sent as 80, and nine
            // events move the bullet 90 points. The 16 ms between events is short enough to keep
            // them in one gesture.
            wheel(at, QPoint(int(dx * 8), 0), true);
            runtime.advance(0.016);
        }
        // Without the release the gesture is still open on return, and the caller has to advance
        // the clock to end it.
        if (release) {
            runtime.advance(0.3);
            settle();
        } else {
            // Still following: no time may pass that would end the gesture.
            AnimatedValue::tickAll();
            scene->grab();
        }
    }
    // Runs pending work first so that queued writes reach the disk. A file that is missing or is
    // not a JSON object reads as an empty object.
    QJsonObject storeFile(const QString& name) {
        runtime.runUntilIdle();
        QFile f(scene->world().folder + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // Titles are compared whole, emoji included. Closed sections are found too, since visibility
    // is not looked at.
    QQuickItem* sectionTitled(const QString& title) const {
        for (QQuickItem* item : itemsNamed(QStringLiteral("sectionCard")))
            if (item->property("title").toString() == title) return item;
        return nullptr;
    }
    // This is a click on the header and therefore a toggle: called on an open section it would
    // close it.
    void openSection(const QString& title) {
        click(childNamed(sectionTitled(title), "sectionHeader"));
        settle();
    }

    platform::FakeTextDragSource drags;
    platform::FakeClipboard clipboard;
};

using BriefSwipeWindow = BriefColumnScene;

}  // namespace

// Follows one bullet through flag, clear, hide and two undos, checking the store in memory and its
// files at each stage. The stages build on each other, so their order matters.
TEST_F(BriefSwipeWindow, TouchpadSwipesOverABulletReachTheStoreFilesAndUndoBringsItBack) {
    make();
    openSection(QStringLiteral("\U0001F4C5 Today"));
    QQuickItem* ship = bullet(kShip);
    ASSERT_TRUE(ship);
    const QString key = ship->property("key").toString();
    moveTo(centre(ship));
    settle();
    auto* column = named("briefColumn")->findChild<BriefColumnState*>();
    ASSERT_TRUE(column);
    // A precondition for the swipes below: moving the pointer has made this bullet the hovered
    // one.
    ASSERT_EQ(column->swipe()->hoveredKey(), key);

    // Right past 70: PRIO, in itemflags.json and feedback.json.
    swipe(centre(ship), 10, 9, false);
    // The stroke is still open here: nine events of 10 points have carried the bullet to 90, past
    // the 70 it takes, and the hint shows.
    QQuickItem* hint = childNamed(ship, "swipeHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(ship->property("xOffset").toDouble(), 90);
    // The quiet gap ends the gesture. The flag is set by then and the bullet has sprung back to 0
    // with its hint gone.
    runtime.advance(0.3);
    settle();
    EXPECT_TRUE(flags().isPrio(key));
    EXPECT_EQ(ship->property("xOffset").toDouble(), 0);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(childNamed(ship, "prioBar")->isVisible());
    // The file maps the bullet's key to its plain text, so the backticks around v2.3 are gone.
    EXPECT_EQ(
        storeFile(QStringLiteral("itemflags.json")).value(QStringLiteral("prio")).toObject().value(key).toString(),
        QStringLiteral("Ship the v2.3 build to staging"));
    // The feedback file has a shape of its own: prio is an array of objects with a text, while
    // cleared, checked further down, is an array of plain strings.
    const QJsonArray feedbackPrio = storeFile(QStringLiteral("feedback.json")).value(QStringLiteral("prio")).toArray();
    ASSERT_EQ(feedbackPrio.size(), 1);
    EXPECT_EQ(feedbackPrio[0].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("Ship the v2.3 build to staging"));

    // Left: cleared, the flag dropped; then left again: hidden.
    swipe(centre(ship), -10, 9);
    EXPECT_TRUE(flags().isCleared(key));
    // Clearing takes the priority away, so a bullet is not left both flagged and cleared.
    EXPECT_FALSE(flags().isPrio(key));
    QJsonObject stored = storeFile(QStringLiteral("itemflags.json"));
    EXPECT_TRUE(stored.value(QStringLiteral("cleared")).toObject().contains(key));
    EXPECT_TRUE(storeFile(QStringLiteral("feedback.json"))
                    .value(QStringLiteral("cleared"))
                    .toArray()
                    .contains(QStringLiteral("Ship the v2.3 build to staging")));
    swipe(centre(ship), -10, 9);
    EXPECT_TRUE(flags().isHidden(key));
    EXPECT_FALSE(bullet(kShip));
    // In this file hidden is an array of keys, whereas prio and cleared are objects looked up by
    // key.
    EXPECT_TRUE(storeFile(QStringLiteral("itemflags.json")).value(QStringLiteral("hidden")).toArray().contains(key));

    // Undo shows it again, still cleared; undo again: uncleared, without the flag it had.
    ASSERT_TRUE(scene->environment().undo()->undo());
    settle();
    // The bullet is looked up again instead of through the old pointer, as hiding took it out of
    // the column.
    ASSERT_TRUE(bullet(kShip));
    EXPECT_TRUE(bullet(kShip)->property("cleared").toBool());
    ASSERT_TRUE(scene->environment().undo()->undo());
    settle();
    // Undo works backwards, the hide first and then the clear. Each is a step of its own, so two
    // swipes need two undos.
    EXPECT_FALSE(flags().isCleared(key));
    EXPECT_FALSE(flags().isPrio(key));
    stored = storeFile(QStringLiteral("itemflags.json"));
    EXPECT_TRUE(stored.value(QStringLiteral("cleared")).toObject().isEmpty());
    EXPECT_TRUE(stored.value(QStringLiteral("hidden")).toArray().isEmpty());
}

TEST_F(BriefSwipeWindow, ANotchedWheelOverABulletScrollsTheBriefAndFlagsNothing) {
    QString more;
    for (int i = 1; i <= 12; ++i) more += QStringLiteral("- Line %1 of a long section\n").arg(i);
    // The blank line and the heading make the twelve added lines a section of their own instead of
    // more Metrics bullets.
    make(kBrief + QStringLiteral("\n### More\n") + more);
    // Open the longest section so the column has more than it can show.
    openSection(QStringLiteral("More"));
    QQuickItem* scroll = named("briefScroll");
    // The content has to be taller than the view, or the scroll checks below could not tell a
    // working wheel from an ignored one.
    ASSERT_GT(scroll->property("contentHeight").toDouble(), scroll->height());
    QQuickItem* standup = bullet(QStringLiteral("Line 3 of a long section"));
    ASSERT_TRUE(standup);
    moveTo(centre(standup));
    settle();
    EXPECT_TRUE(scene->environment().flagStore());
    const double before = scroll->property("contentY").toDouble();
    // One notch down, sent as the mouse device.
    wheel(centre(standup), QPoint(0, -120), false);
    EXPECT_GT(scroll->property("contentY").toDouble(), before);
    // Sideways notches do not swipe either.
    wheel(centre(standup), QPoint(-120, 0), false);
    wheel(centre(standup), QPoint(120, 0), false);
    // A second of quiet ends any gesture the sideways notches might have opened, so a flag set on
    // release would show up in the checks below.
    runtime.advance(1);
    settle();
    EXPECT_TRUE(flags().prio().isEmpty());
    EXPECT_TRUE(flags().cleared().isEmpty());
    // A mouse drag does not scroll it.
    const double scrolled = scroll->property("contentY").toDouble();
    const QPointF from = centre(standup);
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        // The press lands on the bullet and the later events 60 points above it, a distance that
        // would show in contentY if dragging scrolled the column.
        const QPointF at = type == QEvent::MouseButtonPress ? from : from + QPointF(0, -60);
        QMouseEvent e(type, at, scene->view().mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene->view(), &e);
    }
    settle();
    EXPECT_EQ(scroll->property("contentY").toDouble(), scrolled);
    // It drags the bullet out instead.
    ASSERT_EQ(drags.drags.size(), 1);
    // The fake records the drag in place of the system. Its text is the app's own JSON with the
    // bullet's key, checked by its beginning only.
    EXPECT_EQ(drags.drags[0].source, standup);
    EXPECT_TRUE(drags.drags[0].text.startsWith(QStringLiteral("{\"morvelle\":true,\"key\":\"")));
    // A vertical touchpad scroll over a bullet scrolls as well, once it reads as vertical.
    for (int i = 0; i < 4; ++i) wheel(centre(standup), QPoint(0, -48), true);
    // Compared after all four events and not after each, because the first ones may go into
    // deciding the direction.
    EXPECT_GT(scroll->property("contentY").toDouble(), scrolled);
}

// Guards delegate identity: a flag change or a repeated brief must update the existing items.
// Recreating them would lose whatever state they hold, such as a swipe in progress.
TEST_F(BriefSwipeWindow, AFlagChangeRerendersTheBulletWithoutRecreatingAnyDelegate) {
    make();
    openSection(QStringLiteral("\U0001F4C5 Today"));
    const QList<QQuickItem*> before = bullets();
    // The recap's one bullet and the four under Today make five.
    ASSERT_GE(before.size(), 5);
    QList<QPointer<QQuickItem>> alive;
    // A QPointer turns null when its item is destroyed, which a raw pointer in the other list
    // could not reveal.
    for (QQuickItem* item : before) alive.append(item);
    QQuickItem* ship = bullet(kShip);
    flags().togglePrio(BriefingItem(kShip));
    settle();
    // Items released with deleteLater are destroyed only when this event is delivered. Without the
    // flush a dropped delegate would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QQuickItem>& item : alive) EXPECT_TRUE(item);
    EXPECT_EQ(bullets(), before);
    // Exactly the flagged bullet may report the priority; the others must stay false.
    for (QQuickItem* item : before) EXPECT_EQ(item->property("prio").toBool(), item == ship);
    // The 20 s re-delivery of the same brief keeps them too.
    scene->world().providers.last()->deliver({*scene->viewModel().current()});
    settle();
    EXPECT_EQ(bullets(), before);
}

TEST_F(BriefSwipeWindow, TheAccordionAndItsBadges) {
    make();
    QQuickItem* today = sectionTitled(QStringLiteral("\U0001F4C5 Today"));
    QQuickItem* hot = sectionTitled(QStringLiteral("\U0001F525 Hot topics"));
    ASSERT_TRUE(today && hot);
    // The recap stands above, open: its intro and its bullet; "Today" (id 1) is not open at first.
    EXPECT_TRUE(named("recapIntro")->isVisible());
    EXPECT_TRUE(bullet(QStringLiteral("Replied to Dana about the launch date")));
    EXPECT_FALSE(today->property("open").toBool());
    EXPECT_TRUE(childNamed(today, "sectionBadge")->isVisible());
    // The badge counts the section's bullets, four under Today, and shows only while the section
    // is closed.
    EXPECT_EQ(childNamed(today, "sectionBadgeText")->property("text"), QStringLiteral("4"));
    EXPECT_FALSE(bullet(kShip));
    click(childNamed(today, "sectionHeader"));
    settle();
    EXPECT_TRUE(today->property("open").toBool());
    EXPECT_FALSE(childNamed(today, "sectionBadge")->isVisible());
    EXPECT_TRUE(bullet(kShip));
    click(childNamed(hot, "sectionHeader"));
    settle();
    // Opening one section closes the other, so at most one of the two is open.
    EXPECT_FALSE(today->property("open").toBool());
    EXPECT_TRUE(hot->property("open").toBool());
    EXPECT_FALSE(bullet(kShip));
    EXPECT_TRUE(childNamed(hot, "sectionIntro")->isVisible());
    // Anywhere on the header row counts, the gap between the title and the badge too.
    QQuickItem* header = childNamed(hot, "sectionHeader");
    // At 70% of the header's width the point falls between the title and the badge, on neither of
    // them.
    const QPointF gap = header->mapToScene(QPointF(header->width() * 0.7, header->height() / 2));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, gap, scene->view().mapToGlobal(gap), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene->view(), &e);
    }
    settle();
    // The section was open, so a click that counts closes it.
    EXPECT_FALSE(hot->property("open").toBool());
}

// Compares the height given to the view model with the laid-out content item, before and after a
// section opens. Half a point is allowed for rounding.
TEST_F(BriefSwipeWindow, TheHeightReportedIsTheContentsOnceTheCardsSettle) {
    make();
    QQuickItem* content = named("briefContent");
    EXPECT_NEAR(scene->viewModel().briefContentHeight(), content->height(), 0.5);
    click(childNamed(sectionTitled(QStringLiteral("\U0001F4C5 Today")), "sectionHeader"));
    // Already as the accordion starts, the report is the height it is going to.
    runtime.advance(0.05);
    settle();
    EXPECT_NEAR(scene->viewModel().briefContentHeight(), content->height(), 0.5);
}

TEST_F(BriefSwipeWindow, ContextMenuCopyAndAddToTodosAndTheOpenMenuCountGoesBackWithItsBullet) {
    make(kBrief, 0);
    QQuickItem* recapBullet = bullet(QStringLiteral("Replied to Dana about the launch date"));
    ASSERT_TRUE(recapBullet);
    const QString key = recapBullet->property("key").toString();
    rightClick(centre(recapBullet));
    settle();
    // findChild works for the menu because it has a QObject parent, unlike the delegates that need
    // the walk over the item tree.
    auto* menu = recapBullet->findChild<QObject*>(QStringLiteral("bulletMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("visible").toBool());
    // The panel's own menu stays shut: the bullet's click is the bullet's.
    auto* panelMenu = scene->view().rootObject()->findChild<QObject*>(QStringLiteral("contextMenu"));
    ASSERT_TRUE(panelMenu);
    EXPECT_FALSE(panelMenu->property("visible").toBool());
    // One menu is open, so the count is 1. It has to return to 0 on every way a menu can go:
    // closed, its bullet removed, or its section closed.
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    QQuickItem* copy = nullptr;
    QQuickItem* add = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, copy), Q_ARG(int, 0));
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, add), Q_ARG(int, 1));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->property("text").toString(), QStringLiteral("Copy"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->property("text").toString(), QStringLiteral("Add to Todos"));
    auto* addAction = add->property("action").value<QObject*>();
    ASSERT_TRUE(addAction);
    QMetaObject::invokeMethod(addAction, "trigger");
    // Triggering closes the menu, as a click on its item does.
    QMetaObject::invokeMethod(menu, "close");
    settle();
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    TodoStore& todos = *scene->environment().todoStore();
    ASSERT_EQ(todos.todos().size(), 1);
    EXPECT_EQ(todos.todos()[0].sourceItemKey, key);
    const QJsonArray stored = storeFile(QStringLiteral("todos.json")).value(QStringLiteral("todos")).toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("sourceItemKey")).toString(), key);

    // The menu open, the bullet goes away (a new brief without it): the count comes back.
    rightClick(centre(recapBullet));
    settle();
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    QString other = kBrief;
    // The new brief differs from the old one by this single line, so only the recap bullet has a
    // reason to go.
    other.replace(QStringLiteral("- Replied to Dana about the launch date\n"), QString());
    scene->world().providers.last()->deliver(
        {Briefing{QStringLiteral("2026-12-18.md"), runtime.now(), QStringLiteral("Morning Briefing"), other}});
    settle();
    // Delivers the pending deletions, so that the bullet and its menu are really gone when the
    // count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bullet(QStringLiteral("Replied to Dana about the launch date")));
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);

    // A section intro's menu, open while its section closes: the same.
    QQuickItem* hot = sectionTitled(QStringLiteral("\U0001F525 Hot topics"));
    BriefColumnState* column = named("briefColumn")->findChild<BriefColumnState*>();
    // Sections are numbered from the recap at 0, then Today at 1, which makes Hot topics 2. The
    // check on the open property confirms it.
    column->toggle(2);
    settle();
    ASSERT_TRUE(hot->property("open").toBool());
    ASSERT_TRUE(childNamed(hot, "sectionIntro"));
    rightClick(centre(childNamed(hot, "sectionIntro")));
    settle();
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    // The same call now closes the section while the intro's menu is still open.
    column->toggle(2);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
}

// Asks Qt's accessibility interface, which is what a screen reader sees. A bullet is a list item
// named by its text, and a section header is a button named by its title.
TEST_F(BriefSwipeWindow, BulletsAndHeadersAreNamedForScreenReaders) {
    make();
    QAccessibleInterface* a =
        QAccessible::queryAccessibleInterface(bullet(QStringLiteral("Replied to Dana about the launch date")));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::ListItem);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Replied to Dana about the launch date"));
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(
        childNamed(sectionTitled(QStringLiteral("\U0001F4C8 Metrics")), "sectionHeader"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->role(), QAccessible::Button);
    EXPECT_EQ(header->text(QAccessible::Name), QStringLiteral("\U0001F4C8 Metrics"));
}

namespace {

// Pictures of each state for people to look at, drawn through X11 and OpenGL.
struct XvfbBriefColumn : BriefColumnScene {
    void SetUp() override {
        BriefColumnScene::SetUp();
        // Saving an image does not create folders, so the target has to exist first; mkpath
        // accepts one that is already there.
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
    }
    void shoot(const QString& name) {
        // A failed ASSERT returns from this helper only, and the calling test goes on to its next
        // picture.
        const QImage image = scene->grab();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name)) << name.toStdString();
    }
};

}  // namespace

// One scene is taken through all the states, so each picture includes the flags set for the ones
// before it.
TEST_F(XvfbBriefColumn, Pictures) {
    make();
    click(childNamed(sectionTitled(QStringLiteral("\U0001F4C5 Today")), "sectionHeader"));
    settle();
    shoot(QStringLiteral("brief-column.png"));

    // The flags are set on the store directly, without swipes, since only the look matters here.
    flags().togglePrio(BriefingItem(kShip));
    flags().toggleCleared(BriefingItem(QStringLiteral("Answer the ACME security questionnaire")));
    flags().toggleCleared(BriefingItem(kStandup));
    settle();
    moveTo(centre(bullet(QStringLiteral("Budget review with Dana at 14:00 \u2014 bring the Q3 forecast"))));
    settle();
    shoot(QStringLiteral("brief-prio-cleared.png"));

    // Six events of 9 points make 54, short of the 70 that flags a bullet, and the open stroke
    // keeps the hint in the picture.
    swipe(centre(bullet(QStringLiteral("Budget review with Dana at 14:00 \u2014 bring the Q3 forecast"))), 9, 6, false);
    shoot(QStringLiteral("brief-swipe-prio.png"));
    runtime.advance(0.3);  // 54: springs back, nothing flagged
    settle();
    moveTo(centre(bullet(QStringLiteral("Answer the ACME security questionnaire"))));
    settle();
    // This bullet was cleared above, so a left swipe on it is the kind that hides. Seven events of
    // 9 points hold it at 63 to the left.
    swipe(centre(bullet(QStringLiteral("Answer the ACME security questionnaire"))), -9, 7, false);
    shoot(QStringLiteral("brief-swipe-remove.png"));
    runtime.advance(0.3);
    settle();

    // Neither key belongs to a bullet of the brief on show, which is what gives the column a
    // section of missed items.
    flags().setPrio(QStringLiteral("call-the-dentist"), QStringLiteral("Call the dentist"), true);
    flags().setPrio(QStringLiteral("renew-the-passport"), QStringLiteral("Renew the passport before March"), true);
    settle();
    auto* column = named("briefColumn")->findChild<BriefColumnState*>();
    ASSERT_TRUE(column && column->hasMissed());
    column->toggle(BriefColumnState::missedSectionID);
    settle();
    shoot(QStringLiteral("brief-missed.png"));

    // An empty delivery replaces the brief, so the column falls back to its empty state.
    scene->world().providers.last()->deliver({});
    settle();
    EXPECT_TRUE(named("briefEmptyState")->isVisible());
    shoot(QStringLiteral("brief-empty.png"));
}
