#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/Panel/NotchMetrics.h"
#include "Solvane/Panel/NotchRootState.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"
#include "Support/Doubles/FakeIntegrations.h"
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
    // The shown brief's body in place of the sample's (dated the scene's day).
    std::optional<QString> briefMarkdown;
    double briefContentHeight = 260;
    bool unread = false;
    bool meeting = false;
    bool track = false;
};

// NotchRootView in an ordinary window over a desktop-like background, wired as the program wires
// it: the view model on the real todo and flag stores in a temporary folder, the meeting watcher
// and now playing over fake calendars and players. For the developer harness and the view tests.
class NotchScene {
public:
    NotchScene(Runtime& runtime, const NotchSceneOptions& options);
    ~NotchScene();

    QQuickView& view() { return *m_view; }
    NotchRootState& state() { return *m_state; }
    NotchViewModel& viewModel() { return *m_vm; }
    NotchEnvironment& environment() { return *m_environment; }
    ThemeStore& themes() { return m_themes; }
    FakeNotchWorld& world() { return m_world; }
    FakeIntegrations& integrations() { return m_integrations; }
    const NotchMetrics& metrics() const { return m_metrics; }

    // Inside the open or close spring, as the controller does.
    void setOpen(bool open);
    // Adds or deletes todos in the store until it holds count.
    void setTodoCount(int count);
    // A meeting with a join link 20 minutes from now, or none.
    void setMeeting(bool on);
    // A playing track, or none (seen at the next poll while the notch is open).
    void setTrack(bool on);
    // Delivers the brief with its sections, or with a title only.
    void setSections(bool on);
    // Moves a virtual clock far enough for every spring and the delayed hide to finish.
    void settle(ManualRuntime& runtime);
    QImage grab();

    // A screen of 1,000 x 700 points without a notch.
    static NotchMetrics harnessMetrics();

private:
    Briefing brief(bool sections) const;

    std::optional<QString> m_briefMarkdown;

    Runtime& m_runtime;
    platform::InMemoryUserDefaults m_defaults;
    ThemeStore m_themes;
    NotchMetrics m_metrics;
    FakeNotchWorld m_world;
    std::unique_ptr<FakeNotchCalendar> m_calendar;
    std::unique_ptr<LocalNotificationCenter> m_center;

    FakeIntegrations m_integrations;

    std::unique_ptr<NotchViewModel> m_vm;
    std::unique_ptr<NotchEnvironment> m_environment;
    std::unique_ptr<NotchRootState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
};

}  // namespace morvelle::test
