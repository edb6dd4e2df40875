/*
 * Ties a global hot key to the quick capture notification. Starting installs the key handler and
 * then registers or drops the key according to the stored setting; call applyEnabled() again after
 * that setting changes.
 */
#include "Solvane/Panel/HotkeyManager.h"
#include "PlatformCore/Defaults/Settings.h"

#include "PlatformCore/Defaults/UserDefaults.h"

#include <QPointer>

namespace morvelle {

namespace {
constexpr std::uint32_t kSignatureQLHK = 0x514C484B;  // 'QLHK'
}

HotkeyManager::HotkeyManager(platform::GlobalHotkeys& hotkeys, LocalNotificationCenter& center, QObject* parent)
    : QObject(parent), m_hotkeys(hotkeys), m_center(center) {}

HotkeyManager& HotkeyManager::shared() {
    static HotkeyManager* manager =
        new HotkeyManager(platform::GlobalHotkeys::shared(), LocalNotificationCenter::defaultCenter());
    return *manager;
}

void HotkeyManager::start() {
    // A second handler would turn one press into open-then-close.
    if (!m_handlerInstalled) {
        // The handler stays installed after this object is destroyed; the QPointer then reads null
        // and the press does nothing.
        QPointer<HotkeyManager> self(this);
        m_hotkeys.installHandler([self] {
            if (self) self->m_center.post(notifications::quickCapture);
        });
        m_handlerInstalled = true;
    }
    applyEnabled();
}

bool HotkeyManager::enabled() {
    return settings::quickCaptureEnabled.read();
}

void HotkeyManager::applyEnabled() {
    // The old registration goes first, so repeated calls hold one key at most, and turning the
    // setting off leaves none.
    if (m_hotKeyRef) {
        m_hotkeys.unregisterHotKey(*m_hotKeyRef);
        m_hotKeyRef.reset();
    }
    if (enabled())
        m_hotKeyRef = m_hotkeys.registerHotKey(platform::GlobalHotkeys::kSpaceKeyCode,
                                               platform::GlobalHotkeys::kControlModifier, kSignatureQLHK, 1);
}

}  // namespace morvelle
