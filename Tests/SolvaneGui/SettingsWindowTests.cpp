/*
 * Drives the settings window with synthetic mouse events and checks both what its items show and
 * what reaches the fake world's stored values. The fixture builds the fakes first and open() then
 * puts the controller on top of them, so a test seeds its values before it calls open(). Items are
 * looked up by object name in the visual tree. click() and drag() send events at scene positions
 * and end in settle(), which runs the manual clock and the Qt event loop before results are read.
 * Pages are saved as pictures along the way, and teardown turns collected warnings into a failure.
 */
#include "Solvane/Settings/SettingsWindowController.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/SettingsWorld.h"
#include "Support/TestEnvironment.h"

#include "Support/TestEnvironment.h"
#include "Support/WarningCollector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace morvelle;

namespace {

// The settings window through X11 under the test command's virtual display, on fakes: every
// page opens from the sidebar and its controls change their settings. The pictures of the pages
// are kept in the build's artefacts folder for people to look at.
struct XvfbSettingsWindow : ::testing::Test {
    void SetUp() override {
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
        // The collector comes before the world and the engine's style, so warnings raised while
        // these are set up count too.
        warnings = std::make_unique<test::WarningCollector>();
        world = std::make_unique<test::SettingsWorld>();
        world->calendarStore.storedCalendars = {{QStringLiteral("w"), QStringLiteral("Work")},
                                                {QStringLiteral("t"), QStringLiteral("Todos")},
                                                {QStringLiteral("a"), QStringLiteral("alpha")}};
        ViewStyle::prepare(engine);
    }
    // The warnings are read while their collector still exists. The controller goes before the
    // world, because its view callback reads the world through this fixture.
    void TearDown() override {
        EXPECT_TRUE(warnings->warnings().isEmpty()) << warnings->text();
        controller.reset();
        world.reset();
        warnings.reset();
    }

    // An ASSERT inside a helper leaves the helper and not the test, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop when the window did not come up.
    void open() {
        controller = std::make_unique<SettingsWindowController>(world->center, [this] { return world->makeView(); });
        controller->setEngine(&engine);
        controller->show();
        ASSERT_TRUE(controller->window()) << warnings->text();
        ASSERT_TRUE(waitUntilExposed());
        settle();
    }
    // Exposure comes from the window system through the event loop, so this polls for up to 100
    // rounds. The last read of isExposed() lets an exposure during the final round still count.
    bool waitUntilExposed() {
        for (int i = 0; i < 100 && !controller->window()->isExposed(); ++i) test::spin(20);
        return controller->window()->isExposed();
    }
    // Lets the springs of the virtual clock finish (well within a copy's confirmation) and the
    // window draw.
    void settle() {
        // Work already queued runs first, so that animations it starts get the full 0.8 of virtual
        // time that follows.
        world->runtime.runUntilIdle();
        world->runtime.advance(0.8);
        test::spin(80);
    }
    // The first visual item of that name below `from` (the window's content by default).
    QQuickItem* item(const QString& name, QQuickItem* from = nullptr) const {
        // The search goes depth first: a child is tested, then its whole subtree, before the next
        // sibling. Hidden items are found as well, which lets tests ask a hidden control for its
        // visibility. A name that matches nothing gives null.
        if (!from) from = controller->window()->contentItem();
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = item(name, child)) return found;
        }
        return nullptr;
    }
    // The named control inside a named row (a row's switch or slider).
    QQuickItem* control(const QString& row, const QString& inner) const {
        // A missing row must stop here: passed on as null, it would make item() search the whole
        // window and perhaps return the same control of another row.
        QQuickItem* r = item(row);
        return r ? item(inner, r) : nullptr;
    }
    // Appends each descendant to the list, parents before their children, and leaves out the
    // starting item itself.
    static void allItems(QQuickItem* from, QList<QQuickItem*>& out) {
        for (QQuickItem* child : from->childItems()) {
            out.append(child);
            allItems(child, out);
        }
    }
    void mouse(QEvent::Type type, QPointF at) {
        // Follows Qt's rules for mouse events: a release no longer lists its own button as held,
        // and a move has no causing button but lists the held ones. Each move sent here therefore
        // counts as a drag with the left button down.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, controller->window()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        // sendEvent() delivers the event before it returns, so a press has been handled when the
        // next event is built.
        QGuiApplication::sendEvent(controller->window(), &event);
    }
    QPointF centre(QQuickItem* target) const {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    }
    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->isVisible());
        // Taken once before the press, so that press and release share a point even if the item
        // moves or resizes when pressed.
        const QPointF at = centre(target);
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
        settle();
    }
    // Drags along a control from one fraction of its width to another.
    void drag(QQuickItem* target, double from, double to) {
        // The fractions may lie outside 0 to 1: a drag to 1.2 ends a fifth of the width past the
        // right edge, which pushes a slider to its end.
        ASSERT_TRUE(target);
        const double y = target->height() / 2;
        const QPointF a = target->mapToScene(QPointF(target->width() * from, y));
        const QPointF b = target->mapToScene(QPointF(target->width() * to, y));
        mouse(QEvent::MouseButtonPress, a);
        // Eight even steps let the control see a movement and not a jump. From 0.5 to 0.25 of a
        // control 200 wide, each step is 6.25 to the left, and the eighth lands exactly on the
        // release point.
        for (int i = 1; i <= 8; ++i) mouse(QEvent::MouseMove, a + (b - a) * (i / 8.0));
        mouse(QEvent::MouseButtonRelease, b);
        settle();
    }
    // The name carries its own suffix, from which QImage::save() picks the file format.
    void shoot(const QString& name) {
        settle();
        const QImage image = controller->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name)) << name.toStdString();
    }
    // Looks in the fake's stored values and not in the view, so a control that changes its looks
    // without writing its setting fails the test.
    QVariant stored(const QString& key) const { return world->defaults.stored().value(key); }
    // The text must match in full. An item without a text property reads as an empty string, and
    // an item under a hidden parent counts as hidden, so texts of closed parts of a page are not
    // found.
    bool texts(const QString& text) const {
        QList<QQuickItem*> items;
        allItems(controller->window()->contentItem(), items);
        for (QQuickItem* i : items)
            if (i->isVisible() && i->property("text").toString() == text) return true;
        return false;
    }

    std::unique_ptr<test::WarningCollector> warnings;
    std::unique_ptr<test::SettingsWorld> world;
    // Declared above the controller, which receives a pointer to it: members are destroyed in
    // reverse order, so the engine outlives its user.
    QQmlEngine engine;
    std::unique_ptr<SettingsWindowController> controller;
};

}  // namespace

TEST_F(XvfbSettingsWindow, IsOneFixedTitledWindowThatOpensOnAppearance) {
    ASSERT_NO_FATAL_FAILURE(open());
    QQuickWindow* window = controller->window();
    EXPECT_EQ(window->title(), QStringLiteral("Morvelle"));
    // Sidebar, divider and page add up to 623, the width the centring and dialog checks further
    // down use as a plain number.
    EXPECT_EQ(window->size(), QSize(172 + 1 + 450, 480));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->flags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->flags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(controller->view()->tab(), SettingsTab::appearance);
    EXPECT_TRUE(warnings->warnings().isEmpty()) << warnings->text();
    EXPECT_EQ(world->deliveredPosts(), QStringList{notifications::collapseNotch});

    // Closed and shown again: the same window and view state, centred again, the notch folded again.
    click(item(QStringLiteral("tab.briefings")));
    // The window is closed on another tab and moved into the corner, so the checks after show()
    // can tell a kept view state and a new centring from a window that was merely left alone.
    window->close();
    window->setPosition(3, 3);
    controller->show();
    settle();
    EXPECT_EQ(controller->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->view()->tab(), SettingsTab::briefings);
    const QRect area = window->screen()->availableGeometry();
    // Centred with whole-number division: on a free area of 1280 by 800 at the origin this gives x
    // = 657 / 2 = 328 and y = 320 / 2 = 160.
    EXPECT_EQ(window->position(), QPoint(area.x() + (area.width() - 623) / 2, area.y() + (area.height() - 480) / 2));
    EXPECT_EQ(world->deliveredPosts(), (QStringList{notifications::collapseNotch, notifications::collapseNotch}));
}

TEST_F(XvfbSettingsWindow, AppearanceChoosesThemesAndWritesTheSliderOnlyWhenMoved) {
    world->defaults.setValue(QStringLiteral("translucency.glass"), 1.4);
    // The theme store is made again on the seeded values, and before open(), because the view is
    // built from the world there.
    world->themes = std::make_unique<ThemeStore>(world->defaults);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(texts(QStringLiteral("Frosted")));
    shoot(QStringLiteral("settings-appearance.png"));
    // The seed of 1.4 lies above the 1.0 that the slider shows for it. A page that wrote the
    // slider's value back on loading would leave 1.0 here.
    EXPECT_EQ(stored(QStringLiteral("translucency.glass")), 1.4) << "opening the page rewrote the stored value";
    QQuickItem* slider = control(QStringLiteral("translucency"), QStringLiteral("slider"));
    ASSERT_TRUE(slider);
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 1.0);

    drag(slider, 0.5, 0.25);
    const double moved = stored(QStringLiteral("translucency.glass")).toDouble();
    // A range is enough: the test is about the drag lowering and storing the value, not about how
    // the slider maps pixels to numbers.
    EXPECT_LT(moved, 0.9);
    EXPECT_GE(moved, 0.0);

    click(item(QStringLiteral("swatch.dusk")));
    EXPECT_EQ(stored(QStringLiteral("notchTheme")), QStringLiteral("dusk"));
    // Translucency is kept per theme, so the value just dragged for glass must not carry over to
    // dusk.
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 0.8) << "dusk's own value while none is stored";

    click(item(QStringLiteral("swatch.dark")));
    EXPECT_FALSE(item(QStringLiteral("translucency"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("customTop"))->isVisible());

    click(item(QStringLiteral("swatch.custom")));
    EXPECT_TRUE(item(QStringLiteral("translucency"))->isVisible());
    ASSERT_TRUE(item(QStringLiteral("customTop"))->isVisible());
    EXPECT_TRUE(
        texts(QStringLiteral("Pick two colors — same color twice for a solid tint. The wash sits over the glass.")));
    shoot(QStringLiteral("settings-appearance-custom.png"));

    drag(control(QStringLiteral("strength"), QStringLiteral("slider")), 0.5, 1.2);
    // The drag ran past the right edge, so the stored strength is the upper end of the slider's
    // range.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("customStrength")).toDouble(), 0.9);

    // The colour well opens the colour dialog inside the window; a picked colour is stored as bytes.
    click(control(QStringLiteral("customTop"), QStringLiteral("well")));
    // The dialog is no visual item, so item() cannot reach it; it is looked up in the QObject tree
    // instead.
    QObject* dialog = controller->window()->findChild<QObject*>(QStringLiteral("colorDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("visible").toBool());
    shoot(QStringLiteral("settings-color-dialog.png"));
    // Qt's own dialog (no desktop theme here) is drawn inside the window, and all of it fits.
    QObject* drawn = nullptr;
    // The loop does not stop at a match, so the last visible popup among the children is taken.
    // The class is compared by name, which needs no private Qt header.
    for (QObject* o : controller->window()->findChildren<QObject*>())
        if (o->inherits("QQuickPopup") && o->property("visible").toBool()) drawn = o;
    ASSERT_TRUE(drawn);
    const QRectF frame(drawn->property("x").toDouble(), drawn->property("y").toDouble(),
                       drawn->property("width").toDouble(), drawn->property("height").toDouble());
    EXPECT_TRUE(QRectF(0, 0, 623, 480).contains(frame)) << frame.y() << " " << frame.height();
    auto* fields = drawn->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(fields);
    // Measures the content against the height it asks for, with one pixel of slack for rounding.
    EXPECT_GE(fields->height(), fields->implicitHeight() - 1) << "squeezed: its value fields are cut off";
    // Sets the colour and accepts through the dialog's own interface, so the test does not depend
    // on the layout of Qt's fields.
    dialog->setProperty("selectedColor", QColor(255, 0, 0));
    QMetaObject::invokeMethod(dialog, "accept");
    settle();
    // The bytes are packed as red, green, blue: 255 * 65536 = 16711680, which is 0xFF0000.
    EXPECT_EQ(stored(QStringLiteral("customTopHex")).toLongLong(), 0xFF0000);
}

TEST_F(XvfbSettingsWindow, GeneralSwitchesWriteTheirSettingsAndTheHotKeyFollowsAtOnce) {
    world->login.installed = true;
    // None of the fake calendars has the id "gone". It stands for a calendar that has disappeared,
    // whose choice must survive when another one is ticked.
    world->defaults.setValue(QStringLiteral("todoCalendarIDs"), QStringList{QStringLiteral("gone")});
    ASSERT_NO_FATAL_FAILURE(open());
    click(item(QStringLiteral("tab.general")));
    EXPECT_EQ(item(QStringLiteral("sectionHeader"))->property("text"), QStringLiteral("General"));
    EXPECT_TRUE(item(QStringLiteral("todoCalendars"))->isVisible());
    shoot(QStringLiteral("settings-general.png"));

    // The fake's number goes down as well as up, so 1, 0, 1 shows that switching off really gives
    // the hot key back.
    ASSERT_EQ(world->hotkeys.registered, 1);
    click(control(QStringLiteral("quickCapture"), QStringLiteral("switch")));
    // A key that was never written gives an invalid QVariant, which does not equal false, so the
    // switch must have stored its value.
    EXPECT_EQ(stored(QStringLiteral("quickCaptureEnabled")), false);
    EXPECT_EQ(world->hotkeys.registered, 0);
    click(control(QStringLiteral("quickCapture"), QStringLiteral("switch")));
    EXPECT_EQ(stored(QStringLiteral("quickCaptureEnabled")), true);
    EXPECT_EQ(world->hotkeys.registered, 1);

    click(item(QStringLiteral("calendar.t")));
    EXPECT_EQ(stored(QStringLiteral("todoCalendarIDs")).toStringList(),
              (QStringList{QStringLiteral("gone"), QStringLiteral("t")}));

    click(control(QStringLiteral("calendarTodos"), QStringLiteral("switch")));
    EXPECT_EQ(stored(QStringLiteral("calendarTodosEnabled")), false);
    EXPECT_FALSE(item(QStringLiteral("todoCalendars"))->isVisible());

    // A refusal: the switch goes back to the service's state and the service's words show in red.
    world->login.failure = platform::LoginServiceError{QStringLiteral("Operation not permitted")};
    QQuickItem* login = control(QStringLiteral("launchAtLogin"), QStringLiteral("switch"));
    click(login);
    EXPECT_FALSE(login->property("checked").toBool());
    // One call in the list also shows that putting the switch back did not go to the service a
    // second time.
    EXPECT_EQ(world->login.calls, QStringList{QStringLiteral("register")});
    EXPECT_TRUE(texts(QStringLiteral("Operation not permitted")));
    shoot(QStringLiteral("settings-general-error.png"));
    // With the failure gone the same click succeeds, and the old message has to vanish with it.
    world->login.failure.reset();
    click(login);
    EXPECT_TRUE(login->property("checked").toBool());
    EXPECT_FALSE(item(QStringLiteral("loginItemError"))->isVisible());
}

TEST_F(XvfbSettingsWindow, GeneralDimsLaunchAtLoginOutsideAnInstalledCopy) {
    world->login.installed = false;
    ASSERT_NO_FATAL_FAILURE(open());
    click(item(QStringLiteral("tab.general")));
    EXPECT_FALSE(control(QStringLiteral("launchAtLogin"), QStringLiteral("switch"))->isEnabled());
    EXPECT_TRUE(texts(QStringLiteral("Run the installed Solvane.app (not the debug binary) to enable this.")));
    shoot(QStringLiteral("settings-general-not-installed.png"));
}

TEST_F(XvfbSettingsWindow, BriefingsShowsOpensChangesAndResetsTheFolder) {
    // The folder exists on disk and has a space in its name, so its path has to survive the way
    // into a URL for the opener and the chooser.
    const QString folder = test::makeTempFolder(QStringLiteral("briefs")) + QStringLiteral("/My Briefs");
    QDir().mkpath(folder);
    world->defaults.setValue(QStringLiteral("briefingsFolderPath"), folder);
    ASSERT_NO_FATAL_FAILURE(open());
    click(item(QStringLiteral("tab.briefings")));
    EXPECT_EQ(item(QStringLiteral("folderPath"))->property("text"), folder);
    EXPECT_TRUE(item(QStringLiteral("resetFolder"))->isVisible());
    shoot(QStringLiteral("settings-briefings.png"));

    click(item(QStringLiteral("openFolder")));
    EXPECT_EQ(world->opener.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

    // "Change…" opens the folder chooser (Qt's own here) in the watched folder, inside the window.
    click(item(QStringLiteral("changeFolder")));
    QObject* chooser = controller->window()->findChild<QObject*>(QStringLiteral("folderDialog"));
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->property("visible").toBool());
    EXPECT_EQ(chooser->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
    shoot(QStringLiteral("settings-folder-dialog.png"));
    QObject* drawn = nullptr;
    for (QObject* o : controller->window()->findChildren<QObject*>())
        if (o->inherits("QQuickPopup") && o->property("visible").toBool()) drawn = o;
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(QRectF(0, 0, 623, 480)
                    .contains(QRectF(drawn->property("x").toDouble(), drawn->property("y").toDouble(),
                                     drawn->property("width").toDouble(), drawn->property("height").toDouble())));
    QMetaObject::invokeMethod(chooser, "reject");
    settle();
    // The one post is from opening the window.
    EXPECT_EQ(world->deliveredPosts(), QStringList{notifications::collapseNotch}) << "cancelling posts nothing";

    click(item(QStringLiteral("resetFolder")));
    // Resetting removes the key instead of storing a default path, which is also why the reset
    // button disappears.
    EXPECT_FALSE(world->defaults.hasStoredValue(QStringLiteral("briefingsFolderPath")));
    EXPECT_FALSE(item(QStringLiteral("resetFolder"))->isVisible());
    EXPECT_TRUE(world->deliveredPosts().contains(notifications::briefingsFolderChanged));
}

TEST_F(XvfbSettingsWindow, BriefingsCutsALongPathToTwoLines) {
    // 401 characters without a space, so the text has to break inside a word to fit the page.
    world->defaults.setValue(QStringLiteral("briefingsFolderPath"), QStringLiteral("/") + QString(400, u'x'));
    ASSERT_NO_FATAL_FAILURE(open());
    click(item(QStringLiteral("tab.briefings")));
    QQuickItem* path = item(QStringLiteral("folderPath"));
    ASSERT_TRUE(path);
    EXPECT_GT(path->property("lineCount").toInt(), 2);
    // The content height covers the cut lines too, so dividing by the line count gives one line's
    // height. With 8 lines and 128 in all, a line is 16 and the item must be 32 high, give or take
    // 8.
    const double line = path->property("contentHeight").toDouble() / path->property("lineCount").toInt();
    EXPECT_NEAR(path->height(), 2 * line, line / 2);
    EXPECT_TRUE(path->clip());
}

TEST_F(XvfbSettingsWindow, SidebarFooterOpensTheTourAndQuits) {
    ASSERT_NO_FATAL_FAILURE(open());
    click(item(QStringLiteral("welcomeTour")));
    EXPECT_EQ(world->tourShown, 1);
    EXPECT_TRUE(controller->window()->isVisible());
    click(item(QStringLiteral("quit")));
    // The world counts the request, so the test process keeps running.
    EXPECT_EQ(world->quitCalls, 1);
}

TEST_F(XvfbSettingsWindow, AiSetupShowsBothPromptsAndCopiesOne) {
    ASSERT_NO_FATAL_FAILURE(open());
    click(item(QStringLiteral("tab.ai")));
    EXPECT_EQ(item(QStringLiteral("sectionHeader"))->property("text"), QStringLiteral("AI Setup"));
    EXPECT_TRUE(texts(QStringLiteral("1 · Morning brief")));
    EXPECT_TRUE(texts(QStringLiteral("2 · Evening recap (optional)")));
    // Both prompt blocks hold items of the same names, so searches for "prompt" and "copy" start
    // from one block.
    QQuickItem* morning = item(QStringLiteral("morning"));
    ASSERT_TRUE(morning);
    EXPECT_EQ(item(QStringLiteral("prompt"), morning)->property("shownText"),
              controller->view()->ai()->morningPrompt());
    EXPECT_EQ(item(QStringLiteral("prompt"), morning)->height(), 130);
    shoot(QStringLiteral("settings-ai.png"));

    click(item(QStringLiteral("copy"), morning));
    EXPECT_EQ(world->clipboard.copied, QStringList{controller->view()->ai()->morningPrompt()});
    EXPECT_EQ(item(QStringLiteral("copy"), morning)->property("text"), QStringLiteral("Copied ✓"));
    EXPECT_EQ(item(QStringLiteral("copy"), item(QStringLiteral("evening")))->property("text"),
              QStringLiteral("Copy Task Prompt"));
    shoot(QStringLiteral("settings-ai-copied.png"));
    // The click and the picture each settled for 0.8, so the label is read again about 2.9 of
    // virtual time after the copy.
    world->runtime.advance(1.3);
    EXPECT_EQ(item(QStringLiteral("copy"), morning)->property("text"), QStringLiteral("Copy Task Prompt"));
}
