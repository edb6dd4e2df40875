/*
 * Turns the view model's state and the values fed in from the stores into the numbers the root
 * view draws. Changes to the card's content, the unread mark or the open state reach refresh,
 * which works out the card height and gives the animated values new targets; as those move, their
 * signals update bodyRect and the painted look. The constructor jumps to the starting values
 * before it connects anything, so setup runs none of these handlers. Hover and menu actions go the
 * other way, to the view model or the supplied actions.
 */
#include "Solvane/Panel/NotchRootState.h"

#include "Platform/Desktop/UrlOpener.h"
#include "Solvane/Settings/SettingsWindowController.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Solvane/ViewModel/ThemeStore.h"

#include <QCoreApplication>

#include <algorithm>

namespace morvelle {

namespace {
// Opacities run from 0 to 1, so they get a much finer tolerance than lengths.
constexpr double kLengthEpsilon = 0.05;
constexpr double kOpacityEpsilon = 0.002;
}  // namespace

NotchRootState::Actions NotchRootState::Actions::standard(std::function<QString()> currentDirectory) {
    Actions a;
    a.showSettings = [] { SettingsWindowController::shared().show(); };
    // Kept as a function and called each time the folder is opened, so a change of folder is
    // picked up.
    a.currentDirectory = std::move(currentDirectory);
    // The file manager's answer does not matter.
    a.openUrl = [](const QUrl& url) { platform::UrlOpener::shared().open(url); };
    a.quit = [] { QCoreApplication::quit(); };
    return a;
}

NotchRootState::NotchRootState(NotchViewModel& viewModel, ThemeStore& themes, const NotchMetrics& metrics,
                               Actions actions, Runtime& runtime, QObject* parent)
    : QObject(parent),
      m_vm(viewModel),
      m_themes(themes),
      m_metrics(metrics),
      m_actions(std::move(actions)),
      m_runtime(runtime),
      m_panelWidth(metrics.panelSize.width()),
      m_blobVisible(viewModel.expanded()),
      m_bodyWidth(runtime, 0, kLengthEpsilon),
      m_bodyHeight(runtime, 0, kLengthEpsilon),
      m_bottomRadius(runtime, 0, kLengthEpsilon),
      m_topRadius(runtime, 0, kLengthEpsilon),
      m_openProgress(runtime, 0, kOpacityEpsilon),
      m_cardFrameHeight(runtime, 0, kLengthEpsilon),
      m_cardOffset(runtime, 0, kLengthEpsilon),
      m_dotOpacity(runtime, 0, kOpacityEpsilon) {
    // The first values are where the view appears: nothing animates into them.
    const bool open = viewModel.expanded();
    HeightInputs in;
    in.notchHeight = notchHeight();
    in.maxCardHeight = metrics.maxCardHeight;
    in.briefContentHeight = viewModel.briefContentHeight();
    m_expandedHeight = expandedHeight(in);
    const NotchShape s = shape(open);
    m_bodyWidth.jumpTo(open ? cardWidth() : notchWidth());
    m_bodyHeight.jumpTo(open ? m_expandedHeight : notchHeight());
    m_bottomRadius.jumpTo(s.bottomRadius);
    m_topRadius.jumpTo(s.topRadius);
    m_openProgress.jumpTo(open ? 1 : 0);
    m_cardFrameHeight.jumpTo(m_expandedHeight);
    // A closed card sits 0.45 of its height above its open place: -112.5 for a height of 250.
    m_cardOffset.jumpTo(open ? 0 : closedCardShift * m_expandedHeight);
    m_dotVisible = dotVisible(open, viewModel.hasUnread());
    m_dotOpacity.jumpTo(m_dotVisible ? 1 : 0);
    updateBodyRect();

    connect(&m_vm, &NotchViewModel::expandedChanged, this, &NotchRootState::onExpandedChanged);
    connect(&m_vm, &NotchViewModel::hasUnreadChanged, this, [this] { refresh(Cause::other); });
    connect(&m_vm, &NotchViewModel::briefContentHeightChanged, this, [this] { refresh(Cause::briefHeight); });
    connect(&m_themes, &ThemeStore::lookChanged, this, [this] {
        emit lookChanged();
        emit bodyLookChanged();
    });
    for (AnimatedValue* v : {&m_bodyWidth, &m_bodyHeight, &m_bottomRadius, &m_topRadius, &m_openProgress})
        connect(v, &AnimatedValue::valueChanged, this, &NotchRootState::bodyLookChanged);
    // The body rectangle is computed from these three alone; the bottom radius and the open
    // progress do not affect it.
    for (AnimatedValue* v : {&m_bodyWidth, &m_bodyHeight, &m_topRadius})
        connect(v, &AnimatedValue::valueChanged, this, &NotchRootState::updateBodyRect);
}

NotchRootState::~NotchRootState() = default;

double NotchRootState::expandedHeight(const HeightInputs& in) {
    const double todoColumn = in.todoCount <= 0 ? 144 : 116 + std::min(in.todoCount, 12) * 28;
    double briefColumn = 96;
    if (in.currentHasSections) briefColumn = in.briefContentHeight > 0 ? in.briefContentHeight + 18 : 280;
    if (in.hasNextMeeting) briefColumn += 42;
    if (in.hasTrack) briefColumn += 54;
    const double h = in.notchHeight + 44 + std::max(briefColumn, std::max(todoColumn, 120.0)) + 30;
    return std::min(in.maxCardHeight, std::max(240.0, h));
}

double NotchRootState::drawnTranslucency(double translucency) {
    return std::clamp(translucency, 0.0, 1.0);
}

QList<OpacityStop> NotchRootState::veilStops(bool expanded, NotchTheme theme, double translucency) {
    if (!expanded) return {{1, 0}, {1, 1}};
    const double t = drawnTranslucency(translucency);
    // The dark theme ignores translucency here, and other themes respond only above 0.5. At 0.75,
    // k is 0.5: the middle stop drops from 0.55 to 0.3575 opacity, and the veil ends at 0.56
    // instead of 0.7.
    const double k = theme == NotchTheme::dark ? 0 : std::max(2 * (t - 0.5), 0.0);
    return {{1, 0},
            {1, 0.22 - 0.12 * k},
            {(1 - 0.7 * k) * 0.55, 0.42 - 0.15 * k},
            {(1 - k) * 0.12, 0.58 - 0.2 * k},
            {0, 0.7 - 0.28 * k}};
}

double NotchRootState::washOpacity(double strength, double translucency) {
    const double t = drawnTranslucency(translucency);
    // The factor stays at 1 up to a translucency of 0.6, then falls to 0.2 at 1. A strength of 0.5
    // at 0.8 gives 0.5 * 0.6 = 0.3.
    return strength * std::min(2 * (1 - t) + 0.2, 1.0);
}

void NotchRootState::setTodoCount(int count) {
    // An equal count stops here, so a store signal without a new count neither notifies QML nor
    // runs refresh. The other fed values follow the same rule.
    if (count == m_todoCount) return;
    m_todoCount = count;
    emit todoCountChanged();
    refresh(Cause::todoCount);
}

void NotchRootState::setCurrentHasSections(bool has) {
    if (has == m_currentHasSections) return;
    m_currentHasSections = has;
    emit currentHasSectionsChanged();
    refresh(Cause::other);
}

void NotchRootState::setHasNextMeeting(bool has) {
    if (has == m_hasNextMeeting) return;
    m_hasNextMeeting = has;
    emit hasNextMeetingChanged();
    refresh(Cause::other);
}

void NotchRootState::setHasTrack(bool has) {
    if (has == m_hasTrack) return;
    m_hasTrack = has;
    emit hasTrackChanged();
    refresh(Cause::track);
}

void NotchRootState::setPanelWidth(double width) {
    if (width == m_panelWidth) return;
    m_panelWidth = width;
    updateBodyRect();
}

void NotchRootState::setMenuRect(const QRectF& rect) {
    if (rect == m_menuRect) return;
    m_menuRect = rect;
    updateBodyRect();
}

void NotchRootState::setContextMenuOpen(bool open) {
    if (open == m_contextMenuOpen) return;
    // Only recorded here; hoverChanged reads it to keep the notch open.
    m_contextMenuOpen = open;
    emit contextMenuOpenChanged();
}

bool NotchRootState::expanded() const {
    return m_vm.expanded();
}

bool NotchRootState::dotVisible() const {
    return m_dotVisible;
}

double NotchRootState::translucency() const {
    return m_themes.translucency();
}

void NotchRootState::onExpandedChanged() {
    emit expandedChanged();
    if (m_vm.expanded()) {
        setBlobVisible(true);
    } else {
        // Each close queues its own hide; whichever runs while the notch is closed hides the body.
        QPointer<NotchRootState> self(this);
        // The body stays visible for hideDelay while the closing motion runs. The guarded pointer
        // covers a state destroyed in the meantime, and the second look at expanded covers a notch
        // that was opened again.
        m_runtime.main().asyncAfter(hideDelay, [self] {
            if (self && !self->m_vm.expanded()) self->setBlobVisible(false);
        });
    }
    refresh(Cause::other);
}

// The height is worked out even while closed, because the card's frame and offset follow it in
// both states; the body takes it only when open.
void NotchRootState::refresh(Cause cause) {
    const bool open = m_vm.expanded();
    HeightInputs in;
    in.todoCount = m_todoCount;
    in.currentHasSections = m_currentHasSections;
    in.briefContentHeight = m_vm.briefContentHeight();
    in.hasNextMeeting = m_hasNextMeeting;
    in.hasTrack = m_hasTrack;
    in.notchHeight = notchHeight();
    in.maxCardHeight = m_metrics.maxCardHeight;
    const double h = expandedHeight(in);
    if (h != m_expandedHeight) {
        m_expandedHeight = h;
        emit expandedHeightChanged();
    }

    // Read from the transaction around the caller, so refresh has to run inside it and not be
    // queued for later.
    const std::optional<Animation> transaction = AnimationTransaction::current();
    // A value's own spring moves the body when that value changed; the overlay keeps the
    // transaction's animation.
    std::optional<Animation> body = transaction;
    switch (cause) {
        case Cause::todoCount:
            body = Animation::fromSpring(todoCountSpring);
            break;
        case Cause::briefHeight:
            body = Animation::fromSpring(briefHeightSpring);
            break;
        case Cause::track:
            body = Animation::fromSpring(trackSpring);
            break;
        case Cause::other:
            break;
    }
    const NotchShape s = shape(open);
    m_bodyWidth.setTarget(open ? cardWidth() : notchWidth(), body);
    m_bodyHeight.setTarget(open ? h : notchHeight(), body);
    m_bottomRadius.setTarget(s.bottomRadius, body);
    m_topRadius.setTarget(s.topRadius, body);
    m_openProgress.setTarget(open ? 1 : 0, body);
    m_cardFrameHeight.setTarget(h, transaction);
    m_cardOffset.setTarget(open ? 0 : closedCardShift * h, transaction);

    const bool dot = dotVisible(open, m_vm.hasUnread());
    if (dot != m_dotVisible) {
        m_dotVisible = dot;
        emit dotVisibleChanged();
    }
    m_dotOpacity.setTarget(dot ? 1 : 0, transaction);
}

void NotchRootState::setBlobVisible(bool visible) {
    if (visible == m_blobVisible) return;
    m_blobVisible = visible;
    emit blobVisibleChanged();
}

// The flares add one top radius on each side. In a 780 wide panel, an open body of 720 with radius
// 10 starts at x 20 and is 740 wide; a closed one of 200 with radius 6 starts at 284 and is 212
// wide.
void NotchRootState::updateBodyRect() {
    const double w = m_bodyWidth.value(), r = m_topRadius.value();
    QRectF rect((m_panelWidth - w) / 2 - r, 0, w + 2 * r, m_bodyHeight.value());
    // A menu lives inside the panel here: it needs the pointer too while it is open.
    if (!m_menuRect.isEmpty()) rect = rect.united(m_menuRect);
    if (rect == m_bodyRect) return;
    m_bodyRect = rect;
    emit bodyRectChanged();
}

NotchShape NotchRootState::currentShape() const {
    return {m_bottomRadius.value(), m_topRadius.value()};
}

NotchBodyLook NotchRootState::bodyLook() const {
    // Clamped so that a progress value beyond either end cannot push the opacities out of range.
    const double p = std::clamp(m_openProgress.value(), 0.0, 1.0);
    const double t = m_themes.translucency();
    NotchBodyLook look;
    look.size = {m_bodyWidth.value(), m_bodyHeight.value()};
    look.shape = currentShape();
    look.baseOpacity = std::clamp(m_themes.baseOpacity(), 0.0, 1.0);
    if (const auto stops = m_themes.washStops()) look.wash = *stops;
    look.washOpacity = std::clamp(washOpacity(m_themes.washStrength(), t), 0.0, 1.0) * p;
    // The veil moves from the closed stops (opaque throughout) to the open ones.
    if (p <= 0) {
        look.veil = veilStops(false, m_themes.theme(), t);
    } else {
        look.veil = veilStops(true, m_themes.theme(), t);
        // Only the opacities move; the stops keep their open positions. Halfway, a stop of 0.12 is
        // drawn at 1 - 0.5 * 0.88 = 0.56, and near 0 all stops approach the opaque closed veil.
        for (OpacityStop& s : look.veil) s.opacity = 1 - p * (1 - s.opacity);
    }
    look.rimOpacity = p;
    return look;
}

// Uses the animated size and radii, not their targets, so the region follows the outline as it
// moves.
bool NotchRootState::contains(const QPointF& point) const {
    const QRectF frame(0, 0, m_bodyWidth.value(), m_bodyHeight.value());
    return currentShape().path(frame).contains(point);
}

void NotchRootState::hoverChanged(bool inside) {
    if (inside) return;
    // A menu of the card, or this view's own context menu, holds the notch open.
    if (!m_vm.expanded() || m_vm.reminderUIOpen() != 0 || m_contextMenuOpen) return;
    // The collapse runs inside the transaction, so a refresh it sets off finds the close spring as
    // the current animation.
    AnimationTransaction::withAnimation(Animation::fromSpring(Spring::close()), [this] { collapse(); });
}

void NotchRootState::collapse() {
    m_vm.setExpanded(false);
}

void NotchRootState::openSettings() {
    if (m_actions.showSettings) m_actions.showSettings();
}

void NotchRootState::openBriefingsFolder() {
    // Calling an empty std::function throws, so both actions are checked before either is used.
    if (!m_actions.currentDirectory || !m_actions.openUrl) return;
    const QString folder = m_actions.currentDirectory();
    if (folder.isEmpty()) return;
    m_actions.openUrl(QUrl::fromLocalFile(folder));
}

void NotchRootState::quit() {
    if (m_actions.quit) m_actions.quit();
}

void NotchRootState::tick() {
    // A new animated value has to be added here and in isAnimating, or it is not advanced by tick
    // and its motion goes unreported.
    for (AnimatedValue* v : {&m_bodyWidth, &m_bodyHeight, &m_bottomRadius, &m_topRadius, &m_openProgress,
                             &m_cardFrameHeight, &m_cardOffset, &m_dotOpacity})
        v->tick();
}

bool NotchRootState::isAnimating() const {
    for (const AnimatedValue* v : {&m_bodyWidth, &m_bodyHeight, &m_bottomRadius, &m_topRadius, &m_openProgress,
                                   &m_cardFrameHeight, &m_cardOffset, &m_dotOpacity})
        if (v->isAnimating()) return true;
    return false;
}

}  // namespace morvelle
