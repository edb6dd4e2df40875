#include "Solvane/Panel/NotchShape.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <vector>

using namespace morvelle;

namespace {

// The path's on-curve points in order: where each move, line and curve ends.
std::vector<QPointF> endpoints(const QPainterPath& p) {
    std::vector<QPointF> points;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement) points.emplace_back(e);
        // A curve's end is the last of its two data elements.
        if (e.type == QPainterPath::CurveToElement) points.emplace_back(p.elementAt(i + 2));
    }
    return points;
}

bool sameArea(const QPainterPath& a, const QPainterPath& b) {
    return a.subtracted(b).boundingRect().isEmpty() && b.subtracted(a).boundingRect().isEmpty();
}

}  // namespace

TEST(NotchShape, ClosedNotchOutline) {
    const QPainterPath p = NotchShape{8, 6}.path(QRectF(0, 0, 200, 32));
    const std::vector<QPointF> expected{{-6, 0}, {0, 6}, {0, 24}, {8, 32}, {192, 32}, {200, 24}, {200, 6}, {206, 0}};
    std::vector<QPointF> got = endpoints(p);
    // closeSubpath adds the line back to the start.
    ASSERT_GE(got.size(), expected.size());
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(p.boundingRect(), QRectF(-6, 0, 212, 32));
    EXPECT_EQ(p.fillRule(), Qt::WindingFill);
    // Straight sides from y 6 to 24 and a straight bottom from x 8 to 192.
    EXPECT_TRUE(p.contains(QPointF(0.5, 6.5)));
    EXPECT_TRUE(p.contains(QPointF(0.5, 23.5)));
    EXPECT_TRUE(p.contains(QPointF(8.5, 31.5)));
    EXPECT_TRUE(p.contains(QPointF(191.5, 31.5)));
    // The flares reach beyond the rectangle only along the top; the bottom corners are cut.
    EXPECT_TRUE(p.contains(QPointF(-2, 0.5)));
    EXPECT_FALSE(p.contains(QPointF(-1, 5)));
    EXPECT_FALSE(p.contains(QPointF(0.5, 31.5)));
}

TEST(NotchShape, CornersAreQuadraticsAroundTheRectanglesCorners) {
    // Halfway along a quadratic from (0, 24) to (8, 32) around (0, 32) lies (2, 30).
    const QPainterPath p = NotchShape{8, 6}.path(QRectF(0, 0, 200, 32));
    for (int i = 0; i < p.elementCount(); ++i) {
        if (p.elementAt(i).type != QPainterPath::CurveToElement) continue;
        if (QPointF(p.elementAt(i - 1)) != QPointF(0, 24)) continue;
        const QPointF c1 = p.elementAt(i), c2 = p.elementAt(i + 1);
        EXPECT_NEAR(c1.x(), 0, 1e-9);
        EXPECT_NEAR(c1.y(), 24 + 2.0 / 3 * 8, 1e-9);
        EXPECT_NEAR(c2.x(), 8 - 2.0 / 3 * 8, 1e-9);
        EXPECT_NEAR(c2.y(), 32, 1e-9);
        const QPointF mid = 0.125 * QPointF(0, 24) + 0.375 * c1 + 0.375 * c2 + 0.125 * QPointF(8, 32);
        EXPECT_NEAR(mid.x(), 2, 1e-9);
        EXPECT_NEAR(mid.y(), 30, 1e-9);
        return;
    }
    FAIL() << "no bottom-left corner curve";
}

TEST(NotchShape, ZeroRadiiGiveTheRectangle) {
    const QRectF rect(10, 20, 300, 120);
    QPainterPath plain;
    plain.addRect(rect);
    const QPainterPath p = NotchShape{0, 0}.path(rect);
    EXPECT_EQ(p.boundingRect(), rect);
    EXPECT_TRUE(sameArea(p, plain));
}

TEST(NotchShape, AnimatableDataIsBothRadii) {
    NotchShape closed{8, 6};
    const NotchShape open{22, 10};
    EXPECT_EQ(closed.animatableData(), (NotchShape::AnimatableData{8, 6}));
    const auto [b0, r0] = closed.animatableData();
    const auto [b1, r1] = open.animatableData();
    closed.setAnimatableData({b0 + (b1 - b0) * 0.5, r0 + (r1 - r0) * 0.5});
    EXPECT_EQ(closed, (NotchShape{15, 8}));
    const QRectF rect(0, 0, 460, 300);
    EXPECT_EQ(closed.path(rect), (NotchShape{15, 8}.path(rect)));
}

TEST(NotchShape, RadiiAreNotLimited) {
    // Too large radii run the sides backwards; the outline is still built, never clamped.
    const QPainterPath p = NotchShape{30, 30}.path(QRectF(0, 0, 40, 32));
    const std::vector<QPointF> got = endpoints(p);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[1], QPointF(0, 30));
    EXPECT_EQ(got[2], QPointF(0, 2));
}
