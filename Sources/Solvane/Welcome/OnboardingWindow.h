#pragma once

#include <QPointer>
#include <QQuickView>

namespace morvelle {

class OnboardingState;

// The welcome tour's window: no title bar and no window buttons, clear, drawing its own rounded
// card. It takes the keyboard: Return presses the page's prominent button, Escape closes the
// window and does nothing else. A press on its background (anything no control takes) moves the
// window through the window manager. Closing only hides it; the window and its view are kept.
class OnboardingWindow final : public QQuickView {
    Q_OBJECT
public:
    // The view's root gets the state as its `tour` property.
    OnboardingWindow(QQmlEngine* engine, OnboardingState& state);
    ~OnboardingWindow() override;

    OnboardingState& state() const { return *m_state; }
    // A press on the background: the window manager moves the window with the pointer.
    void moveWithPointer();

signals:
    // The background was pressed: the window is moving with the pointer.
    void backgroundPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<OnboardingState> m_state;
};

}  // namespace morvelle
