#pragma once

#include "Platform/Input/ScrollPhaseSynthesizer.h"

#include <optional>

namespace morvelle {

using platform::ScrollSample;

// Tells a two-finger sideways swipe over one row from a vertical scroll, sample by sample: the
// state machine that the bullet swipes and the todo swipes share. The caller first checks that a
// row is hovered (and, for the todos, that no mouse drag runs), then commits on a release.
class SwipeRecognizer {
public:
    // Summed distances that start a swipe: horizontal beyond this and beyond the vertical plus
    // kLead; a vertical sum beyond the horizontal plus kReject makes it a scroll.
    static constexpr double kStart = 4;
    static constexpr double kLead = 3;
    static constexpr double kReject = 10;

    struct Outcome {
        bool swallow = false;
        // The swiped distance when a followed swipe was released by this sample.
        std::optional<double> released;
    };

    Outcome handle(const ScrollSample& sample);

    // The pointer left the row: following ends without a commit.
    void stopFollowing();

    bool active() const { return m_active; }
    bool rejected() const { return m_rejected; }
    // The row's horizontal offset while following, points.
    double swipeX() const { return m_swipeX; }
    void setSwipeX(double x) { m_swipeX = x; }

private:
    bool m_active = false;
    bool m_rejected = false;
    double m_pendX = 0;
    double m_pendY = 0;
    double m_swipeX = 0;
};

}  // namespace morvelle
