#pragma once

#include "Platform/Hotkey/GlobalHotkeys.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"

#include <QObject>

#include <optional>

namespace morvelle {

// The global Control-Space hot key; a press asks for quick capture.
class HotkeyManager : public QObject {
    Q_OBJECT
public:
    static HotkeyManager& shared();

    // Installs the key handler (once, however often called) and applies `enabled`.
    void start();
    // "quickCaptureEnabled": a stored Bool decides; anything else means enabled.
    static bool enabled();
    // Unregisters the hot key when registered, then registers it again when enabled.
    void applyEnabled();
    bool isRegistered() const { return m_hotKeyRef.has_value(); }

    // A press posts "quickCapture" on center.
    HotkeyManager(platform::GlobalHotkeys& hotkeys, LocalNotificationCenter& center, QObject* parent = nullptr);

private:
    platform::GlobalHotkeys& m_hotkeys;
    LocalNotificationCenter& m_center;
    std::optional<platform::GlobalHotkeys::Ref> m_hotKeyRef;
    bool m_handlerInstalled = false;
};

}  // namespace morvelle
