/*
 * Drives the welcome tour's window from the first show to the last page, on fake services and a
 * virtual clock. make() builds only the controller; the window and the tour's state exist after
 * the first show(), and window(), tour() and item() rely on that. Input is sent to the window as
 * key and mouse events, and settle() brings the animations to their end before positions are used.
 * Most tests share a fake window manager whose compositor flag decides whether the card gets a
 * margin for its shadow. The last two draw in real windows and save pictures of the pages.
 */
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Platform/Window/BlurBehind.h"
#include "PlatformCore/Defaults/Settings.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Style/ViewStyle.h"
#include "Solvane/Welcome/Onboarding.h"
#include "Solvane/Welcome/OnboardingWindowController.h"

#include "Support/Doubles/FakeBlurBehind.h"
#include "Support/Doubles/FakeBorderlessWindows.h"
#include "Support/Doubles/FakeTourServices.h"
#include "Support/QtPrinters.h"
#include "Support/QtWarnings.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <memory>

using namespace morvelle;

namespace {

// By object name along the visual tree (Repeater delegates have no object parent).
QQuickItem* findItem(QQuickItem* from, const QString& name) {
    // Depth first, so the first match in the order of the child items wins. Null is accepted and
    // gives null.
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

template <typename T>
void collectAll(QQuickItem* from, QList<T*>& out) {
    // Takes only direct object children of each item and then follows the visual tree, so
    // delegates are reached and no object is added twice. An object held below something that is
    // not an item is not found.
    for (T* o : from->findChildren<T*>(Qt::FindDirectChildrenOnly)) out.append(o);
    for (QQuickItem* child : from->childItems()) collectAll(child, out);
}

// The tour's window on fakes and a virtual clock; the window manager is a fake unless a test
// asks for the desktop's own.
struct TourWindow : ::testing::Test, test::FakeTourServices {
    void SetUp() override {
        // The fakes have to be installed before the controller is made, because the window and the
        // tour find the runtime, the defaults and the window manager through these shared
        // pointers.
        Runtime::setShared(&runtime);
        platform::UserDefaults::setStandard(&defaults);
        platform::BorderlessWindows::setShared(&wm);
        settings::briefingsFolderPath.write(test::makeTempFolder(QStringLiteral("briefs")), defaults);
        calendarsFolder = test::testHome() + QStringLiteral("/.calendars");
        ViewStyle::prepare(engine);
    }
    void TearDown() override {
        // Destroys the window and the tour while the shared fakes they use are still installed.
        controller.reset();
        platform::BorderlessWindows::setShared(nullptr);
        platform::UserDefaults::setStandard(nullptr);
        Runtime::setShared(nullptr);
    }

    OnboardingWindowController& make() {
        // The controller gets a factory for the tour's state instead of a finished one, and the
        // factory hands it this fixture's fake services.
        controller = std::make_unique<OnboardingWindowController>(
            &engine, [this] { return std::make_unique<OnboardingState>(services()); });
        return *controller;
    }
    // Dereferences the window, so it is valid only after the first show(); tour() is under the
    // same condition.
    OnboardingWindow& window() { return *controller->window(); }
    OnboardingState& tour() { return *controller->state(); }
    QQuickItem* root() { return window().rootObject(); }
    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(root(), QString::fromLatin1(name));
        // A fatal assertion cannot be used in a function that returns a value, so a missing item
        // is recorded as a failure and null is returned. Callers that go on to use the result have
        // to allow for that.
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Runs every spring to its end, as the frames would (within a second and a half).
    void settle(double seconds = 1.5) {
        runtime.runUntilIdle();
        // The clock moves first and each value is then ticked once, so the springs see one large
        // step past their end and no series of frames is needed.
        runtime.advance(seconds);
        QList<AnimatedValue*> values;
        collectAll(root(), values);
        for (AnimatedValue* v : values) v->tick();
        // The page transition and the dots' springs belong to the tour and not to the items, so
        // the walk through the view does not cover them.
        tour().transition()->tick();
        for (int i = 0; i < 3; ++i) tour().dotWidth(i)->tick(), tour().dotFill(i)->tick();
        QCoreApplication::processEvents();
    }
    void key(int code) {
        // Both events are delivered before this returns. When the press hides the window, the
        // release still has a target, because the controller keeps the window.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &release);
    }
    void click(QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, window().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, window().mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QGuiApplication::sendEvent(&window(), &release);
    }
    QPointF centreOf(QQuickItem* i) {
        // A missing item gives a point outside the window, so a click there hits nothing and the
        // test fails on what it expects next.
        return i ? i->mapToScene(QPointF(i->width() / 2, i->height() / 2)) : QPointF(-1, -1);
    }
    QString promptShown() {
        QQuickItem* box = item("promptBox");
        return box ? box->property("shownText").toString() : QString();
    }

    // Members are destroyed in reverse order, so the engine outlives the controller whose window
    // uses it.
    platform::FakeBorderlessWindows wm;
    QQmlEngine engine;
    std::unique_ptr<OnboardingWindowController> controller;
    // The offscreen platform cannot raise windows and says so.
    test::QtWarnings warnings{{QStringLiteral("does not support raise()")}};
};

// Taken from the screen the window is on, so the expected frame fits whatever screen the platform
// offers.
QRect expectedCard(const OnboardingWindow& w) {
    return OnboardingWindowController::centredFrame(w.screen()->availableGeometry(),
                                                    OnboardingWindowController::contentSize);
}

}  // namespace

// The page dots' springs reach the view through dotWidth() and dotFill(): they stay the tour's,
// whatever the script engine collects, so a later step never moves a freed spring.
TEST_F(TourWindow, ThePageDotsSpringsStayTheToursAcrossAGarbageCollection) {
    make().show();
    settle();
    // A QPointer turns null when its object is destroyed, which makes a collected spring visible
    // without touching freed memory.
    QList<QPointer<AnimatedValue>> dots;
    for (int i = 0; i < 3; ++i) dots << tour().dotWidth(i) << tour().dotFill(i);
    engine.collectGarbage();
    // Objects the script engine collects are deleted through a deferred delete event, so without
    // this line a wrongly collected spring would still seem alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<AnimatedValue>& dot : dots) EXPECT_TRUE(dot);
    // Moving to the next page sets the dots' springs going again, which uses each of them after
    // the collection.
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(tour().step(), 1);
}

TEST_F(TourWindow, IsBuiltOnTheFirstShowAndKeptCentredOnEveryShow) {
    OnboardingWindowController& c = make();
    // The controller makes nothing until it is shown, so close() has to cope with having no
    // window.
    EXPECT_EQ(c.window(), nullptr);
    c.close();  // nothing to close yet
    c.show();
    ASSERT_TRUE(c.window());
    OnboardingWindow* first = c.window();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->flags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(first->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(first->title(), QStringLiteral("Welcome Tour"));
    ASSERT_TRUE(root()) << warnings.text();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();

    // With a compositor: the card plus a clear margin for its shadow, which takes no pointer.
    const int m = OnboardingWindowController::shadowMargin;
    // The frame is that of the centred card grown by the margin on all four sides, so the card
    // itself stays centred and lies at (m, m) inside the window.
    EXPECT_EQ(first->geometry(), expectedCard(*first).adjusted(-m, -m, m, m));
    EXPECT_EQ(c.cardRect(), QRect(m, m, 560, 680));
    EXPECT_EQ(item("card")->position(), QPointF(m, m));
    EXPECT_EQ(wm.extents.value(first), QMargins(m, m, m, m));
    EXPECT_EQ(wm.shapes.value(first).boundingRect(), QRect(m, m, 560, 680));
    // This point lies within the bounding rectangle but outside the rounded corner, so a plain
    // rectangle as the input shape would fail here. The next point is at the same height midway
    // along the 560 wide edge and has to be inside.
    EXPECT_FALSE(wm.shapes.value(first).contains(QPoint(m + 2, m + 2)));  // the rounded corner
    EXPECT_TRUE(wm.shapes.value(first).contains(QPoint(m + 280, m + 2)));

    // Moved by the user, closed, shown again: the same window, the same page, centred again.
    tour().skipAI();
    first->setPosition(first->position() + QPoint(120, 90));
    c.close();
    EXPECT_FALSE(first->isVisible());
    c.show();
    EXPECT_EQ(c.window(), first);
    EXPECT_EQ(tour().step(), 2);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry(), expectedCard(*first).adjusted(-m, -m, m, m));

    // Without a compositor: the card alone, cut to its rounded outline.
    wm.compositor = false;
    // The window is already visible here. Each show() has to ask again whether there is a
    // compositor and then replace the frame, the card's position, the extents and the shape
    // together.
    c.show();
    EXPECT_EQ(first->geometry(), expectedCard(*first));
    EXPECT_EQ(c.cardRect(), QRect(0, 0, 560, 680));
    EXPECT_EQ(item("card")->position(), QPointF(0, 0));
    EXPECT_EQ(wm.extents.value(first), QMargins());
    EXPECT_EQ(wm.shapes.value(first).boundingRect(), QRect(0, 0, 560, 680));
    // And back, when a compositor started meanwhile.
    wm.compositor = true;
    c.show();
    EXPECT_EQ(first->geometry(), expectedCard(*first).adjusted(-m, -m, m, m));
    // The minimum size has to follow the margin too, not only the geometry.
    EXPECT_EQ(first->minimumSize(), QSize(560 + 2 * m, 680 + 2 * m));
}

TEST_F(TourWindow, WhereTheWindowManagerBlursItBlursTheRoundedCard) {
    platform::FakeBlurBehind blur;
    // Installed before the first show(), so the window's request for blur reaches this fake.
    platform::BlurBehind::setShared(&blur);
    OnboardingWindowController& c = make();
    c.show();
    settle();
    const QRegion region = blur.regions.value(c.window());
    const int m = OnboardingWindowController::shadowMargin;
    EXPECT_EQ(region.boundingRect(), QRect(m, m, 560, 680));
    // One point in from the corner is outside the rounded outline, while the card's centre at
    // (280, 340) has to be blurred.
    EXPECT_FALSE(region.contains(QPoint(m + 1, m + 1)));
    EXPECT_TRUE(region.contains(QPoint(m + 280, m + 340)));
    c.close();
    settle();
    // The fake lives only in this test, so the shared pointer is cleared before it goes out of
    // scope; the window itself lasts until TearDown().
    platform::BlurBehind::setShared(nullptr);
}

TEST_F(TourWindow, CentringNeverPutsTheCardAboveTheScreensTop) {
    // Plain centring: (1920 - 560) / 2 = 680 and (1080 - 680) / 2 = 200.
    EXPECT_EQ(OnboardingWindowController::centredFrame(QRect(0, 0, 1920, 1080), QSize(560, 680)),
              QRect(680, 200, 560, 680));
    // The area's own origin is added: 1920 + (1280 - 560) / 2 = 2280 and 30 + (770 - 680) / 2 =
    // 75.
    EXPECT_EQ(OnboardingWindowController::centredFrame(QRect(1920, 30, 1280, 770), QSize(560, 680)),
              QRect(2280, 75, 560, 680));
    // The card is taller than the area. Centring would give 24 + (600 - 680) / 2 = -16, so y is
    // held at the area's top, 24, and the card runs over at the bottom, where its header stays in
    // reach.
    EXPECT_EQ(OnboardingWindowController::centredFrame(QRect(0, 24, 800, 600), QSize(560, 680)),
              QRect(120, 24, 560, 680));
}

TEST_F(TourWindow, ReturnAdvancesAndFinishesEscapeClosesWithoutRecording) {
    OnboardingWindowController& c = make();
    c.show();
    key(Qt::Key_Return);
    EXPECT_EQ(tour().step(), 1);
    // Escape only hides the window. Nothing is stored, and the next show() is still on step 1.
    key(Qt::Key_Escape);
    EXPECT_FALSE(c.window()->isVisible());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("didCompleteOnboarding")));
    c.show();
    EXPECT_EQ(tour().step(), 1);
    // Enter, the keypad's key, has to act like Return.
    key(Qt::Key_Enter);
    EXPECT_EQ(tour().step(), 2);
    // On the last page the same key finishes the tour: it stores the completed flag and hides the
    // window.
    key(Qt::Key_Return);
    EXPECT_EQ(defaults.stored().value(QStringLiteral("didCompleteOnboarding")), QVariant(true));
    EXPECT_FALSE(c.window()->isVisible());
    // The window manager's close hides the kept window as well.
    c.show();
    // Closes the window itself and not through the controller, the way a window manager would. The
    // controller has to be able to show it again afterwards.
    c.window()->close();
    EXPECT_FALSE(c.window()->isVisible());
    c.show();
    EXPECT_TRUE(c.window()->isVisible());
}

TEST_F(TourWindow, TabReachesTheControlsAndSpacePressesTheFocusedOne) {
    OnboardingWindowController& c = make();
    c.show();
    settle();
    QStringList reached;
    for (int i = 0; i < 3; ++i) {
        // Records what has the focus after each Tab; the link to skip the setup has to be among
        // the first three stops.
        key(Qt::Key_Tab);
        QQuickItem* focus = c.window()->activeFocusItem();
        reached.append(focus ? focus->property("text").toString() : QString());
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("Set up later in Settings"))) << reached.join(u'|').toStdString();
    auto focusedText = [&] {
        QQuickItem* focus = c.window()->activeFocusItem();
        return focus ? focus->property("text").toString() : QString();
    };
    // Goes on from wherever the first loop left the focus. The limit of 10 presses makes a missing
    // control fail the test instead of hanging it.
    for (int i = 0; i < 10 && focusedText() != QStringLiteral("Set up later in Settings"); ++i) key(Qt::Key_Tab);
    key(Qt::Key_Space);
    EXPECT_EQ(tour().step(), 2);
    EXPECT_TRUE(tour().skippedAI());
}

TEST_F(TourWindow, ButtonsAndPillsDriveTheTour) {
    OnboardingWindowController& c = make();
    c.show();
    settle();
    click(centreOf(item("skipAI")));
    EXPECT_EQ(tour().step(), 2);
    EXPECT_TRUE(tour().skippedAI());
    // Each page slides in, so its buttons are only where they will stay once the springs have
    // ended. A click aimed earlier could miss.
    settle();
    click(centreOf(item("doneBack")));
    EXPECT_EQ(tour().step(), 1);
    settle();
    QQuickItem* pills = item("pathPills");
    // Three quarters of the way across is the middle of the second of two equal pills.
    click(pills->mapToScene(QPointF(pills->width() * 0.75, pills->height() / 2)));
    EXPECT_EQ(tour().path(), OnboardingState::AIPath::needBrief);
    // Lets the view take in the new path before its tabs and prompt are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(item("briefPills")->isVisible());
    EXPECT_EQ(promptShown(), Onboarding::morningTaskPrompt(FolderBriefingProvider::currentDirectory()));
    QQuickItem* tabs = item("briefPills");
    click(tabs->mapToScene(QPointF(tabs->width() * 0.75, tabs->height() / 2)));
    EXPECT_EQ(tour().briefTab(), 1);
    EXPECT_EQ(promptShown(), Onboarding::eveningTaskPrompt(FolderBriefingProvider::currentDirectory()));

    click(centreOf(item("copyPrompt")));
    // The copied text has to be that of the tab now selected, the evening one, and not the morning
    // text shown first.
    EXPECT_EQ(clipboard.text(), Onboarding::eveningTaskPrompt(FolderBriefingProvider::currentDirectory()));
    EXPECT_EQ(item("copyPrompt")->property("text").toString(), QStringLiteral("Copied \u2713"));
    // The confirmation is timed on the virtual clock, and two seconds are enough for the button to
    // get its label back.
    runtime.advance(2);
    EXPECT_EQ(item("copyPrompt")->property("text").toString(), QStringLiteral("Copy Evening Task"));

    click(centreOf(item("footerNext")));
    EXPECT_EQ(tour().step(), 2);
    settle();
    click(centreOf(item("addAccount")));
    // The size is checked with a fatal assertion because the first element is read next.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(calendarsFolder));
    click(centreOf(item("closeButton")));
    EXPECT_FALSE(c.window()->isVisible());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("didCompleteOnboarding")));
}

TEST_F(TourWindow, APressOnTheBackgroundMovesTheWindowAndOneOnAControlDoesNot) {
    OnboardingWindowController& c = make();
    c.show();
    settle();
    int moves = 0;
    // Counts the signal that a press on the background sends; the test watches this and not an
    // actual move of the window.
    QObject::connect(c.window(), &OnboardingWindow::backgroundPressed, [&] { ++moves; });
    const QRect card = c.cardRect();
    click(QPointF(card.x() + 60, card.y() + 60));  // the card's empty corner
    EXPECT_EQ(moves, 1);
    // The count staying at 1 shows that the button kept the press to itself, and step 1 shows that
    // the click did reach it.
    click(centreOf(item("connectAI")));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(tour().step(), 1);
}

TEST_F(TourWindow, ThePromptBoxShowsAFolderNamedLikeATagAsText) {
    const QString folder = test::makeTempFolder(QStringLiteral("f")) + QStringLiteral("/<b>x</b> & Zoë");
    // Written before the tour is made, so the prompt is built with this folder from the start.
    settings::briefingsFolderPath.write(folder, defaults);
    OnboardingWindowController& c = make();
    c.show();
    tour().connectAI();
    settle();
    QQuickItem* text = item("promptText");  // inside the box's scroll view
    ASSERT_TRUE(text);
    const QString expected = Onboarding::deliveryBlock(folder);
    EXPECT_EQ(promptShown(), expected);
    // The length counts displayed characters. Had the tags been read as markup, the seven
    // characters of the opening and closing tag would be missing, which the text property alone
    // might not show.
    EXPECT_EQ(text->property("length").toInt(), expected.size());
    EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("<b>x</b> & Zoë/")));
}

// Drawn through X11 and OpenGL under the test command's virtual display.
struct XvfbTourWindow : TourWindow {
    // The window as a person sees it: over a desktop-like wash.
    QImage shoot(const QString& name) {
        // Brings the springs to rest first, so the picture shows the finished page and not a
        // moment of its transition.
        settle(1.5);
        const QImage content = window().grabWindow();
        QImage desk(content.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&desk);
        QLinearGradient wash(0, 0, desk.width(), desk.height());
        wash.setColorAt(0, QColor(0x3b, 0x5b, 0x8c));
        wash.setColorAt(0.5, QColor(0xc0, 0x8a, 0x6a));
        wash.setColorAt(1, QColor(0x2a, 0x2f, 0x3a));
        p.fillRect(desk.rect(), wash);
        p.drawImage(0, 0, content);
        // Painting has to be finished before the image is saved.
        p.end();
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
        EXPECT_TRUE(desk.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name)) << name.toStdString();
        // Returns the bare window content and not the picture on the wash, so callers can test the
        // window's own transparency.
        return content;
    }
};

TEST_F(XvfbTourWindow, TakesTheKeyboardReturnAdvancesEscapeCloses) {
    // Replaces the fake that SetUp() installed, so the window is dealt with by the real platform.
    platform::BorderlessWindows::setShared(nullptr);  // the X server's own: no compositor
    OnboardingWindowController& c = make();
    c.show();
    // Exposure and activation arrive from the X server some time after show(), so both are waited
    // for.
    EXPECT_TRUE(test::waitUntil([&] { return c.window()->isExposed(); }));
    EXPECT_TRUE(test::waitUntil([&] { return c.window()->isActive(); })) << "the tour did not get the keyboard";
    // With no compositor the frame is the card alone, without a margin.
    EXPECT_EQ(c.window()->geometry(), expectedCard(*c.window()));
    key(Qt::Key_Return);
    EXPECT_EQ(tour().step(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(tour().step(), 2);
    key(Qt::Key_Escape);
    EXPECT_FALSE(c.window()->isVisible());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("didCompleteOnboarding")));
    c.show();
    EXPECT_TRUE(test::waitUntil([&] { return c.window()->isExposed(); }));
    const QImage plain = shoot(QStringLiteral("tour-done-no-compositor.png"));
    // No margin: the card's own fill reaches the edge midway along the top.
    EXPECT_GT(qAlpha(plain.pixel(280, 1)), 200);
}

TEST_F(XvfbTourWindow, ThreePagesOnTheDesktop) {
    const QString folder = QDir::homePath() + QStringLiteral("/Briefs/<b>x</b>");
    // The folder has tag characters in its name, so the pictures and the prompt check cover that
    // case in real drawing as well.
    settings::briefingsFolderPath.write(folder, defaults);
    OnboardingWindowController& c = make();
    c.show();
    ASSERT_TRUE(test::waitUntil([&] { return c.window()->isExposed(); }));
    const QImage intro = shoot(QStringLiteral("tour-intro.png"));
    const int m = OnboardingWindowController::shadowMargin;
    // Clear beyond the shadow, opaque-ish card inside it, the tile's light top in the header.
    EXPECT_EQ(qAlpha(intro.pixel(2, 2)), 0);
    // Horizontally the middle of the 560 wide card, 300 below its top.
    EXPECT_GT(qAlpha(intro.pixel(m + 280, m + 300)), 200);
    const QColor tileTop = intro.pixelColor(m + 280 - 20, m + 34 + 14);
    EXPECT_GT(tileTop.blue(), 150);

    tour().connectAI();
    shoot(QStringLiteral("tour-connect.png"));
    EXPECT_EQ(promptShown(), Onboarding::deliveryBlock(folder));
    tour().selectPath(OnboardingState::AIPath::needBrief);
    tour().copyPrompt();
    shoot(QStringLiteral("tour-connect-morning-copied.png"));
    // The picture just taken moved the clock by 1.5 seconds, which is still within the time the
    // confirmation is shown. The two seconds that follow end it before the next page is drawn.
    EXPECT_EQ(tour().copyFeedback()->label(), QStringLiteral("Copied \u2713"));
    runtime.advance(2);
    tour().next();
    shoot(QStringLiteral("tour-done.png"));
    // From step 2, two steps back lead to the first page, and skipping from there reaches the last
    // page in its other form, for those who left the setup out.
    tour().back();
    tour().back();
    tour().skipAI();
    shoot(QStringLiteral("tour-done-skipped.png"));
    // Checked at the end, so it covers the loading and drawing of every page visited above.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
