/*
 * Runs a hold as a timer and a ring animation started together by press(). Moving too far or
 * releasing early goes through end(), which cancels the timer and runs the ring back; otherwise
 * the timer emits held().
 */
#include "Solvane/Cards/HoldGesture.h"

#include "Solvane/Motion/AnimationTransaction.h"

#include <QLineF>
#include <QPointer>

namespace morvelle {

HoldGesture::HoldGesture(QObject* parent) : QObject(parent), m_ring(this) {
    m_ring.setEpsilon(0.001);
    connect(&m_ring, &AnimatedValue::valueChanged, this, &HoldGesture::progressChanged);
}

void HoldGesture::press(QPointF position) {
    // A second press must not be completed by the first one's timer.
    m_timer.cancel();
    m_pressedAt = position;
    emit pressingChanged();
    m_ring.setTarget(1, Animation::linear(minimumDuration));
    QPointer<HoldGesture> self(this);
    m_timer = Runtime::shared().main().asyncAfter(minimumDuration, [self] {
        if (!self || !self->m_pressedAt) return;
        // Completed: the button may stay down, but the hold is over. The menu it opens takes
        // the ring from here; with no menu the ring runs back.
        self->m_pressedAt.reset();
        emit self->pressingChanged();
        emit self->held();
        // A held() handler may have opened the menu or deleted this object, so both are tested
        // again.
        if (self && !self->m_menuOpen) self->m_ring.setTarget(0, Animation::easeOut(releaseDuration));
    });
}

void HoldGesture::move(QPointF position) {
    if (m_pressedAt && QLineF(*m_pressedAt, position).length() > maximumMovement) end();
}

void HoldGesture::release() {
    // After a completed hold there is no press left to end.
    if (m_pressedAt) end();
}

void HoldGesture::end() {
    m_timer.cancel();
    m_pressedAt.reset();
    emit pressingChanged();
    if (!m_menuOpen) m_ring.setTarget(0, Animation::easeOut(releaseDuration));
}

void HoldGesture::menuOpened() {
    m_menuOpen = true;
    // The ring is empty 0.5 s after opening: 0.2 waiting, 0.3 running.
    m_ring.setTarget(0, Animation::easeOut(openDuration).delayed(openDelay));
}

void HoldGesture::menuClosed() {
    m_menuOpen = false;
    m_ring.setTarget(0, Animation::easeOut(closeDuration));
}

}  // namespace morvelle
