#include "Solvane/Motion/AnimationTransaction.h"

namespace morvelle {

namespace {
std::optional<Animation> g_current;
}

void AnimationTransaction::withAnimation(const Animation& animation, const std::function<void()>& body) {
    // Restored on the way out, exceptions included, so nesting behaves like a stack.
    struct Restore {
        std::optional<Animation> previous;
        ~Restore() { g_current = previous; }
    } restore{g_current};
    g_current = animation;
    body();
}

std::optional<Animation> AnimationTransaction::current() {
    return g_current;
}

}  // namespace morvelle
