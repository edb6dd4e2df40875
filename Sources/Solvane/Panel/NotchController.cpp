/*
 * Runs the notch panel from outside events. Timers, desktop signals and notifications lead to a
 * few handlers that read the pointer or the active space, change the model's expanded state, or
 * replace the panel. The model holds two deadlines the handlers share: one keeps the panel open,
 * the other blocks opening by hover. Callbacks that may outlive the controller test a shared alive
 * flag first. Call show() once to start it all; the adapter at the end passes the model calls on
 * to the view model and theme store.
 */
#include "Solvane/Panel/NotchController.h"

#include "Platform/Desktop/DesktopEvents.h"
#include "Platform/Distributed/DistributedNotifications.h"
#include "Platform/Screens/Screens.h"
#include "Platform/WindowServer/WindowSpaces.h"
#include "Solvane/App/StateReporter.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"

#include <cmath>

namespace morvelle {

using F = platform::WindowSpaces::Function;

NotchController::NotchController(NotchControllerModel& model, PanelFactory makePanel, LocalNotificationCenter& center,
                                 Runtime& runtime, platform::Screens& screens, platform::DesktopEvents& desktop,
                                 platform::WindowSpaces& spaces, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_makePanel(std::move(makePanel)),
      m_center(center),
      m_runtime(runtime),
      m_screens(screens),
      m_desktop(desktop),
      m_spaces(spaces) {}

NotchController::~NotchController() {
    *m_alive = false;
    // The flag is already false here, so a task queued before the timers are cancelled does
    // nothing when it runs.
    m_spacePollTimer.cancel();
    m_pointerPollTimer.cancel();
}

// Every handler runs its work as its own main-thread task, and not at all once we are gone.
void NotchController::later(Task task) {
    std::weak_ptr<bool> alive = m_alive;
    m_runtime.main().async([alive, task = std::move(task)] {
        if (auto a = alive.lock(); a && *a) task();
    });
}

// A second call would connect the signals again and run their handlers twice per event.
void NotchController::show() {
    m_model.start();
    buildPanel();
    platform::DistributedNotifications::shared().observe(QStringLiteral("quenlo.morvelle.report"),
                                                         [this, alive = std::weak_ptr<bool>(m_alive)] {
                                                             if (auto a = alive.lock(); a && *a)
                                                                 later([this] { reportState(); });
                                                         });
    m_center.addObserver(notifications::quickCapture, this, [this](const Notification&) { quickCapture(); });
    m_center.addObserver(notifications::makeNotchKey, this, [this](const Notification&) { makeKey(); });
    std::weak_ptr<bool> alive = m_alive;
    // The poll and the space signal both end in spaceCheck(), which ignores a space it has already
    // recorded, so reporting one change twice does no harm.
    m_spacePollTimer = m_runtime.main().repeating(0.25, 0.25, [this, alive] {
        if (auto a = alive.lock(); a && *a) later([this] { spaceCheck(); });
    });
    connect(&m_desktop, &platform::DesktopEvents::activeSpaceChanged, this,
            [this] { later([this] { spaceCheck(); }); });
    connect(&m_desktop, &platform::DesktopEvents::applicationActivated, this,
            [this] { later([this] { foldForFocusChange(); }); });
    connect(&m_desktop, &platform::DesktopEvents::otherApplicationMouseDown, this,
            [this] { later([this] { foldForFocusChange(); }); });
    // Events are not merged: three screen changes in a row schedule three rebuilds, each counted
    // from its own event.
    auto rebuildAfter = [this](double seconds) {
        std::weak_ptr<bool> a = m_alive;
        m_runtime.main().asyncAfter(seconds, [this, a] {
            if (auto l = a.lock(); l && *l) rebuildIfDisplaced();
        });
    };
    connect(&m_screens, &platform::Screens::screensChanged, this, [rebuildAfter] { rebuildAfter(0.6); });
    connect(&m_desktop, &platform::DesktopEvents::didWake, this, [rebuildAfter] { rebuildAfter(1.0); });
    // A press inside our own panel's drawn body is ours, not another program's. One through the
    // rest of the frame reaches the window beneath, so it folds the notch like any other.
    m_desktop.isOwnClick = [this, alive](const QPointF& p) {
        auto a = alive.lock();
        return a && *a && m_panel && platform::rectContains(m_panel->bodyFrame(), p);
    };
}

std::optional<platform::ScreenInfo> NotchController::screenForPanel() const {
    if (auto notched = notchedScreen(m_screens.screens())) return notched;
    return m_screens.mainScreen();
}

void NotchController::buildPanel() {
    // With no screen or no panel from the factory, the function returns before touching the stored
    // panel and metrics. They are replaced after the new panel has been shown and pinned.
    const std::optional<platform::ScreenInfo> screen = screenForPanel();
    if (!screen) return;
    const NotchMetrics metrics(*screen);
    std::unique_ptr<NotchPanelWindow> panel = m_makePanel(metrics);
    if (!panel) return;
    panel->orderFrontRegardless();
    PinnedSpace::pin(*panel);
    m_panel = std::move(panel);
    m_metrics = metrics;
    m_panelScreenFrame = screen->frame;
    installMouseWatch();
}

void NotchController::installMouseWatch() {
    // Its own flag: a first build without a screen must not leave hover dead, and rebuilds must
    // never stack a second poll.
    if (m_pointerWatchInstalled) return;
    m_pointerWatchInstalled = true;
    ++m_pointerWatchInstalls;
    std::weak_ptr<bool> alive = m_alive;
    m_pointerPollTimer = m_runtime.main().repeating(0.05, 0.05, [this, alive] {
        if (auto a = alive.lock(); a && *a) later([this] { pointerMoved(); });
    });
}

QRectF NotchController::hoverZone(const NotchMetrics& m) {
    const double top = m.top();
    const double midX = m.midX();
    // Coordinates are y-up, so the rectangle starts below the top edge and extends 90 above it. A
    // 200 by 32 notch with top at 1000 gives a zone 140 wide, from y = 974 to 1090. Small notches
    // still get at least 60 by 10 below the edge.
    const double zoneW = std::max(m.notchSize.width() - 60, 60.0);
    const double zoneH = std::max(m.notchSize.height() - 6, 10.0);
    return QRectF(midX - zoneW / 2, top - zoneH, zoneW, zoneH + 90);
}

void NotchController::pointerMoved() {
    if (!m_metrics || !m_panel) return;
    const QPointF p = m_screens.pointerLocation();
    // A resting pointer changes nothing. A panel whose keep-open time runs out therefore stays
    // open until the pointer next moves.
    if (m_lastPointer && m_lastPointer->x() == p.x() && m_lastPointer->y() == p.y()) return;

    const double top = m_metrics->top();
    const QRectF zone = hoverZone(*m_metrics);
    const bool inZone = platform::rectContains(zone, p);
    bool crossed = false;
    if (m_lastPointer) {
        const QPointF last = *m_lastPointer;
        // A fast pointer can jump over the zone between two samples. Opposite signs mean the
        // samples lie on either side of the top edge, and the crossing is interpolated: from (700,
        // 990) to (720, 1010) with top 1000, t is 0.5 and cx is 710, which is then tested against
        // the zone's width.
        if ((p.y() - top) * (last.y() - top) < 0 && p.y() != last.y()) {
            const double t = (top - last.y()) / (p.y() - last.y());
            const double cx = last.x() + t * (p.x() - last.x());
            crossed = zone.left() <= cx && cx <= zone.left() + zone.width();
        }
    }
    const Instant now = m_runtime.now();
    if (inZone || crossed) {
        // Inside the zone a suppressed opening is simply skipped; it does not fall through to the
        // closing branch.
        if (!m_model.expanded() && now > m_model.suppressExpandUntil()) m_model.open();
    } else if (m_model.expanded() && m_model.reminderUIOpen() == 0 && now > m_model.keepOpenUntil() &&
               !platform::rectContains(m_panel->frame().adjusted(-24, -24, 24, 24), p)) {
        m_model.close();
    }
    m_lastPointer = p;
}

void NotchController::quickCapture() {
    if (!m_panel) return;
    // The same key press closes an open panel, whatever the keep-open deadline says.
    if (m_model.expanded()) {
        m_model.close();
        return;
    }
    // Without this deadline, the next pointer move away from the panel would close it while the
    // user types.
    m_model.setKeepOpenUntil(m_runtime.now() + 20);
    m_model.setSuppressExpandUntil(kDistantPast);
    m_model.open();
    m_panel->orderFrontRegardless();
    m_panel->makeKey();
    // Posted last, when the panel is open and has been asked to become key, so the receiver can
    // place the focus in it.
    m_center.post(notifications::quickCaptureFocus);
}

void NotchController::makeKey() {
    if (!m_panel) return;
    // This extends the deadline and raises the panel but does not expand it.
    m_model.setKeepOpenUntil(m_runtime.now() + 30);
    m_panel->orderFrontRegardless();
    m_panel->makeKey();
}

void NotchController::foldForFocusChange() {
    // An open reminder UI or a running keep-open deadline blocks the fold. The collapse is
    // requested by notification, not by calling close() here.
    if (m_model.expanded() && m_model.reminderUIOpen() == 0 && m_runtime.now() > m_model.keepOpenUntil())
        m_center.post(notifications::collapseNotch);
}

void NotchController::spaceCheck() {
    if (!m_spaces.has(F::MainConnectionID) || !m_spaces.has(F::GetActiveSpace)) return;
    const std::uint64_t connection = m_spaces.mainConnectionID();
    const std::uint64_t space = m_spaces.activeSpace(connection);
    // Zero is treated as no usable answer and is not recorded, so the next poll tries again.
    if (space == 0 || space == m_lastSpaceID) return;
    if (m_spaces.has(F::MainConnectionID) && m_spaces.has(F::SpaceGetType)) {
        const std::int32_t type = m_spaces.spaceType(m_spaces.mainConnectionID(), space);
        // Spaces of other types are left unrecorded as well. Returning from one to the last
        // recorded space thus counts as no change.
        if (type != 0 && type != 4) return;
    }
    auto rebuild = [this] {
        rebuildIfDisplaced();
        scheduleSettledRebuild();
    };
    if (m_metrics) {
        const QPointF p = m_screens.pointerLocation();
        const double top = m_metrics->top();
        const double midX = m_metrics->midX();
        // Near the notch, an open panel is left alone so that it does not fold or get replaced
        // under the pointer. With top 1000 and midX 800, a pointer at (1100, 900) is near: 900 is
        // above 880 and 300 is less than 400.
        if (p.y() > top - 120 && std::fabs(p.x() - midX) < 400) {
            m_lastSpaceID = space;
            if (!m_model.expanded()) rebuild();
            return;
        }
    }
    const std::uint64_t previous = m_lastSpaceID;
    m_lastSpaceID = space;
    // Away from the notch, the first space seen just sets the starting point; there was no change
    // to react to.
    if (previous == 0 || !m_panel) return;
    if (m_model.expanded()) m_center.post(notifications::collapseNotch);
    rebuild();
}

void NotchController::scheduleSettledRebuild() {
    std::weak_ptr<bool> alive = m_alive;
    m_runtime.main().asyncAfter(0.8, [this, alive] {
        // The expanded state is read when the delay ends, so a panel opened in the meantime is not
        // replaced.
        if (auto a = alive.lock(); a && *a && !m_model.expanded()) rebuildIfDisplaced();
    });
}

void NotchController::rebuildIfDisplaced() {
    // Checked before closing anything: with no screen the present panel is kept. Otherwise the
    // panel is replaced without comparing its position.
    if (!screenForPanel()) return;
    if (m_panel) {
        m_panel->close();
        m_panel.reset();
    }
    // The pinning state is reset between the old panel's closing and the build, which pins the new
    // one.
    PinnedSpace::reset();
    buildPanel();
}

void NotchController::reportState() {
    StateSnapshot s;
    const QPointF p = m_screens.pointerLocation();
    s.expanded = m_model.expanded();
    s.theme = m_model.themeName();
    // Without a panel or metrics, the snapshot keeps its default values for those fields.
    if (m_panel) {
        s.panelFrame = m_panel->frame();
        s.panelVisible = m_panel->isVisible();
        s.panelOnScreen = m_panel->isOnScreen();
    }
    if (m_metrics) s.screenFrame = m_metrics->screenFrame;
    s.briefings = m_model.briefingCount();
    s.suppressed = m_runtime.now() < m_model.suppressExpandUntil();
    s.pointer = p;
    s.inZone = m_metrics && platform::rectContains(hoverZone(*m_metrics), p);
    if (m_spaces.has(F::MainConnectionID) && m_spaces.has(F::GetActiveSpace)) {
        s.spaceID = m_spaces.activeSpace(m_spaces.mainConnectionID());
        if (m_spaces.has(F::SpaceGetType)) s.spaceType = m_spaces.spaceType(m_spaces.mainConnectionID(), s.spaceID);
    }
    StateReporter::write(StateReporter::encode(s), m_statePath);
}

}  // namespace morvelle

namespace morvelle {

// The view model and theme store are held by reference, so both must outlive this adapter.
void ViewModelNotchState::start() {
    m_vm.start();
}
bool ViewModelNotchState::expanded() const {
    return m_vm.expanded();
}
int ViewModelNotchState::reminderUIOpen() const {
    return m_vm.reminderUIOpen();
}
Instant ViewModelNotchState::keepOpenUntil() const {
    return m_vm.keepOpenUntil();
}
void ViewModelNotchState::setKeepOpenUntil(Instant t) {
    m_vm.setKeepOpenUntil(t);
}
Instant ViewModelNotchState::suppressExpandUntil() const {
    return m_vm.suppressExpandUntil();
}
void ViewModelNotchState::setSuppressExpandUntil(Instant t) {
    m_vm.setSuppressExpandUntil(t);
}

void ViewModelNotchState::open() {
    // The flag is set within the transaction's callback; setting it directly would change the
    // state without the opening spring.
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::open()), [this] { m_vm.setExpanded(true); });
}

void ViewModelNotchState::close() {
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::close()), [this] { m_vm.setExpanded(false); });
}

int ViewModelNotchState::briefingCount() const {
    return m_vm.briefingCount();
}
QString ViewModelNotchState::themeName() const {
    return m_themes.themeRawValue();
}

}  // namespace morvelle
