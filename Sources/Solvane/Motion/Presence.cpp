/*
 * Turns a yes/no presence into spring-driven progress and keeps the view shown until its way out
 * ends. A change of presence refreshes the held value, moves the progress, then recomputes shown;
 * the progress's animatingChanged signal recomputes it too. Between classBegin() and
 * componentComplete() the progress jumps instead of animating.
 */
#include "Solvane/Motion/Presence.h"

#include "Foundation/Dispatch.h"

#include <algorithm>

namespace morvelle {

namespace {
constexpr double kProgressEpsilon = 0.002;
}

Presence::Presence(QObject* parent) : Presence(Runtime::shared(), false, Spring::cardChange(), parent) {}

Presence::Presence(const Clock& clock, bool present, const Spring& spring, QObject* parent)
    : QObject(parent),
      m_spring(spring),
      m_present(present),
      m_shown(present),
      m_progress(clock, present ? 1 : 0, kProgressEpsilon) {
    connect(&m_progress, &AnimatedValue::valueChanged, this, &Presence::progressChanged);
    connect(&m_progress, &AnimatedValue::animatingChanged, this, &Presence::updateShown);
}

Presence::~Presence() = default;

void Presence::setPresent(bool present) {
    if (present == m_present) return;
    m_present = present;
    emit presentChanged();
    // Before the progress moves, so handlers of progressChanged already find the new value in
    // heldValue.
    updateHeld();
    if (m_creating)
        m_progress.jumpTo(present ? 1 : 0);
    else
        m_progress.setTarget(present ? 1 : 0, Animation::fromSpring(m_spring));
    // Needed besides the animatingChanged connection: a jump can change presence without any
    // animation starting or stopping.
    updateShown();
}

void Presence::setValue(const QVariant& value) {
    // QVariant compares numbers across types, so int 1 equals double 1.0; comparing the metatype
    // makes a change of type count too.
    if (value == m_value && value.metaType() == m_value.metaType()) return;
    m_value = value;
    emit valueChanged();
    updateHeld();
}

void Presence::componentComplete() {
    m_creating = false;
}

double Presence::opacity() const {
    return std::clamp(m_progress.value(), 0.0, 1.0);
}

void Presence::setResponse(double response) {
    if (response == m_spring.response) return;
    // A motion under way keeps the spring it started with; the next setPresent() picks this up.
    m_spring.response = response;
    emit springChanged();
}

void Presence::setDampingFraction(double dampingFraction) {
    if (dampingFraction == m_spring.dampingFraction) return;
    m_spring.dampingFraction = dampingFraction;
    emit springChanged();
}

void Presence::updateHeld() {
    // While absent the last shown value stays, for the view on its way out.
    if (!m_present || (m_held == m_value && m_held.metaType() == m_value.metaType())) return;
    m_held = m_value;
    emit heldValueChanged();
}

void Presence::updateShown() {
    const bool shown = m_present || m_progress.isAnimating();
    if (shown == m_shown) return;
    m_shown = shown;
    emit shownChanged();
}

}  // namespace morvelle
