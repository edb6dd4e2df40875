/*
 * Builds a welcome window on demand, places it on its screen and hides it again. The first show()
 * makes the state and then the window that binds to it; later calls reuse both and only recompute
 * margin, size and position. The state reaches back through callbacks that close, raise or move
 * the window. The process-wide instance is either an installed one, which this code does not own,
 * or one made on first use.
 */
#include "Solvane/Welcome/OnboardingWindowController.h"

#include "Platform/Window/BorderlessWindows.h"
#include "Solvane/Style/ViewStyle.h"

#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <algorithm>
#include <atomic>

namespace morvelle {

namespace {
std::atomic<OnboardingWindowController*> g_shared{nullptr};
}

OnboardingWindowController::OnboardingWindowController(QQmlEngine* engine, StateFactory makeState)
    : m_engine(engine), m_makeState(std::move(makeState)) {}

OnboardingWindowController::~OnboardingWindowController() {
    // Only the installed controller clears the pointer; destroying another one must leave the
    // installed one in place.
    if (g_shared.load() == this) g_shared.store(nullptr);
    // The view goes before the state it binds to.
    m_window.reset();
    m_state.reset();
}

OnboardingWindowController& OnboardingWindowController::shared() {
    if (OnboardingWindowController* c = g_shared.load()) return *c;
    // Never destroyed: the window lives as long as the process.
    static auto* own = new OnboardingWindowController();
    return *own;
}

void OnboardingWindowController::setShared(OnboardingWindowController* controller) {
    g_shared.store(controller);
}

// A 560 x 680 card in a 1920 x 1040 area at the origin lands at (680, 180). In a 1024 x 600 area y
// would be -40 and is raised to 0, so the overflow goes off the bottom.
QRect OnboardingWindowController::centredFrame(const QRect& area, const QSize& size) {
    const int x = area.x() + (area.width() - size.width()) / 2;
    const int y = std::max(area.y(), area.y() + (area.height() - size.height()) / 2);
    return {QPoint(x, y), size};
}

QRect OnboardingWindowController::cardRect() const {
    return {QPoint(m_margin, m_margin), contentSize};
}

void OnboardingWindowController::build() {
    if (!m_engine) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        ViewStyle::prepare(*m_ownEngine);
        m_engine = m_ownEngine.get();
    }
    m_state = m_makeState ? m_makeState() : std::make_unique<OnboardingState>();
    // The callbacks hold a bare `this`, which works because the controller owns the state.
    m_state->closeWindow = [this] { close(); };
    m_state->activate = [this] { activate(); };
    m_state->moveWindow = [this] {
        if (m_window) m_window->moveWithPointer();
    };
    m_window = std::make_unique<OnboardingWindow>(m_engine, *m_state);
}

void OnboardingWindowController::show() {
    if (!m_window) build();
    platform::BorderlessWindows& wm = platform::BorderlessWindows::shared();
    // Asked on every show: a compositor may have started or stopped since.
    m_margin = wm.compositing() ? shadowMargin : 0;
    if (QQuickItem* root = m_window->rootObject()) root->setProperty("shadowMargin", m_margin);

    const QSize size = contentSize.grownBy(QMargins(m_margin, m_margin, m_margin, m_margin));
    const QScreen* screen = m_window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    const QRect card = centredFrame(area, contentSize);
    // A fixed size, which may have grown or shrunk with the margin since the last show.
    m_window->setMinimumSize(QSize(0, 0));
    // The minimum was dropped to zero first: going from 640 x 760 to 560 x 680, the new maximum
    // would otherwise lie below the old minimum.
    m_window->setMaximumSize(size);
    m_window->setMinimumSize(size);
    // The card is what gets centred, so the clear margin may reach past the usable area.
    m_window->setGeometry(card.adjusted(-m_margin, -m_margin, m_margin, m_margin));

    // Creates the native window now, so shape and frame extents can be set before it is shown.
    m_window->create();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(cardRect()), cornerRadius, cornerRadius);
    wm.setShape(m_window.get(), QRegion(outline.toFillPolygon().toPolygon()));
    wm.setFrameExtents(m_window.get(), QMargins(m_margin, m_margin, m_margin, m_margin));

    m_window->show();
    activate();
    m_state->windowDidShow();
}

void OnboardingWindowController::activate() {
    if (!m_window) return;
    m_window->raise();
    m_window->requestActivate();
}

void OnboardingWindowController::close() {
    if (m_window) m_window->hide();
}

}  // namespace morvelle
