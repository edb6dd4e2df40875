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

}  // namespace morvelle
