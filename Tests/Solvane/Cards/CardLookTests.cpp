#include "Solvane/Cards/CardLook.h"

#include "Solvane/Style/ViewStyle.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {
QColor at(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}
}  // namespace

TEST(JoinCapsuleLook, RestingHoveredAndImminent) {
    // Not imminent: white label at 0.8 on white at 0.12; hovered 1.0 on 0.2, grown to 1.05.
    EXPECT_EQ(CardLook::joinLabelColor(false, 0), at(Qt::white, 0.8));
    EXPECT_EQ(CardLook::joinFillColor(false, 0), at(Qt::white, 0.12));
    EXPECT_EQ(CardLook::joinLabelColor(false, 1), at(Qt::white, 1.0));
    EXPECT_EQ(CardLook::joinFillColor(false, 1), at(Qt::white, 0.2));
    EXPECT_DOUBLE_EQ(CardLook::joinScale(0), 1.0);
    EXPECT_DOUBLE_EQ(CardLook::joinScale(1), 1.05);
    // Imminent: black at 0.85 on green at 0.85; hovered the green goes full, the label stays.
    EXPECT_EQ(CardLook::joinLabelColor(true, 0), at(Qt::black, 0.85));
    EXPECT_EQ(CardLook::joinFillColor(true, 0), at(ViewStyle::shared().green(), 0.85));
    EXPECT_EQ(CardLook::joinLabelColor(true, 1), at(Qt::black, 0.85));
    EXPECT_EQ(CardLook::joinFillColor(true, 1), at(ViewStyle::shared().green(), 1.0));
    // Half way along the hover spring the colours are half way too; an overshoot stays opaque at most.
    EXPECT_NEAR(CardLook::joinFillColor(false, 0.5).alphaF(), 0.16, 0.005);
    EXPECT_LE(CardLook::joinFillColor(true, 1.2).alphaF(), 1.0);
}
