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
    EXPECT_DOUBLE_EQ(f.x(), -960 - 390);
    EXPECT_DOUBLE_EQ(f.y() + f.height(), 1380);
    EXPECT_EQ(f.size(), m.panelSize);
}

TEST(NotchMetrics, NotchedScreenIsTheFirstWithAnInset) {
    const ScreenInfo external = screen(QRectF(0, 0, 2560, 1440));
    ScreenInfo builtIn = screen(QRectF(2560, 0, 1512, 982), 37);
    builtIn.name = "built-in";
    EXPECT_EQ(notchedScreen({external, builtIn})->name, "built-in");
    EXPECT_FALSE(notchedScreen({external}));
    EXPECT_FALSE(notchedScreen({}));
}
