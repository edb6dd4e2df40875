/*
 * Runs the launch sequence over the services and hooks in AppServices, then turns notification
 * taps and key presses into calls on them. A service or hook that is not set is skipped, so a
 * partial set still launches. Taps are judged by tapActionFor() and carried out later on the main
 * queue; keys pass through isUndoKey() before the undo hook is called. Blocks posted to the main
 * queue check a QPointer first, because the delegate may be destroyed before they run.
 */
#include "Solvane/App/AppDelegate.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Distributed/DistributedNotifications.h"
#include "Platform/Instance/SingleInstance.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Panel/NotchController.h"

#include <QPointer>

namespace morvelle {

namespace {
// A meeting link is opened only when it is https on a known meeting host.
std::optional<QString> joinLink(const QString& text) {
    const std::optional<QUrl> link = MeetingWatcher::joinURL(text);
    if (!link) return std::nullopt;
    return link->toString();
}

// Presentation options, combined as bits in willPresent(): 16 | 2 gives 18.
constexpr int kBanner = 16;
constexpr int kSound = 2;

void call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

AppDelegate::AppDelegate(AppServices services, Runtime& runtime, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_runtime(runtime) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    QPointer<AppDelegate> self(this);
    if (m_services.instance) {
        // Set before claim(), so the handler is in place for a quit request that arrives as soon
        // as the instance is claimed.
        m_services.instance->onQuitRequested = [this] { call(m_services.drainAndQuit); };
        m_services.instance->claim(3.0);
    }
    call(m_services.buildMainMenu);
    if (m_services.notifications) m_services.notifications->setDelegate(this);
    call(m_services.startHotkey);
    call(m_services.installKeyMonitor);
    if (m_services.distributed)
        m_services.distributed->observe(QStringLiteral("quenlo.morvelle.expand"), [this, self] {
            m_runtime.main().async([this, self] {
                if (self && m_services.center) m_services.center->post(notifications::revealTodo);
            });
        });
    // Registered before the controller is made and before the onboarding flag is read below, so
    // both see the registered defaults.
    if (m_services.defaults) m_services.defaults->registerDefaults(settings::registeredDefaults());
    call(m_services.registerLoginItem);
    call(m_services.writeWelcomeBrief);
    if (m_services.makeController) {
        std::unique_ptr<NotchController> controller = m_services.makeController();
        if (controller) controller->show();
        // Stored after show(), so controller() still returns null while show() runs.
        m_controller = std::move(controller);
    }
    call(m_services.offerMoveToApplications);
    m_runtime.main().async([this, self] {
        if (!self || !m_services.ensureCalendarAccess) return;
        // The granted result is ignored; the alert depends on whether access is still undetermined
        // once the request has finished.
        m_services.ensureCalendarAccess([this, self](bool) {
            if (self && m_services.calendarAccessUndetermined && m_services.calendarAccessUndetermined())
                call(m_services.showCalendarAlert);
        });
    });
    if (m_services.desktop)
        connect(m_services.desktop, &platform::DesktopEvents::activeSpaceChanged, this, [this] {
            if (m_services.center) m_services.center->post(notifications::collapseNotch);
        });
    // Without a defaults store the flag cannot be read, which counts as not onboarded, so
    // onboarding is shown.
    const bool onboarded = m_services.defaults && settings::didCompleteOnboarding.read(*m_services.defaults);
    if (!onboarded) call(m_services.showOnboarding);
}

int AppDelegate::willPresent(const platform::NotificationRequest&) {
    return kBanner | kSound;
}

void AppDelegate::didReceive(const platform::NotificationResponse& response) {
    // The decision is made at once and captured by value, so the posted block does not depend on
    // response still existing.
    const app::TapAction action = app::tapActionFor(response.identifier, response.userInfo, joinLink);
    QPointer<AppDelegate> self(this);
    m_runtime.main().async([this, self, action] {
        if (!self) return;
        switch (action.kind) {
            case app::TapAction::OpenURL:
                if (m_services.openURL) m_services.openURL(action.url);
                break;
            case app::TapAction::RevealNotch:
                if (m_services.center)
                    m_services.center->post(notifications::revealTodo,
                                            action.todoID ? QVariant(*action.todoID) : QVariant());
                break;
            case app::TapAction::Nothing:
                break;
        }
    });
}

bool AppDelegate::handleKey(const QString& characters, unsigned modifiers) {
    const bool textFocused = m_services.textFieldFocused && m_services.textFieldFocused();
    if (!app::isUndoKey(characters, modifiers, textFocused)) return false;
    // False also when the undo hook is missing or had nothing to undo, so true means that
    // something really was undone.
    return m_services.undo && m_services.undo();
}

}  // namespace morvelle
