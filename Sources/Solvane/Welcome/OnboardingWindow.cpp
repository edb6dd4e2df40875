#include "Solvane/Welcome/OnboardingWindow.h"

#include "Solvane/Welcome/OnboardingState.h"

#include <QKeyEvent>

namespace morvelle {

OnboardingWindow::OnboardingWindow(QQmlEngine* engine, OnboardingState& state)
    : QQuickView(engine, nullptr), m_state(&state) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setColor(Qt::transparent);
    setTitle(onboardingtexts::windowTitle);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setInitialProperties({{QStringLiteral("tour"), QVariant::fromValue(&state)}});
    setSource(QUrl(QStringLiteral("qrc:/Solvane/Welcome/OnboardingView.qml")));
}

OnboardingWindow::~OnboardingWindow() = default;

void OnboardingWindow::keyPressEvent(QKeyEvent* event) {
    // Before the controls: Return is the page's default button wherever the focus is.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->modifiers() & ~Qt::KeypadModifier) break;
            event->accept();
            if (m_state) m_state->defaultAction();
            return;
        case Qt::Key_Escape:
            event->accept();
            hide();
            return;
        default:
            break;
    }
    QQuickView::keyPressEvent(event);
}

void OnboardingWindow::moveWithPointer() {
    emit backgroundPressed();
    startSystemMove();
}

bool OnboardingWindow::event(QEvent* event) {
    // The window manager's close (a key or a task bar menu) hides the kept window too.
    if (event->type() == QEvent::Close) {
        event->ignore();
        hide();
        return true;
    }
    return QQuickView::event(event);
}

}  // namespace morvelle
