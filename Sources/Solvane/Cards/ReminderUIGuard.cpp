/*
 * Keeps this guard's single unit in a view model's reminderUIOpen count, remembering in m_counted
 * which model got it so that closing, re-attaching and destruction take it back from that same
 * model.
 */
#include "Solvane/Cards/ReminderUIGuard.h"

#include "Solvane/Panel/NotchEnvironment.h"

namespace morvelle {

ReminderUIGuard::ReminderUIGuard(QObject* parent) : CardState(parent) {}

ReminderUIGuard::~ReminderUIGuard() {
    count(-1);
}

void ReminderUIGuard::setOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    if (open) {
        if (environment()) {
            m_counted = environment()->viewModel();
            count(+1);
        }
    } else {
        count(-1);
    }
    emit openChanged();
}

void ReminderUIGuard::attach(NotchEnvironment* environment) {
    // An open guard moves its 1 to the new view model.
    count(-1);
    if (m_open && environment) {
        m_counted = environment->viewModel();
        count(+1);
    }
}

void ReminderUIGuard::count(int delta) {
    if (!m_counted) return;
    m_counted->setReminderUIOpen(m_counted->reminderUIOpen() + delta);
    // Cleared so that a second -1, as from the destructor after closing, does nothing.
    if (delta < 0) m_counted = nullptr;
}

}  // namespace morvelle
