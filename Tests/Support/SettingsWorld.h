#pragma once

#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Panel/HotkeyManager.h"
#include "Solvane/Settings/SettingsView.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/FakeGlobalHotkeys.h"
#include "Support/Doubles/FakeLoginService.h"
#include "Support/Doubles/FakeUrlOpener.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QStringList>

#include <memory>

namespace morvelle::test {

// Everything the settings pages drive, as fakes installed where the pages look for them: a
// virtual clock as the shared runtime, the standard user defaults, the login service, the
// clipboard and the URL opener. Header only: the test programs that use it link the application
// library.
class SettingsWorld {
public:
    SettingsWorld() : center(&runtime) {
        Runtime::setShared(&runtime);
        platform::UserDefaults::setStandard(&defaults);
        platform::LoginService::setShared(&login);
        platform::UrlOpener::setShared(&opener);
        platform::Clipboard::setShared(&clipboard);
        themes = std::make_unique<ThemeStore>(defaults);
        hotkeyManager = std::make_unique<HotkeyManager>(hotkeys, center);
        hotkeyManager->start();
        calendar = std::make_unique<CalendarFallback>(calendarStore);
        for (const QString& name : {notifications::briefingsFolderChanged, notifications::collapseNotch})
            center.addObserver(name, nullptr, [this](const Notification& n) { posted.append(n.name); });
    }
    ~SettingsWorld() {
        platform::Clipboard::setShared(nullptr);
        platform::UrlOpener::setShared(nullptr);
        platform::LoginService::setShared(nullptr);
        platform::UserDefaults::setStandard(nullptr);
        Runtime::setShared(nullptr);
    }
    SettingsWorld(const SettingsWorld&) = delete;
    SettingsWorld& operator=(const SettingsWorld&) = delete;

    SettingsServices services() {
        SettingsServices s;
        s.themes = themes.get();
        s.hotkeys = hotkeyManager.get();
        s.calendar = calendar.get();
        s.center = &center;
        s.runtime = &runtime;
        s.showWelcomeTour = [this] { ++tourShown; };
        s.quit = [this] { ++quitCalls; };
        return s;
    }
    std::unique_ptr<SettingsView> makeView() { return std::make_unique<SettingsView>(services()); }

    // The notifications posted so far, delivered by running the main queue.
    QStringList deliveredPosts() {
        runtime.runUntilIdle();
        return posted;
    }

    ManualRuntime runtime;
    platform::InMemoryUserDefaults defaults;
    platform::FakeLoginService login;
    platform::FakeUrlOpener opener;
    platform::FakeClipboard clipboard;
    platform::FakeGlobalHotkeys hotkeys;
    platform::FakeCalendarStore calendarStore;
    LocalNotificationCenter center;
    std::unique_ptr<ThemeStore> themes;
    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::unique_ptr<CalendarFallback> calendar;
    QStringList posted;
    int tourShown = 0;
    int quitCalls = 0;
};

}  // namespace morvelle::test
