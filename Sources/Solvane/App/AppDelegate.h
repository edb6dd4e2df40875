#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Solvane/App/AppDecisions.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace morvelle {

namespace platform {
class DesktopEvents;
class DistributedNotifications;
class SingleInstance;
class UserDefaults;
}  // namespace platform

class NotchController;

// What launching needs, chosen by the program entry (real services) or a test (fakes).
struct AppServices {
    platform::SingleInstance* instance = nullptr;
    platform::DistributedNotifications* distributed = nullptr;
    platform::DesktopEvents* desktop = nullptr;
    platform::UserDefaults* defaults = nullptr;
    LocalNotificationCenter* center = nullptr;
    // The user-notification centre whose delegate the application becomes.
    platform::UserNotificationCenter* notifications = nullptr;

    std::function<void()> buildMainMenu;
    std::function<void()> startHotkey;
    // Installs the application's key monitor; it hands every key-down to AppDelegate::handleKey.
    std::function<void()> installKeyMonitor;
    std::function<void()> registerLoginItem;
    std::function<void()> writeWelcomeBrief;
    std::function<std::unique_ptr<NotchController>()> makeController;
    // The move offer: only program bundles have one, so on Linux this does nothing.
    std::function<void()> offerMoveToApplications;
    std::function<void(std::function<void(bool)> done)> ensureCalendarAccess;
    std::function<bool()> calendarAccessUndetermined;
    std::function<void()> showCalendarAlert;
    std::function<void()> showOnboarding;
    // Opens a link in the user's browser.
    std::function<void(const QString& url)> openURL;
    // Undo of the card (false when nothing was undone) and whether a text field has focus.
    std::function<bool()> undo;
    std::function<bool()> textFieldFocused;
    // Finishes queued store writes before the process leaves.
    std::function<void()> drainAndQuit;
};

// Brings the system up once launching has finished, and answers notification taps.
class AppDelegate : public QObject, public platform::UserNotificationCenterDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(AppServices services, Runtime& runtime = Runtime::shared(), QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Every notification shows as a banner with its sound while the application runs.
    int willPresent(const platform::NotificationRequest& request) override;
    // A tap on a delivered notification.
    void didReceive(const platform::NotificationResponse& response) override;
    // A key-down of this application; true when it was the undo key and something was undone.
    bool handleKey(const QString& charactersIgnoringModifiers, unsigned modifiers);

    NotchController* controller() const { return m_controller.get(); }

private:
    AppServices m_services;
    Runtime& m_runtime;
    std::unique_ptr<NotchController> m_controller;
};

}  // namespace morvelle
