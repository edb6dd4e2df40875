/*
 * Ties a card to one environment at a time: the old connections end, the pointer changes, then the
 * subclass attaches and QML is told.
 */
#include "Solvane/Cards/CardState.h"

#include "Solvane/Panel/NotchEnvironment.h"

namespace morvelle {

CardState::CardState(QObject* parent) : QObject(parent) {}

CardState::~CardState() = default;

void CardState::setEnvironment(NotchEnvironment* environment) {
    if (environment == m_environment) return;
    detach();
    m_environment = environment;
    if (environment) {
        m_connections.append(connect(environment, &QObject::destroyed, this, [this] {
            // Qt has already cleared the QPointer when destroyed() arrives, so attach(nullptr)
            // finds environment() null.
            detach();
            attach(nullptr);
            emit environmentChanged();
        }));
    }
    attach(environment);
    emit environmentChanged();
}

void CardState::detach() {
    for (const QMetaObject::Connection& c : m_connections) disconnect(c);
    m_connections.clear();
}

std::optional<Instant> instantFromQml(const QVariant& value) {
    bool ok = false;
    const double t = value.toDouble(&ok);
    // Text that is no number counts as none; 0 is a valid instant.
    if (!value.isValid() || value.isNull() || !ok) return std::nullopt;
    return t;
}

}  // namespace morvelle
