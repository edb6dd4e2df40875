/*
 * Builds the settings window from QML on demand and shows it centred and in front. The view is
 * made first and handed to the window as its "settings" property, and both are stored only once
 * the window exists. A failed build therefore leaves no window, and the next show() tries again.
 */
#include "Solvane/Settings/SettingsWindowController.h"

#include "Solvane/Settings/DrawnDialogs.h"
#include "Solvane/Style/ViewStyle.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace morvelle {

SettingsWindowController& SettingsWindowController::shared() {
    static SettingsWindowController controller(LocalNotificationCenter::defaultCenter());
    return controller;
}

SettingsWindowController::SettingsWindowController(LocalNotificationCenter& center, ViewFactory views)
    : m_center(center), m_views(std::move(views)) {}

SettingsWindowController::~SettingsWindowController() {
    tearDown();
}

// Read only by build(), so a new engine does not affect a window that already exists.
void SettingsWindowController::setEngine(QQmlEngine* engine) {
    m_engine = engine;
}

void SettingsWindowController::setViewFactory(ViewFactory views) {
    m_views = std::move(views);
}

// The order matters: the window uses the view, and both may depend on the engine, so the engine
// goes last. A later show() builds anew.
void SettingsWindowController::tearDown() {
    m_window.reset();
    m_view.reset();
    m_ownEngine.reset();
}

bool SettingsWindowController::build() {
    QQmlEngine* engine = m_engine.data();
    if (!engine) {
        if (!m_ownEngine) {
            m_ownEngine = std::make_unique<QQmlEngine>();
            ViewStyle::prepare(*m_ownEngine);
        }
        engine = m_ownEngine.get();
    }
    std::unique_ptr<SettingsView> view =
        m_views ? m_views() : std::make_unique<SettingsView>(SettingsServices::standard());
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Solvane/Settings/SettingsWindow.qml")));
    if (!component.isReady()) {
        qWarning().noquote() << "settings window:" << component.errorString();
        return false;
    }
    QObject* made =
        component.createWithInitialProperties({{QStringLiteral("settings"), QVariant::fromValue(view.get())}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (!window) {
        qWarning().noquote() << "settings window:" << component.errorString();
        // The QML root may be an object other than a window, or null; deleting null is harmless.
        delete made;
        return false;
    }
    DrawnDialogs::install(*window);
    m_view = std::move(view);
    m_window.reset(window);
    return true;
}

void SettingsWindowController::show() {
    m_center.post(notifications::collapseNotch);
    if (!m_window && !build()) return;
    // The window is centred again on every call, within the area free of panels. In an area of
    // 1920 by 1040 at (0, 40), a window of 600 by 480 goes to x = 660 and y = 40 + 280 = 320.
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = m_window->size();
        m_window->setPosition(area.x() + (area.width() - size.width()) / 2,
                              area.y() + (area.height() - size.height()) / 2);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

}  // namespace morvelle
