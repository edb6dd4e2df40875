/*
 * Keeps hot keys in memory: attempts are logged, successes counted, and press() runs the installed
 * handlers while the count is above zero, whichever key was registered.
 */
#pragma once

#include "Platform/Hotkey/GlobalHotkeys.h"

#include <functional>
#include <optional>
#include <vector>

namespace morvelle::platform {

class FakeGlobalHotkeys final : public GlobalHotkeys {
public:
    void installHandler(std::function<void()> handler) override { handlers.push_back(std::move(handler)); }
    std::optional<Ref> registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature,
                                      std::uint32_t id) override {
        // Logged before the refusal, so a refused attempt shows up here but not in registered.
        registrations.push_back({keyCode, modifiers, signature, id});
        if (heldByAnotherProgram) return std::nullopt;
        ++registered;
        // Refs start at 1 and are not reused after an unregister.
        return Ref{++lastRef};
    }
    // The ref is not looked at, so each call must match one successful registration.
    void unregisterHotKey(Ref) override { --registered; }
    // Simulates a press of a registered key.
    void press() {
        if (registered > 0)
            for (auto& h : handlers) h();
    }

    struct Registration {
        std::uint32_t keyCode, modifiers, signature, id;
    };
    std::vector<std::function<void()>> handlers;
    std::vector<Registration> registrations;
    int registered = 0;
    std::uint64_t lastRef = 0;
    bool heldByAnotherProgram = false;
};

}  // namespace morvelle::platform
