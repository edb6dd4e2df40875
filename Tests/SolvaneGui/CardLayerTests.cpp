/*
 * Checks the open briefing card at the level of its QML items: which delegates survive a model
 * update, how text is rendered, what a screen reader sees and presses, what slides when a meeting
 * goes, how a popover holds the notch open, and how wide digits are. The first test builds a small
 * Repeater of its own over a KeyedListModel and compares item pointers. The others go through the
 * CardSceneTest fixture: make() builds and settles the scene, items are then looked up by object
 * name, and changes are pushed in through the fakes. After such a change the queued work has to
 * run, by runUntilIdle(), settle() or spin(), before the items are read.
 */
#include "Foundation/Dates.h"
#include "Harness/NotchScene.h"
#include "Solvane/Cards/KeyedListModel.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Motion/Presence.h"
#include "SolvaneGui/CardSceneTest.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

using namespace morvelle;

namespace {

using test::spin;

// Builds four rows, each a key made from the text followed by the text and flag values. "Ship the
// notch" stands at index 0 and again at index 2, so two rows carry the same key and the model has
// to keep them apart. The default prioAt of -1 matches no index, which leaves every row unflagged.
QList<KeyedListModel::Row> bullets(int prioAt = -1) {
    const QStringList texts{QStringLiteral("Ship the notch"), QStringLiteral("Reply to Dana"),
                            QStringLiteral("Ship the notch"), QStringLiteral("Book the offsite")};
    QList<KeyedListModel::Row> rows;
    for (int i = 0; i < texts.size(); ++i) rows.append({BriefingItem::key(texts[i]), {texts[i], i == prioAt}});
    return rows;
}

}  // namespace

// A list of bullet cards over the keyed model, as the brief column builds it: a flag change and an
// identical re-delivery keep every delegate, and with it whatever view state it holds.
TEST(KeyedDelegates, SurviveAFlagChangeAndAnIdenticalRedelivery) {
    QQmlEngine engine;
    // The roles are in the order of the values in each row. The delegate below also requires
    // "key", which is not in this list, so the model has to supply it as a role of its own, or no
    // delegate could be created.
    KeyedListModel model({"text", "prio"});
    model.apply(bullets());
    QQmlComponent component(&engine);
    // The root counts completed delegates in "created". A pointer comparison alone could be fooled
    // by a new item placed at a freed one's address; the counter cannot.
    component.setData(R"(
        import QtQuick
        Column {
            id: root
            required property var bullets
            property int created: 0
            Repeater {
                objectName: "repeater"
                model: root.bullets
                delegate: Text {
                    required property string key
                    required property string text
                    required property bool prio
                    textFormat: Text.PlainText
                    font.bold: prio
                    Component.onCompleted: root.created++
                }
            }
        })",
                      QUrl());
    // "bullets" is a required property, so it has to be given at creation; setting it afterwards
    // would be too late. The root is declared after the model and the engine and is therefore
    // destroyed before them.
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("bullets"), QVariant::fromValue(&model)}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* repeater = root->findChild<QQuickItem*>(QStringLiteral("repeater"));
    ASSERT_TRUE(repeater);
    // Collects the delegates in model order through the Repeater's invokable itemAt(), called by
    // name because the Repeater's C++ class is not public. An index without a delegate gives a
    // null entry, which then fails the comparison.
    auto delegates = [&] {
        QList<QQuickItem*> items;
        for (int i = 0; i < model.count(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            items.append(item);
        }
        return items;
    };
    // These pointers are the identity the rest of the test compares with. Four creations for four
    // rows also show that the repeated key did not swallow a row.
    const QList<QQuickItem*> before = delegates();
    ASSERT_EQ(root->property("created").toInt(), 4);

    model.apply(bullets(1));  // "Reply to Dana" flagged
    // Same pointers with a new flag: the change has to reach the existing delegate as a data
    // change, not as a removal and an insertion.
    EXPECT_EQ(delegates(), before);
    EXPECT_TRUE(before[1]->property("prio").toBool());
    model.apply(bullets(1));  // the 20 s re-delivery of the same brief
    EXPECT_EQ(delegates(), before);
    EXPECT_EQ(root->property("created").toInt(), 4);

    // A bullet that goes leaves the others' delegates alone; the new one is the only one made.
    QList<KeyedListModel::Row> rows = bullets(1);
    // The rows left are the old 0, 2 and 3, followed by "new". The first three delegates must
    // therefore be before[0], before[2] and before[3], and the counter goes from 4 to 5 for the
    // one added row.
    rows.removeAt(1);
    rows.append({QStringLiteral("new"), {QStringLiteral("New"), false}});
    model.apply(rows);
    EXPECT_EQ(delegates().mid(0, 3), (QList<QQuickItem*>{before[0], before[2], before[3]}));
    EXPECT_EQ(root->property("created").toInt(), 5);
}

namespace {

// The open card, shown offscreen.
using CardLayerTest = test::CardSceneTest;

}  // namespace

// Text that comes from briefs, meetings or tracks must not be read as markup, so each text item
// has to ask for plain text unless it says that it shows rendered markdown. A meeting and a track
// are switched on so that their texts are in the card as well.
TEST_F(CardLayerTest, EveryTextOfTheCardIsPlainText) {
    test::NotchSceneOptions options;
    options.meeting = true;
    options.track = true;
    make(options);
    ASSERT_TRUE(card());
    int texts = 0;
    for (QObject* o : card()->findChildren<QObject*>()) {
        // Matched by class name because the C++ class behind Text is private to Qt; inherits()
        // also accepts types derived from it.
        if (!o->inherits("QQuickText")) continue;
        ++texts;
        // Text.PlainText is 0; rendered markdown says so with markdownRendered: true.
        if (o->property("markdownRendered").toBool()) continue;
        EXPECT_EQ(o->property("textFormat").toInt(), 0) << o->property("text").toString().toStdString();
    }
    // Keeps the test from passing on an empty search. Markdown items count here too, since the
    // counter is raised before they are skipped.
    EXPECT_GT(texts, 10);
}

TEST_F(CardLayerTest, ControlsHaveRolesAndNames) {
    test::NotchSceneOptions options;
    options.meeting = true;
    options.track = true;
    make(options);
    // Each control's object name with the role and the name that assistive technology should be
    // told. The capsule and the player buttons are why the scene is made with a meeting and a
    // track.
    struct Expected {
        const char* objectName;
        QAccessible::Role role;
        const char* name;
    } expected[] = {
        {"olderButton", QAccessible::Button, "Older brief"},
        {"newerButton", QAccessible::Button, "Newer brief"},
        {"settingsButton", QAccessible::Button, "Settings"},
        {"joinCapsule", QAccessible::Button, "Join"},
        {"sourceButton", QAccessible::Button, "Open Spotify"},
        {"prevButton", QAccessible::Button, "Previous track"},
        {"playButton", QAccessible::Button, "Pause"},
        {"nextButton", QAccessible::Button, "Next track"},
        {"muteButton", QAccessible::Button, "Mute"},
        {"headerTitle", QAccessible::Heading, "Morning Briefing"},
    };
    for (const Expected& e : expected) {
        QQuickItem* item = named(e.objectName);
        // A missing item ends the test here because the next steps would dereference it, while a
        // wrong role or name is only recorded and the loop goes on to the next control.
        ASSERT_TRUE(item) << e.objectName;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(a) << e.objectName;
        EXPECT_EQ(a->role(), e.role) << e.objectName;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(e.name)) << e.objectName;
    }
}

TEST_F(CardLayerTest, AScreenReaderPressesAButtonOnce) {
    // Three briefs, each a day older than the one before, leave room to overshoot: one press moves
    // to index 1, and a press handled twice would show up as index 2.
    make();
    QList<Briefing> briefs;
    for (int d = 0; d < 3; ++d)
        briefs.append({QStringLiteral("brief-%1.md").arg(d), runtime.now() - d * 86400.0,
                       QStringLiteral("Brief %1").arg(d), QStringLiteral("### A\n- x\n")});
    scene->world().providers.last()->deliver(briefs);
    scene->settle(runtime);
    QAccessibleInterface* older = QAccessible::queryAccessibleInterface(named("olderButton"));
    ASSERT_TRUE(older && older->actionInterface());
    // Goes through the accessibility interface, as a screen reader does, with no mouse event
    // involved.
    older->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(scene->viewModel().currentIndex(), 1);
    EXPECT_EQ(named("headerTitle")->property("text").toString(), QStringLiteral("Brief 1"));
}

TEST_F(CardLayerTest, OnlyPresenceMovesTheLeftColumn) {
    test::NotchSceneOptions options;
    options.meeting = true;
    make(options);
    QQuickItem* schedule = named("scheduleCard");
    ASSERT_TRUE(schedule && schedule->isVisible());
    // Only Presence objects that are direct children of the card are wanted. The count is checked
    // before presences[0], the schedule card's, is used below.
    QList<Presence*> presences = card()->findChildren<Presence*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(presences.size(), 2);
    // Another meeting in place of the first: a new text, nothing slides.
    scene->integrations().setMeeting(true, runtime.now(), 3000);
    runtime.runUntilIdle();
    for (Presence* p : presences) EXPECT_FALSE(p->isAnimating());
    // At rest the wrapper is the card's height plus 6. Equality here means that the replaced
    // meeting left the wrapper at its full size.
    EXPECT_EQ(schedule->parentItem()->height(), schedule->height() + 6);
    // The meeting going: the schedule card leaves along the spring and only then is gone.
    scene->integrations().setMeeting(false, runtime.now());
    runtime.runUntilIdle();
    // Checked before settle(), while the spring still runs: the item has to stay visible for as
    // long as it is leaving. Only after settle() is it hidden and its wrapper down to height 0, so
    // no gap stays in the column.
    EXPECT_TRUE(presences[0]->isAnimating());
    EXPECT_TRUE(schedule->isVisible());
    scene->settle(runtime);
    EXPECT_FALSE(schedule->isVisible());
    EXPECT_EQ(schedule->parentItem()->height(), 0);
}

TEST_F(CardLayerTest, APopoverHoldsTheNotchOpenAndTakesThePointerWhileOpen) {
    make();
    QQuickItem* settings = named("settingsButton");
    ASSERT_TRUE(settings);
    QQmlComponent component(scene->view().engine());
    component.setData(R"(
        import QtQuick
        import Solvane
        CardPopup {
            Item { implicitWidth: 240; implicitHeight: 120 }
        })",
                      QUrl());
    // Creation is split in two so that the environment and the parent are in place before
    // completeCreate() finishes the bindings and runs the completion handlers.
    QObject* popup = component.beginCreate(scene->view().rootContext());
    ASSERT_TRUE(popup) << component.errorString().toStdString();
    popup->setProperty("environment", QVariant::fromValue(&scene->environment()));
    // This sets the QObject owner; the "parent" property in the next line is the visual item the
    // popup is placed against. The two are separate and both are needed.
    popup->setParent(settings);
    popup->setProperty("parent", QVariant::fromValue(settings));
    component.completeCreate();

    // Taken before the popup opens, as the measure for the growth while it is open and for the
    // return to the same rectangle after it closes.
    const QRectF body = scene->state().bodyRect();
    QMetaObject::invokeMethod(popup, "open");
    spin(20);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    // Beside the gear, past the body's right edge but inside the panel: the panel takes it.
    const QRectF shape = scene->state().bodyRect();
    EXPECT_GT(shape.right(), body.right());
    EXPECT_TRUE(shape.contains(scene->state().menuRect()));
    // Reports that the pointer has left. The notch stays expanded because the count of open popups
    // is still 1.
    scene->state().hoverChanged(false);
    EXPECT_TRUE(scene->viewModel().expanded());

    QMetaObject::invokeMethod(popup, "close");
    spin(20);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
    EXPECT_EQ(scene->state().bodyRect(), body);

    // Its owner goes away with it open: the count is given back.
    QMetaObject::invokeMethod(popup, "open");
    spin(20);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 1);
    // Destroyed without a close() first. If the count were lowered only on closing, it would stay
    // at 1 and go on holding the notch open.
    delete popup;
    spin(20);
    EXPECT_EQ(scene->viewModel().reminderUIOpen(), 0);
}

// The two strings have the same characters except for their digits, ones against zeros and eights.
// In a proportional font a 1 is often narrower, so equal widths show that each digit gets the same
// cell and a ticking time does not shift its neighbours.
TEST_F(CardLayerTest, DigitsStandInEqualCells) {
    make();
    QQmlComponent component(scene->view().engine());
    component.setData(R"(
        import QtQuick
        import Solvane
        Row {
            property alias a: a
            property alias b: b
            DigitText { id: a; text: "11:11 · in 1m"; size: 10 }
            DigitText { id: b; text: "08:08 · in 8m"; size: 10 }
        })",
                      QUrl());
    std::unique_ptr<QObject> row(component.create(scene->view().rootContext()));
    ASSERT_TRUE(row) << component.errorString().toStdString();
    auto* a = row->property("a").value<QQuickItem*>();
    auto* b = row->property("b").value<QQuickItem*>();
    ASSERT_TRUE(a && b);
    // Two empty items would also be equally wide, so the width has to be above zero first.
    EXPECT_GT(a->implicitWidth(), 0);
    EXPECT_DOUBLE_EQ(a->implicitWidth(), b->implicitWidth());
}
