#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace morvelle::platform {

// A system-wide key press facility. Key codes and modifier masks are given in the classic
// virtual key code form (49 = space bar, 0x1000 = Control) and mapped by each backend.
class GlobalHotkeys {
public:
    struct Ref {
        std::uint64_t value = 0;
        bool operator==(const Ref&) const = default;
    };
    static constexpr std::uint32_t kSpaceKeyCode = 49;
    static constexpr std::uint32_t kControlModifier = 0x1000;

    virtual ~GlobalHotkeys() = default;
    // Adds a handler called on the main thread for every press of a registered hot key.
    virtual void installHandler(std::function<void()> handler) = 0;
    // Absent when the key cannot be registered (for example, another program holds it).
    virtual std::optional<Ref> registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature,
                                              std::uint32_t id) = 0;
    virtual void unregisterHotKey(Ref ref) = 0;

    static GlobalHotkeys& shared();
    static void setShared(GlobalHotkeys* hotkeys);
};

// X11: a passive grab on the root window for every key code of the key's symbol, with the
// CapsLock and NumLock variants; presses arrive through Qt's native event filter.
class X11GlobalHotkeys final : public GlobalHotkeys {
public:
    X11GlobalHotkeys();
    ~X11GlobalHotkeys() override;
    void installHandler(std::function<void()> handler) override;
    std::optional<Ref> registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature,
                                      std::uint32_t id) override;
    void unregisterHotKey(Ref ref) override;

    struct Impl;

private:
    Impl* m_impl;
};

}  // namespace morvelle::platform
