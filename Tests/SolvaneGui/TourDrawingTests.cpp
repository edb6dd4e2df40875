#include "Platform/Window/BlurBehind.h"
#include "Solvane/Panel/BackdropBlurView.h"
#include "Solvane/Welcome/NotchMark.h"
#include "Solvane/Welcome/SoftShadow.h"

#include "Support/Doubles/FakeBlurBehind.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace morvelle;

TEST(SoftShadow, CoversTheShapeAndFadesOutWithinTheBlur) {
    const QImage sharp = SoftShadow::render(QSize(200, 200), QRectF(50, 50, 100, 100), 12, 0);
    EXPECT_EQ(qGray(sharp.pixel(100, 100)), 255);
    EXPECT_EQ(qGray(sharp.pixel(51, 51)), 0);  // outside the rounded corner
    EXPECT_EQ(qGray(sharp.pixel(40, 100)), 0);

    const QImage soft = SoftShadow::render(QSize(200, 200), QRectF(50, 50, 100, 100), 12, 24);
    EXPECT_EQ(qGray(soft.pixel(100, 100)), 255);
    const int edge = qGray(soft.pixel(50, 100));
    EXPECT_GT(edge, 80);
    EXPECT_LT(edge, 180);
    EXPECT_GT(qGray(soft.pixel(40, 100)), 0);  // the blur reaches past the shape
    EXPECT_EQ(qGray(soft.pixel(10, 100)), 0);  // and ends within its radius
}

TEST(NotchMark, FillsTheOutlineWithItsFlaresInsideTheItem) {
    NotchMark mark;
    mark.setSize(QSizeF(29, 10));
    mark.setBottomRadius(3.5);
    mark.setTopRadius(2.5);
    QImage image(29, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    mark.paint(&painter);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(14, 5)), 255);
    EXPECT_GT(qAlpha(image.pixel(1, 0)), 80);   // the flare, beside the body along the top
    EXPECT_EQ(qAlpha(image.pixel(1, 5)), 0);    // beside the body, below the flare
    EXPECT_LT(qAlpha(image.pixel(3, 9)), 128);  // the rounded bottom corner
    EXPECT_EQ(qAlpha(image.pixel(27, 5)), 0);
}

// Without the window manager's blur the fallback fill takes the rounded shape the blur would.
TEST(BackdropFallback, IsRoundedLikeTheWindowManagersBlur) {
    platform::FakeBlurBehind blur;
    blur.available = false;
    platform::BlurBehind::setShared(&blur);
    BackdropBlurView view;
    view.setSize(QSizeF(200, 120));
    view.setCornerRadius(26);
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(&painter);
    painter.end();
    platform::BlurBehind::setShared(nullptr);
    EXPECT_GT(qAlpha(image.pixel(100, 60)), 200);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(198, 118)), 0);
}
