#include "Solvane/Panel/NotchBodyPainter.h"
#include "Solvane/Panel/NotchRootState.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace morvelle;

namespace {

constexpr double kMargin = 12;

// The body painted into a cleared image of its frame plus the flare margins.
QImage paintBody(const NotchBodyLook& look, double scale = 1) {
    QImage image(QSize(int((look.size.width() + 2 * kMargin) * scale), int(look.size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    NotchBodyPainter::paint(painter, look, QPointF(kMargin, 0));
    return image;
}

NotchBodyLook openLook(double translucency) {
    NotchBodyLook look;
    look.size = {720, 558};
    look.shape = NotchRootState::openShape;
    look.baseOpacity = 1 - translucency;
    look.veil = NotchRootState::veilStops(true, NotchTheme::glass, translucency);
    look.rimOpacity = 1;
    return look;
}

int brightness(QRgb p) {
    return qRed(p) + qGreen(p) + qBlue(p);
}

}  // namespace

TEST(NotchBodyPainter, ClosedBodyIsBlackAtFullOpacity) {
    NotchBodyLook look;
    look.size = {200, 32};
    look.shape = NotchRootState::closedShape;
    look.baseOpacity = 0.1;
    look.veil = NotchRootState::veilStops(false, NotchTheme::glass, 0.9);
    const QImage image = paintBody(look);
    for (const QPoint p : {QPoint(12 + 100, 16), QPoint(12 + 2, 2), QPoint(12 + 197, 20), QPoint(12 + 100, 31)})
        EXPECT_EQ(image.pixel(p), qRgba(0, 0, 0, 255)) << p.x() << "," << p.y();
    // Outside the outline nothing is drawn: the cut bottom corner and beyond the flares.
    EXPECT_EQ(qAlpha(image.pixel(12, 31)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, 1)), 0);
}

TEST(NotchBodyPainter, RimIsBrighterThanTheBaseAtThirtyPercent) {
    for (const double scale : {1.0, 2.0}) {
        const QImage image = paintBody(openLook(0.9), scale);
        const int y = int(558 * 0.3 * scale);
        const QRgb edge = image.pixel(int(kMargin * scale), y);
        const QRgb inside = image.pixel(int((kMargin + 40) * scale), y);
        EXPECT_GT(brightness(edge), brightness(inside) + 30) << "scale " << scale;
        // The rim's outer half is cut off with everything else outside the outline.
        EXPECT_EQ(qAlpha(image.pixel(int(kMargin * scale) - 1, y)), 0) << "scale " << scale;
    }
    // The rim fades to nothing at the top.
    const QImage image = paintBody(openLook(0.9));
    EXPECT_EQ(image.pixel(int(kMargin), 20), image.pixel(int(kMargin) + 40, 20));
}

TEST(NotchBodyPainter, FlaresReachBeyondTheFrameAtTheTopCorners) {
    NotchBodyLook look = openLook(0.2);  // a base dense enough to see
    const QImage image = paintBody(look);
    // Inside the left and right flares (top radius 10), one point from the frame's side.
    EXPECT_GT(qAlpha(image.pixel(int(kMargin) - 3, 0)), 100);
    EXPECT_GT(qAlpha(image.pixel(int(kMargin + 720) + 2, 0)), 100);
    // Below the flare's reach, and past its end, nothing.
    EXPECT_EQ(qAlpha(image.pixel(int(kMargin) - 3, 12)), 0);
    EXPECT_EQ(qAlpha(image.pixel(int(kMargin) - 11, 0)), 0);
}

TEST(NotchBodyPainter, WashShowsThroughTheOpenVeil) {
    NotchBodyLook look = openLook(0.8);
    look.wash = *stops(NotchTheme::dusk);
    look.washOpacity = 0.33;
    const QImage plain = paintBody(openLook(0.8));
    const QImage washed = paintBody(look);
    const QPoint low(int(kMargin) + 360, 500);
    EXPECT_GT(qRed(washed.pixel(low)), qRed(plain.pixel(low)) + 20);
    // Under the veil's opaque top the wash is hidden.
    EXPECT_EQ(washed.pixel(int(kMargin) + 360, 10), plain.pixel(int(kMargin) + 360, 10));
}
