#include "Solvane/ViewModel/NotchUndo.h"

#include "Solvane/Motion/AnimationTransaction.h"

namespace morvelle {

NotchUndo& NotchUndo::shared() {
    static NotchUndo instance;
    return instance;
}

void NotchUndo::push(Action action) {
    if (m_stack.size() >= capacity) m_stack.pop_front();
    m_stack.push_back(std::move(action));
}

bool NotchUndo::undo() {
    if (m_stack.empty()) return false;
    // Off the stack before it runs, so it runs once even if it pushes or undoes again.
    Action action = std::move(m_stack.back());
    m_stack.pop_back();
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::undo()), [&] {
        if (action) action();
    });
    return true;
}

}  // namespace morvelle
