#pragma once

#include "Solvane/Welcome/OnboardingState.h"
#include "Solvane/Welcome/OnboardingWindow.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QQmlEngine;

namespace morvelle {

// Shows the welcome tour: one window, built on the first show() and kept for the life of the
// process, closed or not. Every show() sizes the tour's card to 560 x 680, centres it on the
// window's screen, brings the window to the front and gives it the keyboard. Main thread only.
//
// With a compositing manager the window is the card plus a clear margin on every side, where
// it draws its own shadow; without one it is the card alone, cut to the card's rounded outline.
class OnboardingWindowController {
public:
    static constexpr QSize contentSize{560, 680};
    static constexpr int shadowMargin = 40;
    static constexpr double cornerRadius = 26;

    using StateFactory = std::function<std::unique_ptr<OnboardingState>()>;

    // The engine the view is loaded in (none: one of its own, made at the first show); the
    // tour's state is made at the first show, on the process's services unless told otherwise.
    explicit OnboardingWindowController(QQmlEngine* engine = nullptr, StateFactory makeState = {});
    ~OnboardingWindowController();
    OnboardingWindowController(const OnboardingWindowController&) = delete;
    OnboardingWindowController& operator=(const OnboardingWindowController&) = delete;

    // The one the program installed, else one of its own on the process's services.
    static OnboardingWindowController& shared();
    static void setShared(OnboardingWindowController* controller);

    // None until the first show().
    OnboardingWindow* window() const { return m_window.get(); }
    OnboardingState* state() const { return m_state.get(); }

    void show();
    // Hides the window when there is one; nothing else.
    void close();

    // Where a card of this size stands centred on a screen's usable area (never above its top).
    static QRect centredFrame(const QRect& area, const QSize& size);
    // The card inside the window, in window coordinates.
    QRect cardRect() const;

private:
    void build();
    void activate();

    QQmlEngine* m_engine;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    StateFactory m_makeState;
    std::unique_ptr<OnboardingState> m_state;
    std::unique_ptr<OnboardingWindow> m_window;
    int m_margin = 0;
};

}  // namespace morvelle
