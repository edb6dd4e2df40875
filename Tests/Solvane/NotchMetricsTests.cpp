/*
 * Checks how NotchMetrics turns one ScreenInfo into the sizes and places the panel is drawn with.
 * Each test builds a screen with the screen() helper, sometimes adds a work area or a name, and
 * compares the derived values. Rectangles are y-up: a screen's top edge is y plus height, and the
 * panel hangs down from there.
 */
#include "Solvane/Panel/NotchMetrics.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using morvelle::platform::ScreenInfo;

namespace {
ScreenInfo screen(QRectF frame, double inset = 0, std::optional<QRectF> left = {}, std::optional<QRectF> right = {}) {
    ScreenInfo s;
    s.frame = frame;
    s.safeAreaTopInset = inset;
    s.auxiliaryTopLeftArea = left;
    s.auxiliaryTopRightArea = right;
    return s;
}
}  // namespace

// The notch is as wide as the gap between the two auxiliary areas, but at least 180: 750 - 600 =
// 150 becomes 180, while 790 - 600 = 190 stays. Without both areas the width is 200. The height is
// the inset, or 32 when the inset is 0.
TEST(NotchMetrics, NotchSizeFromTheAuxiliaryAreas) {
    struct Case {
        const char* what;
        ScreenInfo s;
        QSizeF notch;
    };
    const QRectF frame(0, 0, 1512, 982);
    const std::array cases{
        Case{"no areas, no inset", screen(frame), {200, 32}},
        Case{"only one area", screen(frame, 37, QRectF(0, 945, 600, 37)), {200, 37}},
        Case{"areas 150 apart", screen(frame, 37, QRectF(0, 945, 600, 37), QRectF(750, 945, 762, 37)), {180, 37}},
        Case{"areas 190 apart", screen(frame, 37, QRectF(0, 945, 600, 37), QRectF(790, 945, 722, 37)), {190, 37}},
        Case{"areas but no inset", screen(frame, 0, QRectF(0, 945, 600, 37), QRectF(790, 945, 722, 37)), {190, 32}},
    };
    for (const Case& c : cases) EXPECT_EQ(NotchMetrics(c.s).notchSize, c.notch) << c.what;
}

TEST(NotchMetrics, CardCapAndPanelSize) {
    struct Case {
        double height, cap;
    };
    // The cap is 85 % of the height up to 920: 0.85 * 1080 = 918, but 0.85 * 1200 = 1020 is cut to
    // 920.
    for (const Case& c : {Case{900, 765}, Case{1080, 918}, Case{1200, 920}}) {
        const NotchMetrics m(screen(QRectF(0, 0, 1920, c.height)));
        EXPECT_DOUBLE_EQ(m.maxCardHeight, c.cap) << c.height;
        EXPECT_EQ(m.panelSize, QSizeF(780, 32 + c.cap + 24));
        EXPECT_EQ(m.cardWidth, 720);
    }
    EXPECT_EQ(NotchMetrics(screen(QRectF(0, 0, 1920, 1080))).panelSize, QSizeF(780, 974));
}

TEST(NotchMetrics, PanelHangsFromTheTopCentreOfAnyScreen) {
    const NotchMetrics m(screen(QRectF(-1920, 300, 1920, 1080)));
    const QRectF f = m.panelFrame();
    // The screen's middle is -1920 + 960 = -960, and half the 780 panel goes left of it.
    EXPECT_DOUBLE_EQ(f.x(), -960 - 390);
    EXPECT_DOUBLE_EQ(f.y() + f.height(), 1380);
    EXPECT_EQ(f.size(), m.panelSize);
}

TEST(NotchMetrics, NotchedScreenIsTheFirstWithAnInset) {
    const ScreenInfo external = screen(QRectF(0, 0, 2560, 1440));
    ScreenInfo builtIn = screen(QRectF(2560, 0, 1512, 982), 37);
    builtIn.name = "built-in";
    EXPECT_EQ(notchedScreen({external, builtIn})->name, "built-in");
    // With no inset anywhere, or no screens at all, the result is an empty optional.
    EXPECT_FALSE(notchedScreen({external}));
    EXPECT_FALSE(notchedScreen({}));
}

TEST(NotchMetrics, UnderATopBarThePanelHangsFromTheWorkAreaAndTheCardCapMeasuresFromThere) {
    // 1920 x 1080 with a 32 px bar along the top (a strut): the work area starts 32 px down.
    ScreenInfo s = screen(QRectF(0, 0, 1920, 1080));
    // The area ends at y = 1048 and the frame at 1080, which gives the inset of 32.
    s.workArea = QRectF(0, 0, 1920, 1048);
    const NotchMetrics m(s);
    EXPECT_DOUBLE_EQ(m.topInset, 32);
    EXPECT_DOUBLE_EQ(m.top(), 1048);
    EXPECT_DOUBLE_EQ(m.maxCardHeight, 0.85 * 1048);
    EXPECT_EQ(m.panelSize, QSizeF(780, 32 + 0.85 * 1048 + 24));
    const QRectF f = m.panelFrame();
    EXPECT_DOUBLE_EQ(f.x(), 960 - 390);
    EXPECT_DOUBLE_EQ(f.y() + f.height(), 1048) << "the panel's top edge lies on the bar's lower edge";
    EXPECT_EQ(m.screenFrame, s.frame) << "the screen's frame stays whole";
}

TEST(NotchMetrics, AWorkAreaThatStartsAtTheTopEdgeKeepsTodaysPlacement) {
    struct Case {
        const char* what;
        std::optional<QRectF> workArea;
    };
    const QRectF frame(-1920, 300, 1920, 1080);  // top edge y = 1380
    const NotchMetrics plain(screen(frame));
    // The first four areas have their top at 1380 or are absent, so nothing is inset. The last
    // three are unusable and must be ignored: taken literally, the zero-height one would push the
    // panel down by the full 1080. The left dock also shows that the panel stays centred on the
    // frame, not on the work area.
    for (const Case& c :
         {Case{"no work area told", std::nullopt}, Case{"the whole frame", frame},
          Case{"a dock along the bottom", QRectF(-1920, 348, 1920, 1032)},
          Case{"a dock along the left", QRectF(-1856, 300, 1856, 1080)}, Case{"an empty work area", QRectF()},
          Case{"a work area above the screen", QRectF(-1920, 1400, 1920, 200)},
          Case{"a work area that leaves the screen nothing", QRectF(-1920, 300, 1920, 0)}}) {
        ScreenInfo s = screen(frame);
        s.workArea = c.workArea;
        const NotchMetrics m(s);
        EXPECT_EQ(m.topInset, 0) << c.what;
        EXPECT_EQ(m.panelFrame(), plain.panelFrame()) << c.what;
        EXPECT_EQ(m.maxCardHeight, 918) << c.what;
    }
}
