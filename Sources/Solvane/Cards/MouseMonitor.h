#pragma once

#include <QEvent>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QMouseEvent;
class QWindow;

namespace morvelle {

// Sees the application's mouse events of the kinds asked for before any window or item does:
// an application event filter that looks at each event as it reaches its window (not again as
// the window hands it to its items). The handler answers whether to swallow the event. It
// watches while it exists.
class MouseMonitor final : public QObject {
public:
    using Handler = std::function<bool(QMouseEvent& event, QWindow& window)>;

    MouseMonitor(QList<QEvent::Type> types, Handler handler);
    ~MouseMonitor() override;

    // Monitors alive in the process now.
    static int liveCount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QEvent::Type> m_types;
    Handler m_handler;
};

// The pair of monitors of one open quick menu: the moves and left drags, and the left button
// going up. One pair per owner; it goes with its box, so an owner that goes away with its menu
// open leaves no monitor behind.
struct MonitorBox {
    std::unique_ptr<MouseMonitor> up;
    std::unique_ptr<MouseMonitor> drag;

    bool installed() const { return up || drag; }
    // The up monitor, then the drag monitor; nothing when none is installed.
    void remove() {
        up.reset();
        drag.reset();
    }
};

}  // namespace morvelle
