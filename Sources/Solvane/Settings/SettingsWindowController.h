#pragma once

#include "Solvane/Settings/SettingsView.h"

#include <QPointer>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace morvelle {

class LocalNotificationCenter;

// The settings window: one ordinary titled window, built on the first show() and kept for the
// life of the process (closing only hides it), with the same view state every time.
class SettingsWindowController {
public:
    using ViewFactory = std::function<std::unique_ptr<SettingsView>()>;

    // The process's controller, over the default notification centre and the standard services.
    static SettingsWindowController& shared();

    // views: makes the view on the first show (the standard services when empty).
    explicit SettingsWindowController(LocalNotificationCenter& center, ViewFactory views = {});
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // The engine the window is made in (the program's own); without one, show() makes its own.
    void setEngine(QQmlEngine* engine);
    void setViewFactory(ViewFactory views);

    // Folds the notch, builds the window on the first call, centres it on its screen, and brings
    // it to the front as the key window.
    void show();

    QQuickWindow* window() const { return m_window.get(); }
    SettingsView* view() const { return m_view.get(); }
    // Drops the window and its view while their engine still exists (the program, at its end).
    void tearDown();

private:
    bool build();

    LocalNotificationCenter& m_center;
    ViewFactory m_views;
    QPointer<QQmlEngine> m_engine;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    std::unique_ptr<SettingsView> m_view;
    std::unique_ptr<QQuickWindow> m_window;
};

}  // namespace morvelle
