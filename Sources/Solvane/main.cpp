/*
 * Assembles the application: main() creates the long-lived objects, fills a table of services with
 * closures over them, and hands the table to the delegate, which is then started through the main
 * queue. The closures run later and capture main()'s locals by reference, so those locals must
 * live until exec() returns. Key presses go through an application-wide filter to the delegate,
 * and leaving the program first waits for the store's write queue.
 */
#include "AppDelegate.h"
#include "CalendarFallback.h"
#include "FolderBriefingProvider.h"
#include "HotkeyManager.h"
#include "LoginItem.h"
#include "MeetingWatcher.h"
#include "NotchController.h"
#include "NotchPanel.h"
#include "NotchServiceAdapters.h"
#include "NotchUndo.h"
#include "NotchViewModel.h"
#include "NowPlaying.h"
#include "Onboarding.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Distributed/DistributedNotifications.h"
#include "Platform/Instance/SingleInstance.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screens.h"
#include "Platform/WindowServer/WindowSpaces.h"
#include "TodoStore.h"
#include "ThemeStore.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QUrl>

using namespace morvelle;

namespace {

// Translates Qt's flags into the application's own bits. Alt and the keypad flag have no
// counterpart here and are dropped.
unsigned modifiersOf(Qt::KeyboardModifiers m) {
    unsigned out = 0;
    if (m & Qt::ShiftModifier) out |= app::Shift;
    if (m & Qt::ControlModifier) out |= app::Control;
    if (m & Qt::MetaModifier) out |= app::Command;
    return out;
}

// inherits() also accepts subclasses of the two Qt Quick text items. The name test catches
// QML-defined controls, whose generated class names contain the type's name plus a suffix. Without
// a focus object the answer is no.
bool textFieldFocused() {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) return false;
    const QByteArray cls = focus->metaObject()->className();
    return focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit") || cls.contains("TextField") ||
           cls.contains("TextArea");
}

// The application's keys: Control-Q quits, the undo key reaches the delegate.
class KeyMonitor final : public QObject {
public:
    explicit KeyMonitor(AppDelegate& delegate) : m_delegate(delegate) {}

protected:
    // Installed on the application, the filter sees the events of every object on the main thread.
    // It takes key presses only at the window, because the same press is delivered again to the
    // focused item and would otherwise be handled twice.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Control; with Shift added the key goes on to the delegate
        // instead.
        if (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier) {
            QCoreApplication::quit();
            return true;
        }
        // Derived from the key code rather than the typed text, which may be a control character
        // while Control is held. Key_Z becomes "z".
        const QString chars = QKeySequence(key->key()).toString().toLower();
        return m_delegate.handleKey(chars, modifiersOf(key->modifiers()));
    }

private:
    AppDelegate& m_delegate;
};

// Finishes the writes already queued for the store files, then leaves.
void drainAndQuit() {
    TodoStore::ioQueue().sync([] {});
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Morvelle"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("quenlo.morvelle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quenlo.morvelle"));
    // The program keeps running when no window is left open, so it has to be ended by an explicit
    // quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Covers the quits that bypass drainAndQuit(), such as Control-Q: the empty job returns only
    // after the writes queued before it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { TodoStore::ioQueue().sync([] {}); });

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(":/"));

    NotificationCenter& center = NotificationCenter::defaultCenter();
    NotchViewModel viewModel(adapters::realServices());
    ViewModelNotchState notchState(viewModel, ThemeStore::shared());
    platform::DBusSingleInstance instance;

    // Declared before the closures that refer to it and filled only after the services are
    // complete, so the key monitor's closure must not run earlier. Being declared after the view
    // model and the engine, it is destroyed before them.
    std::unique_ptr<AppDelegate> delegate;
    AppServices services;
    services.instance = &instance;
    services.distributed = &platform::DistributedNotifications::shared();
    services.desktop = &platform::DesktopEvents::shared();
    services.defaults = &platform::UserDefaults::standard();
    services.center = &center;
    services.notifications = &platform::NotificationCenter::current();
    services.startHotkey = [] { HotkeyManager::shared().start(); };
    services.installKeyMonitor = [&delegate, &app] { app.installEventFilter(new KeyMonitor(*delegate)); };
    services.registerLoginItem = [] { LoginItem::registerOnFirstRun(); };
    services.writeWelcomeBrief = [] { Onboarding::writeWelcomeBriefIfNeeded(); };
    services.makeController = [&] {
        auto panelFactory = [&](const NotchMetrics& metrics) -> std::unique_ptr<NotchPanelWindow> {
            // The explicit QObject* makes the variant hold the base pointer type.
            QVariantMap props{{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(&viewModel)}};
            return std::make_unique<NotchPanel>(metrics, &engine, props);
        };
        return std::make_unique<NotchController>(notchState, panelFactory, center, Runtime::shared(),
                                                 platform::Screens::shared(), platform::DesktopEvents::shared(),
                                                 platform::WindowSpaces::shared());
    };
    services.ensureCalendarAccess = [](std::function<void(bool)> done) {
        CalendarFallback::shared().ensureAccess(std::move(done));
    };
    services.calendarAccessUndetermined = [] {
        return CalendarFallback::shared().store().authorizationStatus() ==
               platform::CalendarAuthorizationStatus::NotDetermined;
    };
    services.openURL = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    services.undo = [] { return NotchUndo::shared().undo(); };
    services.textFieldFocused = textFieldFocused;
    services.drainAndQuit = drainAndQuit;

    delegate = std::make_unique<AppDelegate>(std::move(services));
    Runtime::shared().main().async([&delegate] { delegate->applicationDidFinishLaunching(); });
    return app.exec();
}
