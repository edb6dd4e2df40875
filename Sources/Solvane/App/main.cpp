/*
 * Builds the program's long-lived objects, hands them to the application delegate as a set of
 * services, and runs the event loop. The delegate reaches the rest of the program through
 * callbacks, many of which refer to locals of main(), so declaration order matters: the delegate
 * comes after what its callbacks use and is destroyed before it. Launch work is queued on the main
 * queue rather than done inline. Quit requests from the keyboard, the panel and the delegate all
 * lead to the same drain function.
 */
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Desktop/UrlOpener.h"
#include "Platform/Distributed/DistributedNotifications.h"
#include "Platform/Instance/SingleInstance.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/Screens/Screens.h"
#include "Platform/WindowServer/WindowSpaces.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/App/AppDelegate.h"
#include "Solvane/App/NotchServiceAdapters.h"
#include "Solvane/App/Quit.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Integrations/NowPlaying.h"
#include "Solvane/Panel/HotkeyManager.h"
#include "Solvane/Panel/NotchController.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/Panel/NotchPanel.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/Settings/LoginItem.h"
#include "Solvane/Settings/SettingsWindowController.h"
#include "Solvane/Style/ViewStyle.h"
#include "Solvane/ViewModel/NotchUndo.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Solvane/Welcome/Onboarding.h"
#include "Solvane/Welcome/OnboardingWindowController.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QUrl>

using namespace morvelle;

namespace {

// Modifiers other than these three, such as Alt and the keypad bit, are dropped and never reach
// the delegate.
unsigned modifiersOf(Qt::KeyboardModifiers m) {
    unsigned out = 0;
    if (m & Qt::ShiftModifier) out |= app::Shift;
    if (m & Qt::ControlModifier) out |= app::Control;
    if (m & Qt::MetaModifier) out |= app::Command;
    return out;
}

bool textFieldFocused() {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) return false;
    // inherits() finds the Qt Quick editors and what derives from them by C++ class. The name test
    // adds types whose class name merely contains TextField or TextArea, as types defined in QML
    // can.
    const QByteArray cls = focus->metaObject()->className();
    return focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit") || cls.contains("TextField") ||
           cls.contains("TextArea");
}

// The application's keys: Control-Q quits, the undo key reaches the delegate.
class KeyMonitor final : public QObject {
public:
    explicit KeyMonitor(AppDelegate& delegate) : m_delegate(delegate) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application sees the events of every object, and a window passes a key
        // press on to its focused item. Taking only the window's delivery keeps one press from
        // being handled twice.
        if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must equal Control exactly, so Control-Shift-Q is not a quit and goes on
        // to the delegate.
        if (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier) {
            app::drainAndQuit();
            return true;
        }
        // The text comes from the key code alone, without modifiers: Z and Shift-Z both give "z",
        // and Shift travels separately in the mask. A true result from the delegate stops the
        // event before the window sees it.
        const QString chars = QKeySequence(key->key()).toString().toLower();
        return m_delegate.handleKey(chars, modifiersOf(key->modifiers()));
    }

private:
    AppDelegate& m_delegate;
};

// A panel hosting the root view over the environment.
std::unique_ptr<NotchPanelWindow> makePanel(const NotchMetrics& metrics, QQmlEngine& engine,
                                            NotchEnvironment& environment) {
    NotchRootState::Actions actions =
        NotchRootState::Actions::standard([] { return FolderBriefingProvider::currentDirectory(); });
    // Must be set before the actions are moved into the root state below.
    actions.quit = app::drainAndQuit;
    std::unique_ptr<NotchRootState> state =
        environment.makeRootState(ThemeStore::shared(), metrics, std::move(actions));
    auto panel = std::make_unique<NotchPanel>(metrics, &engine, environment.rootProperties(*state));
    // The unique_ptr owns the state until the panel exists; from here the panel, as its QObject
    // parent, deletes it. The panel's root properties are made from this state, so the two should
    // go together.
    state.release()->setParent(panel.get());
    return panel;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Morvelle"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("quenlo.morvelle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quenlo.morvelle"));
    // Closing a window, such as the settings or the tour, must not end the program; it ends only
    // on an explicit quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Also covers ways of leaving the event loop that do not pass through drainAndQuit: the empty
    // block waits its turn behind store writes already queued.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { TodoStore::ioQueue().sync([] {}); });

    QQmlEngine engine;
    ViewStyle::prepare(engine);
    // The shared controller gets the address of a local engine, which is why tearDown() runs
    // before main() returns.
    SettingsWindowController::shared().setEngine(&engine);

    LocalNotificationCenter& center = LocalNotificationCenter::defaultCenter();
    NotchViewModel viewModel(adapters::realServices());
    NotchEnvironment environment(viewModel, MeetingWatcher::shared(), NowPlaying::shared());
    environment.prepareEngine(engine);
    ViewModelNotchState notchState(viewModel, ThemeStore::shared());
    platform::DBusSingleInstance instance;
    // The one tour window of the process, in the program's engine; the settings reach it too.
    OnboardingWindowController onboarding(&engine);
    // Has to come before anything calls OnboardingWindowController::shared(), as the
    // showOnboarding service below does.
    OnboardingWindowController::setShared(&onboarding);

    std::unique_ptr<AppDelegate> delegate;
    AppServices services;
    services.instance = &instance;
    services.distributed = &platform::DistributedNotifications::shared();
    services.desktop = &platform::DesktopEvents::shared();
    services.defaults = &platform::UserDefaults::standard();
    services.center = &center;
    services.notifications = &platform::UserNotificationCenter::current();
    services.startHotkey = [] { HotkeyManager::shared().start(); };
    // The delegate pointer is still null here. Capturing it by reference puts off the dereference
    // until the call, so this service must not run before the delegate is assigned below.
    services.installKeyMonitor = [&delegate, &app] { app.installEventFilter(new KeyMonitor(*delegate)); };
    services.registerLoginItem = [] { LoginItem::registerOnFirstRun(); };
    services.writeWelcomeBrief = [] { Onboarding::writeWelcomeBriefIfNeeded(); };
    services.showOnboarding = [] { OnboardingWindowController::shared().show(); };
    services.makeController = [&] {
        // Each panel is made for the metrics passed in, while all panels share the one engine and
        // environment.
        auto panelFactory = [&](const NotchMetrics& metrics) { return makePanel(metrics, engine, environment); };
        return std::make_unique<NotchController>(notchState, panelFactory, center, Runtime::shared(),
                                                 platform::Screens::shared(), platform::DesktopEvents::shared(),
                                                 platform::WindowSpaces::shared());
    };
    services.ensureCalendarAccess = [](std::function<void(bool)> done) {
        CalendarFallback::shared().ensureAccess(std::move(done));
    };
    // True only while the user has not been asked; both a granted and a refused access give false.
    services.calendarAccessUndetermined = [] {
        return CalendarFallback::shared().store().authorizationStatus() ==
               platform::CalendarAuthorizationStatus::NotDetermined;
    };
    services.openURL = [](const QString& url) { platform::UrlOpener::shared().open(QUrl(url)); };
    services.undo = [] { return NotchUndo::shared().undo(); };
    services.textFieldFocused = textFieldFocused;
    services.drainAndQuit = app::drainAndQuit;

    // The services are moved away here, so every field has to be filled in above this line.
    delegate = std::make_unique<AppDelegate>(std::move(services));
    // Queued, so that launching does not run inside this call but when the main queue gets to it.
    // The reference stays valid because the delegate lives until main() returns.
    Runtime::shared().main().async([&delegate] { delegate->applicationDidFinishLaunching(); });
    const int status = app.exec();
    // Runs after the loop has ended but while the engine and the view model still exist.
    SettingsWindowController::shared().tearDown();
    return status;
}
