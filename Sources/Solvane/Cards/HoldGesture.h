#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Motion/AnimatedValue.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>

#include <optional>

namespace morvelle {

// Press and hold on a card: held() once a press has lasted 0.45 s without moving more than
// 8 pt from where it began; the ring's progress fills along in those 0.45 s and runs back when
// the press ends early. The quick menu drives the ring once it opens (menuOpened, menuClosed).
// Main thread; time from the shared runtime.
class HoldGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quick menu of its card.")
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // The ring is drawn only above 0.01.
    Q_PROPERTY(bool ringShown READ ringShown NOTIFY progressChanged)
    Q_PROPERTY(bool pressing READ pressing NOTIFY pressingChanged)

public:
    static constexpr double minimumDuration = 0.45;
    static constexpr double maximumMovement = 8;
    static constexpr double releaseDuration = 0.18;  // the ring runs back after an early end
    static constexpr double openDelay = 0.2;         // once the menu is open, the ring waits
    static constexpr double openDuration = 0.3;      // then empties
    static constexpr double closeDuration = 0.15;    // the menu went

    explicit HoldGesture(QObject* parent = nullptr);

    double progress() const { return m_ring.value(); }
    bool ringShown() const { return progress() > 0.01; }
    bool pressing() const { return m_pressedAt.has_value(); }
    // Whether the menu this hold opens is open: the end of the press leaves the ring alone then.
    void setMenuOpen(bool open) { m_menuOpen = open; }

    // The press, in any coordinates that stay put while it lasts.
    Q_INVOKABLE void press(QPointF position);
    Q_INVOKABLE void move(QPointF position);
    // Released or taken away: ends the press.
    Q_INVOKABLE void release();

    void menuOpened();
    void menuClosed();

    // The ring's value, for tests on a virtual clock.
    AnimatedValue& ring() { return m_ring; }

signals:
    void held();
    void progressChanged();
    void pressingChanged();

private:
    void end();

    AnimatedValue m_ring;
    std::optional<QPointF> m_pressedAt;
    Cancellable m_timer;
    bool m_menuOpen = false;
};

}  // namespace morvelle
