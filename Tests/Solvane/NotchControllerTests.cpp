/*
 * Drives a NotchController with fake screens, desktop events, window spaces, model and panel, and
 * checks when it opens, closes, folds or rebuilds the notch. Pointer samples are fed in directly
 * or picked up by the controller's own poll as the manual clock advances. The controller reads and
 * changes the open state through the model, while folding after a press or a space change is seen
 * as a posted notification, which arrives only once the runtime has run. Coordinates have y
 * growing upwards, so a screen's top edge is its largest y.
 */
#include "Solvane/Panel/NotchController.h"
#include "Solvane/ViewModel/NotchViewModel.h"

#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Distributed/DistributedNotifications.h"
#include "Platform/Screens/Screens.h"
#include "Platform/WindowServer/WindowSpaces.h"
#include "Support/Doubles/FakeDesktopEvents.h"
#include "Support/Doubles/FakeDistributedNotifications.h"
#include "Support/Doubles/FakeScreens.h"
#include "Support/Doubles/FakeWindowSpaces.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

// Holds plain state that tests may set by hand. Assigning isOpen bypasses open() and close(), so
// the counters record only what the controller asked for.
struct FakeModel : NotchControllerModel {
    void start() override { ++starts; }
    bool expanded() const override { return isOpen; }
    int reminderUIOpen() const override { return menus; }
    Instant keepOpenUntil() const override { return keep; }
    void setKeepOpenUntil(Instant t) override { keep = t; }
    Instant suppressExpandUntil() const override { return suppress; }
    void setSuppressExpandUntil(Instant t) override { suppress = t; }
    void open() override {
        isOpen = true;
        ++opens;
    }
    void close() override {
        isOpen = false;
        ++closes;
    }
    // This count and the theme name are fixed so that the report test can look for them in the
    // written snapshot.
    int briefingCount() const override { return 3; }
    QString themeName() const override { return "glass"; }

    bool isOpen = false;
    int menus = 0, starts = 0, opens = 0, closes = 0;
    // The distant past means that no hold and no suppression is in force.
    Instant keep = kDistantPast, suppress = kDistantPast;
};

struct FakePanel : NotchPanelWindow {
    // The close counter lives in the fixture because the controller owns the panel, which may be
    // gone by the time a test reads the count.
    explicit FakePanel(QRectF f, int* closed) : m_frame(f), m_closed(closed) {}
    long windowNumber() const override { return 1; }
    void setCollectionBehavior(int) override {}
    QRectF frame() const override { return m_frame; }
    QRectF bodyFrame() const override { return body; }
    bool isVisible() const override { return true; }
    bool isOnScreen() const override { return true; }
    void orderFrontRegardless() override { ++fronts; }
    void makeKey() override { ++keys; }
    void close() override { ++*m_closed; }
    QRectF m_frame;
    int* m_closed;
    int fronts = 0, keys = 0;
    // Null until a test sets it, meaning that nothing is drawn and no point belongs to the body.
    QRectF body;
};

struct ControllerTest : ::testing::Test {
    void SetUp() override {
        Runtime::setShared(&rt);
        DistributedNotifications::setShared(&distributed);
        ScreenInfo s;
        s.name = "main";
        s.frame = QRectF(0, 0, 1920, 1080);  // top edge y = 1080, mid x = 960
        screens.list = {s};
        spaces.missing = {WindowSpaces::Function::SpaceCreate};
    }
    void TearDown() override {
        Runtime::setShared(nullptr);
        DistributedNotifications::setShared(nullptr);
    }
    // Built on first use, so a test can change the screens beforehand. The panel factory counts
    // each build and sizes the panel from the metrics it is given.
    NotchController& controller() {
        if (!c) {
            c = std::make_unique<NotchController>(
                model,
                [this](const NotchMetrics& m) {
                    ++builds;
                    return std::make_unique<FakePanel>(m.panelFrame(), &panelsClosed);
                },
                center, rt, screens, desktop, spaces);
            // Only the names are recorded, and nothing here reacts to them. A collapse request
            // therefore leaves model.isOpen as it was.
            for (const QString& name : {notifications::quickCaptureFocus, notifications::collapseNotch})
                center.addObserver(name, nullptr, [this](const Notification& n) { posted.append(n.name); });
        }
        return *c;
    }
    // Delivers one sample at once without advancing the clock. The controller compares it with the
    // previous sample, so the order of calls within a test matters.
    void pointer(double x, double y) {
        screens.pointer = QPointF(x, y);
        controller().pointerMoved();
    }

    ManualRuntime rt{1000};
    LocalNotificationCenter center{&rt};
    FakeDistributedNotifications distributed;
    FakeScreens screens;
    FakeDesktopEvents desktop;
    FakeWindowSpaces spaces;
    FakeModel model;
    QStringList posted;
    int builds = 0, panelsClosed = 0;
    // Declared last so that it is destroyed first, while the model, screens and counters it uses
    // still exist.
    std::unique_ptr<NotchController> c;
};

}  // namespace

TEST(NotchControllerZone, SizesFollowTheNotch) {
    ScreenInfo s;
    s.frame = QRectF(0, 0, 1920, 1080);
    // The zone is 140 wide around x = 960, hence 890..1030. It reaches 26 below the top edge and
    // 90 above it: 1080 - 26 = 1054 and 1080 + 90 = 1170.
    EXPECT_EQ(NotchController::hoverZone(NotchMetrics(s)), QRectF(890, 1054, 140, 116));
    s.safeAreaTopInset = 12;
    // The two areas leave a gap from x = 870 to 1050 for the notch; with one present the zone is
    // smaller.
    s.auxiliaryTopLeftArea = QRectF(0, 1068, 870, 12);
    s.auxiliaryTopRightArea = QRectF(1050, 1068, 870, 12);
    EXPECT_EQ(NotchController::hoverZone(NotchMetrics(s)).size(), QSizeF(120, 100));
}

TEST_F(ControllerTest, UnderATopBarTheZoneAndTheMarginMeasureFromTheWorkArea) {
    // A 32 px bar along the top: the work area's top edge is y = 1048.
    screens.list[0].workArea = QRectF(0, 0, 1920, 1048);
    controller().show();
    ASSERT_TRUE(controller().metrics());
    EXPECT_EQ(NotchController::hoverZone(*controller().metrics()), QRectF(890, 1048 - 26, 140, 116));
    const QRectF frame = controller().panel()->frame();
    EXPECT_DOUBLE_EQ(frame.y() + frame.height(), 1048);

    // Just below the bar, in the notch strip: opens. The bar itself, 90 pt up, is still the zone.
    pointer(960, 1030);
    EXPECT_TRUE(model.isOpen);
    model.isOpen = false;
    pointer(960, 1078);
    EXPECT_TRUE(model.isOpen);
    // A crossing of the work area's top edge, not the screen's, counts.
    model.isOpen = false;
    // Outside the zone, whose x range ends at 1030, and it sets the starting point for the
    // crossing below.
    pointer(1100, 1100);
    EXPECT_FALSE(model.isOpen);
    // The end point lies below the zone, so only the crossing can open the notch. On the same path
    // y = 1080 is met at x = 1060, outside 890..1030, so measuring from the screen's edge would
    // fail here.
    pointer(900, 1000);  // crosses y = 1048 at x = 996
    EXPECT_TRUE(model.isOpen);

    // The 24 pt margin above the panel ends 24 pt above the work area's top, inside the bar.
    pointer(1200, 1071.5);
    EXPECT_TRUE(model.isOpen);
    // 1048 + 24 = 1072 is the far edge of the margin and counts as outside, whereas 1071.5 still
    // holds the notch open.
    pointer(1200, 1072);
    EXPECT_FALSE(model.isOpen);
}

TEST_F(ControllerTest, ShowStartsTheModelBuildsOnePanelAndOnePoll) {
    controller().show();
    EXPECT_EQ(model.starts, 1);
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(controller().panel());
    // Centred and hung from the top: 960 - 780 / 2 = 570 and 1080 - 974 = 106.
    EXPECT_EQ(controller().panel()->frame(), QRectF(570, 106, 780, 974));
    controller().rebuildIfDisplaced();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(panelsClosed, 1);
    // A rebuild replaces the panel but must not install a second pointer watch, or each move would
    // be sampled twice.
    EXPECT_EQ(controller().pointerWatchInstalls(), 1);
}

TEST_F(ControllerTest, NoScreenAtFirstBuildDoesNotKillHoverForever) {
    screens.list.clear();
    controller().show();
    EXPECT_FALSE(controller().panel());
    // Without a screen there is no zone to test against, so the sample has to pass without effect.
    pointer(960, 1070);
    EXPECT_EQ(model.opens, 0);
    ScreenInfo s;
    s.frame = QRectF(0, 0, 1920, 1080);
    screens.changeScreens({s});
    rt.advance(0.7);  // rebuilt 0.6 s after the screen change
    ASSERT_TRUE(controller().panel());
    // Set directly rather than through pointer(), so that only the poll can notice it.
    screens.pointer = QPointF(960, 1075);
    rt.advance(0.06);  // the one poll samples it
    EXPECT_EQ(model.opens, 1);
}

TEST_F(ControllerTest, ZoneEdgeIsOutsideButACrossingThereCounts) {
    controller().show();
    // Zone: x 890..1030 (max excluded), y 1054..1170. The first sample opens only by containment.
    pointer(1030, 1070);
    EXPECT_FALSE(model.isOpen);
    // From (1030, 1070) the path meets y = 1080 halfway, at x = 1035, beyond the zone's right
    // edge.
    pointer(1040, 1090);  // crosses the top edge at x = 1035: outside the zone
    EXPECT_FALSE(model.isOpen);
    // A tenth of the way down the path is at y = 1080 and x = 1030. Containment excludes that edge
    // but a crossing includes it, and the end point at y = 990 is below the zone.
    pointer(940, 990);  // from (1040, 1090): meets the top edge exactly at x = 1030
    EXPECT_TRUE(model.isOpen);
}

TEST_F(ControllerTest, ContainmentOpensAndTheMarginKeepsOpen) {
    controller().show();
    pointer(960, 1060);
    EXPECT_TRUE(model.isOpen);
    // Panel frame x 570..1350, y 106..1080; 24 pt of grace on every side.
    struct Case {
        double x, y;
        bool staysOpen;
    };
    const std::array cases{
        Case{570 - 24, 500, true},    // exactly 24 beyond the left edge: inside
        Case{1350 + 24, 500, false},  // exactly 24 beyond the right edge: outside
        Case{900, 106 - 24, true},    // beyond the bottom edge
        Case{1360, 500, true},
    };
    for (const Case& c : cases) {
        // Reopened for each case, because a sample outside the margin closes the notch.
        model.isOpen = true;
        pointer(c.x, c.y);
        EXPECT_EQ(model.isOpen, c.staysOpen) << c.x << "," << c.y;
    }
}

TEST_F(ControllerTest, HoldsMenusAndSuppression) {
    controller().show();
    pointer(960, 1060);
    model.menus = 1;
    pointer(100, 100);
    EXPECT_TRUE(model.isOpen);
    model.menus = 0;
    model.keep = rt.now() + 5;
    // The pointer moves by one point each time, since an unchanged position is ignored and would
    // prove nothing about the hold.
    pointer(101, 100);
    EXPECT_TRUE(model.isOpen);
    rt.advance(5.01);
    pointer(102, 100);
    EXPECT_FALSE(model.isOpen);
    model.suppress = rt.now() + 1.2;
    // This sample is used up while opening is suppressed. The pointer is then at rest inside the
    // zone, so the end of the suppression alone does not open the notch.
    pointer(960, 1060);
    EXPECT_FALSE(model.isOpen);
    rt.advance(1.3);
    controller().pointerMoved();  // the same position does not open later either
    EXPECT_FALSE(model.isOpen);
    pointer(961, 1060);
    EXPECT_TRUE(model.isOpen);
}

TEST_F(ControllerTest, QuickCaptureAndMakeKey) {
    controller().show();
    controller().quickCapture();
    EXPECT_TRUE(model.isOpen);
    EXPECT_DOUBLE_EQ(model.keep, rt.now() + 20);
    EXPECT_EQ(model.suppress, kDistantPast);
    rt.runUntilIdle();
    EXPECT_EQ(posted, QStringList{"quickCaptureFocus"});
    // A resting pointer outside the panel does nothing: the notch stays open until it moves.
    screens.pointer = QPointF(10, 10);
    controller().pointerMoved();
    // Well past the 20 s hold, so it is the resting pointer, not the hold, that keeps the notch
    // open.
    rt.advance(30);
    controller().pointerMoved();
    EXPECT_TRUE(model.isOpen);
    model.menus = 1;
    controller().quickCapture();  // closes even with a menu open
    EXPECT_FALSE(model.isOpen);
    controller().makeKey();
    // Taking the keyboard extends the hold to 30 s but does not open a closed notch.
    EXPECT_DOUBLE_EQ(model.keep, rt.now() + 30);
    EXPECT_FALSE(model.isOpen);
}

TEST_F(ControllerTest, FocusFold) {
    controller().show();
    model.isOpen = true;
    desktop.activate();
    rt.runUntilIdle();
    EXPECT_EQ(posted, QStringList{"collapseNotch"});
    model.menus = 1;
    desktop.mouseDown();
    rt.runUntilIdle();
    EXPECT_EQ(posted.size(), 1);
    model.menus = 0;
    // An open menu and a running hold each block the fold on their own, so the menu is cleared
    // before the hold is tried.
    model.keep = rt.now() + 10;
    desktop.mouseDown();
    rt.runUntilIdle();
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(ControllerTest, APressThroughTheEmptyPartOfTheOpenPanelFoldsAPressOnTheBodyDoesNot) {
    controller().show();
    // Panel frame (570, 106, 780, 974); the open card's body 720 x 400 under the top edge.
    auto* panel = static_cast<FakePanel*>(controller().panel());
    // Covers x 600..1320 and y 680..1080. The lower-left corner belongs to the body, but the right
    // edge at 1320 does not.
    panel->body = QRectF(600, 680, 720, 400);
    model.isOpen = true;

    desktop.press(QPointF(960, 900));  // on the card
    desktop.press(QPointF(600, 680));  // its lower-left corner is the body's
    rt.runUntilIdle();
    EXPECT_TRUE(posted.isEmpty());

    struct Case {
        const char* where;
        QPointF p;
    };
    for (const Case& c :
         {Case{"beside the card, inside the frame", {585, 900}}, Case{"below the card, inside the frame", {960, 300}},
          Case{"on the body's right edge (outside)", {1320, 900}}}) {
        // Cleared for each case, so that one press must produce exactly one request.
        posted.clear();
        desktop.press(c.p);
        rt.runUntilIdle();
        EXPECT_EQ(posted, QStringList{"collapseNotch"}) << c.where;
    }

    // Nothing drawn at all: every press is another program's.
    posted.clear();
    panel->body = QRectF();
    desktop.press(QPointF(960, 1070));
    rt.runUntilIdle();
    EXPECT_EQ(posted, QStringList{"collapseNotch"});
}

TEST_F(ControllerTest, SpaceCheck) {
    controller().show();
    screens.pointer = QPointF(100, 100);
    spaces.active = 3;
    controller().spaceCheck();  // first space: only recorded
    EXPECT_EQ(controller().lastSpaceID(), 3u);
    EXPECT_EQ(builds, 1);
    spaces.active = 9;
    // The recorded space stays 3, so the next check still compares 9 with 3 and sees a change.
    spaces.type = 2;  // other types are neither recorded nor acted on
    controller().spaceCheck();
    EXPECT_EQ(controller().lastSpaceID(), 3u);
    spaces.type = 4;
    model.isOpen = true;
    // The pointer is far from the notch, so an open notch is asked to fold and the panel is
    // rebuilt at once; another rebuild follows after the delay.
    controller().spaceCheck();
    rt.runUntilIdle();
    EXPECT_EQ(posted, QStringList{"collapseNotch"});
    EXPECT_EQ(builds, 2);
    model.isOpen = false;
    rt.advance(0.85);  // settled rebuild 0.8 s later, the notch still closed
    EXPECT_EQ(builds, 3);

    // Near the notch: never collapses; rebuilds only when closed.
    screens.pointer = QPointF(960 + 399, 1080 - 119);
    model.isOpen = true;
    spaces.active = 10;
    controller().spaceCheck();
    rt.runUntilIdle();
    // The new space is recorded even though nothing was done about it; otherwise the next check
    // would take it for a change again.
    EXPECT_EQ(controller().lastSpaceID(), 10u);
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(builds, 3);
    model.isOpen = false;
    spaces.active = 11;
    controller().spaceCheck();
    EXPECT_EQ(builds, 4);
}

TEST_F(ControllerTest, WakeRebuildsOnceAfterOneSecond) {
    controller().show();
    desktop.wake();
    rt.advance(0.9);
    EXPECT_EQ(builds, 1);
    // 0.9 + 0.2 = 1.1 s in total, just past the one-second delay.
    rt.advance(0.2);
    EXPECT_EQ(builds, 2);
}

TEST_F(ControllerTest, ReportRequestWritesTheSnapshot) {
    const QString path = test::makeTempFolder() + "/state.json";
    controller().setStatePath(path);
    controller().show();
    screens.pointer = QPointF(960, 1070);
    // Suppressed while the pointer is in the zone, which shows that the report states the two
    // facts independently.
    model.suppress = rt.now() + 1;
    distributed.post("quenlo.morvelle.report");
    rt.runUntilIdle();
    const QJsonObject o = QJsonDocument::fromJson(test::readFile(path)).object();
    // The exact count makes an added or dropped key fail here, even one whose value is not checked
    // below.
    EXPECT_EQ(o.size(), 12);
    EXPECT_EQ(o["panelFrame"].toString(), "{{570, 106}, {780, 974}}");
    EXPECT_EQ(o["screenFrame"].toString(), "{{0, 0}, {1920, 1080}}");
    EXPECT_TRUE(o["inZone"].toBool());
    EXPECT_TRUE(o["suppressed"].toBool());
    EXPECT_EQ(o["briefings"].toInt(), 3);
    EXPECT_EQ(o["theme"].toString(), "glass");
}
