/*
 * Runs the notch's root view in the harness window and checks its geometry, how often it paints,
 * its animation and its pointer handling. The fixture shares a manual runtime, gathers warnings
 * from before the scene loads, and sends mouse events straight to the window. Tests give positions
 * in panel coordinates and convert them with inPanel(). The last test stands apart and checks the
 * symbol font's glyphs.
 */
#include "Harness/NotchScene.h"
#include "Solvane/Panel/BackdropBlurView.h"
#include "Solvane/Panel/NotchBodyItem.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/Doubles/ManualRuntime.h"

#include "Support/TestEnvironment.h"
#include "Support/WarningCollector.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QRawFont>
#include <QTimer>

using namespace morvelle;

namespace {

// The scene on a virtual clock, shown offscreen.
struct NotchRootViewTest : ::testing::Test {
    void SetUp() override {
        Runtime::setShared(&runtime);
        // Created before any scene, so that messages given while the QML loads are caught too;
        // TearDown() drops the scene first for the same reason.
        warnings = std::make_unique<test::WarningCollector>();
    }
    void TearDown() override {
        scene.reset();
        warnings.reset();
        Runtime::setShared(nullptr);
    }
    void make(test::NotchSceneOptions options) {
        scene = std::make_unique<test::NotchScene>(runtime, options);
        scene->view().show();
        scene->settle(runtime);
    }
    QQuickItem* root() const { return scene->view().rootObject(); }
    // Gives the first descendant of that type, or null if there is none.
    template <typename T>
    T* find() const {
        return root()->findChild<T*>();
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton) {
        // Only a press reports a held button. Moves and releases carry none, so a move made here
        // is a hover and not a drag.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, at, scene->view().mapToGlobal(at), button, buttons, Qt::NoModifier);
        QGuiApplication::sendEvent(&scene->view(), &event);
    }
    // NotchRootView in the harness window: hung from the top centre of the 1,000 wide desk.
    QPointF inPanel(double x, double y) const { return {(1000 - 780) / 2.0 + x, y}; }

    ManualRuntime runtime;
    std::unique_ptr<test::WarningCollector> warnings;
    std::unique_ptr<test::NotchScene> scene;
};

}  // namespace

TEST_F(NotchRootViewTest, LoadsClosedWithoutWarnings) {
    test::NotchSceneOptions closed;
    closed.open = false;
    make(closed);
    ASSERT_TRUE(root());
    EXPECT_TRUE(warnings->warnings().isEmpty()) << warnings->text();
    QQuickItem* notch = find<NotchBodyItem>();
    ASSERT_TRUE(notch);
    EXPECT_FALSE(notch->isVisible());  // closed at rest: only the dot can show
    // Offscreen there is no window manager blur: the fallback material draws.
    ASSERT_TRUE(find<BackdropBlurView>());
    EXPECT_FALSE(find<BackdropBlurView>()->usesWindowBlur());
    // The root view is the last child of the harness's root item, so this depends on the order in
    // which the harness stacks its items.
    QQuickItem* rootView = root()->childItems().last();
    EXPECT_EQ(rootView->property("bodyRect").toRectF(), QRectF(290 - 6, 0, 212, 32));
}

TEST_F(NotchRootViewTest, OpenBodyFillsTheCardFrame) {
    make({});
    EXPECT_TRUE(warnings->warnings().isEmpty()) << warnings->text();
    NotchBodyItem* body = find<NotchBodyItem>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isVisible());
    const double h = scene->state().expandedHeight();
    // The item is wider than the visible card by a margin on each side. The point one margin in
    // from its left edge therefore lies at panel x 30, which centres 720 in 780.
    EXPECT_EQ(body->size(), QSizeF(720 + 2 * body->margin(), h));
    EXPECT_EQ(body->mapToScene(QPointF(body->margin(), 0)), inPanel(30, 0));
    QQuickItem* card = nullptr;
    // Types defined in QML get a generated class name that begins with the type's name, hence the
    // prefix match.
    for (QQuickItem* item : root()->findChildren<QQuickItem*>())
        if (QString::fromUtf8(item->metaObject()->className()).startsWith(QStringLiteral("BriefingCard"))) card = item;
    ASSERT_TRUE(card);
    // The card is inset by 16 at each side, 30 at the top and 14 at the bottom, so it is 688 wide
    // and 44 lower than the body.
    EXPECT_EQ(card->size(), QSizeF(720 - 32, h - 30 - 14));
    EXPECT_EQ(card->mapToScene(QPointF(0, 0)), inPanel(30 + 16, 30));
}

TEST_F(NotchRootViewTest, PaintsOnlyWhenTheLookChanges) {
    make({});
    NotchBodyItem* body = find<NotchBodyItem>();
    ASSERT_TRUE(body);
    // The first grab forces a frame, which gives the counter a starting value. A further grab with
    // nothing changed must leave it alone, and one changed setting must add exactly one paint.
    scene->grab();
    const int painted = body->paintCount();
    EXPECT_GE(painted, 1);
    test::spin(100);
    scene->grab();
    EXPECT_EQ(body->paintCount(), painted);
    scene->themes().setTranslucency(0.4);
    scene->grab();
    EXPECT_EQ(body->paintCount(), painted + 1);
}

TEST_F(NotchRootViewTest, QtsAnimationTimerDrivesTheSprings) {
    test::NotchSceneOptions closed;
    closed.open = false;
    make(closed);
    scene->setOpen(true);
    EXPECT_TRUE(scene->state().isAnimating());
    runtime.advance(3);  // the clock moves; only Qt's frames may tick the values
    test::spin(100);
    EXPECT_FALSE(scene->state().isAnimating());
    // Compared exactly: when the spring stops it has to land on its target and not merely near it.
    EXPECT_EQ(scene->state().bodyWidth()->value(), 720);
    EXPECT_EQ(find<NotchBodyItem>()->width(), 720 + 2 * find<NotchBodyItem>()->margin());
}

TEST_F(NotchRootViewTest, LeavingTheOutlineCloses) {
    make({});
    ASSERT_TRUE(scene->viewModel().expanded());
    // The pointer first has to be inside the outline, at the panel's middle, for the next move to
    // count as leaving. That one ends 40 below the open body.
    mouse(QEvent::MouseMove, inPanel(390, 100));
    mouse(QEvent::MouseMove, inPanel(390, scene->state().expandedHeight() + 40));
    EXPECT_FALSE(scene->viewModel().expanded());
}

TEST_F(NotchRootViewTest, ContextMenuHoldsTheNotchAndTakesThePointer) {
    make({});
    mouse(QEvent::MouseButtonPress, inPanel(390, 100), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, inPanel(390, 100), Qt::RightButton);
    QObject* menu = root()->findChild<QObject*>(QStringLiteral("contextMenu"));
    ASSERT_TRUE(menu);
    // A popup reports "opened" only once its enter transition is over, while "visible" is already
    // true during it, so either one will do.
    EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    QStringList titles;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        // An entry without a text property gives an empty string, which is how the third entry
        // appears in the expected list.
        titles.append(item ? item->property("text").toString() : QString());
    }
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Settings\xE2\x80\xA6"), QStringLiteral("Open Briefings Folder"),
                                   QString(), QStringLiteral("Quit Solvane")}));
    test::spin(50);
    EXPECT_TRUE(scene->state().contextMenuOpen());
    // The panel takes the pointer over the menu too (it lives inside the panel).
    const QRectF menuRect = scene->state().menuRect();
    EXPECT_FALSE(menuRect.isEmpty());
    // The menu rectangle is in panel coordinates: the press went to (500, 100) in the window,
    // which is (390, 100) in the panel.
    EXPECT_EQ(menuRect.topLeft(), QPointF(390, 100));
    EXPECT_TRUE(scene->state().bodyRect().contains(menuRect));
    // Moving onto the menu leaves the outline but keeps the notch open.
    scene->state().hoverChanged(false);
    EXPECT_TRUE(scene->viewModel().expanded());
}

TEST(SymbolFont, HasEveryGlyph) {
    // Without this check Qt would substitute another font and the test would report that font's
    // glyphs.
    if (!QFontDatabase::families().contains(ViewStyle::symbolFontFamily)) GTEST_SKIP() << "symbol font not installed";
    const QRawFont font = QRawFont::fromFont(QFont(ViewStyle::symbolFontFamily));
    for (const SymbolGlyph& s : ViewStyle::symbols()) EXPECT_TRUE(font.supportsCharacter(s.codepoint)) << s.name;
}
