#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Panel/NotchMetrics.h"
#include "Solvane/Panel/PinnedSpace.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace morvelle {

namespace platform {
class Screens;
class DesktopEvents;
class WindowSpaces;
}  // namespace platform

// What the controller reads and changes of the view model.
class NotchControllerModel {
public:
    virtual ~NotchControllerModel() = default;
    virtual void start() = 0;
    virtual bool expanded() const = 0;
    virtual int reminderUIOpen() const = 0;
    virtual Instant keepOpenUntil() const = 0;
    virtual void setKeepOpenUntil(Instant t) = 0;
    virtual Instant suppressExpandUntil() const = 0;
    virtual void setSuppressExpandUntil(Instant t) = 0;
    // setExpanded(true) inside the open spring / setExpanded(false) inside the close spring.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual int briefingCount() const = 0;
    virtual QString themeName() const = 0;
};

// The panel as the controller uses it.
class NotchPanelWindow : public PinnableWindow {
public:
    // y-up global frame; fixed for the panel's life.
    virtual QRectF frame() const = 0;
    // Where the drawn body is now (y-up global): the only part of the frame that takes the pointer;
    // clicks elsewhere in the frame go through to the windows beneath. Empty while nothing is drawn.
    virtual QRectF bodyFrame() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool isOnScreen() const = 0;
    virtual void orderFrontRegardless() = 0;
    virtual void makeKey() = 0;
    // Orders the panel out and closes it.
    virtual void close() = 0;
};

// The window side of the notch: decides from the pointer when it opens and closes, answers quick
// capture and make-key, folds on focus changes, and rebuilds the panel after desktop, screen and
// wake changes.
class NotchController : public QObject {
    Q_OBJECT
public:
    using PanelFactory = std::function<std::unique_ptr<NotchPanelWindow>(const NotchMetrics&)>;

    NotchController(NotchControllerModel& model, PanelFactory makePanel, LocalNotificationCenter& center,
                    Runtime& runtime, platform::Screens& screens, platform::DesktopEvents& desktop,
                    platform::WindowSpaces& spaces, QObject* parent = nullptr);
    ~NotchController() override;

    void show();

    // Answers "quickCapture" and "makeNotchKey".
    void quickCapture();
    void makeKey();
    // Writes the state snapshot file now.
    void reportState();
    void setStatePath(const QString& path) { m_statePath = path; }

    // Read by tests and the state reporter.
    NotchPanelWindow* panel() const { return m_panel.get(); }
    const std::optional<NotchMetrics>& metrics() const { return m_metrics; }
    std::uint64_t lastSpaceID() const { return m_lastSpaceID; }
    int pointerWatchInstalls() const { return m_pointerWatchInstalls; }
    // The hover zone of the hover rule for metrics.
    static QRectF hoverZone(const NotchMetrics& metrics);

    // The hover rule on one pointer sample (normally run by the 0.05 s poll).
    void pointerMoved();
    void spaceCheck();
    void foldForFocusChange();
    void rebuildIfDisplaced();

private:
    void buildPanel();
    void installMouseWatch();
    void scheduleSettledRebuild();
    void later(Task task);
    std::optional<platform::ScreenInfo> screenForPanel() const;

    NotchControllerModel& m_model;
    PanelFactory m_makePanel;
    LocalNotificationCenter& m_center;
    Runtime& m_runtime;
    platform::Screens& m_screens;
    platform::DesktopEvents& m_desktop;
    platform::WindowSpaces& m_spaces;

    std::unique_ptr<NotchPanelWindow> m_panel;
    QRectF m_panelScreenFrame;
    std::uint64_t m_lastSpaceID = 0;
    Cancellable m_spacePollTimer;
    std::optional<NotchMetrics> m_metrics;
    bool m_pointerWatchInstalled = false;
    int m_pointerWatchInstalls = 0;
    Cancellable m_pointerPollTimer;
    std::optional<QPointF> m_lastPointer;
    QString m_statePath = QStringLiteral("/tmp/morvelle-state.json");
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class NotchViewModel;
class ThemeStore;

// The controller's view of the real view model: open and close run inside their springs.
class ViewModelNotchState final : public NotchControllerModel {
public:
    ViewModelNotchState(NotchViewModel& viewModel, ThemeStore& themes) : m_vm(viewModel), m_themes(themes) {}
    void start() override;
    bool expanded() const override;
    int reminderUIOpen() const override;
    Instant keepOpenUntil() const override;
    void setKeepOpenUntil(Instant t) override;
    Instant suppressExpandUntil() const override;
    void setSuppressExpandUntil(Instant t) override;
    void open() override;
    void close() override;
    int briefingCount() const override;
    QString themeName() const override;

private:
    NotchViewModel& m_vm;
    ThemeStore& m_themes;
};

}  // namespace morvelle
