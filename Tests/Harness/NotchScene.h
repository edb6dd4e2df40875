#pragma once

#include "Foundation/Dispatch.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Panel/NotchMetrics.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickView>

#include <memory>

namespace morvelle::test {

struct NotchSceneOptions {
    QString theme = QStringLiteral("dusk");
    std::optional<double> translucency;
    bool open = true;
    int todos = 5;
    bool sections = true;
    double briefContentHeight = 260;
    bool unread = false;
    bool meeting = false;
    bool track = false;
};

// NotchRootView in an ordinary window over a desktop-like background, driven by the view model
// on fakes: for the developer harness and the screenshot tests.
class NotchScene {
public:
    NotchScene(Runtime& runtime, const NotchSceneOptions& options);
    ~NotchScene();

    QQuickView& view() { return *m_view; }
    NotchRootState& state() { return *m_state; }
    NotchViewModel& viewModel() { return *m_vm; }
    ThemeStore& themes() { return m_themes; }
    FakeNotchWorld& world() { return m_world; }
    const NotchMetrics& metrics() const { return m_metrics; }

    // Inside the open or close spring, as the controller does.
    void setOpen(bool open);
    void setTodoCount(int count);
    // Moves a virtual clock far enough for every spring and the delayed hide to finish.
    void settle(ManualRuntime& runtime);
    QImage grab();

    // A screen of 1,000 x 700 points without a notch.
    static NotchMetrics harnessMetrics();

private:
    platform::InMemoryUserDefaults m_defaults;
    ThemeStore m_themes;
    NotchMetrics m_metrics;
    FakeNotchWorld m_world;
    std::unique_ptr<FakeNotchCalendar> m_calendar;
    std::unique_ptr<LocalNotificationCenter> m_center;
    std::unique_ptr<NotchViewModel> m_vm;
    std::unique_ptr<NotchRootState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
};

}  // namespace morvelle::test
