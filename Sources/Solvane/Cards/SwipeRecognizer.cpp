/*
 * Sums the deltas of one gesture until they show a sideways swipe or a scroll, then keeps that
 * verdict until the gesture ends. Changed samples are swallowed while undecided or swiping and let
 * through once rejected. The end sample reports the swiped distance, and acting on it is left to
 * the caller.
 */
#include "Solvane/Cards/SwipeRecognizer.h"

#include <cmath>

namespace morvelle {

using Phase = ScrollSample::Phase;

SwipeRecognizer::Outcome SwipeRecognizer::handle(const ScrollSample& e) {
    if (e.momentumPhase != Phase::none) return {m_active, {}};
    switch (e.phase) {
        case Phase::began:
            m_rejected = false;
            m_active = false;
            m_pendX = m_pendY = 0;
            m_swipeX = 0;
            return {true, {}};
        case Phase::changed: {
            if (m_rejected) return {false, {}};
            if (m_active) {
                m_swipeX += e.dx;
                return {true, {}};
            }
            m_pendX += e.dx;
            m_pendY += e.dy;
            const double x = std::abs(m_pendX);
            const double y = std::abs(m_pendY);
            // Sums of 5 across and 1 down start a swipe, since 1 + 3 < 5 and 5 > 4; 3 across and 0
            // down stay undecided.
            if (y + kLead < x && x > kStart) {
                m_active = true;
                // Starts from the distance summed so far, so the row catches up with the fingers.
                m_swipeX = m_pendX;
                return {true, {}};
            }
            // With nothing across, 11 down rejects and 10 does not.
            if (x + kReject < y) {
                m_rejected = true;
                return {false, {}};
            }
            return {true, {}};
        }
        case Phase::ended:
        case Phase::cancelled: {
            Outcome out{true, {}};
            // m_swipeX is left standing: the caller still reads it and puts it back to 0.
            if (m_active) out.released = m_swipeX;
            m_active = false;
            m_rejected = false;
            return out;
        }
        case Phase::none:
            // A notched mouse wheel scrolls the list: over a row it would otherwise never scroll.
            // While a swipe is followed every phase-less sample stays with it.
            return {e.touchpad || m_active, {}};
        case Phase::mayBegin:
        case Phase::stationary:
            return {true, {}};
    }
    return {true, {}};
}

void SwipeRecognizer::stopFollowing() {
    m_active = false;
    m_swipeX = 0;
}

}  // namespace morvelle
