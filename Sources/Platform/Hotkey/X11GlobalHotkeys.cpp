/*
 * Registers system-wide hot keys as X11 key grabs and calls the installed handlers when one is
 * pressed. registerHotKey translates the key and modifiers, grabs every combination and records
 * the grab under a new reference. The native event filter compares each key press with those
 * records. It is installed with the first handler, so presses are noticed only once installHandler
 * has been called. Handlers are not tied to one key: a match runs them all.
 */
#include "Platform/Hotkey/GlobalHotkeys.h"

#include "Platform/Window/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <atomic>
#include <map>

namespace morvelle::platform {

namespace {
std::atomic<GlobalHotkeys*> g_shared{nullptr};

// Only the space bar has a mapping; 0 marks any other key, and registerHotKey refuses it.
xcb_keysym_t keysymFor(std::uint32_t keyCode) { return keyCode == GlobalHotkeys::kSpaceKeyCode ? XK_space : 0; }

// Builds the X mask bit by bit: 0x1200 gives Control and Shift, 4 | 1 = 5. Bits not listed here
// are dropped.
uint16_t modifiersFor(std::uint32_t modifiers) {
    uint16_t mask = 0;
    if (modifiers & 0x1000) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & 0x0100) mask |= XCB_MOD_MASK_4;      // Command stands for Super
    if (modifiers & 0x0200) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & 0x0800) mask |= XCB_MOD_MASK_1;      // Option stands for Alt
    return mask;
}

// X matches a grab's modifiers exactly, so a grab for Control alone would fail with CapsLock on.
// Each key is therefore grabbed four times: for Control (4) the masks are 4, 6, 20 and 22.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
}  // namespace

struct X11GlobalHotkeys::Impl final : QAbstractNativeEventFilter {
    struct Grab {
        std::vector<xcb_keycode_t> codes;
        uint16_t mods = 0;
    };
    std::vector<std::function<void()>> handlers;
    std::map<std::uint64_t, Grab> grabs;
    // Raised before use, so references start at 1 and a default Ref with value 0 matches no grab.
    std::uint64_t nextRef = 0;
    bool filterInstalled = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        if ((ev->response_type & ~0x80) != XCB_KEY_PRESS) return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        // Drops the lock bits so that all four variants compare equal to the mask as registered:
        // state 22 becomes 4.
        const uint16_t state = key->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
        for (const auto& [ref, grab] : grabs) {
            if (grab.mods != state) continue;
            for (xcb_keycode_t c : grab.codes)
                if (c == key->detail) {
                    for (auto& h : handlers) h();
                    // Tells Qt the event is consumed, so the press goes no further.
                    return true;
                }
        }
        return false;
    }
};

X11GlobalHotkeys::X11GlobalHotkeys() : m_impl(new Impl) {}

X11GlobalHotkeys::~X11GlobalHotkeys() {
    if (auto* app = QCoreApplication::instance(); app && m_impl->filterInstalled) app->removeNativeEventFilter(m_impl);
    delete m_impl;
}

GlobalHotkeys& GlobalHotkeys::shared() {
    if (GlobalHotkeys* h = g_shared.load()) return *h;
    static X11GlobalHotkeys x11;
    return x11;
}

void GlobalHotkeys::setShared(GlobalHotkeys* hotkeys) { g_shared.store(hotkeys); }

void X11GlobalHotkeys::installHandler(std::function<void()> handler) {
    m_impl->handlers.push_back(std::move(handler));
    // Installed once. If there is no application object yet, the next installHandler call tries
    // again.
    if (!m_impl->filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(m_impl);
        m_impl->filterInstalled = true;
    }
}

std::optional<GlobalHotkeys::Ref> X11GlobalHotkeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                                    std::uint32_t, std::uint32_t) {
    xcb_connection_t* c = x11::connection();
    const xcb_keysym_t sym = keysymFor(keyCode);
    if (!c || !sym) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!screen || !symbols) return std::nullopt;
    Impl::Grab grab;
    grab.mods = modifiersFor(modifiers);
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym)) {
        // One symbol can sit on several physical keys; the returned list ends with XCB_NO_SYMBOL.
        for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k) grab.codes.push_back(*k);
        free(codes);
    }
    xcb_key_symbols_free(symbols);
    if (grab.codes.empty()) return std::nullopt;

    bool failed = false;
    // All grabs are sent before the first reply is awaited, which saves a wait for each one.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : grab.codes)
        for (uint16_t lock : kLockVariants)
            cookies.push_back(xcb_grab_key_checked(c, 1, screen->root, grab.mods | lock, code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
    for (xcb_void_cookie_t cookie : cookies)
        if (xcb_generic_error_t* err = xcb_request_check(c, cookie)) {
            // The loop goes on after a failure so that every request is checked and each error
            // freed.
            failed = true;
            free(err);
        }
    if (failed) {
        // Another program holds the key: take back what we got.
        for (xcb_keycode_t code : grab.codes)
            for (uint16_t lock : kLockVariants) xcb_ungrab_key(c, code, screen->root, grab.mods | lock);
        xcb_flush(c);
        return std::nullopt;
    }
    xcb_flush(c);
    const std::uint64_t ref = ++m_impl->nextRef;
    m_impl->grabs.emplace(ref, std::move(grab));
    return Ref{ref};
}

void X11GlobalHotkeys::unregisterHotKey(Ref ref) {
    auto it = m_impl->grabs.find(ref.value);
    // An unknown or already released reference is ignored.
    if (it == m_impl->grabs.end()) return;
    if (xcb_connection_t* c = x11::connection()) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (xcb_keycode_t code : it->second.codes)
            for (uint16_t lock : kLockVariants) xcb_ungrab_key(c, code, screen->root, it->second.mods | lock);
        xcb_flush(c);
    }
    m_impl->grabs.erase(it);
}

}  // namespace morvelle::platform
